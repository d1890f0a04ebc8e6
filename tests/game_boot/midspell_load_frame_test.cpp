// A game loaded in the middle of a spell in the drawn game: "veldmark
// -NEWGAME" on the world our tools write; a fireball is cast at a villager
// and, while it falls, lightning strikes, an arc candidate and a belief
// sprite are queued; the game is saved and loaded in the same frame. The
// loaded game is the saved one (its saved state hashes alike), with
// one falling ball, the loaded one, and nothing of the going game's
// queues, as a headless load leaves it. The same save loaded again through
// the game state's own clearing alone (the local hooks taken away, as on a
// headless machine) reaches the same saved state. The drawn game loaded
// twice from that save, while its camera still flies and the hand still
// follows it (so the local interface sends hand and camera commands), goes
// on with the same saved state turn by turn for 100 turns, and so do two
// headless loads of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/core/command/commandcodes.h"
#include "game/core/command/commandpacket.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/particles/rules/belief_rules.h"
#include "game/particles/rules/fireball_rules.h"
#include "game/particles/rules/lightning_rules.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "tests/game_boot/built_effects.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int32_t kFireball = 1;
constexpr int32_t kFirstTurn = 20;
constexpr int32_t kFallTurns = 4;
constexpr int32_t kAfterLoadTurns = 100;

// The saved-state hash of each turn after a load, by turn.
using TurnHashes = std::map<int32_t, uint64_t>;

// A hand command the going game made and the session holds for its next
// turn: never saved, it must not run in a loaded game.
void QueueGoingGameCommand(GameState& state) {
  ASSERT_TRUE(state.packet.SendHand(kCmdHandPosition, CommandVector{1000.0f, 0.0f, 1000.0f},
                                    CommandVector{1000.0f, 5.0f, 1000.0f}, 0));
  ASSERT_TRUE(state.packet.FlushCommandPacket());
}

class MidSpellLoad : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 4000) TWWin::RequestClose();  // never hang
    GameState& state = game.State();
    if (done) {
      FollowDrawnLoads(game);
      return;
    }
    if (state.data.gameTurn < kFirstTurn) return;
    if (castTurn < 0) {
      for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
        if (auto* v = dynamic_cast<Villager*>(l)) {
          villager = v;
          break;
        }
      if (villager == nullptr) return;
      cast = state.Context().Magic().CastSpellAtPosition(state.players[0], kFireball, villager->position,
                                                         villager->position, nullptr, 1.0f);
      castTurn = state.data.gameTurn;
      return;
    }
    if (state.data.gameTurn < castTurn + kFallTurns) return;
    done = true;
    ballsAtSave = MagicFireBall::Count();
    TW3DVector where;
    villager->position.ToWorld(&where);
    QueueLightningStrike(where, 1);
    AddObjectArcCandidate(villager);
    QueueBeliefSprite(where, 100, 0xFFFFFFFFu);
    hashAtSave = ComputeSavedStateHash(state);
    const SaveGameResult saved = SaveGameFile(state, "midspell.sav");
    const SaveGameResult loaded = saved.ok ? LoadGameFile(state, "midspell.sav") : saved;
    loadedOk = loaded.ok;
    error = loaded.error;
    hashAfter = ComputeSavedStateHash(state);
    ballsAfter = MagicFireBall::Count();
    strikesAfter = QueuedLightningStrikes();
    arcsAfter = ObjectArcCandidateCount();
    spritesAfter = QueuedBeliefSprites();
    if (loadedOk) {
      QueueLightningStrike(where, 1);
      GameLocalHooks* hooks = state.LocalHooks();
      state.SetLocalHooks(nullptr);
      const SaveGameResult headless = LoadGameFile(state, "midspell.sav");
      state.SetLocalHooks(hooks);
      game.OnGameLoaded();
      headlessLoadedOk = headless.ok;
      if (!headless.ok) error = headless.error;
      headlessHash = ComputeSavedStateHash(state);
      headlessBalls = MagicFireBall::Count();
      headlessStrikes = QueuedLightningStrikes();
    }
    if (!loadedOk || !headlessLoadedOk) {
      TWWin::RequestClose();
      return;
    }
    // The drawn loads that go on: the first from here, with a command of the
    // going game waiting (the second has none).
    QueueGoingGameCommand(state);
    loadedOk = LoadGameFile(state, "midspell.sav").ok;
    loadTurn = state.data.gameTurn;
    if (!loadedOk) TWWin::RequestClose();
  }

  // Each drawn load is followed by its frames (the local interface sends
  // what its hand and camera do); then the save is loaded headless twice,
  // each run by the game state's turns alone.
  void FollowDrawnLoads(GGame& game) {
    GameState& state = game.State();
    TurnHashes& run = drawn[drawnLoads];
    if (state.data.gameTurn > loadTurn) run[state.data.gameTurn] = ComputeSavedStateHash(state);
    if (state.data.gameTurn < loadTurn + kAfterLoadTurns) return;
    if (++drawnLoads < 2) {
      loadedOk = LoadGameFile(state, "midspell.sav").ok;
      if (!loadedOk) TWWin::RequestClose();
      return;
    }
    GameLocalHooks* hooks = state.LocalHooks();
    state.SetLocalHooks(nullptr);
    for (TurnHashes& h : headlessRuns) {
      if (&h == &headlessRuns[0]) QueueGoingGameCommand(state);
      if (!LoadGameFile(state, "midspell.sav").ok) break;
      for (int32_t i = 0; i < kAfterLoadTurns; ++i) {
        state.packet.FlushCommandPacket();
        state.RunSessionTurn();
        h[state.data.gameTurn] = ComputeSavedStateHash(state);
      }
    }
    state.SetLocalHooks(hooks);
    if (LoadGameFile(state, "midspell.sav").ok) game.OnGameLoaded();
    TWWin::RequestClose();
  }

  int frames = 0;
  Villager* villager = nullptr;
  bool cast = false, done = false, loadedOk = false;
  std::string error;
  int32_t castTurn = -1, ballsAtSave = -1, ballsAfter = -1, strikesAfter = -1, arcsAfter = -1, spritesAfter = -1;
  uint64_t hashAtSave = 0, hashAfter = 0, headlessHash = 0;
  bool headlessLoadedOk = false;
  int32_t headlessBalls = -1, headlessStrikes = -1;
  int32_t loadTurn = 0, drawnLoads = 0;
  TurnHashes drawn[2], headlessRuns[2];
};

}  // namespace

