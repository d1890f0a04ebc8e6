// The help system on a fake machine: reading times by reading speed, the
// letterbox and the text rectangle as widescreen comes and goes, the
// dialogue lock, a spirit's line shown, clicked on and dismissed, the ring of
// texts shown, the markup of the help line, and the saved record's round
// trip with a damaged one refused.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/help/helpdudecontrol.h"
#include "game/help/helpsystem.h"
#include "tests/game_help/wave_image.h"

namespace {

// A machine with a text table, a clock and a turn counter; samples "play"
// until the test says they stopped.
class FakeMachine final : public HelpSurroundings {
 public:
  int32_t GameTurn() override { return turn; }
  bool Networked() override { return networked; }
  HelpEntry Entry(int32_t id) override {
    auto it = texts.find(id);
    if (it == texts.end()) it = texts.find(0);
    return it->second;
  }
  void PlayTextSample(int32_t bank, int32_t sample) override { plain.push_back({bank, sample}); }
  bool TextSamplePlaying(int32_t, int32_t) override { return plainPlaying; }
  void StopTextSamples(int32_t bank) override { stoppedBanks.push_back(bank); }
  uint32_t ScriptTaskType(uint32_t) override { return 0; }
  bool BlockInput(bool block) override {
    blocked = block;
    return false;
  }
  void SetLetterbox(float p) override { letterbox = p; }
  bool ProfileValue(const char* name, float* out) override {
    auto it = profile.find(name);
    if (it == profile.end()) return false;
    *out = it->second;
    return true;
  }
  void PlayLine(int32_t character, int32_t sample) override {
    lines.push_back({character, sample});
    linePlaying[character == 0 ? 0 : 1] = true;
  }
  void StopLine(int32_t character) override { linePlaying[character == 0 ? 0 : 1] = false; }
  bool LinePlaying(int32_t character) override { return linePlaying[character == 0 ? 0 : 1]; }
  uint32_t ClockMs() override { return clock; }
  int32_t ScreenWidth() override { return 800; }
  int32_t ScreenHeight() override { return 600; }
  bool Project(const TW3DVector&, float* x, float* y) override {
    *x = *y = 0.0f;
    return true;
  }

  const uint8_t* LineImage(int32_t, uint32_t* size) override {
    *size = static_cast<uint32_t>(wave.size());
    return wave.empty() ? nullptr : wave.data();
  }
  float ViewScale() override { return 2.5f; }
  bool CursorPixels(float* x, float* y) override {
    *x = 600.0f;
    *y = 450.0f;
    return true;
  }
  void PlayCue(int32_t character, int32_t sample, bool, const TW3DVector*) override { cues.push_back({character, sample}); }
  // The script host's stack and starts as text.
  void ResetScriptStack() override { script.emplace_back("reset"); }
  void PushScriptValue(float value) override { script.push_back("push " + std::to_string(static_cast<int32_t>(value))); }
  bool StartScript(const char* name) override {
    script.push_back(std::string("script ") + name);
    return true;
  }
  std::vector<std::string> script;

  int32_t turn = 100;
  uint32_t clock = 50000;
  std::vector<uint8_t> wave;
  std::vector<std::pair<int32_t, int32_t>> cues;
  bool networked = false;
  bool plainPlaying = false;
  bool linePlaying[2] = {};
  bool blocked = false;
  float letterbox = -1.0f;
  std::map<int32_t, HelpEntry> texts = {
      {0, {0, 0, u"(none)"}},
      {10, {0, 1, u"abcd efgh"}},
      {3000, {kSpeakerGood, 1, u"That is in another god's care."}},
      {3001, {0, 1, u"A plain line of the spirits' bank."}},
      {3629, {0, 1, u"A guidance line."}},
      {3648, {kSpeakerGood, 1, u"Hold on!"}},
      {3660, {kSpeakerEvil, 1, u"Hey!"}},
  };
  std::map<std::string, float> profile;
  std::vector<std::pair<int32_t, int32_t>> plain, lines;
  std::vector<int32_t> stoppedBanks;
};

class HelpSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { Begin(); }
  void Begin() {
    help = std::make_unique<GameHelpSystem>();
    help->SetSurroundings(&machine);
    help->Start();
    ASSERT_TRUE(help->Exists());
  }
  // One rendered frame of `ms`.
  HelpDrawList Frame(float ms) { return help->ProcessFrame(ms); }

