// The influence rings (segments, swallowing, hiding, alpha, the hand's
// crossing ripples), ribbons and texture scrollers.
#include <cmath>
#include <cstring>

#include "tests/tw3dlib_island/island_fixture.h"
#include "tw3dlib/effects/influence_ring.h"
#include "tw3dlib/effects/ribbon.h"
#include "tw3dlib/queue/sorted_queue.h"

namespace islandtest {
namespace {

class EffectsTest : public IslandTest {
 protected:
  void TearDown() override {
    InfluenceRings::ClearAll();
    InfluenceRings::ClearVisibility();
    IslandTest::TearDown();
  }
};

TEST_F(EffectsTest, RingSegmentsFollowTheCircumference) {
  struct Case {
    float radius;
    int segments;
  };
  for (const Case& c : {Case{10, 8}, Case{100, 31}, Case{1000, 250}}) {
    InfluenceCircle ring(0, TW3DVector{2560, 0, 2560}, c.radius);
    EXPECT_EQ(ring.segments, c.segments) << c.radius;
    EXPECT_EQ(ring.positions.size(), static_cast<size_t>(3 * c.segments + 3));
    EXPECT_EQ(ring.indices.size(), static_cast<size_t>(12 * c.segments));
    // The closing point stands at angle 0 again; three levels 20 apart.
    EXPECT_EQ(ring.positions.back().x, ring.positions[2].x);
    EXPECT_FLOAT_EQ(ring.positions[2].y - ring.positions[0].y, 40.0f);
  }
}

TEST_F(EffectsTest, RingsOfOnePlayerSwallowAndHide) {
  InfluenceRings::Add(0, TW3DVector{2560, 0, 2560}, 50);
  EXPECT_EQ(InfluenceRings::Add(0, TW3DVector{2570, 0, 2560}, 30), nullptr);  // 10 + 30 < 50
  EXPECT_EQ(InfluenceRings::Count(), 1);
  // Another player's overlapping ring hides nothing.
  InfluenceCircle* other = InfluenceRings::Add(1, TW3DVector{2600, 0, 2560}, 50);
  for (int32_t h : other->hidden) EXPECT_EQ(h, 0);
  // The same player's overlapping ring hides the points inside the first.
  InfluenceCircle* second = InfluenceRings::Add(0, TW3DVector{2620, 0, 2560}, 50);
  int hidden = 0;
  for (int32_t h : second->hidden) hidden += h;
  EXPECT_GT(hidden, 0);
  EXPECT_LT(hidden, second->segments);
  // A ring that encloses an old one swallows it.
  InfluenceRings::Add(0, TW3DVector{2590, 0, 2560}, 400);
  EXPECT_EQ(InfluenceRings::Count(), 2);  // player 1's and the big one
}

TEST_F(EffectsTest, RingAlphaFromTheCameraHeight) {
  EXPECT_EQ(InfluenceRings::AlphaFor(1, 150.0f), 60);
  EXPECT_EQ(InfluenceRings::AlphaFor(1, 80.0f), -1);
  EXPECT_EQ(InfluenceRings::AlphaFor(1, 250.0f), 120);
  EXPECT_EQ(InfluenceRings::AlphaFor(0, 80.0f), 255);
}

TEST_F(EffectsTest, CrossingAVisibleRingLeavesARippleOnTheBoundary) {
  InfluenceRings::Add(2, TW3DVector{2560, 0, 2560}, 100);
  EXPECT_FALSE(InfluenceRings::UpdateCrossing(TW3DVector{2700, 0, 2560}));  // first call: flags only
  // Rings of a player whose temple is not built make no ripple.
  EXPECT_FALSE(InfluenceRings::UpdateCrossing(TW3DVector{2600, 0, 2560}));
  EXPECT_FALSE(InfluenceRings::UpdateCrossing(TW3DVector{2700, 0, 2560}));
  InfluenceRings::SetVisible(2, true);
  EXPECT_TRUE(InfluenceRings::UpdateCrossing(TW3DVector{2600, 0, 2560}));
  InfluenceRipple* r = InfluenceRings::Ripples();
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(r->at.x, 2660.0f, 1.0f);
  EXPECT_EQ(r->colour, InfluenceRings::PlayerColour(2));
  EXPECT_FALSE(InfluenceRings::UpdateCrossing(TW3DVector{2560, 0, 2650}));  // still inside
  EXPECT_TRUE(InfluenceRings::UpdateCrossing(TW3DVector{2560, 0, 2670}));   // out again
  EXPECT_NEAR(InfluenceRings::Ripples()->at.z, 2660.0f, 1.0f);
  // Rings grow 10 a second and wrap at 14; the ripple fades over its last second.
  int alphas[7];
  r->life = 500;
  r->size[6] = 12.0f;
  InfluenceRings::StepRipple(r, 300, alphas);
  EXPECT_FLOAT_EQ(r->size[6], 1.0f);
  EXPECT_EQ(r->active[6], 0);
  EXPECT_EQ(alphas[6], static_cast<int>((1.0f - 1.0f / 14.0f) * 0.5f * 255.0f));
  InfluenceRings::UpdateRipples(2100);
  EXPECT_EQ(InfluenceRings::Ripples(), nullptr);
}

TEST(Ribbon, WaveShiftsItsHistoryAndEasedHeightsHalveEachSecond) {
  TW3DRibbon r;
  TW3DRibbon::Clear(&r);
  TW3DRibbon::Allocate(&r, 5);
  EXPECT_EQ(r.vertexCount, 15);
  EXPECT_EQ(r.indexCount, 48);
  EXPECT_EQ((std::vector<int32_t>(r.indices.begin(), r.indices.begin() + 12)),
            (std::vector<int32_t>{0, 1, 3, 1, 4, 3, 1, 2, 4, 2, 5, 4}));
  r.inputHeight = 2.0f;
  TW3DRibbon::Update(&r, 0.1f);
  EXPECT_NEAR(r.accumulator, 0.01f, 1e-5f);  // three shifts of 0.03
  EXPECT_EQ(r.heights[0], 2.0f);
  EXPECT_EQ(r.heights[2], 2.0f);
  EXPECT_EQ(r.heights[3], 0.0f);
  r.mode = 1;
  r.heights.assign(5, 0.0f);
  r.target = 4.0f;
  TW3DRibbon::Update(&r, 1.0f);
  EXPECT_NEAR(r.heights[0], 2.0f, 1e-5f);
  // Mode 1 without a height above 0.02 draws nothing.
  r.heights.assign(5, 0.01f);
  EXPECT_FALSE(TW3DRibbon::BuildPass(&r, 0));
  TW3DRibbon::AddBulge(&r, 0.0f, 0.0f, 2.0f);  // every point stands at the origin
  EXPECT_TRUE(TW3DRibbon::BuildPass(&r, 0));
  TW3DRibbon::Free(&r);
  EXPECT_TRUE(r.points.empty());
}

class ScrolledThing : public TW3DScrollerObject {
 public:
  bool MeshOnScreen() const override { return onScreen; }
  float DrawDistanceLimit() const override { return limit; }
  float SquaredDistanceToCamera() const override { return d2; }
  float MeshSize() const override { return 4.0f; }
  void Draw(int32_t part, int32_t, TW3DMaterial*) override { drawnPart = part; }
  bool onScreen = true;
  float limit = 0.0f, d2 = 100.0f;
  int32_t drawnPart = -2;
};

TEST_F(EffectsTest, ScrollerDriftsAndQueuesWithinItsDistance) {
  ScrolledThing thing;
  TW3DScroller* s = TW3DScroller::Create(&thing, nullptr);
  ASSERT_NE(s, nullptr);
  TW3DScroller::Advance(s, 6.0f);
  EXPECT_NEAR(s->uOffset, 0.2f, 1e-5f);  // 1.2 wrapped
  s->vSpeed = -0.5f;
  TW3DScroller::Advance(s, 1.0f);
  EXPECT_NEAR(s->vOffset, -0.5f, 1e-5f);  // negative speeds stay negative
  TW3DScroller::SetPart(s, 3, 0);
  TW3DRender::ClearSortedQueue(TW3DRender::SortedQueue());
  thing.limit = 5.0f;  // 100 > 25: too far
  EXPECT_FALSE(TW3DScroller::Queue(s));
  thing.limit = 0.0f;
  EXPECT_TRUE(TW3DScroller::Queue(s));
  TW3DRender::DrawSortedQueue(TW3DRender::SortedQueue());
  EXPECT_EQ(thing.drawnPart, 3);
  EXPECT_FLOAT_EQ(TW3DScroller::Current().scale, 2.0f);
  thing.onScreen = false;
  EXPECT_FALSE(TW3DScroller::Queue(s));
  TW3DScroller::Delete(s);
}

}  // namespace
}  // namespace islandtest

