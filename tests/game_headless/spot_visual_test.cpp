// A spot visual of the default land on the headless game library: the game
// state fills the particle slot itself, so command 43 makes a particle
// container whose effect lives, steps from the synchronized generator and is
// saved and loaded (save class 165) with no renderer in the program; the
// temple heart's plasma kind draws the arcs it is handed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/core/balance/infotables.h"
#include "game/core/command/commandcodes.h"
#include "game/core/command/commandrecord.h"
#include "game/core/kernel/gdata.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/particles/interface.h"
#include "game/particles/state_digest.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "game/world/things/globallists.h"
#include "game/world/things/particlecontainer.h"
#include "platform/net/session.h"
#include "tests/support/headless_land.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Kind 6 of the default spot-visual table: the player-icon fountain (effect
// file 134) for 60 turns.
constexpr int32_t kKind = 6;
constexpr int32_t kLifetime = 60;

GParticleContainer* FirstContainer() {
  ThingListNode* node = TheGlobalLists().nodes[kGlobalListParticleContainer].head;
  return node != nullptr ? static_cast<GParticleContainer*>(node->thing) : nullptr;
}

class HeadlessSpotVisual : public testsupport::HeadlessLandTest {
 protected:
  void SetUp() override {
    HeadlessLandTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fs::exists(world_ / "Data" / "Spells" / "ZSpellFiles")) << "no default world effects in " << world_;
  }

  // Command 43 at the land's centre, as a player's packet brings it.
  void SendSpotVisual() {
    TW3DVector centre;
    GetLandCentre(&centre);
    CommandRecord r;
    r.SetCode(kCmdCreateSpotVisual);
    r.SetVector(8, CommandVector{centre.x, 0.0f, centre.z});
    r.SetInt32(20, kKind);
    ASSERT_EQ(game_->dispatcher.Dispatch(r, 0), CommandResult::Handled);
  }

  void Turns(int32_t n) {
    for (int32_t i = 0; i < n; ++i) game_->ProcessTurn();
  }
};

TEST_F(HeadlessSpotVisual, CommandFortyThreeMakesAnEffectThatLivesDrawsAndSavesWithNoRenderer) {
  // The same turns without the visual: the generator the effect must move.
  StartLand();
  Turns(10);
  const uint32_t plainSeed = game_->data.syncSeed;
  game_->RemoveSetupWorld();
  game_->DetachSession();
  delete game_;
  game_ = nullptr;
  TWNetBase::Reset(TheNetBase());

  StartLand();
  SendSpotVisual();
  ASSERT_EQ(SpotVisualCount(), 1) << "the game state made the container and its effect";
  GParticleContainer* container = FirstContainer();
  ASSERT_NE(container, nullptr);
  auto* effect = dynamic_cast<RZPSysInterface*>(container->effect);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetSaveType(), kParticleEffectSaveType);
  EXPECT_EQ(effect->manager->synchronisedRandom, 1);
  Turns(10);
  EXPECT_EQ(SpotVisualCount(), 1) << "it lives out its lifetime";
  EXPECT_EQ(container->lifetime, kLifetime - 10);
  EXPECT_GT(effect->manager->liveAtomCount, 0);
  EXPECT_NE(game_->data.syncSeed, plainSeed) << "its steps draw from the synchronized generator";

  // Saved and loaded, it goes on exactly as the game that kept running.
  const std::string file = (work_.Path() / "spot.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  Turns(5);
  ASSERT_EQ(SpotVisualCount(), 1);
  const uint32_t keptSeed = game_->data.syncSeed;
  const uint32_t keptEffect = PSysEffectDigest(FirstContainer()->effect);
  const int32_t keptLifetime = FirstContainer()->lifetime;

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ASSERT_EQ(SpotVisualCount(), 1);
  ASSERT_NE(dynamic_cast<RZPSysInterface*>(FirstContainer()->effect), nullptr) << "class 165 read back";
  Turns(5);
  EXPECT_EQ(game_->data.syncSeed, keptSeed);
  EXPECT_EQ(PSysEffectDigest(FirstContainer()->effect), keptEffect);
  EXPECT_EQ(FirstContainer()->lifetime, keptLifetime);

  // Its lifetime over, its effect closes down and the turn removes it.
  int32_t turns = 20;
  while (SpotVisualCount() != 0 && turns < 200) {
    Turns(1);
    ++turns;
  }
  EXPECT_EQ(SpotVisualCount(), 0);
  EXPECT_GE(turns, kLifetime) << "not before its lifetime";
}

TEST_F(HeadlessSpotVisual, TheHeartsPlasmaKindDrawsEachArcItIsGivenAndWaitsForTheNextUntilStopped) {
  // Kind 21 of the default table, as the temple heart makes it: no time limit.
  StartLand();
  TW3DVector centre;
  GetLandCentre(&centre);
  const MapCoords at(static_cast<int32_t>(centre.x * 6553.6f), static_cast<int32_t>(centre.z * 6553.6f), 0.0f);
  GParticleContainer* plasma = GParticleContainer::CreateSpotVisualFor(at, 21, 1.0f, -1, nullptr);
  ASSERT_NE(plasma, nullptr) << "its effect file is written and not refused";
  auto* effect = dynamic_cast<RZPSysInterface*>(plasma->effect);
  ASSERT_NE(effect, nullptr);
  const TW3DVector from{centre.x, 20.0f, centre.z}, to{centre.x + 15.0f, 5.0f, centre.z};
  plasma->AddPlasma(from, to, {0, 1, 0}, {0, -1, 0}, 2.0f, 1.5f, 70);
  Turns(2);
  // One arc: its atom and two strands of twelve joints.
  EXPECT_EQ(effect->manager->liveAtomCount, 1 + 2 * 12);
  Turns(30);
  EXPECT_EQ(effect->manager->liveAtomCount, 0) << "gone 0.2 s after its time";
  EXPECT_EQ(SpotVisualCount(), 1) << "empty, it waits for the next arc";
  plasma->AddPlasma(from, to, {0, 1, 0}, {0, -1, 0}, 1.0f, 1.5f, 70);
  Turns(1);
  EXPECT_EQ(effect->manager->liveAtomCount, 1 + 2 * 12);
  plasma->StopEffect();
  Turns(20);
  EXPECT_EQ(SpotVisualCount(), 0) << "stopped, it goes once its arcs have";
}

}  // namespace
