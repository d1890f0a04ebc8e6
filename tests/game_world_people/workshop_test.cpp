// The workshop: its room and its wood, the work that takes one scaffold's
// wood and ends in a scaffold on a spot, dropped scaffolds taken back, and
// its saved record.
#include <optional>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/state/standins/townsstandin.h"
#include "game/world/people/showneeds.h"
#include "game/world/things/abode.h"
#include "game/world/things/mobile.h"
#include "game/world/things/pot.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_people/people_fixture.h"
#include "tests/support/fire_fake.h"
#include "tests/support/game_context.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int32_t kWorkshopRecord = 8;
constexpr int32_t kCost = 80;
constexpr int32_t kBuildTurns = 5;

// Scaffolds as plain mobile things at their spots.
class ScaffoldMaker : public TownsStandIn {
 public:
  Object* MakeScaffold(const MapCoords& at, float angle, Abode* owner) override {
    ++made;
    if (refuse) return nullptr;
    return new (__FILE__, __LINE__) MobileObject(at, &ScaffoldInfoTable()[0], owner, angle, 1.0f);
  }
  int made = 0;
  bool refuse = false;
};

class WorkshopTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    RegisterWorldSaveClasses();
    ScaffoldInfoTable()[0].GObjectInfo::own.SetI32(GObjectInfo::kWoodCost, kCost);
    GAbodeInfo& record = AbodeInfoTable()[kWorkshopRecord];
    record.own.SetI32(0, kAbodeKindWorkshop);
    record.GMultiMapFixedInfo::own.SetI32(8, kBuildTurns);
    maker_installed_.emplace(&maker_);
    // The wood store: a wood pile of the free wood kind.
    GPotInfo& pile = PotInfoTable()[kPotFreeWood];
    pile.own.SetI32(0, 2);
    pile.own.SetI32(4, 1);
    pile.own.SetF32(8, 1000.0f);
    pile.own.SetF32(12, 200.0f);
    pile.own.SetI32(16, 19);
    pile.own.SetI32(20, -1);
    town_ = MakeTown(MapCoords::FromCell(100, 100), 0);
    workshop_ = dynamic_cast<Workshop*>(CreateAbode(MapCoords::FromCell(104, 100), &record, town_, 0.0f, 1.0f, 0.0f,
                                                    0.0f, 1.0f, 0, 0));
  }
  void TearDown() override {
    DeleteAllWorldThings();
    maker_installed_.reset();
    PeopleTest::TearDown();
  }
  void WorkshopTurns(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      ++data_->gameTurn;
      workshop_->ProcessTurn();
    }
  }
  Object* LooseScaffold(const MapCoords& at) {
    return new (__FILE__, __LINE__) MobileObject(at, &ScaffoldInfoTable()[0], nullptr, 0.0f, 1.0f);
  }

  ScaffoldMaker maker_;
  std::optional<testsupport::Providers<TownSystem>> maker_installed_;
  Town* town_ = nullptr;
  Workshop* workshop_ = nullptr;
  testsupport::TempDir tmp_;
};

TEST_F(WorkshopTest, AnExactCostStoreStartsWorkAtOnceEndsEmptyAndPutsAScaffoldOnTheFirstSpot) {
  ASSERT_NE(workshop_, nullptr);
  EXPECT_EQ(town_->workshops, std::vector<GameThing*>{workshop_}) << "a built workshop joins its town's list";
  EXPECT_NEAR(workshop_->GetWoodNeed(), 1.0f, 1e-5f);
  town_->changed = 0;
  workshop_->AddResource(1, static_cast<float>(kCost));
  EXPECT_EQ(town_->changed, 1) << "wood into an empty store tells the town";
  EXPECT_NEAR(workshop_->GetWoodNeed(), 0.0f, 1e-6f);
  ASSERT_NE(workshop_->woodStore, nullptr);
  EXPECT_EQ(workshop_->woodStore->amount, static_cast<uint32_t>(kCost)) << "the store shows the wood";

  WorkshopTurns(1);
  EXPECT_EQ(workshop_->buildCountdown, kBuildTurns) << "work starts at once";
  EXPECT_EQ(workshop_->GetWood(), 0.0f) << "and leaves the store empty";
  EXPECT_EQ(workshop_->GetFreeCapacity(), 2);
  WorkshopTurns(kBuildTurns - 1);
  EXPECT_EQ(workshop_->scaffoldCount, 0);
  WorkshopTurns(1);
  EXPECT_EQ(maker_.made, 1);
  ASSERT_EQ(workshop_->scaffolds.size(), 1u);
  EXPECT_EQ(workshop_->spotState[0], Workshop::kSpotHeld);
  EXPECT_EQ(workshop_->buildCountdown, 0);

  // A scaffold that cannot be made leaves its spot free; the wood is used.
  maker_.refuse = true;
  workshop_->AddResource(1, static_cast<float>(kCost));
  WorkshopTurns(kBuildTurns + 1);
  EXPECT_EQ(workshop_->scaffoldCount, 1);
  EXPECT_EQ(workshop_->spotState[1], Workshop::kSpotFree);
  EXPECT_EQ(workshop_->GetWood(), 0.0f);
}

