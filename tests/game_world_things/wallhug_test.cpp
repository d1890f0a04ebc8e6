// The wall-hug walker's steps: idle states, arrival, circling a building and
// leaving when nearer, a destination inside a circle, water-cell circles,
// the obstacle search's edges, long leave distances kept in the overflow map
// and saved whole, the side look-ahead's queue, a row of circles, the
// re-aim schedule, fields crossed, a chain of three crossing circles, a
// removal reaching walkers through overlapping buildings, and the
// reachability map's seed rules.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/routeplan.h"
#include "game/world/things/collisionshape.h"
#include "game/world/things/wallhugroute.h"
#include "game/world/things/waypoint.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/maths/vector.h"

namespace {

constexpr float kMapPerWorld = 6553.6f;

class Hut : public SingleMapFixed {
 public:
  using SingleMapFixed::SingleMapFixed;
  int32_t GetMeshIndex() override { return kMeshSquare; }
};

// A field with the huts' square mesh (a circle of radius 5).
class SquareField : public Field {
 public:
  using Field::Field;
  int32_t GetMeshIndex() override { return kMeshSquare; }
};

class SavedWalker : public Living {
 public:
  using Living::Living;
  int32_t GetSaveType() override { return 999; }
};

class WallHugTest : public ThingsTest {
 protected:
  Living* Walker(const MapCoords& at) {
    auto* l = new (__FILE__, __LINE__) Living(at, &living_);
    l->InitDisplay(at);
    return l;
  }
  Hut* HutAt(uint16_t x, uint16_t z) {
    const MapCoords at = MapCoords::FromCell(x, z);
    auto* h = new (__FILE__, __LINE__) Hut(at, Info(0), 0.0f, 1.0f);
    h->InitDisplay(at);
    return h;
  }
  static float Distance(const MapCoords& p, const CollisionShape* c) {
    const float dx = static_cast<float>(p.x) / kMapPerWorld - c->x, dz = static_cast<float>(p.z) / kMapPerWorld - c->z;
    return std::sqrt(dx * dx + dz * dz);
  }
  // Steps until arrival (at most `limit`); records the states passed.
  int32_t WalkOut(Living* l, int32_t limit, std::set<int>* states) {
    for (int32_t i = 1; i <= limit; ++i) {
      states->insert(l->movementState);
      if (l->HugStep() == kStepArrived) return i;
    }
    return -1;
  }
  std::string Path(const char* name) const { return (tmp_.Path() / name).string(); }
  testsupport::TempDir tmp_{"veldmark-wallhug"};
};

}  // namespace

TEST_F(WallHugTest, IdleStatesAnswerZeroAndChangeNothing) {
  Living* l = Walker(MapCoords::FromCell(50, 50));
  l->SetSpeedMapUnits(3000);
  l->SetHeadingIndex(100);
  l->UpdateVelocity();
  for (int state : {0, 2, 3, 6, 7, 8, 9, 19, 40, 255}) {
    l->movementState = static_cast<uint8_t>(state);
    const MapCoords before = l->position;
    EXPECT_EQ(l->HugStep(), 0) << state;
    EXPECT_TRUE(l->position.Equals(before)) << state;
    EXPECT_EQ(l->movementState, state);
  }
  l->movementState = kHugHold;
  EXPECT_EQ(l->HugStep(), 1);
}

TEST_F(WallHugTest, WithinOneStepSnapsAndADirectWalkArrives) {
  Living* l = Walker(MapCoords::FromCell(50, 50));
  l->SetSpeedMapUnits(3000);
  l->position.height = 0.5f;
  const MapCoords near(l->position.x + 1000, l->position.z - 500, 2.0f);
  l->SetDestination(near);
  EXPECT_EQ(l->movementState, kHugStart);
  EXPECT_EQ(l->HugStep(), kStepArrived);
  EXPECT_EQ(l->position.x, near.x);
  EXPECT_EQ(l->position.z, near.z);
  EXPECT_EQ(l->position.height, 0.5f);  // its own height offset kept
  // A speed below 16 gives no velocity.
  l->SetSpeedMapUnits(15);
  l->SetDestination(MapCoords::FromCell(60, 50));
  EXPECT_EQ(l->velocityX, 0);
  EXPECT_EQ(l->velocityZ, 0);
  // A direct walk gets there.
  l->SetSpeedMapUnits(3000);
  l->SetDestination(MapCoords::FromCell(60, 53));
  std::set<int> states;
  EXPECT_GT(WalkOut(l, 1000, &states), 0);
  EXPECT_EQ(l->position.x, MapCoords::FromCell(60, 53).x);
}

