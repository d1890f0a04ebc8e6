// The creature's periphery: the chat lines it shows (bounded) and the chat
// log its player's machine keeps; the player's mood brought by command 88
// and the scene it plays, whose closing steps always find their slots; the
// web page filled from a template and the package beside it, with a hostile
// name kept inside the profile's page folder and escaped on the page; the
// debug page of the debug creature alone; the mind's dump with heap offsets,
// alike for two identical runs; the body's sums and their dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gdata.h"
#include "game/core/command/commandrecord.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/systems/frontend.h"
#include "game/core/local/debuglog.h"
#include "game/core/state/standins/nofrontend.h"
#include "game/world/creature/creaturehelp.h"
#include "game/world/creature/creaturelearning.h"
#include "game/world/creature/creatures.h"
#include "game/world/magic/reaction.h"
#include "game/world/people/town.h"
#include "game/world/weather/climate.h"
#include "game/world/creature/creatureswapminds.h"
#include "game/world/creature/creaturewebpage.h"
#include "tests/game_world_creature/creature_fixture.h"
#include "tests/support/creature_help_recorder.h"
#include "twfile/tw_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/self_command.h"

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The profile folder the tests name, and the debug page's lines.
class TestFrontEnd : public NoFrontEnd {
 public:
  std::string ProfileFolder() override { return profile; }
  void PrintOnDebugPage(int32_t page, const char* line) override {
    if (page == 2) lines.push_back(line);
  }
  std::string profile = "Profiles\\Ann";
  std::vector<std::string> lines;
};

class CreaturePeriphery : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    old_ = game_->Context().Install(&front_);
    fs::create_directories("Profiles/Ann");
  }
  void TearDown() override {
    CloseGameLogFile(GameLog::Creatures);
    SetGameLogSwitch(GameLog::Creatures, false);
    game_->Context().Install(old_);
    CreatureTest::TearDown();
  }
  std::u16string Line(Creature* c, int32_t n) {
    std::u16string text;
    EXPECT_EQ(c->GetChatLine(n, nullptr, &text, nullptr, nullptr), 1) << "line " << n;
    return text;
  }
  // A second player's creature (player 1 gets a temple of its own).
  Creature* MakeBos() {
    if (game_->temples.Of(1) == nullptr)
      EXPECT_EQ(Citadel::Create(MapCoords::FromCell(80, 80), &CitadelHeartInfoTable()[0], 1, 0.0f), 1);
    return Make(MapCoords::FromCell(80, 84), 1);
  }

  TestFrontEnd front_;
  FrontEnd* old_ = nullptr;
};

}  // namespace

TEST_F(CreaturePeriphery, ChatLinesShowBoundedAndTheLocalPlayersCreatureLogsThem) {
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  c->ReceiveChat(u"hi", -1, u"Ann", 0, 0);
  EXPECT_EQ(Line(c, 0), u"Ann: hi");
  EXPECT_EQ(c->GetChatLine(1, nullptr, nullptr, nullptr, nullptr), 0) << "no line past the list";
  EXPECT_EQ(c->chat.displayTime, 3.0f);
  const fs::path log = "Profiles/Ann/chat.log";
  EXPECT_EQ(ReadText(log), "Ann: hi\n");
  uint32_t colour = 0;
  float scale = 0.0f;
  ASSERT_EQ(c->GetChatLine(0, &colour, nullptr, &scale, nullptr), 1);
  EXPECT_EQ(colour, 0xff808080u | (game_->Context().World().PlayerColour(0) >> 1));
  EXPECT_EQ(scale, 1.0f);
  // The own line shows without the name and keeps the speech up longer.
  c->ReceiveChat(u"me", -1, u"Ann", 0, kCreatureChatOwnLine);
  EXPECT_EQ(Line(c, 1), u"me");
  EXPECT_EQ(c->chat.displayTime, 6.0f);

  // A flood: the list keeps its last 32 lines, the log every one.
  for (int i = 0; i < 40; ++i) {
    const std::string t = "line " + std::to_string(i);
    c->ReceiveChat(std::u16string(t.begin(), t.end()).c_str(), -1, u"Ann", 0, 0);
  }
  ASSERT_EQ(c->chat.lines.size(), static_cast<size_t>(kCreatureChatLines));
  EXPECT_EQ(Line(c, 0), u"Ann: line 8");
  EXPECT_EQ(Line(c, kCreatureChatLines - 1), u"Ann: line 39");
  std::string logged = ReadText(log);
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 42);
  EXPECT_NE(logged.find("Ann: line 0\n"), std::string::npos);

  // An over-long line is cut (255 shown, 1023 bytes logged), a line break
  // in it cannot start a forged line of the log, and an over-long name is
  // cut to a player's name.
  std::u16string longText(2000, u'x');
  longText[5] = u'\n';
  const std::u16string longName(100, u'N');
  c->ReceiveChat(longText.c_str(), -1, longName.c_str(), 0, 0);
  const std::u16string shown = Line(c, kCreatureChatLines - 1);
  EXPECT_EQ(shown.size(), static_cast<size_t>(kCreatureChatTextMax));
  EXPECT_EQ(shown.substr(0, kCreatureNameSize + 1), std::u16string(kCreatureNameSize - 1, u'N') + u": ");
  logged = ReadText(log);
  const std::string last = logged.substr(logged.rfind("NNN: "));
  EXPECT_EQ(last, "NNN: " + std::string(5, 'x') + " " + std::string(1017, 'x') + "\n");
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 43);

  // Another player's creature hears alike but its log is not this machine's;
  // a creature without an owner shows no line.
  Creature* bos = MakeBos();
  ASSERT_NE(bos, nullptr);
  bos->ReceiveChat(u"hello", -1, u"Ann", 0, 0);
  EXPECT_EQ(Line(bos, 0), u"Ann: hello");
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 43);
  EXPECT_EQ(ReadText(log), logged);
  Creature* wild = Make(kField, -1);
  ASSERT_NE(wild, nullptr);
  wild->ReceiveChat(u"hi", -1, u"Ann", 0, 0);
  EXPECT_EQ(wild->GetChatLine(0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Creature::ChatLineCallback(nullptr, 0, nullptr, nullptr, nullptr, nullptr), 0);
}

