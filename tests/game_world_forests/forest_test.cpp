// Forests: numbers, sorted tree lists, the search, the empty countdown and
// planting; dead trees: wood taken and the felling heading; the saved
// records of a forest and a dead tree; a big forest's wood, the trees it
// sows as it shrinks and the tree its grab puts in the hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/state/standins/gameworldstandin.h"
#include "game/core/state/standins/reactionrecordsstandin.h"
#include "game/world/forests/bigforest.h"
#include "game/world/forests/deadtree.h"
#include "game/world/forests/forest.h"
#include "game/world/things/saveclasses.h"
#include "game/world/things/worldthings.h"
#include "game/world/trees/tree.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/thing_file.h"

namespace {

constexpr int32_t kKind = 3;

class ForestTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    GTreeInfo& kind = TreeInfoTable()[kKind];
    kind.SetObjectType(6);
    kind.own.SetF32(4, 10.0f);  // wood per unit of scale
    kind.own.SetI32(36, 1000);  // no growth step during a test
    Forest::ResetGame();
  }
  void TearDown() override {
    DeleteAllWorldThings();
    GTreeInfo& kind = TreeInfoTable()[kKind];
    kind.own.SetI32(4, 0);
    kind.own.SetI32(36, 0);
    ClearInfoRegistry();
    ThingsTest::TearDown();
  }
  static MapCoords Cell(uint32_t row, uint32_t column) { return MapCoords::FromCell(row, column); }
  static Tree* Grown(Forest* f, const MapCoords& at) {
    return Tree::Create(at, &TreeInfoTable()[kKind], f, 1.0f, 0.0f, 1.0f);
  }
  static Tree* Growing(Forest* f, const MapCoords& at) {
    return Tree::Create(at, &TreeInfoTable()[kKind], f, 1.0f, 0.0f, 0.5f);
  }
  static void Turns(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Forest::ProcessAll();
  }
  static bool Listed(const Forest* f) {
    for (Forest* at = Forest::ListHead(); at != nullptr; at = at->NextForest())
      if (at == f) return true;
    return false;
  }
  // The record of a thing written alone into memory.
  static std::vector<uint8_t> Record(GameThing* thing) { return testsupport::SaveThingMemory(thing); }
};

}  // namespace

TEST_F(ForestTest, NumbersGivenRaiseTheNextAndZeroTakesIt) {
  const struct {
    int32_t next;  // the next number before
    int32_t given;
    int32_t number;  // the forest's number
    int32_t after;   // the next number after
  } cases[] = {{1, 5, 5, 6}, {6, 0, 6, 7}, {7, 3, 3, 7}, {7, 7, 7, 8}, {8, 0, 8, 9}};
  for (const auto& c : cases) {
    ASSERT_EQ(Forest::NextNumber(), c.next);
    Forest* f = Forest::Create(Cell(10, 10), c.given);
    EXPECT_EQ(f->number, c.number) << "given " << c.given;
    EXPECT_EQ(Forest::NextNumber(), c.after) << "given " << c.given;
    EXPECT_EQ(Forest::ListHead(), f) << "a new forest joins the head";
  }
  EXPECT_EQ(Forest::FindByNumber(3)->number, 3);
  EXPECT_EQ(Forest::FindByNumber(4), nullptr);
}

TEST_F(ForestTest, TreesAreKeptNearestFirstInTheirListAndLeaveTheirOwn) {
  const MapCoords centre = Cell(100, 100);
  Forest* f = Forest::Create(centre, 0);
  Tree* far = Grown(f, Cell(100, 103));
  Tree* near = Grown(f, Cell(100, 101));
  Tree* tie = Grown(f, Cell(101, 100));  // as near as `near`: after it
  Tree* young = Growing(f, Cell(100, 102));
  EXPECT_EQ(f->Grown(), (std::vector<Tree*>{near, tie, far}));
  EXPECT_EQ(f->Growing(), (std::vector<Tree*>{young}));
  EXPECT_EQ(young->GetForest(), f);
  // The growing list first, then the grown one.
  EXPECT_EQ(f->GetTreeByIndex(0), young);
  EXPECT_EQ(f->GetTreeByIndex(1), near);
  EXPECT_EQ(f->GetTreeByIndex(4), nullptr);
  EXPECT_EQ(f->GetCentralTree(), near);
  EXPECT_FLOAT_EQ(f->GetTotalWood(), 3 * 10.0f + 5.0f);
  near->Remove(false);
  young->Remove(false);
  EXPECT_EQ(f->Grown(), (std::vector<Tree*>{tie, far}));
  EXPECT_TRUE(f->Growing().empty());
}