#include "tools/meshbuild/mesh_writer.h"
#include "tw3dlib/effects/room_lights.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_image.h"

namespace islandtest {
namespace {

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
void PutF32(std::vector<uint8_t>& out, size_t at, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  PutU32(out, at, u);
}

// Two lamps: a spot lamp with its cone (record of 200 bytes) and a plain lamp.
std::vector<uint8_t> LightFile() {
  std::vector<uint8_t> f(200 + 196 + 4, 0);
  PutU32(f, 0, 200);
  PutU32(f, 4, 1);
  PutF32(f, 8, 1.0f), PutF32(f, 12, 0.5f), PutF32(f, 16, 3.0f);
  PutF32(f, 20, 1.0f), PutF32(f, 24, 2.0f), PutF32(f, 28, 3.0f);
  PutF32(f, 56, 1.0f), PutF32(f, 72, 1.0f), PutF32(f, 88, 1.0f);  // identity orientation
  PutF32(f, 104, 10.0f);
  f[108] = 1;
  PutF32(f, 112, 90.0f);
  PutF32(f, 192, 2.0f);
  PutU32(f, 200, 196);
  PutF32(f, 200 + 8, 0.5f);
  PutF32(f, 200 + 192, 1.0f);
  PutU32(f, 396, 2);
  return f;
}

TEST(RoomLights, LightFileLampsGlowsAndCones) {
  TW3DRoomLights set;
  std::vector<uint8_t> file = LightFile();
  ASSERT_TRUE(TW3DRoomLights::LoadBytes(&set, file.data(), file.size()));
  ASSERT_EQ(set.lamps.size(), 2u);
  TW3DMatrix object;
  object.SetIdentityAt(TW3DVector{100, 0, 0});
  const TW3DLampDraw spot = TW3DRoomLights::Plan(&set, set.lamps[0], object, 2.0f, true);
  EXPECT_EQ(spot.position.x, 101.0f);
  // t = 2 x |(1, 0.5, 3)| x 2 x 0.05
  const float t = 2.0f * std::sqrt(1.0f + 0.25f + 9.0f) * 2.0f * 0.05f;
  EXPECT_FLOAT_EQ(spot.size, 2 * t);
  EXPECT_EQ(spot.colour, 0xFF8040FFu);   // 128, 64, 255 (clamped)
  EXPECT_EQ(spot.colour2, 0xFFC0A0FFu);  // 128 + c / 2
  ASSERT_TRUE(spot.cone);
  EXPECT_EQ(spot.coneColours[1], 0xFF40207Fu);
  // The far ring: 10 down the third axis and tan(45 degrees) x 10 out.
  EXPECT_NEAR(spot.coneVertices[1].z, -10.0f, 1e-4f);
  EXPECT_NEAR(spot.coneVertices[1].y, 10.0f, 1e-4f);
  const TW3DLampDraw plain = TW3DRoomLights::Plan(&set, set.lamps[1], object, 1.0f, true);
  EXPECT_FALSE(plain.cone);
  EXPECT_EQ(TW3DRoomLights::Plan(&set, set.lamps[0], object, 0.0f, false).size, 0.0001f);
  // A cut file loads no lamp; a count past the records and a record longer
  // than the file are refused.
  for (size_t cut : {file.size() - 10, size_t{3}}) {
    std::vector<uint8_t> shorter(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
    TW3DRoomLights::LoadBytes(&set, shorter.data(), shorter.size());
    EXPECT_TRUE(set.lamps.empty());
  }
  PutU32(file, 396, 3);
  EXPECT_FALSE(TW3DRoomLights::LoadBytes(&set, file.data(), file.size()));
  PutU32(file, 396, 2);
  PutU32(file, 0, 0xFFFFFFF0u);
  EXPECT_FALSE(TW3DRoomLights::LoadBytes(&set, file.data(), file.size()));
  EXPECT_FALSE(TW3DRoomLights::LoadFile(&set, "no such lights file"));
}

TEST(RoomLights, OrientedGlowFollowsTheObjectAndTheBeamIsABandOfEightQuads) {
  TW3DRoomLights set;
  std::vector<uint8_t> file = LightFile();
  file[108] = 1 | 8;  // the orientation applies
  ASSERT_TRUE(TW3DRoomLights::LoadBytes(&set, file.data(), file.size()));
  TW3DMatrix object{{0, 0, -1, 0, 1, 0, 1, 0, 0, 100, 0, 0}};  // a quarter turn about y
  const TW3DLampDraw oriented = TW3DRoomLights::Plan(&set, set.lamps[0], object, 1.0f, true);
  ASSERT_TRUE(oriented.oriented);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(oriented.orientation.m[i], object.m[i]) << i;  // identity x object
  EXPECT_FALSE(TW3DRoomLights::Plan(&set, set.lamps[1], object, 1.0f, true).oriented);

  const TW3DRoomBeam beam = TW3DRoomBeam::Plan({0, 0, 0}, {0, 0, 10}, 1.0f, 3.0f, 0.0f, 0x80FFEEDDu);
  float nearUV[2], farUV[2];
  TW3DShimmerUVs(0.0f, nearUV, farUV);
  for (int k = 0; k < 8; ++k) {
    const TW3DVector* q = &beam.points[4 * k];
    EXPECT_NEAR(std::hypot(q[0].x, q[0].y), 1.0f, 1e-5f);
    EXPECT_EQ(q[0].z, 0.0f);
    EXPECT_NEAR(std::hypot(q[2].x, q[2].y), 3.0f, 1e-5f);
    EXPECT_NEAR(q[2].z, 10.0f, 1e-5f);
    // Neighbouring quads share their edge: the band closes around the line.
    const TW3DVector& next = beam.points[4 * ((k + 1) % 8)];
    EXPECT_NEAR(q[1].x, next.x, 1e-5f);
    EXPECT_NEAR(q[1].y, next.y, 1e-5f);
    EXPECT_EQ(beam.colours[4 * k + 3], 0x80FFEEDDu);
  }
  EXPECT_FLOAT_EQ(beam.uvs[0], nearUV[0]);
  EXPECT_FLOAT_EQ(beam.uvs[7], farUV[1]);
  // The same spoke of the cone and the beam shimmer alike.
  EXPECT_FLOAT_EQ(nearUV[0], 0.625f);
  EXPECT_FLOAT_EQ(farUV[0], 0.625f + 0.1f * std::sin(23.0f));
}

// A mesh as our mesh tool writes it: only a glowing part's glowing faces
// (face flag bit 0) give fins, as long as width x the part's size x 0.55, one
// set per primitive that has such faces. A mesh without the faces block (as
// written before it existed) still loads and has no fins; a faces block too
// short for the triangles is refused.
meshbuild::Primitive FinSquare() {
  meshbuild::Primitive p;
  const float corners[4][2] = {{1, 0}, {2, 0}, {2, 1}, {1, 1}};
  for (const auto& c : corners) {
    meshbuild::Vertex v;
    v.x = c[0], v.z = c[1], v.u = c[0] - 1, v.v = c[1], v.ny = 1;
    p.vertices.push_back(v);
  }
  p.triangles = {{0, 1, 2}, {0, 2, 3}};
  return p;
}

TEST_F(EffectsTest, FinsOnlyForTheGlowingFacesOfGlowingParts) {
  meshbuild::Mesh m;
  meshbuild::Part plain, glowing;
  plain.primitives.push_back(FinSquare());
  plain.primitives[0].faceFlags = {1, 1};  // glowing faces, but not a glowing part
  plain.size = 9.0f;
  glowing.flags = TW3DEdgeFinSet::kGlowingPart;
  glowing.size = 4.0f;
  glowing.primitives = {FinSquare(), FinSquare()};
  glowing.primitives[0].faceFlags = {1, 2};  // the first face only
  glowing.primitives[1].faceFlags = {0, 0};
  m.parts = {plain, glowing};
  m.faces = true;
  const std::vector<std::uint8_t> image = meshbuild::WriteMesh(m);
  TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 1);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(TW3DMesh::GetPartSize(mesh, 1), 4.0f);
  ASSERT_NE(TW3DMesh::GetFaceFlags(mesh, 1, 1), nullptr);
  EXPECT_EQ(TW3DMesh::GetFaceFlags(mesh, 1, 0)[1], 2);
  TW3DMatrix identity;
  identity.SetIdentity();
  TW3DEdgeFinSet set;
  TW3DEdgeFinSet::Build(&set, mesh, identity, 2.0f, TW3DVector{0, 0, 0});
  ASSERT_EQ(set.fins.size(), 1u);
  ASSERT_EQ(set.materials.size(), 1u);
  EXPECT_NE(set.materials[0], nullptr);
  EXPECT_FLOAT_EQ(set.fins[0].length, 2.0f * 4.0f * 0.55f);
  EXPECT_EQ(set.fins[0].nearCorners.size(), 6u);  // the three edges of one face
  const TW3DVector eye{0, 10, 0};
  TW3DEdgeFinSet::SetEye(&set, eye);
  EXPECT_LT(set.fins[0].farCorners[0].y, 0.0f);
  ASSERT_EQ(Dev().BeginScene(), d3d::D3D_OK);
  TW3DEdgeFinSet::Draw(&set);
  ASSERT_EQ(Dev().EndScene(), d3d::D3D_OK);
  TW3DEdgeFinSet::Free(&set);
  EXPECT_TRUE(set.fins.empty());
  TW3DMesh::Release(mesh);

  m.faces = false;
  const std::vector<std::uint8_t> old = meshbuild::WriteMesh(m);
  mesh = TW3DMesh::CreateFromImage(old.data(), static_cast<std::uint32_t>(old.size()), 1);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(TW3DMesh::GetFaceFlags(mesh, 1, 0), nullptr);
  EXPECT_EQ(TW3DMesh::GetPartSize(mesh, 1), 0.0f);
  TW3DEdgeFinSet::Build(&set, mesh, identity, 2.0f, TW3DVector{0, 0, 0});
  EXPECT_TRUE(set.fins.empty());
  TW3DMesh::Release(mesh);

  // The block's size word cut to hold the sizes but not the face flags.
  std::vector<std::uint8_t> cut = image;
  t3d::MeshLayout layout;
  std::string error;
  ASSERT_TRUE(t3d::ParseMeshImage(image.data(), static_cast<std::uint32_t>(image.size()), &layout, &error)) << error;
  const std::uint32_t block = layout.blockStart[7];
  cut[block] = 16;  // 8 + two sizes
  cut[block + 1] = cut[block + 2] = cut[block + 3] = 0;
  EXPECT_FALSE(t3d::ParseMeshImage(cut.data(), static_cast<std::uint32_t>(cut.size()), &layout, &error));
  EXPECT_NE(error.find("faces block"), std::string::npos) << error;
  cut = image;
  cut[block + 4] = 1;  // one size for two parts
  EXPECT_FALSE(t3d::ParseMeshImage(cut.data(), static_cast<std::uint32_t>(cut.size()), &layout, &error));
}

TEST(EdgeFins, UniqueEdgesAndFarCorners) {
  // A square of two triangles: five unique edges.
  const std::vector<int32_t> triangles = {0, 1, 2, 0, 2, 3};
  EXPECT_EQ(TW3DEdgeFins::UniqueEdges(triangles).size(), 5u);
  TW3DEdgeFins fins;
  TW3DMatrix identity;
  identity.SetIdentity();
  TW3DEdgeFins::Build(&fins, {{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}}, {}, triangles, identity, 2.0f,
                      TW3DVector{0, 0, 0});
  ASSERT_EQ(fins.nearCorners.size(), 10u);
  // Each far corner lies 2 further from the eye along its line.
  EXPECT_NEAR(fins.farCorners[0].x, 3.0f, 1e-5f);
  const TW3DVector eye{0, 10, 0};
  TW3DEdgeFins::SetEye(&fins, 0.0f, &eye);
  EXPECT_EQ(fins.length, 2.0f);
  EXPECT_LT(fins.farCorners[0].y, 0.0f);
}

}  // namespace
}  // namespace islandtest

