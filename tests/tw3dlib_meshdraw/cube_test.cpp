// The cube written by the mesh writer, loaded and drawn through the plain and
// the lit drawer from a fixed camera on the GL device: the faces toward the
// camera where they must be, lit faces brighter toward the light, the cube
// across the near plane clipped onto the screen, and one- and two-sided
// primitives seen from behind.
#include <array>
#include <cmath>
#include <vector>

#include "meshdraw_fixture.h"
#include "tools/meshbuild/mesh_writer.h"
#include "tw3dlib/meshdraw/lighting.h"
#include "tw3dlib/meshdraw/pipeline.h"

namespace meshdrawtest {
namespace {

constexpr float kHalf = 2.0f;  // the cube spans -2..2 on every axis
const TW3DVector kNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// Face f: four corners of its own with the face normal, two triangles
// counter-clockwise seen from outside.
meshbuild::Mesh Cube() {
  meshbuild::Primitive p;
  p.mode = 0;
  for (const TW3DVector& n : kNormals) {
    // Two axes a, b in the face with a x b = n.
    const TW3DVector a = n.x != 0 ? TW3DVector{0, 1, 0} : (n.y != 0 ? TW3DVector{0, 0, 1} : TW3DVector{1, 0, 0});
    TW3DVector b;
    n.Cross(b, a);
    const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const auto first = static_cast<std::uint16_t>(p.vertices.size());
    for (const auto& k : s) {
      meshbuild::Vertex v;
      v.x = kHalf * (n.x + k[0] * a.x + k[1] * b.x);
      v.y = kHalf * (n.y + k[0] * a.y + k[1] * b.y);
      v.z = kHalf * (n.z + k[0] * a.z + k[1] * b.z);
      v.nx = n.x, v.ny = n.y, v.nz = n.z;
      p.vertices.push_back(v);
    }
    p.triangles.push_back({first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2)});
    p.triangles.push_back({first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 3)});
  }
  meshbuild::Mesh mesh;
  mesh.parts.push_back(meshbuild::Part{0, {p}, {}});
  return mesh;
}

class CubeTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (HasFatalFailure()) return;
    const std::vector<std::uint8_t> image = meshbuild::WriteMesh(Cube());
    mesh_ = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 1);
    ASSERT_NE(mesh_, nullptr);
    LookFrom({6.0f, 5.0f, 8.0f});
  }
  void TearDown() override {
    if (mesh_ != nullptr) TW3DMesh::Release(mesh_);
    DrawTest::TearDown();
  }
  void LookFrom(const TW3DVector& eye) {
    eye_ = eye;
    TW3DCamera::SetLookAt(eye, {0.0f, 0.0f, 0.0f});
    // The object stands at the origin: object-to-camera is the camera matrix.
    TW3DDrawState::Get().objectMatrix = &TW3DCamera::Get().cameraMatrix;
  }
  void DrawCube(TW3DMeshDraw::PrimitiveDrawer drawer) { TW3DMeshDraw::DrawParts(mesh_, nullptr, drawer); }
  // The pixel under a world point.
  coretest::Rgb At(const std::vector<std::uint16_t>& pixels, const TW3DVector& p) {
    float x = 0, y = 0, depth = 0;
    EXPECT_EQ(TW3DCamera::ProjectToScreenF(p, &x, &y, &depth), 2);
    return coretest::Widen565(pixels[static_cast<int>(y) * coretest::kSize + static_cast<int>(x)]);
  }
  static TW3DVector FaceCentre(int f) { return {kHalf * kNormals[f].x, kHalf * kNormals[f].y, kHalf * kNormals[f].z}; }
  bool Faces(int f) const {
    const TW3DVector c = FaceCentre(f);
    return kNormals[f].Dot({eye_.x - c.x, eye_.y - c.y, eye_.z - c.z}) > 0.0f;
  }

  TW3DMesh* mesh_ = nullptr;
  TW3DVector eye_{};
};

TEST_F(CubeTest, ThePlainDrawerShowsTheThreeFacesTowardTheCamera) {
  DrawCube(&TW3DPrimitive::Draw);
  ASSERT_EQ(Triangles(), 6);
  for (int i = 0; i < Batch().indexCount; ++i) EXPECT_TRUE(Faces(Batch().indices[i] / 4)) << "face " << Batch().indices[i] / 4;
  const std::vector<std::uint16_t> pixels = Pixels();
  for (int f = 0; f < 6; ++f) {
    if (!Faces(f)) continue;
    const coretest::Rgb c = At(pixels, FaceCentre(f));
    EXPECT_EQ(c.r + c.g + c.b, 3 * 255) << "face " << f;
  }
  // The corners of the picture lie outside the cube.
  for (int k : {0, coretest::kSize - 1, coretest::kSize * (coretest::kSize - 1), coretest::kSize * coretest::kSize - 1})
    EXPECT_EQ(pixels[k], coretest::kBlack565);
  const int lit = Lit();
  EXPECT_GT(lit, 200);
  EXPECT_LT(lit, coretest::kSize * coretest::kSize / 2);
}

