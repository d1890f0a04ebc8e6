// Abodes: the factory's class by abode kind and its starting stocks, leaving
// the town while the game runs or resets, the built and undamaged tests, the
// fire point, the physics body and the engine objects' release, a hit on a
// totem and on a puzzle totem, which records are a tribe's kinds, and the
// footpath link a removed building leaves its plan.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/game_context.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/tribes.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/state/standins/nosound.h"
#include "game/player/player.h"
#include "game/world/puzzles/puzzletotem.h"
#include "game/world/things/abode.h"
#include "game/world/things/creaturenotices.h"
#include "game/world/things/footpath.h"
#include "game/world/things/graveyard.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/plannedabode.h"
#include "tests/game_world_things/things_fixture.h"
#include "tw3dlib/physics/physics_body.h"

namespace {

class WatchedNeighbours final: public GameWorldStandIn, public TownsStandIn {
 public:
  bool GameResetting() override { return resetting; }
  void FreeSmokePlume(void* plume) override { freed += plume == &plumeObject ? "plume " : "? "; }
  void FreeFragmentSet(void* set) override { freed += set == &setObject ? "set " : "? "; }
  bool FragmentFirePoint(void*, float (*choose)(float), TW3DVector* point) override {
    if (!yields || choose == nullptr) return false;
    *point = worldPoint;
    return true;
  }
  void ClearFragmentSetFirstWord(void*) override { ++clears; }
  void AddAttachments(Abode*) override { ++added; }
  void RemoveAttachments(Abode*) override { ++removed; }

  bool resetting = false;
  bool yields = true;
  TW3DVector worldPoint{0.0f, 0.0f, 0.0f};
  std::string freed;
  int clears = 0, added = 0, removed = 0;
  int plumeObject = 0, setObject = 0;
};

// A building site that keeps what it was given.
class Site final : public BuildingSite {
 public:
  using BuildingSite::BuildingSite;
  int AddResource(int32_t kind, float amount) override {
    lastKind = kind;
    received += amount;
    return 1;
  }
  int32_t lastKind = -1;
  float received = 0.0f;
};

class AbodeTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    neighboursInstalled_.emplace(&neighbours_);
    town_ = MakeSetupTownStandIn(MapCoords::FromCell(50, 50));
    record_.SetObjectType(3);
  }
  void TearDown() override {
    ThingsTest::TearDown();  // deletes the town stand-ins after the buildings
    neighboursInstalled_.reset();
  }
  Abode* Make(int32_t kind, float progress = 1.0f, int site = 0) {
    record_.own.SetI32(0, kind);
    // Apart from each other, as the placement test keeps buildings.
    const MapCoords at = MapCoords::FromCell(40 + 30 * (made_ % 6), 40 + 30 * (made_ / 6));
    ++made_;
    return CreateAbode(at, &record_, town_, 0.0f, 1.0f, 5.0f, 9.0f, progress, site, 0);
  }
  bool InTown(MultiMapFixed* b) const {
    for (MultiMapFixed* x : town_->buildings)
      if (x == b) return true;
    return false;
  }
  WatchedNeighbours neighbours_;
  std::optional<testsupport::Providers<GameWorld, TownSystem>> neighboursInstalled_;
  TownStandIn* town_ = nullptr;
  GAbodeInfo record_;
  uint32_t made_ = 0;
};

}  // namespace

TEST_F(AbodeTest, TheFactoryPicksTheClassByKindAndGivesStartingStocks) {
  struct Case {
    int32_t kind;
    int32_t saveType;
    const char* name;
  };
  const Case cases[] = {
      {10, 248, "Windmill:"},  {20, 43, "Totem: "},       {36, 8, "StoragePit:"},   {68, 80, "Creche:"},
      {132, 82, "WorkShop:"},  {256, 128, "Wonder:"},     {516, 81, "GraveYard:"},  {1028, 96, "TownCentre:"},
      {4100, 69, "Football:"}, {8196, 267, nullptr},      {0, 7, "Abode:"},         {11, 7, "Abode:"},
      {37, 7, "Abode:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const int before = neighbours_.added;
    Abode* a = Make(c.kind);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetSaveType(), c.saveType);
    if (c.name != nullptr) {
      EXPECT_STREQ(a->GetDebugName(), c.name);
    }
    EXPECT_EQ(a->stock[0], 5.0f);  // food, then wood
    EXPECT_EQ(a->stock[1], 9.0f);
    EXPECT_TRUE(InTown(a));  // built: joined its town
    EXPECT_EQ(neighbours_.added, before + 1);
    EXPECT_NE(a->AsMultiMapFixed(), nullptr);
  }
  // A graveyard joined its town once: one burial, not two.
  Graveyard* yard = static_cast<Graveyard*>(Make(516));
  EXPECT_EQ(yard->burialCount, 1u);

  // A field: no stocks, no attachments, not the abode record; built, it
  // joins its town.
  const int before = neighbours_.added;
  Abode* field = Make(16388);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetSaveType(), 50);
  EXPECT_EQ(field->info, &FieldTypeInfoTable()[1]);
  EXPECT_EQ(field->stock[0] + field->stock[1], 0.0f);
  EXPECT_TRUE(InTown(field));
  EXPECT_EQ(neighbours_.added, before);

  EXPECT_EQ(CreateAbode(MapCoords::FromCell(40, 40), nullptr, town_, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 0), nullptr);
}

