// Object: the cell lists, life, orientation and the display matrix; map
// sector lists and local light slots; object records numbered at set-up.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/balance/inforecords.h"
#include "game/world/landscapetrack.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/mobile.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/shadowblocks.h"

#include "game/world/things/mapsectors.h"
#include "game/world/things/objectdisplay.h"
#include "game/world/things/objectqueries.h"
#include "tests/support/fire_fake.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/game_context.h"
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

  // In flight (out of the map, its physics places it) a step into another
  // cell keeps it out of every list: it lands back into the map later, and
  // a stale link would corrupt the cell it left.
  ASSERT_EQ(walker->RemoveFromMap(), 1);
  walker->mapFlags |= kMapFlagInFlight;
  next.x += 0x10000;
  EXPECT_EQ(walker->SetPositionInCell(next), kChangedCell);
  EXPECT_EQ(walker->IsInMap(), 0);
  EXPECT_EQ(map_->GetCellAt(7, 5)->mobileHead, nullptr);
  EXPECT_EQ(walker->position.x, next.x);

  // Inserting a thing that is already in the map again links it once.
  Object* placed = Placed(Make<Object>(2), MapCoords::FromCell(9, 9));
  placed->InsertInMap();
  placed->InsertInMap();
  MapCell* cell = map_->GetCellAt(9, 9);
  int links = 0;
  for (Object* o = cell->mobileHead; o != nullptr && links < 4; o = o->GetNextInCell(cell)) ++links;
  EXPECT_EQ(links, 1);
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
  struct Widescreen final : NoWidescreen {
    bool FullyOn() const override { return true; }
  } scene;
  testsupport::ScopedGameContext services;
  services.context.Install(&scene);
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

