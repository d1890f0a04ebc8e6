// The spirit adviser and dialogue natives, called through the table on the
// machine's global stack, against a help system that records what it is
// asked: which spirit each spirit argument means, each native's effect, the
// arguments refused (missing things, animation rows out of range, screen
// fractions kept to the screen), the dialogue taken, kept and given back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/core/state/standins/nohelp.h"
#include "game/core/state/standins/nolocalcontrol.h"
#include "game/player/player.h"
#include "game/script/nativetable.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "tests/game_script/script_world.h"
#include "tw3dlib/maths/vector.h"

using namespace scripttest;

namespace {

// Records each request as text.
class RecordingHelp final : public NoHelp {
 public:
  uint32_t DialogueOwner() const override { return owner; }
  // Refuses when the spirits are busy but does not look at who holds the dialogue. When a dialogue
  // held by another task is refused, that is the native's doing, seen from DialogueOwner.
  bool TakeDialogue(uint32_t task) override {
    if (busy) return false;
    owner = task;
    log.push_back("take " + std::to_string(task));
    return true;
  }
  // The task is noted, not compared with the owner, so an END_DIALOGUE that must do nothing has to
  // be stopped in the native before it gets here.
  void EndDialogue(uint32_t task) override {
    log.push_back("end " + std::to_string(task));
    owner = 0;
  }
  bool IsSpiritBusy() const override { return busy; }
  // The flag lands in the second number of the record: "eject 1 1" is at once, "eject 2 0" is not.
  // SpiritHome notes its quick flag the same way.
  void SpiritEject(int32_t s, bool atOnce) override { Log("eject", s, atOnce); }
  void SpiritHome(int32_t s, bool quick) override { Log("home", s, quick); }
  void SpiritPointAtPosition(int32_t s, const TW3DVector& at, int32_t flag) override {
    Log("point", s, flag, at.x, at.y, at.z);
  }
  // The thing itself is left out of the record; what shows is that the call came, for which spirit
  // and with which flag.
  void SpiritPointAtThing(int32_t s, GameThing*, int32_t flag) override { Log("point thing", s, flag); }
  void SpiritLookAtPosition(int32_t s, const TW3DVector& at) override { Log("look", s, 0, at.x, at.y, at.z); }
  void SpiritLookAtThing(int32_t s, GameThing*) override { Log("look thing", s); }
  void SpiritStopPointing(int32_t s) override { Log("stop pointing", s); }
  void SpiritStopLooking(int32_t s) override { Log("stop looking", s); }
  // The animation is noted ahead of the position, unlike the order of the parameters: "play 1 24
  // 0.25 0.5 2" is animation 24 at (0.25, 0.5) with speed 2.
  void SpiritPlayAnimation(int32_t s, float x, float y, int32_t a, float speed) override {
    Log("play", s, a, x, y, speed);
  }
  // Spirit 1 reads the first entry and any other number the second.
  bool SpiritAnimationPlaying(int32_t s) override { return playing[s == 1 ? 0 : 1]; }
  void SpiritCling(int32_t s, float x, float y) override { Log("cling", s, 0, x, y); }
  void SpiritFly(int32_t s, float x, float y) override { Log("fly", s, 0, x, y); }
  void SpiritPointAtScreen(int32_t s, float x, float y) override { Log("screen", s, 0, x, y); }
  // Kind 2 makes a text spirit 1's line and kind 3 spirit 2's; 0 belongs to neither.
  int32_t TextSpeakerKind(int32_t text) override { return text == 3000 ? 2 : text == 3001 ? 3 : 0; }
  void StartAngleSound(int32_t which, bool on) override { Log("angle", which, on ? 1 : 0); }