TEST_F(WallHugTest, ARoutedWalkCirclesABuildingLeavesAndArrives) {
  Hut* hut = HutAt(100, 100);
  const CollisionShape* circle = hut->GetCollisionShape();
  ASSERT_NE(circle, nullptr);
  Living* l = Walker(MapCoords::FromCell(96, 100));
  l->SetSpeedMapUnits(3000);
  l->MoveTo(MapCoords::FromCell(105, 100), 2);
  EXPECT_EQ(l->movementState, kHugRoute);
  std::set<int> states;
  float closest = 1e9f, farthest = 0.0f;
  int32_t users = 0;
  for (int32_t i = 0; i < 2000 && l->movementState != kHugArriving; ++i) {
    states.insert(l->movementState);
    l->HugStep();
    if (l->movementState == kHugCircleCw || l->movementState == kHugCircleAcw) {
      closest = std::min(closest, Distance(l->position, circle));
      farthest = std::max(farthest, Distance(l->position, circle));
      users = std::max(users, wallhug::UserCount(circle));
      EXPECT_TRUE(wallhug::IsUserOf(circle, l));
    }
  }
  EXPECT_EQ(l->movementState, kHugArriving);
  EXPECT_TRUE(states.count(kHugCircleCw) + states.count(kHugCircleAcw) > 0);
  EXPECT_TRUE(states.count(kHugLeaveCw) + states.count(kHugLeaveAcw) > 0);
  EXPECT_EQ(users, 1);
  // The orbit keeps near 0.9 of the radius: met at the rim, it closes in
  // and never swings out past it.
  EXPECT_GT(closest, circle->radius * 0.9f - 0.2f);
  EXPECT_LT(closest, circle->radius * 0.9f + 0.1f);
  EXPECT_LT(farthest, circle->radius + 0.05f);
  EXPECT_EQ(wallhug::UserCount(circle), 0);
  // Velocity on arrival is position minus destination; the next step snaps.
  EXPECT_EQ(l->HugStep(), kStepArrived);
}

TEST_F(WallHugTest, ADirectWalkReAimsFirstAtOnceOrAfterSixteenAfterAStartThenEvery127) {
  // Before every step the walker is turned away from its destination; a
  // step that re-aims turns it back.
  struct Case {
    bool fromStart;
    std::vector<int32_t> reAims;
  };
  const Case cases[] = {{false, {1, 128, 255}}, {true, {16, 143}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fromStart ? "fell from the start state" : "set as a direct walk");
    Living* l = Walker(MapCoords::FromCell(200, 200));
    l->SetSpeedMapUnits(3000);
    if (c.fromStart) {
      l->SetDestination(MapCoords(l->position.x + 2000, l->position.z));
      ASSERT_EQ(l->movementState, kHugStart);
      l->SetSpeedMapUnits(1000);  // now out of reach: the first step falls into a direct walk
    } else {
      l->SetDestination(MapCoords::FromCell(300, 200));
      ASSERT_EQ(l->movementState, kHugDirect);
    }
    std::vector<int32_t> reAims;
    for (int32_t step = 1; step <= 260; ++step) {
      const int32_t aim = MapAngle(l->position, l->destination) & 0x7FF;
      l->SetHeadingIndex((aim + 1024) & 0x7FF);
      l->UpdateVelocity();
      ASSERT_NE(l->HugStep(), kStepArrived);
      if (l->heading == aim) reAims.push_back(step);
    }
    EXPECT_EQ(l->movementState, kHugDirect);
    EXPECT_EQ(reAims, c.reAims);
    l->Remove(true);
  }
}