TEST_F(ForestTest, TheSearchTakesOnlyForestsStrictlyInRangeWithTreesOrEmptyOnes) {
  Forest* wooded = Forest::Create(Cell(100, 100), 0);
  Grown(wooded, Cell(100, 100));
  Forest* empty = Forest::Create(Cell(100, 104), 0);
  Forest* big = Forest::Create(Cell(100, 102), 0);
  big->bigForest = wooded;  // any owner: a big forest's own forest is never "empty"
  const MapCoords from = Cell(100, 103);
  EXPECT_EQ(Forest::FindNearest(from, 100.0f, false), wooded);
  EXPECT_EQ(Forest::FindNearest(from, 100.0f, true), empty);
  EXPECT_EQ(Forest::FindNearest(from, 30.0f, false), nullptr) << "30 world units away: not strictly nearer";
  big->bigForest = nullptr;
  EXPECT_EQ(Forest::FindNearest(from, 100.0f, true), big);
}

TEST_F(ForestTest, AnEmptiedForestIsStillThere1998TurnsLaterAndGoneAfter1999) {
  Forest* f = Forest::Create(Cell(100, 100), 0);
  Tree* last = Grown(f, Cell(100, 100));
  Turns(5);
  EXPECT_EQ(f->emptyCountdown, 0) << "a forest with a tree does not count";
  last->Remove(false);
  Turns(1);  // it finds itself empty
  EXPECT_EQ(f->emptyCountdown, Forest::kEmptyCountdown);
  Turns(1998);
  EXPECT_TRUE(Listed(f));
  EXPECT_EQ(f->flags & kThingRemoved, 0);
  Turns(1);
  EXPECT_FALSE(Listed(f));
  EXPECT_NE(f->flags & kThingRemoved, 0);
}

TEST_F(ForestTest, OnlyAForestWithGrownTreesPlantsAndTheSeedlingGrowsInItNearItsParent) {
  data_->gameTurn = 1000000;  // a long wait since the last planting
  Forest* young = Forest::Create(Cell(200, 200), 0);
  Growing(young, Cell(200, 200));
  Turns(200);
  EXPECT_EQ(young->TreeCount(), 1) << "no grown tree: nothing is planted";
  EXPECT_EQ(Forest::LastPlantingTurn(), 0);

  Forest* f = Forest::Create(Cell(100, 100), 0);
  Tree* parent = Grown(f, Cell(100, 100));
  // One grown tree weighs 0.05: 1e6 x 0.0033 x 0.05 = 167 a turn of
  // waiting, so the counter must pass 2000 / 167 before the draw can pass.
  int32_t turns = 0;
  while (f->Growing().empty() && turns < 40) {
    Turns(1);
    ++turns;
  }
  EXPECT_GE(turns, 12);
  EXPECT_LE(turns, 18);
  ASSERT_EQ(f->Growing().size(), 1u);
  Tree* seedling = f->Growing().front();
  EXPECT_EQ(seedling->GetForest(), f);
  EXPECT_FLOAT_EQ(seedling->GetScale(), 0.1f);
  EXPECT_GE(seedling->maxScale, 0.8f);
  EXPECT_LT(seedling->maxScale, 1.2f);
  const float d = parent->position.Distance(seedling->position);
  EXPECT_GE(d, 4.9f);
  EXPECT_LT(d, 10.1f);
  EXPECT_EQ(Forest::LastPlantingTurn(), 1000000);
  EXPECT_EQ(f->plantingCounter, 0);
  // The wait starts again: the same turn plants no more.
  Turns(1);
  EXPECT_EQ(f->TreeCount(), 2);
}

TEST_F(ForestTest, WoodTakenFromADeadTreeShrinksItOrTakesItAll) {
  GTreeInfo* kind = &TreeInfoTable()[kKind];
  const struct {
    int32_t take;
    int32_t got;
    bool removed;
    float scale;
  } cases[] = {{3, 3, false, 0.7f}, {9, 9, false, 0.1f}, {10, 10, true, 1.0f}, {15, 10, true, 1.0f}};
  for (const auto& c : cases) {
    DeadTree* log = DeadTree::Create(Cell(50, 50), kind, nullptr, 1.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->GetWood(), 10);
    EXPECT_EQ(log->WithdrawResource(0, c.take), 0) << "only wood";
    EXPECT_EQ(log->WithdrawResource(1, c.take), c.got) << "take " << c.take;
    EXPECT_EQ((log->flags & kThingRemoved) != 0, c.removed) << "take " << c.take;
    if (!c.removed) {
      EXPECT_NEAR(log->GetScale(), c.scale, 1e-6f) << "take " << c.take;
      EXPECT_EQ(log->GetWood(), 10 - c.take) << "take " << c.take;
      log->Remove(false);
    }
  }
}

