// The fixed layer: multi-cell links, construction, repair and damage; the
// mobile objects, mobile statics and base-only objects.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/world/mapcellrect.h"
#include "game/world/things/collector.h"
#include "game/world/things/creaturenotices.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/footpath.h"
#include "game/world/things/mobile.h"
#include "game/world/rocks/rock.h"
#include "game/world/features/bonfire.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/objectdisplay.h"
#include "game/world/things/objectqueries.h"
#include "game/world/things/physicsobject.h"
#include "game/world/magic/reaction.h"
#include "game/world/things/thinglists.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/game_context.h"

namespace {

using Cell = std::pair<uint32_t, uint32_t>;

std::set<Cell> Footprint(Object* o) {
  std::set<Cell> cells;
  MapCellRectIterator it;
  it.FromObject(o);
  for (MapCell* c = it.Next(); c != nullptr; c = it.Next()) cells.insert({c->GetX(), c->GetZ()});
  return cells;
}

}  // namespace

TEST_F(ThingsTest, AMultiCellThingIsAtTheHeadOfEveryCellItCovers) {
  // Six cells: rows 8..10 (along x) by columns 4..5.
  const MapCoords at(9 << 16, 5 << 16);
  std::vector<Object*> before;
  for (uint32_t r = 7; r <= 11; ++r) {
    for (uint32_t c = 3; c <= 6; ++c) {
      Object* rock = Make<Object>(9);
      rock->position = MapCoords::FromCell(static_cast<uint16_t>(r), static_cast<uint16_t>(c));
      rock->InsertInMap();
    }
  }
  auto* house = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  house->InitDisplay(at);
  const std::set<Cell> cells = Footprint(house);
  EXPECT_GE(cells.size(), 6u);
  EXPECT_EQ(house->linkCount, static_cast<int32_t>(cells.size()));
  for (const auto& [r, c] : cells) {
    MapCell* cell = map_->GetCellAt(r, c);
    EXPECT_EQ(cell->fixedHead, house) << r << "," << c;
    Object* after = house->GetNextInCell(cell);
    if (r >= 7 && r <= 11 && c >= 3 && c <= 6) {
      ASSERT_NE(after, nullptr);
      EXPECT_EQ(after->GetObjectType(), 9);  // the old head follows
    }
  }
  for (int32_t i = 1; i < house->linkCount; ++i) {  // sorted by (row, column)
    const auto& p = house->links[i - 1];
    const auto& q = house->links[i];
    EXPECT_TRUE(p.row < q.row || (p.row == q.row && p.column < q.column));
  }
  EXPECT_EQ(house->IsLinkedInAllCells(), 1);
  EXPECT_TRUE(MultiMapFixedList().Contains(house));
  EXPECT_NE(house->mapFlags & kObjectFlagSolid, 0);

  // A tiny move inside the same cell still leaves and re-enters (7); only
  // the same position answers 6.
  MapCoords nudged = at;
  nudged.x += 1;
  EXPECT_EQ(house->SetPositionInCell(at), kStayedInCell);
  EXPECT_EQ(house->SetPositionInCell(nudged), kChangedCell);
  EXPECT_EQ(house->IsLinkedInAllCells(), 1);

  house->Remove(false);
  for (const auto& [r, c] : cells) {
    MapCell* cell = map_->GetCellAt(r, c);
    for (Object* o = cell->fixedHead; o != nullptr; o = o->GetNextInCell(cell)) EXPECT_NE(o, house);
  }
  EXPECT_FALSE(MultiMapFixedList().Contains(house));
}

TEST_F(ThingsTest, ACellListsItsFixedThingsNewestFirstWhateverTheOrderTheyWereLinkedIn) {
  // Two overlapping buildings and a tree, linked into the map oldest last (as
  // a load that reached them through references would) and then as made: the
  // cells hold the same order either way, so a loaded game's walkers meet the
  // obstacles its running game met.
  const MapCoords at = MapCoords::FromCell(40, 40);
  MapCoords near = at;
  near.x += 0x8000;
  for (const bool madeOrder : {false, true}) {
    auto* older = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
    auto* newer = new (__FILE__, __LINE__) Building(near, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
    ASSERT_LT(older->uniqueId, newer->uniqueId);
    if (madeOrder) {
      older->InitDisplay(at);
      newer->InitDisplay(near);
    } else {
      newer->InitDisplay(near);
      older->InitDisplay(at);
    }
    const std::set<Cell> shared = [&] {
      std::set<Cell> both;
      const std::set<Cell> a = Footprint(older), b = Footprint(newer);
      for (const Cell& c : a)
        if (b.count(c) != 0) both.insert(c);
      return both;
    }();
    ASSERT_FALSE(shared.empty());
    for (const auto& [r, c] : shared) {
      MapCell* cell = map_->GetCellAt(r, c);
      EXPECT_EQ(cell->fixedHead, newer) << r << "," << c << (madeOrder ? " made order" : " load order");
      EXPECT_EQ(newer->GetNextInCell(cell), older) << r << "," << c;
    }
    EXPECT_EQ(older->IsLinkedInAllCells(), 1);
    EXPECT_EQ(newer->IsLinkedInAllCells(), 1);
    older->Remove(false);
    newer->Remove(false);
  }
}

TEST_F(ThingsTest, ConstructionRepairAndDamage) {
  const MapCoords at = MapCoords::FromCell(30, 30);
  auto make = [&](float progress, int site) {
    auto* b = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, progress, site, kMeshSquare);
    b->InitDisplay(at);
    return b;
  };
  // Damage to an unfinished building takes its progress, then its life.
  Building* site = make(0.0f, 1);
  EXPECT_EQ(site->stateFlags, kFixedUnderConstruction);
  site->buildProgress = 0.3f;
  site->ReduceLife(0.5f, nullptr);
  EXPECT_EQ(site->buildProgress, 0.0f);
  EXPECT_EQ(site->GetLife(), 0.0f);
  Building* other = make(0.0f, 1);
  other->buildProgress = 0.3f;
  other->ReduceLife(0.2f, nullptr);
  EXPECT_FLOAT_EQ(other->buildProgress, 0.1f);
  EXPECT_EQ(other->GetLife(), 1.0f);

  // Build work completes construction and removes the site.
  Building* building = make(0.0f, 1);
  building->CreateBuildingSite();
  building->buildProgress = 0.5f;
  building->AddBuildWork(0.6f);
  EXPECT_EQ(building->buildProgress, 1.0f);
  EXPECT_EQ(building->stateFlags & (kFixedBuilt | kFixedUnderConstruction), kFixedBuilt);
  EXPECT_EQ(building->buildingSite, nullptr);
  EXPECT_EQ(building->display->flags & kDisplayBuildingSite, 0u);

  // Negative work stops at 0 and destroys nothing.
  Building* shrinking = make(0.0f, 1);
  shrinking->buildProgress = 0.2f;
  shrinking->AddBuildWork(-0.5f);
  EXPECT_EQ(shrinking->buildProgress, 0.0f);
  EXPECT_EQ(shrinking->GetLife(), 1.0f);

  // A barely started site that has not begun is no obstacle unless it burns.
  Building* barely = make(0.0f, 1);
  barely->buildProgress = 0.005f;
  barely->CreateBuildingSite();
  Object* creature = Make<Object>(2);
  EXPECT_EQ(barely->IsObstacleFor(creature), 0);
  EXPECT_EQ(barely->IsObstacleFor(nullptr), 1);
  barely->buildingSite->AddBuilder(nullptr);  // a builder at work
  EXPECT_EQ(barely->IsObstacleFor(creature), 1);

  // A whole building ignores build work; a damaged one is repaired by it.
  Building* whole = make(1.0f, 0);
  whole->AddBuildWork(0.5f);
  EXPECT_EQ(whole->GetLife(), 1.0f);
  whole->SetLife(0.7f);
  whole->stateFlags |= kFixedRepairWanted;
  whole->AddBuildWork(0.2f);
  EXPECT_NE(whole->stateFlags & kFixedRepairWanted, 0);
  whole->AddBuildWork(0.2f);
  EXPECT_EQ(whole->GetLife(), 1.0f);
  EXPECT_EQ(whole->stateFlags & kFixedRepairWanted, 0);

  // Completeness without a site, and the repair threshold.
  whole->SetLife(0.5f);
  EXPECT_FLOAT_EQ(whole->GetCompleteness(), 0.49f);
  whole->SetLife(0.75f);
  EXPECT_EQ(whole->IsInGoodRepair(), 0);
  whole->SetLife(0.76f);
  EXPECT_EQ(whole->IsInGoodRepair(), 1);
}