  // Writes the name and five numbers whether or not the call has that many, so those not given
  // print as 0 and the expected texts end in zeros.
  void Log(const char* what, int32_t s, int32_t n = 0, float a = 0, float b = 0, float c = 0) {
    char line[128];
    std::snprintf(line, sizeof line, "%s %d %d %g %g %g", what, s, n, a, b, c);
    log.emplace_back(line);
  }
  std::vector<std::string> log;
  // 0 stands for a free dialogue. It is also the task number of a native called straight from a
  // test, outside any script.
  uint32_t owner = 0;
  bool busy = false;
  bool playing[2] = {false, false};
};

// This machine's player is player 0.
class LocalZero final : public NoLocalControl {
 public:
  int32_t LocalPlayerNumber() override { return 0; }
};

// The recorders are members of the fixture and stay alive until the game is gone.
class SpiritNativesTest : public ScriptWorld {
 protected:
  void SetUp() override {
    ScriptWorld::SetUp();
    ASSERT_TRUE(Host().LoadScriptMachine());
    game_->Context().Install(static_cast<HelpSystem*>(&help));
    game_->Context().Install(static_cast<LocalControl*>(&local));
  }
  void TearDown() override {
    game_->Context().Install(static_cast<HelpSystem*>(&game_->StandIns().noHelp));
    game_->Context().Install(static_cast<LocalControl*>(&game_->StandIns().noLocalControl));
    ScriptWorld::TearDown();
  }
  // Looks the native up, checks that it is built and runs it on what the test has pushed. A failed
  // ASSERT ends this helper and not the test around it.
  static void Call(const char* name) {
    const int32_t n = NativeNumber(name);
    ASSERT_GT(n, 0) << name;
    ASSERT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n))) << name;
    TheNativeFunctionTable()[n].Function();
  }
  static void Int(uint32_t v) { ScriptPush(v, VM_INTEGER); }
  static void Real(float v) { ScriptPushFloat(v); }
  static void Coord(float x, float y, float z) {
    for (float v : {x, y, z}) {
      // The word has to carry the float's bit pattern, which memcpy keeps and a conversion to
      // integer would lose.
      uint32_t w;
      std::memcpy(&w, &v, sizeof w);
      ScriptPush(w, VM_COORD);
    }
  }
  // Gives "" for an empty log, which is how a refused call matches its expected text.
  std::string Last() { return help.log.empty() ? "" : help.log.back(); }
  RecordingHelp help;
  LocalZero local;
};

TEST_F(SpiritNativesTest, SpiritArgumentsNameTheGoodOrTheEvilSpirit) {
  // LocalZero names player 0 as this machine's, so it is this player's alignment that arguments 3
  // and 4 depend on.
  GPlayer* player = game_->GetPlayer(0);
  ASSERT_NE(player, nullptr);
  struct Case {
    uint32_t argument;
    float alignment;  // band 2 below 0, band 3 at 0
    int32_t spirit;
  };
  // 0, 1 and the unknown 7 mean spirit 1, and 2 means spirit 2, here all at alignment 0. Argument
  // 3 follows the alignment, spirit 2 at -0.3 and spirit 1 at 0, while 4 is the opposite of 3.
  const Case cases[] = {
      {0, 0.0f, 1}, {1, 0.0f, 1}, {2, 0.0f, 2}, {7, 0.0f, 1},
      {3, -0.3f, 2}, {4, -0.3f, 1},  // band 2
      {3, 0.0f, 1}, {4, 0.0f, 2},    // band 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    player->alignment = c.alignment;
    Int(c.argument);
    Call("STOP_POINTING");
    EXPECT_EQ(Last(), "stop pointing " + std::to_string(c.spirit) + " 0 0 0 0");
  }
  // Type 5 is either spirit.
  for (int i = 0; i < 8; ++i) {
    // Either spirit is accepted each time; the eight calls check that no other number turns up,
    // not that both do.
    Int(5);
    Call("STOP_LOOKING");
    EXPECT_TRUE(Last() == "stop looking 1 0 0 0 0" || Last() == "stop looking 2 0 0 0 0") << Last();
  }
}