namespace {

// The reactions about one thing: how many were posted (and the last kind)
// and how often they were all taken away.
class WatchedReactions : public ReactionRecordsStandIn {
 public:
  GameThing* CreateReaction(GameThing* at, int32_t kind, GPlayer* player) override {
    if (at == watched) {
      ++posted;
      lastKind = kind;
    }
    return ReactionRecordsStandIn::CreateReaction(at, kind, player);
  }
  void RemoveReactionsAt(GameThing* at) override {
    if (at == watched) ++cleared;
    ReactionRecordsStandIn::RemoveReactionsAt(at);
  }
  GameThing* watched = nullptr;
  int32_t posted = 0, cleared = 0, lastKind = -1;
};

}  // namespace

// Dead wood calls woodcutters (reaction 12) except while it burns.
TEST_F(ForestTest, ABurningDeadTreeCallsNobodyAndCallsAgainWhenTheFireIsOut) {
  WatchedReactions reactions;
  ReactionSystem* previous = CurrentGame().Install(static_cast<ReactionSystem*>(&reactions));
  reactions.watched = nullptr;
  DeadTree* log = DeadTree::Create(Cell(52, 52), &TreeInfoTable()[kKind], nullptr, 1.0f, 0.0f, 0.0f, 0.0f);
  ASSERT_NE(log, nullptr);
  reactions.watched = log;
  log->OnFireStarted();
  EXPECT_EQ(reactions.cleared, 1);
  EXPECT_EQ(reactions.posted, 0);
  log->OnFireEnded();
  EXPECT_EQ(reactions.posted, 1);
  EXPECT_EQ(reactions.lastKind, DeadTree::kWoodReaction);
  log->Remove(false);
  CurrentGame().Install(previous);
}

TEST_F(ForestTest, AFelledTreeLiesAwayFromItsWoodcutter) {
  RegisterInfo(&living_);
  const MapCoords at = Cell(120, 120);
  const struct {
    const char* where;
    MapCoords from;
    float heading;
  } cases[] = {{"on the tree's spot", at, 0.0f},
               {"to the west", Cell(119, 120), 1.5707964f},
               {"to the north", Cell(120, 121), 0.0f}};
  for (const auto& c : cases) {
    Forest* f = Forest::Create(at, 0);
    Tree* tree = Grown(f, at);
    auto* woodcutter = new (__FILE__, __LINE__) Living(c.from, &living_);
    FelledTree* felled = FelledTree::Create(tree, woodcutter);
    ASSERT_NE(felled, nullptr) << c.where;
    EXPECT_NEAR(felled->fallHeading, c.heading, 1e-4f) << c.where;
    EXPECT_EQ(tree->IsInMap(), 0) << c.where;
    EXPECT_EQ(felled->IsInMap(), 1) << c.where;
    EXPECT_FALSE(felled->StillFalling()) << c.where;
    EXPECT_EQ(felled->Feller(), woodcutter) << c.where;
    EXPECT_EQ(felled->GetWood(), 10) << c.where;
    tree->Remove(false);
    woodcutter->Remove(true);
    EXPECT_EQ(felled->Feller(), nullptr) << c.where << ": a woodcutter gone is never asked";
    felled->Remove(false);
  }
}