#include "tw3dlib/effects/sprite3d.h"

namespace islandtest {
namespace {

// Glow sprites: camera-facing or turned by their orientation, sideways
// layouts, sheet cells, DrawAt's size rule; a lamp's glow takes its
// orientation under the object; the room beam's band.
TEST_F(EffectsTest, GlowSpritesFaceTheCameraOrLieInTheirOrientation) {
  Look({0, 0, -100}, {0, 0, 0});
  TW3DSprite3D* s = TW3DSprite3D::CreateArray(2, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_NE(s[1].flags & TW3DSprite3D::kAdditive, 0u);
  s->position = {10, 20, 30};
  s->size = 2.0f;
  s->aspect = 3.0f;
  s->flags |= 9;  // frame 9: column 1, row 1 of 8
  TW3DVector c[4];
  float uv[8];
  TW3DSprite3D::Corners(s, c, uv);
  // Facing the camera: the corners lie in the plane z = 30, 6 across, 2 up.
  const TW3DMatrix& toWorld = TW3DCamera::Get().cameraToWorld;
  const float right = toWorld.m[0] > 0 ? 1.0f : -1.0f;
  EXPECT_NEAR(c[0].x, 10 - 6 * right, 1e-4f);
  EXPECT_NEAR(c[0].y, 22, 1e-4f);
  EXPECT_NEAR(c[2].y, 18, 1e-4f);
  for (const TW3DVector& p : c) EXPECT_NEAR(p.z, 30, 1e-4f);
  EXPECT_FLOAT_EQ(uv[0], 0.125f);
  EXPECT_FLOAT_EQ(uv[5], 0.25f);
  // Sideways: width and height swap.
  s->flags |= TW3DSprite3D::kSideways;
  TW3DSprite3D::Corners(s, c, uv);
  EXPECT_NEAR(c[0].y, 26, 1e-4f);
  // Oriented: a quarter turn about x lays the quad flat, its height along z.
  s->flags &= ~TW3DSprite3D::kSideways;
  s->flags |= TW3DSprite3D::kOriented;
  s->orientation = {{1, 0, 0, 0, 0, 1, 0, -1, 0, 500, 500, 500}};
  TW3DSprite3D::Corners(s, c, uv);
  for (const TW3DVector& p : c) EXPECT_NEAR(p.y, 20, 1e-4f);
  EXPECT_NEAR(c[0].x, 4, 1e-4f);
  EXPECT_NEAR(c[0].z, 32, 1e-4f);
  // Seen from above, the flat quad's front is the other side from below.
  Look({10, 200, 30.5f}, {10, 0, 30});
  const bool above = TW3DSprite3D::FacesEye(s);
  Look({10, -200, 30.5f}, {10, 0, 30});
  EXPECT_NE(TW3DSprite3D::FacesEye(s), above);
  // DrawAt: twice the size (at least 0.0001), offsets scaled with it, no
  // orientation.
  s->offsetX = 1.0f;
  ASSERT_EQ(Dev().BeginScene(), d3d::D3D_OK);
  TW3DSprite3D::DrawAt(s, TW3DVector{1, 2, 3}, 0xFF102030u, 4.0f);
  EXPECT_EQ(s->size, 8.0f);
  EXPECT_EQ(s->offsetX, 4.0f);
  EXPECT_EQ(s->flags & TW3DSprite3D::kOriented, 0u);
  EXPECT_EQ(s->colour, 0xFF102030u);
  TW3DSprite3D::DrawAt(s, TW3DVector{1, 2, 3}, 0xFF102030u, 0.0f);
  EXPECT_EQ(s->size, 0.0001f);
  ASSERT_EQ(Dev().EndScene(), d3d::D3D_OK);
  TW3DSprite3D::FreeArray(s);
  EXPECT_EQ(TW3DSprite3D::CreateArray(0, 0), nullptr);
}

}  // namespace
}  // namespace islandtest

#include "tw3dlib/effects/sparkles.h"
#include "tw3dlib/effects/world_effects.h"
#include "tw3dlib/render/render_states.h"

namespace islandtest {
namespace {

class WorldEffectsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    WorldEffects::ClearAll();
    // The fading meshes' sparkles.
    while (TW3DEffect::FirstSparkle() != nullptr) TW3DEffect::RemoveSparkle(TW3DEffect::FirstSparkle());
  }
};

TEST_F(WorldEffectsTest, FadingMeshesKeepTheFirstMeshAndFadeOverTheLastSecond) {
  WorldEffects::FadingMesh* a = WorldEffects::FadingMesh::Create(TW3DVector{1, 0, 1}, 0.0f, 1.0f, 12);
  WorldEffects::FadingMesh* b = WorldEffects::FadingMesh::Create(TW3DVector{2, 0, 2}, 0.0f, 1.0f, 40);
  EXPECT_EQ(b->mesh, a->mesh);
  a->life = 500;
  WorldEffects::FadingMesh::UpdateAll(10);
  EXPECT_EQ(a->alpha, 127);
  WorldEffects::FadingMesh::UpdateAll(15000);
  EXPECT_EQ(WorldEffects::FadingMesh::Head(), nullptr);
}

TEST_F(WorldEffectsTest, DroppedPieceLandsAfterASecondAndGoesAt20) {
  WorldEffects::DroppedPiece* p = WorldEffects::DroppedPiece::Create(TW3DVector{0, 30, 0}, 0.0f, 1.0f, 10.0f);
  for (int i = 0; i < 9; ++i) WorldEffects::DroppedPiece::UpdateAll(100);
  EXPECT_GT(p->position.y, 10.0f);
  WorldEffects::DroppedPiece::UpdateAll(100);
  EXPECT_EQ(p->position.y, 10.0f);
  for (int i = 0; i < 180; ++i) WorldEffects::DroppedPiece::UpdateAll(100);
  ASSERT_EQ(WorldEffects::DroppedPiece::Head(), p);  // 19 s
  EXPECT_EQ(p->alpha, 127);                          // fading from 18 s
  for (int i = 0; i < 11; ++i) WorldEffects::DroppedPiece::UpdateAll(100);
  EXPECT_EQ(WorldEffects::DroppedPiece::Head(), nullptr);
  // From a tree of scale 2 and half-extent 5: scale 1.5; resting 0.3 above
  // the ground for a piece of half-extents 1 and 2.
  const WorldEffects::DroppedPiece* t =
      WorldEffects::DroppedPiece::FromTree(TW3DVector{3, 12, 4}, 0.5f, 2.0f, 5.0f, 1.0f, 2.0f, 7.0f);
  ASSERT_NE(t, nullptr);
  EXPECT_FLOAT_EQ(t->scale, 1.5f);
  EXPECT_FLOAT_EQ(t->rest, 7.3f);
  EXPECT_EQ(t->start, 12.0f);
  EXPECT_EQ(t->yaw, 0.5f);
}

// A piece whose tree object carries display flag 0x80 is drawn with the
// engine's alpha-reference override at 10, which is put back after the draw;
// other pieces draw with the override as it was.
TEST_F(WorldEffectsTest, DroppedPieceDrawsWithTheOverrideOnlyWhenFlagged) {
  static std::vector<std::pair<int, int>> seen;  // (override on, value) at each draw
  seen.clear();
  WorldEffects::SetMeshDrawer([](int32_t mesh, const TW3DVector&, float, float, int, bool lit) {
    EXPECT_EQ(mesh, WorldEffects::DroppedPiece::kMesh);
    EXPECT_TRUE(lit);
    seen.emplace_back(TW3DRender::AlphaRefOverride(), TW3DRender::AlphaRefOverrideValue());
  });
  TW3DRender::AlphaRefOverride() = 0;
  TW3DRender::AlphaRefOverrideValue() = 77;
  WorldEffects::DroppedPiece::FromTree(TW3DVector{3, 12, 4}, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0x80);
  WorldEffects::DroppedPiece::UpdateAll(16);
  WorldEffects::ClearAll();
  WorldEffects::DroppedPiece::FromTree(TW3DVector{3, 12, 4}, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0x7F);
  WorldEffects::DroppedPiece::UpdateAll(16);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 10}, {0, 77}}));
  EXPECT_EQ(TW3DRender::AlphaRefOverride(), 0);
  EXPECT_EQ(TW3DRender::AlphaRefOverrideValue(), 77);
  WorldEffects::SetMeshDrawer(nullptr);
}

