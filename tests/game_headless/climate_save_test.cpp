// The climates of the default land: a local climate with clouds written as
// land set-up lines and read back into a fresh list gives the same lines and
// values; and the climates saved with the real save game while clouds rain
// and loaded: every turn after the load (the saved-state hash, which names
// things by the order a save meets them, the synchronized generator, each
// climate's temperature, desire and clouds) equals the run that kept going.
// Scripts' weather things make, change and lose their clouds, and with
// whales swimming are saved and loaded the same way.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/balance/infotables.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gdata.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "game/world/weather/climate.h"
#include "game/world/things/globallists.h"
#include "game/world/things/whale.h"
#include "game/world/weather/storm.h"
#include "game/world/weather/weatherthing.h"
#include "platform/net/session.h"
#include "tests/support/headless_land.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct TurnRecord {
  uint64_t saved;
  uint32_t seed;
  std::vector<float> values;
  bool operator==(const TurnRecord&) const = default;
};

class HeadlessClimate : public testsupport::HeadlessLandTest {
 protected:
  // A local climate about the land's centre with two clouds, and a cloud
  // of the game-wide climate.
  void MakeRainingClimates() {
    GClimate* whole = GClimate::EnsureGameWide();
    ASSERT_NE(whole, nullptr);
    GClimate* local = GClimate::Create(MapCoords(240 << 16, 250 << 16), &ClimateInfoTable()[2], 400.0f, 2500.0f,
                                       0.7f, GClimate::NextFreeId());
    ASSERT_NE(local, nullptr);
    localId_ = local->id;
    for (GClimate* c : {whole, local, local}) {
      c->rain.desire = 1.0f;
      c->rain.rainUsed = 0;
      c->temperature.current = 12.0f;
      c->StartRain();
    }
    ASSERT_EQ(local->Clouds().size(), 2u);
    ASSERT_EQ(whole->Clouds().size(), 1u);
  }
  TurnRecord Turn() {
    game_->ProcessTurn();
    TurnRecord r{ComputeSavedStateHash(*game_), game_->data.syncSeed, {}};
    for (GClimate* c = GClimate::Head(); c != nullptr; c = c->Next()) {
      r.values.push_back(c->temperature.current);
      r.values.push_back(c->rain.desire);
      r.values.push_back(static_cast<float>(c->Clouds().size()));
      for (TW3DStorm* s : c->Clouds()) r.values.push_back(s->params.position.x);
    }
    return r;
  }

  int32_t localId_ = 0;
};

TEST_F(HeadlessClimate, ClimateLinesWrittenAndReadBackAreTheSame) {
  StartLand();
  MakeRainingClimates();
  for (int i = 0; i < 5; ++i) Turn();
  std::string written;
  GClimate::WriteAllLandScript(&written);
  ASSERT_NE(written.find("CREATE_WEATHER_STORM(" + std::to_string(localId_) + ", "), std::string::npos) << written;
  std::vector<float> before;
  for (GClimate* c = GClimate::Head(); c != nullptr; c = c->Next())
    before.insert(before.end(), {static_cast<float>(c->id), c->innerRadius, c->outerRadius, c->wind.heading,
                                 static_cast<float>(c->rain.rainUsed), static_cast<float>(c->Clouds().size())});

  GClimate::RemoveAll();
  TW3DStorm::DeleteAll();
  ASSERT_EQ(GClimate::Head(), nullptr);
  ASSERT_EQ(SetupRunText(written), 1);
  std::string again;
  GClimate::WriteAllLandScript(&again);
  EXPECT_EQ(again, written);
  std::vector<float> after;
  for (GClimate* c = GClimate::Head(); c != nullptr; c = c->Next())
    after.insert(after.end(), {static_cast<float>(c->id), c->innerRadius, c->outerRadius, c->wind.heading,
                               static_cast<float>(c->rain.rainUsed), static_cast<float>(c->Clouds().size())});
  EXPECT_EQ(after, before);
  EXPECT_NE(GClimate::GameWide(), nullptr);
}