namespace {
// A building whose two-value position query answers a point chosen by its
// values, so a forwarder that passes the wrong ones is seen.
class Store final : public Building {
 public:
  using Building::Building;
  MapCoords* GetPositionCopy2(MapCoords* out, int32_t a, int32_t b) override {
    *out = MapCoords(a * 65536, b * 65536);
    return out;
  }
};
}  // namespace

TEST_F(ThingsTest, TheBuildingsOperationsOfAPlainMultiCellThing) {
  const MapCoords at = MapCoords::FromCell(40, 40);
  auto* plain = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshSquare);
  auto* store = new (__FILE__, __LINE__) Store(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshSquare);
  MultiMapFixed* b = plain;
  // The defaults the buildings refine.
  EXPECT_EQ(b->IsCircularFootprint(), 0);
  EXPECT_EQ(b->HasSpecialWorkPoint(), 0);
  EXPECT_EQ(b->IsWorkshopFor(store), 0);
  EXPECT_EQ(b->IsWorshipSiteFor(store), 0);
  EXPECT_FALSE(b->AcceptsResource(1));
  EXPECT_EQ(b->GetResourceNeed(1), 0);
  b->OnAttachedRemoved(store);
  b->OnBuildingChanged();
  b->OnNeedsChanged();
  // The resource point: the two-value position query with no second value.
  struct Case {
    MultiMapFixed* thing;
    int32_t kind;
    MapCoords want;
  };
  const Case cases[] = {
      {plain, 1, at},                          // a plain thing: its position
      {store, 1, MapCoords(65536, -65536)},  // forwarded as (kind, -1)
      {store, -2, MapCoords(-2 * 65536, -65536)},
  };
  for (const Case& c : cases) {
    MapCoords out;
    EXPECT_EQ(c.thing->GetResourcePoint(&out, c.kind), &out);
    EXPECT_TRUE(out.Equals(c.want)) << c.kind;
  }

  // A creature never lifts a fixed thing, even one standing in the map; a
  // plain thing in the map it may.
  plain->InitDisplay(at);
  ASSERT_EQ(plain->IsInMap(), 1);
  EXPECT_EQ(plain->GetPickUpThing(nullptr), nullptr);
  Object* loose = Make<Object>(2);
  loose->position = MapCoords::FromCell(44, 44);
  loose->InsertInMap();
  EXPECT_EQ(loose->GetPickUpThing(nullptr), loose);
  plain->Remove(true);
  store->Remove(true);
}

TEST_F(ThingsTest, MobileObjectsFeedTheSyncSumAndCropsRemoveThemselves) {
  ResetMobileSyncSum();
  MobileObject* a = MobileObject::Create(MapCoords(65536, 131072, 5.0f), Info(2), nullptr, 0.0f, 1.0f);
  MobileObject* b = MobileObject::Create(MapCoords(1, 2, -3.0f), Info(2), nullptr, 0.0f, 1.0f);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(MobileObjectList().count, 2);
  MobileObject::AddPositionsToSyncCheck();
  EXPECT_EQ(MobileSyncSum(), 65536u + 131072u + 1u + 2u);
  EXPECT_EQ(a->IsInMap(), 1);
  b->Remove(false);
  EXPECT_EQ(MobileObjectList().count, 1);

  GMobileObjectInfo cropRecord;
  cropRecord.SetObjectType(15);
  cropRecord.own.SetI32(0, 15);
  cropRecord.own.SetF32(8, 2.0f);
  MobileObject* crop = MobileObject::Create(MapCoords::FromCell(3, 3), &cropRecord, nullptr, 0.0f, 0.5f);
  ASSERT_NE(dynamic_cast<FieldCrop*>(crop), nullptr);
  EXPECT_EQ(crop->GetLife(), 0.5f);
  EXPECT_EQ(crop->GetScale(), 1.0f);  // life x growth factor
  crop->SetLife(0.0f);
  EXPECT_NE(crop->flags & kThingRemoved, 0);
  EXPECT_EQ(crop->IsInMap(), 0);
}

