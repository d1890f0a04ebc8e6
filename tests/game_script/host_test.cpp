// The script host in a headless game: the real plug-in compiles a list of
// two script files and runs them turn by turn with the natives built so far.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/game_context.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/state/savegame.h"
#include "game/script/nativetable.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/things/mobile.h"
#include "tests/game_script/script_world.h"

using namespace scripttest;

namespace {

// First file: a marker kept one second then dropped, a timer kept in a
// global, two tasks stopped by the second file.
constexpr const char* kFirst = R"(global Stage = 0
global Clock = 0
global Since = 0
run script Intro
run script Outro

begin script Intro
	Mk = 0
start
	Clock = create timer for 5 seconds
	Mk = marker at [100, 0, 200]
	Stage = 1
	wait 1 seconds
	Mk = 0
	Stage = 2
	wait 1 seconds
	Since = get Clock time since set
	wait until Stage == 99
end script Intro

begin script Outro
start
	wait until Stage == 99
end script Outro
)";

// Second file: a script named like the second in other letters, a keeper and
// the stopper.
constexpr const char* kSecond = R"(global Stopped = 0
run script outro
run script Keeper
run script Stopper

begin script outro
start
	wait until Stopped == 99
end script outro

begin script Keeper
start
	wait until Stopped == 99
end script Keeper

begin script Stopper
start
	wait 2.5 seconds
	stop script "Intro, Outro"
	Stopped = 1
end script Stopper
)";

class ScriptHostTest : public ScriptWorld {};

// A machine whose local player has a creature (height, strength, alignment).
class CursedHooks final : public GameLocalHooks {
 public:
  explicit CursedHooks(GameState& game) : game_(game) {}
  bool hasCreature = true;
  float values[3] = {30.0f, 0.5f, 0.25f};

  bool GetCurseCreatureValues(float* out) override {
    if (!hasCreature) return false;
    for (int i = 0; i < 3; ++i) out[i] = values[i];
    return true;
  }
  void SetCurseCreatureValues(const float* in) override {
    for (int i = 0; i < 3; ++i) values[i] = in[i];
  }
  uint8_t LocalPlayerNumber() const override { return 0; }
  int32_t StartKindValue() const override { return 0; }
  void OnGameLoaded() override {}
  void ResetForLoad() override { game_.ResetStateForLoad(); }
  void CheckGameOver() override {}
  void SetScriptGameSpeed(float) override {}

 private:
  GameState& game_;
};

TEST_F(ScriptHostTest, ListOfTwoFilesRunsThirtyTurnsWithMarkerTimerAndStop) {
  ASSERT_TRUE(Host().LoadScriptMachine()) << Host().MachineProblem();
  Quest("first.txt", kFirst);
  Quest("second.txt", kSecond);
  // A comment, a three-character line (skipped) and a last line without LF.
  Quest("story.txt", "// the story of the default land\r\nabc\nfirst.txt\r\nsecond.txt");
  ASSERT_EQ(Host().CompileScriptList("story.txt"), 0) << Host().LastMessage();
  Host().AutoStart();

  bool sawMarker = false;
  int markerTurns = 0;
  for (int turn = 1; turn <= 30; ++turn) {
    game_->ProcessTurn();
    const float stage = Host().GetGlobalValue("Stage");
    if (stage == 1.0f) {
      // Held by a variable: alive after the turn's sweep.
      EXPECT_EQ(ScriptMarkerCount(), 1) << "turn " << turn;
      EXPECT_EQ(Held<ScriptMarker>(), 1);
      sawMarker = true;
      ++markerTurns;
    } else if (stage == 2.0f) {
      // Dropped: swept and removed at the end of the same turn.
      EXPECT_EQ(ScriptMarkerCount(), 0) << "turn " << turn;
      EXPECT_EQ(Held<ScriptMarker>(), 0);
    }
    // The timer is kept in a global throughout.
    if (stage >= 1.0f) {
      EXPECT_EQ(Held<ScriptTimer>(), 1) << "turn " << turn;
    }
  }
  EXPECT_TRUE(sawMarker);
  // About a second (the wait counts from the turn the marker came).
  EXPECT_GE(markerTurns, 9);
  EXPECT_LE(markerTurns, 10);
  EXPECT_EQ(Host().GetGlobalValue("Stage"), 2.0f);
  EXPECT_NEAR(Host().GetGlobalValue("Since"), 2.0f, 0.21f);
  // "Intro, Outro" stopped exactly those two scripts.
  EXPECT_EQ(Host().GetGlobalValue("Stopped"), 1.0f);
  EXPECT_FALSE(Host().IsScriptRunning("Intro"));
  EXPECT_FALSE(Host().IsScriptRunning("Outro"));
  EXPECT_TRUE(Host().IsScriptRunning("outro"));
  EXPECT_TRUE(Host().IsScriptRunning("Keeper"));
  EXPECT_FALSE(Host().IsScriptRunning("Stopper"));  // it ended
  // The timer outlives its creator: it is held by the global.
  EXPECT_EQ(Held<ScriptTimer>(), 1);
  EXPECT_EQ(Host().turnsRun, 30);
}

