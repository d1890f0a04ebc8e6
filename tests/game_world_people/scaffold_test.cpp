// Scaffolds: wood units and size, committing a plan to a town's site,
// merging within the kind's maximum and knocking units off.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/state/standins/nosound.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/globallists.h"
#include "game/world/things/plannedabode.h"
#include "game/world/things/scaffold.h"
#include "game/world/things/thinglists.h"
#include "tests/game_world_people/builders_fixture.h"

namespace {

// Checks how wood units move between scaffolds and building sites. Make creates a scaffold and
// sizes it by units; committing it puts its wood on a site, while SplitSurplus and LeaveSite take
// wood off again. Join and KnockOffUnit pass units from one scaffold to another, within the
// maximum set here. The fixture writes the scaffold record's values itself and installs a sound
// log, so the expected amounts and samples can be worked out from the tests.
constexpr uint16_t kMaxUnits = 10;
constexpr float kWoodPerUnit = 20.0f;

class SoundLog : public NoSound {
 public:
  // Bank and sample are packed into one number: bank 1 with sample 174 is logged as 1174, which
  // the tests count.
  void PlaySampleAtThing(int32_t bank, int32_t sample, Object*) override { played.push_back(bank * 1000 + sample); }
  std::vector<int32_t> played;
};

class ScaffoldTest : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    GScaffoldInfo& kind = ScaffoldInfoTable()[0];
    // The base record and the scaffold record each have a member called own, so the base one must
    // be named in full; the plain kind.own below is another block.
    kind.GObjectInfo::own.SetF32(GObjectInfo::kValueFactor, kWoodPerUnit);
    kind.GObjectInfo::own.SetF32(188, 1.0f);  // radius
    kind.own.SetU16(16, kMaxUnits);
    sound_installed_.emplace(&sound_);
  }
  // Things are deleted while the log is still installed, so a sound played during deletion has
  // somewhere to go. The provider goes before the base fixture is torn down.
  void TearDown() override {
    DeleteAllWorldThings();
    sound_installed_.reset();
    BuildersTest::TearDown();
  }
  Scaffold* Make(const MapCoords& at, uint32_t units, Town* town = nullptr) {
    Scaffold* s = Scaffold::Create(at, &ScaffoldInfoTable()[0], town, nullptr, 0.0f, 1.0f);
    if (s != nullptr) s->SetSizeForWood(units);
    return s;
  }
  // Removed things can stay on the list until they are deleted, so those flagged kThingRemoved are
  // skipped.
  static std::vector<Scaffold*> Standing() {
    std::vector<Scaffold*> out;
    for (ThingListNode* n = MobileObjectList().head; n != nullptr; n = n->next)
      if (auto* s = AsScaffold(n->thing); s != nullptr && (s->flags & kThingRemoved) == 0) out.push_back(s);
    return out;
  }

  SoundLog sound_;
  std::optional<testsupport::Providers<GameSound>> sound_installed_;
};

TEST_F(ScaffoldTest, EveryUnitCountUpToTheMaximumReadsBackWithItsScale) {
  Scaffold* s = Make(MapCoords::FromCell(60, 60), 0);
  ASSERT_NE(s, nullptr);
  for (uint32_t n = 0; n <= kMaxUnits; ++n) {
    s->SetSizeForWood(n);
    // Scale grows in a straight line: 0 units give 0.5, 3 give 1.1 and the maximum of 10 gives
    // 2.5.
    EXPECT_FLOAT_EQ(s->GetScale(), 0.2f * static_cast<float>(n) + 0.5f) << n;
    EXPECT_EQ(s->GetWoodUnits(), static_cast<int32_t>(n)) << n;
    EXPECT_FLOAT_EQ(s->GetWoodAmount(), static_cast<float>(n) * kWoodPerUnit) << n;
  }
}

TEST_F(ScaffoldTest, CommittingInATownMakesASiteThatGainsTheWoodAndPlaysTheSample) {
  Town* town = MakeTown(MapCoords::FromCell(100, 100), 0);
  town->tribe = kHomeRecord / 16;  // the home kind, wanted, is this tribe's
  Scaffold* s = Make(MapCoords::FromCell(104, 100), 3, town);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->CommitForPlayer(nullptr));
  BuildingSite* site = s->buildingSite;
  ASSERT_NE(site, nullptr);
  EXPECT_NE(site->GetBuilding(), nullptr);
  EXPECT_EQ(site->GetTown(), town);
  EXPECT_FLOAT_EQ(site->GetWoodOnSite(), 3 * kWoodPerUnit);
  EXPECT_EQ(std::count(site->scaffolds.begin(), site->scaffolds.end(), s), 1);
  EXPECT_EQ(std::count(sound_.played.begin(), sound_.played.end(), 1174), 1);
  EXPECT_FALSE(s->HasPlan(0));
  // Grabbed on its site: the unit the home does not need (its 40 wood are
  // two units) comes out of the site as a scaffold of its own.
  Scaffold* surplus = s->SplitSurplus();
  ASSERT_NE(surplus, nullptr);
  EXPECT_EQ(surplus->GetWoodUnits(), 1);
  // The site held 60 wood and the home needs 40; the 20 left over make one unit, so two units
  // stay.
  EXPECT_EQ(s->GetWoodUnits(), 2);
  EXPECT_FLOAT_EQ(site->GetWoodOnSite(), 2 * kWoodPerUnit);
  EXPECT_EQ(s->SplitSurplus(), nullptr) << "no surplus left";
  // Taken up again before any work: the wood comes back and the site goes.
  s->LeaveSite();
  EXPECT_FLOAT_EQ(site->GetWoodOnSite(), 0.0f);
  EXPECT_EQ(s->GetWoodUnits(), 2);
}