TEST_F(ThingsTest, MobileStaticsAndBaseOnlyObjects) {
  GMobileStaticInfo* records = MobileStaticInfoTable();
  const MapCoords at = MapCoords::FromCell(50, 50);
  EXPECT_EQ(MobileStatic::Create(at, &records[6], nullptr, 0, 0.0f, 1.0f), nullptr);
  EXPECT_EQ(MobileStatic::CreateOriented(at, &records[7], nullptr, 0, 0.0f, 0.0f, 0.0f, 1.0f), nullptr);
  Object* base = MobileStatic::CreateOriented(at, &records[6], nullptr, 0, 0.0f, 0.0f, 0.0f, 1.0f);
  ASSERT_NE(dynamic_cast<GBaseOnly*>(base), nullptr);
  EXPECT_EQ(base->IsInMap(), 0);
  EXPECT_EQ(map_->GetCell(at)->FindObject(-1, nullptr), nullptr);  // never in a cell
  EXPECT_EQ(GBaseOnly::ListHead(), base);

  records[9].SetObjectType(28);
  Object* made = MobileStatic::CreateOriented(at, &records[9], nullptr, 0, 0.1f, 0.5f, 0.2f, 1.5f);
  auto* stone = dynamic_cast<MobileStatic*>(made);
  ASSERT_NE(stone, nullptr);
  EXPECT_EQ(stone->tilt1, 0.1f);
  EXPECT_EQ(stone->GetAngle(), 0.5f);
  EXPECT_EQ(stone->tilt2, 0.2f);
  EXPECT_EQ(stone->GetScale(), 1.5f);
  EXPECT_EQ(stone->IsBuilt(), 1);
  EXPECT_EQ(stone->stateFlags, kFixedBuilt);
  EXPECT_EQ(stone->BlocksBuilding(), 0);
  EXPECT_EQ(stone->IsInMap(), 1);
  EXPECT_EQ(stone->IsLinkedInAllCells(), 1);

  // The set-up export: the base-only line once per pass; an owned static
  // only marked, an unowned one written once.
  std::string lines;
  BeginThingPass();
  GBaseOnly::WriteAllSetupLines(&lines, nullptr);
  GBaseOnly::WriteAllSetupLines(&lines, nullptr);
  EXPECT_EQ(lines.rfind("CREATE_BASE(", 0), 0u);
  EXPECT_EQ(lines.find("CREATE_BASE(", 1), std::string::npos);
  lines.clear();
  BeginThingPass();
  EXPECT_EQ(stone->WriteSetupLine(&lines, nullptr), 0);
  EXPECT_EQ(stone->WriteSetupLine(&lines, nullptr), 0);
  EXPECT_EQ(lines.rfind("CREATE_MOBILE_STATIC(", 0), 0u);
  EXPECT_NE(lines.find(", 9, "), std::string::npos);
  EXPECT_EQ(lines.find("CREATE_MOBILE_STATIC(", 1), std::string::npos);
  base->UpdateDisplay();

  // Record-number answers: weighting and the second numeric code.
  struct Case {
    int record;
    float weighting;
    int32_t code;
  };
  for (const Case& c : {Case{14, 0.7f, 6}, Case{50, 0.7f, 6}, Case{5, 0.4f, 6}, Case{9, 0.0f, 1}}) {
    MobileStatic* piece = MobileStatic::Create(MapCoords::FromCell(20, 20), &records[c.record], nullptr, 0, 0.0f, 1.0f);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetWeighting(), c.weighting) << c.record;
    EXPECT_EQ(piece->GetSecondNumericCode(), c.code) << c.record;
    EXPECT_EQ(piece->GetPieceValue(), 0) << c.record;
    piece->Remove(false);
  }
  base->Remove(false);
  EXPECT_EQ(GBaseOnly::ListHead(), nullptr);
}

namespace {

// The collectors as they will answer: one collector of kind 1, one animated
// static; records what was taken, by whom and for whom.
class Collectors final: public TownsStandIn {
 public:
  int CollectorAcceptsKind(Object* c, int32_t kind) override { return c == accepting && kind == 1 ? 1 : 0; }
  int CollectorTakes(Object* c, Object* piece, GPlayer* player) override {
    takenBy = c;
    taken = piece;
    forPlayer = player;
    return 1;
  }
  int32_t AnimatedStaticRecord(Object* c) override { return c == animated ? animatedRecord : -1; }
  void CollectorTakesPart(Object*, int32_t mesh) override { part = mesh; }

  Object* accepting = nullptr;
  Object* animated = nullptr;
  int32_t animatedRecord = 1;
  Object* takenBy = nullptr;
  Object* taken = nullptr;
  GPlayer* forPlayer = nullptr;
  int32_t part = -1;
};

class Fades final: public NoDisplay {
 public:
  void AddFadingCopy(Object* thing) override { faded = thing; }
  Object* faded = nullptr;
};

class Thrower final : public PhysicsThrower {
 public:
  GPlayer* GetThrowerPlayer() override { return player; }
  GPlayer* player = nullptr;
};

}  // namespace

