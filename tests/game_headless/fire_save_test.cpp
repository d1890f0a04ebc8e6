// Houses of the default land set on fire, saved mid-fire with the real save
// game and loaded: every turn after the load (the saved-state hash, which
// names things by the order a save meets them and not by where the heap put
// them, the synchronized generator, the fires' temperatures in list order)
// equals the run that kept going.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/balance/infotables.h"
#include "game/core/kernel/gdata.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/fire/fireeffect.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "game/world/things/globallists.h"
#include "game/world/things/object.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct TurnRecord {
  uint64_t saved;
  uint32_t seed;
  std::vector<float> temperatures;
  bool operator==(const TurnRecord&) const = default;
};

class HeadlessFire : public testsupport::GameHeapTest {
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
  TurnRecord Turn() {
    game_->ProcessTurn();
    TurnRecord r{ComputeSavedStateHash(*game_), game_->data.syncSeed, {}};
    for (FireEffect* f = game_->fires.Head(); f != nullptr; f = f->nextFire) r.temperatures.push_back(f->GetTemperature());
    return r;
  }

  testsupport::WorkingDir work_{"veldmark-headless-fire"};
  GameState* game_ = nullptr;
};

TEST_F(HeadlessFire, AFireSavedMidwayBurnsOnAsTheUninterruptedRun) {
  StartLand();
  // The land's burnable buildings; the first few are set alight.
  std::vector<Object*> burnable;
  for (ThingListNode* n = TheGlobalLists().nodes[kGlobalListMultiMapFixed].head; n != nullptr; n = n->next) {
    auto* o = dynamic_cast<Object*>(n->thing);
    if (o != nullptr && o->GetIgnitionTemperature() > 0.0f && o->IsInMap() != 0) burnable.push_back(o);
  }
  ASSERT_GE(burnable.size(), 3u) << "the default land has burnable buildings";
  for (size_t i = 0; i < 3; ++i) game_->fires.SetBurningFraction(burnable[i], 0.8f);
  ASSERT_EQ(game_->fires.Count(), 3);
  for (int i = 0; i < 20; ++i) Turn();
  ASSERT_GT(game_->fires.Count(), 0) << "still burning when saved";

  const std::string file = (work_.Path() / "fire.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const int32_t firesAtSave = game_->fires.Count();
  std::vector<TurnRecord> kept;
  for (int i = 0; i < 40; ++i) kept.push_back(Turn());

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(game_->fires.Count(), firesAtSave);
  for (int i = 0; i < 40; ++i) {
    const TurnRecord r = Turn();
    ASSERT_EQ(r.temperatures, kept[static_cast<size_t>(i)].temperatures) << "turn " << i << " after the load";
    ASSERT_EQ(r.saved, kept[static_cast<size_t>(i)].saved) << "turn " << i << " after the load";
    ASSERT_EQ(r.seed, kept[static_cast<size_t>(i)].seed) << "turn " << i << " after the load";
  }
}

}  // namespace