namespace {

// What a mood's reaction left: the plan and the scene queued.
struct MoodCase {
  float amount;
  int32_t desire;     // the plan's
  int32_t onlyDesire;  // -1: 5 or 27
  int32_t stored;
  float dance;  // the closing dance's value (-1: not checked)
};

}  // namespace

TEST_F(CreaturePeriphery, TheMoodCommandPlaysAScenesWhoseClosingStepsAlwaysFit) {
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  const float inf = std::numeric_limits<float>::infinity();
  const MoodCase cases[] = {
      {0.0f, 9, 9, 0, -1.0f},
      {10.0f, 9, 30, 100, 60.0f},
      {0.5f, 9, 30, 5, 10.0f},
      {-1.0f, 27, -1, -10, -1.0f},
      {std::numeric_limits<float>::quiet_NaN(), 27, -1, -10, -1.0f},  // no number: cross
      {inf, 9, 30, 1000, 60.0f},                                     // held within the link's range
  };
  for (const MoodCase& m : cases) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      game_->data.syncSeed = seed * 7919u;
      // The mood comes as the creature's command data: flag word, amount.
      CommandRecord r;
      r.SetCode(kCmdCreatureCommandData);
      r.SetObject(c);
      r.SetFloat(16, 1.0f);
      r.SetFloat(20, m.amount);
      c->mind.learning.smoothedFeedback = 0.6f;
      ASSERT_EQ(game_->dispatcher.Dispatch(r, 0), CommandResult::Handled);
      const std::string at = "amount " + std::to_string(m.amount) + " seed " + std::to_string(seed);
      EXPECT_EQ(c->mind.learning.smoothedFeedback, 0.0f) << "the recent feedback is answered; " << at;
      EXPECT_EQ(c->mind.plan.desire, m.desire) << at;
      if (m.desire == 9)
        EXPECT_TRUE(c->mind.plan.action == 168 || c->mind.plan.action == kActionLookAtCamera) << at;
      else
        EXPECT_EQ(c->mind.plan.action, 160) << at;
      EXPECT_EQ(c->mind.forced, 1);
      EXPECT_EQ(c->mind.moodAmount, m.stored) << at;
      EXPECT_EQ(c->mind.moodBelief, c);
      if (m.onlyDesire >= 0) EXPECT_EQ(c->mind.onlyDesire, m.onlyDesire) << at;
      else EXPECT_TRUE(c->mind.onlyDesire == 5 || c->mind.onlyDesire == 27) << at;
      const CreatureSubActionAgenda& a = c->agenda;
      ASSERT_GE(a.count, 8) << at;
      ASSERT_LE(a.count, CreatureSubActionAgenda::kSlots) << at;
      EXPECT_EQ(a.slots[0].kind, 31) << "the first step turns to the camera; " << at;
      if (m.amount > 0.0f) {
        // The pleased scene closes with its pose and its dance.
        EXPECT_EQ(a.slots[a.count - 2].kind, kSubActionStaticAction) << at;
        EXPECT_EQ(a.slots[a.count - 1].kind, 94) << at;
        EXPECT_EQ(a.slots[a.count - 1].value, m.dance) << at;
      } else if (m.amount == 0.0f) {
        bool closing = false;
        for (int32_t i = 0; i < a.count; ++i)
          closing = closing || (a.slots[i].kind == kSubActionStaticAction && a.slots[i].integer == 38);
        EXPECT_TRUE(closing) << at;
      }
    }
  }
  // A flag word of 0 brings no mood.
  c->StopAction(1, 1);
  CommandRecord r;
  r.SetCode(kCmdCreatureCommandData);
  r.SetObject(c);
  r.SetFloat(20, 1.0f);
  c->mind.learning.smoothedFeedback = 0.6f;
  ASSERT_EQ(game_->dispatcher.Dispatch(r, 0), CommandResult::Handled);
  EXPECT_NE(c->mind.plan.desire, 9);
  EXPECT_EQ(c->mind.learning.smoothedFeedback, 0.6f);
}

