// The falling sequence against a synthetic video clock: a start needs the
// local creature and a camera path that fits what was read; the stages and
// sounds run at their video times (sparks at 13.45 s, rings from 37.75 s,
// the flash and the music's stop at 43.9 s, the fade's end); a frame rate
// below 1 counts as 24; the body's tint and its hidden window; the hand
// bands' windows; the rings' phases; starting again stops the old sequence
// and a second stop does nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/world/display/creaturefalling.h"
#include "game/world/display/creaturefallingcontrol.h"
#include "tests/game_world_display/falling_recorder.h"
#include "tw3dlib/path/key_path.h"

namespace {

using fallingtest::Recorder;
using fallingtest::TwoKeyPath;

// The video time as milliseconds at 25 frames a second: frame = t / 40.
void At(Recorder& out, int32_t ms) { out.frame = ms / 40; }

}  // namespace

TEST(FallingSequence, AStartNeedsTheCreatureAndAPathThatFits) {
  Recorder out;
  FallingSequence fall(out);
  out.hasCreature = false;
  EXPECT_FALSE(fall.Start());
  EXPECT_FALSE(fall.Active());
  out.hasCreature = true;
  std::vector<uint8_t> good = out.file;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> tooBig = good, tooManyKeys = good, cut(good.begin(), good.begin() + 20), oneKey = good;
  const int32_t big = static_cast<int32_t>(good.size()) + 1;
  std::memcpy(tooBig.data(), &big, 4);
  const uint32_t keys = 3, one = 1;
  std::memcpy(tooManyKeys.data() + 8, &keys, 4);
  std::memcpy(oneKey.data() + 8, &one, 4);
  const Case cases[] = {{"none", {}}, {"a size past the file", tooBig}, {"more keys than bytes", tooManyKeys},
                        {"a cut file", cut}, {"one key", oneKey}};
  for (const Case& k : cases) {
    out.file = k.bytes;
    EXPECT_FALSE(fall.Start()) << k.what;
    EXPECT_FALSE(fall.Active()) << k.what;
  }
  out.file = good;
  ASSERT_TRUE(fall.Start());
  EXPECT_EQ(out.read, kFallCameraPath);
  EXPECT_TRUE(fall.Active());
  EXPECT_EQ(out.callbacks, 1);
  EXPECT_EQ(fall.Streaks().size(), 64u);
  EXPECT_EQ(fall.Sparks().size(), 16u);
  for (const auto& s : fall.Streaks()) {
    EXPECT_GE(s.length, 0.5f * 0.71428573f);
    EXPECT_LE(s.length, 1.5f * 1.4f);
    EXPECT_GE(std::fabs(s.speed), 2.0f);
    EXPECT_LE(std::fabs(s.speed), 20.0f);
  }
  // Starting again stops the old sequence first; a second stop does nothing.
  ASSERT_TRUE(fall.Start());
  EXPECT_EQ(out.bodies, 1);
  EXPECT_EQ(out.callbacks, 1);
  fall.Stop();
  EXPECT_EQ(out.bodies, 0);
  EXPECT_EQ(out.restored.z, 3.0f) << "the camera back where it was";
  fall.Stop();
  EXPECT_EQ(out.bodies, 0);
  EXPECT_EQ(out.callbacks, 0);
}

TEST(FallingSequence, TheTimelineRunsAtItsVideoTimes) {
  Recorder out;
  FallingSequence fall(out);
  ASSERT_TRUE(fall.Start());
  struct Step {
    int32_t ms;
    int32_t stage, soundStage;
    std::vector<std::string> events;
  };
  const Step steps[] = {
      {13440, 0, 0, {}},
      {13480, 1, 0, {"play 168/1", "play 172/1"}},
      {17480, 1, 1, {"play 151/5"}},
      {19480, 1, 2, {"play 56/3", "stop 172/1/0"}},
      {31680, 1, 3, {"play 166/1"}},
      {37760, 2, 3, {"play 30/3", "play 166/1"}},
      {43880, 2, 3, {}},
      {43920, 3, 3, {"flash", "stop 166/1/0", "stop 166/1/2", "music stops", "play 168/1"}},
      {44000, 3, 3, {}},
  };
  for (const Step& k : steps) {
    At(out, k.ms);
    out.events.clear();
    fall.UpdateTimeline();
    EXPECT_EQ(fall.Stage(), k.stage) << k.ms;
    EXPECT_EQ(fall.SoundStage(), k.soundStage) << k.ms;
    EXPECT_EQ(out.events, k.events) << k.ms;
  }
  EXPECT_TRUE(fall.SparksOn());
  EXPECT_EQ(out.animated, 44000 - 100) << "the body follows the clock from 100 ms";
  out.fadeDone = true;
  out.events.clear();
  fall.UpdateTimeline();
  EXPECT_EQ(fall.Stage(), 4);
  EXPECT_EQ(out.events, std::vector<std::string>{"fade back"});
  // Without a video the timeline waits and the stage counts frames.
  out.playing = false;
  fall.UpdateTimeline();
  EXPECT_EQ(fall.Stage(), 5);
}

TEST(FallingSequence, AFrameRateBelowOneCountsAsTwentyFour) {
  Recorder out;
  FallingSequence fall(out);
  out.frame = 240;
  const struct {
    float rate;
    int32_t ms;
  } cases[] = {{0.5f, 10000}, {0.0f, 10000}, {24.0f, 10000}, {30.0f, 8000}, {1.0f, 240000}};
  for (const auto& k : cases) {
    out.rate = k.rate;
    EXPECT_EQ(fall.VideoTime(), k.ms) << k.rate;
  }
}

