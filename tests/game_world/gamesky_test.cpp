// The game's day: the phase by the day cycle's light-change hours (so the
// night is true at midnight of the default land's day), the hour map that
// keeps noon, the night switch of a target hour, and the game date's night
// queries answered through it.
#include <gtest/gtest.h>

#include "game/core/balance/gamedate.h"
#include "game/world/weather/gamesky.h"
#include "tests/support/game_context.h"

namespace {

TEST(GameSky, PhaseFollowsTheLightChangeHours) {
  GameSky sky;
  // The default hours (4.5, 7, 7.5, 8.25), mirrored about noon.
  struct Case {
    float hour, phase;
  };
  for (const Case& c : {Case{0.0f, 2.0f}, Case{23.0f, 2.0f}, Case{5.75f, 1.5f}, Case{7.25f, 1.0f}, Case{12.0f, 0.0f},
                        Case{15.75f, 0.0f}, Case{18.25f, 1.5f}}) {
    EXPECT_FLOAT_EQ(sky.GetPhase(c.hour), c.phase) << c.hour;
  }
  sky.SetLightChangePoints(1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_FLOAT_EQ(sky.GetPhase(0.5f), 2.0f);
  EXPECT_FLOAT_EQ(sky.GetPhase(1.5f), 1.5f);
  EXPECT_FLOAT_EQ(sky.GetPhase(22.5f), 1.5f);
  EXPECT_FLOAT_EQ(sky.GetPhase(5.0f), 0.0f);
  float hours[4];
  sky.GetLightChangePoints(hours);
  EXPECT_EQ(hours[3], 4.0f);
  EXPECT_FLOAT_EQ(sky.GetNightOffset(), 1.0f);
  // The default day's clock hours onto these: noon and midnight stay.
  EXPECT_FLOAT_EQ(sky.GetDefaultHour(12.0f), 12.0f);
  EXPECT_FLOAT_EQ(sky.GetDefaultHour(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(sky.GetDefaultHour(3.5f), 1.0f);  // the first knot onto the first hour
}

TEST(GameSky, NightSwitchOfTheTargetHour) {
  GameSky sky;
  struct Case {
    float target;
    bool night;
  };
  // Default hours: the target maps onto itself; before 3:00 or (mapped)
  // after 18.5 the switch is on.
  for (const Case& c : {Case{2.9f, true}, Case{3.0f, false}, Case{12.0f, false}, Case{18.5f, false}, Case{18.6f, true},
                        Case{-1.0f, true}, Case{2000.0f, true}}) {
    sky.SetTimeTarget(c.target);
    EXPECT_EQ(sky.NightSwitch(), c.night) << c.target;
  }
}

TEST(GameSky, TheLandsDayHasNightsAndTheDateSeesThem) {
  testsupport::ScopedGameContext game;
  GGameInfo date;
  date.SetLandDefaults();  // day length 1700, fractions 0.083 and 0.07
  EXPECT_EQ(GetTimeOfDay(), 12.0f);
  EXPECT_FALSE(IsNight());
  SetTimeOfDay(0.0f);
  EXPECT_TRUE(IsNight());
  SetTimeOfDay(23.5f);
  EXPECT_TRUE(IsNight());
  SetTimeOfDay(3.0f);
  EXPECT_FALSE(IsNight());
  // The turns carry the hour on through the night and into the morning.
  SetTimeOfDay(23.9f);
  for (int turn = 0; turn < 200; ++turn) AdvanceTimeOfDay(1.0f, 0.1f);
  EXPECT_GT(GetTimeOfDay(), 0.0f);
  EXPECT_LT(GetTimeOfDay(), 12.0f);
}

}  // namespace
