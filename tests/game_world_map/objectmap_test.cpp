// The object map: list order, one-cell queries, ground flags and the map's
// life cycle.
#include <vector>

#include "game/world/things/displayobject.h"
#include "tests/game_world_map/map_fixture.h"
#include "tests/support/game_context.h"

namespace {

// Coordinates are 16.16 fixed point with one cell to the whole unit, so the middle of cell (4, 4)
// has the fraction 32768 and lies at world (45, 45).
MapCoords CellCentre(uint16_t row, uint16_t column) { return MapCoords::FromCell(row, column); }

// Uses the last object found as the cursor for the next search, with null to start; type -1
// matches every type. The walk gives up at 21 objects, so a list linked into a loop fails the
// comparison instead of hanging the test.
std::vector<Object*> Walk(MapCell* cell, int32_t type) {
  std::vector<Object*> seen;
  for (Object* at = cell->FindObject(type, nullptr); at != nullptr; at = cell->FindObject(type, at)) {
    seen.push_back(at);
    if (seen.size() > 20) break;
  }
  return seen;
}

// A fixed-type object with a shape of its own.
class ShapedObject : public Object {
 public:
  using Object::Object;
  const CollisionShape* GetCollisionShape() override { return &shape; }
  CollisionShape shape;
};

// A multi-cell thing whose built state follows its flags, as the buildings'.
class Site : public MultiMapFixed {
 public:
  using MultiMapFixed::MultiMapFixed;
  int32_t IsBuilt() override { return (stateFlags & kFixedBuilt) != 0 ? 1 : 0; }
  // The mesh chosen here decides which cells the site covers, so a test sets meshIndex before
  // InitDisplay.
  int32_t GetMeshIndex() override { return meshIndex; }
  int32_t meshIndex = 0;
};

}  // namespace

TEST_F(MapTest, FindObjectVisitsFixedThenMobile) {
  MapCell* cell = map_->GetCellAt(10, 20);
  Object* a = Make<Object>(7);  // fixed types, plain objects: appended in order
  Object* b = Make<Object>(9);
  Object* c = Make<Object>(2);  // mobile
  a->LinkIntoCell(cell);
  b->LinkIntoCell(cell);
  c->LinkIntoCell(cell);
  EXPECT_EQ(Walk(cell, -1), (std::vector<Object*>{a, b, c}));
  EXPECT_EQ(cell->FindObject(-1, c), nullptr);
  EXPECT_EQ(map_->FindObjectInCell(CellCentre(10, 20), -1, nullptr), a);

  MapCellIterator it;
  ASSERT_TRUE(map_->GetCellIterator(CellCentre(10, 20), &it));
  EXPECT_EQ(it.current, a);
  EXPECT_TRUE(it.inFixedList);
  EXPECT_EQ(it.cell, cell);
  EXPECT_EQ(cell->GetX(), 10u);
  EXPECT_EQ(cell->GetZ(), 20u);
}

TEST_F(MapTest, FindObjectByTypeSearchesOnlyItsList) {
  MapCell* cell = map_->GetCellAt(3, 4);
  Object* tree = Make<Object>(kObjectTypeForestTree);
  Object* strayTree = Make<Object>(kObjectTypeForestTree);
  // The flag, not the type, decides which list LinkIntoCell uses, so it has to change before
  // linking. A search by type looks only in the list that the type belongs to, and so misses both
  // strays.
  strayTree->mapFlags = static_cast<uint16_t>(strayTree->mapFlags & ~kMapFlagListKind);  // on the mobile list
  Object* walker = Make<Object>(2);
  Object* strayWalker = Make<Object>(2);
  strayWalker->mapFlags = static_cast<uint16_t>(strayWalker->mapFlags | kMapFlagListKind);  // on the fixed list
  for (Object* o : {tree, strayTree, walker, strayWalker}) o->LinkIntoCell(cell);
  EXPECT_EQ(Walk(cell, kObjectTypeForestTree), std::vector<Object*>{tree});
  EXPECT_EQ(Walk(cell, 2), std::vector<Object*>{walker});
  EXPECT_EQ(Walk(cell, 30), std::vector<Object*>{});
}