TEST(FallingSequence, TheTintHidesTheBodyInItsWindowAndTheBandsPulseInTheirs) {
  const struct {
    int32_t t, level;
  } tints[] = {{0, 0}, {77, 1}, {19449, 254}, {19450, 0}, {19549, 3}, {19550, 3}, {27349, 254}, {27350, 0}, {40000, 0}};
  for (const auto& k : tints) {
    EXPECT_EQ(FallingSequence::TintLevel(k.t), k.level) << k.t;
  }
  const struct {
    int32_t t;
    bool shown;
  } windows[] = {{19549, true}, {19550, false}, {27350, false}, {27351, true}};
  for (const auto& k : windows) EXPECT_EQ(FallingSequence::BodyShown(k.t), k.shown) << k.t;
  const struct {
    int32_t band, t;
    float e;
  } bands[] = {{0, 16349, 0.0f}, {0, 16850, 0.5f}, {0, 17350, 1.0f}, {0, 18350, 0.5f}, {0, 32150, 0.5f},
               {0, 40000, 0.0f}, {2, 17700, 0.5f}, {2, 19200, 0.5f}, {2, 37000, 0.5f}, {1, 17000, 0.0f}};
  for (const auto& k : bands) EXPECT_FLOAT_EQ(FallingSequence::BandAmount(k.band, k.t), k.e) << k.band << " " << k.t;
  // The body is drawn outside the window with its bands set at 2e + 1.
  Recorder out;
  FallingSequence fall(out);
  ASSERT_TRUE(fall.Start());
  out.bands.clear();
  At(out, 16840);
  fall.DrawBody(0.04f);
  EXPECT_EQ(out.drawn, 1);
  ASSERT_EQ(out.bands.size(), 1u);
  EXPECT_EQ(out.bands[0].first, 0);
  EXPECT_FLOAT_EQ(out.bands[0].second, 2.0f * 0.49f + 1.0f);
  At(out, 20000);
  fall.DrawBody(0.04f);
  EXPECT_EQ(out.drawn, 1) << "hidden in its window";
}

TEST(FallingSequence, RingsStartAtTheSecondStageAndTheirPhasesMove) {
  Recorder out;
  FallingSequence fall(out);
  ASSERT_TRUE(fall.Start());
  fall.DrawRings(1.0f);
  EXPECT_EQ(out.rings, 0) << "not before the second stage";
  At(out, 13480);
  fall.UpdateTimeline();
  At(out, 37760);
  fall.UpdateTimeline();
  ASSERT_EQ(fall.Stage(), 2);
  fall.DrawRings(1.0f);
  EXPECT_EQ(out.rings, 4);
  EXPECT_FLOAT_EQ(fall.PhaseB(), 0.07f);
  EXPECT_FLOAT_EQ(fall.PhaseA(), 0.175f);
  EXPECT_FLOAT_EQ(fall.PhaseC(), 1.0f) << "C moves once A is past 0.5";
  fall.DrawRings(2.0f);
  EXPECT_FLOAT_EQ(fall.PhaseA(), 0.525f);
  EXPECT_FLOAT_EQ(fall.PhaseC(), 1.0f + 5.0f * 1.4f);
  // A ring's fan: centres at the centre, rims at the streak's radius when the
  // shape is 1 (no lobes), whole pixels.
  std::vector<FallingSequence::Streak> streaks(64);
  for (auto& s : streaks) s = {1.0f, 0.0f, 0.0f, 0.0f};
  const auto fan = FallingSequence::RingFan(100.0f, 50.0f, 10.0f, 0.0f, 1.0f, streaks.data(), 1, 2, 3, 77);
  EXPECT_EQ(fan[0].x, 100.0f);
  EXPECT_EQ(fan[0].red, 1);
  EXPECT_EQ(fan[1].x, 100.0f);
  EXPECT_EQ(fan[1].y, 60.0f);
  EXPECT_EQ(fan[1].red, 0);
  EXPECT_EQ(fan[1].alpha, 77);
  EXPECT_FLOAT_EQ(fan[33].x, 110.0f) << "streak 16 a quarter round";
  EXPECT_FLOAT_EQ(fan[65].y, 40.0f) << "streak 32 the other way";
  EXPECT_FLOAT_EQ(fan[0].u, 0.5f);
  EXPECT_FLOAT_EQ(fan[0].v, 0.25f);
}

// The game's one sequence: nothing starts without an installed output or a
// local creature; a start while one runs stops the old one first; stopping
// twice does nothing; each frame's update runs the timeline and draws.
TEST(FallingSequenceControl, TheGameKeepsOneSequenceAtATime) {
  Recorder out;
  EXPECT_FALSE(StartFallingSequence()) << "no output installed";
  SetFallingSequenceOutput(&out);
  out.hasCreature = false;
  EXPECT_FALSE(StartFallingSequence());
  EXPECT_EQ(RunningFallingSequence(), nullptr);
  out.hasCreature = true;
  ASSERT_TRUE(StartFallingSequence());
  FallingSequence* first = RunningFallingSequence();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(out.callbacks, 1);
  ASSERT_TRUE(StartFallingSequence());
  EXPECT_EQ(out.callbacks, 1) << "the old sequence stopped before the new one started";
  EXPECT_EQ(out.bodies, 1);
  At(out, 14000);
  UpdateFallingSequence(0.04f);
  EXPECT_EQ(RunningFallingSequence()->Stage(), 1);
  EXPECT_GT(out.drawn, 0);
  StopFallingSequence();
  StopFallingSequence();
  EXPECT_EQ(RunningFallingSequence(), nullptr);
  EXPECT_EQ(out.callbacks, 0);
  EXPECT_EQ(out.bodies, 0);
  SetFallingSequenceOutput(nullptr);
}