// Each scene's steps show its own faces, among them the face callbacks that
// take turns between two or three expressions by the mind's counter; the
// pleased and the cross scenes offer their help text (row 37, variants 0
// and 1), the neutral one none.
TEST_F(CreaturePeriphery, TheMoodScenesShowTheirTurnTakingFacesAndOfferTheirHelp) {
  // The help's advice as text, for a creature of player 0.
  testsupport::CreatureHelpRecorder adviser(0);
  const testsupport::ScopedCreatureAdviser set(&adviser);
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  c->developmentStage = 13;
  const struct {
    const char* what;
    float amount;
    std::vector<int32_t> faces;        // every slot's face is one of these
    std::vector<int32_t> turnTaking;  // and each of these shows in some scene
    std::vector<std::string> help;     // the advice of the scene
  } cases[] = {
      {"pleased", 0.5f, {kFaceNone, 16, 21, kFace16Or25}, {kFace16Or25},
       {"reset", "push 1105", "script HelpForCreatureJustText"}},
      {"cross", -0.5f, {kFaceNone, 20, kFace18Or17, kFace19Or24}, {kFace18Or17, kFace19Or24},
       {"reset", "push 1106", "script HelpForCreatureJustText"}},
      {"neutral", 0.0f, {kFaceNone, kFace22Or21Or25}, {kFace22Or21Or25}, {}},
  };
  int32_t turn = 1000;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // A turn of its own, long after the last advice.
    turn += 100000;
    GetGameData()->gameTurn = turn;
    adviser.given.clear();
    std::vector<int32_t> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      game_->data.syncSeed = seed * 7919u;
      c->ReactToPlayerMood(k.amount);
      if (seed == 1) EXPECT_EQ(adviser.given, k.help);
      const CreatureSubActionAgenda& a = c->agenda;
      for (int32_t i = 0; i < a.count; ++i) {
        const int32_t face = a.slots[i].faceExpression;
        EXPECT_NE(std::find(k.faces.begin(), k.faces.end(), face), k.faces.end())
            << "slot " << i << " face " << face << " seed " << seed;
        seen.push_back(face);
      }
    }
    for (int32_t face : k.turnTaking) EXPECT_NE(std::find(seen.begin(), seen.end(), face), seen.end()) << face;
  }
}