  FakeMachine machine;
  std::unique_ptr<GameHelpSystem> help;
};

TEST_F(HelpSystemTest, ReadingTimeFollowsTheReadingSpeed) {
  // Eight letters, base 10 turns, 1 a letter, 100 ms turns: d = f x 1.8 s.
  struct Case {
    float speed;
    int32_t turns;     // end turn - start turn
    int32_t clockMs;   // end clock - start clock
  };
  const Case cases[] = {{0.0f, 54, 5400}, {0.5f, 18, 1800}, {0.75f, 10, 1080}, {1.0f, 3, 360}};
  for (const Case& c : cases) {
    machine.profile["READ_SPEED"] = c.speed;
    Begin();
    help->RunText(10, 0, 0);
    const HelpSaveRecord& r = help->Record();
    EXPECT_EQ(r.endTurn - r.startTurn, c.turns) << "speed " << c.speed;
    EXPECT_NEAR(r.endClock - r.startClock, c.clockMs, 1) << "speed " << c.speed;
    // Read once the end turn has passed, not on it.
    machine.turn = r.endTurn;
    EXPECT_FALSE(help->IsTextRead());
    machine.turn = r.endTurn + 1;
    EXPECT_TRUE(help->IsTextRead());
    machine.turn = 100;
  }
  // Networked, the middle speed whatever this player chose, and the answer by turns alone.
  machine.profile["READ_SPEED"] = 0.0f;
  machine.networked = true;
  Begin();
  help->RunText(10, 1, 0);  // waits for a click: not on a networked machine
  EXPECT_EQ(help->Record().endTurn - help->Record().startTurn, 18);
  machine.turn = help->Record().endTurn + 1;
  EXPECT_TRUE(help->IsTextRead());
}

// The help's balance record, read at the start: its reading times, help
// range and transition; a record that makes no sense gives the built-in
// values, naming what refused it.
TEST_F(HelpSystemTest, TheBalanceRecordSetsTheReadingTimeRangeAndTransition) {
  struct Case {
    const char* what;
    float range, transition;
    int32_t base, perLetter;
    const char* named;  // in the refusal; null: read
  };
  const Case cases[] = {
      {"a help record", 250.0f, 2.0f, 20, 2, nullptr},
      {"an instant transition", 250.0f, 0.0f, 20, 2, nullptr},
      {"a help range of 0", 0.0f, 2.0f, 20, 2, "help range"},
      {"a negative transition", 250.0f, -1.0f, 20, 2, "transition"},
      {"a negative base reading time", 250.0f, 2.0f, -5, 2, "reading time"},
      {"a negative time a letter", 250.0f, 2.0f, 20, -1, "reading time"},
  };
  HelpSystemInfo& record = HelpSystemInfoTable()[0];
  for (const Case& c : cases) {
    record.own.SetF32(0, c.range);
    record.own.SetF32(4, c.transition);
    record.own.SetI32(8, c.base);
    record.own.SetI32(12, c.perLetter);
    std::string why;
    const HelpSystemBalance b = ReadHelpBalance(record, &why);
    if (c.named == nullptr) {
      EXPECT_EQ(why, "") << c.what;
      EXPECT_EQ(b.helpRange, c.range) << c.what;
      EXPECT_EQ(b.transitionSeconds, c.transition) << c.what;
    } else {
      EXPECT_NE(why.find(c.named), std::string::npos) << c.what << ": " << why;
      EXPECT_EQ(b.helpRange, HelpSystemBalance{}.helpRange) << c.what;
      EXPECT_EQ(b.baseReadingTurns, HelpSystemBalance{}.baseReadingTurns) << c.what;
    }
  }
  // Started on the record: eight letters at the middle speed read in
  // 20 + 8 x 2 turns, and the letterbox takes its 2 s to come.
  record.own.SetF32(0, 250.0f);
  record.own.SetF32(4, 2.0f);
  record.own.SetI32(8, 20);
  record.own.SetI32(12, 2);
  Begin();
  record.own = {};
  EXPECT_EQ(help->Info().helpRange, 250.0f);
  help->RunText(10, 0, 0);
  EXPECT_EQ(help->Record().endTurn - help->Record().startTurn, 36);
  help->SetWidescreen(true, 0);
  Frame(1000.0f);
  EXPECT_NEAR(help->WidescreenProgress(), 0.5f, 0.05f);
  // No tables read: the built-in values, nothing said.
  std::string why;
  EXPECT_EQ(ReadHelpBalance(HelpSystemInfo{}, &why).baseReadingTurns, HelpSystemBalance{}.baseReadingTurns);
  EXPECT_EQ(why, "");
}