TEST_F(ThingsTest, MobileStaticPiecesGoToTheirCollectors) {
  GMobileStaticInfo* records = MobileStaticInfoTable();
  int32_t saved[3][2];
  for (int i = 0; i < 3; ++i) {
    saved[i][0] = records[20 + i].own.I32(0);
    saved[i][1] = records[20 + i].own.I32(4);
  }
  records[20].own.SetI32(0, 56);  // a group B piece
  records[21].own.SetI32(0, 400);  // a group A piece (never collected)
  records[22].own.SetI32(0, 402);
  records[22].own.SetI32(4, 49);  // a part for an animated static
  Collectors collectors;
  Fades fades;
  testsupport::Providers<TownSystem> collectorsInstalled(&collectors);
  testsupport::Providers<LocalDisplay> fadesInstalled(&fades);
  GPlayer* player = reinterpret_cast<GPlayer*>(&collectors);  // only compared
  const MapCoords at = MapCoords::FromCell(40, 40);
  auto make = [&](int record) { return MobileStatic::Create(at, &records[record], nullptr, 0, 0.0f, 1.0f); };
  Object* villager = Make<Object>(9);
  Object* stranger = Make<Object>(9);
  Object* statue = Make<Object>(9);
  collectors.accepting = villager;
  collectors.animated = statue;

  // Offering: a group B piece to a collector of kind 1 only; a kind-49 part
  // only to an animated static of record 1.
  MobileStatic* piece = make(20);
  MobileStatic* other = make(21);
  MobileStatic* part = make(22);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->OffersItselfTo(villager), 1);
  EXPECT_EQ(piece->OffersItselfTo(stranger), 0);
  EXPECT_EQ(other->OffersItselfTo(villager), 0);
  EXPECT_EQ(part->OffersItselfTo(statue), 1);
  EXPECT_EQ(part->OffersItselfTo(villager), 0);
  collectors.animatedRecord = 2;
  EXPECT_EQ(part->OffersItselfTo(statue), 0);

  // Handing over: refused while protected, to a stranger or for a group A
  // piece; a kind-49 part leaves a fading copy and goes.
  piece->mapFlags |= kObjectProtected;
  EXPECT_EQ(piece->HandTo(villager, player), 0);
  piece->mapFlags &= static_cast<uint16_t>(~kObjectProtected);
  EXPECT_EQ(piece->HandTo(stranger, player), 0);
  EXPECT_EQ(other->HandTo(villager, player), 0);
  EXPECT_EQ(collectors.taken, nullptr);
  EXPECT_EQ(piece->HandTo(villager, player), 3);
  EXPECT_EQ(collectors.taken, piece);
  EXPECT_EQ(collectors.forPlayer, player);
  EXPECT_EQ(part->HandTo(statue, player), 3);
  EXPECT_EQ(collectors.part, 402);
  EXPECT_EQ(fades.faded, part);
  EXPECT_NE(part->flags & kThingRemoved, 0);

  // Hit by a collector of kind 1: collected for the impact's player, unless
  // protected or the hitter collects nothing.
  Thrower thrower;
  thrower.player = player;
  PhysicsObject hitterRecord;
  PhysicsObject record;
  record.object = piece;
  record.thrower = &thrower;
  record.collided = &hitterRecord;
  struct HitCase {
    Object* hitter;
    uint16_t protectedFlag;
    Object* collectedBy;
  };
  for (const HitCase& c : {HitCase{stranger, 0, nullptr}, HitCase{villager, kObjectProtected, nullptr},
                           HitCase{villager, 0, villager}}) {
    collectors.takenBy = nullptr;
    hitterRecord.object = c.hitter;
    piece->mapFlags = static_cast<uint16_t>((piece->mapFlags & ~kObjectProtected) | c.protectedFlag);
    piece->HitBy(&record, 0);
    EXPECT_EQ(collectors.takenBy, c.collectedBy);
  }
  piece->mapFlags &= static_cast<uint16_t>(~kObjectProtected);
  EXPECT_EQ(collectors.forPlayer, player);

  // Thrown: into the unfinished site covering it when that takes kind 1 (3);
  // anywhere else it lands as any object does (22).
  auto* site = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 0.0f, 1, kMeshSquare);
  site->InitDisplay(at);
  ASSERT_EQ(map_->FindCoveringMultiMapFixed(at), site);
  collectors.takenBy = nullptr;
  collectors.accepting = site;
  HandThrowRecord hand;
  hand.player = player;
  EXPECT_EQ(piece->ApplyThrowImpact(&hand, 1), 3);
  EXPECT_EQ(collectors.takenBy, site);
  EXPECT_EQ(collectors.forPlayer, player);
  collectors.accepting = nullptr;
  collectors.takenBy = nullptr;
  EXPECT_EQ(piece->ApplyThrowImpact(nullptr, 1), 22);
  EXPECT_EQ(collectors.takenBy, nullptr);

  // Settling puts it on the ground.
  other->position.height = 3.0f;
  other->Settle(0);
  EXPECT_EQ(other->position.height, 0.0f);

  fadesInstalled.Restore();
  collectorsInstalled.Restore();
  site->Remove(false);
  for (MobileStatic* m : {piece, other}) m->Remove(false);
  for (int i = 0; i < 3; ++i) {
    records[20 + i].own.SetI32(0, saved[i][0]);
    records[20 + i].own.SetI32(4, saved[i][1]);
  }
}

namespace {

// A town centre (its town a token) and a worship site the landing can find.
class Home : public SingleMapFixed {
 public:
  Home(const MapCoords& at, GObjectInfo* record, bool centre, Town* town)
      : SingleMapFixed(at, record, 0.0f, 1.0f), centre_(centre), town_(town) {}
  int IsTownCentre() override { return centre_ ? 1 : 0; }
  int IsWorshipSite() override { return centre_ ? 0 : 1; }
  Town* GetTown() override { return town_; }

 private:
  bool centre_;
  Town* town_;
};

// The towns' side as it will answer: records what it was asked and makes the
// thing its artifact.
class Homes final: public TownsStandIn, public TempleStandIn {
 public:
  Town* TownOfArtifact(GameThing*) override { return artifactTown; }
  void TownAddArtifact(Town* town, Fixed* thing, GPlayer* thrower) override {
    townTook = town;
    by = thrower;
    thing->artifact = &token;
  }
  void WorshipSiteAddArtifact(Object* site, Fixed* thing, GPlayer*) override {
    siteTook = site;
    thing->artifact = &token;
  }
  void DetachArtifact(GameThing* artifact, GPlayer* holder) override {
    detached = artifact;
    newHolder = holder;
  }
  float ArtifactValue(GameThing*) override { return 2.5f; }

  GameThing token;
  Town* artifactTown = nullptr;
  Town* townTook = nullptr;
  Object* siteTook = nullptr;
  GPlayer* by = nullptr;
  GameThing* detached = nullptr;
  GPlayer* newHolder = nullptr;
};

class Players final : public GameWorldStandIn {
 public:
  GPlayer* NeutralPlayer() override { return neutral; }
  GPlayer* neutral = nullptr;
};

class Hand final : public PhysicsThrower {
 public:
  GPlayer* GetThrowerPlayer() override { return player; }
  GPlayer* player = nullptr;
};

}  // namespace