TEST_F(WallHugTest, AWalkerAnswersItsVelocityItsKindsSpeedsAndStopsAtBothRims) {
  living_.own.SetI32(20, 6553);  // the kind's second speed
  Hut* hut = HutAt(100, 100);
  Living* l = Walker(MapCoords::FromCell(90, 103));
  l->SetDestinationNearObject(hut);
  EXPECT_EQ(l->target, hut);
  EXPECT_EQ(l->movementState, kHugDirect);
  // On the line from the hut toward the walker, both collision radii out.
  const float want = hut->GetCollisionRadius() + l->GetCollisionRadius();
  const float dx = static_cast<float>(l->destination.x - hut->position.x) / kMapPerWorld;
  const float dz = static_cast<float>(l->destination.z - hut->position.z) / kMapPerWorld;
  EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), want, 0.01f);
  const float wx = static_cast<float>(l->position.x - hut->position.x) / kMapPerWorld;
  const float wz = static_cast<float>(l->position.z - hut->position.z) / kMapPerWorld;
  // (The direction is an 11-bit angle: within one step of 2 pi / 2048.)
  EXPECT_NEAR(dx * wz - dz * wx, 0.0f, 0.004f * want * std::sqrt(wx * wx + wz * wz));
  EXPECT_GT(dx * wx + dz * wz, 0.0f);

  // The walking velocity through Object's query; in flight, the physics
  // record's (none here: zero).
  Object* thing = l;
  l->SetSpeedMapUnits(3000);
  l->SetHeadingIndex(300);
  l->UpdateVelocity();
  ASSERT_NE(l->velocityX, l->velocityZ);
  TW3DVector v = thing->GetVelocity();
  EXPECT_EQ(v.x, static_cast<float>(l->velocityX));
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_EQ(v.z, static_cast<float>(l->velocityZ));
  l->mapFlags = static_cast<uint16_t>(l->mapFlags | kMapFlagInFlight);
  v = thing->GetVelocity();
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.z, 0.0f);
  l->mapFlags = static_cast<uint16_t>(l->mapFlags & ~kMapFlagInFlight);

  // The kind's base speed (3000) and second speed (6553) in world units.
  EXPECT_FLOAT_EQ(l->GetInfoSpeed(), 3000.0f * 10.0f / 65536.0f);
  EXPECT_FLOAT_EQ(l->GetInfoSpeedTimes10(), 3000.0f * 100.0f / 65536.0f);
  EXPECT_FLOAT_EQ(l->GetInfoSpeed2(), 6553.0f * 10.0f / 65536.0f);
  EXPECT_FLOAT_EQ(l->GetInfoSpeed2Times10(), 6553.0f * 100.0f / 65536.0f);
  EXPECT_EQ(thing->IsWallHugMover(), 1);
  EXPECT_EQ(static_cast<Object*>(hut)->IsWallHugMover(), 0);
}

TEST_F(WallHugTest, FieldsAreWalkedAcrossNeverCircled) {
  const MapCoords at = MapCoords::FromCell(100, 100);
  auto* field = new (__FILE__, __LINE__) SquareField(at, Info(0), nullptr, 0.0f, 1.0f);
  field->InitDisplay(at);
  ASSERT_NE(field->GetCollisionShape(), nullptr);
  auto walkAcross = [&](std::set<int>* states, const CollisionShape** met) {
    Living* l = Walker(MapCoords::FromCell(96, 100));
    l->SetSpeedMapUnits(3000);
    l->MoveTo(MapCoords::FromCell(105, 100), 2);
    for (int32_t i = 0; i < 1000 && l->movementState != kHugArriving; ++i) {
      l->HugStep();
      states->insert(l->movementState);
      if (l->route.obstacle != nullptr) *met = l->route.obstacle;
    }
    EXPECT_EQ(l->movementState, kHugArriving);
    l->Remove(true);
  };
  std::set<int> states;
  const CollisionShape* met = nullptr;
  walkAcross(&states, &met);
  EXPECT_EQ(met, nullptr);
  EXPECT_EQ(states.count(kHugCircleCw) + states.count(kHugCircleAcw), 0u);
  // A hut in the same place is met and gone round.
  field->Remove(true);
  Hut* hut = HutAt(100, 100);
  states.clear();
  walkAcross(&states, &met);
  EXPECT_EQ(met, hut->GetCollisionShape());
  EXPECT_GT(states.count(kHugCircleCw) + states.count(kHugCircleAcw), 0u);
}

TEST_F(WallHugTest, ThreeCirclesCrossingRoundOnePointSwitchThreeTimesThenWaitTen) {
  // Three radius-5 buildings 5.1 from a point, 120 degrees apart: their
  // circles leave a hole of about 0.4 round the point, each arc of it a
  // quarter step long for a walker of speed 3000. A walker at the point
  // going round the first circle meets the next circle at once, and the
  // next, and the first again: the third switch ends the planning with a
  // wait of 10 steps and no new heading.
  const float hx = 1505.0f, hz = 1505.0f;
  std::vector<Building*> buildings;
  for (float degrees : {90.0f, 210.0f, 330.0f}) {
    const float a = degrees * 3.14159265f / 180.0f;
    const MapCoords at(static_cast<int32_t>((hx + 5.1f * std::cos(a)) * kMapPerWorld),
                       static_cast<int32_t>((hz + 5.1f * std::sin(a)) * kMapPerWorld));
    auto* b = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshSquare);
    b->InitDisplay(at);
    ASSERT_EQ(b->GetCollisionShape()->subShapes, nullptr);
    ASSERT_FLOAT_EQ(b->GetCollisionShape()->radius, 5.0f);
    buildings.push_back(b);
  }
  auto* first = const_cast<CollisionShape*>(buildings[0]->GetCollisionShape());
  for (int state : {kHugCircleAcw, kHugCircleCw}) {
    SCOPED_TRACE(state);
    Living* l = Walker(MapCoords(static_cast<int32_t>(hx * kMapPerWorld), static_cast<int32_t>(hz * kMapPerWorld)));
    l->SetSpeedMapUnits(3000);
    l->destination = MapCoords::FromCell(300, 300);
    l->movementState = static_cast<uint8_t>(state);
    l->route.SetObstacle(first, l);
    l->route.stepsToObstacle = 0;
    l->SetHeadingIndex(77);
    l->UpdateVelocity();
    if (state == kHugCircleAcw) {
      l->PlanOrbitAnticlockwise(l->position);
    } else {
      l->PlanOrbitClockwise(l->position);
    }
    EXPECT_EQ(l->route.obstacle, first);
    EXPECT_EQ(l->route.stepsToObstacle, 10);
    EXPECT_EQ(l->heading, 77) << "no tail";
    EXPECT_EQ(l->movementState, state);
    EXPECT_TRUE(wallhug::IsUserOf(first, l));
    for (size_t i = 1; i < buildings.size(); ++i) EXPECT_EQ(wallhug::UserCount(buildings[i]->GetCollisionShape()), 0);
    l->Remove(true);
  }
}