TEST_F(ScriptHostTest, CountdownOfOneAndAHalfSecondsIsFifteenTurns) {
  ASSERT_TRUE(Host().LoadScriptMachine());
  NativeFunctionTable* table = TheNativeFunctionTable();
  const int32_t start = NativeNumber("START_COUNTDOWN_TIMER");
  const int32_t get = NativeNumber("GET_COUNTDOWN_TIMER");
  ASSERT_EQ(start, 84);
  ASSERT_EQ(get, 92);
  ScriptPushFloat(1.5f);
  table[start].Function();
  EXPECT_EQ(Host().countdownTurns, 15);
  EXPECT_EQ(Host().countdownExists, 1u);
  EXPECT_EQ(Host().countdownShown, 1u);
  table[get].Function();
  EXPECT_EQ(ScriptPopFloat(), 1.0f);
  Turns(6);
  EXPECT_EQ(Host().countdownTurns, 9);
  EXPECT_EQ(Host().GetCountdownSeconds(), 0.0f);
  Turns(9);
  EXPECT_EQ(Host().countdownExists, 0u);
  // Edge cases of the Part: 9.95 s is 99 turns (9 whole seconds); a
  // negative time makes a countdown of 0 turns that exists until the next turn.
  Host().SetCountdown(9.95f);
  EXPECT_EQ(Host().countdownTurns, 99);
  EXPECT_EQ(Host().GetCountdownSeconds(), 9.0f);
  Host().SetCountdown(-5.0f);
  EXPECT_EQ(Host().countdownTurns, 0);
  EXPECT_EQ(Host().countdownExists, 1u);
  Turns(1);
  EXPECT_EQ(Host().countdownExists, 0u);
}

// The script language's countdown statements reach the host's countdown.
TEST_F(ScriptHostTest, CountdownStatementsOfTheScriptLanguage) {
  ASSERT_TRUE(Host().LoadScriptMachine());
  Quest("count.txt", "global Shown = 0\nglobal Later = 9\nglobal Done = 0\nrun script C\n"
                     "begin script C\nstart\n\tenable countdown timer down with 1.5 seconds\n"
                     "\tShown = get countdown timer time\n\twait until Done == 1\nend script C\n"
                     "begin script D\nstart\n\tLater = get countdown timer time\n\tdisable countdown timer\n"
                     "\tDone = 1\nend script D\n");
  ASSERT_EQ(Host().CompileScript("count.txt"), 0) << Host().LastMessage();
  Turns(2);
  EXPECT_EQ(Host().GetGlobalValue("Shown"), 1.0f);
  EXPECT_EQ(Host().countdownExists, 1u);
  EXPECT_EQ(Host().countdownShown, 1u);
  Turns(5);
  ASSERT_NE(Host().StartScriptTask("D"), 0u);
  Turns(2);
  EXPECT_EQ(Host().GetGlobalValue("Later"), 0.0f);  // under a whole second left
  EXPECT_EQ(Host().GetGlobalValue("Done"), 1.0f);
  EXPECT_EQ(Host().countdownExists, 0u);
  // A clock counting up is refused when the script compiles.
  Quest("up.txt", "begin script U\nstart\n\tenable countdown timer up with 5 seconds\nend script U\n");
  EXPECT_EQ(Host().CompileScript("up.txt"), 3);
}

// The marker list of a saved game: read back in its order; an entry that is
// no marker or a marker listed twice refuses the file and links nothing;
// a listed marker deleted by a refused load leaves the list.
TEST_F(ScriptHostTest, MarkerListOfASavedGame) {
  ScriptMarker* older = ScriptMarker::Create(MapCoords{10, 20});
  ScriptMarker* newer = ScriptMarker::Create(MapCoords{30, 40});
  ScriptTimer* timer = ScriptTimer::Create(3.0f);
  ASSERT_TRUE(older != nullptr && newer != nullptr && timer != nullptr);
  auto image = [](const std::vector<GameThing*>& refs, int32_t count) {
    GameOSFile file;
    GameOSFile::BeginSave();
    file.StartMemoryOnly();
    file.Save4(count);
    for (GameThing* t : refs) file.WriteThingRef(t);
    return file.TakeBuffer();
  };
  const auto good = image({newer, older}, 2);
  const auto withTimer = image({newer, timer}, 2);
  const auto twice = image({newer, newer}, 2);
  const auto tooMany = image({newer}, 1000000);
  RemoveAllScriptMarkers();
  ProcessDeferredDeletions(true);
  ASSERT_EQ(ScriptMarkerCount(), 0);

  for (const auto* bad : {&withTimer, &twice, &tooMany}) {
    GameOSFile file;
    file.ReadFromImage(*bad, 0);
    GameOSFile::BeginLoad();
    LoadScriptMarkerList(&file);
    EXPECT_EQ(GameOSFile::readOk, 0);
    EXPECT_FALSE(file.LastError().empty());
    EXPECT_EQ(ScriptMarkerCount(), 0);
    EXPECT_EQ(FirstScriptMarker(), nullptr);
    file.DeleteUnclaimedRecords();
  }
  GameOSFile file;
  file.ReadFromImage(good, 0);
  GameOSFile::BeginLoad();
  LoadScriptMarkerList(&file);
  ASSERT_EQ(GameOSFile::readOk, 1) << file.LastError();
  ASSERT_EQ(ScriptMarkerCount(), 2);
  EXPECT_EQ(FirstScriptMarker()->position.x, 30);
  EXPECT_EQ(FirstScriptMarker()->nextMarker->position.x, 10);
  // As if a later record of the file were refused.
  file.DeleteUnclaimedRecords();
  EXPECT_EQ(ScriptMarkerCount(), 0);
  EXPECT_EQ(FirstScriptMarker(), nullptr);
  timer->Remove(false);
  ProcessDeferredDeletions(true);  // the timer goes before the heap does
}

