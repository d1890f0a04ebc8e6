// The shadow rasterisers: the span table's rows and edge walk, points
// flattened from a light, projector fills by winding, and footprints
// clamped inside the grid.
#include "tw3dlib/meshdraw/shadow_raster.h"

#include <algorithm>
#include <array>
#include <vector>

#include "meshdraw_fixture.h"
#include "tw3dlib/meshdraw/draw_object.h"
#include "tools/meshbuild/mesh_writer.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/texture/texture.h"

namespace meshdrawtest {
namespace {

void ClearSpans() {
  for (int r = 0; r < TW3DRender::kSpanRows; ++r) TW3DRender::SpanTable()[r] = TW3DSpanRow{};
}

TEST(SpanTableTest, RowsOutsideThePictureAreIgnoredAndEndsWiden) {
  ClearSpans();
  TW3DRender::SpanRecord(255, 7, 1.0f, 2.0f);
  TW3DRender::SpanRecord(256, 7, 0, 0);
  TW3DRender::SpanRecord(-1, 7, 0, 0);
  EXPECT_EQ(TW3DRender::SpanTable()[255].used, 1);
  EXPECT_EQ(TW3DRender::SpanTable()[255].xMin, 7);
  TW3DRender::SpanRecord(255, 3, 5.0f, 6.0f);
  TW3DRender::SpanRecord(255, 9, 8.0f, 9.0f);
  TW3DRender::SpanRecord(255, 5, 0, 0);  // inside: changes nothing
  const TW3DSpanRow& row = TW3DRender::SpanTable()[255];
  EXPECT_EQ(row.xMin, 3);
  EXPECT_EQ(row.uMin, 5.0f);
  EXPECT_EQ(row.xMax, 9);
  EXPECT_EQ(row.vMax, 9.0f);

  // An edge two columns a row over five rows, u interpolated.
  ClearSpans();
  TW3DRender::SpanEdge({10.9f, 5.2f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
  for (int r = 0; r <= 5; ++r) {
    EXPECT_EQ(TW3DRender::SpanTable()[r].used, 1) << r;
    EXPECT_EQ(TW3DRender::SpanTable()[r].xMin, 2 * r) << r;
    EXPECT_NEAR(TW3DRender::SpanTable()[r].uMin, 2.0f * static_cast<float>(r), 1e-4f) << r;
  }
  EXPECT_EQ(TW3DRender::SpanTable()[6].used, 0);
  ClearSpans();
}

class ShadowRasterTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    TW3DDrawState::Get().object = &object_;
  }
  TW3DDrawObject object_{};
};

TEST_F(ShadowRasterTest, PointsFlattenFromTheLightAndWidenTheProjector) {
  OwnedPrimitive prim(0);
  prim.Add(2, 5, 0);   // half way up to the light: lands twice as far out
  prim.Add(-1, -3, 4); // below the ground: flattened as if on it
  TW3DRasterProjector projector;
  projector.light = {0, 10, 0};
  projector.directionX = 1;
  float points[4], positions[6];
  EXPECT_EQ(TW3DPrimitive::ProjectShadowPoints(prim.Get(), points, &projector, positions), 2);
  EXPECT_FLOAT_EQ(points[0], 4.0f);
  EXPECT_FLOAT_EQ(points[1], 0.0f);
  EXPECT_FLOAT_EQ(points[2], -1.0f);
  EXPECT_FLOAT_EQ(points[3], 4.0f);
  EXPECT_FLOAT_EQ(positions[1], 5.0f);
  EXPECT_FLOAT_EQ(positions[4], 0.0f);
  EXPECT_FLOAT_EQ(projector.xMin, -1.0f);
  EXPECT_FLOAT_EQ(projector.xMax, 4.0f);
  EXPECT_FLOAT_EQ(projector.zMax, 4.0f);
  EXPECT_FLOAT_EQ(projector.minDistance, -1.0f);
}

TEST_F(ShadowRasterTest, OneSidedShadowsFillOnlyClockwiseTrianglesUnlessTheCasterIsACitadel) {
  TW3DRasterProjector projector;
  projector.height = 16;
  const float points[6] = {1, 1, 12, 1, 1, 12};
  auto fill = [&](std::uint16_t b, std::uint16_t c, std::uint8_t flags) {
    OwnedPrimitive prim(flags);
    for (int k = 0; k < 3; ++k) prim.Add(0, 0, 0);
    prim.Tri(0, b, c);
    std::vector<std::uint8_t> picture(16 * 16, 0);
    TW3DPrimitive::RasteriseShadow(prim.Get(), picture.data(), 9, points, &projector);
    int n = 0;
    for (std::uint8_t p : picture) n += p == 9;
    return n;
  };
  const int clockwise = fill(2, 1, 0);  // rows grow downward: 0, 2, 1 turns clockwise
  EXPECT_GT(clockwise, 40);
  EXPECT_EQ(fill(1, 2, 0), 0);
  EXPECT_EQ(fill(1, 2, TW3DMaterial::kTwoSided), clockwise);
  object_.citadel = true;
  EXPECT_EQ(fill(1, 2, 0), clockwise);
}

TEST_F(ShadowRasterTest, SilhouettesFlattenFromTheLightIntoThePicture) {
  std::vector<std::uint8_t> mask(64 * 64, 0xF0);
  TW3DTexture texture{};
  texture.alphaMask = mask.data();
  // A 10 x 10 square on the ground, and the same half way up to the light.
  auto square = [&](float y) {
    OwnedPrimitive prim(TW3DMaterial::kTwoSided);
    prim.p.material.texture = &texture;
    prim.Add(10, y, 10);
    prim.Add(20, y, 10);
    prim.Add(20, y, 20);
    prim.Add(10, y, 20);
    prim.Tri(0, 1, 2);
    prim.Tri(0, 2, 3);
    return prim;
  };
  auto covered = [] {
    int n = 0;
    for (int i = 0; i < 256 * 256; ++i) n += TW3DRender::SilhouettePicture()[i] != 0;
    return n;
  };
  TW3DRender::SilhouetteLight() = {0, 1000, 0};
  TW3DRender::ClearSilhouettePicture();
  OwnedPrimitive ground = square(0);
  TW3DPrimitive::RasteriseSilhouette(ground.Get());
  const int flat = covered();
  EXPECT_NEAR(flat, 17 * 17, 40) << "16 pixels a side (1.6 a unit), both ends";
  EXPECT_EQ(TW3DRender::SilhouettePicture()[20 * 256 + 20], 0xF0);
  TW3DRender::ClearSilhouettePicture();
  OwnedPrimitive raised = square(500);
  TW3DPrimitive::RasteriseSilhouette(raised.Get());
  EXPECT_NEAR(covered(), 33 * 33, 100) << "twice as far from the light's foot";
  for (int r = 0; r < TW3DRender::kSpanRows; ++r) EXPECT_EQ(TW3DRender::SpanTable()[r].used, 0) << r;

  // The small picture halves everything; no texture pixels: nothing.
  TW3DRender::ClearSilhouettePicture();
  TW3DRender::SmallSilhouettes() = 1;
  TW3DPrimitive::RasteriseSilhouette(ground.Get());
  EXPECT_NEAR(covered(), 9 * 9, 20);
  TW3DRender::SmallSilhouettes() = 0;
  TW3DRender::ClearSilhouettePicture();
  ground.p.material.texture = nullptr;
  TW3DPrimitive::RasteriseSilhouette(ground.Get());
  EXPECT_EQ(covered(), 0);
  texture.alphaMask = nullptr;
}

std::vector<std::array<std::int32_t, 4>> gCorners;
void Capture(TW3DFootprintTarget*, const std::int32_t corners[3][4]) {
  for (int k = 0; k < 3; ++k) gCorners.push_back({corners[k][0], corners[k][1], corners[k][2], corners[k][3]});
}

TEST_F(ShadowRasterTest, FootprintCornersStayInsideTheGrid) {
  OwnedPrimitive prim(0);
  prim.Add(-50, 0, 5, 0, 0, 0, 1, 0);   // far left of the grid
  prim.Add(16, 0, 100, 0, 0, 0, 0, 1);  // far beyond its end
  prim.Add(16, 2, 16);                  // the middle, raised
  prim.Tri(0, 1, 2);
  TW3DRasterProjector record;
  record.light = {16, 1000, 16};
  TW3DFootprintTarget target;
  target.rasterise = &Capture;
  gCorners.clear();
  TW3DPrimitive::RasteriseFootprint(prim.Get(), &target, &record);
  ASSERT_EQ(gCorners.size(), 3u);
  EXPECT_EQ(gCorners[0][0], 1) << "clamped to 1, not 0";
  EXPECT_EQ(gCorners[0][2], 63);
  EXPECT_EQ(gCorners[1][1], 31) << "clamped to 31, not 32";
  EXPECT_EQ(gCorners[1][3], 63);
  EXPECT_EQ(gCorners[2][0], 16);
  EXPECT_FLOAT_EQ(record.lowestHeight, 0.0f);
}


// A ground stamp: a flat square flattened from straight above lands in the
// map with its coordinates swapped (z across at 6.4 columns a unit, x down
// at 3.2 rows a unit for a 256 map), filled with the value; parts of the
// special pass or with a detail threshold leave no mark; low textures halve
// the map.
TEST_F(DrawTest, AGroundStampFillsTheFlattenedPartsWithTheCoordinatesSwapped) {
  auto square = [](float x0) {
    meshbuild::Primitive p;
    p.materialFlags = 0x01;
    const std::array<float, 2> corners[4] = {{x0, 0}, {x0 + 10, 0}, {x0 + 10, 10}, {x0, 10}};
    for (const auto& c : corners) {
      meshbuild::Vertex v;
      v.x = c[0], v.z = c[1];
      p.vertices.push_back(v);
    }
    p.triangles = {{0, 1, 2}, {0, 2, 3}};
    return p;
  };
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0x20000000u, {square(0)}, {}});
  m.parts.push_back(meshbuild::Part{0x20000000u | 0x2000u, {square(20)}, {}});  // special pass
  m.parts.push_back(meshbuild::Part{0x20000000u | (1u << 4), {square(40)}, {}});  // detail threshold 1
  const std::vector<std::uint8_t> image = meshbuild::WriteMesh(m);
  TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 1);
  ASSERT_NE(mesh, nullptr);
  TW3DRasterProjector projection;
  projection.light = {5, 1000, 5};
  projection.gridXFrom = 0, projection.gridZFrom = 0;
  std::vector<std::uint8_t> map(256 * 256, 0);
  TW3DMesh::StampGround(mesh, map.data(), kIdentity, &projection, 7);
  const auto at = [&map](int row, int column) { return map[static_cast<std::size_t>(row * 256 + column)]; };
  EXPECT_EQ(at(16, 32), 7) << "x 5, z 5";
  EXPECT_EQ(at(30, 60), 7);
  EXPECT_EQ(at(40, 32), 0) << "x 12.5: beyond the square";
  EXPECT_EQ(at(16, 70), 0) << "z 11: beyond the square";
  EXPECT_EQ(at(80, 32), 0) << "the special-pass part leaves no mark";
  EXPECT_EQ(at(144, 32), 0) << "nor the part with a detail threshold";
  EXPECT_EQ(projection.height, 64) << "the projection's own picture size is kept";

  std::fill(map.begin(), map.end(), 0);
  TW3DOptions().lowTexture = 1;
  TW3DMesh::StampGround(mesh, map.data(), kIdentity, &projection, 9);
  TW3DOptions().lowTexture = 0;
  EXPECT_EQ(map[8 * 128 + 16], 9) << "x 5, z 5 in the 128 map";
  EXPECT_EQ(map[20 * 128 + 16], 0);
  TW3DMesh::Release(mesh);
}

}  // namespace
}  // namespace meshdrawtest
