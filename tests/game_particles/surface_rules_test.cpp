// Surfaces of revolution and the scrolling light on objects. A surface is a
// grid of rings round a profile curve; it twists and slides from kept base
// copies, and draped over the land it is first cut so that no triangle
// spans a cell's edge or diagonal. The rule makes one surface atom per
// collection and refuses a grid without spacing. RZAnimVolFX lives on a
// drawn object until the object stops being active or the system resets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/core/kernel/landscapequery.h"
#include "game/particles/anim_vol_fx.h"
#include "game/particles/hooks.h"
#include "game/particles/render_particle.h"
#include "game/particles/rules/surface_rules.h"
#include "game/particles/surface_mesh.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

// Vertices lie ring after ring with numU to a ring, so ring * numU is a ring's first vertex. That
// one vertex stands for the whole ring: its distance from the y axis is returned and its y goes to
// height, which must not be null.
float Ring(const SurfaceMesh& m, int32_t numU, int32_t ring, float* height) {
  const TW3DVector& p = m.positions[static_cast<std::size_t>(ring * numU)];
  *height = p.y;
  return std::sqrt(p.x * p.x + p.z * p.z);
}

// Twice the signed area of a triangle seen from above.
float AreaXZ(const SurfaceMesh& m, int32_t t) {
  // The sign carries the winding, so a caller can compare it before and after a cut. For (0,0),
  // (0,10), (10,0) in x and z it gives 0 x 0 - 10 x 10 = -100, twice the triangle's 50.
  const TW3DVector& a = m.positions[m.triangles[3 * t]];
  const TW3DVector& b = m.positions[m.triangles[3 * t + 1]];
  const TW3DVector& c = m.positions[m.triangles[3 * t + 2]];
  return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

TEST(SurfaceMesh, EachProfileBuildsAClosedGridOfRings) {
  struct Case {
    int32_t function;
    float rimRadius, rimHeight, bottomHeight;
  };
  // Ring 4 is the rim and ring 0 the bottom in these expectations. The spout's rim stands at 3 x
  // 0.41421 = 1.2426, above the zero level that the other rims keep.
  const Case cases[] = {
      {0, 1.0f, 0.0f, 0.0f},                                  // a flat disc
      {1, 1.0f, 0.0f, -3.0f},                                 // a funnel
      {2, 1.5f, 3.0f * (std::sqrt(2.0f) - 1.0f), -3.0f},      // a spout
      {3, 1.0f, 0.0f, -3.0f},                                 // a parabolic funnel
      {7, 1.0f, 0.0f, 0.0f},                                  // any other number: the disc
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    SurfaceMesh m;
    ASSERT_TRUE(BuildSurface(&m, c.function, 6, 5, SurfaceShading{}));
    EXPECT_EQ(m.VertexCount(), 30);
    // Six vertices round a ring leave 5 quads, and five rings leave 4 bands between them: 5 x 4
    // quads of two triangles make 40.
    EXPECT_EQ(m.TriangleCount(), 2 * 5 * 4);
    float h = 0;
    EXPECT_NEAR(Ring(m, 6, 4, &h), c.rimRadius, 1e-5f);
    EXPECT_NEAR(h, c.rimHeight, 1e-5f);
    EXPECT_NEAR(Ring(m, 6, 0, &h), 0.0f, 1e-6f);
    EXPECT_NEAR(h, c.bottomHeight, 1e-5f);
    // The sixth vertex of a ring repeats the first one's place with its own u, so the texture can
    // run to 1 without wrapping back inside the last quad. The places are compared exactly, since
    // even a rounding difference would open a crack at the seam.
    for (int32_t ring = 0; ring < 5; ++ring) {
      const TW3DVector& first = m.positions[static_cast<std::size_t>(ring * 6)];
      const TW3DVector& last = m.positions[static_cast<std::size_t>(ring * 6 + 5)];
      EXPECT_EQ(first.x, last.x);
      EXPECT_EQ(first.z, last.z);
      EXPECT_FLOAT_EQ(m.uvs[2 * static_cast<std::size_t>(ring * 6 + 5)], 1.0f) << "the seam's u is 1";
    }
  }
  // One vertex in either direction leaves no interval to divide by. The same mesh goes through
  // both refusals and must still be empty after them.
  SurfaceMesh none;
  EXPECT_FALSE(BuildSurface(&none, 0, 1, 10, SurfaceShading{})) << "no spacing round a ring";
  EXPECT_FALSE(BuildSurface(&none, 0, 10, 1, SurfaceShading{})) << "no spacing along the profile";
  EXPECT_EQ(none.VertexCount(), 0);
}

TEST(SurfaceMesh, FadedRingsDarkenAtTheStartAndClearAtTheEnd) {
  SurfaceShading fade;
  fade.fadeAlphas = true;
  fade.tintSpecular = true;
  fade.tint = 0xFF8040C0u;
  SurfaceMesh m;
  // Eleven rings put ring r at r / 10 along the profile. The darkness at the start is gone by ring
  // 4, so ring 2 is half way through it: 127.5 rounds to 128, which is 0x80.
  ASSERT_TRUE(BuildSurface(&m, 1, 3, 11, fade));
  auto colour = [&](int ring) { return m.colours[static_cast<std::size_t>(ring * 3)]; };
  auto specular = [&](int ring) { return m.speculars[static_cast<std::size_t>(ring * 3)]; };
  EXPECT_EQ(colour(0), 0xFF000000u) << "the first ring black and opaque";
  // The tint's channels 0x80, 0x40 and 0xC0 are 128, 64 and 192. Times 255 / 256 they become
  // 127.5, 63.75 and 191.25, cut down to 0x7F, 0x3F and 0xBF; rounding to nearest would fail here.
  EXPECT_EQ(specular(0), 0xFF7F3FBFu) << "lit by the tint x 255 / 256 instead";
  for (int ring = 4; ring <= 6; ++ring) {
    EXPECT_EQ(colour(ring), 0xFFFFFFFFu) << ring;
    EXPECT_EQ(specular(ring), 0xFF000000u) << ring;
  }
  EXPECT_EQ(colour(10), 0x00FFFFFFu) << "the last ring white and clear";
  EXPECT_EQ(colour(2), 0xFF808080u) << "half way in: 255 x 0.5 rounded";
  // With the default shading the specular is zero in its alpha byte too, unlike the 0xFF000000
  // that the unlit rings of the tinted surface carry.
  SurfaceMesh plain;
  BuildSurface(&plain, 1, 3, 11, SurfaceShading{});
  for (std::size_t i = 0; i < plain.colours.size(); ++i) {
    EXPECT_EQ(plain.colours[i], 0xFFFFFFFFu);
    EXPECT_EQ(plain.speculars[i], 0u);
  }
}

TEST(SurfaceMesh, TwistAndSlideWorkFromTheBaseCopies) {
  SurfaceMesh m;
  BuildSurface(&m, 0, 5, 3, SurfaceShading{});
  // These copies must be taken before the first twist or slide. Both functions write their result
  // into the mesh but start from the copy, so repeating a call with the same arguments gives the
  // same result instead of adding to it.
  const std::vector<TW3DVector> base = m.positions;
  const std::vector<float> baseUVs = m.uvs;
  TwistSurface(&m, base, 5, 3, 0.5f, 2.0f);
  TwistSurface(&m, base, 5, 3, 0.5f, 2.0f);  // not cumulative
  // The last ring turns by s x max = 1 radian, the middle by half of it.
  const TW3DVector& rim = m.positions[10];
  EXPECT_NEAR(std::atan2(rim.z, rim.x), 1.0f, 1e-5f);
  // Five vertices to a ring make vertex 5 the start of the middle ring and vertex 10 the start of
  // the last. Both start at angle 0 on the untwisted disc, so atan2 reads the turn directly.
  const TW3DVector& middle = m.positions[5];
  EXPECT_NEAR(std::atan2(middle.z, middle.x), 0.5f, 1e-5f);
  EXPECT_EQ(m.positions[0].x, base[0].x) << "the first ring stays";
  SlideSurface(&m, baseUVs, 5, 3, -1.0f, 0.8f);
  SlideSurface(&m, baseUVs, 5, 3, -1.0f, 0.8f);
  EXPECT_FLOAT_EQ(m.uvs[0], baseUVs[0] - 0.8f) << "the first ring slides the whole way";
  // The share of the slide falls with the square of the distance left to the last ring: 0.8 x (1 -
  // 0.5)² = 0.2 at the middle. The uvs hold two floats a vertex, so index 10 is the u of vertex 5.
  EXPECT_FLOAT_EQ(m.uvs[10], baseUVs[10] - 0.2f) << "the middle a quarter of it";
  EXPECT_FLOAT_EQ(m.uvs[20], baseUVs[20]) << "the last none";
  EXPECT_EQ(m.uvs[1], baseUVs[1]) << "v does not change";
}

TEST(SurfaceMesh, ACutSplitsOnlyTheCrossedTrianglesKeepingAreaWindingAndShades) {
  SurfaceMesh m;
  // Two separate triangles: the first spans x from 0 to 10 and is crossed by the plane at 5, the
  // second starts at 20 and lies wholly beyond it.
  m.positions = {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}, {20, 0, 0}, {20, 0, 10}, {30, 0, 0}};
  m.uvs = {0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0};
  m.colours = {0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFF000000u};
  m.speculars.assign(6, 0);
  m.triangles = {0, 1, 2, 3, 4, 5};
  const float before = AreaXZ(m, 0);
  // The plane is given as a normal and an offset with normal · p + offset = 0, so -5 along x means
  // x = 5.
  CutSurfaceByPlane(&m, TW3DVector{1, 0, 0}, -5.0f);  // x = 5
  ASSERT_EQ(m.TriangleCount(), 4) << "the far triangle is untouched";
  // Vertex 2 is alone on its side, so two edges are crossed and each gains one vertex: 6 + 2 = 8.
  // The triangle becomes a tip and a quad of two triangles, so 2 triangles become 4.
  EXPECT_EQ(m.VertexCount(), 8);
  float after = 0;
  // Triangle 1 is the uncrossed one. The pieces of triangle 0 take its old slot and the two slots
  // added at the end, and their signed areas must add up to the original -100.
  for (int32_t t : {0, 2, 3}) {
    EXPECT_GE(AreaXZ(m, t) * before, 0.0f) << "winding kept, triangle " << t;
    after += AreaXZ(m, t);
    float lo = 1e9f, hi = -1e9f;
    for (int k = 0; k < 3; ++k) {
      const float x = m.positions[m.triangles[static_cast<std::size_t>(3 * t + k)]].x;
      lo = std::fmin(lo, x);
      hi = std::fmax(hi, x);
    }
    EXPECT_TRUE(hi <= 5.0f + 1e-5f || lo >= 5.0f - 1e-5f) << "triangle " << t << " spans the plane";
  }
  EXPECT_NEAR(after, before, 1e-3f);
  EXPECT_EQ(m.triangles[3], 3) << "the uncrossed triangle keeps its place";
  // The new vertices lie half way along the edges from the lone vertex 2.
  for (int32_t v : {6, 7}) {
    EXPECT_NEAR(m.positions[static_cast<std::size_t>(v)].x, 5.0f, 1e-5f);
    EXPECT_EQ(m.colours[static_cast<std::size_t>(v)], 0xFF808080u) << "each channel 255 x [127.5] / 256 of the way";
  }
  // Index 12 is the u of vertex 6, half way between u = 1 at vertex 2 and u = 0 at the other end
  // of its edge.
  EXPECT_NEAR(m.uvs[12], 0.5f, 1e-6f);
}