TEST_F(MapTest, FixedObjectsGoFirstAndPlainFixedTypesLast) {
  MapCell* cell = map_->GetCellAt(0, 0);
  Fixed* first = Make<Fixed>(0);
  Fixed* second = Make<Fixed>(0);
  Object* plain = Make<Object>(kObjectTypeCitadel);
  first->LinkIntoCell(cell);
  second->LinkIntoCell(cell);
  plain->LinkIntoCell(cell);
  // A Fixed goes in at the head and a plain object of a fixed type at the tail: first, then second
  // before it, then plain after both. A later Fixed still goes to the head.
  EXPECT_EQ(Walk(cell, -1), (std::vector<Object*>{second, first, plain}));
  Fixed* third = Make<Fixed>(0);
  third->LinkIntoCell(cell);
  EXPECT_EQ(Walk(cell, -1), (std::vector<Object*>{third, second, first, plain}));
  first->UnlinkFromCell(cell);
  EXPECT_EQ(Walk(cell, -1), (std::vector<Object*>{third, second, plain}));
}

TEST_F(MapTest, MobileListIsNewestFirstAndUnlinksFromTheMiddle) {
  MapCell* cell = map_->GetCellAt(511, 511);
  Object* a = Make<Object>(1);
  Object* b = Make<Object>(1);
  Object* c = Make<Object>(1);
  for (Object* o : {a, b, c}) o->LinkIntoCell(cell);
  EXPECT_EQ(Walk(cell, -1), (std::vector<Object*>{c, b, a}));
  // Taking out the middle object must join its neighbours both ways, c forward to a and a back to
  // c. Taking out the head must also move mobileHead and clear the new head's back link.
  b->UnlinkFromCell(cell);
  EXPECT_EQ(Walk(cell, -1), (std::vector<Object*>{c, a}));
  EXPECT_EQ(a->prevInCell, c);
  c->UnlinkFromCell(cell);
  EXPECT_EQ(cell->mobileHead, a);
  EXPECT_EQ(a->prevInCell, nullptr);
}

TEST_F(MapTest, OffTheMapEveryQueryAnswersItsEmptyValue) {
  const MapCoords off(static_cast<int32_t>(512u << 16), 5 << 16);
  EXPECT_EQ(map_->GetCellAt(512, 0), nullptr);
  EXPECT_EQ(map_->GetCellAt(0, 512), nullptr);
  // A row of -1 arrives as the largest unsigned value and must be refused like 512, the first row
  // past the edge.
  EXPECT_EQ(map_->GetCellAt(0xFFFFFFFFu, 0), nullptr);
  EXPECT_EQ(map_->GetCell(off), nullptr);
  EXPECT_EQ(map_->GetFirstFixedObject(off), nullptr);
  EXPECT_EQ(map_->GetFirstMobileObject(off), nullptr);
  MapCellIterator it;
  EXPECT_FALSE(map_->GetCellIterator(off, &it));
  EXPECT_EQ(map_->GetMoveFlags(off), -1);
  // Since -1 has every bit set, a caller testing any flag off the map finds it set.
  EXPECT_EQ(map_->TestMoveFlags(off, 0xFF), 0xFF);  // mask AND -1
  EXPECT_EQ(map_->TestFootprint(off), -1);
  EXPECT_EQ(map_->GetCellStepSize(off), 0);
  EXPECT_EQ(map_->IsWalkable(off), 0);
  EXPECT_EQ(map_->IsCellSolid(off), 0);
  EXPECT_EQ(map_->FindCoveringMultiMapFixed(off), nullptr);
  MapCell stray;
  EXPECT_EQ(stray.GetGroundFlags(), kGroundOffMap);

  Object* thing = Make<Object>(2);
  thing->position = off;
  thing->InsertInMap();  // never linked
  EXPECT_FALSE(thing->IsInMap());
}