TEST_F(HelpSystemTest, LetterboxBarsAndTheTextRectangleFollowWidescreen) {
  // 800 x 600: full bars of (600 - 450) / 2 = 75.
  EXPECT_EQ(GameHelpSystem::LetterboxHeight(800, 600, 1.0f), 75);
  EXPECT_EQ(GameHelpSystem::LetterboxHeight(800, 600, 0.5f), 37);
  const HelpRect open = GameHelpSystem::TextRect(800, 600, 0);
  EXPECT_EQ(open.bottom, 584);
  EXPECT_EQ(open.top, 508);
  const HelpRect boxed = GameHelpSystem::TextRect(800, 600, 75);
  EXPECT_EQ(boxed.bottom, 513);
  EXPECT_EQ(boxed.top, 437);
  EXPECT_EQ(boxed.right, 800);

  Frame(16.0f);
  EXPECT_FLOAT_EQ(machine.letterbox, 0.0f);
  EXPECT_FALSE(help->SetWidescreen(true, 5));
  EXPECT_TRUE(machine.blocked) << "a script's widescreen holds the input";
  EXPECT_TRUE(help->HoldsInput());
  Frame(500.0f);
  EXPECT_FLOAT_EQ(machine.letterbox, 0.5f);
  EXPECT_TRUE(help->IsWidescreenMoving());
  // Off halfway: the same height, then back down.
  EXPECT_TRUE(help->SetWidescreen(false, 0));
  Frame(0.0f);
  EXPECT_FLOAT_EQ(machine.letterbox, 0.5f);
  Frame(250.0f);
  EXPECT_FLOAT_EQ(machine.letterbox, 0.25f);
  Frame(300.0f);
  EXPECT_FLOAT_EQ(machine.letterbox, 0.0f);
  EXPECT_FALSE(help->IsWidescreenMoving());
  // The reset transition jumps to the end.
  help->SetWidescreen(true, 0);
  help->ResetWidescreenTransition();
  Frame(0.0f);
  EXPECT_FLOAT_EQ(machine.letterbox, 1.0f);
  EXPECT_FALSE(help->HoldsInput()) << "the game's own widescreen leaves the input";
  EXPECT_EQ(help->Text()->Rect().bottom, 513) << "the text stands above the bottom bar";
}

// A script's widescreen belongs to the task that switched it on: another
// task's switch changes nothing, and the owner's stopping gives it back.
TEST_F(HelpSystemTest, AScriptsWidescreenBelongsToItsTask) {
  help->ScriptSetWidescreen(true, 5);
  EXPECT_EQ(help->Record().widescreenOn, 1);
  EXPECT_EQ(help->Record().widescreenOwner, 5);
  help->ScriptSetWidescreen(false, 6);
  EXPECT_EQ(help->Record().widescreenOn, 1) << "another task's switch is refused";
  help->ReleaseWidescreen(6);
  EXPECT_EQ(help->Record().widescreenOn, 1);
  help->ReleaseWidescreen(5);
  EXPECT_EQ(help->Record().widescreenOn, 0) << "the owner stopped";
  EXPECT_EQ(help->Record().widescreenOwner, 0);
  help->ScriptSetWidescreen(true, 6);
  EXPECT_EQ(help->Record().widescreenOwner, 6) << "free again: any task takes it";
  help->ScriptSetWidescreen(false, 6);
  EXPECT_EQ(help->Record().widescreenOn, 0);
}