TEST_F(ScaffoldTest, ClearingThePlansGroundRemovesWhatIsSolidAndPushesTheRestAside) {
  Town* town = MakeTown(MapCoords::FromCell(100, 100), 0);
  AbodeInfoTable()[kHomeRecord].GObjectInfo::own.SetF32(188, 5.0f);  // the home's radius
  const MapCoords at = MapCoords::FromCell(104, 100);
  Scaffold* s = Make(at, 3, town);
  s->nextPlan = PlannedAbode::Create(at, &AbodeInfoTable()[kHomeRecord], nullptr, 0.0f, 1.0f);
  s->ChoosePlans();
  ASSERT_TRUE(s->HasPlan(0));
  const MapCoords nearBy = at.Plus(MapCoords{65536 / 5, 0, 0});  // two units east
  auto* solid = MobileObject::Create(nearBy, &MobileObjectInfoTable()[0], nullptr, 0.0f, 1.0f);
  solid->mapFlags |= kObjectFlagSolid;
  auto* loose = MobileObject::Create(nearBy, &MobileObjectInfoTable()[0], nullptr, 0.0f, 1.0f);
  auto* far = MobileObject::Create(at.Plus(MapCoords{65536 * 2, 0, 0}), &MobileObjectInfoTable()[0], nullptr, 0.0f, 1.0f);
  const MapCoords farAt = far->position;
  s->ClearGround();
  EXPECT_NE(solid->flags & kThingRemoved, 0u);
  EXPECT_EQ(loose->flags & kThingRemoved, 0u);
  // Taking off the object's own radius measures to its near edge, so the whole of it must lie
  // outside the radius of 5. The 0.01 allows for rounding.
  EXPECT_GE(MapDistance(at, loose->position) - loose->GetRadius(), 5.0f - 0.01f) << "pushed out of the footprint";
  EXPECT_EQ(far->position.x, farAt.x) << "twenty units off: left alone";
}

TEST_F(ScaffoldTest, ScaffoldsMergeOnlyWithinTheMaximum) {
  struct Case {
    uint32_t target, dropped;
    bool joins;
  };
  // 3+3 is 6 and 5+5 is exactly 10, so both join; 6+5 and 10+1 come to 11 and are refused whole,
  // with no units moved.
  for (const Case c : {Case{3, 3, true}, Case{5, 5, true}, Case{6, 5, false}, Case{kMaxUnits, 1, false}}) {
    Scaffold* target = Make(MapCoords::FromCell(60, 60), c.target);
    Scaffold* dropped = Make(MapCoords::FromCell(61, 60), c.dropped);
    EXPECT_EQ(target->CanJoin(dropped), c.joins) << c.target << "+" << c.dropped;
    EXPECT_EQ(target->Join(nullptr, dropped), c.joins);
    if (c.joins) {
      EXPECT_EQ(target->GetWoodUnits(), static_cast<int32_t>(c.target + c.dropped));
      EXPECT_NE(dropped->flags & kThingRemoved, 0u);
    } else {
      EXPECT_EQ(target->GetWoodUnits(), static_cast<int32_t>(c.target));
      EXPECT_EQ(dropped->GetWoodUnits(), static_cast<int32_t>(c.dropped));
    }
    DeleteAllWorldThings();
  }
}

TEST_F(ScaffoldTest, KnockingOffAUnitNeverLeavesAScaffoldOfNoWood) {
  Scaffold* big = Make(MapCoords::FromCell(60, 60), 3);
  Scaffold* piece = big->KnockOffUnit();
  ASSERT_NE(piece, nullptr);
  EXPECT_NE(piece, big);
  EXPECT_EQ(big->GetWoodUnits(), 2);
  EXPECT_EQ(piece->GetWoodUnits(), 1);
  DeleteAllWorldThings();

  Scaffold* one = Make(MapCoords::FromCell(60, 60), 1);
  const MapCoords before = one->position;
  // A single unit can't be split further. The result is looked up through Standing and not through
  // the old pointer, so the test holds whether the scaffold moved or another took its place.
  EXPECT_EQ(one->SmashedByHand(nullptr), 1);
  const std::vector<Scaffold*> left = Standing();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->GetWoodUnits(), 1);
  EXPECT_FALSE(left[0]->position.x == before.x && left[0]->position.z == before.z) << "moved out as a piece would";
  // The log isn't cleared between the two halves, so one entry is the total for the direct
  // KnockOffUnit and the smash together.
  EXPECT_EQ(std::count(sound_.played.begin(), sound_.played.end(), 1151), 1);
}

}  // namespace