TEST_F(WallHugTest, RemovingABuildingFreesTheWalkersOfEveryBuildingOverlappingItInAChain) {
  // A overlaps B (8 apart, radii 5), B overlaps C; C does not touch A, nor
  // shares a cell with it; D stands alone.
  const float x0 = 1005.0f, z0 = 1005.0f;
  auto place = [&](float x, float z) {
    const MapCoords at(static_cast<int32_t>(x * kMapPerWorld), static_cast<int32_t>(z * kMapPerWorld));
    auto* b = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshSquare);
    b->InitDisplay(at);
    return b;
  };
  Building* a = place(x0, z0);
  Building* b = place(x0 + 8.0f, z0);
  Building* c = place(x0 + 16.0f, z0);
  Building* d = place(x0 + 100.0f, z0);
  ASSERT_FALSE(wallhug::ShapesOverlap(a, c));
  ASSERT_TRUE(wallhug::ShapesOverlap(a, b));
  ASSERT_TRUE(wallhug::ShapesOverlap(b, c));
  // Walkers circling C and D, each with its contact distance.
  auto circling = [&](Building* round, float dx) {
    const MapCoords at(static_cast<int32_t>((x0 + dx) * kMapPerWorld), static_cast<int32_t>((z0 + 4.5f) * kMapPerWorld));
    Living* l = Walker(at);
    l->SetSpeedMapUnits(2000);
    l->destination = MapCoords::FromCell(100, 130);
    l->movementState = kHugCircleCw;
    l->route.SetObstacle(const_cast<CollisionShape*>(round->GetCollisionShape()), l);
    l->route.leaveDistance = 1000;
    return l;
  };
  Living* nearC = circling(c, 16.0f);
  Living* nearD = circling(d, 100.0f);
  a->Remove(false);
  EXPECT_EQ(nearC->route.leaveDistance, kLeaveDistanceInMap);
  EXPECT_EQ(wallhug::OverflowLeaveDistance(nearC), INT_MAX);
  EXPECT_EQ(nearC->route.obstacle, c->GetCollisionShape()) << "C stands: its walker keeps circling it";
  EXPECT_EQ(nearD->route.leaveDistance, 1000);
  EXPECT_FALSE(wallhug::HasOverflowLeaveDistance(nearD));
}

TEST_F(WallHugTest, ADestinationInsideTheCircleEndsInADirectWalk) {
  Hut* hut = HutAt(100, 100);
  const CollisionShape* circle = hut->GetCollisionShape();
  Living* l = Walker(MapCoords::FromCell(96, 100));
  l->SetSpeedMapUnits(3000);
  const MapCoords inside(MapCoords::FromCell(100, 100).x + 0x2000, MapCoords::FromCell(100, 100).z);
  ASSERT_LT(Distance(inside, circle), circle->radius);
  l->MoveTo(inside, 2);
  std::set<int> states;
  EXPECT_GT(WalkOut(l, 3000, &states), 0);
  EXPECT_TRUE(states.count(kHugCircleCw) + states.count(kHugCircleAcw) > 0);
  EXPECT_TRUE(states.count(kHugDirect) > 0);
  EXPECT_EQ(l->position.x, inside.x);
  EXPECT_EQ(wallhug::UserCount(circle), 0);
}