TEST_F(ThingsTest, AFixedThingThrownIntoATownBecomesItsArtifact) {
  int playerToken = 0, neutralToken = 0, townToken = 0, otherTownToken = 0;
  auto* player = reinterpret_cast<GPlayer*>(&playerToken);
  auto* neutral = reinterpret_cast<GPlayer*>(&neutralToken);
  auto* town = reinterpret_cast<Town*>(&townToken);
  testsupport::ScopedGameContext services;
  Players players;
  players.neutral = neutral;
  services.context.Install(&players);
  Reaction::OpenList();
  const MapCoords centreAt = MapCoords::FromCell(60, 60);
  auto* centre = new (__FILE__, __LINE__) Home(centreAt, Info(9), true, town);
  centre->InitDisplay(centreAt);
  struct Case {
    const char* what;
    GPlayer* thrower;
    uint32_t flags;
    int32_t cellsAway;
    bool becomes;
  } cases[] = {
      {"thrown by a player's hand near the centre", player, kPhysicsHandThrow | kPhysicsTestRestOnLand, 2, true},
      {"by the neutral player", neutral, kPhysicsHandThrow | kPhysicsTestRestOnLand, 2, false},
      {"with no player", nullptr, kPhysicsHandThrow | kPhysicsTestRestOnLand, 2, false},
      {"not a hand throw", player, kPhysicsTestRestOnLand, 2, false},
      {"more than 50 from any centre", player, kPhysicsHandThrow | kPhysicsTestRestOnLand, 8, false},
  };
  for (const Case& c : cases) {
    Homes homes;
    testsupport::Providers<TownSystem, TempleSystem> homesInstalled(&homes);
    Hand hand;
    hand.player = c.thrower;
    PhysicsObject record;
    record.thrower = &hand;
    record.flags = c.flags;
    const MapCoords at = MapCoords::FromCell(static_cast<uint16_t>(60 + c.cellsAway), 60);
    auto* rock = new (__FILE__, __LINE__) SingleMapFixed(at, Info(9), 0.0f, 1.0f);
    rock->InitDisplay(at);
    rock->Land(&record, 1);
    EXPECT_EQ(homes.townTook == town, c.becomes) << c.what;
    EXPECT_EQ(rock->HasArtifact() == 1, c.becomes) << c.what;
    if (c.becomes) {
      EXPECT_EQ(homes.by, player);
    }
    rock->Remove(true);
    homesInstalled.Restore();
  }

  // An artifact of another town thrown into this one raises a reaction for
  // the thrower; a hand taking it detaches it, telling the new holder.
  Homes homes;
  homes.artifactTown = reinterpret_cast<Town*>(&otherTownToken);
  testsupport::Providers<TownSystem, TempleSystem> homesInstalled(&homes);
  Hand hand;
  hand.player = player;
  PhysicsObject record;
  record.thrower = &hand;
  record.flags = kPhysicsHandThrow | kPhysicsTestRestOnLand;
  const MapCoords near = MapCoords::FromCell(61, 61);
  auto* stolen = new (__FILE__, __LINE__) SingleMapFixed(near, Info(9), 0.0f, 1.0f);
  stolen->InitDisplay(near);
  stolen->artifact = &homes.token;
  stolen->Land(&record, 1);
  Reaction* reaction = Reaction::FindFor(stolen, 1);
  ASSERT_NE(reaction, nullptr);
  EXPECT_EQ(reaction->GetPlayer(), player);
  EXPECT_EQ(homes.townTook, town);
  EXPECT_FLOAT_EQ(stolen->GetArtifactValue(), 2.5f);
  EXPECT_EQ(stolen->PickedUp(neutral), 1);
  EXPECT_EQ(homes.detached, &homes.token);
  EXPECT_EQ(homes.newHolder, neutral);

  // A worship site takes it the same way.
  Homes worship;
  testsupport::Providers<TownSystem, TempleSystem> worshipInstalled(&worship);
  const MapCoords siteAt = MapCoords::FromCell(200, 200);
  auto* site = new (__FILE__, __LINE__) Home(siteAt, Info(9), false, nullptr);
  site->InitDisplay(siteAt);
  auto* offering = new (__FILE__, __LINE__) SingleMapFixed(MapCoords::FromCell(201, 200), Info(9), 0.0f, 1.0f);
  offering->InitDisplay(offering->position);
  offering->Land(&record, 1);
  EXPECT_EQ(worship.siteTook, site);
  EXPECT_EQ(offering->HasArtifact(), 1);
  homesInstalled.Restore();
  Reaction::CloseList();
}

namespace {

// The creature list as the creatures will answer it: each with its mind's
// planning stage; records whom the obstacles were told to.
class Creatures final: public CreatureStandIn {
 public:
  int32_t CreatureCount() override { return static_cast<int32_t>(creatures.size()); }
  Object* CreatureAt(int32_t i) override { return creatures[static_cast<size_t>(i)]; }
  int32_t CreaturePlanningStage(Object* c) override {
    for (size_t i = 0; i < creatures.size(); ++i)
      if (creatures[i] == c) return stages[i];
    return 0;
  }
  void TellCreatureOfObstacle(Object* c, Object* obstacle) override { told.push_back({c, obstacle}); }
  std::vector<Object*> creatures;
  std::vector<int32_t> stages;
  std::vector<std::pair<Object*, Object*>> told;
};

}  // namespace

TEST_F(ThingsTest, AFixedThingInTheWayIsToldToTheCreaturesPlanningARoute) {
  // Creatures 10 high (unit mesh at scale 5); a pebble (0.4 high) is below a
  // tenth of them, a unit block (2 high) is not.
  auto make = [&](int32_t mesh, float scale) {
    auto* t = new (__FILE__, __LINE__) SingleMapFixed(MapCoords::FromCell(20, 20), Info(0), 0.0f, scale);
    t->InitDisplay(t->position);
    t->GetDisplayObject()->SetMesh(mesh);
    return t;
  };
  Creatures n;
  for (int32_t stage : {3, 1, 4, 2, 5}) {
    n.creatures.push_back(make(kMeshUnit, 5.0f));
    n.stages.push_back(stage);
  }
  testsupport::Providers<CreatureSystem> nInstalled(&n);
  SingleMapFixed* block = make(kMeshUnit, 1.0f);
  SingleMapFixed* pebble = make(kMeshPebble, 1.0f);
  // Without a creature everything stands in the way.
  EXPECT_EQ(block->IsObstacleFor(nullptr), 1);
  EXPECT_EQ(pebble->IsObstacleFor(nullptr), 1);
  EXPECT_EQ(block->IsObstacleFor(n.creatures[0]), 1);
  EXPECT_EQ(pebble->IsObstacleFor(n.creatures[0]), 0);

  n.told.clear();
  block->RemoveFromMap();
  block->InsertInMap();
  ASSERT_EQ(n.told.size(), 3u) << "stages 2 to 4 only";
  EXPECT_EQ(n.told[0], std::make_pair(n.creatures[0], static_cast<Object*>(block)));
  EXPECT_EQ(n.told[1].first, n.creatures[2]);
  EXPECT_EQ(n.told[2].first, n.creatures[3]);
  n.told.clear();
  pebble->RemoveFromMap();
  pebble->InsertInMap();
  EXPECT_TRUE(n.told.empty()) << "too small to be in a creature's way";
  nInstalled.Restore();
}

namespace {

// A collector of token kind 0 (the tokens' and the crops').
class TokenCollectors final: public TownsStandIn {
 public:
  int CollectorAcceptsKind(Object* c, int32_t kind) override { return c == accepting && kind == 0 ? 1 : 0; }
  int CollectorTakes(Object* c, Object* piece, GPlayer*) override {
    taken.push_back({c, piece});
    return c == accepting ? 1 : 0;
  }
  Object* accepting = nullptr;
  std::vector<std::pair<Object*, Object*>> taken;
};

}  // namespace

