// The default land's story scripts, as the world writes them: they compile,
// run alike twice from the same start (per-turn digests), and a saved
// machine state with the 511 slots loads into a fresh game with the same
// tasks, wait counters and timer readings.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gdata.h"
#include "game/core/state/savegame.h"
#include "game/script/scriptdll.h"
#include "game/world/dances/dance.h"
#include "game/world/things/whale.h"
#include "tests/game_script/script_world.h"
#include "tests/support/self_command.h"

using namespace scripttest;

namespace {

class StoryTest : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    const char* source = std::getenv("VELDMARK_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    for (const auto& entry : fs::directory_iterator(fs::path(source) / "data" / "scripts" / "quests"))
      fs::copy_file(entry.path(), work_.Path() / "Scripts" / "Quests" / entry.path().filename());
  }
  void StartStory() {
    // The map the story's whales swim in.
    ASSERT_EQ(game_->map.Init(512, 512, 0), 1);
    ASSERT_TRUE(Host().LoadScriptMachine()) << Host().MachineProblem();
    game_->data.syncSeed = 12345;
    ASSERT_EQ(Host().CompileScriptList("DefaultLand.txt"), 0) << Host().LastMessage();
    Host().AutoStart();
  }
  // What every machine must agree on after a turn.
  uint64_t Digest() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint32_t v) {
      for (int i = 0; i < 4; ++i) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
      }
    };
    for (const char* name : {"Awake", "StonesMarked", "SecondsLeft", "ChallengeOver"}) {
      const float v = Host().GetGlobalValue(name);
      uint32_t w;
      std::memcpy(&w, &v, sizeof w);
      mix(w);
    }
    mix(TheScriptDLL()->NumTasks());
    // Every task's id and script, newest first.
    for (uint32_t id = TheScriptDLL()->GetHighestRunningTask(); id != 0; id = TheScriptDLL()->GetPreviousTask(id)) {
      mix(id);
      for (const char* c = TheScriptDLL()->GetTaskName(id); *c != 0; ++c) mix(static_cast<uint8_t>(*c));
    }
    mix(static_cast<uint32_t>(ScriptMarkerCount()));
    mix(game_->data.syncSeed);
    mix(static_cast<uint32_t>(game_->data.gameTurn));
    mix(Host().countdownExists);
    mix(static_cast<uint32_t>(Host().countdownTurns));
    for (ScriptMarker* m = FirstScriptMarker(); m != nullptr; m = m->nextMarker) {
      mix(static_cast<uint32_t>(m->position.x));
      mix(static_cast<uint32_t>(m->position.z));
    }
    for (int32_t slot = 1; slot < kScriptSlotCount; ++slot) {
      // The whales the story keeps swimming.
      if (auto* whale = dynamic_cast<Whale*>(ScriptManage::GetThing(slot)); whale != nullptr) {
        mix(static_cast<uint32_t>(whale->position.x));
        mix(static_cast<uint32_t>(whale->position.z));
      }
      if (auto* timer = dynamic_cast<ScriptTimer*>(ScriptManage::GetThing(slot)); timer != nullptr) {
        mix(static_cast<uint32_t>(slot));
        mix(static_cast<uint32_t>(timer->duration));
        mix(static_cast<uint32_t>(timer->TurnsSinceSet()));
      }
    }
    return h;
  }
  std::vector<uint64_t> Run(int turns) {
    std::vector<uint64_t> digests;
    StartStory();
    for (int i = 0; i < turns; ++i) {
      game_->ProcessTurn();
      digests.push_back(Digest());
    }
    return digests;
  }
};

TEST_F(StoryTest, DefaultStoryRunsAlikeTwiceAndPlaysItsChallenge) {
  const std::vector<uint64_t> first = Run(700);
  EXPECT_EQ(Host().GetGlobalValue("Awake"), 1.0f);
  EXPECT_EQ(Host().GetGlobalValue("StonesMarked"), 3.0f);
  EXPECT_EQ(Host().GetGlobalValue("ChallengeOver"), 1.0f);
  // The heart stays; the three stones went when the challenge ended.
  EXPECT_EQ(ScriptMarkerCount(), 1);
  Host().UnloadScriptMachine();
  // A second game from the same start.
  delete game_;
  ForgetScriptMarkers();
  game_ = new (__FILE__, __LINE__) GameState();
  ASSERT_NE(game_, nullptr);
  const std::vector<uint64_t> second = Run(700);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "turn " << i + 1;
}