// A tribe's kind of building is its record among the tribe's sixteen; the
// records after the nine tribes' (the ruins, the pitch, the windmill) take
// no tribe's place, whatever their index modulo 16 (the windmill's, 148,
// would be the store's).
TEST(AbodeKinds, OnlyTheTribesRecordsHoldATribesPlace) {
  GAbodeInfo* table = AbodeInfoTable();
  constexpr int32_t kStore = 4;
  const struct {
    int32_t tribe, kindNumber;
    GAbodeInfo* found;
  } lookups[] = {
      {kTribeCeltic, kStore, &table[kStore]},
      {kTribeNorse, kStore, &table[kTribeNorse * kAbodeRecordsPerTribe + kStore]},
      {kTribeTibetan, 15, &table[kTribeCount * kAbodeRecordsPerTribe - 1]},
      {-1, kStore, nullptr},  // not the windmill
      {-1, 3, nullptr},       // not the pitch
      {kTribeCount, kStore, nullptr},
      {kTribeCeltic, kAbodeRecordsPerTribe, nullptr},
  };
  for (const auto& l : lookups)
    EXPECT_EQ(FindAbodeInfoByType(l.tribe, l.kindNumber), l.found) << l.tribe << " " << l.kindNumber;
  const struct {
    const GAbodeInfo* record;
    int32_t index;
  } records[] = {
      {&table[0], 0},
      {&table[kTribeCount * kAbodeRecordsPerTribe - 1], kTribeCount * kAbodeRecordsPerTribe - 1},
      {&table[kTribeCount * kAbodeRecordsPerTribe], -1},
      {&table[kAbodeRecordFootball], -1},
      {&table[kAbodeInfoCount - 1], -1},
      {nullptr, -1},
  };
  for (const auto& r : records)
    EXPECT_EQ(TribalAbodeIndex(r.record), r.index) << (r.record != nullptr ? r.record - table : -1);
}

TEST_F(AbodeTest, AnUnbuiltAbodeSendsWoodToItsSiteAndStaysOutOfTown) {
  record_.own.SetI32(0, 0);
  auto* a = new (__FILE__, __LINE__) Abode(MapCoords::FromCell(40, 40), &record_, town_, 0.0f, 1.0f, 0.0f, 1);
  a->InitDisplay(a->position);
  auto* site = new (__FILE__, __LINE__) Site(a);
  a->SetBuildingSite(site);
  a->AddStartingStocks(0, 4.0f, 6.0f);
  EXPECT_EQ(a->stock[0], 4.0f);
  EXPECT_EQ(a->stock[1], 0.0f);
  EXPECT_EQ(site->lastKind, 1);
  EXPECT_EQ(site->received, 6.0f);
  EXPECT_FALSE(InTown(a));
  a->AddResourceViaSite(-2, 1.0f, 0, 0);  // the other kind a site takes
  EXPECT_EQ(site->received, 7.0f);
  EXPECT_EQ(a->AddResource(5, 1.0f), 0);  // only food and wood are kept
}

TEST_F(AbodeTest, BuiltNeedsNoConstructionAndFullProgressUndamagedNeedsFullLife) {
  Abode* a = Make(0);
  EXPECT_EQ(a->IsBuilt(), 1);
  a->stateFlags |= kFixedUnderConstruction;
  a->buildProgress = 5.0f;
  EXPECT_EQ(a->IsBuilt(), 0);  // whatever the progress
  a->stateFlags &= static_cast<uint8_t>(~kFixedUnderConstruction);
  a->buildProgress = 0.99f;
  EXPECT_EQ(a->IsBuilt(), 0);
  a->SetLife(1.0f);
  EXPECT_EQ(a->IsUndamaged(), 1);
  a->SetLife(0.999f);
  EXPECT_EQ(a->IsUndamaged(), 0);

  Abode* b = Make(0);
  b->SetLife(3.0f);
  b->Demolish();
  EXPECT_EQ(b->GetLife(), 0.0f);
}

