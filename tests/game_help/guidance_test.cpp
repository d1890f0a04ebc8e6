// The spoken guidance on a fake machine with a scripted generator: when a
// kind is due, the help level and first-land gates, the help-sprite gate of
// kind 8, one-off remarks offered once, lines played or refused, town-need
// lines by strength, and the heartbeat.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/help/guidance.h"

namespace {

class Machine final : public GuidanceSurroundings {
 public:
  uint32_t GameTurn() override { return turn; }
  int32_t HelpLevel() override { return level; }
  bool OnFirstLand() override { return firstLand; }
  // Draws: the queued values first, then the lowest (0) or the highest.
  uint32_t QuickRand(uint32_t n) override {
    if (!ints.empty()) {
      const uint32_t v = ints.front();
      ints.pop_front();
      return n == 0 ? 0 : v % n;
    }
    return highest && n > 0 ? n - 1 : 0;
  }
  float QuickFloat(float x) override {
    if (!floats.empty()) {
      const float v = floats.front();
      floats.pop_front();
      return v * x;
    }
    return 0.0f;
  }
  int32_t SpokenSample(int32_t textId) override { return textId == 4999 ? 0 : textId - 4000; }
  void PlaySample(const GuidanceRequest& r) override { played.push_back(r); }
  void SayHelp(int32_t textId, const char* script) override { said.push_back({textId, script}); }
  const int32_t* Record(int32_t r) override { return r == 2 || r == alsoRecord ? record : nullptr; }
  float Alignment() override { return alignment; }
  HeartbeatView Heartbeat() override { return heart; }
  bool NearestTown(GuidanceTownView* out) override {
    if (!hasTown) return false;
    *out = town;
    return true;
  }
  GuidanceTempleView NearestTempleSite() override { return site; }

  uint32_t turn = 10000;
  int32_t level = 3;
  bool firstLand = false;
  bool highest = false;
  std::deque<uint32_t> ints;
  std::deque<float> floats;
  std::vector<GuidanceRequest> played;
  std::vector<std::pair<int32_t, std::string>> said;
  int32_t record[kGuidanceRecordIds] = {3500, 3501, 3502, 0};
  int32_t alsoRecord = -1;  // a second record holding the same ids
  float alignment = 0.0f;
  HeartbeatView heart;
  bool hasTown = false;
  GuidanceTownView town;
  GuidanceTempleView site;
};

class GuidanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    guidance.Init(&machine);
    for (int32_t k = 0; k < kGuidanceKinds; ++k) guidance.SetStamp(k, machine.turn);
  }
  Machine machine;
  GGuidance guidance;
};

TEST_F(GuidanceTest, AKindIsDueOnceItsRandomWaitHasPassed) {
  // Interval 0: due the turn after its stamp.
  EXPECT_FALSE(guidance.IsDue(4));
  machine.turn += 1;
  EXPECT_TRUE(guidance.IsDue(4));
  // Interval 1000: the wait is 1000 + a draw below 5000 x (1 - u^3).
  machine.turn = 10000 + 1001;
  EXPECT_TRUE(guidance.IsDue(9)) << "the shortest wait";
  machine.highest = true;
  machine.floats = {0.0f};
  EXPECT_FALSE(guidance.IsDue(9)) << "the longest wait, 5999";
  machine.turn = 10000 + 6000;
  machine.floats = {0.0f};
  EXPECT_TRUE(guidance.IsDue(9));
}

TEST_F(GuidanceTest, HelpLevelAndTheFirstLandKeepKindsQuiet) {
  machine.turn += 20000;
  machine.level = 1;
  for (int32_t k = 9; k <= 30; ++k)
    EXPECT_EQ(guidance.IsDue(k), k == 21 || k == 27) << "kind " << k << " at help level 1";
  machine.level = 3;
  machine.firstLand = true;
  for (int32_t k : {0, 1, 3, 9, 14}) EXPECT_FALSE(guidance.IsDue(k)) << k;
  for (int32_t k : {2, 4, 5, 13, 21}) EXPECT_TRUE(guidance.IsDue(k)) << k;
}

