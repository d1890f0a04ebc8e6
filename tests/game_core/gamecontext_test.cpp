// The game's context: a question to a subsystem that is not installed fails
// at once naming the subsystem (never a silent "no"); a game state installs
// every provider, its own and the stand-ins, and headless the local ones are
// the explicit nones.
#include <gtest/gtest.h>

#include <functional>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/animations.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/computerplayer.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/environment.h"
#include "game/core/kernel/systems/footpaths.h"
#include "game/core/kernel/systems/frontend.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/helpscripts.h"
#include "game/core/kernel/systems/keys.h"
#include "game/core/kernel/systems/landdisplay.h"
#include "game/core/kernel/systems/leash.h"
#include "game/core/kernel/systems/loadingscreen.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/particledisplay.h"
#include "game/core/kernel/systems/particles.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/scripts.h"
#include "game/core/kernel/systems/session.h"
#include "game/core/kernel/systems/sky.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/statistics.h"
#include "game/core/kernel/systems/temple.h"
#include "game/core/kernel/systems/templerooms.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/kernel/systems/widescreen.h"
#include "game/core/state/gamestate.h"
#include "tests/support/game_heap.h"

namespace {

// One question to the context together with the name its failure must print. The tests walk a list
// of these, so the same entries serve to prove that an empty context fails and that a full one
// answers.
struct Provider {
  const char* name;  // as the failure names it
  // Calls one accessor and drops the result. Asking alone is enough, because the check for an
  // installed subsystem happens in the accessor and a failure ends the process.
  std::function<void(const GameContext&)> ask;
  bool local;
};

// Built at the first call and kept for later ones. An accessor added to GameContext is covered by
// the two tests that walk this list only once it has an entry here, and the name must match the
// failure text letter for letter.
const std::vector<Provider>& Providers() {
  static const std::vector<Provider> all = {
      {"towns (TownSystem)", [](const GameContext& c) { c.Towns(); }, false},
      {"creatures (CreatureSystem)", [](const GameContext& c) { c.Creatures(); }, false},
      {"magic (MagicSystem)", [](const GameContext& c) { c.Magic(); }, false},
      {"temple (TempleSystem)", [](const GameContext& c) { c.Temple(); }, false},
      {"environment (EnvironmentSystem)", [](const GameContext& c) { c.Environment(); }, false},
      {"reactions (ReactionSystem)", [](const GameContext& c) { c.Reactions(); }, false},
      {"computer player (ComputerPlayerSystem)", [](const GameContext& c) { c.ComputerPlayers(); }, false},
      {"statistics (StatisticsSystem)", [](const GameContext& c) { c.Statistics(); }, false},
      {"alignment (AlignmentSystem)", [](const GameContext& c) { c.Alignment(); }, false},
      {"leash (LeashSystem)", [](const GameContext& c) { c.Leash(); }, false},
      {"animation table (AnimationTable)", [](const GameContext& c) { c.Animations(); }, false},
      {"game world (GameWorld)", [](const GameContext& c) { c.World(); }, false},
      {"script host (ScriptHost)", [](const GameContext& c) { c.Scripts(); }, false},
      {"particle steps (ParticleSteps)", [](const GameContext& c) { c.Particles(); }, false},
      {"help scripts (HelpScripts)", [](const GameContext& c) { c.HelpScriptRecord(); }, false},
      {"footpath files (FootpathFiles)", [](const GameContext& c) { c.Footpaths(); }, false},
      {"session events (SessionEvents)", [](const GameContext& c) { c.Events(); }, false},
      {"sky (DaySky)", [](const GameContext& c) { c.Sky(); }, false},
      {"scene widescreen (SceneWidescreen)", [](const GameContext& c) { c.Widescreen(); }, false},
      {"sound (GameSound)", [](const GameContext& c) { c.Sound(); }, true},
      {"help (HelpSystem)", [](const GameContext& c) { c.Help(); }, true},
      {"local display (LocalDisplay)", [](const GameContext& c) { c.Display(); }, true},
      {"front end (FrontEnd)", [](const GameContext& c) { c.Front(); }, true},
      {"local control (LocalControl)", [](const GameContext& c) { c.Control(); }, true},
      {"camera (CameraSystem)", [](const GameContext& c) { c.Camera(); }, true},
      {"temple rooms (TempleRooms)", [](const GameContext& c) { c.Rooms(); }, true},
      {"land display (LandDisplaySteps)", [](const GameContext& c) { c.LandDisplay(); }, true},
      {"loading screen (LoadingScreen)", [](const GameContext& c) { c.Loading(); }, true},
      {"key table (KeyCharacterTable)", [](const GameContext& c) { c.Keys(); }, true},
      {"particle display (ParticleDisplay)", [](const GameContext& c) { c.ParticleDrawing(); }, true},
  };
  return all;
}

// EXPECT_DEATH reads its text as a regular expression, in which bare parentheses form a group and
// match no parenthesis in the output. "sky (DaySky)" therefore becomes "sky \(DaySky\)". Other
// special characters pass through unchanged, so a name that holds one would need it added here.
std::string Quoted(const char* name) {
  std::string out;
  for (const char* p = name; *p != 0; ++p) {
    if (*p == '(' || *p == ')') out += '\\';
    out += *p;
  }
  return out;
}

// Runs on the game heap because some of these tests create a whole GameState with the game's own
// form of new.
class GameContextTest : public testsupport::GameHeapTest {
 protected:
  // The threadsafe style starts the test program anew for a death check instead of going on in a
  // bare fork, which matters when other threads may be running. A death check's child runs the
  // test again from its beginning, so the code before the check must be repeatable.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(GameContextTest, EveryProviderNotInstalledFailsNamingItself) {
  // Nothing is installed in a context made this way, so the first accessor called on it must fail.
  const GameContext empty;
  // Each question dies in a child process of its own, so the loop goes on to the next provider and
  // a single run reports all the wrong names.
  for (const Provider& p : Providers())
    EXPECT_DEATH(p.ask(empty), "the game asked the " + Quoted(p.name) + ", which is not installed") << p.name;
}

TEST_F(GameContextTest, AQuestionWithNoGameBoundFails) {
  // Binding returns the context that was bound before. It is kept so that the last line can put it
  // back, and later tests find the binding as it was.
  GameContext* before = BindGameContext(nullptr);
  // This failure comes earlier than the one for a subsystem: with no context bound there is
  // nothing to ask, so the message names no subsystem.
  EXPECT_DEATH(CurrentGame().Towns(), "no game context bound");
  BindGameContext(before);
}

TEST_F(GameContextTest, AGameStateInstallsEveryProviderAndHeadlessTheLocalNones) {
  // Constructing the state also binds its context, which the next line checks; no separate call to
  // BindGameContext is needed. It lives on the heap so that the test can destroy it and then look
  // at the binding.
  auto* state = new (__FILE__, __LINE__) GameState();
  ASSERT_EQ(BoundGameContext(), &state->Context());
  // These calls stand outside a death check, so a provider that is missing ends the whole test
  // program and not just this test.
  for (const Provider& p : Providers()) p.ask(state->Context());  // none fails
  const GameContext& c = state->Context();
  // The cast is made on a pointer, so a wrong class gives null and a failed check instead of an
  // exception. It proves which class answers, where the loop above proves only that something
  // does.
  EXPECT_NE(dynamic_cast<NoSound*>(&c.Sound()), nullptr);
  EXPECT_NE(dynamic_cast<NoHelp*>(&c.Help()), nullptr);
  EXPECT_NE(dynamic_cast<NoCamera*>(&c.Camera()), nullptr);
  EXPECT_NE(dynamic_cast<NoTempleRooms*>(&c.Rooms()), nullptr);
  EXPECT_NE(dynamic_cast<NoLoadingScreen*>(&c.Loading()), nullptr);
  // Its own: the script host and the particle steps are members of the state.
  EXPECT_EQ(&c.Scripts(), static_cast<ScriptHost*>(&state->script));
  EXPECT_NE(dynamic_cast<TownsStandIn*>(&c.Towns()), nullptr);
  delete state;
  // Destroying the state must also clear the binding, or CurrentGame would go on using a context
  // that no longer exists.
  EXPECT_EQ(BoundGameContext(), nullptr);
}

// A game-state question (a player's turn asks the towns of the player) to a
// game whose towns are not installed stops the game, naming the towns.
TEST_F(GameContextTest, AGameStateQuestionToASubsystemNotInstalledFailsLoudly) {
  auto* state = new (__FILE__, __LINE__) GameState();
  // The same call has to succeed first. That shows that the death below comes from the missing
  // towns and not from an unprepared player.
  state->players[0].ProcessTurn();  // with the stand-in: no town, no failure
  TownSystem* towns = state->Context().Install(static_cast<TownSystem*>(nullptr));
  // The parentheses are escaped by hand, as Quoted does for the names in the list.
  EXPECT_DEATH(state->players[0].ProcessTurn(), "the game asked the towns \\(TownSystem\\), which is not installed");
  state->Context().Install(towns);
  delete state;
}

}  // namespace
