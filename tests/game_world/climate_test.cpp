// The climate: a cloud spawned by the daily rain step and its rain and snow
// shares, the local weather (the game-wide climate counted twice, weights of
// a local zone, the byte clamp), the cloud radius of a local climate, the
// paused climate system, local climate ids, and the game's own e^x.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gdata.h"
#include "game/world/weather/climate.h"
#include "game/world/weather/storm.h"
#include "game/world/weather/weathergrid.h"
#include "tests/support/game_heap.h"

namespace {

// Record fields: after the 24-byte name, six per-season arrays of four.
void SetInfo(GClimateInfo& info, int32_t array, float value) {
  for (uint32_t s = 0; s < 4; ++s) info.own.SetF32(24 + 16 * static_cast<uint32_t>(array) + 4 * s, value);
}

class ClimateTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    BindGameData(&data_);
    data_.syncSeed = 12345;
    TW3DWeather::OpenCells();
    for (int32_t i = 0; i < 2; ++i) {
      GClimateInfo& info = ClimateInfoTable()[i];
      SetInfo(info, 0, 1.0f);   // lower rain budget
      SetInfo(info, 1, 3.0f);   // upper rain budget
      SetInfo(info, 2, 10.0f);  // lowest temperature
      SetInfo(info, 3, 20.0f);  // highest temperature
      SetInfo(info, 4, 1.0f);   // first wind speed
      SetInfo(info, 5, 3.0f);   // second wind speed
    }
    GClimate::ResetGame();
  }
  void TearDown() override {
    GClimate::RemoveAll();
    TW3DStorm::DeleteAll();
    TW3DWeather::CloseCells();
    for (int32_t i = 0; i < 2; ++i)
      for (int32_t array = 0; array < 6; ++array) SetInfo(ClimateInfoTable()[i], array, 0.0f);
    BindGameData(nullptr);
  }
  // Ready to rain: the whole desire, nothing of the budget used.
  static void ReadyToRain(GClimate* c, float temperature) {
    c->rain.desire = 1.0f;
    c->rain.rainUsed = 0;
    c->temperature.current = temperature;
  }
  GData data_;
};

TEST_F(ClimateTest, ANewDayAtFullDesireSpawnsACloudThatRainsAtItsCentre) {
  GClimate* whole = GClimate::EnsureGameWide();
  ASSERT_NE(whole, nullptr);
  ReadyToRain(whole, 15.0f);
  const int32_t stormsBefore = TW3DStorm::Count();
  whole->ProcessTurn(true);
  ASSERT_EQ(whole->Clouds().size(), 1u) << "a cloud spawned";
  EXPECT_EQ(TW3DStorm::Count(), stormsBefore + 1);
  EXPECT_NE(whole->rain.flags & ClimateRain::kRaining, 0);
  EXPECT_EQ(whole->rain.desire, 0.0f);
  TW3DStorm* cloud = whole->Clouds().front();
  EXPECT_EQ(cloud->params.size, 500.0f);
  EXPECT_GE(cloud->params.innerRadius, 160.0f);
  EXPECT_LE(cloud->params.innerRadius, 900.0f);
  // Grown for two seconds of turns, it rains at its centre.
  for (int i = 0; i < 20; ++i) TW3DWeather::UpdateTurn(0.1f);
  const TW3DVector centre = cloud->params.position;
  EXPECT_TRUE(GClimate::IsRainingAt(TW3DVector{centre.x, 0.0f, centre.z}));
  EXPECT_GT(GClimate::GetLocalWeather(TW3DVector{centre.x, 0.0f, centre.z}, 0).rain, 0);
  EXPECT_GT(GClimate::GetPrecipitationAt(TW3DVector{centre.x, 0.0f, centre.z}), 0.0f);
}

TEST_F(ClimateTest, TheCloudsRainAndSnowSharesFollowTheTemperature) {
  struct Case {
    float temperature;
    int8_t snow;
    int8_t rain;
    bool lightning;
  };
  const Case cases[] = {{-5.0f, 100, 0, false}, {0.0f, 100, 0, false}, {10.0f, 1, 99, false},
                        {35.0f, 0, 100, true}};
  for (const Case& c : cases) {
    GClimate* whole = GClimate::Create(MapCoords(), nullptr, 0.0f, 0.0f, 0.0f, 0);
    ReadyToRain(whole, c.temperature);
    whole->StartRain();
    ASSERT_EQ(whole->Clouds().size(), 1u) << c.temperature;
    const TW3DStormParams& p = whole->Clouds().front()->params;
    EXPECT_EQ(p.weatherTemplate[0], static_cast<int8_t>(c.temperature));
    EXPECT_EQ(p.weatherTemplate[2], c.snow) << c.temperature;
    EXPECT_EQ(p.weatherTemplate[1], c.rain) << c.temperature;
    EXPECT_EQ(p.bigFlashInterval[1] != 0.0f, c.lightning) << c.temperature;
  }
}

