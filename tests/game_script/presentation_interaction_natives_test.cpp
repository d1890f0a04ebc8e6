// The presentation and interaction natives in a headless game: the "say"
// statements compiled and run keep the task's stack balanced and show their
// texts; the answers from the help, this machine's input and the camera; the
// view tests (networked, temple, missing things); the hand demonstration and
// its trigger; the challenge snapshots stored in the temple's list; the clicks
// recorded from the click command on every machine (a thing, a land point,
// cleared, forgotten, networked); the hand position from the hand command;
// and a table of bad calls that stop their task with a message while the
// game goes on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/scriptcamera.h"
#include "game/core/state/standins/nocamera.h"
#include "game/core/state/standins/nohelp.h"
#include "game/core/state/standins/nolocalcontrol.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/script/interaction.h"
#include "game/script/nativetable.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/script/scripthighlight.h"
#include "game/temple/templedata.h"
#include "platform/net/session.h"
#include "tests/game_script/script_world.h"
#include "tw3dlib/maths/vector.h"

using namespace scripttest;

namespace {

// Stands in for the help system: each text call becomes one line in the log, in call order, and
// each question is answered from a public field the test sets beforehand.
class RecordingHelp final : public NoHelp {
 public:
  void ScriptRunText(int32_t id, bool single, int32_t interaction, bool withNumber, float number) override {
    Log("run " + std::to_string(id), single, interaction, withNumber, number);
  }
  void ScriptTempText(const char* text, bool single, int32_t interaction, bool withNumber, float number) override {
    Log(std::string("temp ") + text, single, interaction, withNumber, number);
  }
  void ScriptClearText() override { log.emplace_back("clear"); }
  void ScriptCloseText() override { log.emplace_back("close"); }
  bool IsTextRead() override { return read; }
  bool TextWaitsForInteraction() override { return waits; }
  bool WidescreenTransitionFinished() override { return widescreenDone; }
  void SetHelpSystemSwitch(bool on) override { helpOn = on; }
  bool HelpSystemOn() const override { return helpOn; }
  // Each counter has its own base, so for events 1 to 48 the three ranges never overlap (101 to
  // 148, 201 to 248, 301 to 348). A native that asked the wrong counter or passed the wrong event
  // would give a different number: event 5 per second is 105, event 48 since is 248.
  float EventsPerSecond(int32_t e) override { return 100.0f + static_cast<float>(e); }
  float SecondsSinceEvent(int32_t e) override { return 200.0f + static_cast<float>(e); }
  float TotalEvents(int32_t e) override { return 300.0f + static_cast<float>(e); }

