// Object: the cell lists, life, orientation and the display matrix; map
// sector lists and local light slots; object records numbered at set-up.
#include <vector>

#include <cmath>

#include "game/world/things/mapsectors.h"
#include "game/world/things/objectdisplay.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/game_services.h"
#include "tw3dlib/maths/vector.h"

namespace {

std::vector<Object*> List(Object* head, MapCell* cell) {
  std::vector<Object*> out;
  for (Object* at = head; at != nullptr && out.size() < 50; at = at->GetNextInCell(cell)) out.push_back(at);
  return out;
}

Object* Placed(Object* o, const MapCoords& at) {
  o->position = at;
  o->InsertInMap();
  return o;
}

}  // namespace

TEST_F(ThingsTest, SetupDataTablesNumbersTheObjectRecords) {
  for (int32_t i = 0; i < kObjectInfoCount; ++i) ObjectInfoTable()[i].SetObjectType(-5);
  data_->SetupDataTables();
  for (int32_t i = 0; i < kObjectInfoCount; ++i) EXPECT_EQ(ObjectInfoTable()[i].ObjectType(), i);
  Object* tree = Make<Object>(kObjectTypeForestTree);
  EXPECT_EQ(tree->GetObjectType(), kObjectTypeForestTree);
  EXPECT_TRUE(tree->OnFixedList());
  EXPECT_FALSE(Make<Object>(2)->OnFixedList());
}

TEST_F(ThingsTest, FixedKindsAppendAndMobileKindsPushWithBackLinks) {
  const MapCoords at = MapCoords::FromCell(20, 20);
  MapCell* cell = map_->GetCell(at);
  Object* f1 = Placed(Make<Object>(9), at);
  Object* f2 = Placed(Make<Object>(9), at);
  Object* f3 = Placed(Make<Object>(9), at);
  EXPECT_EQ(List(cell->fixedHead, cell), (std::vector<Object*>{f1, f2, f3}));  // third in line

  Object* m1 = Placed(Make<Object>(2), at);
  Object* m2 = Placed(Make<Object>(2), at);
  Object* m3 = Placed(Make<Object>(2), at);
  EXPECT_EQ(List(cell->mobileHead, cell), (std::vector<Object*>{m3, m2, m1}));
  EXPECT_EQ(m3->prevInCell, nullptr);
  EXPECT_EQ(m2->prevInCell, m3);

  m2->RemoveFromMap();  // the middle
  EXPECT_EQ(List(cell->mobileHead, cell), (std::vector<Object*>{m3, m1}));
  EXPECT_EQ(m1->prevInCell, m3);
  EXPECT_EQ(m2->prevInCell, nullptr);
  m3->RemoveFromMap();  // the head
  EXPECT_EQ(cell->mobileHead, m1);
  EXPECT_EQ(m1->prevInCell, nullptr);
  EXPECT_EQ(m2->IsInMap(), 0);
  EXPECT_EQ(f2->IsInOwnCell(), 1);
}

TEST_F(ThingsTest, SetPositionInCellAnswersWhetherTheCellChanged) {
  Object* walker = Placed(Make<Object>(2), MapCoords::FromCell(5, 5));
  MapCell* here = map_->GetCellAt(5, 5);
  MapCoords near = walker->position;
  near.x += 0x6000;  // still cell 5
  EXPECT_EQ(walker->SetPositionInCell(near), kStayedInCell);
  EXPECT_EQ(here->mobileHead, walker);
  MapCoords next = walker->position;
  next.x += 0x10000;
  EXPECT_EQ(walker->SetPositionInCell(next), kChangedCell);
  EXPECT_EQ(here->mobileHead, nullptr);
  EXPECT_EQ(map_->GetCellAt(6, 5)->mobileHead, walker);
  EXPECT_EQ(walker->IsInOwnCell(), 1);
}