TEST_F(MapTest, GroundFlagsFromLandTreesFieldsAndShapes) {
  land_.water.insert({5, 5});
  const MapCoords land = CellCentre(4, 4);
  const MapCoords water = CellCentre(5, 5);
  EXPECT_EQ(map_->GetMoveFlags(land), kGroundLand);
  EXPECT_EQ(map_->GetMoveFlags(water), kGroundWater);
  EXPECT_EQ(map_->IsWalkable(land), 1);
  EXPECT_EQ(map_->IsWalkable(water), 0);
  SetLandscapeQuery(nullptr);  // no landscape: water everywhere
  EXPECT_EQ(map_->GetMoveFlags(land), kGroundWater);
  SetLandscapeQuery(&land_);

  MapCell* cell = map_->GetCell(land);
  Object* tree = Make<Object>(kObjectTypeForestTree);
  Object* field = Make<Object>(kObjectTypeField);
  tree->LinkIntoCell(cell);
  field->LinkIntoCell(cell);
  // The flags of the ground and of the objects on it are separate bits, so the expected value is
  // their plain sum.
  EXPECT_EQ(map_->GetMoveFlags(land), kGroundLand + kGroundForest + kGroundField);
  EXPECT_EQ(map_->TestMoveFlags(land, kGroundForest), kGroundForest);

  // A body whose shape holds the probe blocks the point; the cell stays walkable elsewhere.
  EXPECT_EQ(map_->GetCellStepSize(land), 65536);
  ShapedObject* trunkHolder = Make<ShapedObject>(kObjectTypeForestTree);
  // A sphere of radius 2 around world (45, 45), the middle of the cell, so only probes near the
  // middle are blocked.
  trunkHolder->shape.InitSphere(2.0f, 45.0f, 0.0f, 45.0f);
  trunkHolder->LinkIntoCell(cell);
  tree->UnlinkFromCell(cell);
  tree->Delete();
  tree = trunkHolder;
  // Plain fixed objects are appended, so after the swap the field stands before the new tree;
  // linking it again restores the order.
  field->UnlinkFromCell(cell);
  field->LinkIntoCell(cell);  // the tree first, as before
  tree->mapFlags = static_cast<uint16_t>(tree->mapFlags | kObjectFlagSolid);
  EXPECT_EQ(map_->TestFootprint(land), kGroundLand + kGroundForest + kGroundField + kGroundBlocked);
  // An offset of 1000 is about 0.15 units, so this probe is at (40.15, 40.15), some 6.9 units from
  // the trunk and outside its radius.
  EXPECT_EQ(map_->TestFootprint(MapCoords((4 << 16) + 1000, (4 << 16) + 1000)),
            kGroundLand + kGroundForest + kGroundField);
  EXPECT_EQ(map_->IsCellSolid(land), 1);
  // The step depends on the cell, not the point: one solid object cuts it from a whole cell,
  // 65536, to an eighth, 8192.
  EXPECT_EQ(map_->GetCellStepSize(land), 8192);
  EXPECT_EQ(cell->FindNextSolidFixed(nullptr), tree);
  EXPECT_EQ(cell->FindNextSolidFixed(tree), nullptr);
}

TEST_F(MapTest, MultiCellFixedLiesInEveryCellItCovers) {
  // A 12 x 4 body lying along x over the boundary of rows 8 and 9.
  MeshBounds meshes[2];
  meshes[1].halfExtent[0] = 12.0f;
  meshes[1].halfExtent[2] = 4.0f;
  meshes[1].radius = 12.65f;
  SetMeshList(meshes, 2);
  Object* rock = Make<Object>(9);
  rock->position = CellCentre(9, 8);
  rock->InsertInMap();
  Site* temple = Make<Site>(0);
  temple->meshIndex = 1;
  // World (90, 85): x lies exactly on the edge between rows 8 and 9, so the body reaches 12 units
  // into either side. Position and mesh must be set before InitDisplay, which links the site into
  // its cells; there is no InsertInMap here.
  temple->position = MapCoords(9 << 16, (8 << 16) + 32768);
  temple->InitDisplay(temple->position);
  MapCell* left = map_->GetCellAt(8, 8);
  MapCell* right = map_->GetCellAt(9, 8);
  EXPECT_EQ(Walk(left, -1), std::vector<Object*>{temple});
  EXPECT_EQ(Walk(right, -1), (std::vector<Object*>{temple, rock}));  // at the head, then the old head
  EXPECT_EQ(temple->IsLinkedInAllCells(), 1);

  // Built and whole: not covering. Unfinished: covering where its shape holds the probe.
  EXPECT_EQ(map_->FindCoveringMultiMapFixed(CellCentre(9, 8)), nullptr);
  // The assignment replaces all the flags, so kFixedBuilt goes too and IsBuilt now answers 0.
  temple->stateFlags = kFixedUnderConstruction;
  EXPECT_EQ(map_->FindCoveringMultiMapFixed(MapCoords(9 << 16, (8 << 16) + 32768)), temple);
  EXPECT_EQ(map_->FindCoveringMultiMapFixed(CellCentre(30, 30)), nullptr);

  // Cleared first, so that the changed flag seen below can only come from the removal.
  map_->flags = 0;
  temple->Remove(false);
  EXPECT_EQ(Walk(left, -1), std::vector<Object*>{});
  EXPECT_EQ(Walk(right, -1), std::vector<Object*>{rock});
  EXPECT_NE(map_->flags & kMapChangedFlag, 0);
  ProcessDeferredDeletions(true);
  SetMeshList(nullptr, 0);
}