TEST_F(WorldEffectsTest, StatusDotsFadeInHoldAndFadeOut) {
  EXPECT_EQ(WorldEffects::BuildingStatusDots::DotColour(2, 3), 0xFFF8D235u);  // capacity 5, 3 inside
  EXPECT_EQ(WorldEffects::BuildingStatusDots::DotColour(3, 3), 0xFF5C822Fu);
  EXPECT_EQ(WorldEffects::BuildingStatusDots::DotColour(0, -1), 0xFF4995A9u);
  WorldEffects::BuildingStatusDots::Show();
  EXPECT_EQ(WorldEffects::BuildingStatusDots::Timer(), 8000);
  WorldEffects::BuildingStatusDots::Tick(500);
  EXPECT_EQ(WorldEffects::BuildingStatusDots::Alpha(), 255 - static_cast<int>(500 * 0.255f));
  WorldEffects::BuildingStatusDots::SetTimer(3000);
  WorldEffects::BuildingStatusDots::Show();  // held on
  EXPECT_EQ(WorldEffects::BuildingStatusDots::Timer(), 7000);
  WorldEffects::BuildingStatusDots::SetTimer(400);
  WorldEffects::BuildingStatusDots::Show();  // fading back in from where it was
  EXPECT_EQ(WorldEffects::BuildingStatusDots::Timer(), 7600);
  WorldEffects::BuildingStatusDots::Tick(10000);
  EXPECT_EQ(WorldEffects::BuildingStatusDots::Alpha(), 0);
  EXPECT_EQ(WorldEffects::BuildingStatusDots::DotSize(3), 0.0001f);
}