TEST_F(ThingsTest, LifeStaysInRangeAndProtectionKeepsItAlive) {
  Object* o = Make<Object>(9);
  EXPECT_EQ(o->GetLife(), 1.0f);
  o->mapFlags |= kObjectProtected;
  o->SetLife(0.0f);
  EXPECT_EQ(o->GetLife(), 1.0f);
  o->SetLife(0.5f);
  EXPECT_EQ(o->GetLife(), 0.5f);
  o->mapFlags &= static_cast<uint16_t>(~kObjectProtected);

  o->SetLife(0.9f);
  EXPECT_EQ(o->AddLife(0.3f), 1.0f);
  o->SetLife(0.2f);
  EXPECT_EQ(o->ReduceLife(0.5f, nullptr), 0.0f);
  EXPECT_EQ(o->IsAlive(), 0);

  // In the hand during a full widescreen scene: protected too.
  struct Widescreen final : HelpSystem {
    bool WidescreenFullyOn() const override { return true; }
  } help;
  testsupport::ScopedServices services;
  services.record.help = &help;
  o->SetLife(1.0f);
  o->SetInHand(true);
  o->SetLife(0.01f);
  EXPECT_EQ(o->GetLife(), 1.0f);
  o->SetInHand(false);
  o->SetLife(0.01f);
  EXPECT_EQ(o->GetLife(), 0.01f);
}

TEST_F(ThingsTest, DisplayMatrixFollowsAngleScaleAndGround) {
  land_.height = 2.5f;
  Object* o = Make<Object>(9);
  o->position = MapCoords(3 << 16, 4 << 16, 0.5f);
  o->InitDisplay(o->position);
  ASSERT_NE(o->display, nullptr);
  const DisplayMatrix& m = o->display->matrix;
  EXPECT_EQ(m.row[0][0], 1.0f);
  EXPECT_EQ(m.row[0][2], 0.0f);
  EXPECT_EQ(m.row[2][2], 1.0f);
  EXPECT_EQ(m.t[0], 30.0f);
  EXPECT_EQ(m.t[1], 3.0f);
  EXPECT_EQ(m.t[2], 40.0f);

  o->SetOrientationAndScale(0.0f, 1.5707964f, 0.0f, 2.0f);
  EXPECT_NEAR(m.row[0][0], 0.0f, 1e-6f);
  EXPECT_NEAR(m.row[0][2], 2.0f, 1e-6f);
  EXPECT_NEAR(m.row[2][0], -2.0f, 1e-6f);
  EXPECT_NEAR(m.row[2][2], 0.0f, 1e-6f);
  EXPECT_EQ(o->display->scale, 2.0f);

  // The same angle again leaves the map lists alone.
  MapCell* cell = map_->GetCell(o->position);
  ASSERT_EQ(cell->fixedHead, o);
  Object* later = Placed(Make<Object>(9), o->position);
  o->SetAngle(1.5707964f);
  EXPECT_EQ(List(cell->fixedHead, cell), (std::vector<Object*>{o, later}));
  o->SetAngle(0.5f);  // a real change leaves and re-enters: now last
  EXPECT_EQ(List(cell->fixedHead, cell), (std::vector<Object*>{later, o}));
}

TEST_F(ThingsTest, MeshIndicesOutsideTheListUseTheFirstMesh) {
  for (int32_t index : {-1, 4, 1000}) {
    DisplayObject display;
    display.SetMesh(index);
    EXPECT_EQ(display.meshIndex, 0) << index;
  }
  DisplayObject house;
  house.SetMesh(kMeshHouse);
  EXPECT_EQ(house.Mesh().halfExtent[0], 12.0f);
}

TEST_F(ThingsTest, KeptOutThingsAreNotInsertedByTheDisplaySetUp) {
  Object* kept = Make<Object>(2);
  kept->mapFlags |= kObjectKeptOut;
  kept->InitDisplay(kept->position);
  EXPECT_EQ(kept->IsInMap(), 0);
  Object* shown = Make<Object>(2);
  shown->InitDisplay(shown->position);
  EXPECT_EQ(shown->IsInMap(), 1);
  EXPECT_EQ(shown->uniqueId + 1, data_->nextObjectId);
  EXPECT_EQ(kept->uniqueId + 1, shown->uniqueId);
  kept->Delete();  // not in the map: the world's clearing would not find it
}

