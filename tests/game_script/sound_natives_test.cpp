// The sound and music natives: what each hands the game's sound (recorded
// here in place of the sound manager) and what it answers, the defaults a
// missing thing or an out-of-range music type gets, and a script of their
// statements compiled and run in a headless game, whose state they leave as
// it was.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/state/standins/nohelp.h"
#include "game/core/state/standins/nosound.h"
#include "game/script/nativetable.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "tests/game_script/script_world.h"

using namespace scripttest;

namespace {

// The game's sound as the natives see it, every call written down.
class RecordingSound final : public NoSound {
 public:
  void PlayScriptSample(int32_t bank, int32_t sample, uint32_t id, const TW3DVector* at, bool placed) override {
    Note("sample %d %d id %u at %s placed %d", bank, sample, id, Where(at).c_str(), placed ? 1 : 0);
  }
  void StopScriptSample(int32_t bank, int32_t sample, uint32_t id) override {
    Note("stop %d %d id %u", bank, sample, id);
  }
  // The question is noted as well as answered, so a test sees both that a native asked and with
  // which arguments. The yes/no queries that leave a note share the one answer field.
  bool ScriptSamplePlaying(int32_t bank, int32_t sample, uint32_t id) override {
    Note("playing? %d %d id %u", bank, sample, id);
    return answer;
  }
  void PlayScriptSay(int32_t text, uint32_t id, const TW3DVector* at, bool placed) override {
    Note("say %d id %u at %s placed %d", text, id, Where(at).c_str(), placed ? 1 : 0);
  }
  void StopScriptSay(int32_t text, uint32_t id) override { Note("stop say %d id %u", text, id); }
  bool ScriptSayPlaying(int32_t text, uint32_t id) override {
    Note("say playing? %d id %u", text, id);
    return answer;
  }
  // WaveInstalled, CurrentMusic and MusicLine answer without a note, so a native may read them and
  // Take still gives "" when it asked nothing else.
  bool WaveInstalled() override { return wave; }
  void SetScriptMusic(int32_t type) override { Note("music %d", type); }
  int32_t CurrentMusic() override { return current; }
  int32_t MusicLine() override { return line; }
  // Both the count and the log change here: the log shows that the clearing came before the new
  // music, the count that it took effect.
  void ClearMusicLine() override {
    line = 0;
    Note("clear line");
  }
  void AttachThingMusic(int32_t type, GameThingWithPos* t) override { Note("attach %d %s", type, Name(t)); }
  void DetachThingMusic(GameThingWithPos* t) override { Note("detach %s", Name(t)); }
  void MoveThingMusic(GameThingWithPos* t, GameThingWithPos* to) override { Note("move %s %s", Name(t), Name(to)); }
  void EnableThingMusic(GameThingWithPos* t, int32_t on) override { Note("enable %s %d", Name(t), on); }
  // The map position is turned back into world coordinates before it is noted, so the expected
  // text can hold the numbers the script pushed, as (40,0,60).
  void SetThingMusicPosition(GameThingWithPos* t, const MapCoords& at) override {
    TW3DVector w;
    at.ToWorld(&w);
    Note("position %s %s", Name(t), Where(&w).c_str());
  }
  void RestartThingMusic(GameThingWithPos* t) override { Note("restart %s", Name(t)); }
  bool ThingMusicPlayed(GameThingWithPos* t) override {
    Note("played? %s", Name(t));
    return answer;
  }
  // 250 here and 300 in MusicTypeDistance differ from each other and from the default 0, so a
  // popped result tells which of the three it came from.
  float ThingMusicDistance(GameThingWithPos* t) override {
    Note("distance %s", Name(t));
    return 250.0f;
  }
  float MusicTypeDistance(int32_t type) override {
    Note("type distance %d", type);
    return 300.0f;
  }

  // Joins the calls since the last Take with "; " and empties the list. Each case thus sees its
  // own calls, and "" means that nothing was recorded.
  std::string Take() {
    std::string all;
    for (const std::string& s : calls) all += (all.empty() ? "" : "; ") + s;
    calls.clear();
    return all;
  }

  // Name knows these two things by pointer. SetUp fills them in; until then both are null, and a
  // null thing would print as "A".
  GameThingWithPos* a = nullptr;
  GameThingWithPos* b = nullptr;
  bool answer = false;
  bool wave = true;
  // -1 is none of the music types the tests ask about, so no type counts as playing until a test
  // sets this.
  int32_t current = -1;
  int32_t line = 0;
  std::vector<std::string> calls;