TEST_F(WorkshopTest, AFullWorkshopTakesNoWoodAndTellsItsTownWhenAScaffoldLeaves) {
  ASSERT_NE(workshop_, nullptr);
  workshop_->AddResource(1, static_cast<float>(3 * kCost));
  WorkshopTurns(2 * (kBuildTurns + 1));
  EXPECT_EQ(workshop_->scaffoldCount, 2);
  WorkshopTurns(1);
  EXPECT_NE(workshop_->buildCountdown, 0);
  EXPECT_EQ(workshop_->GetFreeCapacity(), 0) << "two scaffolds and one being made";
  WorkshopTurns(kBuildTurns);
  ASSERT_EQ(workshop_->scaffoldCount, 3);

  workshop_->AddResource(1, static_cast<float>(kCost));
  WorkshopTurns(3);
  EXPECT_EQ(workshop_->GetWood(), static_cast<float>(kCost)) << "three scaffolds waiting: no wood taken";
  EXPECT_EQ(workshop_->buildCountdown, 0);
  EXPECT_EQ(workshop_->GetWoodWanted(), 0.0f);

  // A scaffold carried away is let go, and the town hears of the room.
  town_->changed = 0;
  Object* away = workshop_->scaffolds.front();
  away->position = MapCoords::FromCell(160, 100);
  WorkshopTurns(1);
  EXPECT_EQ(workshop_->scaffoldCount, 2);
  EXPECT_EQ(town_->changed, 1);
  WorkshopTurns(1);
  EXPECT_EQ(workshop_->buildCountdown, kBuildTurns) << "room again: the waiting wood is worked";
}

TEST_F(WorkshopTest, ADroppedScaffoldIsTakenBackOnlyNearASpotAndWhileThereIsRoom) {
  ASSERT_NE(workshop_, nullptr);
  const MapCoords spot1 = workshop_->SpotPosition(1, nullptr);
  struct Case {
    float away;
    bool taken;
  };
  for (const Case& c : {Case{1.5f, true}, Case{3.0f, false}}) {
    MapCoords at = spot1;
    at.x += static_cast<int32_t>(c.away * 6553.6f);
    Object* s = LooseScaffold(at);
    EXPECT_EQ(workshop_->TakeBackScaffold(s), c.taken) << c.away;
    if (c.taken) {
      EXPECT_EQ(workshop_->SpotOf(s), 0) << "onto the first free spot";
      EXPECT_EQ(s->position.Distance(workshop_->SpotPosition(0, nullptr)), 0.0f);
    }
  }
  // Full: another workshop's (or a loose) scaffold is not taken.
  for (int32_t i = 0; i < 2; ++i) workshop_->TakeBackScaffold(LooseScaffold(workshop_->SpotPosition(2, nullptr)));
  ASSERT_EQ(workshop_->GetFreeCapacity(), 0);
  EXPECT_FALSE(workshop_->TakeBackScaffold(LooseScaffold(spot1)));
}

// The wood-need indicator shows while the workshop works: built, its life
// above the repair threshold (0.75), and not removed.
TEST_F(WorkshopTest, ItsNeedsShowOnlyWhileItWorks) {
  ASSERT_NE(workshop_, nullptr);
  const float lives[][2] = {{1.0f, 1}, {0.76f, 1}, {0.75f, 0}, {0.2f, 0}};
  for (const auto& l : lives) {
    workshop_->life = l[0];
    EXPECT_EQ(workshop_->ShowsNeeds(), l[1] != 0) << l[0];
  }
  workshop_->life = 1.0f;
  workshop_->stateFlags |= kFixedUnderConstruction;
  EXPECT_FALSE(workshop_->ShowsNeeds()) << "still being built";
  workshop_->stateFlags &= ~kFixedUnderConstruction;
  EXPECT_TRUE(workshop_->ShowsNeeds());
}