TEST_F(HelpSystemTest, OneDialogueAtATime) {
  EXPECT_TRUE(help->OpenDialogue(7));
  EXPECT_TRUE(help->IsSpiritBusy());
  EXPECT_FALSE(help->OpenDialogue(8)) << "a second task waits";
  help->RunText(3000, 0, 0);
  EXPECT_TRUE(help->HasText());
  help->CloseDialogue(8);
  EXPECT_EQ(help->Record().dialogueOwner, 7) << "only the owner closes it";
  help->SetWidescreen(true, 7);
  help->CloseDialogue(7);
  EXPECT_EQ(help->Record().dialogueOwner, 0);
  EXPECT_FALSE(help->HasText());
  EXPECT_EQ(help->Record().widescreenOn, 0) << "closing switches widescreen off";
  EXPECT_FALSE(help->IsSpiritBusy());
  // Widescreen held by a script keeps every dialogue out.
  help->SetWidescreen(true, 9);
  EXPECT_FALSE(help->OpenDialogue(10));
  help->ReleaseWidescreen(10);
  EXPECT_EQ(help->Record().widescreenOn, 1) << "only its holder releases it";
  help->ReleaseWidescreen(9);
  EXPECT_TRUE(help->OpenDialogue(10));
}

TEST_F(HelpSystemTest, ASpiritsLineIsShownSpokenClickedAndDismissed) {
  ASSERT_TRUE(help->OpenDialogue(3));
  help->GetSpirit(1)->Appear(true);
  help->RunText(3648, 1, 0);  // the good spirit's line, waiting for a click
  ASSERT_EQ(machine.lines.size(), 1u);
  EXPECT_EQ(machine.lines[0].first, 0) << "the good spirit is character 0";
  EXPECT_EQ(machine.lines[0].second, HelpSpokenLine(3648).sample);
  EXPECT_EQ(HelpSpokenLine(3648).bank, kBankHelpSprites);
  EXPECT_TRUE(help->GetSpirit(1)->IsOut());
  EXPECT_TRUE(help->GetSpirit(2)->IsAtHome());
  EXPECT_EQ(help->GetSpeaker(3648), 1);
  EXPECT_EQ(help->GetSpeaker(3660), 2);
  // The line on the screen in the good spirit's colour over the panel.
  HelpDrawList shown;
  for (int i = 0; i < 40; ++i) shown = Frame(25.0f);
  ASSERT_TRUE(shown.panel);
  EXPECT_EQ(shown.panelArgb, 128u << 24);
  ASSERT_EQ(shown.lines.size(), 1u);
  EXPECT_EQ(shown.lines[0].text, u"Hold on!");
  EXPECT_EQ(shown.lines[0].argb & 0xFFFFFFu, SpeakerColour(kSpeakerGood));
  EXPECT_EQ(shown.lines[0].argb >> 24, 255u) << "arrived at full alpha";
  EXPECT_GT(help->Control()->Visibility(0), 0.5f);
  // Waiting for the click: not read, and a click too soon is not taken.
  EXPECT_FALSE(help->IsTextRead());
  EXPECT_EQ(help->HandleClick(true, false), 1);
  EXPECT_EQ(help->Record().waitForClick, 1);
  machine.turn += 11;
  EXPECT_EQ(help->HandleClick(true, false), 1);
  EXPECT_EQ(help->Record().waitForClick, 0) << "the click ends the wait";
  EXPECT_FALSE(help->IsTextRead()) << "the spirit still speaks";
  machine.linePlaying[0] = false;
  Frame(16.0f);  // the advisers notice the line ended
  EXPECT_FALSE(help->IsTextRead()) << "just spoke";
  machine.clock += 300;
  EXPECT_TRUE(help->IsTextRead());
  // The skip key breaks off the speech: the spirit interjects, the villagers' lines stop.
  help->RunText(3648, 0, 0);
  machine.turn += 11;
  EXPECT_EQ(help->HandleClick(false, true), kHelpClickUsed);
  EXPECT_EQ(machine.stoppedBanks, std::vector<int32_t>{kBankVillagers});
  ASSERT_GE(machine.lines.size(), 3u) << "the interjection spoken";
  // Dismissed: the dialogue ends, the text goes, the spirit flies home.
  help->CloseDialogue(3);
  EXPECT_FALSE(help->HasText());
  for (int i = 0; i < 20; ++i) shown = Frame(25.0f);
  EXPECT_FALSE(shown.panel);
  EXPECT_TRUE(shown.lines.empty());
  EXPECT_TRUE(help->GetSpirit(1)->IsAtHome());
  EXPECT_TRUE(help->GetSpirit(0) == help->GetSpirit(2) && help->GetSpirit(3) == help->GetSpirit(2))
      << "every number but 1 is the evil spirit";
}

