// Collision shapes: circles and rows of circles from mesh bounds, and the
// ground-plane overlap test.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/world/things/collisionshape.h"
#include "game/world/things/displayobject.h"

namespace {

DisplayObject ShowingMesh(float hx, float hz, float yaw = 0.0f) {
  MeshBounds meshes[2];
  meshes[1].halfExtent[0] = hx;
  meshes[1].halfExtent[2] = hz;
  SetMeshList(meshes, 2);
  DisplayObject display;
  display.SetMesh(1);
  display.angle = yaw;
  return display;
}

std::vector<CollisionShape*> Subs;
void Record(CollisionShape* shape) { Subs.push_back(shape); }

}  // namespace

TEST(CollisionShape, SquareMeshIsACircleAndLongMeshARowOfCircles) {
  CollisionShapeRef round;
  round.FromDisplayObject(ShowingMesh(5.0f, 5.0f));
  EXPECT_EQ(round.Get()->radius, 5.0f);
  EXPECT_EQ(round.Get()->subShapes, nullptr);

  CollisionShapeRef house;
  house.FromDisplayObject(ShowingMesh(12.0f, 4.0f));
  const CollisionShape& shape = *house.Get();
  EXPECT_FLOAT_EQ(shape.radius, std::sqrt(160.0f));
  ASSERT_NE(shape.subShapes, nullptr);
  ASSERT_EQ(shape.subShapes->Count(), 4);
  const float offsets[4] = {-9.0f, -3.0f, 3.0f, 9.0f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(shape.subShapes->At(i)->x, offsets[i]);
    EXPECT_FLOAT_EQ(shape.subShapes->At(i)->z, 0.0f);
    EXPECT_EQ(shape.subShapes->At(i)->radius, 4.0f);
  }

  // Along its own z axis when b is the long side (and for equal sides).
  CollisionShape box;
  box.InitBox(0.0f, 0.0f, 0.0f, 4.0f, 12.0f, 0.0f);
  ASSERT_EQ(box.subShapes->Count(), 4);
  EXPECT_FLOAT_EQ(box.subShapes->At(0)->z, -9.0f);
  EXPECT_FLOAT_EQ(box.subShapes->At(0)->x, 0.0f);
  SetMeshList(nullptr, 0);
}

TEST(CollisionShape, SmallExtentsAreRaisedToOne) {
  CollisionShapeRef pebble;
  pebble.FromDisplayObject(ShowingMesh(0.2f, 0.2f));
  EXPECT_EQ(pebble.Get()->radius, 1.0f);
  CollisionShapeRef sliver;
  sliver.FromDisplayObject(ShowingMesh(0.2f, 3.0f));  // 1.0 by 3.0: a rectangle
  ASSERT_NE(sliver.Get()->subShapes, nullptr);
  EXPECT_EQ(sliver.Get()->subShapes->Count(), 4);
  SetMeshList(nullptr, 0);
}

TEST(CollisionShape, OverlapInTheGroundPlane) {
  CollisionShape a, b;
  a.InitSphere(2.0f, 0.0f, 0.0f, 0.0f);
  b.InitSphere(2.0f, 4.0f, 100.0f, 0.0f);  // touching, and far above
  EXPECT_EQ(a.Overlaps(b), 1);
  b.InitSphere(2.0f, 4.01f, 0.0f, 0.0f);
  EXPECT_EQ(a.Overlaps(b), 0);

  // A circle inside the rectangle's bounding circle but between two of its
  // row circles does not touch it.
  CollisionShape row;
  row.InitBox(0.0f, 0.0f, 0.0f, 12.0f, 1.0f, 0.0f);  // circles of radius 1, 2 apart... k = 12
  CollisionShape probe;
  probe.InitSphere(0.5f, 0.0f, 0.0f, 2.0f);
  EXPECT_EQ(row.Overlaps(probe), 0);
  EXPECT_EQ(probe.Overlaps(row), 0);
  probe.InitSphere(0.5f, 0.0f, 0.0f, 1.2f);
  EXPECT_EQ(row.Overlaps(probe), 1);

  // Turned a quarter: the row runs along z.
  CollisionShape turned;
  turned.InitBox(0.0f, 0.0f, 0.0f, 12.0f, 1.0f, 1.5707964f);
  probe.InitSphere(0.5f, 0.0f, 0.0f, 10.0f);
  EXPECT_EQ(turned.Overlaps(probe), 1);
  probe.InitSphere(0.5f, 10.0f, 0.0f, 0.0f);
  EXPECT_EQ(turned.Overlaps(probe), 0);
}

TEST(CollisionShape, TheReleaseHookSeesEveryShapeGo) {
  Subs.clear();
  SetCollisionShapeReleaseHook(&Record);
  {
    CollisionShapeRef house;
    house.FromDisplayObject(ShowingMesh(12.0f, 4.0f));
    CollisionShape* outer = house.Get();
    house.Release();
    ASSERT_EQ(Subs.size(), 5u);  // the shape first, then its four circles
    EXPECT_EQ(Subs[0], outer);
  }
  SetCollisionShapeReleaseHook(nullptr);
  SetMeshList(nullptr, 0);
}

TEST(CollisionShape, ListsGrowByDoubling) {
  CollisionShapeList list(1);
  for (int i = 0; i < 5; ++i) list.Append(new CollisionShape());
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(list.Capacity(), 8);
}