TEST_F(ForestTest, AForestAndADeadTreeReadBackToTheSameRecordAndATruncatedOneIsRefused) {
  RegisterWorldSaveClasses();
  RegisterInfo(&TreeInfoTable()[kKind]);
  RegisterInfo(&MobileStaticInfoTable()[4]);
  Forest* f = Forest::Create(Cell(100, 100), 4);
  Grown(f, Cell(100, 101));
  Growing(f, Cell(100, 102));
  f->emptyCountdown = 7;
  f->plantingCounter = 9;
  DeadTree* log = DeadTree::Create(Cell(60, 60), &TreeInfoTable()[kKind], nullptr, 0.5f, 0.0f, 1.0f, 0.0f);
  log->woodFactor = 0.75f;
  for (GameThing* original : {static_cast<GameThing*>(f), static_cast<GameThing*>(log)}) {
    const std::vector<uint8_t> bytes = Record(original);
    ASSERT_GT(bytes.size(), 16u);
    GameOSFile in;
    in.ReadFromImage(bytes, 0);
    GameOSFile::BeginLoad();
    GameThing* loaded = in.ReadThingRef();
    ASSERT_NE(loaded, nullptr) << original->GetDebugName();
    EXPECT_NE(GameOSFile::readOk, 0) << in.LastError();
    EXPECT_EQ(loaded->GetSaveType(), original->GetSaveType());
    // Back in the map, as a load leaves them.
    if (auto* back = dynamic_cast<Forest*>(loaded))
      for (int32_t i = 0; Tree* t = back->GetTreeByIndex(i); ++i) t->AfterLoad();
    else
      static_cast<Object*>(loaded)->AfterLoad();
    const std::vector<uint8_t> again = Record(loaded);
    std::size_t first = 0;
    while (first < bytes.size() && first < again.size() && bytes[first] == again[first]) ++first;
    EXPECT_EQ(first, bytes.size()) << original->GetDebugName() << ": the records part at byte " << first;
    EXPECT_EQ(again.size(), bytes.size()) << original->GetDebugName();

    GameOSFile cut;
    cut.ReadFromImage(std::vector<uint8_t>(bytes.begin(), bytes.end() - 3), 0);
    GameOSFile::BeginLoad();
    cut.ReadThingRef();
    EXPECT_EQ(GameOSFile::readOk, 0) << original->GetDebugName();
    EXPECT_FALSE(cut.LastError().empty()) << original->GetDebugName();
    cut.DeleteUnclaimedRecords();
    // The loaded forest is on no list: it goes with its trees.
    if (auto* back = dynamic_cast<Forest*>(loaded)) back->Remove(true);
  }
}

namespace {

// The world's hand: what it was given to hold.
class HoldingWorld : public GameWorldStandIn {
 public:
  void HandPicksUp(GInterfaceStatus* /*status*/, Object* thing) override { held = thing; }
  Object* held = nullptr;
};

}  // namespace

TEST_F(ForestTest, ABigForestShrinksAndSowsAsItsWoodIsTakenAndItsGrabGivesAFullTree) {
  HoldingWorld hand;
  GameWorld* previous = CurrentGame().Install(static_cast<GameWorld*>(&hand));
  GBigForestInfo& record = BigForestInfoTable()[0];
  const int32_t savedMesh = record.own.I32(0), savedTrees = record.own.I32(4);
  record.own.SetI32(0, kMeshHouse);  // wide enough to sow round
  record.own.SetI32(4, 100);         // a hundred grown trees' worth: 1000 wood
  BigForest* wood = BigForest::Create(Cell(60, 60), &record, 0.0f, 1.0f);
  ASSERT_NE(wood, nullptr);
  ASSERT_NE(wood->forest, nullptr);
  EXPECT_EQ(wood->forest->bigForest, wood);
  EXPECT_FLOAT_EQ(wood->GetWood(), 1000.0f);

  // A little wood leaves the shown size; a drift past 250 shrinks it and sows one seedling.
  EXPECT_EQ(wood->WithdrawResource(1, 200), 200);
  EXPECT_FLOAT_EQ(wood->GetScale(), 1.0f);
  EXPECT_EQ(wood->forest->TreeCount(), 0);
  EXPECT_EQ(wood->WithdrawResource(1, 60), 60);
  EXPECT_FLOAT_EQ(wood->GetScale(), 0.74f);
  ASSERT_EQ(wood->forest->Growing().size(), 1u);
  Tree* seedling = wood->forest->Growing()[0];
  EXPECT_EQ(seedling->info, &TreeInfoTable()[BigForest::kSownTreeKind]);
  EXPECT_FLOAT_EQ(seedling->GetScale(), 0.05f);

  // The grab: a full-grown tree of the grabbed kind in the hand, its wood out of the store.
  EXPECT_EQ(wood->PickUp(nullptr), 0);
  ASSERT_NE(hand.held, nullptr);
  EXPECT_EQ(hand.held->info, &TreeInfoTable()[BigForest::kGrabbedTreeKind]);
  EXPECT_FLOAT_EQ(hand.held->GetScale(), 1.0f);
  EXPECT_FLOAT_EQ(wood->GetWood(), 730.0f);

  // Taking more than it holds gives what it had and takes the big forest;
  // its forest stays, with its trees.
  Forest* forest = wood->forest;
  EXPECT_EQ(wood->WithdrawResource(1, 1000), 730);
  EXPECT_NE(wood->flags & kThingRemoved, 0);
  EXPECT_EQ(forest->bigForest, nullptr);
  EXPECT_TRUE(Listed(forest));
  EXPECT_EQ(wood->WithdrawResource(1, 5), 0);
  EXPECT_EQ(wood->WithdrawResource(0, 5), 0);  // and it only ever gave wood

  record.own.SetI32(0, savedMesh);
  record.own.SetI32(4, savedTrees);
  CurrentGame().Install(previous);
}