// A swap rescales the second creature's magic charges (those of the mind it
// took) by what its body's kind asks of each type over what the first
// body's kind asks, truncated, and keeps them when the first asks nothing;
// the first creature's charges come over as they were.
TEST_F(CreaturePeriphery, ASwapRescalesTheSecondCreaturesChargesByTheKindsPractices) {
  constexpr int32_t kType = 7;
  CreatureInfo* kindA = CreatureKindRecord(2);
  CreatureInfo* kindB = CreatureKindRecord(5);
  auto& row = static_cast<CreatureActionKnownAboutEntry&>(CreatureMagicActionKnownAboutTable()[kType]).own;
  const int32_t neededBefore = row.I32(learningbalance::kKnownPracticesNeeded);
  const float factorA = kindA->own.F32(learningbalance::kKindPracticeFactor);
  const float factorB = kindB->own.F32(learningbalance::kKindPracticeFactor);
  const struct {
    int32_t needed;
    float factorA, factorB;
    int32_t expected;  // the second's charge after the swap, of the first's 7
  } cases[] = {
      {10, 1.0f, 1.5f, 10},  // 7 x 1.5 = 10.5
      {10, 2.0f, 1.0f, 3},   // 7 x 0.5 = 3.5
      {0, 1.0f, 2.0f, 7},    // the first body asks nothing: ratio 1
  };
  if (game_->temples.Of(1) == nullptr)
    ASSERT_EQ(Citadel::Create(MapCoords::FromCell(80, 80), &CitadelHeartInfoTable()[0], 1, 0.0f), 1);
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.needed << " needed, factors " << k.factorA << ", " << k.factorB);
    row.SetI32(learningbalance::kKnownPracticesNeeded, k.needed);
    kindA->own.SetF32(learningbalance::kKindPracticeFactor, k.factorA);
    kindB->own.SetF32(learningbalance::kKindPracticeFactor, k.factorB);
    Creature* a = Creature::CreateForPlayer(kTemple, kindA, &game_->players[0]);
    Creature* b = Creature::CreateForPlayer(MapCoords::FromCell(80, 84), kindB, &game_->players[1]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->mind.magicCharges[kType] = 7;
    b->mind.magicCharges[kType] = 5;
    Creature::SwapMinds(a, b);
    EXPECT_EQ(b->mind.magicCharges[kType], k.expected);
    EXPECT_EQ(a->mind.magicCharges[kType], 5);
    a->Remove(true);
    b->Remove(true);
    DeleteAllWorldThings();
  }
  row.SetI32(learningbalance::kKnownPracticesNeeded, neededBefore);
  kindA->own.SetF32(learningbalance::kKindPracticeFactor, factorA);
  kindB->own.SetF32(learningbalance::kKindPracticeFactor, factorB);
}

// The online link's mood sample reads the player's recent feedback as the
// learning smooths it (each stroke or slap x: s = 0.4 s + 0.6 x) against the
// link's first baseline, and the creature's desire 5 against the second;
// each difference clamped to [-1, 1] joins the accumulator and both
// baselines go to 0.
TEST_F(CreaturePeriphery, TheMoodSampleReadsTheSmoothedPlayerFeedback) {
  constexpr int32_t kLinkDesire = 5;
  const struct {
    const char* what;
    std::vector<float> feedback;
    float baseline;
  } cases[] = {{"no feedback", {}, -0.25f},
               {"a stroke", {1.0f}, 0.0f},
               {"a stroke then a slap", {1.0f, -1.0f}, 0.8f},
               {"two light strokes", {0.3f, 0.5f}, 0.1f}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Creature* c = Make(kField, 0);
    ASSERT_NE(c, nullptr);
    double smoothed = 0.0;
    for (const float x : k.feedback) {
      c->mind.learning.ReceivePlayerFeedback(*c, x);
      smoothed = 0.4 * smoothed + 0.6 * x;
    }
    c->mind.desires.value[kLinkDesire] = 0.4f;
    c->chat.linkBaseline[0] = k.baseline;
    c->chat.linkBaseline[1] = 0.1f;
    float accumulator[2] = {0.5f, 0.0f};
    c->AddMoodSample(accumulator);
    EXPECT_NEAR(accumulator[0], 0.5 + std::clamp(smoothed - k.baseline, -1.0, 1.0), 1e-5);
    EXPECT_NEAR(accumulator[1], 0.3, 1e-6);
    EXPECT_EQ(c->chat.linkBaseline[0], 0.0f);
    EXPECT_EQ(c->chat.linkBaseline[1], 0.0f);
    c->Remove(true);
    DeleteAllWorldThings();
  }
}