TEST_F(WorldEffectsTest, CaptionsOncePer100TurnsAndSpiritsEndBeforeTheirAnimation) {
  ASSERT_NE(WorldEffects::RisingCaption::Create(TW3DVector{0, 0, 0}, 1.0f, 0xFFFFFFFFu, u"50%", 1000), nullptr);
  EXPECT_EQ(WorldEffects::RisingCaption::Create(TW3DVector{0, 0, 0}, 1.0f, 0xFFFFFFFFu, u"51%", 1099), nullptr);
  EXPECT_NE(WorldEffects::RisingCaption::Create(TW3DVector{0, 0, 0}, 1.0f, 0xFFFFFFFFu, u"52%", 1100), nullptr);
  WorldEffects::RisingCaption::UpdateAll(4250);
  EXPECT_EQ(WorldEffects::RisingCaption::Head()->alpha, 127);
  WorldEffects::RisingCaption::UpdateAll(1750);
  EXPECT_EQ(WorldEffects::RisingCaption::Head(), nullptr);
  WorldEffects::VillagerSpirit::Create(3, TW3DVector{0, 0, 0}, 0.0f, 1.0f, 1000);
  WorldEffects::VillagerSpirit::UpdateAll(890);
  ASSERT_NE(WorldEffects::VillagerSpirit::Head(), nullptr);
  EXPECT_EQ(WorldEffects::VillagerSpirit::Head()->alpha, static_cast<int>((1.0f - 390 * 0.002f) * 105.0f));
  WorldEffects::VillagerSpirit::UpdateAll(1);
  EXPECT_EQ(WorldEffects::VillagerSpirit::Head(), nullptr);
}