TEST_F(ThingsTest, MobileObjectsByRecordTheirMaterialsCodesAndCollectors) {
  GMobileObjectInfo* records = MobileObjectInfoTable();
  const int32_t savedKind = records[9].own.I32(0);
  records[9].own.SetI32(0, 4);
  MapCoords at = MapCoords::FromCell(30, 30);
  at.height = 3.0f;
  auto make = [&](int record) { return MobileObject::Create(at, &records[record], nullptr, 0.0f, 1.0f); };
  struct Case {
    int record;
    int32_t material, category, first, second;
    float weighting;
    int32_t token;
  } cases[] = {
      {17, 21, 19, 20, 6, 0.7f, 0}, {18, 22, 19, 20, 6, 0.7f, 0}, {19, 23, 19, 20, 6, 0.7f, 0},
      {9, 1, 14, 20, 6, 0.7f, -1},  // a plain thing of kind 4
      {5, 12, 19, 25, 1, -0.3f, -1},  // droppings
  };
  for (const Case& c : cases) {
    MobileObject* m = make(c.record);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->IsPhysical(), c.material) << c.record;
    EXPECT_EQ(m->GetKindNumber(), c.category) << c.record;
    EXPECT_EQ(m->GetFirstNumericCode(), c.first) << c.record;
    EXPECT_EQ(m->GetSecondNumericCode(), c.second) << c.record;
    EXPECT_EQ(m->GetWeighting(), c.weighting) << c.record;
    EXPECT_EQ(m->GetTokenKind(), c.token) << c.record;
    m->Remove(true);
  }
  records[9].own.SetI32(0, savedKind);

  // Tokens offer themselves to a collector of kind 0 and are handed over.
  TokenCollectors collectors;
  testsupport::Providers<TownSystem> collectorsInstalled(&collectors);
  Object* villager = Make<Object>(9);
  Object* stranger = Make<Object>(9);
  collectors.accepting = villager;
  MobileObject* token = make(17);
  MobileObject* plain = make(9);
  EXPECT_EQ(token->OffersItselfTo(villager), 1);
  EXPECT_EQ(token->OffersItselfTo(stranger), 0);
  EXPECT_EQ(plain->OffersItselfTo(villager), 0) << "only the tokens";
  EXPECT_EQ(token->HandTo(villager, nullptr), 3);
  EXPECT_EQ(token->HandTo(stranger, nullptr), 0);

  // Put down: a token lies at height 0; a thrown-kind thing falls into place.
  token->Settle(0);
  EXPECT_EQ(token->position.height, 0.0f);
  EXPECT_EQ(PhysicsObject::FindForObject(token), nullptr);
  plain->Settle(1);
  EXPECT_NE(PhysicsObject::FindForObject(plain), nullptr) << "a flight from rest";

  GMobileObjectInfo cropRecord;
  cropRecord.own.SetI32(0, 15);
  cropRecord.own.SetF32(8, 1.0f);
  MobileObject* crop = MobileObject::Create(at, &cropRecord, nullptr, 0.0f, 0.5f);
  ASSERT_NE(dynamic_cast<FieldCrop*>(crop), nullptr);
  EXPECT_EQ(crop->IsPhysical(), 6);
  EXPECT_EQ(crop->GetSecondNumericCode(), 6);
  EXPECT_EQ(crop->OffersItselfTo(villager), 1);
  crop->Settle(0);
  EXPECT_EQ(PhysicsObject::FindForObject(crop), nullptr) << "a crop stays where it grows";
  collectorsInstalled.Restore();
  PhysicsObject::ClearAll();
  villager->Remove(true);
  stranger->Remove(true);
}

TEST_F(ThingsTest, ARemovedBuildingTakesItsFootpathLinkAndReactionsWithIt) {
  Reaction::OpenList();
  const MapCoords at = MapCoords::FromCell(60, 60);
  auto* house = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  house->InitDisplay(at);
  GFootpathLink* link = EnsureLinkOf(house);
  ASSERT_NE(link, nullptr);
  ASSERT_NE(Reaction::Create(house, 1, nullptr), nullptr);
  house->Remove(false);
  EXPECT_NE(link->flags & kThingRemoved, 0) << "the link goes with its building";
  EXPECT_EQ(house->footpathLink, nullptr);
  EXPECT_EQ(Reaction::FindFor(house), nullptr);
  Reaction::CloseList();
}

TEST_F(ThingsTest, ABuildingKeepsItsFootpathLink) {
  const MapCoords at = MapCoords::FromCell(60, 70);
  auto* shed = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshSquare);
  shed->InitDisplay(at);
  const MapCoords there = MapCoords::FromCell(90, 40);
  auto* house = new (__FILE__, __LINE__) Building(there, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  house->InitDisplay(there);

  // The footpath link is made on first use and kept; a written land carries
  // its usable footpaths only when written with an offset.
  EXPECT_EQ(house->footpathLink, nullptr);
  GFootpath* path = GFootpath::Create();
  GFootpath* unused = GFootpath::Create();
  ASSERT_NE(path, nullptr);
  ASSERT_NE(unused, nullptr);
  path->usable = 1;
  unused->usable = 0;
  EXPECT_EQ(house->EnsureFootpathLink(path), 1);
  GFootpathLink* link = house->footpathLink;
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(house->EnsureFootpathLink(unused), 1);
  EXPECT_EQ(house->footpathLink, link);
  EXPECT_EQ(link->count, 2);
  std::string lines;
  EXPECT_EQ(house->WriteSetupLine(&lines, nullptr), 1);
  EXPECT_EQ(lines, "");
  const MapCoords origin;
  EXPECT_EQ(house->WriteSetupLine(&lines, &origin), 1);
  EXPECT_EQ(lines, "LINK_FOOTPATH(" + std::to_string(GFootpath::IndexOf(path)) + ")\n");
  EXPECT_EQ(house->RemoveFootpath(unused), 1);
  EXPECT_EQ(link->count, 1);
  EXPECT_EQ(shed->RemoveFootpath(path), 1);  // no link: nothing to forget
  EXPECT_EQ(shed->footpathLink, nullptr);
}