TEST_F(CreaturePeriphery, TheWebPageFillsTheTemplateWithTheCreaturesValuesAndKeepsAHostileNameInItsFolder) {
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  c->SetLife(0.75f);
  c->physique.strength = 0.625f;
  c->statistics[kStatBattlesWon] = 3;
  c->mind.desires.value[0] = 0.5f;
  // A test template: two keys, an unknown one and an unclosed one.
  fs::create_directories("scripts");
  { std::ofstream("scripts/creature_html.tmpl") << "<p>[$name$] [$health$]</p>\n<p>[$nothing$] [$name</p>\n"; }
  c->ExportWebPage();
  EXPECT_EQ(ReadText("Profiles/Ann/html/Ann.html"), "<p>Ann 0.75</p>\n<p>[$nothing$] [$name</p>\n");

  // The game's own template, parsed back: every value as the creature has it.
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  fs::copy_file(fs::path(build) / "world" / "scripts" / "creature_html.tmpl", "scripts/creature_html.tmpl",
                fs::copy_options::overwrite_existing);
  c->ExportWebPage();
  const std::string page = ReadText("Profiles/Ann/html/Ann.html");
  ASSERT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("</html>"), std::string::npos);
  EXPECT_EQ(page.find("[$"), std::string::npos) << "every key of the template has a value";
  std::map<std::string, std::string> cells;
  const std::regex cell("<td id=\"([a-z-]+)\">([^<]*)</td>");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), cell); it != std::sregex_iterator(); ++it)
    cells[(*it)[1]] = (*it)[2];
  EXPECT_EQ(cells["health"], "0.75");
  EXPECT_EQ(cells["strength"], "0.62");
  EXPECT_EQ(cells["num-battles-won"], "3");
  EXPECT_EQ(cells["age"], std::to_string(c->physique.age));
  EXPECT_EQ(std::stof(cells["alignment"]), std::round(c->alignment.value * 100.0f) / 100.0f);
  EXPECT_NE(page.find("<h1>Ann</h1>"), std::string::npos);

  // The package: the values in 500-byte entries, the newest first.
  TWFile package;
  ASSERT_EQ(package.SetName("Profiles/Ann/creature.twp"), TW_OK);
  ASSERT_EQ(package.Open(TW_FILE_READ_ONLY), TW_OK);
  const uint32_t size = package.GetSegmentSize("CREATURE");
  ASSERT_NE(size, 0xFFFFFFFFu);
  ASSERT_EQ(size % kCreatureHtmlEntryBytes, 0u);
  std::vector<char> block(size);
  ASSERT_EQ(package.GetSegmentData("CREATURE", block.data(), size, 0), TW_OK);
  std::map<std::string, std::string> entries;
  for (uint32_t at = 0; at < size; at += kCreatureHtmlEntryBytes)
    entries[std::string(&block[at])] = std::string(&block[at + kCreatureHtmlEntryBytes / 2]);
  EXPECT_EQ(entries["name"], "Ann");
  EXPECT_EQ(entries["health"], "0.75");
  EXPECT_TRUE(entries.count("desire-" + std::string(CreatureInitialDesireInfoTable()[0].own.Text(0))));
  EXPECT_EQ(entries["beliefs_23"], "0");
  EXPECT_EQ(entries.count("spell_received_1046"), 0u) << "no received spell, no entry";
  EXPECT_EQ(entries["how_nice_player_has_been"], "1133") << "a niceness of 0 is the middle band";
  EXPECT_EQ(entries["how_much_attention_player_has_given_me"], "1137");
  EXPECT_NE(package.GetSegmentSize("PICTURES"), 0xFFFFFFFFu);
  package.Close();

  // A hostile name: the page stays in the profile's page folder, named by
  // the safe name, and the page shows the name escaped.
  const std::u16string hostile = u"../../<b>x";  // safe: "_______b_x"
  std::memset(c->name, 0, sizeof c->name);
  std::copy(hostile.begin(), hostile.end(), c->name);
  c->ExportWebPage();
  EXPECT_TRUE(fs::exists("Profiles/Ann/html/_______b_x.html"));
  EXPECT_FALSE(fs::exists("<b>x.html"));
  EXPECT_FALSE(fs::exists("Profiles/<b>x.html"));
  const std::string hostilePage = ReadText("Profiles/Ann/html/_______b_x.html");
  EXPECT_NE(hostilePage.find("<h1>../../&lt;b&gt;x</h1>"), std::string::npos);
  // Without a profile nothing is written.
  front_.profile.clear();
  fs::remove_all("Profiles");
  c->ExportWebPage();
  EXPECT_FALSE(fs::exists("Profiles"));
}