// The advisers hear and see this machine through the help: the tags of the
// line it plays, its view, its cursor and cues; and the help's own
// widescreen.
TEST_F(HelpSystemTest, TheAdvisersReachTheMachineThroughTheHelp) {
  machine.wave = helptest::Wave(22050, {{1, 0}}, {{1, "[G A Hover]"}});
  help->GetSpirit(1)->Appear(true);
  help->RunText(3648, 0, 0);
  Frame(25.0f);
  HelpDudeControl* control = help->Control();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->Dude(0).Tags().size(), 1u) << "the line's tags";
  AdviserVoice& voice = control->Voice();
  EXPECT_FLOAT_EQ(voice.ViewScale(), 2.5f);
  uint32_t size = 0;
  EXPECT_EQ(voice.LineImage(0, &size), machine.wave.data());
  voice.PlayCue(1, 9, false, nullptr);
  EXPECT_EQ(machine.cues, (std::vector<std::pair<int32_t, int32_t>>{{1, 9}}));
  // The cursor's pull stands where the machine's cursor is.
  const HelpDudeInfluence& pull = control->Dude(0).Influence(4);
  EXPECT_FLOAT_EQ(pull.cx, 0.5f);
  EXPECT_FLOAT_EQ(pull.cy, 0.375f);
  EXPECT_LT(pull.strength, 0.0f);
  EXPECT_FALSE(voice.Widescreen());
  ASSERT_TRUE(help->OpenDialogue(5));
  help->SetWidescreen(true, 5);
  EXPECT_TRUE(voice.Widescreen());
  Frame(25.0f);
  EXPECT_EQ(control->Dude(0).Influence(4).strength, 0.0f) << "no pull under the bars";
}