TEST_F(GuidanceTest, EverySpokenRemarkStampsTheGateSoHelpSpriteRemarksStayApart) {
  machine.turn += 20000;
  guidance.OfferHelpSprite(11);
  ASSERT_EQ(machine.said.size(), 1u);
  EXPECT_EQ(machine.said[0].first, 3500);
  EXPECT_EQ(machine.said[0].second, "MultiHelpJustTalkWithText");
  EXPECT_EQ(guidance.Stamp(kGuidanceGate), machine.turn);
  machine.turn += 100;
  guidance.OfferHelpSprite(11);
  EXPECT_EQ(machine.said.size(), 1u) << "within 100 turns of the last remark";
  // A record without ids says nothing but still stamps.
  machine.turn += 20000;
  guidance.OfferHelpSprite(12);
  EXPECT_EQ(machine.said.size(), 1u);
  EXPECT_EQ(guidance.Stamp(12), machine.turn);
}

TEST_F(GuidanceTest, AOneOffRemarkIsOfferedOnceAndAFailedChanceIsNeverRetried) {
  machine.floats = {0.5f};  // far above the chance of 0.05
  guidance.TryOneOffGuidance(4);
  EXPECT_TRUE(guidance.OneOffUsed(4));
  machine.floats = {0.0f};
  guidance.TryOneOffGuidance(4);
  EXPECT_TRUE(machine.said.empty());
  machine.floats = {0.0f};
  guidance.TryOneOffGuidance(5);
  ASSERT_EQ(machine.said.size(), 1u);
  EXPECT_EQ(machine.said[0].first, 3326);
  EXPECT_EQ(guidance.Stamp(kGuidanceOneOffKind), machine.turn);
}

TEST_F(GuidanceTest, LinesPlayFromTheGuidanceBankOrStaySilentButStampTheirKind) {
  machine.turn += 20000;
  const MapCoords at(100 << 16, 200 << 16);
  guidance.PlayLine(true, 4946, 3, 1, 127, 100, 90, &at, 200.0f, true);
  ASSERT_EQ(machine.played.size(), 1u);
  EXPECT_EQ(machine.played[0].sample, 946) << "the spoken line's sample";
  EXPECT_EQ(machine.played[0].bank, 10);
  EXPECT_TRUE(machine.played[0].positional);
  EXPECT_FLOAT_EQ(machine.played[0].minDistance, 200.0f * 0.333f);
  // Positional without a place, or a line without a sample: silent, stamped.
  machine.turn += 1;
  guidance.PlayLine(true, 4946, 3, 2, 127, 100, 90, nullptr, 200.0f, true);
  guidance.PlayLine(false, 4999, 3, 4, 127, 100, 90, nullptr, 0.0f, true);
  EXPECT_EQ(machine.played.size(), 1u);
  EXPECT_EQ(guidance.Stamp(2), machine.turn);
  EXPECT_EQ(guidance.Stamp(4), machine.turn);
}