namespace {

// A rock in flight, fast and heavy enough to knock a building hard.
class FlyingRock final : public MobileStatic {
 public:
  FlyingRock(const MapCoords& at) : MobileStatic(at, &MobileStaticInfoTable()[0], nullptr, 0.0f, 1.0f) {}
  TW3DVector GetVelocity() override { return {30.0f, 0.0f, 40.0f}; }
  float GetMassFactor() override { return 20.0f; }  // energy 50 x 20 = 1000
};

class RockThrower final : public PhysicsThrower {
 public:
  GPlayer* GetThrowerPlayer() override { return &player; }
  GPlayer player;
};

class HitWatch final : public NoSound, public CreatureNotices {
 public:
  void PlaySampleAtThing(int32_t bank, int32_t sample, Object*) override { samples.push_back(bank * 100 + sample); }
  void NoticeAction(GPlayer*, Object*, int32_t kind, Object*, int32_t) override { notices.push_back(kind); }
  std::vector<int32_t> samples, notices;
};

}  // namespace

// A thrown rock that strikes a totem knocks it as any building (the throw
// is noticed by the thrower's creature, the knock sounds); a puzzle totem
// takes no notice of the same hit.
TEST_F(AbodeTest, APuzzleTotemIgnoresAHitThatKnocksAPlainTotem) {
  HitWatch watch;
  testsupport::Providers<GameSound> sound(&watch);
  SetCreatureNotices(&watch);
  record_.own.SetI32(0, kAbodeKindTotem);
  Abode* plain = Make(kAbodeKindTotem);
  PuzzleTotem* puzzle = PuzzleTotem::Create(MapCoords::FromCell(150, 150), &record_, 0.0f, 1.0f);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(puzzle, nullptr);
  auto* rock = new (__FILE__, __LINE__) FlyingRock(MapCoords::FromCell(148, 150));
  RockThrower thrower;
  PhysicsObject record;
  record.object = rock;
  record.thrower = &thrower;

  plain->HitBy(&record, 4);
  EXPECT_EQ(watch.notices, std::vector<int32_t>{16}) << "the throw at a building is noticed";
  EXPECT_EQ(watch.samples, std::vector<int32_t>{2216}) << "the hard knock";
  watch.notices.clear();
  watch.samples.clear();
  Abode* asked = puzzle;  // through the building's operation, as the flight asks
  asked->HitBy(&record, 4);
  EXPECT_TRUE(watch.notices.empty());
  EXPECT_TRUE(watch.samples.empty());
  EXPECT_EQ(puzzle->GetLife(), 1.0f);
  EXPECT_EQ(puzzle->IsActive(), 1);
  SetCreatureNotices(nullptr);
  record.object = nullptr;
  rock->Remove(false);
}

TEST_F(AbodeTest, LeavingTheTownWhileRunningAndWhileResetting) {
  struct Case {
    bool remove;  // Remove, else Delete
    bool resetting;
    bool leftTown;
    size_t plans;
  };
  const Case cases[] = {
      {true, false, true, 1},  // removed: a plan left and out of the town
      {true, true, false, 0},  // removed while resetting: the town is left alone
      {false, false, true, 1},
      {false, true, true, 0},  // deleted while resetting: out of the town, no plan
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.remove) + " " + std::to_string(c.resetting));
    Abode* a = Make(0);
    Abode* other = Make(0);
    ASSERT_EQ(a->IsTownLinkBroken(), 0);  // a plan is left in its place
    if (!c.remove) {
      // Out of the map and the lists first, leaving the town as it is.
      neighbours_.resetting = true;
      a->Remove(false);
    }
    const size_t plans = town_->plans.size();
    const int removed = neighbours_.removed;
    neighbours_.resetting = c.resetting;
    if (c.remove) {
      a->Remove(false);  // the deferred pass deletes it later
      EXPECT_EQ(neighbours_.removed, removed + 1);
    } else {
      a->Delete();
    }
    neighbours_.resetting = false;
    EXPECT_EQ(town_->plans.size() - plans, c.plans);
    EXPECT_EQ(InTown(a), !c.leftTown);
    EXPECT_TRUE(InTown(other));
  }
  ProcessDeferredDeletions(true);
  EXPECT_EQ(town_->buildings.size(), 4u);  // the four others
}