// The camera's turning speed at its reference 7: the full comment plays as a
// plain sample of the advisers' bank in the turn's confirmations step; the
// tilt's reference is 5.
// The creature's advice: its switch as the settings and the scripts set it,
// and its script stack and help script reaching the host only while the help
// runs on a machine outside a networked game.
TEST_F(HelpSystemTest, TheCreaturesAdviceFollowsItsSwitchAndReachesTheHostOnlyAlone) {
  EXPECT_TRUE(help->CreatureHelpOn()) << "on unless the profile turns it off";
  help->SetCreatureHelp(0);
  EXPECT_FALSE(help->CreatureHelpOn());
  help->SetCreatureHelp(1);
  EXPECT_TRUE(help->CreatureHelpOn());
  const std::vector<std::string> advice = {"reset", "push 1106", "script HelpForCreatureJustText"};
  const struct {
    const char* what;
    bool networked, running;
    std::vector<std::string> reached;
  } cases[] = {
      {"alone", false, true, advice},
      {"networked", true, true, {}},
      {"the help stopped", false, false, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    machine.networked = k.networked;
    Begin();
    machine.script.clear();
    if (!k.running) {
      help->Stop();
      EXPECT_EQ(machine.script, std::vector<std::string>{"reset"}) << "the stack left empty as the help ends";
      machine.script.clear();
    }
    help->CreatureHelpResetStack();
    help->CreatureHelpPush(1106.0f);
    EXPECT_EQ(help->CreatureHelpStartScript("HelpForCreatureJustText"), !k.reached.empty());
    EXPECT_EQ(machine.script, k.reached);
    if (!k.running) EXPECT_FALSE(help->CreatureHelpOn()) << "no help: no creature help";
  }
  machine.networked = false;
}

TEST_F(HelpSystemTest, TheCameraSpeedCommentsWatchTheirSpeed) {
  help->StartAngleSound(0, true);
  EXPECT_EQ(*help->AngleSoundValue(0), 0.0f);
  *help->AngleSoundValue(0) = 7.0f;
  machine.turn = 400;
  help->ConfirmationTurn();
  ASSERT_EQ(machine.plain.size(), 1u);
  EXPECT_EQ(machine.plain[0].first, kBankHelpSprites);
  EXPECT_EQ(machine.plain[0].second, kConfirmationFull);
  help->StartAngleSound(1, true);
  *help->AngleSoundValue(1) = 5.0f;
  machine.turn = 401;
  help->ConfirmationTurn();
  ASSERT_EQ(machine.plain.size(), 2u) << "the tilt at its reference 5";
  help->StartAngleSound(1, false);
  machine.turn = 700;
  help->ConfirmationTurn();
  EXPECT_EQ(machine.plain.size(), 2u);
}

TEST_F(HelpSystemTest, SpokenLinesOfOtherSpeakersPlayAsSamples) {
  // A line of the spirits' bank with no spirit speaking it is a plain sample.
  help->RunText(3001, 0, 0);
  ASSERT_EQ(machine.plain.size(), 1u);
  EXPECT_EQ(machine.plain[0].first, kBankHelpSprites);
  EXPECT_TRUE(machine.lines.empty());
  EXPECT_TRUE(help->IsTextRead()) << "no spirit has a line";
  // While a guidance line plays the end clock keeps moving; read once it stops.
  help->RunText(3629, 0, 0);
  ASSERT_EQ(machine.plain.size(), 2u);
  EXPECT_EQ(machine.plain[1].first, kBankGuidance);
  machine.plainPlaying = true;
  EXPECT_FALSE(help->IsTextRead());
  EXPECT_EQ(help->Record().endClock, static_cast<int32_t>(machine.clock) + 450);
  machine.plainPlaying = false;
  machine.clock += 449;
  EXPECT_FALSE(help->IsTextRead());
  machine.clock += 1;
  EXPECT_TRUE(help->IsTextRead());
}

TEST_F(HelpSystemTest, TheHistoryKeepsTheNewest1024) {
  EXPECT_EQ(help->GetHistory(0), nullptr);
  help->RunText(7000, 0, 0);  // beyond the table: entry 0
  ASSERT_NE(help->GetHistory(0), nullptr);
  EXPECT_EQ(help->GetHistory(0)->textId, 0);
  EXPECT_EQ(help->Text()->Line(0), u"(none)");
  // The table's last id is 6973: 6974 is beyond it.
  help->RunText(6974, 0, 0);
  EXPECT_EQ(help->GetHistory(0)->textId, 0);
  help->RunText(6973, 0, 0);
  EXPECT_EQ(help->GetHistory(0)->textId, 6973);
  for (int32_t i = 1; i <= 1100; ++i) help->RunText(i % 2 == 0 ? 10 : 3000, i, 0);
  EXPECT_EQ(help->Record().historyFill, 1024);
  EXPECT_EQ(help->GetHistory(0)->argument1, 1100);
  EXPECT_EQ(help->GetHistory(1023)->argument1, 1100 - 1023);
  EXPECT_EQ(help->GetHistory(1024), nullptr);
  EXPECT_EQ(help->GetHistory(-1), nullptr);
}

TEST(HelpText, MarkupColoursBreaksAndValues) {
  struct Case {
    const char16_t* text;
    int32_t speaker;
    std::vector<std::u16string> words;
    uint32_t firstColour;
  };
  const Case cases[] = {
      {u"cost $$5", 0, {u"cost", u"$5"}, 0xFFFFFF},
      {u"\\\\back", 0, {u"\\back"}, 0xFFFFFF},
      {u"$C0evil", kSpeakerEvil, {u"evil"}, 180u << 16 | 180u << 8 | 255u},
      {u"$C16711680red", kSpeakerGood, {u"red"}, 0xFF0000},
      {u"a$Nb", 0, {u"a", u"b"}, 0xFFFFFF},
      {u"$F2$M7x", 0, {u"x"}, 0xFFFFFF},
      {u"$D left", 0, {u"2.500", u"left"}, 0xFFFFFF},
      {u"$P", 0, {u"2.500%"}, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    const std::vector<HelpToken> tokens = ParseHelpMarkup(c.text, c.speaker, 2.5f);
    std::vector<std::u16string> words;
    for (const HelpToken& t : tokens) words.push_back(t.word);
    EXPECT_EQ(words, c.words);
    if (!tokens.empty()) EXPECT_EQ(tokens[0].rgb, c.firstColour);
  }
  EXPECT_TRUE(ParseHelpMarkup(u"a$Nb", 0, 0.0f)[1].breakBefore);
  EXPECT_EQ(ParseHelpMarkup(std::u16string(50, u'w'), 0, 0.0f).size(), 2u) << "a word holds at most 47";
  EXPECT_EQ(HelpText::CountLetters(u"$C0ab  cd$N e"), 5);
}

TEST(HelpText, ASeventhLineReplacesTheOldestAndLinesShrinkWithAge) {
  HelpText text(600);
  text.SetRect(HelpRect{0, 437, 800, 513});
  for (int i = 1; i <= 7; ++i) text.AddLine(std::u16string(u"line ") + static_cast<char16_t>(u'0' + i), 0.0f, 0);
  EXPECT_EQ(text.Line(0), u"line 7");
  EXPECT_EQ(text.Line(5), u"line 2") << "line 1 is gone";
  // Halfway in six lines show, once arrived four, each smaller and fainter.
  HelpDrawList half = text.Frame(1.0f / 0.006f, true, true);
  EXPECT_EQ(half.lines.size(), 6u);
  HelpDrawList all = text.Frame(1000.0f, true, true);
  ASSERT_EQ(all.lines.size(), 4u);
  EXPECT_FLOAT_EQ(all.lines[0].size, 20.0f);
  EXPECT_FLOAT_EQ(all.lines[1].size, 20.0f * 0.86f);
  EXPECT_EQ(all.lines[1].argb >> 24, static_cast<uint32_t>(static_cast<int32_t>(0.86f * 255.0f) - 20));
  EXPECT_LT(all.lines[0].y, all.lines[1].y) << "older lines below the newest";
  text.DropText();
  EXPECT_TRUE(text.Frame(16.0f, true, true).lines.empty());
}

// The record in a memory image.
std::vector<uint8_t> Written(GameHelpSystem& help) {
  GameOSFile out;
  GameOSFile::BeginSave();
  out.StartMemoryOnly();
  GameArchive ar(&out, GameArchive::Mode::kWrite);
  help.Archive(ar);
  EXPECT_EQ(GameOSFile::writeOk, 1);
  return out.TakeBuffer();
}

std::string ReadInto(GameHelpSystem& help, std::vector<uint8_t> bytes) {
  GameOSFile in;
  in.ReadFromImage(std::move(bytes), 0);
  in.formatVersion = kSaveFormatCurrent;
  GameOSFile::BeginLoad();
  GameArchive ar(&in, GameArchive::Mode::kRead);
  help.Archive(ar);
  if (GameOSFile::readOk == 1) return "";
  return in.LastError().empty() ? std::string("refused") : in.LastError();
}

TEST_F(HelpSystemTest, TheSavedRecordComesBackAndADamagedOneIsRefused) {
  ASSERT_TRUE(help->OpenDialogue(4));
  help->RunText(3000, 1, 7);
  help->SetWidescreen(true, 4);
  Frame(300.0f);
  const std::vector<uint8_t> bytes = Written(*help);

  GameHelpSystem loaded;
  loaded.SetSurroundings(&machine);
  loaded.Start();
  ASSERT_EQ(ReadInto(loaded, bytes), "");
  loaded.AfterLoad();
  const HelpSaveRecord& a = help->Record();
  const HelpSaveRecord& b = loaded.Record();
  EXPECT_EQ(b.dialogueOwner, 4);
  EXPECT_EQ(b.shownIds[0], 3000);
  EXPECT_EQ(b.waitForClick, 1);
  EXPECT_EQ(b.widescreenOwner, 4);
  EXPECT_FLOAT_EQ(b.widescreenTimer, a.widescreenTimer);
  EXPECT_EQ(b.historyFill, 1);
  EXPECT_EQ(b.history[0].argument2, 7);
  EXPECT_EQ(std::memcmp(a.history, b.history, sizeof a.history), 0);
  EXPECT_EQ(loaded.Text()->Line(0), u"That is in another god's care.") << "the text redrawn from its ids";
  EXPECT_TRUE(Written(loaded) == bytes) << "written again, the same bytes";

  // A history index beyond the ring, and a cut record.
  std::vector<uint8_t> damaged = bytes;
  const size_t historyAt = damaged.size() - 4 - kHelpHistoryCount * 16 - 8;
  const int32_t bad = 2000;
  std::memcpy(damaged.data() + historyAt, &bad, 4);
  GameHelpSystem other;
  other.SetSurroundings(&machine);
  other.Start();
  EXPECT_NE(ReadInto(other, damaged).find("help history"), std::string::npos);
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
  EXPECT_NE(ReadInto(other, cut), "");
}

}  // namespace
