// The drawn game keeps the spot visuals a headless game state keeps: the
// same command 43 given to a game state alone and to the game object makes
// the same container, whose effect steps alike and draws alike from the
// synchronized generator, because the game state fills the particle slot
// itself and the game object only draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "game/boot/game.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/command/commandcodes.h"
#include "game/core/command/commandrecord.h"
#include "game/core/state/gamestate.h"
#include "game/particles/effect_table.h"
#include "game/particles/interface.h"
#include "game/particles/state_digest.h"
#include "game/world/things/globallists.h"
#include "game/world/things/particlecontainer.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kKind = 3;
constexpr int32_t kTurns = 12;

struct Outcome {
  int32_t visuals = 0;
  uint32_t seed = 0;
  uint32_t effect = 0;
  int32_t atoms = 0;
  int32_t lifetime = 0;
};

class ParticleParity : public testsupport::TempDirTest {
 protected:
  ParticleParity() : TempDirTest("veldmark-particle-parity") {}
  void SetUp() override {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const fs::path effects = fs::path(build) / "world" / "Data" / "Spells";
    ASSERT_TRUE(fs::exists(effects / "ZSpellFiles")) << "build the default world's effects first";
    fs::create_directories(Dir() / "Data");
    fs::copy(effects, Dir() / "Data" / "Spells", fs::copy_options::recursive);
    ClearEffectFileTable();
    // A visual of effect file 30 (the miracle's landing), for 30 turns.
    GSpotVisualInfo& row = SpotVisualInfoTable()[kKind];
    row.own.SetI32(32, 30);
    row.own.SetI32(36, 30);
    row.own.SetI32(40, kSpotVisualNoReaction);
  }
  void TearDown() override {
    SpotVisualInfoTable()[kKind].own.SetI32(32, 0);
    ClearEffectFileTable();
    TWNetBase::Reset(TheNetBase());
  }

  // Command 43 from player 0, then the turns.
  static Outcome Play(GameState& game) {
    game.data.syncSeed = kSessionSeed;
    CommandRecord r;
    r.SetCode(kCmdCreateSpotVisual);
    r.SetVector(8, CommandVector{200.0f, 0.0f, 200.0f});
    r.SetInt32(20, kKind);
    EXPECT_EQ(game.dispatcher.Dispatch(r, 0), CommandResult::Handled);
    for (int32_t turn = 0; turn < kTurns; ++turn) game.ProcessTurn();
    Outcome out;
    out.visuals = SpotVisualCount();
    out.seed = game.data.syncSeed;
    ThingListNode* node = TheGlobalLists().nodes[kGlobalListParticleContainer].head;
    if (auto* visual = node != nullptr ? static_cast<GParticleContainer*>(node->thing) : nullptr) {
      out.effect = PSysEffectDigest(visual->effect);
      out.lifetime = visual->lifetime;
      if (auto* e = dynamic_cast<RZPSysInterface*>(visual->effect)) out.atoms = e->manager->liveAtomCount;
    }
    return out;
  }
};

TEST_F(ParticleParity, TheGameObjectKeepsTheSpotVisualsOfTheHeadlessGameState) {
  Outcome headless;
  {
    testsupport::ScopedGameHeap heap;
    GameState* state = new (__FILE__, __LINE__) GameState();
    headless = Play(*state);
    delete state;
  }
  Outcome drawn;
  {
    testsupport::ScopedGameHeap heap;
    GGame* game = new GGame();
    SetTheGame(game);
    drawn = Play(game->State());
    delete game;
    SetTheGame(nullptr);
  }
  EXPECT_EQ(headless.visuals, 1);
  EXPECT_GT(headless.atoms, 0);
  EXPECT_EQ(drawn.visuals, headless.visuals);
  EXPECT_EQ(drawn.lifetime, headless.lifetime);
  EXPECT_EQ(drawn.atoms, headless.atoms);
  EXPECT_EQ(drawn.effect, headless.effect);
  EXPECT_EQ(drawn.seed, headless.seed);
}

}  // namespace