TEST_F(ParticleTest, ADrapedSurfaceFollowsTheGroundUnderItRelativeToItsCentre) {
  struct Case {
    const char* what;
    float slope;
  };
  for (const Case& c : {Case{"flat land", 0.0f}, Case{"a slope along x", 0.25f}}) {
    SCOPED_TRACE(c.what);
    land_.slope = c.slope;
    SurfaceMesh m;
    BuildSurface(&m, 0, 9, 4, SurfaceShading{});
    TW3DMatrix world{{30, 0, 0, 0, 30, 0, 0, 0, 30, 104, 7, 52}};  // a 30-unit disc over (104, 52)
    // The callback gets world units, while the land query takes whole numbers at 6553.6 to the
    // unit, which makes a cell of 10 units 65536 wide.
    DrapeSurface(&m, world, [](float x, float z) { return LandscapeHeightAt(static_cast<int32_t>(x * 6553.6f),
                                                                            static_cast<int32_t>(z * 6553.6f)); });
    EXPECT_GT(m.TriangleCount(), 2 * 8 * 3) << "cut along the cells under it";
    for (int32_t t = 0; t < m.TriangleCount(); ++t) {
      // Back in world units, every triangle lies inside one cell half.
      TW3DVector p[3];
      for (int k = 0; k < 3; ++k) {
        p[k] = m.positions[m.triangles[static_cast<std::size_t>(3 * t + k)]];
        world.TransformPoint(p[k]);
      }
      // Tells whether the three values fit in one band of width 10. The tolerance lets a vertex on
      // a line belong to either side: 100 to 110 gives 10 and 10 and passes, 98 to 103 gives 9 and
      // 10 and fails.
      auto within = [&](float (*along)(const TW3DVector&)) {
        const float lo = std::fmin(along(p[0]), std::fmin(along(p[1]), along(p[2])));
        const float hi = std::fmax(along(p[0]), std::fmax(along(p[1]), along(p[2])));
        return std::floor(lo / 10.0f + 1e-3f) >= std::floor(hi / 10.0f - 1e-3f);
      };
      ASSERT_TRUE(within([](const TW3DVector& v) { return v.x; })) << t;
      ASSERT_TRUE(within([](const TW3DVector& v) { return v.z; })) << t;
      // Cell corners lie at multiples of 10, so the diagonals in both directions run where x + z
      // or x - z is a multiple of 10.
      ASSERT_TRUE(within([](const TW3DVector& v) { return v.x + v.z; })) << t;
      ASSERT_TRUE(within([](const TW3DVector& v) { return v.x - v.z; })) << t;
      // The land adds its height relative to the point under the centre, and the matrix's own 7
      // remains. On the slope, x = 134 gives 7 + 0.25 x 30 = 14.5.
      for (const TW3DVector& v : p) ASSERT_NEAR(v.y, 7.0f + c.slope * (v.x - 104.0f), 1e-3f) << t;
    }
  }
  land_.slope = 0.0f;
}