TEST_F(AbodeTest, TheFirePointComesFromTheFragmentsInModelSpace) {
  record_.own.SetI32(0, 0);
  auto* a = new (__FILE__, __LINE__)
      Abode(MapCoords::FromCell(40, 40), &record_, town_, 0.7f, 2.0f, 1.0f, 0);
  a->InitDisplay(a->position);
  ASSERT_NE(a->display, nullptr);
  TW3DVector p{};
  int32_t index = -1;
  // No fragment set: the object's own point (on its mesh box).
  const MeshBounds& box = MeshListEntry(a->display->meshIndex);
  auto onBox = [&box](const TW3DVector& q) {
    return std::max({std::fabs(q.x - box.centre[0]) / box.halfExtent[0],
                     std::fabs(q.y - box.centre[1]) / box.halfExtent[1],
                     std::fabs(q.z - box.centre[2]) / box.halfExtent[2]});
  };
  ASSERT_EQ(a->GetFirePoint(&p, &index), 1);
  EXPECT_EQ(index, 0);
  EXPECT_NEAR(onBox(p), 1.0f, 1e-5f);

  a->fragmentSet = &neighbours_.setObject;
  const DisplayMatrix& m = a->display->matrix;
  const float model[3] = {1.5f, 2.0f, -0.5f};
  float wx = 0, wy = 0, wz = 0;
  m.Transform(model[0], model[1], model[2], &wx, &wy, &wz);
  neighbours_.worldPoint = TW3DVector{wx, wy, wz};
  index = -1;
  ASSERT_EQ(a->GetFirePoint(&p, &index), 1);
  EXPECT_EQ(index, 0);
  EXPECT_NEAR(p.x, model[0], 1e-3f);
  EXPECT_NEAR(p.y, model[1], 1e-3f);
  EXPECT_NEAR(p.z, model[2], 1e-3f);

  // The set yields nothing: the object's own point again.
  neighbours_.yields = false;
  ASSERT_EQ(a->GetFirePoint(&p, &index), 1);
  EXPECT_NEAR(onBox(p), 1.0f, 1e-5f);

  // A body of mass 2000 on the abodes' row, never dynamic; the set's word cleared.
  TW3DPhysicsBody body;
  a->SetupPhysicsBody(&body);
  EXPECT_EQ(body.mass, 2000.0f);
  EXPECT_EQ(body.dynamic, 0);
  EXPECT_EQ(a->IsPhysical(), 0);
  EXPECT_EQ(neighbours_.clears, 1);

  // Both engine objects go with the abode, once each.
  a->smokePlume = &neighbours_.plumeObject;
  a->Remove(true);
  ProcessDeferredDeletions(true);
  EXPECT_EQ(neighbours_.freed, "plume set ");
}

TEST_F(AbodeTest, TotemHeightIsItsTownsAndAWonderAnswersItsOwnPosition) {
  auto* totem = static_cast<Totem*>(Make(20));
  totem->SetTownTotemHeight(4.5f);
  EXPECT_EQ(town_->totemHeight, 4.5f);
  EXPECT_EQ(totem->GetTownTotemHeight(), 4.5f);
  totem->town = nullptr;
  totem->SetTownTotemHeight(9.0f);  // no town: nothing to set
  EXPECT_EQ(town_->totemHeight, 4.5f);
  EXPECT_EQ(totem->GetTownTotemHeight(), 0.0f);

  Abode* w = Make(256);
  MapCoords out;
  EXPECT_EQ(w->GetPositionInto(&out), &out);
  EXPECT_EQ(out.x, w->position.x);
  EXPECT_EQ(out.z, w->position.z);
}

// Abode records carry object types of the mobile kinds (1..5 ...): a
// building still sits on its cells' fixed lists and must leave them whole.
TEST_F(AbodeTest, ABuildingWhoseRecordHasAMobileObjectTypeLeavesNoCellLink) {
  for (int32_t type : {1, 3, 42, 0}) {
    SCOPED_TRACE(type);
    record_.SetObjectType(type);
    Abode* a = Make(0);
    ASSERT_NE(a, nullptr);
    int32_t linked = 0;
    for (uint32_t i = 0; i < kMapCellCount; ++i) linked += map_->cells[i].fixedHead == a ? 1 : 0;
    EXPECT_GT(linked, 0);
    a->Remove(true);
    for (uint32_t i = 0; i < kMapCellCount; ++i) ASSERT_NE(map_->cells[i].fixedHead, static_cast<Object*>(a));
  }
}