// References through the thing, and a thing replaced by another keeping
// its handle.
TEST_F(ScriptHostTest, ReferencesByThingAndReplacedThings) {
  ScriptMarker* old = ScriptMarker::Create(MapCoords{1, 2});
  ScriptMarker* replacement = ScriptMarker::Create(MapCoords{3, 4});
  ScriptMarker* unnamed = ScriptMarker::Create(MapCoords{5, 6});
  const int32_t handle = ScriptManage::GetHandle(old, 0);
  ASSERT_NE(handle, 0);
  ScriptManage::AddReferenceToThing(old);
  ScriptManage::AddReferenceToThing(unnamed);  // no handle: nothing
  EXPECT_EQ(ScriptManage::Count(handle), 1u);
  EXPECT_EQ(ScriptManage::FindHandle(unnamed), 0);
  EXPECT_EQ(ScriptManage::ReplaceThing(unnamed, replacement), 0);
  EXPECT_EQ(ScriptManage::ReplaceThing(old, replacement), handle);
  EXPECT_EQ(ScriptManage::GetThing(handle), replacement);
  EXPECT_EQ(ScriptManage::FindHandle(old), 0);
  EXPECT_EQ(ScriptManage::Count(handle), 1u);
  ScriptManage::ReleaseReferenceToThing(replacement);
  EXPECT_EQ(ScriptManage::Count(handle), 0u);
  ScriptManage::ClearAll();
  RemoveAllScriptMarkers();
  ProcessDeferredDeletions(true);
}

// Handles through a turn's sweep and a reset: two holders count two; a
// handle no variable holds resolves until the sweep frees it (a dropped
// marker goes with it); a deleted thing resolves to none and loses its slot;
// a reset removes what the scripts made and gives the game back its own.
TEST_F(ScriptHostTest, HandlesThroughTheSweepAndAReset) {
  ASSERT_TRUE(Host().LoadScriptMachine());
  auto* kept = new (__FILE__, __LINE__) GameThingWithPos();
  ASSERT_NE(kept, nullptr);
  ScriptMarker* made = ScriptMarker::Create(MapCoords{1, 2});
  ScriptMarker* loose = ScriptMarker::Create(MapCoords{3, 4});
  ScriptMarker* gone = ScriptMarker::Create(MapCoords{5, 6});
  const int32_t hKept = ScriptManage::GetHandle(kept, 0);
  const int32_t hMade = ScriptManage::GetHandle(made, 1);
  const int32_t hLoose = ScriptManage::GetHandle(loose, 1);
  const int32_t hGone = ScriptManage::GetHandle(gone, 1);
  EXPECT_EQ(ScriptManage::GetHandle(kept, 0), hKept);  // one handle a thing
  ScriptManage::AddReference(hKept);
  ScriptManage::AddReference(hKept);
  EXPECT_EQ(ScriptManage::Count(hKept), 2u);
  EXPECT_NE(kept->mapFlags & kMapFlagScriptHeld, 0);
  ScriptManage::ReleaseReference(hKept);
  EXPECT_EQ(ScriptManage::Count(hKept), 1u);
  ScriptManage::AddReference(hMade);
  ScriptManage::AddReference(hGone);
  EXPECT_EQ(ScriptManage::GetThing(hLoose), loose);
  gone->Remove(false);
  EXPECT_EQ(ScriptManage::GetThing(hGone), nullptr);
  ScriptManage::ReleaseReference(hGone);

  ScriptManage::Sweep();
  EXPECT_EQ(ScriptManage::GetThing(hLoose), nullptr);
  EXPECT_EQ(ScriptManage::IsCreated(hLoose), 0u);
  EXPECT_EQ(ScriptManage::IsCreated(hGone), 0u);
  EXPECT_EQ(ScriptMarkerCount(), 1);  // only the held one is left
  EXPECT_EQ(ScriptManage::GetThing(hKept), kept);
  EXPECT_EQ(ScriptManage::GetThing(hMade), made);

  Host().Reset(false);
  EXPECT_EQ(ScriptMarkerCount(), 0);  // made by a script: removed
  EXPECT_EQ(kept->IsActive(), 1);     // the game's own: given back unharmed
  EXPECT_EQ(kept->mapFlags & (kMapFlagScriptHeld | kMapFlagScripted), 0);
  EXPECT_EQ(ScriptManage::GetThing(hKept), nullptr);
  kept->Remove(false);
  ProcessDeferredDeletions(true);
}