TEST(MapSectors, ListsAddOnceRemoveBySwapAndGrowByTwenty) {
  MapSectorList list;
  Object* a = reinterpret_cast<Object*>(0x1000);
  Object* b = reinterpret_cast<Object*>(0x2000);
  list.Add(a);
  list.Add(a);
  EXPECT_EQ(list.count, 1);
  list.Add(b);
  list.Add(a);
  EXPECT_EQ(list.count, 3);  // A, B, A
  MapSectorList single;
  single.Add(a);
  single.Remove(a);
  EXPECT_EQ(single.count, 0);
  MapSectorList full;
  for (int i = 0; i < 10; ++i) full.Add(reinterpret_cast<Object*>(static_cast<uintptr_t>(0x100 * (i + 1))));
  EXPECT_EQ(full.capacity, 10);
  full.Add(a);
  EXPECT_EQ(full.capacity, 30);
  EXPECT_EQ(full.count, 11);
}

TEST_F(ThingsTest, ThingsEnterAndLeaveTheirSectorAndTheLightSlotRotates) {
  CreateMapSectors();
  Object* o = Placed(Make<Object>(9), MapCoords::FromCell(40, 70));
  MapSectorList* sector = MapSectorAt(2, 4);
  ASSERT_NE(sector, nullptr);
  EXPECT_EQ(sector->count, 1);
  o->RemoveFromMap();
  EXPECT_EQ(sector->count, 0);

  TW3DVector at{405.0f, 0.0f, 705.0f};
  int32_t slots[12];
  for (int32_t& s : slots) s = AssignLocalLight(at, -1, 1.0f);
  EXPECT_EQ(slots[0], 3);
  EXPECT_EQ(slots[10], 13);
  EXPECT_EQ(slots[11], 3);  // after 13 comes 3
  DestroyMapSectors();
}

namespace {

struct Circles {
  std::vector<FootprintCircle> seen;
};
void Collect(Object*, const FootprintCircle& c, void* context) { static_cast<Circles*>(context)->seen.push_back(c); }

}  // namespace

TEST_F(ThingsTest, FootprintsAreOneCircleOrARowOfCircles) {
  struct Case {
    float hx, hz;
    size_t circles;
    float radius;
    float spacing;
  } cases[] = {
      {1.1f, 1.0f, 1, 1.1f, 0.0f},          // close to round: one circle of the radius
      {3.0f, 1.0f, 4, 1.15f, 1.5f},         // four circles 1.5 apart
      {9.0f, 1.0f, 5, 1.15f * 1.8f, 3.6f},  // capped at five, short side 0.2 x long
  };
  for (const Case& c : cases) {
    MeshBounds meshes[2];
    meshes[1].halfExtent[0] = c.hx;
    meshes[1].halfExtent[2] = c.hz;
    SetMeshList(meshes, 2);
    auto* thing = new (__FILE__, __LINE__) Building(MapCoords(100 << 16, 100 << 16), Info(0), 0.0f, 1.0f, 1.0f, 0, 1);
    thing->InitDisplay(thing->position);
    Circles out;
    SubmitFootprint(thing, 0.0f, nullptr, 7, &Collect, &out);
    ASSERT_EQ(out.seen.size(), c.circles) << c.hx;
    EXPECT_NEAR(out.seen[0].radius, c.radius, 1e-5f) << c.hx;
    EXPECT_EQ(out.seen[0].value, 7);
    if (c.circles > 1) {
      const float dx = out.seen[1].x - out.seen[0].x;
      const float dz = out.seen[1].z - out.seen[0].z;
      EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), c.spacing, 1e-4f) << c.hx;
    }
    thing->Remove(true);
  }
}

TEST(ObjectDisplay, BrightnessFollowsTheLandGradually) {
  DisplayObject display;
  SubmitDisplayBrightness(&display, 200, 320);
  EXPECT_EQ(display.brightness, 20);
  SubmitDisplayBrightness(&display, 200, 320);
  EXPECT_EQ(display.brightness, 40);
  display.flags = kDisplayLightingFrozen;
  SubmitDisplayBrightness(&display, 200, 320);
  EXPECT_EQ(display.brightness, 40);
  display.flags = kDisplayNoLighting;
  SubmitDisplayBrightness(&display, 200, 320);
  EXPECT_EQ(display.brightness, 0);
}