 private:
  // The format attribute counts the hidden this as argument 1, so the format string is 2 and its
  // values start at 3. A note longer than 159 characters is cut, not overrun.
  __attribute__((format(printf, 2, 3))) void Note(const char* format, ...) {
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    calls.emplace_back(text);
  }
  // Anything but the fixture's two markers prints as "?", also the markers a script makes for
  // itself: hence "attach 47 ?" in the compiled script's test.
  const char* Name(GameThingWithPos* t) const { return t == a ? "A" : t == b ? "B" : "?"; }
  // A null position gives "none", which tells a line spoken without a place from one at (0,0,0).
  // With %g whole numbers print without decimals: 10.0f becomes 10.
  static std::string Where(const TW3DVector* at) {
    if (at == nullptr) return "none";
    char text[64];
    std::snprintf(text, sizeof text, "(%g,%g,%g)", at->x, at->y, at->z);
    return text;
  }
};

// The help as the music queries read it: the text-read state and the
// speaker kinds of the text table (3000 is an adviser's line).
class RecordingHelp final : public NoHelp {
 public:
  bool IsTextRead() override { return read; }
  // The kind decides which ids STOP_SOUND_EFFECT stops for a spoken line: 3000, of kind 2, is
  // stopped with 9996 alone, while 3001, of kind 1, is stopped with 9998 and then 9997.
  int32_t TextSpeakerKind(int32_t textId) override { return textId == 3000 ? 2 : 1; }
  bool read = false;
};

// Puts the two recorders in the game's context for the length of a test. They are members of the
// fixture, so they outlive the game that points at them.
class SoundNativesTest : public ScriptWorld {
 protected:
  // The base SetUp comes first because it makes game_, through which Host() and Context() are
  // reached.
  void SetUp() override {
    ScriptWorld::SetUp();
    ASSERT_TRUE(Host().LoadScriptMachine()) << Host().MachineProblem();
    // Install hands back what it replaces; the old pointers are kept for TearDown.
    oldSound_ = game_->Context().Install(static_cast<GameSound*>(&sound_));
    oldHelp_ = game_->Context().Install(static_cast<HelpSystem*>(&help_));
    sound_.a = ScriptMarker::Create(MapCoords::FromCell(10, 10));
    sound_.b = ScriptMarker::Create(MapCoords::FromCell(20, 20));
  }
  // The old sound and help go back before the base TearDown, which deletes the game and its
  // context with it.
  void TearDown() override {
    game_->Context().Install(oldSound_);
    game_->Context().Install(oldHelp_);
    ScriptWorld::TearDown();
  }
  // A record of 0 or more is run as it stands, and the name then serves for messages alone; -1
  // looks the number up by name. A failed ASSERT here leaves this helper, not the test that called
  // it.
  static void Call(const char* name, int32_t record = -1) {
    const int32_t n = record >= 0 ? record : NativeNumber(name);
    ASSERT_GT(n, 0) << name;
    ASSERT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n))) << name;
    TheNativeFunctionTable()[n].Function();
  }
  static void Int(int32_t v) { ScriptPush(static_cast<uint32_t>(v), VM_INTEGER); }
  static void Bool(bool v) { ScriptPush(v ? 1u : 0u, VM_BOOL); }
  static void Real(float v) { ScriptPushFloat(v); }
  static void Coord(float x, float y, float z) {
    // ScriptPush takes a 32-bit word, so the float's bits are copied over; a cast would turn 10.0f
    // into the integer 10. The coordinates go on as x, y, z, which leaves z on top.
    for (float v : {x, y, z}) {
      uint32_t w;
      std::memcpy(&w, &v, sizeof w);
      ScriptPush(w, VM_COORD);
    }
  }
  // A null thing is pushed as handle 0, the way the tests write a missing reference.
  static void Thing(GameThingWithPos* t) {
    ScriptPush(static_cast<uint32_t>(t != nullptr ? ScriptManage::GetHandle(t, 0) : 0), VM_THING);
  }
  // The records of the two forms of one name.
  static constexpr int32_t kMusicPlayedObject = 191;
  // This form takes a music type, the other a thing. One name cannot tell the two apart, so the
  // tests pass the record number to Call.
  static constexpr int32_t kMusicPlayedType = 350;

  RecordingSound sound_;
  RecordingHelp help_;
  GameSound* oldSound_ = nullptr;
  HelpSystem* oldHelp_ = nullptr;
};