// The alignment's drift: quiet while it is small or the player's alignment
// near neutral (nearer for a drift against it), else the remark of drifting
// with or against a good or an evil alignment.
TEST_F(GuidanceTest, AnAlignmentDriftPastTwiceTheThresholdSpeaksByItsSide) {
  struct Case {
    const char* what;
    float alignment, change;
    int32_t kind;  // 0: quiet
  };
  const Case cases[] = {
      {"good drifting better", 0.9f, 0.3f, 29},
      {"evil drifting worse", -0.9f, -0.3f, 28},
      {"good drifting worse", 0.5f, -0.3f, 25},
      {"evil drifting better", -0.5f, 0.3f, 26},
      {"a small drift", 0.9f, 0.15f, 0},
      {"with a mild alignment", 0.6f, 0.3f, 0},
      {"against a near-neutral one", 0.3f, -0.3f, 0},
  };
  for (const Case& c : cases) {
    machine.said.clear();
    machine.alignment = c.alignment;
    machine.alsoRecord = c.kind != 0 ? c.kind - 9 : -1;
    guidance.Init(&machine);
    machine.turn += 20000;
    guidance.OnAlignmentChange(c.change);
    if (c.kind == 0) {
      EXPECT_TRUE(machine.said.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(machine.said.size(), 1u) << c.what;
    EXPECT_EQ(machine.said[0].first, 3500) << c.what;
    EXPECT_EQ(guidance.Stamp(c.kind), machine.turn) << c.what;
  }
  // The drift builds over turns and fades by 0.95 a turn.
  machine.said.clear();
  machine.alignment = 0.9f;
  machine.alsoRecord = 20;
  guidance.Init(&machine);
  machine.turn += 20000;
  guidance.OnAlignmentChange(0.15f);
  EXPECT_TRUE(machine.said.empty());
  guidance.OnAlignmentChange(0.15f);
  EXPECT_EQ(machine.said.size(), 1u) << "0.15 x 0.95 + 0.15 passes 0.2";
}

TEST(GuidanceLines, TownNeedAndLandingLines) {
  EXPECT_EQ(GuidanceTownNeedLine(0, 0.9f), 4967);
  EXPECT_EQ(GuidanceTownNeedLine(0, 0.7f), 4968);
  EXPECT_EQ(GuidanceTownNeedLine(0, 0.5f), 4969) << "a need of 0.5 less a draw below 1/6 stays below 0.65";
  EXPECT_EQ(GuidanceTownNeedLine(0, 0.5f - 0.06f), 0) << "and falls below 0.45 when the draw exceeds 0.05";
  EXPECT_EQ(GuidanceTownNeedLine(18, 0.85f), 4996);
  EXPECT_EQ(GuidanceTownNeedLine(10, 0.95f), 0) << "a desire without lines";
  EXPECT_EQ(GuidanceLandingLine(1, 0, 0), 4863);
  EXPECT_EQ(GuidanceLandingLine(6, 0, 0), 0);
  EXPECT_EQ(GuidanceLandingLine(10, 2, 1), 4862);
  EXPECT_EQ(GuidanceLandingLine(10, 1, 0), 4859);
}

TEST_F(GuidanceTest, TheHeartSettlesAtThirtyWithNoDangerAndItsSampleTakesTheRateAsPitch) {
  machine.heart.populationShare = machine.heart.standingRatio = 0.0f;
  for (int i = 0; i < 400; ++i) {
    ++machine.turn;
    guidance.UpdateHeartBeat(false);
  }
  EXPECT_NEAR(guidance.HeartRate(), 30.0f, 0.01f);
  EXPECT_GE(guidance.HeartPulse(), 0.0f);
  EXPECT_LE(guidance.HeartPulse(), 1.0f);
  guidance.SetHeartRate(1.5f);
  machine.heart.heartActive = true;
  ++machine.turn;
  guidance.UpdateHeartBeat(true);
  ASSERT_EQ(machine.played.size(), 1u);
  EXPECT_EQ(machine.played[0].sample, kHeartbeatSample);
  EXPECT_EQ(machine.played[0].bank, 1);
  EXPECT_EQ(machine.played[0].pitch, 60) << "40 x the forced rate";
}


// The town needs near the focus point, on a tenth turn once kind 0 is due:
// the strongest need's line at the town, unless the temple's nearest worship
// site has a need of its own, whose line then stands at the site; the line
// is heard as far as its score x 200.
TEST(GuidanceTownNeeds, TheStrongestNeedSpeaksAndATempleSitesNeedOverrulesTheTown) {
  const auto score = [](float level, float distance) {
    const float g = distance / 200.0f;
    return (1.0f - g * g) * level * level * level * 2.0f;
  };
  const struct {
    const char* what;
    uint32_t turn;
    float townDistance;
    bool site;
    float siteNeed, templeNeed;
    int32_t line;  // 0: none
    bool atSite;
    float maxDistance;
  } cases[] = {
      {"the town's food", 10100, 5.0f, false, 0.0f, 0.0f, 4967, false, score(1.0f, 5.0f) * 200.0f},
      {"not a tenth turn", 10101, 5.0f, false, 0.0f, 0.0f, 0, false, 0.0f},
      {"the town beyond 200 units", 10100, 250.0f, false, 0.0f, 0.0f, 0, false, 0.0f},
      {"the site's need wins", 10100, 5.0f, true, 0.9f, 0.0f, 4992, true, score(0.9f, 20.0f) * 200.0f},
      {"the temple's need before the site's", 10100, 5.0f, true, 0.9f, 0.9f, 4996, true,
       score(0.9f, 20.0f) * 200.0f},
      {"a site without a need leaves the town's", 10100, 5.0f, true, 0.1f, 0.0f, 4967, false,
       score(1.0f, 5.0f) * 200.0f},
  };
  for (const auto& c : cases) {
    Machine machine;
    GGuidance guidance;
    guidance.Init(&machine);
    for (int32_t k = 0; k < kGuidanceKinds; ++k) guidance.SetStamp(k, 10000);
    machine.turn = c.turn;
    machine.hasTown = true;
    machine.town.thing = 1;
    machine.town.position = MapCoords(0x100000, 0x200000);
    machine.town.distance = c.townDistance;
    machine.town.strength[0] = 0.9f;
    machine.town.level[0] = 1.0f;
    machine.site.present = c.site;
    machine.site.thing = 2;
    machine.site.position = MapCoords(0x300000, 0x400000);
    machine.site.distance = 20.0f;
    machine.site.siteNeed = c.siteNeed;
    machine.site.templeNeed = c.templeNeed;
    guidance.ProcessTownNeeds();
    if (c.line == 0) {
      EXPECT_TRUE(machine.played.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(machine.played.size(), 1u) << c.what;
    const GuidanceRequest& r = machine.played.front();
    EXPECT_EQ(r.sample, c.line - 4000) << c.what;
    EXPECT_TRUE(r.positional) << c.what;
    const MapCoords& where = c.atSite ? machine.site.position : machine.town.position;
    EXPECT_EQ(r.position.x, where.x) << c.what;
    EXPECT_EQ(r.position.z, where.z) << c.what;
    EXPECT_NEAR(r.maxDistance, c.maxDistance, 0.01f) << c.what;
  }
}

TEST(GuidanceDeeds, TheMainImpressionIsTheLargestCountedValue) {
  const struct {
    float values[7];
    int32_t main;
  } cases[] = {
      {{0, 0, 0, 0, 0, 1, 0}, -1},          // alignment alone counts not
      {{0, 0, 0, 9, 0, 0, 9}, -1},          // nor healing or belief
      {{500, 0.4f, 0, 0, 0, 0, 0}, 0},      // heat a thousandth: 0.5
      {{5000, 0.9f, 0, 0, 0, 0, 0}, 0},     // heat capped at 1 still beats 0.9
      {{5000, 0, 3, 0, 0, 0, 0}, 2},        // but not 3
      {{0, 0.5f, 0.5f, 0, 0.5f, 0, 0}, 1},  // a tie: the first
      {{0, 0, 0, 0, 0.1f, 0, 0}, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(GuidanceMainImpression(c.values), c.main) << c.values[0] << " " << c.values[1];
}

TEST_F(GuidanceTest, ADeedAtATownPicksAmongTheDeedsTheFiresAndTheDoersLines) {
  machine.turn += 20000;
  GuidanceDeedView deed;
  deed.position = MapCoords(100 << 16, 200 << 16);
  deed.townOwner = 2;
  deed.hasVillagers = true;
  deed.player = 1;
  deed.impression = 2.5f;
  const struct {
    const char* what;
    float heat, blow;
    int32_t doer;
    std::deque<uint32_t> draws;  // the due test's wait, the doer's line, then the pick
    int32_t line;
  } cases[] = {
      {"a blow, the last of its ten", 0, 1, 0, {0, 9}, 4899},
      {"a fire, past the ten of any deed", 900, 0, 0, {0, 15}, 4905},
      {"a blow by a rock: its line", 0, 1, 4930, {0, 7, 12}, 4937},
      {"a fire by a creature, past the twenty", 900, 0, 4920, {0, 3, 25}, 4923},
  };
  for (const auto& c : cases) {
    machine.played.clear();
    guidance.SetStamp(2, 0);
    deed.values[0] = c.heat;
    deed.values[1] = c.blow;
    deed.doerLines = c.doer;
    machine.ints = c.draws;
    guidance.OnTownImpressed(deed);
    ASSERT_EQ(machine.played.size(), 1u) << c.what;
    EXPECT_EQ(machine.played[0].sample, c.line - 4000) << c.what;
    EXPECT_FLOAT_EQ(machine.played[0].maxDistance, 300.0f) << "1 + 0.2 x 2.5 of the reach: " << c.what;
  }
  // No counted value, no line; a town without people, none either.
  machine.played.clear();
  guidance.SetStamp(2, 0);
  deed.values[0] = deed.values[1] = 0.0f;
  guidance.OnTownImpressed(deed);
  deed.values[1] = 1.0f;
  deed.hasVillagers = false;
  guidance.OnTownImpressed(deed);
  EXPECT_TRUE(machine.played.empty());
  EXPECT_TRUE(machine.said.empty()) << "no help-sprite kind for a rival's deed in a rival's town";
}

}  // namespace