namespace {

// Stand-ins for players and towns: only ever compared, never used.
GPlayer* const kMine = reinterpret_cast<GPlayer*>(0x100);
GPlayer* const kTheirs = reinterpret_cast<GPlayer*>(0x200);
Town* const kTown = reinterpret_cast<Town*>(0x300);

class Worker final : public Object {
 public:
  Worker(const MapCoords& at, GObjectInfo* record) : Object(at, record) {}
  GPlayer* GetPlayer() override { return player; }
  GPlayer* player = nullptr;
};

class TownBuilding final : public Building {
 public:
  using Building::Building;
  GPlayer* GetPlayer() override { return player; }
  Town* GetTown() override { return town; }
  int IsDisplayHidden() override { return hidden; }
  GPlayer* player = kMine;
  Town* town = nullptr;
  int hidden = 0;
};

class Towns final: public TownsStandIn {
 public:
  int TownClosed(Town*) override { return closed; }
  int closed = 0;
};

class Mind final : public CreatureNotices {
 public:
  void NoticeAction(GPlayer* player, Object* creature, int32_t kind, Object* thing, int32_t) override {
    noticed.push_back({player, creature, kind, thing});
  }
  void ObjectNotice(Object* thing, Object*, Object*, int32_t, int32_t) override { plain = thing; }
  void MobileObjectNotice(Object* thing, Object*, Object*, int32_t, int32_t) override { movable = thing; }
  struct Notice {
    GPlayer* player;
    Object* creature;
    int32_t kind;
    Object* thing;
  };
  std::vector<Notice> noticed;
  Object* plain = nullptr;
  Object* movable = nullptr;
};

class Submits final : public ObjectDrawSide {
 public:
  void SubmitDisplay(DisplayObject* display, Object* thing) override { seen.emplace_back(display, thing); }
  std::vector<std::pair<DisplayObject*, Object*>> seen;
};

}  // namespace

// The work a building offers a villager sent by an asker, the creature's
// notice of building work, the site's job queries and a hidden display left
// alone when construction completes.
TEST_F(ThingsTest, BuildingWorkOffersNoticesAndJobs) {
  Towns towns;
  Mind mind;
  testsupport::Providers<TownSystem> townsInstalled(&towns);
  SetCreatureNotices(&mind);
  const MapCoords at = MapCoords::FromCell(30, 30);
  auto make = [&](float progress, int site) {
    auto* b = new (__FILE__, __LINE__) TownBuilding(at, Info(0), 0.0f, 1.0f, progress, site, kMeshSquare);
    b->InitDisplay(at);
    return b;
  };
  Worker& villager = *new (__FILE__, __LINE__) Worker(at, Info(2));
  Worker& asker = *new (__FILE__, __LINE__) Worker(at, Info(2));
  struct Case {
    const char* what;
    float progress;
    int site;
    float life;
    GPlayer* villagerPlayer;
    GPlayer* askerPlayer;
    Town* town;
    int closed;
    int32_t offer;
  };
  const Case cases[] = {
      {"own site", 0.0f, 1, 1.0f, kMine, kMine, nullptr, 0, 4},
      {"own whole building", 1.0f, 0, 1.0f, kMine, kMine, nullptr, 0, 0},
      {"own damaged building", 1.0f, 0, 0.5f, kMine, kMine, nullptr, 0, 4},
      {"asker of another player", 0.0f, 1, 1.0f, kMine, kTheirs, nullptr, 0, 0},
      {"another player's, with a town", 1.0f, 0, 1.0f, kTheirs, kTheirs, kTown, 0, 7},
      {"another player's, no town", 1.0f, 0, 1.0f, kTheirs, kTheirs, nullptr, 0, 0},
      {"closed town", 0.0f, 1, 1.0f, kMine, kMine, kTown, 1, 0},
  };
  for (const Case& c : cases) {
    TownBuilding* b = make(c.progress, c.site);
    b->town = c.town;
    b->SetLife(c.life);
    towns.closed = c.closed;
    villager.player = c.villagerPlayer;
    asker.player = c.askerPlayer;
    EXPECT_EQ(b->WorkOfferedTo(&villager, &asker), c.offer) << c.what;
  }
  towns.closed = 0;

  // Building work (kind 1) on a thing that needs work is noticed as kind 7.
  villager.player = kMine;
  TownBuilding* site = make(0.0f, 1);
  EXPECT_EQ(site->NoticeCreatureAction(2, &villager), 0);
  EXPECT_EQ(site->NoticeCreatureAction(1, &villager), 1);
  ASSERT_EQ(mind.noticed.size(), 1u);
  EXPECT_EQ(mind.noticed[0].player, kMine);
  EXPECT_EQ(mind.noticed[0].creature, &villager);
  EXPECT_EQ(mind.noticed[0].kind, 7);
  EXPECT_EQ(mind.noticed[0].thing, site);
  EXPECT_EQ(make(1.0f, 0)->NoticeCreatureAction(1, &villager), 0);  // needs no work
  EXPECT_EQ(mind.noticed.size(), 1u);

  // The two job queries go to the site; none without one.
  EXPECT_EQ(site->GetSiteJobsWanted(), 0);
  EXPECT_EQ(site->GetSiteNextJob(), nullptr);
  // With a site: its free builder places (a kind of no abode takes one
  // builder), and no job of its own.
  site->CreateBuildingSite();
  EXPECT_EQ(site->GetSiteJobsWanted(), 1);
  site->buildingSite->AddBuilder(nullptr);  // a builder at work
  EXPECT_EQ(site->GetSiteJobsWanted(), 0);
  EXPECT_EQ(site->GetSiteNextJob(), nullptr);

  // A hidden display keeps its building-site look when the work completes.
  ASSERT_NE(site->display, nullptr);
  site->display->flags |= kDisplayBuildingSite;
  site->hidden = 1;
  site->CompleteConstruction();
  EXPECT_NE(site->display->flags & kDisplayBuildingSite, 0u);
  EXPECT_EQ(site->stateFlags & kFixedBuilt, kFixedBuilt);
  townsInstalled.Restore();
  SetCreatureNotices(nullptr);
}