TEST(MidSpellLoadFrame, TheDrawnGameLoadedMidSpellIsTheSavedOneWithoutTheGoingGamesQueues) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-midspell-load-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  ASSERT_NO_FATAL_FAILURE(testsupport::CopyBuiltEffects(work.Path()));
  MidSpellLoad run;
  SetGameObserver(&run);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  ASSERT_TRUE(run.cast) << "no fireball cast (" << run.frames << " frames)";
  ASSERT_TRUE(run.done) << "never saved";
  ASSERT_TRUE(run.loadedOk) << run.error;
  ASSERT_EQ(run.ballsAtSave, 1) << "the ball was falling";
  EXPECT_EQ(run.ballsAfter, 1);
  EXPECT_EQ(run.strikesAfter, 0);
  EXPECT_EQ(run.arcsAfter, 0);
  EXPECT_EQ(run.spritesAfter, 0);
  EXPECT_EQ(run.hashAfter, run.hashAtSave);
  ASSERT_TRUE(run.headlessLoadedOk) << run.error;
  EXPECT_EQ(run.headlessHash, run.hashAtSave);
  EXPECT_EQ(run.headlessBalls, 1);
  EXPECT_EQ(run.headlessStrikes, 0);
  // Both drawn loads and both headless loads, turn by turn.
  ASSERT_EQ(run.drawnLoads, 2) << "the drawn loads did not both run their turns (" << run.frames << " frames)";
  for (const TurnHashes* pair : {run.drawn, run.headlessRuns}) {
    ASSERT_GE(pair[0].size(), static_cast<size_t>(kAfterLoadTurns));
    ASSERT_EQ(pair[0].size(), pair[1].size());
    for (const auto& [turn, hash] : pair[0]) {
      const auto other = pair[1].find(turn);
      ASSERT_NE(other, pair[1].end()) << "turn " << turn << " missing in the second load";
      ASSERT_EQ(hash, other->second) << "the loads part at turn " << turn << (pair == run.drawn ? " (drawn)" : " (headless)");
    }
  }
}