// A saved game keeps a handle whose thing is gone while a script variable
// still holds it: loaded, the slot is still held (its count and its made-by-
// script mark as saved, so the loaded game hashes as the saved one), and a
// new thing is given another handle, not the one the variable names.
TEST_F(ScriptHostTest, AHeldHandleWhoseThingIsGoneStaysHeldThroughASavedGame) {
  ScriptMarker* gone = ScriptMarker::Create(MapCoords{1, 2});
  ScriptMarker* kept = ScriptMarker::Create(MapCoords{3, 4});
  ASSERT_TRUE(gone != nullptr && kept != nullptr);
  const int32_t hGone = ScriptManage::GetHandle(gone, 1);
  const int32_t hKept = ScriptManage::GetHandle(kept, 0);
  ScriptManage::AddReference(hGone);
  ScriptManage::AddReference(hKept);
  gone->Remove(false);
  ASSERT_EQ(ScriptManage::GetThing(hGone), nullptr);
  auto hash = [] {
    StateHash h(StateHash::Naming::kByMeeting);
    GameArchive ar(&h);
    ScriptManage::ArchiveSlots(ar);
    return h.Value();
  };
  const uint64_t saved = hash();
  std::vector<uint8_t> image;
  {
    GameOSFile file;
    GameOSFile::BeginSave();
    file.StartMemoryOnly();
    file.things.push_back(kept);
    GameArchive ar(&file, GameArchive::Mode::kWrite);
    ScriptManage::ArchiveSlots(ar);
    image = file.TakeBuffer();
  }
  ScriptManage::ClearAll();
  {
    GameOSFile file;
    file.ReadFromImage(image, 0);
    GameOSFile::BeginLoad();
    file.things.push_back(kept);
    GameArchive ar(&file, GameArchive::Mode::kRead);
    ScriptManage::ArchiveSlots(ar);
    ASSERT_EQ(GameOSFile::readOk, 1) << file.LastError();
  }
  EXPECT_EQ(ScriptManage::GetThing(hKept), kept);
  EXPECT_EQ(ScriptManage::Count(hKept), 1u);
  EXPECT_EQ(ScriptManage::GetThing(hGone), nullptr);
  EXPECT_EQ(ScriptManage::Count(hGone), 1u) << "the variable still holds the handle";
  EXPECT_EQ(ScriptManage::IsCreated(hGone), 1u);
  EXPECT_EQ(hash(), saved) << "the loaded slots hash as the saved ones";
  ScriptMarker* fresh = ScriptMarker::Create(MapCoords{5, 6});
  ASSERT_NE(fresh, nullptr);
  ScriptManage::Cursor() = hGone;  // the search starts at the held slot
  const int32_t hFresh = ScriptManage::GetHandle(fresh, 0);
  EXPECT_NE(hFresh, 0);
  EXPECT_NE(hFresh, hGone) << "a held handle is not given to another thing";
  ScriptManage::ClearAll();
  RemoveAllScriptMarkers();
  ProcessDeferredDeletions(true);
}

