// The weather cell grid and the storms: the altitude rule, blending (two
// cells, and four different ones round a point), cells
// computed once per turn, the generation's wrap, storm fading, movement,
// ending and influence.
#include <gtest/gtest.h>

#include "game/world/weather/storm.h"
#include "game/world/weather/weathergrid.h"

namespace {

class WeatherTest : public ::testing::Test {
 protected:
  void SetUp() override { TW3DWeather::OpenCells(); }
  void TearDown() override {
    TW3DStorm::DeleteAll();
    TW3DStorm::SetRandomInterval(nullptr);
    TW3DWeather::CloseCells();
  }
  // A full-grown storm of fixed values at (x, z).
  static TW3DStorm* GrownStorm(float x, float z, float inner, float outer) {
    TW3DStormParams p;
    TW3DStormParams::InitAt(&p, TW3DVector{x, 0.0f, z}, inner, outer);
    p.fadeTime = 1.0f;
    TW3DStorm* s = TW3DStorm::Create(p);
    s->UpdateTurn(2.0f);
    return s;
  }
};

TEST_F(WeatherTest, AltitudeRuleAndHighAltitudeBlend) {
  GrownStorm(1000.0f, 1000.0f, 400.0f, 500.0f);
  const WeatherCell low = TW3DWeather::GetAt(TW3DVector{1000.0f, 50.0f, 1000.0f}, true);
  EXPECT_EQ(low.temperature, 10);  // the template's temperature at full strength
  EXPECT_EQ(TW3DWeather::GetAt(TW3DVector{1000.0f, 120.0f, 1000.0f}, true).temperature, 5);
  EXPECT_EQ(TW3DWeather::GetAt(TW3DVector{1000.0f, 250.0f, 1000.0f}, true).temperature, -1);
  // Smooth: at 250 blended 12/256 towards the all-zero cell, then 11 lower.
  const WeatherCell high = TW3DWeather::GetSmoothAt(TW3DVector{1000.0f, 250.0f, 1000.0f}, true);
  EXPECT_EQ(high.temperature, 10 + ((0 - 10) * 12 >> 8) - 11);
  EXPECT_EQ(high.rain, 100 + ((0 - 100) * 12 >> 8));
}

TEST_F(WeatherTest, BlendIsSignedAndKeepsTheFirstGeneration) {
  WeatherCell a;
  WeatherCell b;
  a.temperature = -20;
  b.temperature = 40;
  a.rain = 100;
  b.rain = -100;
  a.generation = 7;
  b.generation = 9;
  const WeatherCell r = BlendCells(a, b, 64);
  EXPECT_EQ(r.temperature, -20 + (60 * 64 >> 8));
  EXPECT_EQ(r.rain, 100 + ((-200 * 64) >> 8));  // arithmetic shift: -50
  EXPECT_EQ(r.generation, 7);
  EXPECT_EQ(BlendCells(a, b, 256).rain, -100);
}

TEST_F(WeatherTest, SmoothReadsBlendFourDifferentCellsAlongXThenZ) {
  // Cells (10, 20) .. (11, 21), every byte different, current (not recomputed).
  const int8_t values[4][7] = {
      {10, -40, 0, 5, 16, -8, 3},       // (10, 20)
      {-30, 100, 20, -5, -16, 8, -3},   // (11, 20)
      {50, 0, -60, 7, 40, 0, 10},       // (10, 21)
      {-20, 20, 60, 1, -40, 120, -10},  // (11, 21)
  };
  const int32_t at[4][2] = {{10, 20}, {11, 20}, {10, 21}, {11, 21}};
  for (int c = 0; c < 4; ++c) {
    WeatherCell* cell = TW3DWeather::GetCell(at[c][0], at[c][1]);
    for (int n = 0; n < 7; ++n) cell->SetValue(n, values[c][n]);
    cell->generation = TW3DWeather::Generation();
  }
  // x 410.2, z 830.2: weights 65 along x and 193 along z. Along x first,
  // then z (the other order gives a temperature of 24).
  const TW3DVector p{410.2f, 0.0f, 830.2f};
  const WeatherCell r = TW3DWeather::GetSmoothAt(p, true);
  const int8_t want[7] = {23, 2, -22, 4, 16, 21, 3};
  for (int n = 0; n < 7; ++n) EXPECT_EQ(r.Value(n), want[n]) << "byte " << n;
  TW3DVector wind;
  TW3DWeather::GetWind(&wind, p, true);
  EXPECT_EQ(wind.x, 16 * 0.125f);
  EXPECT_EQ(wind.z, 21 * 0.125f);
  // On a cell's corner the blend is that cell.
  EXPECT_EQ(TW3DWeather::GetSmoothAt(TW3DVector{440.0f, 0.0f, 840.0f}, true).Value(5), 120);
}

TEST_F(WeatherTest, StaleCellIsComputedOncePerTurnAndOutsideReadsDefault) {
  GrownStorm(500.0f, 500.0f, 100.0f, 300.0f);
  const uint64_t before = TW3DWeather::ComputeCount();
  TW3DWeather::GetAt(TW3DVector{505.0f, 0.0f, 505.0f}, true);
  TW3DWeather::GetAt(TW3DVector{510.0f, 0.0f, 515.0f}, true);
  EXPECT_EQ(TW3DWeather::ComputeCount(), before + 1);
  // Without refresh a stale cell answers what it held.
  TW3DWeather::NextTurn();
  EXPECT_NE(TW3DWeather::GetAt(TW3DVector{505.0f, 0.0f, 505.0f}, false).generation, TW3DWeather::Generation());
  // The drawing's read computes a copy and leaves the cell stale.
  const WeatherCell peeked = TW3DWeather::PeekAt(TW3DVector{505.0f, 0.0f, 505.0f});
  EXPECT_EQ(peeked.generation, TW3DWeather::Generation());
  EXPECT_NE(TW3DWeather::GetCell(12, 12)->generation, TW3DWeather::Generation());
  EXPECT_EQ(TW3DWeather::ComputeCount(), before + 1);
  // Outside the grid: the default cell, never computed, always current.
  const WeatherCell outside = TW3DWeather::GetAt(TW3DVector{-100.0f, 0.0f, 6000.0f}, true);
  EXPECT_EQ(outside.rain, 0);
  EXPECT_EQ(outside.generation, TW3DWeather::Generation());
  EXPECT_EQ(TW3DWeather::ComputeCount(), before + 1);
}

TEST_F(WeatherTest, GenerationWrapMakesEveryCellStale) {
  TW3DStorm* s = GrownStorm(500.0f, 500.0f, 100.0f, 300.0f);
  const TW3DVector at{500.0f, 0.0f, 500.0f};
  EXPECT_EQ(TW3DWeather::GetAt(at, true).rain, 100);
  TW3DStorm::Finish(s);  // ending storms add nothing
  for (int turn = 0; turn < 255; ++turn) TW3DWeather::NextTurn();
  EXPECT_EQ(TW3DWeather::Generation(),
            1);  // back to the generation the cell was made in
  EXPECT_EQ(TW3DWeather::GetCell(12, 12)->generation, 0);
  const WeatherCell after = TW3DWeather::GetAt(at, true);
  EXPECT_EQ(after.rain, 0);
  EXPECT_EQ(after.generation, 1);
}

TEST_F(WeatherTest, StormFadesInAndOut) {
  struct Case {
    float lifetime, fade, age, intensity;
    bool finished;
  };
  const Case cases[] = {
      {100.0f, 10.0f, 5.0f, 0.5f, false},  {100.0f, 10.0f, 50.0f, 1.0f, false}, {100.0f, 10.0f, 95.0f, 0.5f, false},
      {100.0f, 10.0f, 100.0f, 0.0f, true}, {15.0f, 10.0f, 9.0f, 0.9f, false},   {15.0f, 10.0f, 10.0f, 0.5f, false},
  };
  for (const Case& c : cases) {
    TW3DStormParams p;
    p.lifetime = c.lifetime;
    p.fadeTime = c.fade;
    TW3DStorm* s = TW3DStorm::Create(p);
    s->age = c.age - 1.0f;
    s->UpdateTurn(1.0f);
    if (c.finished) {
      EXPECT_EQ(s->endingCounter, 1);
    } else {
      EXPECT_NEAR(s->currentIntensity, c.intensity, 1e-5f) << c.lifetime << " " << c.age;
      EXPECT_NEAR(s->currentInnerRadius, 100.0f * c.intensity, 1e-3f);
    }
    delete s;
  }
}

TEST_F(WeatherTest, FinishedStormStaysTwoTurnsAndIsNotActive) {
  TW3DStorm* s = GrownStorm(500.0f, 500.0f, 100.0f, 300.0f);
  TW3DStorm::Finish(s);
  EXPECT_EQ(TW3DStorm::FindActive(s), nullptr);
  TW3DStorm::UpdateAll(0.1f);
  EXPECT_EQ(TW3DStorm::Count(), 1);
  TW3DStorm::UpdateAll(0.1f);
  EXPECT_EQ(TW3DStorm::Count(), 0);
}

TEST_F(WeatherTest, InfluenceEdgesAndClamp) {
  TW3DStorm* s = GrownStorm(1000.0f, 1000.0f, 100.0f, 300.0f);
  WeatherCell c;
  s->AddInfluence(TW3DVector{1300.0f, 0.0f, 1000.0f},
                  &c);  // exactly on the outer radius
  EXPECT_EQ(c, WeatherCell{});
  s->AddInfluence(TW3DVector{1200.0f, 0.0f, 1000.0f},
                  &c);  // half way: weight 128
  EXPECT_EQ(c.rain, 50);
  EXPECT_EQ(c.temperature, 5);
  EXPECT_EQ(c.windX, 5);
  for (int n = 0; n < 4; ++n) s->AddInfluence(TW3DVector{1000.0f, 0.0f, 1000.0f}, &c);
  EXPECT_EQ(c.rain, 127);  // clamped
  EXPECT_EQ(c.temperature, 10);
}

// Every byte of the template reaches its own byte of the cell, wind along z
// included, and nothing past it: at weight 128 the temperature moves half
// way to the template's, bytes 1 to 5 each add half the template's byte
// (rounded down, as an arithmetic shift does) clamped both ways, and the
// snow cover and the generation stay.
TEST_F(WeatherTest, InfluenceAddsEveryTemplateByteToItsOwnCellByte) {
  TW3DStorm* s = GrownStorm(1000.0f, 1000.0f, 100.0f, 300.0f);
  const int8_t t[8] = {-20, 31, -60, -51, 60, -71, 99, 99};
  for (int n = 0; n < 8; ++n) s->params.weatherTemplate[n] = t[n];
  WeatherCell c;
  c.temperature = 30;
  c.rain = 10;
  c.snow = -100;
  c.fourth = 4;
  c.windX = 100;
  c.windZ = -20;
  c.snowCover = 7;
  c.generation = 3;
  s->AddInfluence(TW3DVector{1200.0f, 0.0f, 1000.0f}, &c);  // half way out: weight 128
  EXPECT_EQ(c.temperature, 5);   // 30 + (-50 x 128 >> 8)
  EXPECT_EQ(c.rain, 25);         // 10 + 15
  EXPECT_EQ(c.snow, -128);       // -100 - 30, clamped
  EXPECT_EQ(c.fourth, -22);      // 4 - 26
  EXPECT_EQ(c.windX, 127);       // 100 + 30, clamped
  EXPECT_EQ(c.windZ, -56);       // -20 - 36
  EXPECT_EQ(c.snowCover, 7);
  EXPECT_EQ(c.generation, 3);
}

TEST_F(WeatherTest, StormMovesTowardsItsTargetAndFlashesOnTheGameInterval) {
  TW3DStormParams p;
  TW3DStormParams::InitAt(&p, TW3DVector{0.0f, 0.0f, 0.0f}, 50.0f, 100.0f);
  p.fadeTime = 1.0f;
  p.bigFlashInterval[0] = 2.0f;
  p.bigFlashInterval[1] = 3.0f;
  TW3DStorm* s = TW3DStorm::Create(p);
  s->target = TW3DVector{30.0f, 0.0f, 40.0f};
  s->moveSpeed = 10.0f;
  static int intervals = 0;
  intervals = 0;
  TW3DStorm::SetRandomInterval([](float lo, float) {
    ++intervals;
    return lo;
  });
  s->UpdateTurn(1.0f);
  EXPECT_NEAR(s->current.x, 6.0f, 1e-4f);
  EXPECT_NEAR(s->current.z, 8.0f, 1e-4f);
  EXPECT_EQ(s->arrived, 0);
  EXPECT_EQ(intervals, 0);  // not before the fade-in is over
  s->UpdateTurn(1.0f);
  EXPECT_EQ(intervals, 1);
  EXPECT_EQ(s->flash.time, 1.0f);  // started this turn, advanced by the turn
  EXPECT_EQ(s->flash.state, 0);    // over after 0.8 s
  EXPECT_EQ(s->flash.scale, 1.0f);
  for (int i = 0; i < 5; ++i) s->UpdateTurn(1.0f);
  EXPECT_EQ(s->current.x, 30.0f);
  EXPECT_EQ(s->arrived, 1);
  TW3DStorm::FinishNear(0.0f, 0.0f,
                        10.0f);  // 50 away: closer than 10 + inner radius 50
  EXPECT_EQ(TW3DStorm::FindActive(s), nullptr);
}

}  // namespace
