// The charged miracle's effect on the hand that holds it: "veldmark -NEWGAME"
// on the world our tools write. A seed whose miracle shows an effect in the
// hand is put in the local hand; the hand attaches that effect at once, in
// its palm and at the seed's size. The game is saved and loaded while the
// seed is held: the loaded hand holds the loaded seed and shows its effect
// again. The seed is then let go and its effect stops.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/hand/hand.h"
#include "game/player/interfacestatus.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "tests/game_boot/built_effects.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int32_t kFirstTurn = 30;

// The first seed kind whose main miracle shows an effect in the hand.
GSpellSeedInfo* SeedRowWithHandEffect(int32_t* effect) {
  for (int32_t kind = 0; kind < kSpellSeedInfoCount; ++kind) {
    GSpellSeedInfo& row = SpellSeedInfoTable()[kind];
    const GMagicInfo* record = seedinfo::GetMagicInfoAtLevel(row, -1);
    if (record != nullptr && record->HandEffect() != 0) {
      *effect = record->HandEffect();
      return &row;
    }
  }
  return nullptr;
}

class HeldSeedEffect : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 6000) TWWin::RequestClose();  // never hang
    GameState& state = game.State();
    if (state.data.gameTurn < kFirstTurn) return;
    GInterfaceStatus* status = game.GetLocalInterfaceStatus();
    CHand* hand = game.hand.Hand();
    if (status == nullptr || hand == nullptr) return;
    MagicSystem& magic = state.Context().Magic();
    switch (stage) {
      case 0: {
        GSpellSeedInfo* row = SeedRowWithHandEffect(&effect);
        if (row == nullptr) {
          TWWin::RequestClose();
          return;
        }
        MapCoords at;
        at.SetFromWorld(hand->position);
        seed = SpellSeed::CreateFree(at, row, status, -1, 1.0f);
        if (seed == nullptr) return;
        seed->SetReady(true);
        held = status->PushHeld(seed);
        stage = 1;
        return;
      }
      case 1:
        attachedOnTake = hand->AttachedEffect() != nullptr && hand->EffectOwner() == seed;
        shownEffect = magic.SeedHandEffect(seed);
        onBone = hand->EffectOnBone();
        scale = magic.SeedEffectScale(seed);
        saved = SaveGameFile(state, "held.sav").ok;
        loaded = saved && LoadGameFile(state, "held.sav").ok;
        if (!loaded) {
          TWWin::RequestClose();
          return;
        }
        game.OnGameLoaded();
        stage = 2;
        return;
      case 2:
        heldAfterLoad = status->GetHeldObject();
        seedAfterLoad = dynamic_cast<SpellSeed*>(heldAfterLoad) != nullptr;
        attachedAfterLoad = hand->AttachedEffect() != nullptr && hand->EffectOwner() == heldAfterLoad;
        status->PopHeld();  // let go, as a cast or a drop lets go
        stage = 3;
        return;
      case 3:
        ownerAfterLetGo = hand->EffectOwner();
        stage = 4;
        TWWin::RequestClose();
        return;
      default:
        return;
    }
  }

  SpellSeed* seed = nullptr;
  int32_t effect = 0, shownEffect = 0;
  bool held = false, attachedOnTake = false, onBone = false, saved = false, loaded = false;
  float scale = 0.0f;
  Object* heldAfterLoad = nullptr;
  bool seedAfterLoad = false, attachedAfterLoad = false;
  Object* ownerAfterLetGo = nullptr;
  int frames = 0, stage = 0;
};

}  // namespace

TEST(HandSeedEffectFrame, AHeldSeedShowsItsEffectAcrossASaveAndStopsWhenLetGo) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-hand-seed-effect-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  ASSERT_NO_FATAL_FAILURE(testsupport::CopyBuiltEffects(work.Path()));
  HeldSeedEffect run;
  SetGameObserver(&run);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  ASSERT_NE(run.effect, 0) << "no miracle of the default world shows an effect in the hand";
  ASSERT_NE(run.seed, nullptr) << "no seed was made (" << run.frames << " frames)";
  ASSERT_TRUE(run.held) << "the hand did not take the seed";
  EXPECT_EQ(run.shownEffect, run.effect);
  EXPECT_TRUE(run.attachedOnTake) << "the seed taken up shows no effect on the hand";
  EXPECT_TRUE(run.onBone) << "the effect does not sit in the palm";
  EXPECT_FLOAT_EQ(run.scale, 1.0f) << "a fully charged main miracle's effect";
  ASSERT_TRUE(run.saved);
  ASSERT_TRUE(run.loaded);
  ASSERT_EQ(run.stage, 4) << "the run stopped early (" << run.frames << " frames)";
  EXPECT_TRUE(run.seedAfterLoad) << "the loaded hand holds no seed";
  EXPECT_TRUE(run.attachedAfterLoad) << "the loaded hand shows no effect for its seed";
  EXPECT_EQ(run.ownerAfterLetGo, nullptr) << "the effect stays on after the seed was let go";
}