TEST_F(SpiritNativesTest, EachNativeForwardsItsArgumentsOrRefusesThem) {
  ScriptMarker* marker = ScriptMarker::Create(MapCoords{100, 100});
  ASSERT_NE(marker, nullptr);
  // Handed to each case as a parameter, because the push functions are plain pointers and cannot
  // capture it.
  const auto handle = static_cast<uint32_t>(ScriptManage::GetHandle(marker, 0));
  struct Case {
    const char* name;
    void (*push)(uint32_t thing);
    const char* expected;  // "" when nothing is asked
  };
  // EJECT and APPEAR reach the same request and differ in its flag, as do HOME and DISAPPEAR. Row
  // 80 is the last animation taken and 81 is refused. Screen fractions are clamped, not refused:
  // (1.5, -2) becomes (1, 0), and 3 becomes 1.
  const Case cases[] = {
      {"SPIRIT_EJECT", [](uint32_t) { Int(2); }, "eject 2 0 0 0 0"},
      {"SPIRIT_APPEAR", [](uint32_t) { Int(1); }, "eject 1 1 0 0 0"},
      {"SPIRIT_HOME", [](uint32_t) { Int(1); }, "home 1 0 0 0 0"},
      {"SPIRIT_DISAPPEAR", [](uint32_t) { Int(2); }, "home 2 1 0 0 0"},
      {"SPIRIT_POINT_POS", [](uint32_t) { Int(1); Coord(10, 2, 30); Int(1); }, "point 1 1 10 2 30"},
      {"SPIRIT_POINT_GAME_THING", [](uint32_t t) { Int(2); Int(t); Int(0); }, "point thing 2 0 0 0 0"},
      {"SPIRIT_POINT_GAME_THING", [](uint32_t) { Int(2); Int(0); Int(0); }, ""},  // no thing
      {"LOOK_GAME_THING", [](uint32_t t) { Int(1); Int(t); }, "look thing 1 0 0 0 0"},
      {"LOOK_GAME_THING", [](uint32_t) { Int(1); Int(4000); }, ""},  // no thing
      {"LOOK_AT_POSITION", [](uint32_t) { Int(2); Coord(5, 6, 7); }, "look 2 0 5 6 7"},
      {"PLAY_SPIRIT_ANIM", [](uint32_t) { Int(1); Real(0.25f); Real(0.5f); Int(24); Real(2.0f); }, "play 1 24 0.25 0.5 2"},
      {"PLAY_SPIRIT_ANIM", [](uint32_t) { Int(1); Real(0.25f); Real(0.5f); Int(81); Real(1.0f); }, ""},  // no such row
      {"PLAY_SPIRIT_ANIM", [](uint32_t) { Int(1); Real(1.5f); Real(-2.0f); Int(80); Real(1.0f); }, "play 1 80 1 0 1"},
      {"CLING_SPIRIT", [](uint32_t) { Int(2); Real(0.0f); Real(1.0f); }, "cling 2 0 0 1 0"},
      {"FLY_SPIRIT", [](uint32_t) { Int(1); Real(0.75f); Real(0.5f); }, "fly 1 0 0.75 0.5 0"},
      {"SPIRIT_SCREEN_POINT", [](uint32_t) { Int(2); Real(0.5f); Real(3.0f); }, "screen 2 0 0.5 1 0"},
      {"START_ANGLE_SOUND", [](uint32_t) { ScriptPush(1, VM_BOOL); }, "angle 0 1 0 0 0"},
      {"START_ANGLE_SOUND", [](uint32_t) { ScriptPush(0, VM_BOOL); }, "angle 0 0 0 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a refused case would find the text of the case before it.
    help.log.clear();
    c.push(handle);
    Call(c.name);
    EXPECT_EQ(Last(), c.expected);
  }
  // The second form of the angle sound watches the tilt.
  ScriptPush(1, VM_BOOL);
  // Called by its record number because the name leads to the other form. The first number tells
  // them apart: 0 from the named form, 1 from this one.
  TheNativeFunctionTable()[348].Function();
  EXPECT_EQ(Last(), "angle 1 1 0 0 0");
}

TEST_F(SpiritNativesTest, ConditionsAnswerFromTheHelp) {
  struct Case {
    const char* name;
    void (*push)();
    uint32_t answer;
  };
  // This is spirit 2's entry. SPIRIT_PLAYED asks whether the animation is over, so it answers 1
  // for the idle spirit 1 and 0 for spirit 2.
  help.playing[1] = true;
  // The text number 6974 + 3000 is chosen so that wrapping it round at 6974 would give 3000 and
  // answer 1 for spirit 1. Taken as text 0 it has no speaker, and the answer is 0.
  const Case cases[] = {
      {"SPIRIT_PLAYED", [] { Int(1); }, 1},
      {"SPIRIT_PLAYED", [] { Int(2); }, 0},
      {"SPIRIT_SPEAKS", [] { Int(1); Int(3000); }, 1},
      {"SPIRIT_SPEAKS", [] { Int(2); Int(3000); }, 0},
      {"SPIRIT_SPEAKS", [] { Int(2); Int(3001); }, 1},
      {"SPIRIT_SPEAKS", [] { Int(1); Int(3001); }, 0},
      {"SPIRIT_SPEAKS", [] { Int(1); Int(6974 + 3000); }, 0},  // beyond the table: text 0
      {"IS_SPIRIT_READY", [] {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.push();
    Call(c.name);
    EXPECT_EQ(ScriptPop(), c.answer);
  }
  help.busy = true;
  Call("IS_SPIRIT_READY");
  EXPECT_EQ(ScriptPop(), 0u);
}

TEST_F(SpiritNativesTest, TheDialogueIsTakenKeptAndGivenBack) {
  // Free: the spirits go home and the calling task (none here: 0) takes it.
  help.owner = 0;
  // The log's order counts: both spirits are sent home before the dialogue is taken.
  Call("START_DIALOGUE");
  EXPECT_EQ(ScriptPop(), 1u);
  ASSERT_GE(help.log.size(), 3u);
  EXPECT_EQ(help.log[0], "home 1 0 0 0 0");
  EXPECT_EQ(help.log[1], "home 2 0 0 0 0");
  EXPECT_EQ(help.log[2], "take 0");
  // Held by another task: false; END_DIALOGUE by a task that does not own it does nothing.
  help.log.clear();
  // The calling task is 0 here, so 77 is somebody else's. Both natives must leave the log empty
  // and the owner as it was.
  help.owner = 77;
  Call("START_DIALOGUE");
  EXPECT_EQ(ScriptPop(), 0u);
  Call("END_DIALOGUE");
  EXPECT_TRUE(help.log.empty());
  EXPECT_EQ(help.owner, 77u);
  // Busy spirits keep a free dialogue from being taken.
  help.owner = 0;
  help.busy = true;
  Call("START_DIALOGUE");
  EXPECT_EQ(ScriptPop(), 0u);
  // The owner gives it back: spirits home, the dialogue ended, creature sound on, second music 0.
  help.busy = false;
  help.owner = 0;
  Call("START_DIALOGUE");
  // Drops the result of START_DIALOGUE, and the log is emptied next so that it holds just what
  // END_DIALOGUE asks.
  ScriptPop();
  help.log.clear();
  // Both fields start from values other than those END_DIALOGUE must leave: 0 has to become 1, and
  // 3 has to become 0.
  Host().creatureSound = 0;
  Host().secondMusic = 3;
  Call("END_DIALOGUE");
  ASSERT_EQ(help.log.size(), 3u);
  EXPECT_EQ(help.log[2], "end 0");
  EXPECT_EQ(Host().creatureSound, 1u);
  EXPECT_EQ(Host().secondMusic, 0u);
}

// Two scripts in the machine: the second waits for the dialogue the first
// holds, and gets it once the first gives it back.
TEST_F(SpiritNativesTest, AScriptWaitsForTheDialogueAnotherHolds) {
  // The waiter holds back until Stage is 1, which the holder sets inside its dialogue, so the
  // waiter always asks second. Stage becomes 2 after the holder has given the dialogue back.
  Quest("talk.txt", R"(global Stage = 0
global Got = 0
run script Holder
run script Waiter

begin script Holder
start
	begin dialogue
		Stage = 1
		wait 2 seconds
	end dialogue
	Stage = 2
end script Holder

begin script Waiter
start
	wait until Stage == 1
	begin dialogue
		Got = 1
	end dialogue
end script Waiter
)");
  Quest("story.txt", "talk.txt");
  ASSERT_EQ(Host().CompileScriptList("story.txt"), 0) << Host().LastMessage();
  Host().AutoStart();
  int heldTurns = 0;
  // Stops as soon as the waiter has its turn. The limit of 100 turns makes a wait that never ends
  // fail the checks below instead of hanging.
  for (int turn = 0; turn < 100 && Host().GetGlobalValue("Got") == 0.0f; ++turn) {
    game_->ProcessTurn();
    if (Host().GetGlobalValue("Stage") == 1.0f) {
      ++heldTurns;
      EXPECT_EQ(Host().GetGlobalValue("Got"), 0.0f) << "turn " << turn << ": the dialogue is held";
    }
  }
  // More than five turns at Stage 1 show that the waiter was really kept waiting, not served in
  // the next turn.
  EXPECT_GT(heldTurns, 5);
  EXPECT_EQ(Host().GetGlobalValue("Got"), 1.0f);
  EXPECT_EQ(Host().GetGlobalValue("Stage"), 2.0f);
  // Taken and given back by one task, then by another.
  std::vector<std::string> takes;
  // Keeps the lines that begin with "take " or "end " and drops the requests that send the spirits
  // home.
  for (const std::string& line : help.log)
    if (line.rfind("take ", 0) == 0 || line.rfind("end ", 0) == 0) takes.push_back(line);
  // Expects the holder's take, its end and the waiter's take. The loop may stop on the turn Got is
  // set, so the waiter's own end is not asked for.
  ASSERT_GE(takes.size(), 3u);
  // Cuts off "take " (5 characters) and "end " (4) to compare the bare task numbers: "take 12" and
  // "end 12" both leave "12".
  EXPECT_EQ(takes[0].substr(5), takes[1].substr(4)) << takes[0] << " / " << takes[1];
  EXPECT_NE(takes[0], takes[2]) << "the second holder is another task";
  // Inside a script the calling task has a number of its own, not the 0 of a native called
  // directly.
  EXPECT_NE(takes[0], "take 0");
}

}  // namespace