// The town's current creche: the first to join; a removed current one hands
// on to the next serviceable building of both creche bits (skipping a
// damaged one and the other kinds), else none; removing one that is not
// current changes nothing.
TEST_F(AbodeTest, TheTownsCurrentCrecheIsHandedOnToTheNextServiceableOne) {
  GAbodeInfo crecheRecord;
  crecheRecord.SetObjectType(3);
  crecheRecord.own.SetI32(0, kAbodeKindCreche);
  auto creche = [&](int32_t cell) {
    return dynamic_cast<Creche*>(
        CreateAbode(MapCoords::FromCell(cell, 120), &crecheRecord, town_, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0));
  };
  Creche* first = creche(40);
  Abode* home = Make(0);       // not a creche
  Abode* bitsOnly = Make(4);   // one creche bit of the two
  Creche* damaged = creche(70);
  Creche* third = creche(100);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(town_->currentCreche, first) << "the first to join a town without one";
  damaged->SetLife(0.01f);
  ASSERT_EQ(damaged->IsServiceable(), 0);
  ASSERT_EQ(NextCurrentCreche(town_, first), third);

  third->Remove(false);
  EXPECT_EQ(town_->currentCreche, first) << "a creche that is not current changes nothing";
  first->Remove(false);
  EXPECT_EQ(town_->currentCreche, nullptr) << "only the damaged one is left: none";
  damaged->SetLife(1.0f);
  EXPECT_EQ(NextCurrentCreche(town_, nullptr), damaged);
  EXPECT_NE(home, nullptr);
  EXPECT_NE(bitsOnly, nullptr);

  // The creche's doorway is its own position and its display the static kind.
  MapCoords door;
  damaged->GetInteractionPosition(&door);
  EXPECT_EQ(door.x, damaged->position.x);
  EXPECT_EQ(door.z, damaged->position.z);
  EXPECT_EQ(damaged->GetDisplayKind(), 1);
}

// A building put up in play joins its town by a footpath to the centre, and
// the link to it passes to the plan it leaves when it goes. However the plan
// goes after it (removed in play or while the game resets, or deleted with
// its town), the link goes with it: nothing else holds it.
TEST_F(AbodeTest, TheFootpathLinkABuildingLeavesItsPlanGoesWithThePlan) {
  enum class Then { kPlanRemoved, kPlanRemovedWhileResetting, kTownDeleted };
  struct Case {
    const char* name;
    Then then;
  };
  const Case cases[] = {
      {"the plan removed in play", Then::kPlanRemoved},
      {"the plan removed while the game resets", Then::kPlanRemovedWhileResetting},
      {"the town deleted with its plan", Then::kTownDeleted},
  };
  data_->gameTurn = 5;  // in play: a joining building lays its footpath
  int32_t column = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* home = new (__FILE__, __LINE__) TownStandIn();
    ASSERT_NE(home, nullptr);
    home->position = MapCoords::FromCell(60, 60);
    auto make = [&](uint16_t z) {
      return CreateAbode(MapCoords::FromCell(static_cast<uint16_t>(40 + 30 * column), z), &record_, home, 0.0f, 1.0f,
                         0.0f, 0.0f, 1.0f, 0, 0);
    };
    Abode* centre = make(40);
    ASSERT_NE(centre, nullptr);
    home->centre = centre;
    Abode* house = make(80);
    ++column;
    ASSERT_NE(house, nullptr);
    GFootpathLink* link = house->footpathLink;
    ASSERT_NE(link, nullptr) << "joining the town laid a footpath to the centre";
    ASSERT_EQ(link->count, 1);

    house->Remove(false);
    ASSERT_EQ(home->plans.size(), 1u);
    auto* plan = dynamic_cast<PlannedAbode*>(home->plans.back());
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->footpathLink, link) << "the plan took the link";
    switch (c.then) {
      case Then::kPlanRemoved: plan->Remove(false); break;
      case Then::kPlanRemovedWhileResetting:
        neighbours_.resetting = true;
        plan->Remove(false);
        neighbours_.resetting = false;
        break;
      case Then::kTownDeleted:
        // The town goes after its buildings, as the world's wipe orders it.
        centre->Remove(false);
        home->Delete();
        home = nullptr;
        break;
    }
    // Removed links wait for the deferred pass: still readable here.
    EXPECT_NE(link->flags & kThingRemoved, 0);
    EXPECT_EQ(link->entries, nullptr);
    EXPECT_EQ(link->count, 0);
    if (home != nullptr) {
      centre->Remove(false);
      ProcessDeferredDeletions(true);
      home->Delete();
    }
    ProcessDeferredDeletions(true);
  }
}
