// The ray test of a placed mesh: the nearest face of the nearest-detail
// parts only, at the world distance along the ray, with the face normal
// turned back towards the ray's start, under a turned and scaled placement.
#include <cmath>

#include "object_fixture.h"

namespace objecttest {
namespace {

class MeshRayTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    mesh_ = ThreePassMesh(false);  // pass-1 box at x = -12, the others at 0 and 12
    ASSERT_NE(mesh_, nullptr);
  }
  void TearDown() override {
    if (mesh_ != nullptr) TW3DMesh::Release(mesh_);
    ObjectTest::TearDown();
  }
  TW3DMesh* mesh_ = nullptr;
};

TEST_F(MeshRayTest, NearestFaceOfTheNearPartsAtTheWorldDistance) {
  TW3DMatrix at;
  at.SetIdentityAt({100, 0, 0});
  struct Case {
    TW3DVector from, direction;
    bool hit;
    float distance;
    TW3DVector normal;
  };
  const Case cases[] = {
      // Down the z axis into the pass-1 box (x 84..92): its near face at z = -4.
      {{88, 0, -50}, {0, 0, 1}, true, 46.0f, {0, 0, -1}},
      // From the other side: the face at z = +4, normal facing the start.
      {{88, 0, 50}, {0, 0, -1}, true, 46.0f, {0, 0, 1}},
      // Along x from the left: the box's left face at x = 84.
      {{0, 1, 1}, {1, 0, 0}, true, 84.0f, {-1, 0, 0}},
      // Through the pass-2 box only: not the nearest detail, no hit.
      {{100, 0, -50}, {0, 0, 1}, false, 0.0f, {}},
      // Pointing away from the box.
      {{88, 0, -50}, {0, 0, -1}, false, 0.0f, {}},
  };
  for (const Case& c : cases) {
    float distance = -1.0f;
    TW3DVector normal{};
    ASSERT_EQ(TW3DMesh::IntersectRay(mesh_, at, c.from, c.direction, &distance, &normal), c.hit)
        << c.from.x << " " << c.from.z;
    if (!c.hit) continue;
    EXPECT_NEAR(distance, c.distance, 1e-3f);
    EXPECT_NEAR(normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(normal.y, c.normal.y, 1e-4f);
    EXPECT_NEAR(normal.z, c.normal.z, 1e-4f);
  }
}

TEST_F(MeshRayTest, ATurnedAndScaledPlacementGivesWorldDistancesAndNormals) {
  // A quarter turn about the vertical and twice the size: the pass-1 box's
  // centre (-12, 0, 0) lands at (50, 0, -24), half-size 8.
  TW3DMatrix at{{0, 0, 2, 0, 2, 0, -2, 0, 0, 50, 0, 0}};
  float distance = 0.0f;
  TW3DVector normal{};
  ASSERT_TRUE(TW3DMesh::IntersectRay(mesh_, at, {50, 0, -100}, {0, 0, 1}, &distance, &normal));
  const TW3DVector centre{-12, 0, 0};
  TW3DVector placed = centre;
  at.TransformPoint(placed);
  EXPECT_NEAR(distance, (placed.z - 8.0f) + 100.0f, 1e-3f);
  EXPECT_NEAR(normal.z, -1.0f, 1e-4f);
  EXPECT_NEAR(std::fabs(normal.x) + std::fabs(normal.y), 0.0f, 1e-4f);
  EXPECT_FALSE(TW3DMesh::IntersectRay(nullptr, at, {0, 0, 0}, {0, 0, 1}, &distance, &normal));
}

// A skinned mesh is met where its bones carry it, not where its vertices
// are stored: the pass-1 box's bone moved 30 along z takes the hit with it;
// a bone outside the pose leaves the vertices to the matrix.
TEST_F(MeshRayTest, ASkinnedMeshIsMetAsPosed) {
  TW3DMesh* skinned = ThreePassMesh(true);
  ASSERT_NE(skinned, nullptr);
  ASSERT_EQ(skinned->boneCount, 3);
  TW3DMatrix at;
  at.SetIdentityAt({100, 0, 0});
  TW3DMatrix bones[3];
  for (TW3DMatrix& b : bones) b.SetIdentityAt({100, 0, 30});
  float distance = 0.0f;
  TW3DVector normal{};
  ASSERT_TRUE(TW3DMesh::IntersectRayPosed(skinned, at, bones, 3, {88, 0, -50}, {0, 0, 1}, &distance, &normal));
  EXPECT_NEAR(distance, 76.0f, 1e-3f) << "the near face at z = 26";
  EXPECT_NEAR(normal.z, -1.0f, 1e-4f);
  // Through where the box is stored but not where it stands: a miss.
  bones[0].SetIdentityAt({100, 40, 30});
  EXPECT_FALSE(TW3DMesh::IntersectRayPosed(skinned, at, bones, 3, {88, 0, -50}, {0, 0, 1}, &distance, &normal));
  EXPECT_TRUE(TW3DMesh::IntersectRayPosed(skinned, at, bones, 0, {88, 0, -50}, {0, 0, 1}, &distance, &normal));
  EXPECT_NEAR(distance, 46.0f, 1e-3f);
  TW3DMesh::Release(skinned);
}

}  // namespace
}  // namespace objecttest
