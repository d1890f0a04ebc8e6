// The see-through ghosts' timing: a workshop's pieces breathing over their
// 2-second period (the clock taken modulo the period only once past it, the
// alpha a third of the ground's at its fullest and none half a period on),
// and a held scaffold's plan ghost growing while its plan is kept and
// shrinking away when it is not, each of its two sounds once until the
// other has played.
#include <gtest/gtest.h>

#include "game/world/display/scaffolddisplay.h"
#include "game/world/display/workshopghosts.h"

namespace {

TEST(WorkshopGhosts, TheClockWrapsPastThePeriodAndTheAlphaBreathes) {
  struct ClockCase {
    int32_t clock, frame, expected;
  };
  for (const ClockCase c : {ClockCase{0, 33, 33}, ClockCase{1990, 10, 2000}, ClockCase{1990, 20, 10},
                            ClockCase{100, -5, 100}, ClockCase{0, 4500, 500}})
    EXPECT_EQ(WorkshopGhosts::AdvanceClock(c.clock, c.frame), c.expected) << c.clock << " + " << c.frame;
  struct AlphaCase {
    int32_t clock;
    uint32_t ground, expected;
  };
  for (const AlphaCase c : {AlphaCase{0, 255, 85}, AlphaCase{1000, 255, 0}, AlphaCase{500, 255, 42},
                            AlphaCase{0, 90, 30}, AlphaCase{0, 0, 0}})
    EXPECT_EQ(WorkshopGhosts::GhostAlpha(c.clock, c.ground), c.expected) << c.clock << " over " << c.ground;
}

TEST(ScaffoldHeldGhost, GrowsWhileKeptShrinksWhenNotAndSoundsEachOnce) {
  ScaffoldDisplay::HeldGhostMarks marks;
  struct Step {
    int32_t countdown;
    bool growing;
    int32_t clock;
    bool shown;
    float scale;
    int32_t sound;
  };
  const Step steps[] = {
      {400, true, 0, true, 0.0f, 51},     // the kept plan starts from nothing, sound 51
      {400, true, 50, true, 0.25f, 0},    // half a turn on: 350 left; no second 51
      {100, true, 0, true, 1.5f, 0},      // near the end: 0.75 of the scale of 2
      {0, true, 0, true, 2.0f, 0},        // fully grown, kept
      {300, false, 0, true, 1.5f, 50},    // let go of: shrinks, sound 50 once
      {300, false, 20, true, 1.4f, 0},
      {10, false, 10, false, 0.0f, 0},    // nothing left: nothing shown
      {400, true, 0, true, 0.0f, 51},     // kept again: 51 may sound again
  };
  for (const Step& s : steps) {
    const auto step = ScaffoldDisplay::StepHeldGhost(s.countdown, s.growing, 2.0f, s.clock, &marks);
    EXPECT_EQ(step.shown, s.shown) << s.countdown << " at " << s.clock;
    EXPECT_NEAR(step.scale, s.scale, 1e-5f) << s.countdown << " at " << s.clock;
    EXPECT_EQ(step.sound, s.sound) << s.countdown << " at " << s.clock;
  }
}

// Sound 51's volume by the planned building's size value: 100 below zero,
// then 110 less three a step, never below silence.
TEST(ScaffoldHeldGhost, GrowingSoundVolumeFollowsThePlannedSize) {
  const int32_t cases[][2] = {{-7, 100}, {-1, 100}, {0, 110}, {1, 107}, {10, 80}, {36, 2}, {37, 0}, {1000, 0}};
  for (const auto& c : cases) EXPECT_EQ(ScaffoldDisplay::HeldGhostVolume(c[0]), c[1]) << c[0];
}

}  // namespace