// Each statement native: its arguments as the compiler pushes them, and
// what reaches the sound. Nothing is left on the stack.
TEST_F(SoundNativesTest, StatementsReachTheSoundWithTheirArguments) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, as a plain function pointer requires; the recorder comes in as
    // a parameter so that a case can reach its markers or set its line.
    void (*push)(RecordingSound&);
    const char* expected;
    int32_t record;
  };
  // Arguments are pushed in order, the last one on top. PLAY_SOUND_EFFECT gets Int(5) then Int(1)
  // and reports "sample 1 5 id 5": the bank is pushed after the sample, and the sample number
  // serves as the id too.
  const Case cases[] = {
      {"PLAY_SOUND_EFFECT", [](RecordingSound&) { Int(5); Int(1); Coord(10, 2, 20); Bool(true); },
       "sample 1 5 id 5 at (10,2,20) placed 1", -1},
      {"PLAY_SOUND_EFFECT", [](RecordingSound&) { Int(6); Int(1); Coord(0, 0, 0); Bool(false); },
       "sample 1 6 id 6 at (0,0,0) placed 0", -1},
      // A player's line and the game's; placed only with a position.
      {"GAME_PLAY_SAY_SOUND_EFFECT", [](RecordingSound&) { Bool(true); Int(3000); Coord(1, 2, 3); Bool(true); },
       "say 3000 id 9997 at (1,2,3) placed 1", -1},
      {"GAME_PLAY_SAY_SOUND_EFFECT", [](RecordingSound&) { Bool(false); Int(3001); Coord(0, 0, 0); Bool(false); },
       "say 3001 id 9999 at none placed 0", -1},
      // Text ids past the say table speak row 0.
      {"GAME_PLAY_SAY_SOUND_EFFECT", [](RecordingSound&) { Bool(false); Int(7000); Coord(0, 0, 0); Bool(false); },
       "say 0 id 9999 at none placed 0", -1},
      {"STOP_SOUND_EFFECT", [](RecordingSound&) { Bool(false); Int(5); Int(1); }, "stop 1 5 id 5", -1},
      // A spoken line: an adviser's with its own id, any other with both.
      {"STOP_SOUND_EFFECT", [](RecordingSound&) { Bool(true); Int(3000); Int(1); }, "stop say 3000 id 9996", -1},
      {"STOP_SOUND_EFFECT", [](RecordingSound&) { Bool(true); Int(3001); Int(1); },
       "stop say 3001 id 9998; stop say 3001 id 9997", -1},
      {"START_MUSIC", [](RecordingSound& s) { s.line = 4; Int(12); Real(0.0f); }, "clear line; music 12", -1},
      {"STOP_MUSIC", [](RecordingSound&) {}, "music 0", -1},
      {"ATTACH_MUSIC", [](RecordingSound& s) { Int(7); Thing(s.a); }, "attach 7 A", -1},
      {"DETACH_MUSIC", [](RecordingSound& s) { Thing(s.a); }, "detach A", -1},
      {"MOVE_MUSIC", [](RecordingSound& s) { Thing(s.a); Thing(s.b); }, "move A B", -1},
      {"ENABLE_DISABLE_MUSIC", [](RecordingSound& s) { Int(0); Thing(s.b); }, "enable B 0", -1},
      {"RESTART_MUSIC", [](RecordingSound& s) { Thing(s.b); }, "restart B", -1},
      {"SET_MUSIC_PLAY_POSITION", [](RecordingSound& s) { Thing(s.a); Coord(40, 0, 60); }, "position A (40,0,60)",
       -1},
  };
  for (const Case& c : cases) {
    c.push(sound_);
    Call(c.name, c.record);
    EXPECT_EQ(sound_.Take(), c.expected) << c.name;
    // Popping an empty stack is taken to give 0, so a nonzero value here is an argument the native
    // did not pop.
    EXPECT_EQ(ScriptPop(), 0u) << c.name << " left its arguments";
  }
  // The START_MUSIC case set the line to 4, and no later case touches it, so 0 can come only from
  // ClearMusicLine.
  EXPECT_EQ(sound_.line, 0) << "starting music clears the line count";
}