namespace {

// The package's values by key.
std::map<std::string, std::string> PackageValues(const char* path) {
  std::map<std::string, std::string> entries;
  TWFile package;
  if (package.SetName(path) != TW_OK || package.Open(TW_FILE_READ_ONLY) != TW_OK) return entries;
  const uint32_t size = package.GetSegmentSize("CREATURE");
  if (size != 0xFFFFFFFFu && size % kCreatureHtmlEntryBytes == 0) {
    std::vector<char> block(size);
    if (package.GetSegmentData("CREATURE", block.data(), size, 0) == TW_OK)
      for (uint32_t at = 0; at < size; at += kCreatureHtmlEntryBytes)
        entries[std::string(&block[at])] = std::string(&block[at + kCreatureHtmlEntryBytes / 2]);
  }
  package.Close();
  return entries;
}

}  // namespace

// The page's attention text is 1137 plus five times the mind's count of the
// player's attention over the turns lived, truncated and at most 4.
TEST_F(CreaturePeriphery, TheWebPageTellsTheAttentionTheMindCounted) {
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  const struct {
    int32_t attention, turns;
    const char* text;
  } cases[] = {
      {5, 0, "1137"},     // no turns lived yet
      {10, 100, "1137"},  // 0.5
      {50, 100, "1139"},  // 2.5
      {20, 10, "1141"},   // 10: the cap
      {-50, 10, "1137"},  // no count below none
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.attention << " in " << k.turns << " turns");
    c->mind.attitude.attention = k.attention;
    c->physique.turnsUpdated = k.turns;
    c->ExportWebPage();
    EXPECT_EQ(PackageValues("Profiles/Ann/creature.twp")["how_much_attention_player_has_given_me"], k.text);
  }
}

TEST_F(CreaturePeriphery, OnlyTheDebugCreatureWritesTheDebugPage) {
  Creature* first = Make(kTemple, 0);
  Creature* wild = Make(kField, -1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(wild, nullptr);
  ASSERT_EQ(game_->creatures.DebugCreature(), first);
  wild->ShowDebugPage();
  EXPECT_TRUE(front_.lines.empty());
  first->attentionTimer = 7;
  first->ShowDebugPage();
  ASSERT_GE(front_.lines.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(front_.lines.begin(), front_.lines.begin() + 4),
            (std::vector<std::string>{" ", "Creature", " ", "IsShowingDevelopmentHelpScript: false"}));
  EXPECT_NE(std::find(front_.lines.begin(), front_.lines.end(), "AttentionTimer: 7"), front_.lines.end());
  EXPECT_NE(std::find(front_.lines.begin(), front_.lines.end(), "Leash not controlling"), front_.lines.end());
  EXPECT_EQ(front_.lines.back(), "Normal");
}

// The debug page tells the attitude of a town within 100 of the creature,
// the climate's temperature where it stands, and the deed a stroke or slap
// would now credit (its credit as the priority).
TEST_F(CreaturePeriphery, TheDebugPageTellsTheNearTownsAttitudeTheTemperatureThereAndTheTrainingAction) {
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  GClimate* climate = GClimate::EnsureGameWide();
  ASSERT_NE(climate, nullptr);
  climate->temperature.current = 7.0f;  // counts twice far from a local climate
  auto has = [&](const std::string& line) {
    return std::find(front_.lines.begin(), front_.lines.end(), line) != front_.lines.end();
  };
  auto townLines = [&]() {
    return std::count_if(front_.lines.begin(), front_.lines.end(),
                         [](const std::string& l) { return l.rfind("Town attitude: ", 0) == 0; });
  };
  c->ShowDebugPage();
  EXPECT_EQ(townLines(), 0) << "no town near";
  EXPECT_TRUE(has("Temperature at creature pos: 14.00"));
  EXPECT_TRUE(has("NO RECENT ACTION FOR TRAINING"));

  Town* town = MakeSetupTown(MapCoords::FromCell(44, 40), 0, 0, 1);
  ASSERT_NE(town, nullptr);
  const struct {
    int32_t attitude;
    const char* line;  // null: none
  } cases[] = {{Town::kAttitudeNovelty, "Town attitude: NEW Creature"},
               {Town::kAttitudeIgnore, "Town attitude: IGNORE Creature"},
               {Town::kAttitudeCuriosity, "Town attitude: CURIOUS to Creature"},
               {Town::kAttitudeFear, "Town attitude: FEAR of Creature"},
               {Town::kAttitudeRespect, "Town attitude: RESPECT Creature"},
               {7, nullptr}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.attitude);
    town->GetCreatureRecord(c)->attitude = k.attitude;
    front_.lines.clear();
    c->ShowDebugPage();
    if (k.line != nullptr) EXPECT_TRUE(has(k.line));
    EXPECT_EQ(townLines(), k.line != nullptr ? 1 : 0);
  }

  // A deed still running earns the whole credit when its action earns feedback.
  constexpr int32_t kEatAlive = 11;
  auto& eat = CreatureActionInfoTable()[kEatAlive].own;
  eat.SetI32(learningbalance::kActionEarnsFeedback, 1);
  CreatureContext deed;
  deed.hasPlan = true;
  deed.action = kEatAlive;
  c->mind.learning.lessons.Add(deed, nullptr);
  front_.lines.clear();
  c->ShowDebugPage();
  EXPECT_TRUE(has(std::string("TRAINING ACTION: ") + CreatureActionTableRow(kEatAlive).name + " (PRIORITY: 1.00)"));
  EXPECT_FALSE(has("NO RECENT ACTION FOR TRAINING"));
  eat.SetI32(learningbalance::kActionEarnsFeedback, 0);

  // A current reaction shows its kind's name.
  Reaction::OpenList();
  Reaction* food = Reaction::Create(town, kReactionFood, &game_->players[0]);
  ASSERT_NE(food, nullptr);
  c->currentReaction = food;
  front_.lines.clear();
  c->ShowDebugPage();
  const std::string name = ReactionKindOf(kReactionFood).name;
  ASSERT_FALSE(name.empty());
  EXPECT_TRUE(has("Reaction: " + name));
  c->currentReaction = nullptr;
  Reaction::RemoveAll();
}