TEST_F(MapTest, ClearRemovesEveryObjectUpToTheLimit) {
  MapCell* cell = map_->GetCellAt(1, 1);
  std::vector<Object*> objects;
  for (int i = 0; i < kMapCellClearLimit + 3; ++i) {
    // Fixed and mobile objects alternate, so the leftovers show the order of clearing: the fixed
    // list is emptied first and the three spared are mobile.
    Object* o = Make<Object>(i % 2 == 0 ? 9 : 2);
    o->position = CellCentre(1, 1);
    o->InsertInMap();
    objects.push_back(o);
  }
  struct CountingEvents final : NoSessionEvents {
    int drains = 0;
    void Drain() override { ++drains; }
  } events;
  {
    // A nested context puts the counting events in place for the Clear alone. They must be drained
    // once for the whole cell, not once per object.
    testsupport::ScopedGameContext services;
    services.context.Install(&events);
    cell->Clear();
  }
  const int drains = events.drains;
  EXPECT_EQ(drains, 1);
  int removed = 0;
  // The removed objects can still be read here because their deletion is deferred until
  // ProcessDeferredDeletions below.
  for (Object* o : objects) removed += (o->flags & kThingRemoved) != 0 ? 1 : 0;
  EXPECT_EQ(removed, kMapCellClearLimit);
  EXPECT_EQ(Walk(cell, -1).size(), 3u);  // three are left, all mobile
  EXPECT_EQ(cell->fixedHead, nullptr);
  ProcessDeferredDeletions(true);

  // Reporting also empties the lists, so the first call answers true and the second false.
  EXPECT_TRUE(cell->ReportNotClear());
  EXPECT_EQ(cell->mobileHead, nullptr);
  EXPECT_FALSE(cell->ReportNotClear());
  EXPECT_EQ(map_->CheckAllCellsClear(), 0);
}

TEST_F(MapTest, DestructorDeletesWhatIsStillLinkedAndInitSetsTheExtent) {
  Object* a = Make<Object>(9);
  Object* b = Make<Object>(2);
  a->position = CellCentre(2, 2);
  b->position = CellCentre(2, 2);
  a->InsertInMap();
  b->InsertInMap();
  a->flags |= kThingRemoved;  // removed once already: it leaves the cell but is not deleted twice
  EXPECT_EQ(ListedThingCount(), 2);
  GMap* other = new (__FILE__, __LINE__) GMap();
  EXPECT_NE(other->flags & kMapChangedFlag, 0);
  ASSERT_EQ(other->Init(100, 200, 0), 1);
  EXPECT_EQ(MapRowLength(), 100u);
  EXPECT_EQ(MapRowCount(), 200u);
  // A cell's index is row * row length + column, here 150 * 100 + 99 = 15099. Column 100 must be
  // refused, or it would alias the first cell of row 151.
  EXPECT_EQ(other->GetCellAt(150, 99), &other->cells[150 * 100 + 99]);
  EXPECT_EQ(other->GetCellAt(150, 100), nullptr);
  other->Delete();
  EXPECT_EQ(TheGameMap(), nullptr);
  // The extent is shared by all maps and the other map left it at 100 x 200, so it goes back to
  // 512 x 512 before this map is asked for a cell.
  map_->Init(512, 512, 0);
  map_->GetCellAt(2, 2)->DeleteAllObjects();
  EXPECT_EQ(ListedThingCount(), 1);  // b deleted; a taken off its list without deletion
  EXPECT_EQ(map_->GetCellAt(2, 2)->fixedHead, nullptr);
  a->Delete();

  uint32_t gameFlags = kGameFlagMapRefreshRequest | 1u;
  map_->flags = 0;
  // Takes the request bit out of the caller's flags, leaves the unrelated bit 1 alone and marks
  // the map changed.
  map_->ApplyRefreshRequest(&gameFlags);
  EXPECT_EQ(gameFlags, 1u);
  EXPECT_EQ(map_->flags, kMapChangedFlag);
}

TEST(ObjectTypes, FixedListTypes) {
  // Values that name no single type, such as -1, count as not fixed.
  for (int32_t t : {1, 2, 3, 4, 5, 10, 13, 15, 16, 17, 20, 27, 30, 42, 45, 1000, -1}) EXPECT_FALSE(IsFixedObjectType(t)) << t;
  for (int32_t t : {0, 6, 8, 9, 18, 44}) EXPECT_TRUE(IsFixedObjectType(t)) << t;
}