  // The number is printed even when the statement gave none, with "none " in front, so a plain
  // line ends in "number none 0". %g drops trailing zeros: 3.0 is logged as "3" and 9.5 as "9.5".
  void Log(const std::string& what, bool single, int32_t interaction, bool withNumber, float number) {
    char line[160];
    std::snprintf(line, sizeof line, "%s single %d interaction %d number %s%g", what.c_str(), single ? 1 : 0,
                  interaction, withNumber ? "" : "none ", number);
    log.emplace_back(line);
  }
  std::vector<std::string> log;
  // The starting answers: a text that is read and waits for nothing. The table of answers puts
  // these same values back before each case.
  bool read = true, waits = false, widescreenDone = true, helpOn = false;
};

// Stands in for this machine's input. The questions about the mouse, the keys and the hand have
// fixed answers; demonstrations, gestures and started effects go to the log, while stopped effects
// are only counted.
class RecordingLocal final : public NoLocalControl {
 public:
  bool MouseHasWheel() override { return true; }
  int32_t MouseButtonCount() override { return 3; }
  bool ForceFeedbackPresent() override { return true; }
  bool KeyDown(int32_t key) override { return key == 65; }
  int32_t HandState() override { return 7; }
  void PlayHandDemo(const char* path, uint32_t task, bool pause, bool keepHand) override {
    log.push_back(std::string("demo ") + path + " task " + std::to_string(task) + " pause " +
                  std::to_string(pause ? 1 : 0) + " keep " + std::to_string(keepHand ? 1 : 0));
  }
  // True once anything at all is in the log, not only a demonstration, and it stays true after a
  // stop, because the stop is logged too.
  bool HandDemoPlaying() override { return !log.empty(); }
  // Reading the trigger clears it, so one trigger answers true to a single question. The
  // demonstration test relies on this when its script asks a second time right after the wait.
  bool TakeHandDemoTrigger() override {
    const bool t = trigger;
    trigger = false;
    return t;
  }
  void StopHandDemo(uint32_t task) override { log.push_back("stop demo " + std::to_string(task)); }
  void DrawGesture(int32_t g, const TW3DVector& at, float r) override {
    char line[96];
    std::snprintf(line, sizeof line, "gesture %d at %g %g %g radius %g", g, at.x, at.y, at.z, r);
    log.emplace_back(line);
  }
  void PlayForceEffect(int32_t e, bool endless) override {
    log.push_back("force " + std::to_string(e) + (endless ? " endless" : ""));
  }
  // The effect number is the index, without a check here. The natives let only 0 to 47 through,
  // which fits in the 64 counters. Counting keeps the many calls of STOP_ALL_IMMERSION out of the
  // log.
  void StopForceEffect(int32_t e) override { ++stops[e]; }
  std::vector<std::string> log;
  bool trigger = false;
  int stops[64] = {};
};

// Sees the points with x > 0; the eye at (0, 10, 0) unless told otherwise.
class ViewCamera final : public ScriptCameraControl {
 public:
  bool InTemple() override { return inTemple; }
  bool PointInView(const TW3DVector& p) override { return p.x > 0.0f; }
  bool WithinRotation() override { return true; }
  bool inTemple = false;
};
// Hands out the one ViewCamera by reference, so a test can change control.inTemple between calls
// and the next native sees it. The eye is a plain field for the same reason.
class ViewCameraSystem final : public NoCamera {
 public:
  ScriptCameraControl& ScriptCamera() override { return control; }
  bool CameraPosition(TW3DVector* out) override {
    *out = eye;
    return true;
  }
  ViewCamera control;
  TW3DVector eye{0.0f, 10.0f, 0.0f};
};

// Ground at height 0 over the same 512 by 512 cells the fixture gives the map. A cell outside that
// range is answered with false and the caller's cell is left untouched.
class FlatLand final : public LandscapeQuery {
 public:
  float GetHeight(int32_t, int32_t) const override { return 0.0f; }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 512 || column >= 512) return false;
    *cell = LandscapeCell{};
    return true;
  }
};

class PresentationInteractionTest : public ScriptWorld {
 protected:
  void SetUp() override {
    // The base goes first, because the lines below already use game_ and Host().
    ScriptWorld::SetUp();
    ASSERT_EQ(game_->map.Init(512, 512, 0), 1);
    SetLandscapeQuery(&land);
    ASSERT_TRUE(Host().LoadScriptMachine());
    game_->Context().Install(static_cast<HelpSystem*>(&help));
    game_->Context().Install(static_cast<LocalControl*>(&local));
    game_->Context().Install(static_cast<CameraSystem*>(&camera));
    // The snapshot list belongs to the temple's data and not to the fixture, so entries of another
    // test could still be in it. The tests count entries exactly (2 in one, 0 in another), hence
    // the clearing both here and in TearDown.
    TempleData().snapshots.Clear();
  }
  void TearDown() override {
    // Only a test that called OpenSession has anything to undo. The game lets go of the session
    // before the net base that owns it is reset, so it never holds a session that is gone.
    if (session_) {
      game_->DetachSession();
      TWNetBase::Reset(TheNetBase());
    }
    TempleData().snapshots.Clear();
    game_->Context().Install(static_cast<HelpSystem*>(&game_->StandIns().noHelp));
    game_->Context().Install(static_cast<LocalControl*>(&game_->StandIns().noLocalControl));
    game_->Context().Install(static_cast<CameraSystem*>(&game_->StandIns().noCamera));
    SetLandscapeQuery(nullptr);
    ScriptWorld::TearDown();
  }
  // Finds the native by name and runs it through the table. The arguments must already be pushed,
  // in the order the script would push them, and an answer stays on the stack for the caller to
  // pop. A failed assertion leaves only this helper: the test itself runs on.
  static void Call(const char* name) {
    const int32_t n = NativeNumber(name);
    ASSERT_GT(n, 0) << name;
    ASSERT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n))) << name;
    TheNativeFunctionTable()[n].Function();
  }
  static void Int(uint32_t v) { ScriptPush(v, VM_INTEGER); }
  static void Real(float v) { ScriptPushFloat(v); }
  // Pushes the bits of each float unchanged, x first, so z ends on top. A native that answers with
  // a position leaves it the same way round, and it must be popped as z, y, x.
  static void Coord(float x, float y, float z) {
    for (float v : {x, y, z}) {
      uint32_t w;
      std::memcpy(&w, &v, sizeof w);
      ScriptPush(w, VM_COORD);
    }
  }
  // Stack words are untyped 32-bit values, so the float is rebuilt from its bits. A plain
  // conversion of the word for 3.0 would give a number above a billion.
  static float PopReal() {
    const uint32_t w = ScriptPop();
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
  }
  // A mobile object made through the script host's own creation native.
  GameThingWithPos* MakeThing(float x, float z) {
    Int(static_cast<uint32_t>(kScriptObjectTypeMobileObject));
    Int(3);
    Coord(x, 0.0f, z);
    Call("CREATE");
    // CREATE leaves the handle of the new thing on the stack. It is popped here and turned into
    // the pointer, which the callers check for null before use.
    return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  }
  // A local session carries the commands this machine sends into the turn
  // that runs them, as every machine's would.
  void OpenSession() {
    ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
    game_->AttachSession(TheNetBase()->GetSession());
    game_->players[0].Setup(kPlayerHuman, 0, "Player");
    // Set last, so TearDown closes the session only after all the steps above have succeeded.
    session_ = true;
  }
  // The flush comes before the turn: it sends off the commands queued so far, and the turn then
  // runs them. One turn is therefore enough for a command sent just before the call.
  void SessionTurns(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(game_->packet.FlushCommandPacket());
      game_->RunSessionTurn();
    }
  }
  // The command carries the thing's offset in the game heap and not its pointer. Offset 0 means no
  // thing, which is how ClickLand sends a click on the ground.
  void ClickThing(GameThingWithPos* thing) {
    ASSERT_TRUE(game_->packet.SendCommandWithThingAndPos(kCmdScriptClick, HeapOffsetOf(thing), CommandVector{}));
    SessionTurns(1);
  }
  void ClickLand(float x, float z) {
    ASSERT_TRUE(game_->packet.SendCommandWithThingAndPos(kCmdScriptClick, 0, CommandVector{x, 0.0f, z}));
    SessionTurns(1);
  }
  static uint32_t Handle(GameThingWithPos* t) { return static_cast<uint32_t>(ScriptManage::GetHandle(t, 0)); }

  // These are installed by address in SetUp, so they are members and not locals: they must outlive
  // every call made until TearDown removes them.
  FlatLand land;
  RecordingHelp help;
  RecordingLocal local;
  ViewCameraSystem camera;
  bool session_ = false;
};