// A spirit's animation comes from the "dead" pair after "M_P_DEAD1", else
// from the other pair, either member by chance unless the first is forced;
// it runs with the spirit's time.
TEST_F(WorldEffectsTest, SpiritsChooseTheirAnimationPairAndRunIt) {
  const int32_t dead[2] = {10, 11}, other[2] = {20, 21};
  EXPECT_EQ(WorldEffects::VillagerSpirit::ChooseAnimation("M_P_DEAD1", true, dead, other), 10);
  EXPECT_EQ(WorldEffects::VillagerSpirit::ChooseAnimation("M_P_WALK", true, dead, other), 20);
  EXPECT_EQ(WorldEffects::VillagerSpirit::ChooseAnimation(nullptr, true, dead, other), 20);
  int seen[2] = {0, 0};
  for (int i = 0; i < 200; ++i) {
    const int32_t a = WorldEffects::VillagerSpirit::ChooseAnimation("M_P_DEAD1", false, dead, other);
    ASSERT_TRUE(a == 10 || a == 11) << a;
    ++seen[a - 10];
  }
  EXPECT_GT(seen[0], 50);
  EXPECT_GT(seen[1], 50);

  static std::vector<std::pair<int32_t, int32_t>> drawn;  // (animation, time)
  drawn.clear();
  WorldEffects::SetAnimatedDrawer([](int32_t, int32_t animation, int32_t time, const TW3DVector&, float, float, int) {
    drawn.emplace_back(animation, time);
  });
  WorldEffects::VillagerSpirit::Create(3, TW3DVector{0, 0, 0}, 0.0f, 1.0f, 1000, 11);
  WorldEffects::VillagerSpirit::UpdateAll(40);
  WorldEffects::VillagerSpirit::UpdateAll(60);
  EXPECT_EQ(drawn, (std::vector<std::pair<int32_t, int32_t>>{{11, 40}, {11, 100}}));
  WorldEffects::SetAnimatedDrawer(nullptr);
}

