// Surface points and bone ellipsoids of small in-memory meshes: the pick of
// a known triangle, surface points of a skinned body, texel look-ups both
// ways, the stored point, and ellipsoid containment and ray hits.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/engine_file_test.h"
#include "tw3dlib/mesh/bone_ellipsoids.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_image.h"
#include "tw3dlib/mesh/surface_points.h"
#include "twfile/tw_file.h"

namespace {

constexpr float kEps = 1e-5F;

TW3DVertex V(float x, float y, float z, float u = 0.0F, float v = 0.0F) { return {x, y, z, u, v, 0, 0, 0}; }

// One part, one group; skinned when runs are given.
struct Body {
  Body(std::vector<TW3DVertex> vs, std::vector<TW3DTriangle> ts, std::vector<TW3DSkinRun> rs = {}, int bones = 0)
      : vertices(std::move(vs)), triangles(std::move(ts)), runs(std::move(rs)) {
    group.vertexCount = static_cast<std::int32_t>(vertices.size());
    group.vertices = vertices.data();
    group.triangleCount = static_cast<std::int32_t>(triangles.size());
    group.triangles = triangles.data();
    group.skinRunCount = static_cast<std::int32_t>(runs.size());
    group.skinRuns = runs.empty() ? nullptr : runs.data();
    group.material.texture = &skin;
    groupList = &group;
    part.flags = TW3DMeshSurface::kPickRigid | TW3DMeshSurface::kPickSkinned | (runs.empty() ? 0U : 1U);
    part.primitiveCount = 1;
    part.primitives = &groupList;
    part.boneCount = bones;
    partList = &part;
    mesh.partCount = 1;
    mesh.parts = &partList;
    mesh.boneCount = bones;
    mesh.flags = runs.empty() ? 0U : t3d::kSkeleton;
    table[0] = &other;
    table[1] = &skin;
    mesh.textureCount = 2;
    mesh.textures = table;
    matrices.resize(bones > 0 ? static_cast<std::size_t>(bones) : 1U);
    for (TW3DMatrix& m : matrices) m.SetIdentity();
  }
  std::vector<TW3DVertex> vertices;
  std::vector<TW3DTriangle> triangles;
  std::vector<TW3DSkinRun> runs;
  TW3DPrimitive group{};
  TW3DPrimitive* groupList = nullptr;
  TW3DPart part{};
  TW3DPart* partList = nullptr;
  TW3DMesh mesh{};
  TW3DTexture skin{}, other{};
  TW3DTexture* table[2] = {};
  std::vector<TW3DMatrix> matrices;
};

// The right triangle (0,0,0), (2,0,0), (0,2,0) with texture coordinates
// equal to x / 2 and y / 2.
Body Triangle() { return Body({V(0, 0, 0, 0, 0), V(2, 0, 0, 1, 0), V(0, 2, 0, 0, 1)}, {{{0, 1, 2}}}); }

TEST(SurfacePick, KnownTriangleGivesItsSurfacePoint) {
  Body b = Triangle();
  TW3DSurfacePoint p;
  ASSERT_EQ(TW3DMeshSurface::PickRay(&p, b.mesh, b.matrices.data(), {0.5F, 0.5F, 5}, {0, 0, -1}, 0, nullptr, nullptr,
                                     false),
            1);
  EXPECT_EQ(p.vertex[0], 0);
  EXPECT_EQ(p.vertex[2], 2);
  EXPECT_NEAR(p.w1, 0.25F, kEps);
  EXPECT_NEAR(p.w2, 0.25F, kEps);
  TW3DVector last = TW3DMeshSurface::LastPickPoint();
  EXPECT_NEAR(last.z, 0.0F, kEps);
  // The point moves with the object matrix; the normal is (V2-V0) x (V1-V0).
  b.matrices[0].SetIdentityAt({10, 0, 0});
  TW3DVector at, n;
  ASSERT_TRUE(TW3DMeshSurface::GetSurfacePoint(p, b.mesh, b.matrices.data(), &at, &n));
  EXPECT_NEAR(at.x, 10.5F, kEps);
  EXPECT_NEAR(at.y, 0.5F, kEps);
  EXPECT_EQ(n.z, -4.0F);
  // With a hit and a normal asked for: the point and the unit normal along the ray.
  TW3DVector hit, normal;
  TW3DSurfacePoint untouched;
  untouched.w1 = 0.75F;
  ASSERT_EQ(TW3DMeshSurface::PickRay(&untouched, b.mesh, b.matrices.data(), {10.5F, 1.0F, 5}, {0, 0, -1}, 0, &hit,
                                     &normal, false),
            1);
  EXPECT_NEAR(hit.x, 10.5F, kEps);
  EXPECT_NEAR(hit.y, 1.0F, kEps);
  EXPECT_EQ(normal.z, -1.0F);
  EXPECT_EQ(untouched.w1, 0.75F);
}

TEST(SurfacePick, WindingsGrazingRaysBehindAndOutside) {
  Body b = Triangle();
  Body flipped({V(0, 0, 0), V(0, 2, 0), V(2, 0, 0)}, {{{0, 1, 2}}});
  TW3DSurfacePoint p;
  const TW3DMatrix* m = b.matrices.data();
  struct Case {
    const char* what;
    Body* body;
    TW3DVector origin, direction;
    bool behind;
    int want;
  };
  const Case cases[] = {
      {"facing", &b, {0.5F, 0.5F, 5}, {0, 0, -1}, false, 1},
      {"facing away", &flipped, {0.5F, 0.5F, 5}, {0, 0, -1}, false, 1},
      {"from behind the other side", &b, {0.5F, 0.5F, -5}, {0, 0, 1}, false, 1},
      {"parallel within 0.005", &b, {0.5F, 0.5F, 5}, {0.99999F, 0, -0.004F}, false, 0},
      {"behind the origin", &b, {0.5F, 0.5F, -5}, {0, 0, -1}, false, 0},
      {"behind the origin, accepted", &b, {0.5F, 0.5F, -5}, {0, 0, -1}, true, 1},
      {"outside the triangle", &b, {1.5F, 1.5F, 5}, {0, 0, -1}, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TW3DMeshSurface::PickRay(&p, c.body->mesh, m, c.origin, c.direction, 0, nullptr, nullptr, c.behind),
              c.want)
        << c.what;
  // A part without the selector's flag is not searched.
  b.part.flags = TW3DMeshSurface::kPickSkinned;
  EXPECT_EQ(TW3DMeshSurface::PickRay(&p, b.mesh, m, {0.5F, 0.5F, 5}, {0, 0, -1}, 0, nullptr, nullptr, false), 0);
  EXPECT_EQ(TW3DMeshSurface::PickRay(&p, b.mesh, m, {0.5F, 0.5F, 5}, {0, 0, -1}, 1, nullptr, nullptr, false), 1);
}

TEST(SurfacePick, NearestOfTwoAndALevelTriangle) {
  // Two level triangles (constant y) one above the other: a ray down meets
  // the upper one first, and its weights are found although the triangle
  // has no extent in y.
  Body b({V(0, 1, 0), V(2, 1, 0), V(0, 1, 2), V(0, 3, 0), V(2, 3, 0), V(0, 3, 2)}, {{{0, 1, 2}}, {{3, 4, 5}}});
  TW3DSurfacePoint p;
  ASSERT_EQ(TW3DMeshSurface::PickRay(&p, b.mesh, b.matrices.data(), {0.5F, 10, 1.0F}, {0, -1, 0}, 0, nullptr, nullptr,
                                     false),
            1);
  EXPECT_EQ(p.vertex[0], 3);
  EXPECT_NEAR(p.w1, 0.25F, kEps);
  EXPECT_NEAR(p.w2, 0.5F, kEps);
}

TEST(SurfacePoint, SkinnedVerticesFollowTheirBones) {
  // Vertex 0 on bone 0, vertices 1 and 2 on bone 1.
  Body b({V(0, 0, 0), V(2, 0, 0), V(0, 2, 0)}, {{{0, 1, 2}}}, {{1, 0}, {2, 1}}, 2);
  b.matrices[1].SetIdentityAt({0, 0, 4});
  // The triangle now leans from z 0 (bone 0) up to z 4 (bone 1).
  TW3DSurfacePoint p;
  ASSERT_EQ(TW3DMeshSurface::PickRay(&p, b.mesh, b.matrices.data(), {0.2F, 0.2F, 5}, {0, 0, -1}, 1, nullptr, nullptr,
                                     false),
            1);
  EXPECT_NEAR(TW3DMeshSurface::LastPickPoint().z, 0.8F, kEps);
  EXPECT_NEAR(p.w1, 0.1F, kEps);
  EXPECT_NEAR(p.w2, 0.1F, kEps);
  EXPECT_EQ(p.run[0], 0);
  EXPECT_EQ(p.run[1], 1);
  EXPECT_EQ(p.run[2], 1);
  p.w1 = 0.5F, p.w2 = 0.0F;
  TW3DVector at, n;
  ASSERT_TRUE(TW3DMeshSurface::GetSurfacePoint(p, b.mesh, b.matrices.data(), &at, &n));
  EXPECT_NEAR(at.x, 1.0F, kEps);
  EXPECT_NEAR(at.z, 2.0F, kEps);
  // The frame: the mean of the bones' rotations (both identity), no translation.
  TW3DMatrix frame;
  ASSERT_TRUE(TW3DMeshSurface::GetSurfaceFrame(p, b.mesh, b.matrices.data(), &at, &n, &frame));
  EXPECT_NEAR(frame.m[0], 1.0F, 1e-3);
  EXPECT_EQ(frame.m[11], 0.0F);
  // A point whose indices do not fit the mesh is refused.
  TW3DSurfacePoint bad = p;
  bad.vertex[1] = 3;
  at = {7, 7, 7};
  EXPECT_FALSE(TW3DMeshSurface::GetSurfacePoint(bad, b.mesh, b.matrices.data(), &at, &n));
  EXPECT_EQ(at.x, 7.0F);
  bad = p;
  bad.run[2] = 2;
  EXPECT_FALSE(TW3DMeshSurface::GetSurfacePoint(bad, b.mesh, b.matrices.data(), &at, &n));
  bad = p;
  bad.group = 1;
  TW3DTexel texel;
  EXPECT_FALSE(TW3DMeshSurface::GetTexel(bad, b.mesh, &texel));
}

TEST(SurfacePoint, TexelsBothWays) {
  Body b = Triangle();
  TW3DSurfacePoint p;
  TW3DTexel texel;
  texel.u = 64;   // u 0.25
  texel.v = 128;  // v 0.5
  texel.slot = 1 << 6;
  ASSERT_EQ(TW3DMeshSurface::FindTexel(&p, b.mesh, texel), 1);
  EXPECT_NEAR(p.w1, 0.25F, kEps);
  EXPECT_NEAR(p.w2, 0.5F, kEps);
  TW3DTexel back;
  back.slot = 0x3F;
  back.cell = 0x2A;
  ASSERT_TRUE(TW3DMeshSurface::GetTexel(p, b.mesh, &back));
  EXPECT_EQ(back.u, 64);
  EXPECT_EQ(back.v, 128);
  EXPECT_EQ(back.slot, 1 << 6);  // the group's slot, low bits cleared
  EXPECT_EQ(back.cell, 0x2A);    // left alone
  // Slot 0 holds another texture: nothing found there.
  texel.slot = 0;
  EXPECT_EQ(TW3DMeshSurface::FindTexel(&p, b.mesh, texel), 0);
  // u at 1.0 and at -0.01 both store 255.
  p.w1 = 1.0F, p.w2 = 0.0F;
  ASSERT_TRUE(TW3DMeshSurface::GetTexel(p, b.mesh, &back));
  EXPECT_EQ(back.u, 255);
  p.w1 = -0.01F;
  ASSERT_TRUE(TW3DMeshSurface::GetTexel(p, b.mesh, &back));
  EXPECT_EQ(back.u, 255);
}

class SurfacePointFile : public testsupport::EngineFileTest {
 protected:
  SurfacePointFile() : EngineFileTest("veldmark_surfacepoint_") {}
};

TEST_F(SurfacePointFile, StoredPointReadsBackWithPartZeroAndShortSegmentsAreRefused) {
  TW3DSurfacePoint p;
  p.group = 2, p.part = 3;
  p.vertex[0] = 4, p.vertex[1] = 5, p.vertex[2] = 6;
  p.run[0] = 7, p.run[1] = 8, p.run[2] = 9;
  p.w1 = 0.125F, p.w2 = 0.5F;
  {
    TWFile f;
    f.SetName(Path("body.dat").c_str());
    ASSERT_EQ(f.Open(TW_FILE_NEW), TW_OK);
    ASSERT_EQ(f.OpenSegment("POINT"), TW_OK);
    ASSERT_EQ(p.Write(f), TW_OK);
    ASSERT_EQ(f.CloseSegment(), TW_OK);
    ASSERT_EQ(f.OpenSegment("SHORT"), TW_OK);
    ASSERT_EQ(f.WriteSegmentData("0123456789", 10), TW_OK);
    ASSERT_EQ(f.CloseSegment(), TW_OK);
    ASSERT_EQ(f.Close(), TW_OK);
  }
  TWFile f;
  f.SetName(Path("body.dat").c_str());
  ASSERT_EQ(f.Open(TW_FILE_READ_ONLY), TW_OK);
  EXPECT_EQ(f.GetSegmentSize("POINT"), 36U);
  ASSERT_EQ(f.OpenSegment("POINT"), TW_OK);
  TW3DSurfacePoint q;
  q.part = 5;
  ASSERT_EQ(q.Read(f), TW_OK);
  f.CloseSegment();
  EXPECT_EQ(q.part, 0);
  EXPECT_EQ(q.group, 2);
  EXPECT_EQ(q.vertex[2], 6);
  EXPECT_EQ(q.run[0], 7);
  EXPECT_EQ(q.w1, 0.125F);
  EXPECT_EQ(q.w2, 0.5F);
  ASSERT_EQ(f.OpenSegment("SHORT"), TW_OK);
  TW3DSurfacePoint r;
  r.group = 11;
  EXPECT_NE(r.Read(f), TW_OK);
  EXPECT_EQ(r.group, 11);
}

// Three bones, each one box of vertices in its own space: bone k's vertices
// span x -1..1, y -1..1 and z from 0 to 1 (bone 2: flat in z).
Body Bones() {
  std::vector<TW3DVertex> vs;
  for (int k = 0; k < 3; ++k) {
    const float z = k == 2 ? 0.0F : 1.0F;
    vs.push_back(V(-1, -1, 0));
    vs.push_back(V(1, 1, z));
  }
  return Body(vs, {{{0, 1, 2}}}, {{2, 0}, {2, 1}, {2, 2}}, 3);
}

TEST(BoneEllipsoid, FittedBoxesContainPointsAndFlatBoxesAreNeverHit) {
  Body b = Bones();
  std::vector<TW3DBoneBox> boxes = TW3DBoneBox::CreateArray(b.mesh);
  ASSERT_EQ(boxes.size(), 3U);
  EXPECT_EQ(boxes[0].min.x, -1.0F);
  EXPECT_EQ(boxes[0].max.z, 1.0F);
  b.matrices[0].SetIdentityAt({10, 0, 0});
  TW3DBoneBox::SetMatrices(boxes, b.mesh, b.matrices.data());
  // Bone 0's ellipsoid: centre (10, 0, 0.5), semi-axes 1, 1, 0.5.
  struct Case {
    TW3DVector point;
    bool inside;
  };
  const Case cases[] = {{{10, 0, 0.5F}, true},     {{10.9F, 0, 0.5F}, true}, {{10, 0, 0.95F}, true},
                        {{10, 0, 1.05F}, false},   {{10.8F, 0.8F, 0.5F}, false}, {{0, 0, 0.5F}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(TW3DBoneBox::Contains(boxes[0], c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
  TW3DVector p, n;
  float t = 0.0F;
  ASSERT_EQ(TW3DBoneBox::RayHitEllipsoid(boxes[0], {10, 0, 5}, {0, 0, -1}, &p, &n, &t), 1);
  EXPECT_NEAR(p.z, 1.0F, kEps);
  EXPECT_NEAR(n.z, 1.0F, kEps);
  EXPECT_NEAR(t, 4.0F, kEps);
  // Bone 2 has no thickness in z: never hit, not even straight through it.
  EXPECT_EQ(TW3DBoneBox::RayHitEllipsoid(boxes[2], {0, 0, 5}, {0, 0, -1}, &p, &n, &t), 0);
  EXPECT_FALSE(TW3DBoneBox::Contains(boxes[2], {0, 0, 0}));
}

TEST(BoneEllipsoid, RayHitTakesTheSmallestParameterEvenBehind) {
  Body b = Bones();
  std::vector<TW3DBoneBox> boxes = TW3DBoneBox::CreateArray(b.mesh);
  boxes[2] = boxes[1];  // three solid bones
  // Along +x from the origin: bone 0 near side at 5, bone 1 at 2, bone 2 at -1.
  b.matrices[0].SetIdentityAt({6, 0, -0.5F});
  b.matrices[1].SetIdentityAt({3, 0, -0.5F});
  b.matrices[2].SetIdentityAt({0, 0, -0.5F});
  TW3DBoneBox::SetMatrices(boxes, b.mesh, b.matrices.data());
  TW3DVector p, n;
  ASSERT_EQ(TW3DBoneBox::RayHit(boxes, {0, 0, 0}, {1, 0, 0}, &p, &n), 1);
  EXPECT_NEAR(p.x, -1.0F, kEps);
  EXPECT_NEAR(n.x, -1.0F, kEps);
  // A miss leaves the point at the origin and a zero normal.
  ASSERT_EQ(TW3DBoneBox::RayHit(boxes, {0, 5, 0}, {1, 0, 0}, &p, &n), 0);
  EXPECT_EQ(p.y, 5.0F);
  EXPECT_EQ(n.x, 0.0F);
}

}  // namespace