// A display set-up run again frees the display it replaces (the leak check
// of the sanitizer build catches a lost one); the base-only things' shared
// display is never freed by a thing that borrows it.
TEST_F(ThingsTest, ASecondDisplaySetUpReplacesTheOwnDisplayAndKeepsASharedOne) {
  Object* shown = Make<Object>(2);
  shown->InitDisplay(shown->position);
  shown->angle = 0.5f;
  shown->InitDisplay(shown->position);
  ASSERT_NE(shown->display, nullptr);
  EXPECT_EQ(shown->display->angle, 0.5f) << "the new display is placed";
  EXPECT_EQ(shown->IsInMap(), 1);
  EXPECT_EQ(List(map_->GetCell(shown->position)->mobileHead, map_->GetCell(shown->position)).size(), 1u);

  const MapCoords at = MapCoords::FromCell(60, 60);
  GBaseOnly* listed = GBaseOnly::Create(at, &MobileObjectInfoTable()[6]);
  ASSERT_NE(listed, nullptr);
  listed->UpdateDisplay();
  DisplayObject* shared = GBaseOnly::SharedDisplay();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(listed->display, shared);
  // One drawn through the shared display and then deleted (never listed, so
  // no list keeps it).
  auto* loose = new (__FILE__, __LINE__) GBaseOnly(at, &MobileObjectInfoTable()[6]);
  loose->UpdateDisplay();
  EXPECT_EQ(loose->display, shared);
  loose->Delete();
  listed->UpdateDisplay();
  EXPECT_EQ(listed->display, shared);
  EXPECT_EQ(shared->scale, 1.0f) << "the shared display is still alive";
  listed->Remove(true);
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

// The display rebuilds its list of things in view when a block's value
// differs from the one it saw: the value must differ whenever the block
// holds other things than it did at any earlier value, and stay while it
// holds the same ones (a thing moving between cells of the block or turning
// in place leaves its sector list and joins it again at once).
TEST_F(ThingsTest, ABlocksChangeValueDiffersWhenItHoldsOtherThingsAndOnlyThen) {
  CreateMapSectors();
  MapSectorList* block = MapSectorAt(2, 4);
  ASSERT_NE(block, nullptr);
  Object* walker = Make<Object>(2);
  Object* fixed = Make<Object>(9);
  Object* other = Make<Object>(9);
  struct Step {
    const char* what;
    std::function<void()> act;
    bool sameThings;  // the block holds what it held before the step
  };
  const Step steps[] = {
      {"a walker comes into the block", [&] { Placed(walker, MapCoords::FromCell(40, 70)); }, false},
      {"it steps to the next cell", [&] { walker->MoveInMap(MapCoords::FromCell(41, 70)); }, true},
      {"it turns in place", [&] { walker->SetOrientation(0.0f, 1.0f, 0.0f); }, true},
      {"a fixed thing is made in the block", [&] { Placed(fixed, MapCoords::FromCell(45, 75)); }, false},
      {"the walker steps out of the block", [&] { walker->MoveInMap(MapCoords::FromCell(50, 70)); }, false},
      {"it steps back in", [&] { walker->MoveInMap(MapCoords::FromCell(47, 70)); }, false},
      {"the fixed thing is taken away", [&] { fixed->RemoveFromMap(); }, false},
      {"the walker steps out again", [&] { walker->MoveInMap(MapCoords::FromCell(50, 70)); }, false},
      {"another thing is made in the block", [&] { Placed(other, MapCoords::FromCell(33, 66)); }, false},
      {"a thing is made in the next block", [&] { Placed(fixed, MapCoords::FromCell(60, 75)); }, true},
      {"the block is emptied", [&] { ClearMapSectors(); }, false},
  };
  std::vector<std::pair<std::set<Object*>, uint32_t>> seen;
  seen.emplace_back(std::set<Object*>(block->entries, block->entries + block->count), block->changes);
  for (const Step& step : steps) {
    const uint32_t before = block->changes;
    step.act();
    const std::set<Object*> held(block->entries, block->entries + block->count);
    if (step.sameThings) {
      EXPECT_EQ(held, seen.back().first) << step.what;
      EXPECT_EQ(block->changes, before) << step.what << ": the same things";
    }
    for (const auto& [things, value] : seen)
      if (things != held) EXPECT_NE(block->changes, value) << step.what << ": a value it had with other things";
    seen.emplace_back(held, block->changes);
  }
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
    thing->SubmitFootprint(nullptr, nullptr, 7, &Collect, &out);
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

TEST_F(ThingsTest, FootprintsWithoutACallbackGoToTheTrackAndMovingThingsStandOnOneCircle) {
  MeshBounds meshes[2];
  meshes[1].halfExtent[0] = 3.0f;
  meshes[1].halfExtent[2] = 1.0f;
  SetMeshList(meshes, 2);
  auto track = std::make_unique<LandscapeTrack>();
  track->margin = 0.0f;
  auto* long_ = new (__FILE__, __LINE__) Building(MapCoords(100 << 16, 100 << 16), Info(0), 0.0f, 1.0f, 1.0f, 0, 1);
  long_->InitDisplay(long_->position);
  Object* asked = long_;
  EXPECT_EQ(asked->SubmitFootprint(track.get(), nullptr, 42, nullptr, nullptr), 4);
  ASSERT_EQ(track->ObstacleCount(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(track->Obstacle(i).owner, 42) << "the value names the circle's owner";
    EXPECT_NEAR(track->Obstacle(i).radius, 1.15f, 1e-5f);
  }

  // A moving thing of the same long mesh stands on one circle at its map
  // position, through the same question.
  auto* cart = new (__FILE__, __LINE__) MobileObject(MapCoords(300 << 16, 300 << 16), Info(0), nullptr, 0.0f, 1.0f);
  cart->InitDisplay(cart->position);
  cart->display->SetMesh(1);
  Object* moving = cart;
  Circles out;
  EXPECT_EQ(moving->SubmitFootprint(track.get(), nullptr, 3, &Collect, &out), 1);
  ASSERT_EQ(out.seen.size(), 1u);
  EXPECT_NEAR(out.seen[0].x, 3000.0f, 1e-3f);
  EXPECT_NEAR(out.seen[0].radius, cart->GetReachRadius(nullptr), 1e-5f);
  EXPECT_EQ(track->ObstacleCount(), 4) << "a callback takes the circle instead of the track";
  long_->Remove(true);
  cart->Remove(true);
}

TEST_F(ThingsTest, ASingleFootprintIsTheReachRadiusAgainstTheOtherThing) {
  // A 5 x 5 square (radius 5, 0 high) and a creature-sized thing 10 high:
  // the square is below 0.8 of it, so the reach shrinks by 0.7 x the size
  // factor (1 by default).
  MeshBounds meshes[2];
  meshes[1].halfExtent[0] = meshes[1].halfExtent[2] = 5.0f;
  meshes[1].halfExtent[1] = 0.0f;
  SetMeshList(meshes, 2);
  auto* square = new (__FILE__, __LINE__) Building(MapCoords(100 << 16, 100 << 16), Info(0), 0.0f, 1.0f, 1.0f, 0, 1);
  square->InitDisplay(square->position);
  auto* tall = new (__FILE__, __LINE__) Building(MapCoords(200 << 16, 100 << 16), Info(0), 0.0f, 2.0f, 1.0f, 0, 0);
  tall->InitDisplay(tall->position);
  auto track = std::make_unique<LandscapeTrack>();
  track->margin = 0.5f;
  Circles alone, against;
  SubmitSingleFootprint(square, track.get(), nullptr, 1, &Collect, &alone);
  SubmitSingleFootprint(square, track.get(), tall, 1, &Collect, &against);
  ASSERT_EQ(alone.seen.size(), 1u);
  ASSERT_EQ(against.seen.size(), 1u);
  EXPECT_NEAR(alone.seen[0].radius, 5.5f, 1e-5f);
  EXPECT_NEAR(against.seen[0].radius, 5.5f - 0.7f, 1e-5f);
  EXPECT_NEAR(against.seen[0].x, 1000.0f, 1e-3f);  // at the map position
  square->Remove(true);
  tall->Remove(true);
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

namespace {

// Reactions, the hand and the fires as the subsystems that own them will answer.
class Surroundings final: public ReactionRecordsStandIn, public GameWorldStandIn, public testsupport::FireFake {
 public:
  float ReactionScaleFactor() override { return 2.0f; }
  float ReactionPriority(GameThing*, GameThingWithPos*) override { return priority; }
  float ReactionFalloff(GameThing*, float distance) override { return 1.0f - distance / 100.0f; }
  float ReactionWeight(GameThingWithPos*, GameThing*) override { return 2.0f; }
  float ReactionBonus(GameThingWithPos*) override { return 1.5f; }
  GPlayer* HolderPlayerOf(Object* thing) override { return thing == held ? holder : nullptr; }
  int HasInfluenceAt(GPlayer*, const MapCoords&) override { return influence ? 1 : 0; }
  void OfferToNearbyFires(Object* thing, const MapCoords&) override { offered.push_back(thing); }
  void RefreshFire(GameThing* fire) override { refreshed.push_back(fire); }
  float priority = 3.0f;
  Object* held = nullptr;
  GPlayer* holder = nullptr;
  bool influence = false;
  std::vector<Object*> offered;
  std::vector<GameThing*> refreshed;
};

}  // namespace

TEST_F(ThingsTest, InfoQueriesReadTheKindsRecord) {
  GObjectInfo kind;
  kind.SetObjectType(2);
  kind.own.SetI32(GObjectInfo::kHelpTextId, 1234);
  kind.own.SetI32(GObjectInfo::kHelpTextParam, 5);
  kind.own.SetI32(GObjectInfo::kImpactMaterial, 7);
  for (int i = 0; i < 7; ++i) kind.own.SetF32(GObjectInfo::kEffectFactors + 4 * i, 0.5f + 0.25f * static_cast<float>(i));
  kind.own.SetF32(GObjectInfo::kMassFactor, 3.0f);
  kind.own.SetF32(GObjectInfo::kValueFactor, 2.0f);
  kind.own.SetI32(GObjectInfo::kFoodFactor, 3);
  kind.own.SetF32(GObjectInfo::kEffectScale, 0.5f);
  kind.own.SetF32(GObjectInfo::kReactionFactor, 0.25f);
  kind.own.SetF32(GObjectInfo::kIgnitionTemperature, 150.0f);
  kind.own.SetI32(GObjectInfo::kInfoMask, 6);
  kind.own.SetF32(GObjectInfo::kInfoMaskValue, 9.5f);
  kind.own.SetI32(GObjectInfo::kInfoCount, 4);
  kind.own.SetI32(GObjectInfo::kKindValueA, 11);
  kind.own.SetI32(GObjectInfo::kKindTestWord, 1);
  kind.own.SetI32(GObjectInfo::kKindValueB, 22);
  auto* o = new (__FILE__, __LINE__) Object(MapCoords::FromCell(30, 30), &kind);
  o->SetLife(0.5f);
  o->scale = 2.0f;
  EXPECT_EQ(o->GetHelpTextId(), 1234);
  EXPECT_EQ(o->GetHelpTextParameter(), 5);
  EXPECT_EQ(o->GetImpactMaterial(), 7);
  EXPECT_FLOAT_EQ(o->GetValue(), 1.5f);              // (0.5 x 0.5 + 0.5) x 2
  EXPECT_FLOAT_EQ(o->GetSizedLifeValue(), 12.0f);    // 2^3 x 0.5 x 3
  EXPECT_EQ(o->GetMassFactor(), 3.0f);
  EXPECT_FLOAT_EQ(o->GetMass(), 24.0f);               // 2^3 x 3, whatever its mesh
  EXPECT_FLOAT_EQ(o->GetWeight(), 24.0f * 9.81f);
  EXPECT_EQ(o->GetMaskedInfoValue(1), 0.0f);
  EXPECT_EQ(o->GetMaskedInfoValue(3), 9.5f);
  EXPECT_EQ(o->GetInfoCount(), 4);
  // The mask is the record's second object value: the word right after the name.
  EXPECT_EQ(kind.GetSecondObjectValue(), 6);
  EXPECT_EQ(o->GetInfoMask(), 6);
  EXPECT_EQ(GObjectInfo::kInfoMask, 96u);
  EXPECT_EQ(o->GetKindValueA(), 11);
  EXPECT_EQ(o->GetKindValueB(), 22);
  EXPECT_FLOAT_EQ(o->ScaleEffectValue(4.0f), 2.0f);
  EXPECT_EQ(o->GetIgnitionTemperature(), 150.0f);
  float factors[7];
  o->GetEffectFactors(factors);
  EXPECT_EQ(factors[0], 0.5f);
  EXPECT_EQ(factors[6], 2.0f);
  EXPECT_FLOAT_EQ(o->GetReactionScale(), 0.25f);  // no reactions: a game-wide factor of 1

  // Without a record a thing feels every effect in full and is worth nothing.
  auto* bare = new (__FILE__, __LINE__) Object(MapCoords::FromCell(30, 31), nullptr);
  bare->GetEffectFactors(factors);
  EXPECT_EQ(factors[3], 1.0f);
  EXPECT_EQ(bare->GetValue(), 0.0f);
  EXPECT_EQ(bare->GetMass(), 0.0f);
  EXPECT_EQ(bare->GetHelpTextId(), 0);
  EXPECT_EQ(bare->GetPlayerFactor(0), 1.0f);
  // The kind test holds for another thing, never for the thing itself, and
  // only while the record's test word is set.
  EXPECT_EQ(o->PassesKindTest(bare), 1);
  EXPECT_EQ(o->PassesKindTest(o), 0);
  EXPECT_EQ(bare->PassesKindTest(o), 0);
  EXPECT_EQ(bare->GetKindValueA() + bare->GetKindValueB() + bare->GetInfoMask(), 0);
  kind.own.SetI32(GObjectInfo::kKindTestWord, 0);
  EXPECT_EQ(o->PassesKindTest(bare), 0);
  o->Remove(true);
  bare->Remove(true);
}

TEST_F(ThingsTest, ReactionStrengthMultipliesItsFactors) {
  GObjectInfo kind;
  kind.own.SetF32(GObjectInfo::kReactionFactor, 0.25f);
  auto* here = new (__FILE__, __LINE__) Object(MapCoords::FromCell(40, 40), &kind);
  auto* there = new (__FILE__, __LINE__) Object(MapCoords::FromCell(40, 42), &kind);  // 20 units away
  EXPECT_EQ(here->GetReactionStrength(there, nullptr), 0.0f) << "no reactions: no priority";
  Surroundings around;
  testsupport::Providers<ReactionSystem, GameWorld, FireSystem> aroundInstalled(&around);
  // 3 (priority) x 0.5 (2 x 0.25) x 0.8 (fall-off) x 1 x 2 (weight) x 1.5 (bonus)
  EXPECT_NEAR(here->GetReactionStrength(there, nullptr), 3.6f, 1e-3f);
  around.priority = 0.0f;
  EXPECT_EQ(here->GetReactionStrength(there, nullptr), 0.0f);
  EXPECT_EQ(here->GetReactionStrength(nullptr, nullptr), 0.0f);
  aroundInstalled.Restore();
  here->Remove(true);
  there->Remove(true);
}

namespace {
class TreeLike : public Building {
 public:
  using Building::Building;
  int IsTreeLike() override { return 1; }
};
}  // namespace

TEST_F(ThingsTest, FireHooksPlaceAndRefreshTheAttachedFire) {
  auto* house = new (__FILE__, __LINE__) Building(MapCoords::FromCell(50, 50), Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  house->InitDisplay(house->position);
  auto* pebble = new (__FILE__, __LINE__) Building(MapCoords::FromCell(60, 60), Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshPebble);
  pebble->InitDisplay(pebble->position);
  auto* sapling = new (__FILE__, __LINE__) TreeLike(MapCoords::FromCell(70, 70), Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  sapling->InitDisplay(sapling->position);
  auto* bare = new (__FILE__, __LINE__) Building(MapCoords::FromCell(80, 80), Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  EXPECT_EQ(house->GetFireSizeClass(), kFireSizeLarge);
  EXPECT_EQ(pebble->GetFireSizeClass(), kFireSizeSmall);
  EXPECT_EQ(sapling->GetFireSizeClass(), kFireSizeSmall) << "trees carry two flames however large";
  EXPECT_EQ(bare->GetFireSizeClass(), 0) << "no display object: no flames";
  const float h = house->GetDisplayHeight();
  EXPECT_FLOAT_EQ(house->GetFireHeight(), 0.5f * h);
  EXPECT_FLOAT_EQ(sapling->GetFireHeight(), 0.2f * h);
  EXPECT_EQ(bare->GetFireHeight(), 0.0f);
  DisplayMatrix m;
  EXPECT_EQ(house->GetFireMatrix(&m), 1);
  EXPECT_TRUE(m == house->display->matrix);
  EXPECT_EQ(bare->GetFireMatrix(&m), 0);

  // Flame points lie on the mesh's box (trees at half), and are carried into
  // the world by the display matrix.
  const MeshBounds& box = MeshListEntry(kMeshHouse);
  for (int i = 0; i < 20; ++i) {
    TW3DVector p;
    int32_t part = -1;
    ASSERT_EQ(house->GetFirePoint(&p, &part), 1);
    EXPECT_EQ(part, 0);
    const float q[3] = {std::fabs(p.x) / box.halfExtent[0], std::fabs(p.y) / box.halfExtent[1],
                        std::fabs(p.z) / box.halfExtent[2]};
    EXPECT_LE(std::max({q[0], q[1], q[2]}), 1.0f + 1e-5f);
    EXPECT_NEAR(std::max({q[0], q[1], q[2]}), 1.0f, 1e-5f) << "on a face of the box";
    ASSERT_EQ(sapling->GetFirePoint(&p, &part), 1);
    EXPECT_LE(std::fabs(p.x), 0.5f * box.halfExtent[0] + 1e-5f);
  }
  TW3DVector p{1.0f, 2.0f, 3.0f}, placed;
  int32_t part = 5;
  EXPECT_EQ(bare->GetFirePoint(&p, &part), 0);
  EXPECT_EQ(part, 0);
  EXPECT_EQ(house->GetFirePartPoint(p, 0, &placed), 1);
  EXPECT_FLOAT_EQ(placed.x, house->display->matrix.t[0] + 1.0f);
  EXPECT_FLOAT_EQ(placed.z, house->display->matrix.t[2] + 3.0f);
  EXPECT_EQ(bare->GetFirePartPoint(p, 0, &placed), 0);
  EXPECT_FLOAT_EQ(placed.y, 2.0f) << "without a display the point is its own";
  sapling->Remove(true);
  bare->Remove(true);

  Surroundings around;
  testsupport::Providers<ReactionSystem, GameWorld, FireSystem> aroundInstalled(&around);
  auto* flame = new (__FILE__, __LINE__) GameThing();
  EXPECT_EQ(house->NotifyFire(), 1);
  EXPECT_TRUE(around.refreshed.empty()) << "no fire attached";
  house->fire = flame;
  house->NotifyFire();
  EXPECT_EQ(around.refreshed, std::vector<GameThing*>{flame});
  house->fire = nullptr;
  flame->Remove(true);

  // Only a thing a hand holds, where that hand's player has influence, is offered to the fires.
  GPlayer* player = reinterpret_cast<GPlayer*>(&around);  // an identity only: never read
  around.held = pebble;
  around.holder = player;
  EXPECT_EQ(house->ExposeToNearbyFires(), 1);
  pebble->ExposeToNearbyFires();
  EXPECT_TRUE(around.offered.empty()) << "no influence";
  around.influence = true;
  house->ExposeToNearbyFires();
  pebble->ExposeToNearbyFires();
  EXPECT_EQ(around.offered, std::vector<Object*>{pebble});
  aroundInstalled.Restore();
}

TEST_F(ThingsTest, ACreaturesReachAndWhatItNotices) {
  auto placed = [&](int32_t row, int32_t mesh) {
    auto* b = new (__FILE__, __LINE__) Building(MapCoords::FromCell(static_cast<uint16_t>(row), 70), Info(0), 0.0f,
                                                1.0f, 1.0f, 0, mesh);
    b->InitDisplay(b->position);
    return b;
  };
  Building* giant = placed(70, kMeshHouse);   // 6 high
  Building* box = placed(80, kMeshUnit);      // 2 high, radius 1
  Building* pebble = placed(90, kMeshPebble); // 0.4 high
  struct Sizes final: public CreatureStandIn {
    float CreatureSizeFactor(Object*) override { return 2.0f; }
  } sizes;
  testsupport::Providers<CreatureSystem> sizesInstalled(&sizes);
  EXPECT_EQ(box->GetReachRadius(nullptr), box->GetRadius());
  EXPECT_FLOAT_EQ(box->GetReachRadius(giant), 1.0f - 2.0f * (0.7f - 0.3f * (2.0f / 4.8f)));
  EXPECT_FLOAT_EQ(box->GetReachRadius(pebble), 1.0f - 2.0f * 0.4f) << "taller than 0.8 x the creature";
  sizesInstalled.Restore();

  EXPECT_EQ(pebble->CanBeAffectedBy(nullptr), 1);
  EXPECT_EQ(pebble->CanBeAffectedBy(giant), 0) << "under a tenth of its height";
  EXPECT_EQ(box->CanBeAffectedBy(giant), 1);
}

namespace {

// Ground that rises by one unit per world unit along x.
class Slope final : public LandscapeQuery {
 public:
  float GetHeight(int32_t x, int32_t) const override { return static_cast<float>(x) * (10.0f / 65536.0f); }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    cell->flags = 0;
    return row < 512 && column < 512;
  }
};

class Shown final : public ObjectDrawSide {
 public:
  void ShowValue(const TW3DVector& point, int32_t textId, float value) override {
    ++count;
    at = point;
    text = textId;
    shown = value;
  }
  int count = 0;
  TW3DVector at{0.0f, 0.0f, 0.0f};
  int32_t text = 0;
  float shown = 0.0f;
};

class Baker final : public ShadowBaker {
 public:
  void LightSlope(float* lx, float* lz) override { *lx = 1.0f, *lz = 0.0f; }
  void MarkBlock(int32_t x, int32_t z) override { marked.insert({x, z}); }
  std::set<std::pair<int32_t, int32_t>> marked;
};

}  // namespace

TEST_F(ThingsTest, PartQueriesAccessAndAttachmentPoints) {
  // A house turned a quarter (x -> z) with a marked point and one named part.
  MeshBounds meshes[2];
  meshes[1].halfExtent[0] = 4.0f;
  meshes[1].halfExtent[2] = 2.0f;
  meshes[1].hasMarkedPoint = true;
  meshes[1].markedPoint[0] = 6.0f;
  meshes[1].namedParts = 1;
  meshes[1].partPoint[0][0] = 2.0f;
  meshes[1].partPoint[0][1] = 3.0f;
  SetMeshList(meshes, 2);
  const MapCoords at(100 << 16, 100 << 16);
  auto* house = new (__FILE__, __LINE__) Building(at, Info(0), 1.5707964f, 1.0f, 1.0f, 0, 1);
  house->InitDisplay(at);
  MapCoords access;
  house->GetAccessPosition(&access);
  EXPECT_NEAR(access.x, 1000 * 6553.6, 2);  // x unchanged, z moved 6 along the turn
  EXPECT_NEAR(access.z, 1006 * 6553.6, 2);
  EXPECT_EQ(access.height, 0.0f);
  // The interaction position others are sent to is the access point; a
  // plain thing answers its own position.
  MapCoords interact;
  static_cast<Object*>(house)->GetInteractionPosition(&interact);
  EXPECT_TRUE(interact.Equals(access));
  auto* plain = new (__FILE__, __LINE__) Object(MapCoords(7 << 16, 9 << 16, 2.0f), nullptr);
  plain->GetInteractionPosition(&interact);
  EXPECT_TRUE(interact.Equals(plain->position));
  plain->Remove(true);

  MapCoords part;
  EXPECT_EQ(house->GetAttachmentPoint(0, &part), 1);
  EXPECT_NEAR(part.z, 1002 * 6553.6, 2);
  EXPECT_EQ(house->GetAttachmentPoint(3, &part), 0);  // no such part: its own place
  EXPECT_EQ(part.x, at.x);
  PartAngles angles;
  MapCoords placed;
  ASSERT_EQ(GetPartPlacement(house->GetDisplayObject(), 0, &angles, &placed), 1);
  EXPECT_NEAR(angles.a, 1.5707964f, 1e-4f);  // the yaw read back
  EXPECT_NEAR(angles.b, 0.0f, 1e-4f);
  EXPECT_NEAR(angles.c, 0.0f, 1e-4f);
  EXPECT_NEAR(placed.height, 3.0f, 1e-4f);

  // Without a marked point the access position is the thing's own.
  meshes[1].hasMarkedPoint = false;
  SetMeshList(meshes, 2);
  house->GetAccessPosition(&access);
  EXPECT_EQ(access.x, at.x);
  EXPECT_EQ(access.z, at.z);
  EXPECT_EQ(GetDisplayPointMapCoords(nullptr, &access), 0);

  // On a slope the box's low corners dip below the ground at its centre.
  Slope slope;
  SetLandscapeQuery(&slope);
  house->BuildDisplayMatrix(&house->GetDisplayObject()->matrix);
  EXPECT_NEAR(GetGroundDipUnderDisplay(house->GetDisplayObject()), -2.0f, 1e-2f);  // half-depth 2 now along x
  SetLandscapeQuery(&land_);
  EXPECT_EQ(GetGroundDipUnderDisplay(nullptr), 0.0f);

  EXPECT_EQ(house->SetDisplayPartFlag(0x4, 9), 1);
  EXPECT_EQ(house->GetDisplayObject()->partFlags, 0x4u);
  EXPECT_EQ(house->SetDisplayPartFlag(0x4, 0), 1);
  EXPECT_EQ(house->GetDisplayObject()->partFlags, 0u);
}

TEST_F(ThingsTest, DebugValuesShowOnlyWithTheDeveloperDisplay) {
  Shown side;
  SetObjectDrawSide(&side);
  Object* rock = Make<Object>(9);
  rock->position = MapCoords::FromCell(10, 10);
  rock->InitDisplay(rock->position);
  rock->ShowDebugValue(5, 3.0f);
  EXPECT_EQ(side.count, 0) << "developer display off";
  SetDeveloperDisplay(true);
  rock->ShowDebugValue(5, 0.0f);
  EXPECT_EQ(side.count, 0) << "a zero value is not shown";
  rock->ShowDebugValue(5, 3.0f);
  EXPECT_EQ(side.count, 1);
  EXPECT_EQ(side.text, 5);
  EXPECT_NEAR(side.at.y, rock->GetDisplayHeight(), 1e-5f);  // above the top
  SetDeveloperDisplay(false);
  SetObjectDrawSide(nullptr);
}

TEST_F(ThingsTest, AFixedThingMarksTheBlocksUnderItsShadowEnteringAndLeaving) {
  // A 24 x 8 house standing 6 high at the edge of block 1: the light throws
  // its top one unit along x per unit of height, into block 2.
  const MapCoords at(310 << 16, 100 << 16);
  auto* house = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  int32_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  EXPECT_FALSE(ShadowBlockRect(house, 1.0f, 0.0f, &x0, &z0, &x1, &z1)) << "no display object";
  Baker baker;
  SetShadowBaker(&baker);
  house->InitDisplay(at);
  EXPECT_EQ(baker.marked, (std::set<std::pair<int32_t, int32_t>>{{19, 6}}));
  // A low light (40 along x per unit of height) stretches it over x 2968..3232.
  ASSERT_TRUE(ShadowBlockRect(house, 40.0f, 0.0f, &x0, &z0, &x1, &z1));
  EXPECT_EQ(x0, 18);
  EXPECT_EQ(x1, 20);
  EXPECT_EQ(z0, 6);
  EXPECT_EQ(z1, 6);
  baker.marked.clear();
  house->RemoveFromMap();
  EXPECT_FALSE(baker.marked.empty());
  SetShadowBaker(nullptr);
}

TEST_F(ThingsTest, AMovingThingMarksItsShadowBlocksOnlyWhenItsDisplayBakesAShadow) {
  Baker baker;
  SetShadowBaker(&baker);
  auto* ball = MobileObject::Create(MapCoords(310 << 16, 100 << 16), Info(2), nullptr, 0.0f, 1.0f);
  ASSERT_NE(ball, nullptr);
  EXPECT_TRUE(baker.marked.empty()) << "no shadow flag on its display";
  ball->RemoveFromMap();
  EXPECT_TRUE(baker.marked.empty());
  // With the flag, joining and leaving a cell both mark, and the display
  // keeps the placement it had.
  ball->GetDisplayObject()->flags |= kDisplayCastsShadow;
  ball->GetDisplayObject()->matrix.t[1] = 42.0f;
  ball->InsertInMap();
  EXPECT_EQ(baker.marked, (std::set<std::pair<int32_t, int32_t>>{{19, 6}}));
  EXPECT_EQ(ball->GetDisplayObject()->matrix.t[1], 42.0f);
  baker.marked.clear();
  ball->RemoveFromMap();
  EXPECT_EQ(baker.marked.size(), 1u);
  SetShadowBaker(nullptr);
  ball->Remove(true);
}

TEST_F(ThingsTest, MobileClearLinkClearsTheSavedValue) {
  auto* ball = new (__FILE__, __LINE__) MobileObject(MapCoords::FromCell(5, 5), Info(2), nullptr, 0.0f, 1.0f);
  EXPECT_EQ(ball->savedValue, 0);
  ball->savedValue = 0x1234;
  ball->ClearLink();
  EXPECT_EQ(ball->savedValue, 0);
  ball->Remove(true);
}

// The distance from a point: a positioned thing measures to its reach, an
// object to its position alone, whatever it answers for its reach.
TEST_F(ThingsTest, DistanceFromAPointAndRemovalWithTheDeferredDeletions) {
  struct Ranged final : GameThingWithPos {
    float GetRange() override { return 3.0f; }
  } ranged;
  struct RangedObject final : Object {
    RangedObject() : Object(MapCoords(), &ObjectInfoTable()[9]) {}
    float GetRange() override { return 3.0f; }
  };
  const MapCoords point = MapCoords::FromCell(10, 30);
  ranged.position = MapCoords::FromCell(10, 10);
  const float apart = MapDistance(point, ranged.position);
  EXPECT_NEAR(apart, 200.0f, 0.1f);
  EXPECT_FLOAT_EQ(ranged.DistanceFrom(point), apart - 3.0f);
  GameThingWithPos plain;
  plain.position = ranged.position;
  EXPECT_FLOAT_EQ(plain.DistanceFrom(point), apart);
  auto* o = new (__FILE__, __LINE__) RangedObject();
  o->position = ranged.position;
  GameThingWithPos* asPositioned = o;
  EXPECT_FLOAT_EQ(asPositioned->DistanceFrom(point), apart);

  // Removed later: flagged and queued, deleted by the next deferred pass.
  const int32_t queued = DeferredDeleteCount();
  EXPECT_EQ(o->RemoveLater(), 1);
  EXPECT_NE(o->flags & kThingRemoved, 0);
  EXPECT_TRUE(o->onDeferredList);
  EXPECT_EQ(DeferredDeleteCount(), queued + 1);
  ProcessDeferredDeletions(true);
  EXPECT_EQ(DeferredDeleteCount(), 0);
}

TEST_F(ThingsTest, EveryThingIsAskedForItsSetupLineAndItsKindsHeatCapacity) {
  // A plain thing writes nothing; a building answers through the same
  // question (its footpath link's lines, none here) and 1.
  Object* plain = Make<Object>(0);
  auto* house = new (__FILE__, __LINE__) Building(MapCoords::FromCell(30, 30), Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  Object* building = house;
  std::string lines;
  EXPECT_EQ(plain->WriteSetupLine(&lines, nullptr), 0);
  EXPECT_EQ(building->WriteSetupLine(&lines, nullptr), 1);
  EXPECT_TRUE(lines.empty());

  Info(0)->own.SetF32(GObjectInfo::kHeatCapacity, 3.5f);
  EXPECT_EQ(plain->GetHeatCapacity(), 3.5f);
  plain->info = nullptr;
  EXPECT_EQ(plain->GetHeatCapacity(), 0.0f);
  Info(0)->own.SetF32(GObjectInfo::kHeatCapacity, 0.0f);
  house->Remove(true);
}
