// A town's desires: the two orders (largest first, ties in index order), the
// walk that gives a villager a task (a margin of 0 counts as 0.001, a child
// serves only its own five desires), the food guidance from exactly 0.95,
// the unhappiness report on every 50th turn only, the names, and the
// neglect that pushes the owner's alignment.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/statistics.h"
#include "game/core/state/standins/alignmentstandin.h"
#include "game/core/state/standins/nohelp.h"
#include "game/core/state/standins/statisticsstandin.h"
#include "game/core/balance/inforecords_world.h"
#include "game/world/features/townartifact.h"
#include "game/world/things/mobilestatic.h"
#include "tests/game_world_people/people_fixture.h"
#include "tests/support/game_context.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

struct Guidance : NoHelp {
  struct Call {
    int32_t need;
    float strength;
  };
  void TownNeedGuidance(Town* /*town*/, int32_t need, float strength) override { calls.push_back({need, strength}); }
  int32_t Count(int32_t need) const {
    int32_t n = 0;
    for (const Call& c : calls) n += c.need == need ? 1 : 0;
    return n;
  }
  std::vector<Call> calls;
};

struct Happiness : StatisticsStandIn {
  void AddHappinessSample(GameThing* /*owner*/, float happiness) override { samples.push_back(happiness); }
  std::vector<float> samples;
};

struct Neglect : AlignmentStandIn {
  void TownNeglectChange(GameThing* /*owner*/, GameThing* /*town*/, int32_t desire, float amount) override {
    changes.push_back({desire, amount});
  }
  std::vector<std::pair<int32_t, float>> changes;
};

class TownDesireTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    // No building kind is asked for by the civic desire, every desire is met
    // at 0, and the day is at noon (no relaxation beyond its floor, no sleep).
    for (int32_t k = 0; k < kAbodeInfoCount; ++k) AbodeInfoTable()[k].own.SetI32(96, -1);
    for (int32_t i = 0; i < kTownDesires; ++i) {
      TownDesireInfoTable()[i].own.SetF32(8, 0.0f);
      for (int32_t t = 0; t < 9; ++t) TownDesireInfoTable()[i].own.SetF32(72 + 4 * t, 1.0f);
    }
    CurrentGame().Sky().SetTimeOfDay(12.0f);
  }
  // A town whose owner is a player record (any thing stands for one here).
  Town* OwnedTown(int32_t number = 1) {
    Town* town = MakeTown(kHere, 0, number);
    town->owner = MakeTown(MapCoords::FromCell(300, 300), kPeopleNeutralPlayer, 90 + number);
    return town;
  }
};

}  // namespace

TEST_F(TownDesireTest, TheOrdersRunLargestFirstAndTiesKeepTheIndexOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, float>> boosts;
    std::vector<int32_t> first;
  };
  const Case cases[] = {
      {"by total", {{5, 3.0f}, {9, 2.0f}, {1, 4.0f}}, {1, 5, 9}},
      {"ties in index order", {{12, 3.0f}, {2, 3.0f}, {5, 3.0f}, {0, 2.5f}}, {2, 5, 12, 0}},
      {"a negative boost goes last", {{4, -2.0f}, {7, 2.0f}}, {7}},
  };
  int32_t number = 1;
  for (const Case& c : cases) {
    Town* town = MakeTown(kHere, 0, number++);
    for (const auto& [i, b] : c.boosts) town->desires.SetBoost(i, b);
    town->desires.Update();
    for (std::size_t n = 0; n < c.first.size(); ++n)
      EXPECT_EQ(town->desires.GetEntryByTotal(static_cast<int32_t>(n)).index, c.first[n]) << c.name << " entry " << n;
    if (c.boosts.front().second < 0.0f)
      EXPECT_EQ(town->desires.GetEntryByTotal(kTownDesires - 1).index, c.boosts.front().first) << c.name;
    EXPECT_EQ(town->desires.byRawTotal[0].index, c.first[0]) << c.name;
  }
  // An empty town: nothing to house, and nobody serves any desire.
  Town* empty = MakeTown(kHere, 0, number);
  empty->desires.Update();
  EXPECT_EQ(empty->desires.desire[kDesireAbodes], 0.0f);
  EXPECT_EQ(empty->desires.GetModifier(kDesireSleep), 1.0f);
  for (int32_t i = 0; i < kTownDesires; ++i) EXPECT_TRUE(std::isfinite(empty->desires.desire[i])) << i;
}