namespace {

constexpr const char* kDumpChild = "VELDMARK_SYNC_DUMP_CHILD";

// Runs the dump's child test in a process of its own (the same binary),
// which writes its creature log to the path; false when it did not run.
bool RunDumpChild(const std::string& path) {
  const std::string self = testsupport::SelfCommand(std::string(kDumpChild) + "='" + path + "'",
                                                    "CreaturePeriphery.SyncDumpChild");
  if (self.empty()) return false;
  const std::string command = self + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 && fs::exists(path);
}

}  // namespace

// The child: two creatures, one planning about the other, a few turns with
// the creature log on, then the mind's dump and the body's once more.
TEST_F(CreaturePeriphery, SyncDumpChild) {
  const char* path = std::getenv(kDumpChild);
  if (path == nullptr) GTEST_SKIP() << "run by TheSyncDumpsOfTwoIdenticalRunsAreAlikeAndNameThingsByHeapOffsets";
  Creature* c = Make(kTemple, 0);
  Creature* other = Make(kField, -1);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(OpenGameLogFile(GameLog::Creatures, path));
  SetGameLogSwitch(GameLog::Creatures, true);
  c->ForceAction(3, other, 19, other, nullptr, 1, 1);
  for (int i = 0; i < 3; ++i) {
    c->Update();
    other->Update();
  }
  c->WriteSyncDump();
  GameLogPrintf(GameLog::Creatures, "target %d\n", static_cast<int>(HeapOffsetOf(other)));
  CloseGameLogFile(GameLog::Creatures);
}