// The bonfire and rock classes, exact duplicates written once per pass, the
// settle reached through the thing's base, the category code, the creature
// notifications by kind and the base-only things' draw through the shared
// display object.
TEST_F(ThingsTest, MobileStaticClassesExportSettleAndNotices) {
  GMobileStaticInfo* records = MobileStaticInfoTable();
  const int32_t savedKind = records[11].own.I32(4);
  const int32_t savedMesh = records[12].own.I32(0);
  records[11].own.SetI32(4, 2);  // a rock
  records[12].own.SetI32(0, 56);  // a group B piece
  const MapCoords at = MapCoords::FromCell(60, 60);

  auto* fire = dynamic_cast<Bonfire*>(MobileStatic::Create(at, &records[8], nullptr, 0, 0.0f, 1.0f));
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->strength, 100.0f);
  EXPECT_EQ(fire->GetSaveType(), 114);
  EXPECT_EQ(fire->IsInMap(), 1);
  auto* rock = dynamic_cast<Rock*>(MobileStatic::Create(at, &records[11], nullptr, 0, 0.0f, 1.0f));
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(rock->GetSaveType(), 111);
  EXPECT_EQ(rock->GetPhysicsMaterial(), 3);
  fire->Remove(false);
  rock->Remove(false);

  // Two identical statics and one raised a little: two lines, however many
  // cells of their footprints are offered.
  MapCoords raised = at;
  raised.height = 0.5f;
  MobileStatic* a = MobileStatic::Create(at, &records[9], nullptr, 0, 0.0f, 1.0f);
  MobileStatic* b = MobileStatic::Create(at, &records[9], nullptr, 0, 0.0f, 1.0f);
  MobileStatic* c = MobileStatic::Create(raised, &records[9], nullptr, 0, 0.0f, 1.0f);
  ASSERT_NE(c, nullptr);
  std::string lines;
  BeginThingPass();
  for (uint32_t r = 58; r <= 62; ++r)
    for (uint32_t col = 58; col <= 62; ++col) WriteCellMobileStaticLines(r, col, &lines, nullptr);
  size_t count = 0;
  for (size_t p = lines.find("CREATE_MOBILE_STATIC("); p != std::string::npos;
       p = lines.find("CREATE_MOBILE_STATIC(", p + 1))
    ++count;
  EXPECT_EQ(count, 2u) << lines;
  EXPECT_NE(lines.find(", 0.500000, "), std::string::npos) << lines;
  // Moved back by an offset.
  lines.clear();
  BeginThingPass();
  const MapCoords offset = MapCoords::FromCell(10, 10).Minus(MapCoords(0x8000, 0x8000));
  a->WriteSetupLine(&lines, &offset);
  EXPECT_EQ(lines.rfind("CREATE_MOBILE_STATIC(\"505.00,505.00\", 9, ", 0), 0u) << lines;

  // Settling through the base puts it on the ground.
  GameThingWithPos* base = c;
  base->Settle(0);
  EXPECT_EQ(c->position.height, 0.0f);

  // Category code, and the notice each kind gives the creature's mind.
  Mind mind;
  SetCreatureNotices(&mind);
  MobileStatic* piece = MobileStatic::Create(at, &records[12], nullptr, 0, 0.0f, 1.0f);
  EXPECT_EQ(piece->GetKindNumber(), 19);
  piece->NotifyCreatureMind(nullptr, nullptr, 0, 0);
  b->NotifyCreatureMind(nullptr, nullptr, 0, 0);
  EXPECT_EQ(mind.plain, piece);
  EXPECT_EQ(mind.movable, b);
  SetCreatureNotices(nullptr);

  // Each base-only thing submits the one shared display for itself.
  Submits draws;
  SetObjectDrawSide(&draws);
  GBaseOnly* one = GBaseOnly::Create(at, &MobileObjectInfoTable()[6]);
  GBaseOnly* two = GBaseOnly::Create(MapCoords::FromCell(70, 70), &MobileObjectInfoTable()[6]);
  one->UpdateDisplay();
  two->UpdateDisplay();
  ASSERT_EQ(draws.seen.size(), 2u);
  EXPECT_EQ(draws.seen[0].second, one);
  EXPECT_EQ(draws.seen[1].second, two);
  EXPECT_NE(draws.seen[0].first, nullptr);
  EXPECT_EQ(draws.seen[0].first, draws.seen[1].first);
  SetObjectDrawSide(nullptr);
  records[11].own.SetI32(4, savedKind);
  records[12].own.SetI32(0, savedMesh);
}

namespace {

// A drawn landscape whose light is the cell's row and colour its column.
class GroundLit final : public ObjectDrawSide {
 public:
  bool GroundColour(int32_t x, int32_t z, uint32_t* light, uint32_t* colour) override {
    *light = 0xFF000000u | static_cast<uint32_t>(x >> 16);
    *colour = 0xFF000000u | static_cast<uint32_t>(z >> 16);
    return true;
  }
};

}  // namespace

// A building's display set-up takes the ground's colour and light where it
// stands (white and unlit with no drawn landscape); a mobile object's marks
// the mesh it shows, and no other.
TEST_F(ThingsTest, DisplaySetUpsTakeTheGroundLightAndMarkTheMobileMesh) {
  auto raise = [&](uint32_t row, uint32_t column) {
    const MapCoords at = MapCoords::FromCell(row, column);
    auto* b = new (__FILE__, __LINE__) Building(at, Info(0), 0.5f, 1.0f, 1.0f, 0, kMeshSquare);
    b->InitDisplay(at);
    return b;
  };
  Building* unlit = raise(30, 40);
  ASSERT_NE(unlit->GetDisplayObject(), nullptr);
  EXPECT_EQ(unlit->GetDisplayObject()->groundColour, 0xFFFFFFFFu);
  EXPECT_EQ(unlit->GetDisplayObject()->groundLight, 0u);
  GroundLit side;
  SetObjectDrawSide(&side);
  Building* lit = raise(70, 90);
  SetObjectDrawSide(nullptr);
  EXPECT_EQ(lit->GetDisplayObject()->groundLight, 0xFF000046u);
  EXPECT_EQ(lit->GetDisplayObject()->groundColour, 0xFF00005Au);

  GMobileObjectInfo* record = &MobileObjectInfoTable()[9];
  const int32_t savedMesh = record->own.I32(4);
  record->own.SetI32(4, kMeshPebble);
  ASSERT_EQ(MeshListEntry(kMeshPebble).flags & kMeshMobileObject, 0u);
  MobileObject* pebble = MobileObject::Create(MapCoords::FromCell(50, 50), record, nullptr, 0.0f, 1.0f);
  ASSERT_NE(pebble, nullptr);
  EXPECT_NE(MeshListEntry(kMeshPebble).flags & kMeshMobileObject, 0u);
  EXPECT_EQ(MeshListEntry(kMeshPebble).flags & kMeshAnimated, 0u) << "the other flags stay";
  EXPECT_EQ(MeshListEntry(kMeshSquare).flags & kMeshMobileObject, 0u);
  record->own.SetI32(4, savedMesh);
  pebble->Remove(true);
  unlit->Remove(true);
  lit->Remove(true);
}