// The same story in a second process of its own (this program, run again
// for this one test) gives the same digest every turn.
TEST_F(StoryTest, AnotherProcessGivesTheSameDigestsEveryTurn) {
  const std::vector<uint64_t> digests = Run(300);
  if (const char* out = std::getenv("VELDMARK_STORY_DIGESTS"); out != nullptr) {
    std::ofstream file(out, std::ios::binary);
    for (uint64_t d : digests) file << d << "\n";
    return;
  }
  const std::string file = work_.File("digests.txt");
  const std::string self = testsupport::SelfCommand("VELDMARK_STORY_DIGESTS='" + file + "'",
                                                    "StoryTest.AnotherProcessGivesTheSameDigestsEveryTurn");
  ASSERT_FALSE(self.empty()) << "the program's own path could not be read";
  const std::string command = self + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(file, std::ios::binary);
  std::vector<uint64_t> other;
  for (uint64_t d = 0; in >> d;) other.push_back(d);
  ASSERT_EQ(other.size(), digests.size());
  for (size_t i = 0; i < digests.size(); ++i) ASSERT_EQ(other[i], digests[i]) << "turn " << i + 1;
}

TEST_F(StoryTest, MarkersOfTheChallengeExistWhileTheClockRuns) {
  StartStory();
  Turns(60);
  EXPECT_EQ(Host().GetGlobalValue("StonesMarked"), 3.0f);
  EXPECT_EQ(ScriptMarkerCount(), 4);
  const float left = Host().GetGlobalValue("SecondsLeft");
  EXPECT_GT(left, 50.0f);
  EXPECT_LT(left, 60.0f);
}

TEST_F(StoryTest, SavedScriptsLoadIntoAFreshGameWithTheSameTasksAndTimers) {
  StartStory();
  Turns(80);
  const std::string savePath = work_.File("Save1.sav");
  int held = 0;
  for (int32_t h = 1; h < kScriptSlotCount; ++h) held += ScriptManage::GetThing(h) != nullptr ? 1 : 0;
  ASSERT_EQ(held, 10);  // the heart, the chest, three stones, the clock, two whales, the village dance, the totem puzzle
  const uint32_t tasks = TheScriptDLL()->NumTasks();
  const uint32_t highest = TheScriptDLL()->GetHighestRunningTask();
  const float left = Host().GetGlobalValue("SecondsLeft");
  std::vector<MapCoords> markers;
  for (ScriptMarker* m = FirstScriptMarker(); m != nullptr; m = m->nextMarker) markers.push_back(m->position);
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(savePath.c_str(), 0), TW_OK);
    GameOSFile::BeginSave();
    EXPECT_EQ(Host().SaveGameScripts(&file, GScript::ScriptStatePath(savePath.c_str()).c_str()), 1);
    file.Close();
  }
  EXPECT_TRUE(fs::exists(work_.Path() / "Script_Save1"));
  // Ten turns more here, for comparison.
  Turns(10);
  const float leftAfter = Host().GetGlobalValue("SecondsLeft");
  const int32_t turn = game_->data.gameTurn;

  // The game's things go as a load takes them away; a fresh machine reads
  // the host's record, whose markers and timer are records of their own.
  game_->ResetForLoad();
  EXPECT_EQ(ScriptMarkerCount(), 0);
  Host().UnloadScriptMachine();
  ASSERT_TRUE(Host().LoadScriptMachine());
  game_->data.gameTurn = turn - 10;
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(savePath.c_str(), 2), TW_OK);
    GameOSFile::BeginLoad();
    EXPECT_EQ(Host().LoadGameScripts(&file, GScript::ScriptStatePath(savePath.c_str()).c_str()), 1) << Host().LastMessage() << file.LastError();
  }
  EXPECT_EQ(TheScriptDLL()->NumTasks(), tasks);
  EXPECT_EQ(TheScriptDLL()->GetHighestRunningTask(), highest);
  EXPECT_EQ(Host().GetGlobalValue("SecondsLeft"), left);
  EXPECT_EQ(Held<ScriptMarker>(), 4);
  EXPECT_EQ(Held<ScriptTimer>(), 1);
  // The village dance came back with the scripts' record; a whole game's
  // load lists it with the game's dances, as this does here.
  int dances = 0;
  for (int32_t h = 1; h < kScriptSlotCount; ++h) {
    if (auto* dance = dynamic_cast<Dance*>(ScriptManage::GetThing(h)); dance != nullptr) {
      dance->AppendLoaded();
      ++dances;
    }
  }
  EXPECT_EQ(dances, 1);
  std::vector<MapCoords> loaded;
  for (ScriptMarker* m = FirstScriptMarker(); m != nullptr; m = m->nextMarker) loaded.push_back(m->position);
  ASSERT_EQ(loaded.size(), markers.size());
  for (size_t i = 0; i < markers.size(); ++i) {
    EXPECT_EQ(loaded[i].x, markers[i].x);
    EXPECT_EQ(loaded[i].z, markers[i].z);
  }
  Turns(10);
  EXPECT_EQ(Host().GetGlobalValue("SecondsLeft"), leftAfter);
}