TEST_F(HeadlessClimate, ClimatesSavedWhileRainingGoOnAsTheUninterruptedRun) {
  StartLand();
  MakeRainingClimates();
  for (int i = 0; i < 30; ++i) Turn();
  int32_t clouds = 0;
  for (GClimate* c = GClimate::Head(); c != nullptr; c = c->Next()) clouds += static_cast<int32_t>(c->Clouds().size());
  ASSERT_GE(clouds, 3) << "still raining when saved";

  const std::string file = (work_.Path() / "climate.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  std::vector<TurnRecord> kept;
  for (int i = 0; i < 40; ++i) kept.push_back(Turn());

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  for (int i = 0; i < 40; ++i) {
    const TurnRecord r = Turn();
    ASSERT_EQ(r.values, kept[static_cast<size_t>(i)].values) << "turn " << i << " after the load";
    ASSERT_EQ(r.saved, kept[static_cast<size_t>(i)].saved) << "turn " << i << " after the load";
    ASSERT_EQ(r.seed, kept[static_cast<size_t>(i)].seed) << "turn " << i << " after the load";
  }
}

TEST_F(HeadlessClimate, WeatherThingsMakeChangeAndLoseTheirClouds) {
  StartLand();
  const MapCoords centre(240 << 16, 250 << 16);
  WeatherThing* w = WeatherThing::Create(centre, &WeatherInfoTable()[2], 100.0f, 300.0f, 100.0f);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->cloud, nullptr);
  EXPECT_EQ(TheGlobalLists().Count(kGlobalListWeatherThing), 1);
  // The rain record's shares in the block, the cloud's size, its place.
  EXPECT_EQ(w->block.weatherTemplate[1], 100);
  EXPECT_EQ(w->block.size, 500.0f);
  EXPECT_EQ(w->cloud->params.position.x, MapUnitsToWorld(centre.x));
  for (int i = 0; i < 30; ++i) game_->ProcessTurn();
  TW3DVector at{};
  centre.ToWorld(&at);
  EXPECT_GT(GClimate::GetLocalWeather(at, 0).rain, 0) << "raining under the cloud once it has grown";
  EXPECT_TRUE(WeatherThing::SkyWeatherPresent());

  // The heading's wind bytes: x and z times 8, truncated, within -127..127.
  struct Case {
    float x, z;
    int8_t windX, windZ;
  } cases[] = {{100.0f, -100.0f, 127, -127}, {1.5f, -0.2f, 12, -1}, {15.9f, -15.9f, 127, -127}, {0.0f, 0.1f, 0, 0}};
  for (const Case& c : cases) {
    w->SetHeadingAndSpeed(TW3DVector{c.x, 0.0f, c.z});
    EXPECT_EQ(w->block.weatherTemplate[4], c.windX) << c.x;
    EXPECT_EQ(w->block.weatherTemplate[5], c.windZ) << c.z;
    EXPECT_EQ(w->cloud->params.weatherTemplate[4], c.windX) << "applied to the cloud";
  }
  w->ChangeWeather(-3.7f, 0.25f, 0.5f, 0.999f, 2.0f);
  EXPECT_EQ(w->cloud->params.weatherTemplate[0], -3);
  EXPECT_EQ(w->cloud->params.weatherTemplate[1], 25);
  EXPECT_EQ(w->cloud->params.weatherTemplate[2], 50);
  EXPECT_EQ(w->cloud->params.weatherTemplate[3], 99);
  EXPECT_EQ(w->cloud->params.fallSpeed, 2.0f);
  // The lightning timers are drawn afresh within their ranges.
  w->ChangeLightning(2.0f, 3.0f, 10.0f, 12.0f);
  EXPECT_GE(w->cloud->smallFlashCountdown, 2.0f);
  EXPECT_LE(w->cloud->smallFlashCountdown, 3.0f);
  EXPECT_GE(w->cloud->bigFlashCountdown, 10.0f);
  EXPECT_LE(w->cloud->bigFlashCountdown, 12.0f);

  // A change after the cloud has ended makes a new cloud from the copy.
  TW3DStorm* first = w->cloud;
  TW3DStorm::Finish(first);
  for (int i = 0; i < 3; ++i) TW3DStorm::UpdateAll(0.1f);
  w->ChangeTimeFade(60.0f, 5.0f);
  ASSERT_NE(w->cloud, nullptr);
  EXPECT_NE(TW3DStorm::FindActive(w->cloud), nullptr);
  EXPECT_EQ(w->cloud->params.lifetime, 60.0f);
  EXPECT_EQ(w->cloud->params.weatherTemplate[1], 25) << "the copy's earlier changes came with it";

  // A thing whose cloud has ended (and that does not keep without one) goes
  // at its next turn; the sky is told the weather is gone.
  TW3DStorm::Finish(w->cloud);
  game_->ProcessTurn();
  EXPECT_EQ(TheGlobalLists().Count(kGlobalListWeatherThing), 0);
  EXPECT_FALSE(WeatherThing::SkyWeatherPresent());
}

