// The special drawers: texture pages, lightmaps with depth haze, the snow
// passes, displaced vertices, the faded swirl, and the map-cell key.
#include "tw3dlib/meshdraw/special.h"

#include <cmath>
#include <limits>

#include "meshdraw_fixture.h"
#include "tw3dlib/meshdraw/draw_object.h"
#include "tw3dlib/meshdraw/haze.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/material.h"

namespace meshdrawtest {
namespace {

TEST(MapCellKeyTest, CellsAreClampedToZeroAnd256) {
  struct Case {
    TW3DVector p;
    std::int32_t key;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {{-5, 0, 3000}, 256},  // x clamps to 0, z to 256 (not 255)
      {{15, 99, 27}, (1 << 8) + 2},
      {{2569, 0, 2560}, (256 << 8) + 256},
      {{1e30f, 0, -inf}, 256 << 8},  // too large to convert: still the last cell
      {{std::nanf(""), 0, 9.99f}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TW3DRender::MapCellKey(c.p), c.key) << c.p.x << ", " << c.p.z;
}

class SpecialTest : public DrawTest {
 protected:
  // One triangle at depth z (two-sided, so it is drawn whatever its winding).
  static OwnedPrimitive Triangle(float z, float ny = 1) {
    OwnedPrimitive prim(1);
    prim.Add(0, 0, z, 0, ny, 0, 0, 0);
    prim.Add(1, 0, z, 0, ny, 0, 1, 0);
    prim.Add(0, -1, z, 0, ny, 0, 1, 1);
    prim.Tri(0, 1, 2);
    return prim;
  }
};

TEST_F(SpecialTest, TexturePagesRemapTheCoordinates) {
  OwnedPrimitive prim = Triangle(10);
  TW3DPrimitive::DrawTexturePage(prim.Get());
  EXPECT_EQ(V(1).u, 1.0f);
  const TW3DTexturePage page{0.5f, 0.25f, 0.75f, 0.5f};
  TW3DDrawState::Get().texturePage = &page;
  TW3DPrimitive::DrawTexturePage(prim.Get());
  EXPECT_FLOAT_EQ(V(0).u, 0.5f);
  EXPECT_FLOAT_EQ(V(0).v, 0.25f);
  EXPECT_FLOAT_EQ(V(2).u, 0.75f);
  EXPECT_FLOAT_EQ(V(2).v, 0.5f);
  EXPECT_EQ(TW3DDrawState::Get().primitiveCounter, 2);
  EXPECT_EQ(gSubmits, 2);
}

int gPicks = 0;

TEST_F(SpecialTest, LightmappedVerticesTakeTheHazeByDepth) {
  ASSERT_TRUE(TW3DHaze::Set(255, 128, 64, 128, 20, 40));
  TW3DRender::ObjectColour() = 0x80204060u;
  TW3DDrawState::Get().objectSpecular = 0x11000000u;
  OwnedPrimitive prim(1);
  prim.Add(0, 0, 20);
  prim.Add(1, 0, 40);
  prim.Add(0, -1, 30);
  prim.Tri(0, 1, 2);
  const float coords[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  TW3DMaterial* lightmap = TW3DMaterial::Create(0, nullptr);
  ASSERT_NE(lightmap, nullptr);
  gPicks = 0;
  TW3DDrawState::Get().pickNearest2 = [] { ++gPicks; };
  TW3DPrimitive::DrawLightmapped(prim.Get(), lightmap, coords, 1);
  ASSERT_EQ(Triangles(), 1);
  const coretest::d3d::TLVertex2* v = Batch().Vertices2();
  // At the start: the object's own colours.
  EXPECT_EQ(v[0].diffuse, 0x80204060u);
  EXPECT_EQ(v[0].specular, 0x11000000u);
  // At the end: the last step's colours, the diffuse alpha the object's.
  EXPECT_EQ(v[1].diffuse, (TW3DHaze::Multiplier(1023) & 0x00FFFFFFu) | 0x80000000u);
  EXPECT_EQ(v[1].specular, TW3DHaze::Added(1023));
  // Half way: step 512, weight 128, each channel half way (rounded down).
  const std::uint32_t m = TW3DHaze::Multiplier(512), a = TW3DHaze::Added(512);
  auto half = [](std::uint32_t from, std::uint32_t to, int shift) {
    const int c = static_cast<int>(from >> shift & 255), t = static_cast<int>(to >> shift & 255);
    return static_cast<std::uint32_t>(c + (((t - c) * 128) >> 8)) << shift;
  };
  EXPECT_EQ(v[2].diffuse, 0x80000000u | half(0x204060u, m, 16) | half(0x204060u, m, 8) | half(0x204060u, m, 0));
  EXPECT_EQ(v[2].specular, (a & 0xFF000000u) | half(0, a, 16) | half(0, a, 8) | half(0, a, 0));
  EXPECT_FLOAT_EQ(v[2].u2, 0.5f);
  EXPECT_FLOAT_EQ(v[2].v2, 0.6f);
  EXPECT_EQ(TW3DRender::RememberedSecondStageMaterial(), lightmap);
  EXPECT_EQ(TW3DRender::StageTexture(1), nullptr) << "stage 1 is left without a texture";
  EXPECT_EQ(gPicks, 1);
  EXPECT_EQ(gSubmits, 0);

  // Picking runs even when nothing survived.
  OwnedPrimitive behind = Triangle(1);
  TW3DPrimitive::DrawLightmapped(behind.Get(), nullptr, coords, 1);
  EXPECT_EQ(Triangles(), 0);
  EXPECT_EQ(gPicks, 2);
  TW3DRender::RememberedSecondStageMaterial() = nullptr;
  TW3DMaterial::Free(lightmap);
  ASSERT_TRUE(TW3DHaze::Set(0, 0, 0, 0, 0, 1));
}

TEST_F(SpecialTest, SnowFacesTakeTheirTexturePositionFromTheSlope) {
  TW3DDrawObject object;
  object.snowFaces = 1;
  TW3DDrawState::Get().object = &object;
  OwnedPrimitive prim(1);
  prim.Add(0, 0, 10, 0, 1, 0, 3.7f, -2.25f);  // face 0 up
  prim.Add(1, 0, 10, 0, 1, 0, 0.3f, 0.5f);
  prim.Add(0, -1, 10, 0, 1, 0, 0.9f, 0.0f);
  prim.Add(0, 0, 10, 0, -1, 0, 3.7f, 1.5f);  // face 1 down
  prim.Tri(0, 1, 2);
  prim.Tri(3, 1, 2);  // corner normals 2 down, 2 up... sum (0, -1 + 1 + 1): up
  prim.Tri(3, 3, 3);  // all down
  TW3DPrimitive::DrawSlopeMapped(prim.Get());
  EXPECT_EQ(Batch().vertexCount, 9) << "every face its own vertices";
  for (int k = 0; k < 3; ++k) {
    EXPECT_GE(V(k).u, 0.8f);
    EXPECT_LT(V(k).u, 1.0f);
    EXPECT_GE(V(6 + k).u, 0.0f);
    EXPECT_LT(V(6 + k).u, 0.2f);
  }
  EXPECT_FLOAT_EQ(V(0).u, 0.8f + 0.2f * 0.7f);
  EXPECT_FLOAT_EQ(V(0).v, 0.2f * 0.25f);
  EXPECT_EQ(gSubmits, 0) << "submitted straight, nothing bound";
}

TEST_F(SpecialTest, SlopeMappingWithoutSnowFacesUsesTheDetailCoordinates) {
  TW3DRender::ObjectColour() = 0xFF10A0F0u;
  OwnedPrimitive prim(1);
  prim.Add(1.25f, 0, 10, 0, -1, 0);
  prim.Add(2, 0, 10, 0, -1, 0);
  prim.Add(1.25f, -1, 10, 0, -1, 0);
  prim.Tri(0, 1, 2);
  TW3DPrimitive::DrawSlopeMapped(prim.Get());
  // Red and blue a quarter of the way to green: 0x34 and 0xDC; facing away
  // from the light: the ambient level 90.
  const std::uint32_t base = 0xFF34A0DCu;
  auto scaled = [&](int shift) { return ((base >> shift & 255) * 90 >> 8) << shift; };
  EXPECT_EQ(V(0).diffuse, 0xFF000000u | scaled(16) | scaled(8) | scaled(0));
  // a = 20, b = 1.25: tu = ny + 0.2 frac(-2.25), tv = nx + 0.2 frac(-2.5).
  EXPECT_FLOAT_EQ(V(0).u, -1.0f - 0.05f);
  EXPECT_FLOAT_EQ(V(0).v, -0.1f);
  EXPECT_EQ(gSubmits, 0);
}

TEST_F(SpecialTest, DisplacedAndDetailMappedVerticesConsumeTheOffsetArray) {
  const float offsets[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  TW3DDrawState::Get().vertexOffsets = offsets;
  // Depth 1 lies before the near distance: the camera values stay readable.
  OwnedPrimitive prim = Triangle(1);
  prim.vertices[0].ny = 0.599f;  // 152.7: cut to 152, not rounded
  prim.vertices[0].nz = 0.8f;
  TW3DPrimitive::DrawLitDisplaced(prim.Get());
  EXPECT_EQ(V(0).y, 1.0f);
  EXPECT_EQ(V(2).y, -1.0f + 3.0f);
  EXPECT_EQ(V(0).diffuse, 0xFFBABABAu);
  EXPECT_EQ(V(1).diffuse, 0xFFFDFDFDu);
  // The next primitive goes on from the fourth entry.
  TW3DDrawObject object;
  object.wideOffsets = true;
  TW3DDrawState::Get().object = &object;
  TW3DRender::ObjectColour() = 0xFF10A0F0u;
  TW3DPrimitive::DrawDetailMapped(prim.Get());
  // Moved to (4, 5, 7), which lies inside the view: projected.
  const float hw = Cam().halfWidth, hh = Cam().halfHeight;
  EXPECT_FLOAT_EQ(V(0).x, (4.0f / 7.0f + 1.0f) * hw);
  EXPECT_FLOAT_EQ(V(0).y, hh - hh * 5.0f / 7.0f);
  EXPECT_FLOAT_EQ(V(0).rhw, Cam().nearDistance / 7.0f);
  EXPECT_EQ(V(1).diffuse, 0xFF9E9E9Eu) << "green as grey, level 254";
  EXPECT_EQ(TW3DDrawState::Get().vertexOffsets, offsets + 12);
}

TEST_F(SpecialTest, TheFadedSwirlFadesTheTopAndTurnsTheTexture) {
  TW3DMesh mesh{};
  mesh.boxHalfExtents = {1, 1, 1};
  TW3DDrawObject object;
  object.mesh = &mesh;
  TW3DDrawState::Get().object = &object;
  OwnedPrimitive prim(1);
  prim.Add(0, 1.85f, 10);
  prim.Add(1, 1.95f, 10);  // above 2 x 1 - 0.1
  prim.Add(0, -1, 10);
  prim.Tri(0, 1, 2);
  TW3DPrimitive::DrawFadedSwirl(prim.Get());
  EXPECT_EQ(V(0).diffuse, 0xFFFFFFFFu);
  EXPECT_EQ(V(1).diffuse, 0x00FFFFFFu);
  EXPECT_EQ(TW3DDrawState::Get().primitiveCounter, 1);

  TW3DMatrix bones[2] = {kIdentity, kIdentity};
  part_.flags |= 1;
  TW3DDrawState::Get().boneCursor = bones;
  TW3DDrawState::Get().swirlColour = 0x80112233u;
  OwnedPrimitive skinned(1);
  skinned.Add(0, 0, 10, 0, 0, 0, 1, 0.5f);
  skinned.Add(1, 0, 10, 0, 0, 0, 0.5f, 1);
  skinned.Add(0, -1, 10, 0, 0, 0, 0.5f, 0.5f);
  skinned.Tri(0, 1, 2);
  skinned.runs = {{1, 0}, {1, 1}, {1, 0}};
  TW3DPrimitive::DrawFadedSwirl(skinned.Get());
  EXPECT_EQ(V(0).diffuse, 0x00112233u);
  EXPECT_EQ(V(1).diffuse, 0x80112233u) << "the second run keeps the alpha";
  EXPECT_EQ(V(2).diffuse, 0x00112233u);
  const float angle = static_cast<float>(TW3DRender::FrameClock()) * -0.00031415926f;
  EXPECT_NEAR(V(0).u, 0.5f * std::cos(angle) + 0.5f, 1e-5f);
  EXPECT_NEAR(V(0).v, 0.5f * std::sin(angle) + 0.5f, 1e-5f);
  EXPECT_NEAR(V(2).u, 0.5f, 1e-6f);
  EXPECT_EQ(TW3DDrawState::Get().primitiveCounter, 2);
}

// The lit draw kept on the non-negative side of the camera clip plane: a
// triangle across the plane is cut there (the kept pieces and the other
// side's add up to the whole), one wholly on the other side draws nothing.
TEST_F(SpecialTest, TheClippedLitDrawKeepsOnlyWhatLiesOnThePlanesSide) {
  OwnedPrimitive across(TW3DMaterial::kTwoSided);
  across.Add(-3, -3, 10);
  across.Add(3, -3, 10);
  across.Add(0, 3, 10);
  across.Tri(0, 1, 2);
  // The world plane through the triangle's middle, facing the camera's up.
  TW3DCamera& cam = TW3DCamera::Get();
  const float kept[4] = {cam.clipPlane[0], cam.clipPlane[1], cam.clipPlane[2], cam.clipPlane[3]};
  TW3DVector middle{0, 0, 10}, up{0, 1, 10};
  cam.inverseCamera.TransformPoint(middle);
  cam.inverseCamera.TransformPoint(up);
  const TW3DVector n{up.x - middle.x, up.y - middle.y, up.z - middle.z};
  const float d = -(n.x * middle.x + n.y * middle.y + n.z * middle.z);
  auto litWith = [&](const float (&plane)[4], OwnedPrimitive& prim) {
    TW3DCamera::SetClipPlane(plane);
    ClearAll(0xFF000000u);
    TW3DPrimitive::DrawLitClipped(prim.Get());
    return Lit();
  };
  const int whole = litWith({0, 0, 0, 1}, across);  // every point on the kept side
  const int upper = litWith({n.x, n.y, n.z, d}, across);
  const int lower = litWith({-n.x, -n.y, -n.z, -d}, across);
  EXPECT_GT(upper, 0);
  EXPECT_GT(lower, upper) << "the wide base lies on the lower side";
  EXPECT_LT(lower, whole);
  EXPECT_NEAR(upper + lower, whole, 2 * coretest::kSize) << "only the cut row may be counted twice";
  // Wholly on the other side: nothing.
  OwnedPrimitive below(TW3DMaterial::kTwoSided);
  below.Add(-3, -3, 10);
  below.Add(3, -3, 10);
  below.Add(0, -1, 10);
  below.Tri(0, 1, 2);
  EXPECT_EQ(litWith({n.x, n.y, n.z, d}, below), 0);
  TW3DCamera::SetClipPlane(kept);
}

}  // namespace
}  // namespace meshdrawtest
