// The climates of the default land: a local climate with clouds written as
// land set-up lines and read back into a fresh list gives the same lines and
// values; and the climates saved with the real save game while clouds rain
// and loaded: every turn after the load (the saved-state hash, which names
// things by the order a save meets them, the synchronized generator, each
// climate's temperature, desire and clouds) equals the run that kept going.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/balance/infotables.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gdata.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "game/world/weather/climate.h"
#include "game/world/weather/storm.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct TurnRecord {
  uint64_t saved;
  uint32_t seed;
  std::vector<float> values;
  bool operator==(const TurnRecord&) const = default;
};

class HeadlessClimate : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "VELDMARK_BUILD_DIR is not set";
    const fs::path world = fs::path(build) / "world";
    ASSERT_TRUE(fs::exists(world)) << "no default world in " << world;
    fs::copy(world, work_.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    LoadInfoTables();
  }
  void TearDown() override {
    if (game_ != nullptr) {
      game_->RemoveSetupWorld();
      game_->DetachSession();
      delete game_;
    }
    ResetInfoTables();
    TWNetBase::Reset(TheNetBase());
  }
  void StartLand() {
    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
    ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
    game_->AttachSession(TheNetBase()->GetSession());
    game_->players[0].Setup(kPlayerHuman, 0, "Player");
    game_->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
    ASSERT_EQ(game_->map.Init(kMapSide, kMapSide, 0), 1);
    game_->InstallSetupWorld();
    ASSERT_EQ(SetupNewLand(), 1);
    ASSERT_TRUE(TheLandGround().Loaded()) << LandLoadError();
    game_->data.syncSeed = kSessionSeed;
  }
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

  testsupport::WorkingDir work_{"veldmark-headless-climate"};
  GameState* game_ = nullptr;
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

}  // namespace