TEST_F(WallHugTest, WaterCellsAreSharedCirclesOfRadiusSevenPointTwo) {
  land_.water.insert({40, 41});
  EXPECT_TRUE(wallhug::IsWaterCell(40, 41));
  EXPECT_FALSE(wallhug::IsWaterCell(40, 40));
  EXPECT_TRUE(wallhug::IsWaterCell(-1, 40));
  EXPECT_TRUE(wallhug::IsWaterCell(40, 512));
  CollisionShape* a = wallhug::WaterCircle(40, 41, 0.0f);
  EXPECT_EQ(wallhug::WaterCircle(40, 41, 3.0f), a);
  EXPECT_FLOAT_EQ(a->radius, 7.2f);
  EXPECT_FLOAT_EQ(a->x, 405.0f);
  EXPECT_FLOAT_EQ(a->z, 415.0f);
  const ObstacleRef ref = ObstacleRef::FromShape(a);
  EXPECT_EQ(ref.owner, nullptr);
  EXPECT_EQ(ref.index, 1);
  EXPECT_EQ(ref.x, (40 << 16) | 0x8000);
  // A walker heading for the water cell circles it and its contact asks for
  // the side look-ahead.
  Living* l = Walker(MapCoords::FromCell(40, 38));
  l->SetSpeedMapUnits(3000);
  l->MoveTo(MapCoords::FromCell(40, 45), 2);
  bool queued = false;
  for (int32_t i = 0; i < 400 && !queued; ++i) {
    l->HugStep();
    queued = wallhug::IsPending(l);
  }
  EXPECT_TRUE(queued);
  EXPECT_EQ(l->route.obstacle, a);
  const int32_t livings = LivingCount();
  MobileWallHug::ResolvePendingSide();
  EXPECT_FALSE(wallhug::IsPending(l));
  EXPECT_TRUE(wallhug::IsLookedAhead(l));
  EXPECT_EQ(LivingCount(), livings);  // the copies are gone
  // The world's reset destroys the circles; a walker using one searches anew.
  wallhug::ClearWaterCircles();
  EXPECT_NE(l->route.obstacle, a);
}

TEST_F(WallHugTest, TheSearchIgnoresCirclesBehindOrTooFarAhead) {
  Hut* hut = HutAt(100, 100);
  const CollisionShape* circle = hut->GetCollisionShape();
  // Standing 0.5 inside the rim, heading out: not reported.
  Living* l = Walker(MapCoords::FromCell(100, 100));
  l->SetSpeedMapUnits(3000);
  const float r = circle->radius - 0.5f;
  l->SetPositionInCell(MapCoords(static_cast<int32_t>((circle->x - r) * kMapPerWorld),
                                 static_cast<int32_t>(circle->z * kMapPerWorld)));
  l->SetHeadingIndex(1024);  // toward -x, away from the centre
  l->UpdateVelocity();
  l->FindNextObstacle(l->position);
  EXPECT_EQ(l->route.stepsToObstacle, 255);
  EXPECT_EQ(l->route.obstacle, nullptr);
  // Heading in, it is still more than 0.2 inside: not reported either.
  l->SetHeadingIndex(0);
  l->UpdateVelocity();
  l->FindNextObstacle(l->position);
  EXPECT_EQ(l->route.obstacle, nullptr);
  // 0.1 inside, heading in: met at once.
  const float q = circle->radius - 0.1f;
  l->SetPositionInCell(MapCoords(static_cast<int32_t>((circle->x - q) * kMapPerWorld),
                                 static_cast<int32_t>(circle->z * kMapPerWorld)));
  l->FindNextObstacle(l->position);
  EXPECT_EQ(l->route.obstacle, circle);
  EXPECT_EQ(l->route.stepsToObstacle, 0);
  // A slow walker in the cell's corner heading for the centre: the rim is
  // 2.07 units off, more than 255 steps of 16 map units.
  l->SetPositionInCell(MapCoords(100 << 16, 100 << 16));
  l->SetSpeedMapUnits(16);
  l->SetHeadingIndex(256);
  l->UpdateVelocity();
  l->FindNextObstacle(l->position);
  EXPECT_EQ(l->route.stepsToObstacle, 255);
  EXPECT_EQ(l->route.obstacle, nullptr);
}