// Forty "say" lines in a loop, then arithmetic: a native that took one value
// too few or too many would have overflowed or starved the task's stack.
TEST_F(PresentationInteractionTest, SayStatementsShowTheirTextsAndKeepTheStackBalanced) {
  // The expected log shows the codes for the interaction: 1 for "with interaction", 2 for "without
  // interaction" and 0 when the statement says neither.
  Quest("say.txt", R"(global N = 0
global R = 0
run script Talk

begin script Talk
start
	say "Hello" with interaction
	say single line "Count" with number 3 without interaction
	begin dialogue
		say constant 7000
		say constant 12 with number 5 with interaction
		clear dialogue
		close dialogue
	end dialogue
	while N < 40
		say "again"
		N += 1
	end while
	R = 6 * 7
end script Talk
)");
  ASSERT_EQ(Host().CompileScript("say.txt"), 0) << Host().LastMessage();
  // The loop makes one pass a turn, so 40 passes need 40 turns; 50 leaves room for the statements
  // before and after it.
  Turns(50);
  EXPECT_EQ(Host().GetGlobalValue("N"), 40.0f);
  EXPECT_EQ(Host().GetGlobalValue("R"), 42.0f) << Host().LastMessage();
  // Stops the test here if lines are missing, since the checks below index the log up to entry 5.
  ASSERT_GE(help.log.size(), 6u);
  EXPECT_EQ(help.log[0], "temp Hello single 0 interaction 1 number none 0");
  EXPECT_EQ(help.log[1], "temp Count single 1 interaction 2 number 3");
  EXPECT_EQ(help.log[2], "run 0 single 0 interaction 0 number none 0");  // past the table: text 0
  EXPECT_EQ(help.log[3], "run 12 single 0 interaction 1 number 5");
  EXPECT_EQ(help.log[4], "clear");
  EXPECT_EQ(help.log[5], "close");
  // Six lines from the statements before the loop and one "again" for each of its 40 passes.
  EXPECT_EQ(help.log.size(), 46u);
}