// The caption's shared mesh goes under it, pulsing once a second; its text
// sits above it.
TEST_F(WorldEffectsTest, CaptionMeshPulsesUnderTheText) {
  static std::vector<std::pair<int32_t, std::pair<float, int>>> drawn;  // (mesh, (scale, alpha))
  drawn.clear();
  WorldEffects::SetMeshDrawer([](int32_t mesh, const TW3DVector&, float, float scale, int alpha, bool lit) {
    EXPECT_FALSE(lit);
    drawn.push_back({mesh, {scale, alpha}});
  });
  WorldEffects::RisingCaption::Create(TW3DVector{0, 10, 0}, 3.0f, 0xFFFFFFFFu, u"", 5000);
  WorldEffects::RisingCaption::UpdateAll(250);  // a quarter of a pulse
  ASSERT_EQ(drawn.size(), 1u);
  const WorldEffects::RisingCaption* c = WorldEffects::RisingCaption::Head();
  EXPECT_EQ(drawn[0].first, WorldEffects::RisingCaption::kSharedMesh);
  EXPECT_NEAR(drawn[0].second.first, c->currentSize / 3.0f, 1e-5f);
  EXPECT_LE(drawn[0].second.second, 1);  // |cos(pi / 2)|
  EXPECT_NEAR(c->MeshPoint().y, c->position.y - 0.8667f * c->currentSize, 1e-5f);
  EXPECT_NEAR(c->TextPoint().y, c->position.y + 1.5f * c->currentSize, 1e-5f);
  WorldEffects::RisingCaption::UpdateAll(250);  // elapsed 500: full
  EXPECT_EQ(drawn[1].second.second, 255);
  // The reset forgets the last caption's turn.
  WorldEffects::ClearAll();
  EXPECT_NE(WorldEffects::RisingCaption::Create(TW3DVector{0, 0, 0}, 1.0f, 0xFFFFFFFFu, u"", 5001), nullptr);
  WorldEffects::SetMeshDrawer(nullptr);
}

}  // namespace
}  // namespace islandtest

#include "tw3dlib/effects/intro_comet.h"