// Bad references and music types outside 1..84: nothing reaches the sound.
TEST_F(SoundNativesTest, MissingThingsAndOutOfRangeTypesDoNothing) {
  struct Case {
    const char* name;
    void (*push)(RecordingSound&);
  };
  // 0 and 85 lie just outside the range at either end. MOVE_MUSIC is tried with each of its two
  // things missing in turn, since it needs both.
  const Case cases[] = {
      {"ATTACH_MUSIC", [](RecordingSound&) { Int(7); Thing(nullptr); }},
      {"ATTACH_MUSIC", [](RecordingSound& s) { Int(0); Thing(s.a); }},
      {"ATTACH_MUSIC", [](RecordingSound& s) { Int(85); Thing(s.a); }},
      {"DETACH_MUSIC", [](RecordingSound&) { Thing(nullptr); }},
      {"MOVE_MUSIC", [](RecordingSound& s) { Thing(s.a); Thing(nullptr); }},
      {"MOVE_MUSIC", [](RecordingSound& s) { Thing(nullptr); Thing(s.a); }},
      {"ENABLE_DISABLE_MUSIC", [](RecordingSound&) { Int(1); Thing(nullptr); }},
      {"RESTART_MUSIC", [](RecordingSound&) { Thing(nullptr); }},
      {"SET_MUSIC_PLAY_POSITION", [](RecordingSound&) { Thing(nullptr); Coord(1, 2, 3); }},
  };
  for (const Case& c : cases) {
    c.push(sound_);
    Call(c.name);
    EXPECT_EQ(sound_.Take(), "") << c.name;
    EXPECT_EQ(ScriptPop(), 0u) << c.name;
  }
  // A handle that names nothing, and one whose thing has gone.
  ScriptPush(400, VM_THING);
  Call("RESTART_MUSIC");
  GameThingWithPos* gone = ScriptMarker::Create(MapCoords::FromCell(5, 5));
  // The handle has to be taken while the marker still exists; after Remove the number is all the
  // script would have left.
  const int32_t h = ScriptManage::GetHandle(gone, 0);
  gone->Remove(true);
  ScriptPush(static_cast<uint32_t>(h), VM_THING);
  Call("DETACH_MUSIC");
  // One Take covers both calls above: neither the unknown handle nor the stale one may reach the
  // sound.
  EXPECT_EQ(sound_.Take(), "");
}

// The queries: one result each, this machine's answer or the default.
TEST_F(SoundNativesTest, QueriesAnswerTheSoundOrTheirDefaults) {
  // The recorder answers false by default, so true makes the 1s below come from the sound rather
  // than from a native that gives 0.
  sound_.answer = true;
  Int(5);
  Int(1);
  Call("GAME_SOUND_PLAYING");
  EXPECT_EQ(ScriptPop(), 1u);
  Bool(true);
  Int(7000);  // row 0
  Call("SAY_SOUND_EFFECT_PLAYING");
  EXPECT_EQ(ScriptPop(), 1u);
  Thing(sound_.a);
  Call("MUSIC_PLAYED", kMusicPlayedObject);
  EXPECT_EQ(ScriptPop(), 1u);
  EXPECT_EQ(sound_.Take(), "playing? 1 5 id 5; say playing? 0 id 9997; played? A");

  // A missing thing: played, and no range; types outside 1..84: no range.
  Thing(nullptr);
  // The recorder would say true here as well. That this 1 is the native's own default shows in the
  // empty Take further down: the sound was never asked.
  Call("MUSIC_PLAYED", kMusicPlayedObject);
  EXPECT_EQ(ScriptPop(), 1u);
  Thing(nullptr);
  Call("GET_MUSIC_OBJ_DISTANCE");
  EXPECT_EQ(ScriptPopFloat(), 0.0f);
  for (int32_t type : {0, 85, -3}) {
    Int(type);
    Call("GET_MUSIC_ENUM_DISTANCE");
    EXPECT_EQ(ScriptPopFloat(), 0.0f) << type;
    EXPECT_EQ(ScriptPop(), 0u) << "one result";
  }
  EXPECT_EQ(sound_.Take(), "");
  Thing(sound_.b);
  Call("GET_MUSIC_OBJ_DISTANCE");
  EXPECT_EQ(ScriptPopFloat(), 250.0f);
  // 84 is the last type in range, so this one reaches the sound where 85 above did not.
  Int(84);
  Call("GET_MUSIC_ENUM_DISTANCE");
  EXPECT_EQ(ScriptPopFloat(), 300.0f);
  EXPECT_EQ(sound_.Take(), "distance B; type distance 84");

  // With wave output: the music type against the current music, the line
  // reached against the one asked (truncated).
  sound_.current = 12;
  // Type 12 is the current music and so has not finished playing: the answer is 0. Type 13 is not
  // current and counts as played: 1.
  for (int32_t type : {12, 13}) {
    Int(type);
    Call("MUSIC_PLAYED", kMusicPlayedType);
    EXPECT_EQ(ScriptPop(), type == 12 ? 0u : 1u) << type;
  }
  sound_.line = 2;
  for (float line : {1.0f, 2.9f, 3.0f}) {
    Real(line);
    Call("LAST_MUSIC_LINE");
    EXPECT_EQ(ScriptPop(), line < 3.0f ? 1u : 0u) << line;
  }
  Call("SOUND_EXISTS");
  EXPECT_EQ(ScriptPop(), 1u);
  // Without: the help's text-read state answers both.
  sound_.wave = false;
  // The current music is still 12 and the line still 2, which with wave output would answer 1 to
  // both questions. The 0s for an unread text show that the help is asked instead.
  for (bool read : {false, true}) {
    help_.read = read;
    Int(13);
    Call("MUSIC_PLAYED", kMusicPlayedType);
    EXPECT_EQ(ScriptPop(), read ? 1u : 0u);
    Real(0.0f);
    Call("LAST_MUSIC_LINE");
    EXPECT_EQ(ScriptPop(), read ? 1u : 0u);
  }
  Call("SOUND_EXISTS");
  EXPECT_EQ(ScriptPop(), 0u);
  EXPECT_EQ(ScriptPop(), 0u) << "nothing more on the stack";
}