class SurfaceRuleTest : public ParticleTest {
 protected:
  // The manager was built on a raw pointer to the file data, so it goes first, and both go before
  // the base fixture is taken down.
  void TearDown() override {
    manager_.reset();
    file_.reset();
    ParticleTest::TearDown();
  }
  // Wraps the given properties in a file with a single rule for group 0 and starts a manager on
  // it. When loading fails it returns false with manager_ still null, so Step and Atoms may be
  // called only after a successful Load.
  bool Load(const std::string& properties, std::string* error = nullptr) {
    manager_.reset();
    file_ = std::make_unique<PSysFileData>();
    const bool ok =
        file_->LoadText(0, "surface.txt",
                        "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                        "BEGINCLASS ZR_SurfRevol S BEGINPROPERTIES PROPERTY Group INTEGER 0 " +
                            properties + " ENDPROPERTIES ENDCLASS\n");
    if (error != nullptr) *error = file_->LastError();
    if (!ok) return false;
    manager_ = std::make_unique<PSysManager>(file_.get());
    manager_->position = {30, 0, 40};
    PSysRandomSource::SelectSynchronised();
    manager_->Start();
    PSysRandomSource::SelectNull();
    return true;
  }
  // Advances the game turn along with the effect and steps by 100 ms. The synchronised random
  // source is selected just for the step, and the null source is put back afterwards.
  void Step() {
    PSysRandomSource::SelectSynchronised();
    ++data_.gameTurn;
    manager_->Step(PSysUpdateParams(), 100);
    PSysRandomSource::SelectNull();
  }
  std::vector<AtomCore*> Atoms() {
    std::vector<AtomCore*> out;
    if (AtomCollection* c = manager_->FindCollection(0))
      for (AtomCore* a = c->atoms; a != nullptr; a = a->next) out.push_back(a);
    return out;
  }
  // Checks the draw kind before the static cast, and gives null for an atom with no render
  // particle or with one of another kind.
  static RenderParticleRZMeshRotatingUV* Surface(AtomCore* a) {
    return a->renderParticle != nullptr && a->renderParticle->DrawKind() == PSysDrawKind::kRZMeshRotatingUV
               ? static_cast<RenderParticleRZMeshRotatingUV*>(a->renderParticle)
               : nullptr;
  }
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

TEST_F(SurfaceRuleTest, OneSurfaceAtomTwistsWithAgeAndScrollsItsTexture) {
  ASSERT_TRUE(Load("PROPERTY FunctionIndex INTEGER 2 PROPERTY NumU INTEGER 8 PROPERTY NumV INTEGER 4 "
                   "PROPERTY Scale FLOAT 1.5 PROPERTY ColorA INTEGER 200 PROPERTY ColorR INTEGER 10 "
                   "PROPERTY SpecColorB INTEGER 30 PROPERTY SpeedU FLOAT 0.5 PROPERTY TextureWidth INTEGER 128 "
                   "PROPERTY ClampToLandscape BOOL 1"));
  Step();
  std::vector<AtomCore*> atoms = Atoms();
  ASSERT_EQ(atoms.size(), 1u);
  RenderParticleRZMeshRotatingUV* p = Surface(atoms[0]);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->surface, nullptr);
  EXPECT_EQ(p->surface->VertexCount(), 32);
  // Alpha 200 is 0xC8 and red 10 is 0x0A; green and blue are not given and come out as 0xFF. In
  // the specular colour the channels not given come out as 0, leaving blue 30 = 0x1E.
  EXPECT_EQ(atoms[0]->colour, 0xC80AFFFFu);
  EXPECT_EQ(atoms[0]->specular, 0x0000001Eu);
  EXPECT_FLOAT_EQ(atoms[0]->scale, 1.5f);
  EXPECT_EQ(p->followLandscape, 1);
  EXPECT_FLOAT_EQ(p->periodU, 0.5f) << "u wraps at TextureWidth / 256";
  EXPECT_EQ(p->surfaceMaterial.bytes[3], 1);
  EXPECT_NEAR(p->surface->uvs[2 * 31 + 1], 0.5f, 1e-6f) << "v scaled by TextureWidth / 256";
  // Eight vertices to a ring put the last of the four rings at 24. The third vertex is copied by
  // value, because later steps rewrite the positions in place.
  const TW3DVector rimAtStart = p->surface->positions[24 + 2];
  const float u0 = p->targetU;
  for (int i = 0; i < 10; ++i) Step();
  ASSERT_EQ(Atoms().size(), 1u) << "made once";
  EXPECT_NEAR(p->targetU - u0, 10 * 0.1f * 0.5f, 1e-4f) << "SpeedU x the step's seconds";
  const TW3DVector rim = p->surface->positions[24 + 2];
  EXPECT_NE(rim.x, rimAtStart.x) << "the rim turned with the wobble";
  // A twist turns a ring about the y axis, so its vertex moves while its squared radius stays the
  // same.
  EXPECT_NEAR(rim.x * rim.x + rim.z * rim.z, rimAtStart.x * rimAtStart.x + rimAtStart.z * rimAtStart.z, 1e-4f);
}