// While a curse runs the creature's values ride in the saved game and come
// back with it; without the curse the creature keeps what it has.
TEST_F(ScriptHostTest, ACreatureCurseKeepsItsCreatureAcrossASavedGame) {
  delete game_;
  ForgetScriptMarkers();
  game_ = new (__FILE__, __LINE__) GameState();
  ASSERT_NE(game_, nullptr);
  CursedHooks hooks(*game_);
  auto* game = &hooks;
  game_->SetLocalHooks(&hooks);
  ASSERT_TRUE(Host().LoadScriptMachine());
  Quest("curse.txt", "run script CreatureCurse\nbegin script CreatureCurse\nstart\n\twait until 1 == 2\n"
                     "end script CreatureCurse\n");
  ASSERT_EQ(Host().CompileScript("curse.txt"), 0) << Host().LastMessage();
  Turns(2);
  ASSERT_TRUE(Host().IsScriptRunning("CreatureCurse"));
  ASSERT_TRUE(SaveGameFile(*game_, "curse.sav").ok);
  EXPECT_EQ(game_->creatureCurse[0], 30.0f);
  game->values[0] = 15.0f;
  game->values[2] = -1.0f;
  SaveGameResult loaded = LoadGameFile(*game_, "curse.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(game->values[0], 30.0f);
  EXPECT_EQ(game->values[1], 0.5f);
  EXPECT_EQ(game->values[2], 0.25f);

  Host().StopScriptsByName("CreatureCurse");
  Turns(1);
  ASSERT_TRUE(SaveGameFile(*game_, "free.sav").ok);
  game->values[0] = 12.0f;
  loaded = LoadGameFile(*game_, "free.sav");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(game->values[0], 12.0f);
  // No creature: three zeros are recorded.
  game->hasCreature = false;
  ASSERT_TRUE(SaveGameFile(*game_, "none.sav").ok);
  EXPECT_EQ(game_->creatureCurse[0], 0.0f);
  game_->SetLocalHooks(nullptr);
}

// A help script record that keeps one script task as the help's own.
class RecordingHelp final : public NoHelpScripts {
 public:
  uint32_t RecordedScriptTask() const override { return task; }
  uint32_t RecordedScriptType() const override { return type; }
  void ScriptTaskEnded(uint32_t id) override {
    ended.push_back(id);
    if (id == task) task = 0;
  }
  void ClearScriptStates() override { ++cleared; }
  uint32_t task = 0;
  uint32_t type = 0;
  std::vector<uint32_t> ended;
  int cleared = 0;
};

TEST_F(ScriptHostTest, HelpScriptsGiveWayToTheHelpSystemsTask) {
  ASSERT_TRUE(Host().LoadScriptMachine());
  RecordingHelp help;
  HelpScripts* const saved = &game_->Context().HelpScriptRecord();
  game_->Context().Install(static_cast<HelpScripts*>(&help));
  Quest("help.txt", "begin help script H1\nstart\n\twait until 1 == 2\nend script H1\n"
                    "begin help script H2\nstart\n\twait until 1 == 2\nend script H2\n");
  ASSERT_EQ(Host().CompileScript("help.txt"), 0) << Host().LastMessage();
  EXPECT_EQ(help.cleared, 1);  // the compile's reset clears the help system's script states
  EXPECT_EQ(Host().StartHelpScript("H1"), 1);
  Turns(1);
  const uint32_t first = TheScriptDLL()->GetFirstRunningTaskId("H1");
  ASSERT_NE(first, 0u);
  // The help system's own help script gives way; it is told twice that it ended.
  help.task = first;
  help.type = 2;
  EXPECT_EQ(Host().StartHelpScript("H2"), 1);
  EXPECT_FALSE(Host().IsScriptRunning("H1"));
  EXPECT_TRUE(Host().IsScriptRunning("H2"));
  EXPECT_EQ(std::count(help.ended.begin(), help.ended.end(), first), 2);
  // A recorded task of another type keeps the help scripts from starting.
  help.task = 99;
  help.type = 4;
  EXPECT_EQ(Host().StartHelpScript("H1"), 0);
  Host().StopHelpScriptIfRunning();  // not an ordinary help task: nothing stops
  EXPECT_TRUE(Host().IsScriptRunning("H2"));
  EXPECT_EQ(help.cleared, 1);
  help.task = TheScriptDLL()->GetFirstRunningTaskId("H2");
  help.type = 2;
  Host().StopHelpScriptIfRunning();
  EXPECT_FALSE(Host().IsScriptRunning("H2"));
  EXPECT_EQ(help.cleared, 2);
  game_->Context().Install(saved);
}

// In a networked game the host starts only the multiplayer kinds (mask
// 0x60: a help script gives 0), and compiles nothing: every machine runs the
// scripts the session began with.
TEST_F(ScriptHostTest, ANetworkedGameStartsOnlyMultiplayerScriptsAndCompilesNone) {
  ASSERT_TRUE(Host().LoadScriptMachine());
  Quest("kinds.txt", "global Stage = 0\n"
                     "begin script Plain\nstart\n\twait until 1 == 2\nend script Plain\n"
                     "begin help script Helper\nstart\n\twait until 1 == 2\nend script Helper\n"
                     "begin multiplayer script Net\nstart\n\twait until 1 == 2\nend script Net\n"
                     "begin multiplayer help script NetHelper\nstart\n\twait until 1 == 2\nend script NetHelper\n");
  ASSERT_EQ(Host().CompileScript("kinds.txt"), 0) << Host().LastMessage();
  game_->gameMode = 2;
  struct Case {
    const char* script;
    bool starts;
  };
  for (const Case& c : {Case{"Plain", false}, Case{"Helper", false}, Case{"Net", true}, Case{"NetHelper", true}})
    EXPECT_EQ(Host().StartScriptTask(c.script) != 0, c.starts) << c.script;
  EXPECT_TRUE(Host().IsScriptRunning("Net"));
  // Nothing compiles, nothing is reset.
  Quest("more.txt", "global Marker = 5\nbegin script More\nstart\n\twait until 1 == 2\nend script More\n");
  Quest("more_list.txt", "more.txt\n");
  EXPECT_EQ(Host().CompileScript("more.txt"), 0);
  EXPECT_EQ(Host().CompileScriptList("more_list.txt"), 0);
  EXPECT_EQ(Host().StartScriptTask("More"), 0u) << "never compiled";
  EXPECT_TRUE(Host().IsScriptRunning("Net")) << "no reset";
  game_->gameMode = 0;
}

// The script references' table: slots are taken from the cursor on (1 after
// a reset), in order, wrapping from 511 to 1; a full table gives 0.
TEST_F(ScriptHostTest, ReferenceSlotsAreTakenInOrderAndWrapAndAFullTableGivesNone) {
  ScriptManage::ClearAll();
  ScriptManage::Cursor() = 1;
  std::vector<GameThingWithPos*> things;
  const auto make = [&] {
    things.push_back(new (__FILE__, __LINE__) GameThingWithPos());
    return things.back();
  };
  EXPECT_EQ(ScriptManage::GetHandle(make(), 0), 1);
  EXPECT_EQ(ScriptManage::GetHandle(make(), 0), 2);
  EXPECT_EQ(ScriptManage::GetHandle(things[0], 0), 1) << "a thing keeps its one handle";
  // From near the end: 510, 511, then round to the first free slot, 3.
  ScriptManage::Cursor() = 510;
  EXPECT_EQ(ScriptManage::GetHandle(make(), 0), 510);
  EXPECT_EQ(ScriptManage::GetHandle(make(), 0), 511);
  EXPECT_EQ(ScriptManage::GetHandle(make(), 0), 3);
  // Fill the rest (4 .. 509): 511 things in all, then no more.
  for (int32_t slot = 4; slot <= 509; ++slot) ASSERT_EQ(ScriptManage::GetHandle(make(), 0), slot);
  GameThingWithPos* late = make();
  EXPECT_EQ(ScriptManage::GetHandle(late, 0), 0);
  EXPECT_EQ(ScriptManage::FindOrAddHandle(late), 0);
  EXPECT_EQ(ScriptManage::GetThing(0), nullptr);
  EXPECT_EQ(ScriptManage::GetThing(512), nullptr);
  // The sweep frees the slots no reference holds: a thing then finds the
  // first free slot from 1.
  ScriptManage::Sweep();
  EXPECT_EQ(ScriptManage::FindOrAddHandle(late), 1);
  ScriptManage::ClearAll();
  for (GameThingWithPos* t : things) t->Remove(true);
}

TEST_F(ScriptHostTest, NativeNotBuiltStopsItsTaskAndTheGameGoesOn) {
  ASSERT_TRUE(Host().LoadScriptMachine());
  // Every record of a finished table is bound: the test unbinds one for its run.
  NativeFunctionTable& record = TheNativeFunctionTable()[431];
  const NativeFunction bound = record.Function;
  record.Function = &NativeNotAvailable;
  struct Rebind {
    NativeFunctionTable& r;
    NativeFunction f;
    ~Rebind() { r.Function = f; }
  } rebind{record, bound};
  Quest("unbuilt.txt", R"(global Before = 0
global After = 0
global Beats = 0
run script Caller
run script Other

begin script Caller
start
	Before = 1
	stop all immersion
	After = 1
end script Caller

begin script Other
start
	while Beats < 1000
		Beats += 1
	end while
end script Other
)");
  ASSERT_EQ(Host().CompileScript("unbuilt.txt"), 0) << Host().LastMessage();
  Turns(5);
  EXPECT_EQ(Host().GetGlobalValue("Before"), 1.0f);
  EXPECT_EQ(Host().GetGlobalValue("After"), 0.0f);
  EXPECT_FALSE(Host().IsScriptRunning("Caller"));
  EXPECT_EQ(Host().LastMessage(), "Native STOP_ALL_IMMERSION is not available in this build");
  EXPECT_TRUE(Host().IsScriptRunning("Other"));
  const float beats = Host().GetGlobalValue("Beats");
  Turns(5);
  EXPECT_EQ(Host().GetGlobalValue("Beats"), beats + 5.0f);
  EXPECT_TRUE(NativeIsBuilt(155));
}

TEST_F(ScriptHostTest, MissingOrCorruptPlugInLeavesTheGameRunningWithoutScripts) {
  for (const char* content : {"", "this is not a shared object"}) {
    std::filesystem::remove(work_.Path() / "Plug Ins" / "GlyphworksR.so");
    if (*content != 0) testsupport::TempDir::Write(work_.File("Plug Ins/GlyphworksR.so"), content);
    EXPECT_FALSE(Host().LoadScriptMachine());
    EXPECT_FALSE(Host().HasMachine());
    EXPECT_NE(Host().MachineProblem().find("GlyphworksR"), std::string::npos) << Host().MachineProblem();
    EXPECT_EQ(TheScriptDLL(), nullptr);
    Quest("any.txt", "begin script A\nstart\nend script A\n");
    EXPECT_EQ(Host().CompileScript("any.txt"), 0);
    EXPECT_EQ(Host().CompileScriptList("any.txt"), 0);
    EXPECT_FALSE(Host().StartScript("A"));
    EXPECT_EQ(Host().GetGlobalValue("A"), 0.0f);
    Host().Reset();
    const int32_t before = game_->data.gameTurn;
    Turns(10);
    EXPECT_EQ(game_->data.gameTurn, before + 10);
  }
}

TEST_F(ScriptHostTest, ListLinesOutsideTheScriptFolderAreSkipped) {
  ASSERT_TRUE(Host().LoadScriptMachine());
  Quest("ok.txt", "global Ran = 0\nrun script A\nbegin script A\nstart\n\tRan = 1\nend script A\n");
  testsupport::TempDir::Write(work_.File("Scripts/evil.txt"), "global Evil = 0\n");
  Quest("list.txt", "..\\evil.txt\n/etc/passwd\nok.txt\n");
  EXPECT_EQ(Host().CompileScriptList("list.txt"), 0);
  Host().AutoStart();
  EXPECT_EQ(Host().GetGlobalValue("Evil"), 0.0f);
  Turns(3);
  EXPECT_EQ(Host().GetGlobalValue("Ran"), 1.0f);
  // A single file or image named from outside is refused and the machine
  // keeps what it has.
  EXPECT_EQ(Host().CompileScript("..\\evil.txt"), 2);
  EXPECT_EQ(Host().LoadCompiledScripts("/tmp/Challenge.chl"), 2);
  EXPECT_EQ(Host().LoadCompiledScripts("C:Challenge.chl"), 2);
  EXPECT_EQ(Host().GetGlobalValue("Ran"), 1.0f);
  EXPECT_EQ(Host().GetGlobalValue("Evil"), 0.0f);
}

// The host's switch statements keep the task's stack as compiled, and the
// save a script asks for is taken at the turn's end: the saved machine has
// run the rest of its step.
TEST_F(ScriptHostTest, SwitchStatementsAndASaveAskedForByAScript) {
  ASSERT_TRUE(Host().LoadScriptMachine());
  Quest("switches.txt", R"(global A = 0
global B = 0
global C = 0
global D = 0
global E = 0
run script Switches

begin script Switches
	Obj = 0
start
	Obj = marker at [10, 0, 10]
	set fade red 0 green 0 blue 0 time 1
	A = 1
	wait until fade ready
	B = 2
	set bookmark 1 to [1, 2, 3]
	C = 3
	if zk special ZK_SPECIAL_BOAT played
		D = 4
	end if
	enable zk special ZK_THING_MIRROR on Obj with number 5
	save game in slot 3
	E = 5
	disable zk special ZK_THING_HIDE on Obj
	E = 6
end script Switches
)");
  ASSERT_EQ(Host().CompileScript("switches.txt"), 0) << Host().LastMessage();
  for (int turn = 0; turn < 30 && Host().IsScriptRunning("Switches"); ++turn) Turns(1);
  EXPECT_FALSE(Host().IsScriptRunning("Switches"));
  EXPECT_EQ(Host().GetGlobalValue("A"), 1.0f);
  EXPECT_EQ(Host().GetGlobalValue("B"), 2.0f);
  EXPECT_EQ(Host().GetGlobalValue("C"), 3.0f);
  EXPECT_EQ(Host().GetGlobalValue("D"), 4.0f);
  // Hiding the model runs on (the display hides it; none here).
  EXPECT_EQ(Host().GetGlobalValue("E"), 6.0f);
  EXPECT_EQ(Host().TakeSaveRequest(), -1);
  const std::string slot = SaveSlotPath(3);
  ASSERT_TRUE(IsSavedGameFile(slot.c_str())) << slot;
  // The saved machine has the step's end: E set after the save statement.
  Host().Reset(false);
  EXPECT_EQ(Host().GetGlobalValue("E"), 0.0f);
  const SaveGameResult loaded = LoadGameFile(*game_, slot.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(Host().GetGlobalValue("E"), 6.0f);
  EXPECT_EQ(Host().GetGlobalValue("D"), 4.0f);
  // A slot that is none of the game's saves nothing.
  ScriptPushFloat(-1.0f);
  TheNativeFunctionTable()[NativeNumber("SAVE_GAME_IN_SLOT")].Function();
  EXPECT_EQ(Host().TakeSaveRequest(), -1);
}

TEST_F(ScriptHostTest, StopByFilesMatchesFileNamesInAnyCase) {
  ASSERT_TRUE(Host().LoadScriptMachine());
  Quest("a.txt", "run script Keep\nrun script Drop\nbegin script Keep\nstart\n\twait until 1 == 2\nend script Keep\n"
                 "begin script Drop\nstart\n\twait until 1 == 2\nend script Drop\n");
  Quest("b.txt", "run script Other\nrun script Stopper\nbegin script Other\nstart\n\twait until 1 == 2\nend script Other\n"
                 "begin script Stopper\nstart\n\tstop scripts in files \"A.TXT\" excluding \"Keep\"\n"
                 "\twait until 1 == 2\nend script Stopper\n");
  Quest("ab.txt", "a.txt\nb.txt\n");
  ASSERT_EQ(Host().CompileScriptList("ab.txt"), 0) << Host().LastMessage();
  Host().AutoStart();
  Turns(3);
  EXPECT_TRUE(Host().IsScriptRunning("Keep"));
  EXPECT_FALSE(Host().IsScriptRunning("Drop"));
  EXPECT_TRUE(Host().IsScriptRunning("Other"));
  EXPECT_TRUE(Host().IsScriptRunning("Stopper"));
}

// A native that resets the scripts from inside the step (as loading a land
// will) gets its reset after the step, never under the running task.
void ResetFromInsideTheStep() { TheScriptHost()->Reset(false); }

TEST_F(ScriptHostTest, ResetAskedInsideTheStepRunsAfterIt) {
  ASSERT_TRUE(Host().LoadScriptMachine());
  Quest("reset.txt", "global After = 0\nrun script R\nbegin script R\nstart\n\tstop all immersion\n"
                     "\tAfter = 1\n\twait until 1 == 2\nend script R\n");
  ASSERT_EQ(Host().CompileScript("reset.txt"), 0) << Host().LastMessage();
  NativeFunctionTable& record = TheNativeFunctionTable()[431];
  const NativeFunction saved = record.Function;
  record.Function = &ResetFromInsideTheStep;
  Turns(1);  // the prologue
  EXPECT_TRUE(Host().IsScriptRunning("R"));
  Turns(1);  // the native asks for the reset; the task finishes its step first
  record.Function = saved;
  EXPECT_FALSE(Host().IsScriptRunning("R"));
  EXPECT_EQ(TheScriptDLL()->NumTasks(), 0u);
  EXPECT_EQ(TheScriptDLL()->CodeSize(), 0u);
  Turns(2);
}

}  // namespace

namespace {

class HillLand : public LandscapeQuery {
 public:
  float GetHeight(int32_t, int32_t) const override { return 2.0f; }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 512 || column >= 512) return false;
    *cell = LandscapeCell{};
    return true;
  }
};