TEST_F(TownDesireTest, AMarginOfZeroCountsAsAThousandth) {
  TownDesireInfoTable()[kDesireAbodes].own.SetF32(8, 0.2f);
  struct Case {
    float margin;
    bool offered;
  };
  // Abodes stands at 0.2005: above 0.2 + 0.0001, within 0.2 + 0.001.
  const Case cases[] = {{0.0f, false}, {0.0001f, true}, {0.001f, false}, {0.0004f, true}};
  Town* town = MakeTown(kHere, 0);
  town->desires.SetBoost(kDesireAbodes, 0.2005f);
  town->desires.Update();
  ASSERT_EQ(town->desires.GetEntryByTotal(0).index, kDesireAbodes);
  for (const Case& c : cases) {
    std::vector<int32_t> asked;
    town->desires.Choose(false, c.margin, [&asked](int32_t i) {
      asked.push_back(i);
      return 0;
    });
    EXPECT_EQ(!asked.empty() && asked[0] == kDesireAbodes, c.offered) << "margin " << c.margin;
  }
}

TEST_F(TownDesireTest, AChildIsOfferedOnlyItsOwnDesiresAndATakenTaskEndsTheWalk) {
  Town* town = MakeTown(kHere, 0);
  for (int32_t i = 0; i < kTownDesires; ++i) town->desires.SetBoost(i, 0.9f);
  town->desires.Update();
  const auto offered = [town](bool child) {
    std::set<int32_t> asked;
    town->desires.Choose(child, 0.01f, [&asked](int32_t i) {
      asked.insert(i);
      return 0;
    });
    return asked;
  };
  // Protection and Mercy are the children's too, but no task serves them.
  EXPECT_EQ(offered(true), (std::set<int32_t>{kDesirePlaytime, kDesireRelaxation, kDesireSleep}));
  EXPECT_EQ(offered(false), (std::set<int32_t>{kDesireFood, kDesireWood, kDesirePlaytime, kDesireAbodes, kDesireCivic,
                                               kDesireSupplyWorship, kDesireToBuild, kDesireRepairTown,
                                               kDesireSupplyWorkshop, kDesireRelaxation, kDesireSleep}));
  std::vector<int32_t> asked;
  EXPECT_EQ(town->desires.Choose(false, 0.01f,
                                 [&asked](int32_t i) {
                                   asked.push_back(i);
                                   return i == kDesireAbodes ? 1 : 0;
                                 }),
            1);
  EXPECT_EQ(asked.back(), kDesireAbodes);
  // The villager's own call reaches the rows' tasks: a child's relaxation
  // takes it to the town's pastime, none while the town has none.
  Villager* child = Make(kHere, 6);
  town->AddVillager(child);
  EXPECT_EQ(town->desires.ChooseFor(child, 0.01f), 0) << "nothing to play at";
  MobileStaticInfoTable()[9].SetObjectType(28);
  auto* stone = dynamic_cast<Fixed*>(
      MobileStatic::CreateOriented(kHere, &MobileStaticInfoTable()[9], nullptr, 0, 0.0f, 0.0f, 0.0f, 1.0f));
  ASSERT_NE(stone, nullptr);
  ASSERT_NE(TownAddArtifact(town, stone, nullptr), nullptr);
  EXPECT_EQ(town->desires.ChooseFor(child, 0.01f), 1);
}

// The food guidance is asked for from a desire of exactly 0.95 on.
TEST_F(TownDesireTest, TheFoodGuidanceStartsAtExactlyNinetyFivePercent) {
  Guidance help;
  testsupport::Providers<HelpSystem> installed(&help);
  data_->gameTurn = 1;  // not a report turn
  Town* town = OwnedTown();
  town->AddVillager(Make(kHere));
  // The food one villager needs for which the evaluation gives exactly 0.95
  // (the town holds no food), and the next smaller need, which gives less.
  const auto valueFor = [](float need) { return 1.0f - (0.0f + 0.0001f) / (need * 1.0f + 0.0001f); };
  float need = 0.0019f;
  while (valueFor(need) < 0.95f) need = std::nextafter(need, 1.0f);
  while (valueFor(std::nextafter(need, 0.0f)) >= 0.95f) need = std::nextafter(need, 0.0f);
  ASSERT_EQ(valueFor(need), 0.95f);
  struct Case {
    float need;
    bool guided;
  };
  const Case cases[] = {{need, true}, {std::nextafter(need, 0.0f), false}, {0.001f, false}, {1.0f, true}};
  for (const Case& c : cases) {
    TownInfoTable()[0].own.SetF32(52, c.need);
    help.calls.clear();
    town->desires.Update();
    EXPECT_EQ(help.Count(0), c.guided ? 1 : 0) << "need " << c.need << " desire " << town->desires.desire[kDesireFood];
    if (c.guided) {
      EXPECT_FLOAT_EQ(help.calls[0].strength, std::min(town->desires.rawDesire[kDesireFood], 2.0f) - 0.9f);
    }
  }
  // An unowned town tells nobody.
  town->owner = nullptr;
  help.calls.clear();
  town->desires.Update();
  EXPECT_TRUE(help.calls.empty());
}