TEST_F(PresentationInteractionTest, AnswersComeFromTheHelpTheInputAndTheCamera) {
  struct Case {
    const char* name;
    void (*set)(RecordingHelp&);
    uint32_t type;
    uint32_t answer;  // a real's bits for VM_REAL
  };
  // The answers are compared as raw stack words, so a real has to be given by its bits: the count
  // of three mouse buttons comes back as 3.0f, whose word is 0x40400000 and not 3.
  auto bits = [](float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
  };
  const Case cases[] = {
      {"TEXT_READ", [](RecordingHelp&) {}, VM_BOOL, 1},
      {"TEXT_READ", [](RecordingHelp& h) { h.read = false; }, VM_BOOL, 0},
      {"TEXT_READ", [](RecordingHelp& h) { h.waits = true; }, VM_BOOL, 0},  // read, but waiting for a click
      {"WIDESCREEN_TRANSISTION_FINISHED", [](RecordingHelp& h) { h.widescreenDone = false; }, VM_BOOL, 0},
      {"HELP_SYSTEM_ON", [](RecordingHelp& h) { h.helpOn = true; }, VM_BOOL, 1},
      {"HAS_MOUSE_WHEEL", [](RecordingHelp&) {}, VM_BOOL, 1},
      {"NUM_MOUSE_BUTTONS", [](RecordingHelp&) {}, VM_REAL, bits(3.0f)},
      {"IMMERSION_EXISTS", [](RecordingHelp&) {}, VM_BOOL, 1},
      {"GET_HAND_STATE", [](RecordingHelp&) {}, VM_INTEGER, 7},
      {"WITHIN_ROTATION", [](RecordingHelp&) {}, VM_BOOL, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the same answers. Without this the second case would leave read at
    // false, and the third would answer 0 for that reason, proving nothing about a text that waits
    // for a click.
    help.read = true;
    help.waits = false;
    help.widescreenDone = true;
    help.helpOn = false;
    c.set(help);
    Call(c.name);
    // The pop also gives the type the native pushed, so a right value under a wrong type fails as
    // well.
    uint32_t type = 0;
    EXPECT_EQ(ScriptPop(&type), c.answer);
    EXPECT_EQ(type, c.type);
  }
  ScriptPush(1, VM_BOOL);
  Call("SET_HELP_SYSTEM");
  EXPECT_TRUE(help.helpOn);
  // The help counters, events 1 to 48; others answer 0.
  struct Event {
    const char* name;
    uint32_t event;
    float answer;
  };
  // Events 0 and 49 lie just outside the range. Passed on to the help they would give 300 and 149,
  // so an answer of 0 shows that the native never asked.
  for (const Event& e : {Event{"GET_EVENTS_PER_SECOND", 5, 105.0f}, Event{"GET_TIME_SINCE", 48, 248.0f},
                         Event{"GET_TOTAL_EVENTS", 1, 301.0f}, Event{"GET_TOTAL_EVENTS", 0, 0.0f},
                         Event{"GET_EVENTS_PER_SECOND", 49, 0.0f}}) {
    SCOPED_TRACE(e.event);
    Int(e.event);
    Call(e.name);
    EXPECT_EQ(PopReal(), e.answer);
  }
  // Keys, gestures and force effects.
  Int(65);
  Call("KEY_DOWN");
  EXPECT_EQ(ScriptPop(), 1u);
  Int(66);
  Call("KEY_DOWN");
  EXPECT_EQ(ScriptPop(), 0u);
  Int(4);
  Coord(1.0f, 2.0f, 3.0f);
  Real(9.5f);
  Call("PLAY GESTURE");
  Int(47);
  Call("START_IMMERSION");
  Int(3);
  Call("STOP_IMMERSION");
  Call("STOP_ALL_IMMERSION");
  ASSERT_EQ(local.log.size(), 2u);
  EXPECT_EQ(local.log[0], "gesture 4 at 1 2 3 radius 9.5");
  EXPECT_EQ(local.log[1], "force 47 endless");
  // Effect 3 was stopped once by its own call and once by STOP_ALL_IMMERSION. Effects 0 and 47,
  // the two ends of the range, were reached by the second call alone.
  EXPECT_EQ(local.stops[3], 2);
  EXPECT_EQ(local.stops[0], 1);
  EXPECT_EQ(local.stops[47], 1);
}

TEST_F(PresentationInteractionTest, ViewTestsAskTheCameraOutsideTheTempleAndAnswerTrueWhenNetworked) {
  GameThingWithPos* seen = MakeThing(10.0f, 10.0f);
  ASSERT_NE(seen, nullptr);
  // The camera sees x > 0 only; mobile objects are made on the map's own
  // side, so the unseen point is a plain position.
  struct Case {
    bool networked, temple;
    float x;
    uint32_t answer;
  };
  // x = 5 is in view and x = -5 is not. In the temple even x = 5 answers 0, and a networked game
  // answers 1 for x = -5 in the temple, so the networked test comes before both the others.
  for (const Case& c : {Case{false, false, 5.0f, 1}, Case{false, false, -5.0f, 0}, Case{false, true, 5.0f, 0},
                        Case{true, true, -5.0f, 1}}) {
    SCOPED_TRACE(c.x);
    game_->gameMode = c.networked ? 1 : 0;
    camera.control.inTemple = c.temple;
    Coord(c.x, 0.0f, 1.0f);
    Call("POS_FIELD_OF_VIEW");
    EXPECT_EQ(ScriptPop(), c.answer);
  }
  game_->gameMode = 0;
  camera.control.inTemple = false;
  Int(Handle(seen));
  Call("GAME_THING_FIELD_OF_VIEW");
  EXPECT_EQ(ScriptPop(), 1u);
  Int(4000);  // no thing
  Call("GAME_THING_FIELD_OF_VIEW");
  EXPECT_EQ(ScriptPop(), 0u);
  // The same handle answered 0 a moment ago. The networked answer is given even when the handle
  // names no thing.
  game_->gameMode = 1;
  Int(4000);
  Call("GAME_THING_FIELD_OF_VIEW");
  EXPECT_EQ(ScriptPop(), 1u);
  game_->gameMode = 0;
  // The thing faces along +x (angle 0): a camera ahead of it is seen within
  // a narrow angle, one beside it only within a wide one, one behind never.
  auto* object = dynamic_cast<Object*>(seen);
  ASSERT_NE(object, nullptr);
  object->angle = 0.0f;
  struct View {
    TW3DVector eye;
    float degrees;
    uint32_t answer;
  };
  // The angle is the full width of the view, half of it to each side of the facing. The thing is
  // at x 10, z 10: an eye at z 50 is 90 degrees off, outside the 10 of a 20 degree view but inside
  // the 100 of a 200 degree one. An eye at x -30 is 180 degrees off, beyond the 150 that 300
  // degrees allow.
  for (const View& v : {View{{50.0f, 5.0f, 10.0f}, 20.0f, 1}, View{{10.0f, 5.0f, 50.0f}, 20.0f, 0},
                        View{{10.0f, 5.0f, 50.0f}, 200.0f, 1}, View{{-30.0f, 5.0f, 10.0f}, 300.0f, 0}}) {
    SCOPED_TRACE(v.eye.z);
    camera.eye = v.eye;
    Int(Handle(seen));
    Real(v.degrees);
    Call("GAME_THING_CAN_VIEW_CAMERA");
    EXPECT_EQ(ScriptPop(), v.answer);
  }
}

// The script stops at its wait until the test sets the trigger, so the turns before and after that
// moment are checked separately.
TEST_F(PresentationInteractionTest, HandDemonstrationsPlayForTheirTaskAndTriggerOnce) {
  // A compiled name: the string lives in the machine's data segment.
  Quest("demo.txt", R"(global Played = 0
global Trig = 0
global Again = 0
run script Demo

begin script Demo
start
	begin cinema
		start hand demonstration "wave" with pause on trigger
		Played = 1
		wait until hand demonstration trigger
		Trig = 1
		if hand demonstration trigger
			Again = 1
		end if
	end cinema
end script Demo
)");
  ASSERT_EQ(Host().CompileScript("demo.txt"), 0) << Host().LastMessage();
  Turns(3);
  EXPECT_EQ(Host().GetGlobalValue("Played"), 1.0f) << Host().LastMessage();
  ASSERT_FALSE(local.log.empty());
  // A search from the end limited to position 0 succeeds only if the line starts with the text.
  // The task's number follows and is not fixed, so the line is checked in two parts around it. The
  // script gave only "wave"; the folder and the ending were added by the native.
  EXPECT_EQ(local.log[0].rfind("demo .\\Data\\HandDemo\\wave.hnd task ", 0), 0u) << local.log[0];
  EXPECT_NE(local.log[0].find(" pause 1 keep 0"), std::string::npos) << local.log[0];
  EXPECT_EQ(Host().handDemoValue, 1u);
  // After three turns the task is still waiting, so what follows can only come from the trigger
  // set on the next line.
  EXPECT_EQ(Host().GetGlobalValue("Trig"), 0.0f);
  local.trigger = true;
  Turns(3);
  EXPECT_EQ(Host().GetGlobalValue("Trig"), 1.0f);
  EXPECT_EQ(Host().GetGlobalValue("Again"), 0.0f);  // read once, then cleared
  // The task ended: its demonstration is stopped.
  EXPECT_EQ(local.log.back().rfind("stop demo ", 0), 0u) << local.log.back();
}

TEST_F(PresentationInteractionTest, SnapshotsAreStoredAndUpdatedInTheTemplesList) {
  Quest("snap.txt", R"(global Done = 0
run script Snap

begin script Replay(A, B)
start
end script Replay

begin script Snap
start
	snapshot constant 5 quest at position [1, 2, 3] focus [4, 5, 6] success 0.5 alignment 2 constant 7 Replay(10, 20)
	update snapshot constant 5 success 0.75 alignment -0.25 constant 9 Replay(30, 40)
	update snapshot details constant 6 at position [7, 8, 9] focus [1, 1, 1] success 3 alignment 0 constant 2 taking picture
	Done = 6 * 7
end script Snap
)");
  ASSERT_EQ(Host().CompileScript("snap.txt"), 0) << Host().LastMessage();
  Turns(3);
  EXPECT_EQ(Host().GetGlobalValue("Done"), 42.0f) << Host().LastMessage();
  ChallengeSnapshotList& list = TempleData().snapshots;
  // Challenge 5 was updated in place and not added a second time, while the update of challenge 6,
  // which had no entry yet, made one.
  ASSERT_EQ(list.Count(), 2);
  const ChallengeSnapshot* five = list.Get(list.FindSlot(5));
  ASSERT_NE(five, nullptr);
  EXPECT_STREQ(five->scriptName, "Replay");
  // The update's title 9 replaced the 7 of the first statement, just as its success, alignment and
  // arguments replaced the earlier ones.
  EXPECT_EQ(five->titleText, 9);
  EXPECT_FLOAT_EQ(five->progress, 0.75f);
  EXPECT_FLOAT_EQ(five->alignment, -0.25f);
  EXPECT_EQ(five->cameraPosition.y, 2.0f);  // kept: the update takes no picture
  EXPECT_EQ(five->cameraFocus.z, 6.0f);
  EXPECT_EQ(five->gold, 1);  // quest
  ASSERT_EQ(five->argumentCount, 2);
  // The arguments are kept as raw stack words and the script's numbers are reals, so 30 is stored
  // as the bits of 30.0f and has to be copied back into a float.
  float first, second;
  std::memcpy(&first, &five->values[0], sizeof first);
  std::memcpy(&second, &five->values[1], sizeof second);
  EXPECT_EQ(first, 30.0f);
  EXPECT_EQ(second, 40.0f);
  const ChallengeSnapshot* six = list.Get(list.FindSlot(6));
  ASSERT_NE(six, nullptr);
  EXPECT_STREQ(six->scriptName, "");
  EXPECT_EQ(six->argumentCount, 0);
  EXPECT_FLOAT_EQ(six->progress, 1.0f);  // clamped
  // This update does take a picture, so its camera position is stored, unlike that of challenge 5.
  EXPECT_EQ(six->cameraPosition.x, 7.0f);
}

TEST_F(PresentationInteractionTest, ClicksComeFromTheClickCommandOnEveryMachine) {
  // Clicks arrive as commands, and the helpers need an attached session to carry them into a turn.
  OpenSession();
  GameThingWithPos* a = MakeThing(20.0f, 20.0f);
  GameThingWithPos* b = MakeThing(40.0f, 40.0f);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  auto clicked = [&](GameThingWithPos* t) {
    Int(Handle(t));
    Call("GAME_THING_CLICKED");
    return ScriptPop();
  };
  auto positionClicked = [&](float x, float z, float radius) {
    Coord(x, 0.0f, z);
    Real(radius);
    Call("POSITION_CLICKED");
    return ScriptPop();
  };
  EXPECT_EQ(clicked(a), 0u);
  ClickThing(a);
  EXPECT_EQ(clicked(a), 1u);
  EXPECT_EQ(clicked(b), 0u);
  Call("GET_OBJECT_CLICKED");
  EXPECT_EQ(ScriptPop(), Handle(a));
  Call("CLEAR_CLICKED_OBJECT");
  EXPECT_EQ(clicked(a), 0u);
  // A land click: within the radius (equal counts), and it forgets the thing.
  ClickThing(b);
  ClickLand(100.0f, 100.0f);
  EXPECT_EQ(clicked(b), 0u);
  // The point is 3 along x and 4 along z from the click, a distance of exactly 5: inside a radius
  // of 5.0 but outside 4.9.
  EXPECT_EQ(positionClicked(103.0f, 104.0f, 5.0f), 1u);
  EXPECT_EQ(positionClicked(103.0f, 104.0f, 4.9f), 0u);
  Call("CLEAR_CLICKED_POSITION");
  EXPECT_EQ(positionClicked(100.0f, 100.0f, 5.0f), 0u);
  // Forgotten fifteen seconds of turns later.
  ClickThing(a);
  // The two checks stand on either side of the time limit: the click is still known 140 turns
  // after it ran and is gone by 160.
  SessionTurns(140);
  EXPECT_EQ(clicked(a), 1u);
  SessionTurns(20);
  EXPECT_EQ(clicked(a), 0u);
  // A networked game answers true without looking.
  game_->gameMode = 1;
  // No click is on record at this point, since the one on the other thing has just been forgotten,
  // so the true answers come from the game mode alone.
  EXPECT_EQ(clicked(b), 1u);
  EXPECT_EQ(positionClicked(0.0f, 0.0f, 0.0f), 1u);
  game_->gameMode = 0;
  // A deleted thing is no click.
  ClickThing(b);
  // The thing goes after its click was recorded, so the native has to notice that the recorded
  // thing no longer exists; it answers 0 and not the old handle.
  b->Remove(true);
  Call("GET_OBJECT_CLICKED");
  EXPECT_EQ(ScriptPop(), 0u);
}

// A clicked highlight that keeps the player's progress (ids 56, 59, 60, 61,
// not self-activating) asks for a save into slot 14 and stays clicked; any
// other highlight asks for none.
TEST_F(PresentationInteractionTest, AClickedProgressHighlightAsksForTheSaveInSlotFourteen) {
  OpenSession();
  // The two highlights differ only in their place and in the id, 56 against 57, so the id alone
  // decides whether a save is asked for.
  ScriptHighlight* progress = ScriptHighlight::Create(MapCoords::FromText("20.00,20.00"), 0, 56, 0.0f, 1.0f);
  ScriptHighlight* plain = ScriptHighlight::Create(MapCoords::FromText("40.00,40.00"), 0, 57, 0.0f, 1.0f);
  ASSERT_NE(progress, nullptr);
  ASSERT_NE(plain, nullptr);
  GScript& host = game_->script;
  // Takes away any request left from before, so the answers below come from these two clicks. An
  // answer of -1 means that no save is asked for.
  host.TakeSaveRequest();
  auto clicked = [&](GameThingWithPos* t) {
    Int(Handle(t));
    Call("GAME_THING_CLICKED");
    return ScriptPop();
  };
  ClickThing(plain);
  EXPECT_EQ(clicked(plain), 1u);
  EXPECT_EQ(host.TakeSaveRequest(), -1);
  ClickThing(progress);
  EXPECT_EQ(clicked(progress), 1u);
  EXPECT_EQ(host.TakeSaveRequest(), 14);
  // Asked after the save request was taken: neither the request nor the earlier question has
  // cleared the click.
  Call("GET_OBJECT_CLICKED");
  EXPECT_EQ(ScriptPop(), Handle(progress));
}

TEST_F(PresentationInteractionTest, HandPositionLockedInteractionAndHelpNumberAreGameState) {
  OpenSession();
  // The two vectors differ only in y, 0 against 3. The native's answer of 3 below shows that it
  // reports the second one.
  ASSERT_TRUE(game_->packet.SendHand(kCmdHandPosition, CommandVector{5.0f, 0.0f, 6.0f},
                                     CommandVector{5.0f, 3.0f, 6.0f}, 0));
  SessionTurns(1);
  Call("GET_HAND_POSITION");
  // The declarators run from left to right, so z is popped first, as the top of the stack
  // requires. Another order would swap the coordinates.
  const float z = PopReal(), y = PopReal(), x = PopReal();
  EXPECT_EQ(x, 5.0f);
  EXPECT_EQ(y, 3.0f);
  EXPECT_EQ(z, 6.0f);
  GameThingWithPos* thing = MakeThing(30.0f, 30.0f);
  ASSERT_NE(thing, nullptr);
  Int(Handle(thing));
  Call("IS_LOCKED_INTERACTION");
  EXPECT_EQ(ScriptPop(), 0u);
  // This one bit of the map flags is what the native reads; the OR keeps the others as they were.
  // The cast is needed because the OR yields an int.
  thing->mapFlags = static_cast<uint16_t>(thing->mapFlags | 0x0010);
  Int(Handle(thing));
  Call("IS_LOCKED_INTERACTION");
  EXPECT_EQ(ScriptPop(), 1u);
  Int(0);
  Call("IS_LOCKED_INTERACTION");
  EXPECT_EQ(ScriptPop(), 0u);
  // A plain object's help number is its balance record's.
  Int(Handle(thing));
  Call("GET_HELP");
  EXPECT_EQ(PopReal(), 3.0f);
}

// Each bad call stops its task with a message; another script goes on.
TEST_F(PresentationInteractionTest, BadCallsStopTheirTaskWithAMessage) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"key constant 256 down", "KEY_DOWN was given key 256, outside 0 to 255"},
      {"key constant -1 down", "KEY_DOWN was given key -1, outside 0 to 255"},
      {"start immersion constant 48", "START_IMMERSION was given effect 48, outside 0 to 47"},
      {"stop immersion constant -3", "STOP_IMMERSION was given effect -3, outside 0 to 47"},
      {"begin cinema\n\t\tstart hand demonstration \"../../etc/x\"\n\tend cinema",
       "PLAY HAND DEMO names \"../../etc/x\", which is no hand demonstration's file name"},
      {"begin cinema\n\t\tstart hand demonstration \"a\\\\b\"\n\tend cinema", "which is no hand demonstration's file name"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Drops the scripts and globals of the case before, so After and Beats start at 0 again and no
    // older task is still running.
    Host().Reset(false);
    const std::string file = "bad" + std::to_string(n++) + ".txt";
    // A "key" line is a condition and has to stand in an if; the other lines are statements of
    // their own. After would become 2 if the condition held and 1 if the task merely lived past
    // the call, so 0 afterwards means it stopped at the call itself.
    Quest(file, std::string("global After = 0\nglobal Beats = 0\nrun script Bad\nrun script Other\n\n"
                            "begin script Bad\nstart\n\t") +
                    (std::strncmp(c.line, "key", 3) == 0 ? std::string("if ") + c.line + "\n\t\tAfter = 2\n\tend if"
                                                         : std::string(c.line)) +
                    "\n\tAfter = 1\nend script Bad\n\nbegin script Other\nstart\n\twhile Beats < 1000\n\t\tBeats += 1\n"
                    "\tend while\nend script Other\n");
    ASSERT_EQ(Host().CompileScript(file.c_str()), 0) << Host().LastMessage();
    Turns(4);
    EXPECT_EQ(Host().GetGlobalValue("After"), 0.0f);
    EXPECT_NE(Host().LastMessage().find(c.message), std::string::npos) << Host().LastMessage();
    EXPECT_FALSE(Host().IsScriptRunning("Bad"));
    // The other script makes one pass a turn, so two more turns must add exactly 2. Its limit of
    // 1000 is far beyond the few turns run here, so the loop cannot end by itself.
    const float beats = Host().GetGlobalValue("Beats");
    Turns(2);
    EXPECT_EQ(Host().GetGlobalValue("Beats"), beats + 2.0f);
  }
  // The "say" interaction and the snapshot's count, which the statements
  // cannot give wrongly, called directly: the message, and no entry stored.
  ScriptPush(0, VM_BOOL);
  Int(0);
  Int(3);  // no such interaction
  Int(0);
  Call("TEMP_TEXT");
  // Four values were pushed and the native stopped at the bad interaction with two still unread.
  // Called directly there is no task whose stack goes with it, so they are popped by hand and do
  // not lie under the next calls.
  ScriptPop();  // what a stopped task's stack would have taken with it
  ScriptPop();
  EXPECT_NE(Host().LastMessage().find("TEMP_TEXT was given interaction 3"), std::string::npos) << Host().LastMessage();
  // Only the count and, on top of it, the challenge id are pushed: a count of 13 is refused on
  // these two alone, so no argument values are supplied.
  Int(13);  // argument values
  Int(9);   // challenge id
  Call("UPDATE SNAPSHOT");
  EXPECT_NE(Host().LastMessage().find("UPDATE SNAPSHOT of challenge 9 gives 13 argument values"), std::string::npos)
      << Host().LastMessage();
  EXPECT_EQ(TempleData().snapshots.Count(), 0);
  // Missing things answer false or 0 and stop nothing.
  for (const char* name : {"GET_HELP", "GET_FIRST_HELP", "GET_LAST_HELP"}) {
    Int(4000);
    Call(name);
    EXPECT_EQ(PopReal(), 0.0f) << name;
  }
  Int(4000);
  Real(90.0f);
  Call("GAME_THING_CAN_VIEW_CAMERA");
  EXPECT_EQ(ScriptPop(), 0u);
}

}  // namespace