TEST_F(WallHugTest, LongLeaveDistancesGoToTheOverflowMapAndSaveWhole) {
  RegisterInfo(&living_);
  Hut* hut = HutAt(100, 100);
  auto* l = new (__FILE__, __LINE__) SavedWalker(MapCoords::FromCell(97, 100), &living_);
  l->InitDisplay(l->position);
  l->SetSpeedMapUnits(3000);
  l->MoveTo(MapCoords::FromCell(160, 100), 2);  // 600 units away: 76,800 > 65,535
  for (int32_t i = 0; i < 200 && l->movementState < kHugCircleCw; ++i) l->HugStep();
  ASSERT_TRUE(l->movementState == kHugCircleCw || l->movementState == kHugCircleAcw);
  EXPECT_EQ(l->route.leaveDistance, kLeaveDistanceInMap);
  const int32_t kept = wallhug::OverflowLeaveDistance(l);
  EXPECT_GT(kept, 65535);
  EXPECT_LT(kept, 640 * 128);
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(Path("walker").c_str(), 0), TW_OK);
    file.things.push_back(hut);  // written before the walker
    GameOSFile::BeginSave();
    ASSERT_EQ(l->Save(&file), 1);
    file.Close();
  }
  auto* back = new (__FILE__, __LINE__) SavedWalker();
  GameOSFile file;
  ASSERT_EQ(file.Open(Path("walker").c_str(), 2), TW_OK);
  file.things.push_back(hut);
  GameOSFile::BeginLoad();
  int32_t type = 0, index = 0;
  file.Load4(&type);
  file.Load4(&index);
  ASSERT_EQ(back->Load(&file), 1);
  EXPECT_NE(GameOSFile::readOk, 0);
  uint8_t extra = 0;
  file.Load1(&extra);
  EXPECT_EQ(GameOSFile::readOk, 0) << "the record was not read to its end";
  EXPECT_EQ(back->movementState, l->movementState);
  EXPECT_EQ(back->route.leaveDistance, kLeaveDistanceInMap);
  EXPECT_EQ(wallhug::OverflowLeaveDistance(back), kept);
  EXPECT_EQ(back->velocityX, l->velocityX);
  EXPECT_TRUE(back->destination.Equals(l->destination));
  // After loading, the saved obstacle is the hut's circle again.
  EXPECT_EQ(back->route.obstacle, nullptr);
  back->AfterLoad();
  EXPECT_EQ(back->route.obstacle, hut->GetCollisionShape());
  EXPECT_TRUE(wallhug::IsUserOf(hut->GetCollisionShape(), back));
  EXPECT_EQ(wallhug::UserCount(hut->GetCollisionShape()), 2);
  // A new destination forgets the kept distance.
  l->SetDestination(MapCoords::FromCell(90, 90));
  EXPECT_FALSE(wallhug::HasOverflowLeaveDistance(l));
  back->Remove(true);
}

TEST_F(WallHugTest, ARowOfCirclesIsFourObstaclesAndItsRemovalFreesTheirWalkers) {
  const MapCoords at = MapCoords::FromCell(100, 100);
  auto* b = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  b->InitDisplay(at);
  const CollisionShape* shape = b->GetCollisionShape();
  ASSERT_NE(shape, nullptr);
  ASSERT_NE(shape->subShapes, nullptr);
  ASSERT_EQ(shape->subShapes->Count(), 4);
  const float offsets[4] = {-9.0f, -3.0f, 3.0f, 9.0f};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(shape->subShapes->At(i)->x - shape->x, offsets[i]);
    const ObstacleRef ref = ObstacleRef::FromShape(shape->subShapes->At(i));
    EXPECT_EQ(ref.owner, b);
    EXPECT_EQ(ref.index, i);
  }
  // Walkers meet the row, go round it and are freed when it goes.
  std::vector<Living*> walkers;
  for (int32_t k = 0; k < 6; ++k) {
    Living* l = Walker(MapCoords::FromCell(static_cast<uint16_t>(98 + k % 3), static_cast<uint16_t>(95)));
    l->SetSpeedMapUnits(2000);
    l->MoveTo(MapCoords::FromCell(static_cast<uint16_t>(99 + k % 2), 106), 2);
    walkers.push_back(l);
  }
  int32_t circling = 0;
  for (int32_t i = 0; i < 300 && circling < 2; ++i) {
    circling = 0;
    for (Living* l : walkers) {
      l->HugStep();
      if (l->movementState == kHugCircleCw || l->movementState == kHugCircleAcw) ++circling;
    }
  }
  ASSERT_GE(circling, 2);
  std::vector<const CollisionShape*> circles;
  for (int32_t i = 0; i < 4; ++i) circles.push_back(shape->subShapes->At(i));
  b->Remove(false);
  for (const CollisionShape* c : circles) EXPECT_EQ(wallhug::UserCount(c), 0);
  for (Living* l : walkers) {
    for (const CollisionShape* c : circles) EXPECT_NE(l->route.obstacle, c);
    EXPECT_FALSE(l->movementState == kHugCircleCw || l->movementState == kHugCircleAcw);
  }
}

// ---- reachability ----

namespace {

class Terraces : public LandscapeQuery {
 public:
  float GetHeight(int32_t, int32_t) const override { return 0.0f; }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 512 || column >= 512) return false;
    cell->flags = (row == 20 && column == 20) ? kLandCellWater : 0;
    cell->altitude = altitude;
    // A ditch of zero heights walls off x >= 300.
    if (ditch && row >= 300 && row <= 301) cell->altitude = 0;
    return true;
  }
  uint8_t altitude = 20;
  bool ditch = false;
};

}  // namespace