TEST_F(SurfaceRuleTest, ADrapedSurfaceKeepsItsShapeAfterwards) {
  land_.slope = 0.1f;
  ASSERT_TRUE(Load("PROPERTY DoRaiseAboveLandscape BOOL 1 PROPERTY Scale FLOAT 2"));
  Step();
  RenderParticleRZMeshRotatingUV* p = Surface(Atoms().at(0));
  ASSERT_NE(p, nullptr);
  const std::vector<TW3DVector> draped = p->surface->positions;
  EXPECT_GT(draped.size(), 100u) << "cut along the cells";
  for (int i = 0; i < 5; ++i) Step();
  // A cut mesh is no longer a plain grid of rings, so the later steps must leave it alone: same
  // vertex count and exactly the same x.
  EXPECT_EQ(p->surface->positions.size(), draped.size());
  for (std::size_t i = 0; i < draped.size(); ++i) ASSERT_EQ(p->surface->positions[i].x, draped[i].x) << i;
  land_.slope = 0.0f;
}

TEST_F(SurfaceRuleTest, AGridWithoutSpacingIsRefusedWithItsReason) {
  for (const char* p : {"PROPERTY NumU INTEGER 1", "PROPERTY NumV INTEGER 0"}) {
    std::string error;
    EXPECT_FALSE(Load(p, &error)) << p;
    EXPECT_NE(error.find("NumU and NumV must be at least 2"), std::string::npos) << error;
  }
}