TEST_F(ClimateTest, TheGameWideTemperatureCountsTwiceAndTheBytesClamp) {
  GClimate* whole = GClimate::EnsureGameWide();
  whole->temperature.current = 20.7f;
  whole->wind.x = -3.9f;
  // Far from every local climate: twice the game-wide value.
  const TW3DVector far{100.0f, 0.0f, 100.0f};
  EXPECT_EQ(GClimate::GetTemperatureAt(far), 40);
  EXPECT_EQ(GClimate::GetWindXAt(far), -6);
  whole->temperature.current = 90.0f;
  EXPECT_EQ(GClimate::GetTemperatureAt(far), 127);
  whole->temperature.current = -90.0f;
  EXPECT_EQ(GClimate::GetTemperatureAt(far), -128);

  // A local zone at cell (100, 100): full weight inside 50, half way out
  // to 150 half its value.
  whole->temperature.current = 10.0f;
  GClimate* local = GClimate::Create(MapCoords(100 << 16, 100 << 16), &ClimateInfoTable()[1], 150.0f, 50.0f, 0.0f, 1);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->innerRadius, 50.0f);
  local->temperature.current = 8.0f;
  EXPECT_EQ(GClimate::GetTemperatureAt(TW3DVector{1000.0f, 0.0f, 1000.0f}), 28);
  EXPECT_EQ(GClimate::GetTemperatureAt(TW3DVector{1100.0f, 0.0f, 1000.0f}), 24);
  EXPECT_EQ(GClimate::GetTemperatureAt(TW3DVector{1200.0f, 0.0f, 1000.0f}), 20);
}

TEST_F(ClimateTest, ALocalCloudsRadiusIsTheSpotsDistanceClamped) {
  // The spot lies within a tenth of the inner radius in cells, so its world
  // distance is at most the inner radius.
  for (float inner : {50.0f, 3000.0f, 20000.0f}) {
    GClimate* local = GClimate::Create(MapCoords(256 << 16, 256 << 16), &ClimateInfoTable()[1], inner, inner + 1000.0f, 0.0f,
                             GClimate::NextFreeId());
    ReadyToRain(local, 15.0f);
    local->maxClouds = 5;
    local->StartRain();
    ASSERT_EQ(local->Clouds().size(), 1u);
    const TW3DStormParams& p = local->Clouds().front()->params;
    const float dx = p.position.x - 2560.0f;
    const float dz = p.position.z - 2560.0f;
    float expected = std::trunc(std::sqrt(dx * dx + dz * dz));
    expected = expected < 160.0f ? 160.0f : expected > 900.0f ? 900.0f : expected;
    EXPECT_EQ(p.innerRadius, expected) << inner;
    EXPECT_EQ(p.outerRadius, std::trunc(expected * 1.1f)) << inner;
  }
}

TEST_F(ClimateTest, APausedClimateKeepsItsValuesButItsCloudsStillDriftAndEnd) {
  GClimate* whole = GClimate::EnsureGameWide();
  ReadyToRain(whole, 15.0f);
  whole->StartRain();
  ASSERT_EQ(whole->Clouds().size(), 1u);
  TW3DStorm* cloud = whole->Clouds().front();
  cloud->params.weatherTemplate[4] = 100;  // the cloud's own wind, so the weather there blows
  for (int i = 0; i < 20; ++i) TW3DWeather::UpdateTurn(0.1f);

  GClimate::SetSystemRunning(false);
  whole->temperature.current = 15.0f;
  whole->wind.x = 2.0f;
  whole->rain.desire = 1.0f;
  const int32_t dry = whole->rain.dryDays;
  const float x = cloud->params.position.x;
  whole->ProcessTurn(true);
  EXPECT_EQ(whole->temperature.current, 15.0f);
  EXPECT_EQ(whole->wind.x, 2.0f);
  EXPECT_EQ(whole->rain.dryDays, dry) << "no daily rain step";
  EXPECT_EQ(whole->Clouds().size(), 1u) << "no rain starts";
  EXPECT_GT(cloud->params.position.x, x) << "the cloud drifts";
  // A cloud the storms ended leaves the list, and the raining bit goes.
  TW3DStorm::Finish(cloud);
  whole->ProcessTurn(false);
  EXPECT_TRUE(whole->Clouds().empty());
  EXPECT_EQ(whole->rain.flags & ClimateRain::kRaining, 0);
  GClimate::SetSystemRunning(true);
}

TEST_F(ClimateTest, LocalIdsTakeTheNextFreeOneOrMoveItPast) {
  EXPECT_EQ(GClimate::NextFreeId(), 1);
  GClimate::Create(MapCoords(), &ClimateInfoTable()[1], 10.0f, 20.0f, 0.0f, 1);
  EXPECT_EQ(GClimate::NextFreeId(), 2);
  GClimate::Create(MapCoords(), &ClimateInfoTable()[1], 10.0f, 20.0f, 0.0f, 7);
  EXPECT_EQ(GClimate::NextFreeId(), 8);
  GClimate* low = GClimate::Create(MapCoords(), &ClimateInfoTable()[1], 10.0f, 20.0f, 0.0f, 3);
  EXPECT_EQ(low->id, 3);
  EXPECT_EQ(GClimate::NextFreeId(), 8) << "an id below the next free one does not move it";
  EXPECT_EQ(GClimate::FindById(7)->id, 7);
  EXPECT_EQ(GClimate::Head(), low) << "newest first";
  // A second game-wide climate replaces the first.
  GClimate* first = GClimate::EnsureGameWide();
  GClimate* second = GClimate::Create(MapCoords(), nullptr, 0.0f, 0.0f, 0.0f, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(GClimate::GameWide(), second);
  int32_t wide = 0;
  for (GClimate* c = GClimate::Head(); c != nullptr; c = c->Next()) wide += (c->climateFlags & GClimate::kGameWide) != 0;
  EXPECT_EQ(wide, 1);
}

TEST(GameExpTest, AgreesWithTheTrueValue) {
  for (float x : {0.0f, -0.25f, -1.0f, -4.0f, -25.0f, 1.5f, 10.0f}) {
    const double truth = std::exp(static_cast<double>(x));
    EXPECT_NEAR(GameExp(x), truth, truth * 2e-7) << x;
  }
  EXPECT_EQ(GameExp(-200.0f), 0.0f);
  EXPECT_EQ(GameExp(0.0f), 1.0f);
}

}  // namespace