TEST_F(WallHugTest, ReachabilitySeedsAtTheLastRunEndAndTheEdgeIsNotWalkable) {
  Terraces land;
  SetLandscapeQuery(&land);
  // 20 x 0.67 = 13.4 against the edge's missing corners (height 0): the
  // cells at x = 511 and z = 511 are not walkable, so every row's run ends
  // there and the seed is the last one, (510, 510).
  land.ditch = true;
  RoutePlan::ClearReachabilityBuilt();
  RoutePlan::BuildReachabilityMap();
  int32_t sx = -1, sz = -1;
  RoutePlan::LastSeed(&sx, &sz);
  EXPECT_EQ(sx, 510);
  EXPECT_EQ(sz, 510);
  EXPECT_EQ(RoutePlan::Reachability(400, 400), kReachRegion);
  EXPECT_EQ(RoutePlan::Reachability(511, 400), kReachBorder);
  EXPECT_EQ(RoutePlan::Reachability(301, 400), kReachBorder);  // the ditch touches the region
  EXPECT_EQ(RoutePlan::Reachability(300, 400), kReachOther);
  EXPECT_EQ(RoutePlan::Reachability(100, 100), kReachOther);   // beyond the ditch
  EXPECT_EQ(RoutePlan::Reachability(20, 20), kReachOther);
  // A second build without the set-up clearing the flag changes nothing.
  land.ditch = false;
  RoutePlan::BuildReachabilityMap();
  EXPECT_EQ(RoutePlan::Reachability(100, 100), kReachOther);
  // Without the ditch the whole land is one region, the water cell in it 6.
  RoutePlan::ClearReachabilityBuilt();
  RoutePlan::BuildReachabilityMap();
  EXPECT_EQ(RoutePlan::Reachability(100, 100), kReachRegion);
  EXPECT_EQ(RoutePlan::Reachability(20, 20), kReachRegionWater);
  // Low land (10 x 0.67 = 6.7): the edge is walkable too, no run ever ends,
  // the seed is (0, 0) and, being walkable, floods everything.
  land.altitude = 10;
  RoutePlan::ClearReachabilityBuilt();
  RoutePlan::BuildReachabilityMap();
  RoutePlan::LastSeed(&sx, &sz);
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(sz, 0);
  EXPECT_EQ(RoutePlan::Reachability(511, 511), kReachRegion);
  // All heights 0: nothing walkable, seed (0, 0) not walkable, the
  // classification stays and no cell is reachable.
  land.altitude = 0;
  RoutePlan::ClearReachabilityBuilt();
  RoutePlan::BuildReachabilityMap();
  EXPECT_EQ(RoutePlan::Reachability(0, 0), kReachBorder);
  EXPECT_EQ(RoutePlan::Reachability(200, 200), kReachBorder);
  SetLandscapeQuery(&land_);
}

TEST_F(WallHugTest, GridCoordinatesAndSteepCells) {
  const MapCoords centre = MapCoords::FromCell(7, 9);
  EXPECT_EQ(GridNavigator::ToGrid(centre), (8u * 7 + 4) | ((8u * 9 + 4) << 16));
  Terraces land;
  SetLandscapeQuery(&land);
  land.altitude = 10;
  EXPECT_EQ(GridNavigator::IsCellSteep(100, 100), 0);
  EXPECT_EQ(GridNavigator::IsCellSteep(511, 100), 0);  // a span of exactly 10
  land.altitude = 11;
  EXPECT_EQ(GridNavigator::IsCellSteep(511, 100), 1);
  EXPECT_EQ(GridNavigator::IsCellSteep(512, 100), 0);  // off the block grid
  SetLandscapeQuery(&land_);
}

// ---- way points ----

TEST_F(WallHugTest, WayPointsListNewestFirstAndLeaveItWhenRemoved) {
  WayPoint* a = WayPoint::Create(MapCoords::FromCell(10, 10));
  WayPoint* b = WayPoint::Create(MapCoords::FromCell(20, 10));
  WayPoint* c = WayPoint::Create(MapCoords::FromCell(30, 10));
  EXPECT_EQ(WayPointCount(), 3);
  EXPECT_EQ(WayPointListHead(), c);
  EXPECT_EQ(c->next, b);
  EXPECT_EQ(b->next, a);
  EXPECT_EQ(NearestWayPoint(MapCoords::FromCell(19, 10), 15.0f), b);
  EXPECT_EQ(NearestWayPoint(MapCoords::FromCell(50, 50), 15.0f), nullptr);
  b->Remove(true);
  EXPECT_EQ(WayPointCount(), 2);
  EXPECT_EQ(c->next, a);
  // One made by the save-game factory is not in the list: removing it leaves the list.
  auto* loose = new (__FILE__, __LINE__) WayPoint();
  loose->Remove(true);
  EXPECT_EQ(WayPointCount(), 2);
  EXPECT_EQ(c->GetSaveType(), 161);
  BeginThingPass();
  std::string text;
  EXPECT_EQ(a->WriteSetup(&text), 1);
  EXPECT_EQ(a->WriteSetup(&text), 0);  // once per pass
  EXPECT_EQ(text, "CREATE_DRINK_WAYPOINT(\"105.00,105.00\")\n");
}