TEST_F(TownDesireTest, TheUnhappinessReportComesOnlyOnEveryFiftiethTurn) {
  Happiness stats;
  Guidance help;
  testsupport::Providers<StatisticsSystem> installedStats(&stats);
  testsupport::Providers<HelpSystem> installedHelp(&help);
  TownInfoTable()[0].own.SetF32(160, 2.0f);   // unhappiness scale
  TownInfoTable()[0].own.SetF32(164, 0.2f);   // threshold
  Town* town = OwnedTown();
  Town* unowned = MakeTown(kHere, kPeopleNeutralPlayer, 2);
  town->desires.SetBoost(kDesireFood, 0.5f);  // U = 2 x 0.5 / 2
  for (int32_t turn : {1, 49, 50, 51, 99, 100, 150, 175}) {
    data_->gameTurn = turn;
    town->desires.Update();
    unowned->desires.Update();
  }
  ASSERT_EQ(stats.samples.size(), 3u);
  for (float h : stats.samples) EXPECT_FLOAT_EQ(h, 0.5f);
  ASSERT_EQ(help.Count(2), 3);
  EXPECT_FLOAT_EQ(help.calls.back().strength, 0.5f - 0.6f);
}

TEST_F(TownDesireTest, NamesAreFoundWithoutCase) {
  const std::pair<const char*, int32_t> cases[] = {
      {"food", kDesireFood}, {"SLEEP", kDesireSleep}, {"suppy_workshop", kDesireSupplyWorkshop},
      {"Civic_Buildings", kDesireCivic}, {"Foods", -1}, {"", -1}};
  for (const auto& [name, index] : cases) EXPECT_EQ(FindTownDesireByName(name), index) << name;
}

// A desire above its neglect level pushes harder turn by turn until its
// neglect turns have passed; met again, the counter runs back down.
TEST_F(TownDesireTest, NeglectPushesTheOwnersAlignmentHarderUntilItsTurnsHavePassed) {
  Neglect alignment;
  testsupport::Providers<AlignmentSystem> installed(&alignment);
  for (int32_t i = 0; i < kTownDesires; ++i) TownDesireInfoTable()[i].own.SetF32(60, 5.0f);
  GTownDesireInfo& food = TownDesireInfoTable()[kDesireFood];
  food.own.SetF32(60, 0.5f);  // neglect level
  food.own.SetF32(64, 2.0f);  // factor
  food.own.SetI32(68, 2);     // turns
  TownInfoTable()[0].own.SetF32(180, 0.5f);  // alignment scale
  Town* town = OwnedTown();
  town->AddVillager(Make(kHere));
  town->desires.SetBoost(kDesireFood, 0.75f);
  town->desires.Update();
  const float total = town->desires.Total(kDesireFood);
  // All the game's people live in this town: P / W = 1.
  EXPECT_FLOAT_EQ(town->desires.GetAlignmentPressure(), std::min(1.0f, 0.125f * 2.0f * total) * 0.5f);
  EXPECT_FLOAT_EQ(town->desires.GetAlignmentPressure(), std::min(1.0f, 2.0f * total) * 0.5f);
  EXPECT_FLOAT_EQ(town->desires.GetAlignmentPressure(), std::min(1.0f, 2.0f * total) * 0.5f);
  ASSERT_EQ(alignment.changes.size(), 3u);
  EXPECT_EQ(alignment.changes[0].first, kDesireFood);
  town->desires.SetBoost(kDesireFood, -1.0f);
  town->desires.Update();
  EXPECT_EQ(town->desires.GetAlignmentPressure(), 0.0f);
  EXPECT_EQ(town->desires.neglect[kDesireFood], 2);
}