// A whole saved game (the game's record with the script host's, its
// markers and timers) taken while the introduction waits, loaded by another
// process that never ran the story: from the load on both play the same
// turns, task ids, waits, markers, timers and countdown.
TEST_F(StoryTest, ASavedGameGoesOnIdenticallyInAFreshProcess) {
  constexpr int kAfter = 700;
  if (const char* load = std::getenv("VELDMARK_STORY_LOAD"); load != nullptr) {
    ASSERT_EQ(game_->map.Init(512, 512, 0), 1);
    ASSERT_TRUE(Host().LoadScriptMachine()) << Host().MachineProblem();
    const SaveGameResult loaded = LoadGameFile(*game_, load);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    std::ofstream file(std::getenv("VELDMARK_STORY_DIGESTS"), std::ios::binary);
    file << Digest() << "\n";
    for (int i = 0; i < kAfter; ++i) {
      game_->ProcessTurn();
      file << Digest() << "\n";
    }
    return;
  }
  StartStory();
  Turns(12);  // inside the introduction's two-second wait
  ASSERT_EQ(Host().GetGlobalValue("Awake"), 0.0f);
  const std::string savePath = work_.File("Story.sav");
  const SaveGameResult saved = SaveGameFile(*game_, savePath.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  // The state took its name without ".sav"; neither temporary stays behind.
  EXPECT_TRUE(fs::exists(work_.Path() / "Script_Story"));
  EXPECT_FALSE(fs::exists(work_.Path() / "Script_Story.sav"));
  EXPECT_FALSE(fs::exists(work_.Path() / "Script_Story.tmp"));
  EXPECT_FALSE(fs::exists(work_.Path() / "Story.sav.tmp"));
  std::vector<uint64_t> digests{Digest()};
  for (int i = 0; i < kAfter; ++i) {
    game_->ProcessTurn();
    digests.push_back(Digest());
  }
  // The story played through its challenge after the save.
  EXPECT_EQ(Host().GetGlobalValue("ChallengeOver"), 1.0f);

  const std::string out = work_.File("loaded.txt");
  const std::string self =
      testsupport::SelfCommand("VELDMARK_STORY_LOAD='" + savePath + "' VELDMARK_STORY_DIGESTS='" + out + "'",
                               "StoryTest.ASavedGameGoesOnIdenticallyInAFreshProcess");
  ASSERT_FALSE(self.empty()) << "the program's own path could not be read";
  const std::string command = self + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out, std::ios::binary);
  std::vector<uint64_t> other;
  for (uint64_t d = 0; in >> d;) other.push_back(d);
  ASSERT_EQ(other.size(), digests.size());
  for (size_t i = 0; i < digests.size(); ++i) ASSERT_EQ(other[i], digests[i]) << "turn " << i << " after the load";
}