// The statements and conditions as a script writes them, compiled and run
// in a headless game.
TEST_F(SoundNativesTest, AScriptOfSoundStatementsCompilesAndRuns) {
  Quest("sound.txt", R"(
global Range = 0
global Done = 0
run script Sound

begin script Sound
	Post = marker at [2500, 0, 2500]
	Far = marker at [2600, 0, 2600]
start
	start sound constant 5 at [10, 0, 20]
	start sound constant 6 AUDIO_SFX_BANK_TYPE_IN_GAME
	start say sound constant 3000
	start say extra sound constant 3001 at [1, 2, 3]
	stop sound constant 5
	stop say sound constant 3000
	start music MUSIC_TYPE_SCRIPT_HERMIT
	attach music MUSIC_TYPE_SCRIPT_PIPER_TUNE to Post
	set Post music position to [2510, 0, 2520]
	disable music on Post
	restart music on Post
	move music from Post to Far
	Range = get Far music distance
	enable angle sound
	disable pitch sound
	wait until music MUSIC_TYPE_SCRIPT_HERMIT played
	if Post music played and sound exists
		Done = 1
	end if
	detach music from Far
	stop music
end script Sound
)");
  ASSERT_EQ(Host().CompileScript("sound.txt"), 0) << Host().LastMessage();
  Host().AutoStart();
  sound_.answer = true;
  // 49 is the number MUSIC_TYPE_SCRIPT_HERMIT compiles to, as "music 49" below shows. While it is
  // current the wait does not end, so Range is already set but Done is not.
  sound_.current = 49;  // the script's music plays: the wait holds
  Turns(3);
  EXPECT_EQ(Host().GetGlobalValue("Done"), 0.0f);
  EXPECT_EQ(Host().GetGlobalValue("Range"), 250.0f);
  // -1 is not 49, so the wait ends. The if that follows then needs answer for "Post music played"
  // and wave for "sound exists"; both are true.
  sound_.current = -1;  // and has ended
  Turns(2);
  EXPECT_EQ(Host().GetGlobalValue("Done"), 1.0f);
  const std::string calls = sound_.Take();
  // Each text is looked for anywhere in the log, so other calls may stand between them. "clear
  // line; music 49" is one entry because the clearing must come directly before the music. The
  // plain say has the game's id 9999 and no place, the extra one the player's 9997 with its
  // position.
  for (const char* expected :
       {"sample 1 5 id 5 at (10,0,20) placed 1", "sample 1 6 id 6 at (0,0,0) placed 0",
        "say 3000 id 9999 at none placed 0", "say 3001 id 9997 at (1,2,3) placed 1", "stop 1 5 id 5",
        "stop say 3000 id 9996", "clear line; music 49", "attach 47 ?", "enable ? 0", "music 0"})
    EXPECT_NE(calls.find(expected), std::string::npos) << expected << " in: " << calls;
  EXPECT_EQ(Host().LastMessage().find("not available"), std::string::npos) << Host().LastMessage();
}

}  // namespace