// A script names a kind of thing through the enumeration headers, makes
// one, tests its type, sets it down elsewhere and deletes it.
constexpr const char* kMaker = R"(global Typed = 0
global Ground = 0
global Gone = 0
run script Maker

begin script Maker
	Obj = 0
start
	Obj = create SCRIPT_OBJECT_TYPE_MOBILE_OBJECT constant 3 at [10, 0, 10]
	if Obj type SCRIPT_OBJECT_TYPE_MOBILE_OBJECT
		Typed = 1
	end if
	set Obj position to [20, 0, 30]
	Ground = land height at [20, 0, 30]
	wait 1 seconds
	delete Obj
	Gone = 1
	wait until Gone == 99
end script Maker
)";

}  // namespace

TEST_F(ScriptHostTest, AScriptMakesMovesAndDeletesAThingByItsHeaderType) {
  ASSERT_EQ(game_->map.Init(512, 512, 0), 1);
  HillLand land;
  SetLandscapeQuery(&land);
  ASSERT_TRUE(Host().LoadScriptMachine());
  Quest("maker.txt", kMaker);
  ASSERT_EQ(Host().CompileScript("maker.txt"), 0) << Host().LastMessage();
  Turns(3);
  ASSERT_EQ(Held<MobileObject>(), 1);
  for (int32_t h = 1; h < kScriptSlotCount; ++h) {
    if (auto* made = dynamic_cast<MobileObject*>(ScriptManage::GetThing(h)); made != nullptr) {
      EXPECT_EQ(made->position.x, 131072);  // 20 x 6553.6
      EXPECT_EQ(made->position.z, 196608);  // 30 x 6553.6
      EXPECT_EQ(ScriptManage::IsCreated(h), 1u);
    }
  }
  EXPECT_EQ(Host().GetGlobalValue("Typed"), 1.0f);
  EXPECT_EQ(Host().GetGlobalValue("Ground"), 2.0f);
  Turns(12);
  EXPECT_EQ(Host().GetGlobalValue("Gone"), 1.0f);
  EXPECT_EQ(Held<MobileObject>(), 0);
  Host().Reset(false);
  ProcessDeferredDeletions(true);
  SetLandscapeQuery(nullptr);
}
