// The game calendar: the start date, months and seasons at their edges, the
// new-year flag, the day cycle handed to the sky, and the night fade.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/core/balance/gamedate.h"
#include "tests/support/game_context.h"

namespace {

// Records what the calendar hands to the sky.
class FakeSky : public GameSky {
 public:
  float GetTimeOfDay() override { return hour; }
  void SetTimeOfDay(float h) override { hour = h; }
  void SetTimeTarget(float h) override { target = h; }
  float GetPhase(float h) override { return h < 6.0f || h > 20.0f ? 2.0f : 0.5f; }
  float GetNightOffset() override { return nightOffset; }
  float GetDefaultHour(float h) override { return h + 0.5f; }
  void SetDayCycleSteps(float first, float second) override {
    steps[0] = first;
    steps[1] = second;
  }
  void SetLightChangePoints(float a, float b, float c, float d) override {
    points[0] = a;
    points[1] = b;
    points[2] = c;
    points[3] = d;
  }

  float hour = 12.0f;
  float target = -1.0f;
  float nightOffset = 4.0f;
  float steps[2] = {-1, -1};
  float points[4] = {};
};

class GameDateTest : public ::testing::Test {
 protected:
  void SetUp() override { services.context.Install(&sky); }
  FakeSky sky;
  testsupport::ScopedGameContext services;
};

TEST_F(GameDateTest, TurnZeroFallsOnTheStartDate) {
  GGameInfo date;
  EXPECT_EQ(date.turnsPerYear, 36000.0f);
  EXPECT_EQ(date.turnsPerAgeYear, 1500);
  EXPECT_EQ(date.clockUnitsPerTurn, 100);
  EXPECT_EQ(static_cast<int32_t>(date.GetGameYears(0)), 1998);
  EXPECT_EQ(date.GetMonth(0), 5);
  EXPECT_EQ(date.GetDayOfMonth(0), 5);
  // 5 May is day 125 of the year; 18:05:30 adds three quarters of a day.
  EXPECT_NEAR(std::fmod(date.GetGameDays(0), 365.25), 125 + (18 * 3600 + 5 * 60 + 30) / 86400.0, 1e-3);
  const int32_t cumulative[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(date.monthStartDays[i], cumulative[i]);
}

TEST_F(GameDateTest, SeasonsAndMonthsAtTheirEdges) {
  struct Case {
    double day;
    int32_t season;
    int32_t month;
  };
  const Case cases[] = {{0.0, 3, 1},   {30.9, 3, 1},  {31.0, 3, 2},   {78.9, 3, 3},   {79.0, 0, 3},
                        {170.9, 0, 6}, {171.0, 1, 6}, {262.9, 1, 9},  {263.0, 2, 9},  {353.9, 2, 12},
                        {354.0, 3, 12}, {364.5, 3, 12}, {365.2, 3, 12}};
  for (const Case& c : cases) {
    EXPECT_EQ(GGameInfo::SeasonOfDay(c.day), c.season) << c.day;
    EXPECT_EQ(GGameInfo::MonthOfDay(c.day), c.month) << c.day;
  }
  EXPECT_EQ(GGameInfo::DayOfMonthOfDay(31.5), 0);
  EXPECT_EQ(GGameInfo::DayOfMonthOfDay(30.5), 30);
}

TEST_F(GameDateTest, TheNewYearFlagRisesForExactlyOneTurnAYear) {
  GGameInfo date;
  date.SetCurrentYear(0);
  int raised = 0;
  int32_t raisedAt = -1;
  for (int32_t turn = 1; turn <= 2 * 36000; ++turn) {
    date.UpdateDate(turn);
    if (date.IsNewYear()) {
      ++raised;
      if (raisedAt >= 0) {
        EXPECT_GT(turn - raisedAt, 35000);
      }
      raisedAt = turn;
      EXPECT_EQ(date.GetMonth(turn), 1);
    }
  }
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(date.currentYear, 2000);
}

TEST_F(GameDateTest, DayCycleStepsAndLightPoints) {
  GGameInfo date;
  date.SetDayCycle(50.0f, 0.5f, 0.25f);
  // n = 50 * 10/24 = 20 (truncated from 20.8): steps of 10/20.
  EXPECT_EQ(sky.steps[0], 0.5f);
  EXPECT_EQ(sky.steps[1], 0.5f);
  EXPECT_FLOAT_EQ(sky.points[0], 6.0f - 0.75f);
  EXPECT_FLOAT_EQ(sky.points[1], 6.0f + 0.75f);
  EXPECT_FLOAT_EQ(sky.points[2], 9.0f - 0.75f);
  EXPECT_FLOAT_EQ(sky.points[3], 9.0f + 0.75f);

  // A day too short for one step: steps of 0, not a division by zero.
  date.SetDayCycle(2.3f, 0.5f, 0.25f);
  EXPECT_EQ(sky.steps[0], 0.0f);
  EXPECT_EQ(sky.steps[1], 0.0f);
  // So is a length no step count can hold, or not a number.
  for (float length : {1.0e30f, -1.0e30f, std::numeric_limits<float>::quiet_NaN()}) {
    date.SetDayCycle(length, 0.5f, 0.25f);
    EXPECT_EQ(sky.steps[0], 0.0f) << length;
  }

  // The spread is never wider than the first point; the clamped form limits the fractions.
  date.SetDayCycleClamped(1700.0f, 2.0f, 0.5f);
  EXPECT_EQ(date.firstLightFraction, 1.0f);
  EXPECT_EQ(date.secondLightFraction, 0.0f);
  date.SetDayCycle(1700.0f, 0.01f, 0.9f);
  EXPECT_FLOAT_EQ(sky.points[0], 0.0f);

  date.SetLandDefaults();
  EXPECT_EQ(sky.hour, 12.5f);
  EXPECT_EQ(date.timeOfDayRate, 1.0f);
  EXPECT_EQ(date.dayLength, 1700.0f);
}

TEST_F(GameDateTest, NightQueries) {
  GGameInfo date;
  sky.hour = 22.0f;  // c = 2, night offset 4
  EXPECT_TRUE(IsNight());
  EXPECT_EQ(date.GetNightFade(2.0f, 0.0f), 1.0f);
  sky.hour = 19.0f;  // c = 5: one hour into a two-hour fade
  EXPECT_FALSE(IsNight());
  EXPECT_FLOAT_EQ(date.GetNightFade(2.0f, 0.0f), 0.5f);
  EXPECT_EQ(date.GetNightFade(0.5f, 0.0f), 0.0f);
  EXPECT_EQ(date.GetNightFade(0.0f, 0.0f), 0.0f);  // no fade length: no division
  SetTimeTarget(7.0f);
  EXPECT_EQ(sky.target, 7.0f);
}

}  // namespace