TEST_F(CubeTest, TheLitDrawerMakesFacesTowardTheLightBrighter) {
  TW3DVector unused;
  TW3DRender::SetLightPosition(unused, {100000.0f, 20000.0f, 30000.0f});
  TW3DRender::SetObjectLight(kIdentity);
  DrawCube(&TW3DPrimitive::Draw);
  const std::vector<std::uint16_t> plain = Pixels();
  ClearAll(0xFF000000u);
  DrawCube(&TW3DPrimitive::DrawLit);
  ASSERT_EQ(Triangles(), 6);
  const std::vector<std::uint16_t> lit = Pixels();
  // The same footprint as the plain drawer, darker everywhere but never black.
  for (int i = 0; i < coretest::kSize * coretest::kSize; ++i) EXPECT_EQ(plain[i] == 0, lit[i] == 0) << i;
  const coretest::Rgb right = At(lit, FaceCentre(0)), top = At(lit, FaceCentre(2)), front = At(lit, FaceCentre(4));
  EXPECT_GT(right.r, front.r);
  EXPECT_GT(front.r, top.r);  // the light lies more toward +z than +y
  EXPECT_GT(top.r, 0);
  EXPECT_LT(right.r, 255);
}

TEST_F(CubeTest, AcrossTheNearPlaneNoVertexLeavesTheViewport) {
  LookFrom({3.5f, 3.0f, 3.0f});  // the nearest corner lies about 2 units away, the near distance 3.5
  float x, y, depth;
  ASSERT_EQ(TW3DCamera::ProjectToScreenF({kHalf, kHalf, kHalf}, &x, &y, &depth), 0) << "the corner is before the near plane";
  DrawCube(&TW3DPrimitive::Draw);
  ASSERT_GT(Triangles(), 0);
  EXPECT_GT(Batch().vertexCount, 24) << "the clipper made vertices";
  for (int i = 0; i < Batch().indexCount; ++i) {
    const TLVertex& v = V(Batch().indices[i]);
    EXPECT_GE(v.x, 0.0f);
    EXPECT_LE(v.x, Cam().maxX);
    EXPECT_GE(v.y, 0.0f);
    EXPECT_LE(v.y, Cam().maxY);
    EXPECT_GT(v.rhw, 0.0f);
    EXPECT_LE(v.rhw, 1.0f + 1e-5f);
  }
  EXPECT_GT(Lit(), 0);
}

// A triangle in the plane z = 0, wound so that it faces away from a camera
// on the +z side.
meshbuild::Primitive FacingAway(std::uint8_t flags) {
  meshbuild::Primitive p;
  p.mode = 0;
  p.materialFlags = flags;
  meshbuild::Vertex a, b, c;
  a.x = -3, a.y = -3;
  b.x = 3, b.y = -3;
  c.y = 3;
  p.vertices = {a, c, b};
  p.triangles = {{0, 1, 2}};
  return p;
}

TEST_F(CubeTest, OnlyATwoSidedPrimitiveShowsFromBehind) {
  LookFrom({0.0f, 0.0f, 10.0f});
  const int expected[2] = {0, 1};
  for (std::uint8_t flags : {std::uint8_t{0}, std::uint8_t{1}}) {
    meshbuild::Mesh m;
    m.parts.push_back(meshbuild::Part{0, {FacingAway(flags)}, {}});
    const std::vector<std::uint8_t> image = meshbuild::WriteMesh(m);
    TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 1);
    ASSERT_NE(mesh, nullptr);
    ClearAll(0xFF000000u);
    TW3DMeshDraw::DrawParts(mesh, nullptr, &TW3DPrimitive::Draw);
    EXPECT_EQ(Triangles(), expected[flags]);
    const int lit = Lit();
    if (flags != 0) {
      EXPECT_GT(lit, 100);
    } else {
      EXPECT_EQ(lit, 0);
    }
    TW3DMesh::Release(mesh);
  }
}

}  // namespace
}  // namespace meshdrawtest