TEST(ScriptStatePathTest, FolderAndScriptPrefixAndNoSaveExtension) {
  const struct {
    const char* game;
    const char* state;
  } cases[] = {
      {"saves\\Save1.sav", "saves\\Script_Save1"},
      {"c:/profile\\slot3/Save1.sav", "c:/profile\\slot3/Script_Save1"},
      {"saves/Save1.sav", "saves/Script_Save1"},
      {"Save1.sav", "Script_Save1"},
      // Only a real ".sav" ending is cut: other names are kept whole.
      {"saves/Save1.dat", "saves/Script_Save1.dat"},
      {"saves/Save1.sav.tmp", "saves/Script_Save1.sav.tmp"},
      {"old.sav/Save1", "old.sav/Script_Save1"},
      {"saves/sav", "saves/Script_sav"},
  };
  for (const auto& c : cases) EXPECT_EQ(GScript::ScriptStatePath(c.game), c.state) << c.game;
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game file takes its place before the script state: a game file that
// cannot be replaced leaves the old script state beside the old game; a
// script state that cannot be replaced is not left to pair with the new game.
TEST_F(StoryTest, AFailedRenameNeverPairsAGameWithAnotherSavesScripts) {
  StartStory();
  Turns(5);
  // The game's name is a folder: the game file cannot take its place.
  fs::create_directories(work_.Path() / "Blocked.sav" / "inside");
  { std::ofstream(work_.Path() / "Script_Blocked", std::ios::binary) << "old state"; }
  const SaveGameResult blocked = SaveGameFile(*game_, work_.File("Blocked.sav").c_str());
  EXPECT_FALSE(blocked.ok);
  EXPECT_NE(blocked.error.find("the previous save is kept"), std::string::npos) << blocked.error;
  EXPECT_EQ(FileText(work_.Path() / "Script_Blocked"), "old state");
  EXPECT_TRUE(fs::is_directory(work_.Path() / "Blocked.sav"));

  // The state's name is a folder: the new game is in place and says the
  // save lacks its scripts.
  const std::string heldPath = work_.File("Held.sav");
  ASSERT_TRUE(SaveGameFile(*game_, heldPath.c_str()).ok);
  const std::string before = FileText(heldPath);
  Turns(5);
  fs::remove(work_.Path() / "Script_Held");
  fs::create_directories(work_.Path() / "Script_Held" / "inside");
  const SaveGameResult held = SaveGameFile(*game_, heldPath.c_str());
  EXPECT_FALSE(held.ok);
  EXPECT_NE(held.error.find("could not be saved"), std::string::npos) << held.error;
  EXPECT_NE(FileText(heldPath), before);
  EXPECT_FALSE(fs::exists(work_.Path() / "Held.sav.tmp"));
}

TEST_F(StoryTest, MissingScriptStateRestoresNothingButReadsTheFields) {
  StartStory();
  Turns(5);
  const std::string savePath = work_.File("Save2.sav");
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(savePath.c_str(), 0), TW_OK);
    GameOSFile::BeginSave();
    EXPECT_EQ(Host().SaveGameScripts(&file, GScript::ScriptStatePath(savePath.c_str()).c_str()), 1);
    file.Close();
  }
  fs::remove(work_.Path() / "Script_Save2");
  GameOSFile file;
  ASSERT_EQ(file.Open(savePath.c_str(), 2), TW_OK);
  GameOSFile::BeginLoad();
  EXPECT_EQ(Host().LoadGameScripts(&file, GScript::ScriptStatePath(savePath.c_str()).c_str()), 0);
  EXPECT_EQ(TheScriptDLL()->NumTasks(), 0u);
  Turns(3);  // the game goes on with an empty machine
}

}  // namespace