TEST_F(WallHugTest, ARowRebuiltInPlaceLetsItsWalkersGoWhileEveryCircleLives) {
  const MapCoords at = MapCoords::FromCell(100, 100);
  auto* b = new (__FILE__, __LINE__) Building(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshHouse);
  b->InitDisplay(at);
  auto* shape = const_cast<CollisionShape*>(b->GetCollisionShape());
  ASSERT_NE(shape->subShapes, nullptr);
  std::vector<Living*> walkers;
  for (int32_t k = 0; k < 8; ++k) {
    Living* l = Walker(MapCoords::FromCell(static_cast<uint16_t>(96 + k), static_cast<uint16_t>(95)));
    l->SetSpeedMapUnits(2000);
    l->MoveTo(MapCoords::FromCell(static_cast<uint16_t>(103 - k), 106), 2);
    walkers.push_back(l);
  }
  std::vector<const CollisionShape*> circles;
  for (int32_t i = 0; i < shape->subShapes->Count(); ++i) circles.push_back(shape->subShapes->At(i));
  // Users on circles after the first: freeing the row one circle at a time
  // would let their searches read the circles already gone.
  int32_t laterUsers = 0;
  for (int32_t i = 0; i < 300 && laterUsers < 2; ++i) {
    for (Living* l : walkers) l->HugStep();
    laterUsers = 0;
    for (size_t c = 1; c < circles.size(); ++c) laterUsers += wallhug::UserCount(circles[c]);
  }
  ASSERT_GE(laterUsers, 2);
  shape->InitSphere(5.0f, shape->x, shape->y, shape->z);  // the row goes, the building stays
  for (const CollisionShape* c : circles) EXPECT_EQ(wallhug::UserCount(c), 0);
  for (Living* l : walkers)
    for (const CollisionShape* c : circles) EXPECT_NE(l->route.obstacle, c);
}

namespace {

// A loaded thing whose fix-up sets a walker's obstacle (as a shape rebuilt
// during a load would make its walkers search anew).
class FixUpProbe : public GameThing {
 public:
  void AfterLoad() override {
    walker->route.SetObstacle(shape, walker);
    usersDuring = wallhug::UserCount(shape);
    refDuring = walker->route.loaded != nullptr ? walker->route.loaded->owner : nullptr;
  }
  Living* walker = nullptr;
  CollisionShape* shape = nullptr;
  int32_t usersDuring = -1;
  Object* refDuring = nullptr;
};

}  // namespace

TEST_F(WallHugTest, AnObstacleSetWhileALoadRunsWaitsInItsSavedForm) {
  Hut* hut = HutAt(100, 100);
  Hut* other = HutAt(110, 100);
  auto* hutShape = const_cast<CollisionShape*>(hut->GetCollisionShape());
  Living* l = Walker(MapCoords::FromCell(97, 100));
  l->route.SetObstacle(const_cast<CollisionShape*>(other->GetCollisionShape()), l);
  ASSERT_EQ(wallhug::UserCount(other->GetCollisionShape()), 1);

  auto* probe = new (__FILE__, __LINE__) FixUpProbe();
  probe->walker = l;
  probe->shape = hutShape;
  GameOSFile file;
  file.loaded.push_back(probe);
  file.FixUpAfterLoad();
  // During the load: the old obstacle is let go, the new one kept as its
  // owner, and no user set holds the walker.
  EXPECT_EQ(probe->usersDuring, 0);
  EXPECT_EQ(probe->refDuring, hut);
  EXPECT_EQ(wallhug::UserCount(other->GetCollisionShape()), 0);
  EXPECT_EQ(l->route.obstacle, nullptr);
  // Once every thing is fixed up, the walker uses the hut's circle.
  AfterWorldLoaded();
  EXPECT_EQ(l->route.loaded, nullptr);
  EXPECT_EQ(l->route.obstacle, hutShape);
  EXPECT_EQ(wallhug::UserCount(hutShape), 1);
  // Outside a load the obstacle is set at once; a null one during a load
  // frees the kept form.
  probe->shape = nullptr;
  file.FixUpAfterLoad();
  EXPECT_EQ(l->route.loaded, nullptr);
  EXPECT_EQ(l->route.obstacle, nullptr);
  EXPECT_EQ(wallhug::UserCount(hutShape), 0);
  probe->Delete();
}