TEST(CreaturePeripheryTwice, TheSyncDumpsOfTwoIdenticalRunsAreAlikeAndNameThingsByHeapOffsets) {
  testsupport::TempDir dir{"veldmark-sync-dumps"};
  const std::string first = dir.File("first.txt"), second = dir.File("second.txt");
  ASSERT_TRUE(RunDumpChild(first));
  ASSERT_TRUE(RunDumpChild(second));
  const std::string dump = ReadText(first);
  EXPECT_NE(dump.find("CreatureMental:\n"), std::string::npos);
  EXPECT_NE(dump.find("\t\tDesire[39].Maximum: "), std::string::npos);
  EXPECT_NE(dump.find("UserSize:"), std::string::npos);
  EXPECT_NE(dump.find("CycleTime[3]:"), std::string::npos);
  // The plan's target by its heap offset, never its address.
  const size_t at = dump.rfind("target ");
  ASSERT_NE(at, std::string::npos);
  const std::string offset = dump.substr(at + 7, dump.find('\n', at) - at - 7);
  EXPECT_NE(dump.find("\t\tActionObject " + offset + "\n"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("0x"), std::string::npos);
  EXPECT_EQ(ReadText(second), dump);
}

TEST_F(CreaturePeriphery, TheBodysSumsCountBitsAndWriteNothingWithTheLogOff) {
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  CreatureBody& b = c->body;
  const uint32_t a0 = b.GetSyncValueA(), b0 = b.GetSyncValueB();
  // A partner counts 1 whatever its address.
  TW3DBodyCore other;
  b.fightOpponent = &other;
  EXPECT_EQ(b.GetSyncValueA(), a0 + 1);
  b.fightOpponent = nullptr;
  // A float enters as its bits.
  const float speed = b.currentSpeed;
  b.currentSpeed = 1.0f;
  uint32_t one = 0, before = 0;
  std::memcpy(&one, &b.currentSpeed, 4);
  std::memcpy(&before, &speed, 4);
  EXPECT_EQ(b.GetSyncValueA(), a0 - before + one);
  b.currentSpeed = speed;
  // A thousandth of the look's heading, whole.
  const float look = b.lookRelativeHeading;
  b.lookRelativeHeading = 0.0015f;
  EXPECT_EQ(b.GetSyncValueB(), b0 - static_cast<uint32_t>(static_cast<int32_t>(look * 1000.0f)) + 1u);
  b.lookRelativeHeading = look;
  // With the log off nothing is written and the sums are the same.
  ASSERT_TRUE(OpenGameLogFile(GameLog::Creatures, Path("off.txt").c_str()));
  EXPECT_EQ(b.GetSyncValueA(), a0);
  EXPECT_EQ(b.GetSyncValueB(), b0);
  CloseGameLogFile(GameLog::Creatures);
  EXPECT_EQ(ReadText(Path("off.txt")), "");
  // With it on: the turn's line, then a line per value.
  ASSERT_TRUE(OpenGameLogFile(GameLog::Creatures, Path("on.txt").c_str()));
  SetGameLogSwitch(GameLog::Creatures, true);
  EXPECT_EQ(b.GetSyncValueA(), a0);
  CloseGameLogFile(GameLog::Creatures);
  const std::string text = ReadText(Path("on.txt"));
  EXPECT_EQ(text.rfind("----------------------------------GameTurn ", 0), 0u);
  EXPECT_NE(text.find("\nFightCreature:0\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 52);
}

// The mind file carries the desires and the magic charges after its first
// fields; a file of the first fields alone (an older one) still reads, a cut
// or damaged later section is refused with the mind kept.
TEST_F(CreaturePeriphery, TheMindFilesLaterSectionIsReadWholeOrNotAtAll) {
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  CreatureMind& mind = c->mind;
  mind.desires.value[4] = 0.25f;
  mind.magicCharges[40] = 9;
  const std::string path = Path("mind");
  ASSERT_TRUE(mind.SaveMindFile(path));
  std::string bytes = ReadText(path);
  CreatureMind read;
  ASSERT_TRUE(read.LoadMindFile(path));
  EXPECT_EQ(read.desires.value[4], 0.25f);
  EXPECT_EQ(read.magicCharges[40], 9);
  // The first fields alone: 8 header bytes and 7 fields.
  constexpr size_t kFirstFields = 8 + 7 * 4;
  Write(bytes.substr(0, kFirstFields), "older");
  CreatureMind older;
  older.magicCharges[40] = 3;
  ASSERT_TRUE(older.LoadMindFile(Path("older")));
  EXPECT_EQ(older.magicCharges[40], 3) << "an older file leaves the later values";
  // Cut inside the later section, or a desire value that is no number.
  Write(bytes.substr(0, bytes.size() - 2), "cut");
  CreatureMind cut;
  cut.magicCharges[40] = 3;
  EXPECT_FALSE(cut.LoadMindFile(Path("cut")));
  EXPECT_EQ(cut.magicCharges[40], 3);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(&bytes[kFirstFields + 4], &nan, 4);  // desire 0's value
  Write(bytes, "nan");
  CreatureMind damaged;
  EXPECT_FALSE(damaged.LoadMindFile(Path("nan")));
  EXPECT_EQ(damaged.desires.value[0], 0.0f);
}

// The swap's folder is this user's alone and goes with its files.
TEST_F(CreaturePeriphery, TheSwapsFolderIsPrivateAndLeavesNothingBehind) {
  std::string where;
  {
    SwapMindFolder folder;
    ASSERT_TRUE(folder.Ok());
    where = folder.Path();
    const fs::perms p = fs::status(where).permissions();
    EXPECT_EQ(p & fs::perms::all, fs::perms::owner_all);
    std::ofstream(folder.File(kSwapMindFileA)) << "mind";
    std::ofstream(folder.File(kSwapMindFileB)) << "mind";
    SwapMindFolder another;
    EXPECT_NE(another.Path(), where);
  }
  EXPECT_FALSE(fs::exists(where));
}