// An object whose two switches decide whether it offers a display record and whether it counts as
// active. The record is a member, so the pointer handed out lives as long as the object.
class Drawn : public Object {
 public:
  DisplayObject* GetDisplayObject() override { return shown ? &record : nullptr; }
  int IsActive() override { return active ? 1 : 0; }
  DisplayObject record;
  bool shown = true;
  bool active = true;
};

TEST_F(ParticleTest, AScrollingLightLivesOnADrawnObjectWhileItIsActive) {
  Drawn a, b, hidden;
  hidden.shown = false;
  EXPECT_EQ(RZAnimVolFX::CreateForObject(&hidden), nullptr) << "nothing to draw it on";
  RZAnimVolFX* onA = RZAnimVolFX::CreateForObject(&a);
  RZAnimVolFX* onB = RZAnimVolFX::CreateForObject(&b);
  ASSERT_NE(onA, nullptr);
  ASSERT_EQ(RZAnimVolFX::All().size(), 2u);
  EXPECT_EQ(RZAnimVolFX::All().front(), onB) << "newest first";
  EXPECT_EQ(RZAnimVolFX::FindForObject(&a), onA);
  EXPECT_EQ(RZAnimVolFX::FindForObject(&hidden), nullptr);
  a.active = false;
  PSysUpdateTurn();
  // Looked up by the object and not through onA, which may no longer point to a live effect after
  // the turn.
  EXPECT_EQ(RZAnimVolFX::FindForObject(&a), nullptr) << "let go once its object is inactive";
  EXPECT_EQ(RZAnimVolFX::All().size(), 1u);
  RZAnimVolFX::DeleteForObject(&b);
  EXPECT_TRUE(RZAnimVolFX::All().empty());
  // Two requests for one object come before the reset. How many effects they make is not checked,
  // just that none is left in the shared list, which outlives a single test.
  RZAnimVolFX::CreateForObject(&b);
  RZAnimVolFX::CreateForObject(&b);
  PSysReset();
  EXPECT_TRUE(RZAnimVolFX::All().empty()) << "the reset lets go of all";
}

}  // namespace