TEST_F(HeadlessClimate, WhaleIsDrawnBetweenItsTwoPlaces) {
  StartLand();
  Whale* whale = Whale::Create(MapCoords(100 << 16, 100 << 16), &MobileObjectInfoTable()[0], nullptr, 0.5f, 1.0f);
  ASSERT_NE(whale, nullptr);
  EXPECT_EQ(TheGlobalLists().Count(kGlobalListWhale), 1);
  EXPECT_EQ(whale->GetScale(), 2.0f);
  game_->ProcessTurn();
  const float still = whale->DrawnHeading();
  EXPECT_EQ(whale->DrawnHeading(), still) << "a whale that does not move keeps its heading";
  const TW3DVector before = whale->DrawnPosition(1.0f);
  whale->SetPosition(MapCoords((100 << 16) + 5 * 65536 / 10, 100 << 16));
  const TW3DVector a = whale->DrawnPosition(0.0f), b = whale->DrawnPosition(1.0f), half = whale->DrawnPosition(0.5f);
  EXPECT_EQ(a.x, before.x) << "t = 0: the previous place";
  EXPECT_NEAR(b.x, before.x + 5.0f, 1e-3f) << "t = 1: the current place, half a cell on";
  EXPECT_NEAR(half.x, before.x + 2.5f, 1e-3f);
  EXPECT_NE(whale->DrawnHeading(), still) << "moving turns it";
  game_->ProcessTurn();
  EXPECT_EQ(whale->DrawnPosition(0.0f).x, b.x) << "the turn moves the previous place up";

  // The spouts' shared account: a blow once the account passes 50 ms of
  // frames, then one per 50 ms, whatever the frame length.
  for (int32_t frame : {10, 25, 7}) {
    ResetWhaleSpouts();
    int blows = 0, elapsed = 0;
    while (elapsed < 1000) {
      blows += WhaleSpoutStep(frame) ? 1 : 0;
      elapsed += frame;
    }
    EXPECT_GE(blows, 18) << frame;
    EXPECT_LE(blows, 19) << frame;
  }
}

TEST_F(HeadlessClimate, WeatherThingsAndWhalesSavedGoOnAsTheUninterruptedRun) {
  StartLand();
  WeatherThing* drifting = WeatherThing::Create(MapCoords(240 << 16, 250 << 16), &WeatherInfoTable()[3], 80.0f,
                                                250.0f, 300.0f);
  ASSERT_NE(drifting, nullptr);
  drifting->SetAffectedByWind(true);
  drifting->SetHeadingAndSpeed(TW3DVector{3.0f, 0.0f, -2.0f});
  drifting->ChangeLightning(1.0f, 4.0f, 5.0f, 9.0f);
  WeatherThing* still = WeatherThing::Create(MapCoords(200 << 16, 260 << 16), &WeatherInfoTable()[4], 60.0f,
                                             200.0f, 300.0f);
  ASSERT_NE(still, nullptr);
  still->SetTarget(TW3DVector{2300.0f, 0.0f, 2500.0f});
  ASSERT_NE(Whale::Create(MapCoords(100 << 16, 100 << 16), &MobileObjectInfoTable()[0], nullptr, 0.0f, 1.0f), nullptr);
  auto turn = [&] {
    // A script swims the whale (the listed one: after a load, the loaded one)
    // along the coast, as the scripts move a thing: into the cell it reaches.
    GameThing* listed[2] = {};
    TheGlobalLists().Collect(kGlobalListWhale, listed, 2);
    auto* swimmer = static_cast<Whale*>(listed[0]);
    MapCoords next = swimmer->position;
    next.x += 20000;
    swimmer->SetPositionInCell(next);
    TurnRecord r = Turn();
    GameThing* things[4] = {};
    const int32_t n = TheGlobalLists().Collect(kGlobalListWeatherThing, things, 4);
    r.values.push_back(static_cast<float>(n));
    for (int32_t i = 0; i < n && i < 4; ++i) {
      auto* w = static_cast<WeatherThing*>(things[i]);
      r.values.push_back(w->cloud != nullptr ? w->cloud->params.position.x : -1.0f);
      r.values.push_back(w->cloud != nullptr ? w->cloud->current.z : -1.0f);
      r.values.push_back(static_cast<float>(w->position.x));
    }
    GameThing* whales[2] = {};
    TheGlobalLists().Collect(kGlobalListWhale, whales, 2);
    r.values.push_back(static_cast<Whale*>(whales[0])->DrawnPosition(0.0f).x);
    return r;
  };
  for (int i = 0; i < 20; ++i) turn();

  const std::string file = (work_.Path() / "weather.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  std::vector<TurnRecord> kept;
  for (int i = 0; i < 40; ++i) kept.push_back(turn());

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(TheGlobalLists().Count(kGlobalListWeatherThing), 2);
  EXPECT_EQ(TheGlobalLists().Count(kGlobalListWhale), 1);
  for (int i = 0; i < 40; ++i) {
    const TurnRecord r = turn();
    ASSERT_EQ(r.values, kept[static_cast<size_t>(i)].values) << "turn " << i << " after the load";
    ASSERT_EQ(r.saved, kept[static_cast<size_t>(i)].saved) << "turn " << i << " after the load";
    ASSERT_EQ(r.seed, kept[static_cast<size_t>(i)].seed) << "turn " << i << " after the load";
  }
}

}  // namespace