// A fire on the workshop hides the indicator only once it burns above its
// burn level: a fire still warming up leaves it shown.
TEST_F(WorkshopTest, ItsNeedsHideOnlyWhileItsFireBurnsAboveItsBurnLevel) {
  ASSERT_NE(workshop_, nullptr);
  struct Flame final : testsupport::FireFake {
    float FireTemperature(GameThing* /*fire*/) override { return temperature; }
    float FireThreshold(GameThing* /*fire*/) override { return 55.0f; }
    float temperature = 0.0f;
  } flame;
  testsupport::Providers<FireSystem> installed(&flame);
  Object* fire = LooseScaffold(workshop_->position);  // any thing stands for the attached fire
  workshop_->fire = fire;
  const float temperatures[][2] = {{20.0f, 1}, {54.9f, 1}, {55.0f, 1}, {55.1f, 0}, {400.0f, 0}};
  for (const auto& t : temperatures) {
    flame.temperature = t[0];
    EXPECT_EQ(workshop_->ShowsNeeds(), t[1] != 0) << "fire at " << t[0];
  }
  workshop_->fire = nullptr;
  EXPECT_TRUE(workshop_->ShowsNeeds()) << "the fire gone";
}

TEST_F(WorkshopTest, AWorkshopSavedDuringWorkLoadsBackToTheSameBytesAndADamagedOneIsRefused) {
  ASSERT_NE(workshop_, nullptr);
  workshop_->AddResource(1, static_cast<float>(2 * kCost + 7));
  WorkshopTurns(kBuildTurns + 2);  // one scaffold made, the second at work
  ASSERT_EQ(workshop_->scaffoldCount, 1);
  ASSERT_NE(workshop_->buildCountdown, 0);
  // The record alone: the town and the referenced things are left out.
  Workshop& w = *workshop_;
  TownStandIn* home = w.town;
  Pot* store = w.woodStore;
  ShowNeedsVisuals* shown = w.woodNeedDisplay;
  std::vector<Object*> list = w.scaffolds;
  w.town = nullptr;
  w.woodStore = nullptr;
  w.woodNeedDisplay = nullptr;
  w.scaffolds.clear();
  const std::vector<char> bytes = testsupport::SavedRecord(workshop_, tmp_, "workshop.sav");
  // The same record holding less than no wood.
  const float wood = w.stock[1];
  w.stock[1] = -5.0f;
  const std::vector<char> negative = testsupport::SavedRecord(workshop_, tmp_, "negative.sav");
  w.stock[1] = wood;
  w.town = home;
  w.woodStore = store;
  w.woodNeedDisplay = shown;
  w.scaffolds = list;

  auto* loaded = new (__FILE__, __LINE__) Workshop();
  std::string error;
  ASSERT_TRUE(testsupport::LoadedRecord(bytes, loaded, tmp_, &error)) << error;
  EXPECT_EQ(loaded->buildCountdown, workshop_->buildCountdown);
  EXPECT_EQ(loaded->scaffoldCount, 1);
  EXPECT_EQ(loaded->spotState[0], Workshop::kSpotHeld);
  EXPECT_EQ(loaded->GetWood(), 7.0f);
  loaded->AfterLoad();
  loaded->woodNeedDisplay->Remove(true);  // the one a load makes again
  loaded->woodNeedDisplay = nullptr;
  EXPECT_EQ(testsupport::SavedRecord(loaded, tmp_, "again.sav"), bytes);
  loaded->Remove(true);

  // The spot count (3) stands before the spot bytes and the (empty) list's count.
  std::vector<char> badSpots = bytes;
  badSpots[bytes.size() - (4 + 3 + 4)] = 4;
  const std::vector<char> truncated(bytes.begin(), bytes.end() - 5);
  struct Case {
    const char* what;
    const std::vector<char>& bytes;
    const char* error;
  };
  for (const Case& c : {Case{"truncated", truncated, ""}, Case{"four spots", badSpots, "is not 3"},
                        Case{"negative stock", negative, "is below 0"}}) {
    SCOPED_TRACE(c.what);
    auto* into = new (__FILE__, __LINE__) Workshop();
    EXPECT_FALSE(testsupport::LoadedRecord(c.bytes, into, tmp_, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_FALSE(error.empty());
    into->Remove(true);
  }
}

}  // namespace