namespace islandtest {
namespace {

// The opening scene's comet: its trail, its 3990-unit flight, the wait and
// the fade; the camera point behind it. The script's flash fades out.
TEST_F(EffectsTest, IntroCometFliesWaitsAndFades) {
  Look({0, 100, -200}, {0, 0, 0});
  IntroComet::SetScene(500, 1000, 0);
  IntroComet* c = IntroComet::Create(TW3DVector{0, 500, 0}, TW3DVector{0, 0, 2});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->start.z, -4000.0f);
  EXPECT_EQ(c->baseAlpha[0], 242);  // 19 x 255 / 20
  EXPECT_FLOAT_EQ(c->baseSize[1], 270 * 0.05f + 3);
  EXPECT_FLOAT_EQ(c->baseSize[6], (195 * 0.05f + 3) * 2);
  EXPECT_EQ(c->sprites[18].colour >> 24, 0x28u);
  EXPECT_EQ(c->sprites[19].colour >> 24, 0x0Eu);
  IntroComet::Update(1000);
  EXPECT_NEAR(c->head.z, -4000 + 450, 1e-3f);
  EXPECT_NEAR(c->sprites[3].position.z, c->head.z - 18, 1e-3f);  // 6 units apart
  EXPECT_NEAR(c->sprites[19].position.z, c->head.z - 6, 1e-3f);
  const TW3DVector cam = IntroComet::CameraPoint();
  EXPECT_NEAR(cam.z, c->head.z - 150, 1e-3f);
  EXPECT_NEAR(cam.y, 530, 1e-3f);
  EXPECT_FALSE(c->depthAlways);
  for (int frame = 0; frame < 8; ++frame) IntroComet::Update(1000);
  EXPECT_TRUE(c->done);  // 9000 ms x 0.45 passes 3990
  EXPECT_EQ(c->state, IntroComet::kWaiting);
  EXPECT_NEAR(c->head.z, -10, 1e-3f);
  EXPECT_TRUE(c->depthAlways);  // past 8237 ms
  IntroComet::Update(500);
  EXPECT_EQ(c->state, IntroComet::kFading);
  IntroComet::Update(500);
  EXPECT_EQ(c->alpha, 128);  // half way from 255 to 0
  IntroComet::Update(500);
  EXPECT_EQ(c->state, IntroComet::kGone);
  TW3DRender::ClearSortedQueue(TW3DRender::SortedQueue());
  WorldEffects::ClearAll();  // the reset takes the comet too
  EXPECT_EQ(IntroComet::Get(), nullptr);

  WorldEffects::ScriptFlash::SetScene(400, 1000);
  ASSERT_EQ(Dev().BeginScene(), d3d::D3D_OK);
  WorldEffects::ScriptFlash* f = WorldEffects::ScriptFlash::Create();
  WorldEffects::ScriptFlash::UpdateAll(400);
  EXPECT_EQ(f->alpha, 255);
  const TW3DCamera& camera = TW3DCamera::Get();
  EXPECT_NEAR(f->position.x, camera.eye.x + camera.forward.x * (camera.nearDistance + 1), 1e-4f);
  WorldEffects::ScriptFlash::UpdateAll(300);
  EXPECT_EQ(f->alpha, 128);  // 255 - 255 x 300 / 600
  WorldEffects::ScriptFlash::UpdateAll(300);
  EXPECT_EQ(WorldEffects::ScriptFlash::Head(), nullptr);
  ASSERT_EQ(Dev().EndScene(), d3d::D3D_OK);
}

}  // namespace
}  // namespace islandtest

namespace islandtest {
namespace {

// A building's row of dots stands along the camera's right, 1.5 units over
// its mesh; nothing shows while the timer is 0 except the single dot.
TEST_F(EffectsTest, StatusDotsStandInARowAlongTheCameraRight) {
  Look({0, 20, -50}, {0, 0, 0});
  WorldEffects::BuildingStatusDots::SetTimer(0);
  WorldEffects::BuildingStatusDots::Tick(16);  // takes the camera's right vector
  const TW3DVector r = WorldEffects::BuildingStatusDots::RowDirection();
  EXPECT_NEAR(std::fabs(r.x), 1.0f, 1e-4f);
  EXPECT_NEAR(r.z, 0.0f, 1e-4f);
  const TW3DVector at = WorldEffects::BuildingStatusDots::AboveBuilding(TW3DVector{0, 2, 0}, 3.0f);
  EXPECT_EQ(at.y, 9.5f);  // 3 x 2 + 2 + 1.5
  EXPECT_EQ(WorldEffects::BuildingStatusDots::Draw(at, 5, 3), 0);
  EXPECT_EQ(WorldEffects::BuildingStatusDots::Draw(at, 5, -1), 1);
  WorldEffects::BuildingStatusDots::Show();
  EXPECT_EQ(WorldEffects::BuildingStatusDots::Draw(at, 5, 3), 5);
  EXPECT_EQ(WorldEffects::BuildingStatusDots::Draw(at, 8, 3), 8);  // the shared array grows
  // Dot j at P + R (j / 1.3 - n / 2).
  const TW3DVector d4 = WorldEffects::BuildingStatusDots::DotPoint(at, 4, 5);
  EXPECT_NEAR(d4.x - at.x, r.x * (4.0f / 1.3f - 2.5f), 1e-5f);
  EXPECT_EQ(d4.y, at.y + r.y * (4.0f / 1.3f - 2.5f));
  WorldEffects::ClearAll();
}

}  // namespace
}  // namespace islandtest
