// The effect caches and utilities: the shared material
// table, blend options, the mesh cache keyed by name and options, raw frame
// textures, the mesh builder, the geometry helpers, the spline and the value
// noise.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/core/kernel/valuenoise.h"
#include "game/particles/caches.h"
#include "game/particles/display/caches.h"
#include "game/particles/utilities.h"
#include "game/core/kernel/mapcoords.h"
#include "tests/game_particles/particle_fixture.h"
#include "tools/meshbuild/mesh_writer.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// A unit cube (corners at +-1) of one primitive, as a T3D file; mode 4.
std::filesystem::path WriteCube(const std::filesystem::path& file) {
  meshbuild::Primitive p;
  p.mode = 4;
  // Corners 0 to 3 lie at z = -1 and 4 to 7 repeat them at z = +1. The mesh builder test counts on
  // this order: corner 1 is (1, -1, -1).
  const float corners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                               {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  for (const auto& c : corners) {
    meshbuild::Vertex v;
    v.x = c[0], v.y = c[1], v.z = c[2];
    // The normal lies along x alone, so a quarter turn about y moves it wholly onto z: corner 1's
    // (1, 0, 0) becomes (0, 0, -1).
    v.nx = c[0], v.ny = 0, v.nz = 0;
    // Maps -1..1 to 0..1, so corner 1 gets u = 1 and v = 0; the builder test looks for that u.
    v.u = (c[0] + 1) * 0.5f, v.v = (c[1] + 1) * 0.5f;
    p.vertices.push_back(v);
  }
  // Two triangles to a side, in the order z-, z+, y-, y+, x-, x+. Valid face numbers are therefore
  // 0 to 11, and faces 0 and 1 both use corners 0 and 2.
  const std::uint16_t faces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                                      {3, 2, 6}, {3, 6, 7}, {0, 3, 7}, {0, 7, 4}, {1, 5, 6}, {1, 6, 2}};
  for (const auto& f : faces) p.triangles.push_back({f[0], f[1], f[2]});
  meshbuild::Mesh mesh;
  mesh.parts.push_back(meshbuild::Part{0xE0000000u, {p}, {}});
  const std::vector<std::uint8_t> image = meshbuild::WriteMesh(mesh);
  // Binary mode keeps the bytes as they are where text mode would translate line ends. The stream
  // closes as the function returns, so the file is complete when the caller loads it.
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return file;
}

// Checks nothing: the mesh must be loaded and hold a part with a primitive. The reference points
// into the mesh and lasts no longer than it does.
const TW3DPrimitive& FirstPrimitive(const TW3DMesh* mesh) { return *mesh->parts[0]->primitives[0]; }

// The engine's mesh and texture modules open, without a device.
class CachesTest : public psystest::ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    ASSERT_EQ(TW3DMesh::Open(), 1);
    ASSERT_EQ(TW3DTexture::Open(), 1);
  }
  void TearDown() override {
    // The caches are emptied while both modules are still open, which then close in the reverse of
    // their opening order. The next test starts with no cached meshes or materials, as the mesh
    // count and the first-getter checks require.
    PSysCaches::Clear();
    TW3DTexture::Close();
    TW3DMesh::Close();
    ParticleTest::TearDown();
  }
};

// First in the file: nothing before it has built the lattice.
TEST_F(CachesTest, NoiseIsZeroUntilTheLatticeIsBuiltThenRepeatsEvery256) {
  ASSERT_FALSE(ValueNoise::IsReady());
  EXPECT_EQ(ValueNoise1Linear(3.5f), 0.0f);
  EXPECT_EQ(ValueNoise1Cubic(3.5f), 0.0f);
  EXPECT_EQ(ValueNoise2Cubic(1.5f, 2.5f), 0.0f);
  EXPECT_EQ(ValueNoise3Cubic(1.5f, 2.5f, 0.5f), 0.0f);
  EXPECT_EQ(ValueNoise3Linear(1.5f, 2.5f, 0.5f), 0.0f);

  ValueNoise::Init();
  // -3 tries a negative coordinate; 255 tries the seam, where 255.25 blends lattice point 255 with
  // point 256, which is point 0 again.
  for (int x : {-3, 0, 7, 255}) {
    SCOPED_TRACE(x);
    const float fx = static_cast<float>(x);
    EXPECT_EQ(ValueNoise1Linear(fx), ValueNoise1(x)) << "an integer gives the lattice value";
    EXPECT_NEAR(ValueNoise1Cubic(fx), ValueNoise1(x), 1e-6f);
    // Quarters and halves are exact in a float at this size, so both calls see the same fraction
    // and exact equality can be asked for.
    EXPECT_EQ(ValueNoise1Linear(fx + 0.25f), ValueNoise1Linear(fx + 256.25f));
    EXPECT_EQ(ValueNoise2Cubic(fx + 0.5f, 3.25f), ValueNoise2Cubic(fx + 256.5f, 3.25f));
    EXPECT_EQ(ValueNoise2Cubic(3.25f, fx + 0.5f), ValueNoise2Cubic(3.25f, fx + 256.5f));
    EXPECT_EQ(ValueNoise3Cubic(1.5f, fx + 0.5f, 2.0f), ValueNoise3Cubic(1.5f, fx + 256.5f, 2.0f));
    EXPECT_EQ(ValueNoise3Linear(fx + 0.5f, 1, 2), ValueNoise3Linear(fx + 256.5f, 1, 2));
  }
  // Halfway between two lattice points the linear noise is their mean.
  EXPECT_NEAR(ValueNoise1Linear(4.5f), 0.5f * (ValueNoise1(4) + ValueNoise1(5)), 1e-6f);
  float a = 0, b = 0;
  // The second value is the same noise with its coordinates moved round one place, (x, y, z) read
  // as (y, z, x).
  ValueNoisePair3Linear({1.5f, 2.25f, 3.75f}, &a, &b);
  EXPECT_EQ(a, ValueNoise3Linear(1.5f, 2.25f, 3.75f));
  EXPECT_EQ(b, ValueNoise3Linear(2.25f, 3.75f, 1.5f));
}

TEST_F(CachesTest, TheSplineClampsAndHitsItsKnots) {
  // The outer knots only shape the curve, which runs between the inner ones: from 2 to 4 with n =
  // 4, and from 2 to 16 with n = 6.
  const float p[6] = {1, 2, 4, 8, 16, 32};
  EXPECT_EQ(CatmullRomSample(1.0f, 4, p), 4.0f) << "k = 0, u = 1: p2";
  EXPECT_EQ(CatmullRomSample(0.0f, 4, p), 2.0f);
  EXPECT_EQ(CatmullRomSample(7.0f, 4, p), 4.0f) << "t clamped to 1";
  EXPECT_EQ(CatmullRomSample(-1.0f, 4, p), 2.0f) << "t clamped to 0";
  // n = 6: s = t x 3; t = 1/3 is knot k = 1 with u = 0: p2.
  EXPECT_NEAR(CatmullRomSample(1.0f / 3.0f, 6, p), 4.0f, 1e-5f);
  // At t = 1, s = 3 would make k = 3 and need p[6], past the end. Held at k = 2 with u = 1, the
  // result is p[4] = 16.
  EXPECT_NEAR(CatmullRomSample(1.0f, 6, p), 16.0f, 1e-5f) << "k stops at n - 4";

  const MapCoords m = LerpMapPosition(MapCoords(100, 200, 1.0f), MapCoords(103, 190, 3.0f), 0.5f);
  EXPECT_EQ(m.x, 102) << "101.5 rounds to nearest, away from zero";
  EXPECT_EQ(m.z, 195);
  EXPECT_EQ(m.height, 2.0f);
}

TEST_F(CachesTest, TheMaterialTableSharesItsSlotsAndTheFirstGetterDecides) {
  TW3DMaterial* sheet = GetSpriteSheetMaterial(0);  // slot 3
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(GetParticleMaterial(3), sheet);
  EXPECT_EQ(sheet->blendMode, 13);
  EXPECT_EQ(sheet->flags & 0x05, 0x05) << "flags 1 and 4";
  EXPECT_EQ(sheet->flags & 0x10, 0);

  // Slot 7 is asked for in the opposite order to slot 3, particle getter first. Flag 0x10 shows
  // which getter made the material, and the later getter returns it unchanged.
  TW3DMaterial* stars = GetParticleMaterial(7);
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ(stars->flags & 0x10, 0x10);
  EXPECT_NE(stars->texture, nullptr) << "table entry 7 is the world's S_LightSheetStars";
  EXPECT_EQ(GetSpriteSheetMaterial(4), stars) << "made first by the particle getter";

  int32_t frame = -1;
  // 21 = 1 x 16 + 5, so this is frame 5 of the second sheet. Frame 32 would need a third sheet in
  // slot 12, which the table does not have.
  TW3DMaterial* gesture = GetGestureFrameMaterial(21, &frame);
  ASSERT_NE(gesture, nullptr);
  EXPECT_EQ(frame, 5);
  EXPECT_EQ(gesture->blendMode, 6);
  EXPECT_EQ(GetParticleMaterial(11), gesture) << "21 / 16 = sheet 1, slot 11 (S_Gesture1)";
  EXPECT_EQ(GetGestureFrameMaterial(32, &frame), nullptr);
  EXPECT_EQ(GetParticleMaterial(12), nullptr);
  EXPECT_EQ(GetParticleMaterial(-1), nullptr);

  EXPECT_EQ(GetSpriteSheet3Material()->blendMode, 13);
  // Flag 1 is set and flag 4 clear, where the material of slot 3 carries both.
  EXPECT_EQ(GetSpriteSheet3SolidMaterial()->flags & 0x05, 0x01);
  EXPECT_EQ(GetSpriteSheet3Material()->texture, GetSpriteSheet3SolidMaterial()->texture) << "one texture";
  EXPECT_EQ(GetStaticMaterial()->blendMode, 18);
}

TEST_F(CachesTest, BlendOptionsRewriteModesInTheirOrder) {
  // In the options, byte 0 forces mode 13, byte 1 picks the additive variant, byte 2 makes the
  // material two-sided, and byte 4 when clear turns 6 into 3. With byte 1 clear, 5, 9 and 12
  // become 6, 16 and 13; with it set, 6, 16 and 13 become 5, 9 and 12.
  struct Case {
    int mode;
    MeshOptions options;
    int expected;
    bool twoSided;
  } cases[] = {
      {4, {{0, 0, 1, 0, 0}}, 8, true},    // 4 -> 6, byte 4 off -> 3, mapping -> 8
      {4, {{0, 0, 0, 0, 1}}, 6, false},   // 4 -> 6, 6 stays without byte 1
      {6, {{0, 1, 0, 0, 1}}, 5, false},   // keep additive variants
      {5, {{0, 0, 0, 0, 1}}, 6, false},
      {12, {{0, 0, 1, 0, 1}}, 13, true},
      {2, {{0, 0, 0, 0, 1}}, 8, false},
      {9, {{0, 0, 0, 0, 1}}, 16, false},
      {16, {{0, 1, 0, 0, 1}}, 9, false},
      {8, {{0, 1, 0, 0, 1}}, 3, false},
      {7, {{1, 0, 0, 0, 1}}, 13, false},  // forced 13
      {7, {{1, 1, 0, 0, 1}}, 12, false},  // forced 13, additive variant 12
      {7, {{0, 0, 0, 0, 1}}, 7, false},   // other modes unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    TW3DMaterial m{};
    m.blendMode = c.mode;
    // The flag starts as the opposite of what is expected, so a call that left it alone would fail
    // in either case.
    m.flags = c.twoSided ? 0 : 0x01;  // the flag is set or cleared, never kept
    ApplyMaterialBlendOptions(&m, c.options);
    EXPECT_EQ(m.blendMode, c.expected);
    EXPECT_EQ((m.flags & 0x01) != 0, c.twoSided);
  }
}

TEST_F(CachesTest, MeshesAreCachedByNameAndOptions) {
  const std::filesystem::path file = WriteCube(Scratch("cube.t3d"));
  const std::string name = file.string();
  const MeshOptions plain{{0, 0, 1, 0, 1}};
  // Byte 3 asks for the options at load time. Mode 4 then goes to 6, to 3 because byte 4 is clear,
  // and to 8, as in the first row of the blend table.
  const MeshOptions applied{{0, 0, 1, 1, 0}};  // applied at load: mode 4 -> 8
  TW3DMesh* a = GetMeshByName(name.c_str(), plain);
  TW3DMesh* b = GetMeshByName(name.c_str(), applied);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b) << "other options load the file again";
  EXPECT_EQ(GetMeshByName(name.c_str(), plain), a);
  EXPECT_EQ(GetMeshByNameDefault(name.c_str()), a) << "the default options are {0, 0, 1, 0, 1}";
  EXPECT_EQ(PSysCaches::CachedMeshCount(), 2);
  EXPECT_EQ(FirstPrimitive(a).material.blendMode, 4) << "options not applied without byte 3";
  EXPECT_EQ(FirstPrimitive(b).material.blendMode, 8);

  // This rewrites the cached mesh in place, so whoever holds the same name and options sees mode
  // 11 too.
  ReplaceMaterialBlend(a, 4, 11);
  EXPECT_EQ(FirstPrimitive(a).material.blendMode, 11);
  // A null mesh must be accepted quietly; there is no result to compare, only that both calls
  // return.
  ReplaceMaterialBlend(nullptr, 4, 11);
  ApplyMeshBlendOptions(nullptr, plain);

  const std::string missing = Scratch("no_such_mesh.t3d").string();
  // The lookup has to come before the copy: it records the miss that the next lookup still reports
  // although the file now exists.
  EXPECT_EQ(GetMeshByName(missing.c_str(), plain), nullptr);
  std::filesystem::copy_file(file, missing);
  EXPECT_EQ(GetMeshByName(missing.c_str(), plain), nullptr) << "a missing mesh is remembered, not opened again";
  PSysCaches::Clear();
  EXPECT_NE(GetMeshByName(missing.c_str(), plain), nullptr) << "clearing the caches forgets the miss";
}

TEST_F(CachesTest, TheMeshBuilderGivesEachFaceThreeVerticesOfItsOwn) {
  const std::filesystem::path file = WriteCube(Scratch("cube.t3d"));
  // The test owns this mesh and releases it itself. The primitive below points into it, so the
  // release comes last.
  TW3DMesh* cube = LoadMeshFile(file.string().c_str());
  ASSERT_NE(cube, nullptr);
  const TW3DPrimitive& prim = FirstPrimitive(cube);

  MeshBuilder builder;
  builder.matrix = AxisAngleToMatrix(kPi / 2, {0, 1, 0});  // x turns to -z
  // Elements 9 to 11 hold the translation. Were it applied to normals, the x checked below would
  // be off by 7.
  builder.matrix.m[9] = 7;                                   // a translation normals ignore
  ASSERT_TRUE(builder.AddFace(prim, 0));                     // corners 0, 1, 2
  ASSERT_TRUE(builder.AddFace(prim, 1));                     // corners 0, 2, 3
  EXPECT_EQ(builder.VertexCount(), 6) << "corners 0 and 2 are not shared";
  EXPECT_EQ(builder.TriangleCount(), 2);
  EXPECT_EQ(builder.triangles, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(builder.positions[1].x, 1.0f) << "positions copied";
  EXPECT_EQ(builder.positions[1].y, -1.0f);
  const TW3DVertex& corner1 = prim.vertices[1];
  EXPECT_NEAR(builder.normals[1].x, corner1.nz, 1e-6f) << "normals turned: (x, y, z) -> (z, y, -x)";
  EXPECT_NEAR(builder.normals[1].y, corner1.ny, 1e-6f);
  EXPECT_NEAR(builder.normals[1].z, -corner1.nx, 1e-6f);
  // The coordinates are stored flat, two to a vertex, so index 2 is the u of the second vertex.
  EXPECT_EQ(builder.uvs[2], 1.0f);
  EXPECT_FALSE(builder.AddFace(prim, 12));
  EXPECT_FALSE(builder.AddFace(prim, -1));
  EXPECT_EQ(builder.VertexCount(), 6);
  EXPECT_EQ(builder.positions.capacity(), MeshBuilder::kVertexStep);
  // 51 vertices must overflow one step and fit in two, so the check holds for a step of 26 to 50.
  // The remainder keeps the face numbers within the cube's twelve.
  for (int i = 0; i < 15; ++i) builder.AddFace(prim, i % 12);  // 17 faces, 51 vertices
  EXPECT_EQ(builder.positions.capacity(), 2 * MeshBuilder::kVertexStep) << "grown by one step";

  // Random points on the mesh lie on the cube's surface.
  for (int i = 0; i < 20; ++i) {
    TW3DVector p{0, 0, 0};
    RandomPointOnMesh(cube, &p, nullptr);
    // On the surface of this cube the largest absolute coordinate is 1, whichever side the point
    // fell on.
    const float m = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    EXPECT_NEAR(m, 1.0f, 1e-5f);
  }
  TW3DMesh::Release(cube);
}

TEST_F(CachesTest, RawFrameTexturesCutTheirGridAndRefuseTheWrongSize) {
  // A 2 x 2 grid of 2 x 2 one-byte frames: byte i of the file is i.
  std::vector<char> bytes(16);
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<char>(i);
  {
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
    // load.
    std::ofstream(Scratch("frames.raw"), std::ios::binary).write(bytes.data(), 16);
  }
  const std::string frames = Scratch("frames.raw").string();
  RawFrameTexture t;
  // Side 2, one byte a pixel, four frames in the file and three in use: 2 x 2 x 1 x 4 matches the
  // 16 bytes.
  ASSERT_TRUE(t.Load(frames.c_str(), 2, 1, 4, 3));
  EXPECT_EQ(t.framesInUse, 3);
  // Frame k pixel (x, y) = ((k / 2) x 2 + y) x 4 + (k mod 2) x 2 + x.
  const std::vector<uint8_t> expected[3] = {{0, 1, 4, 5}, {2, 3, 6, 7}, {8, 9, 12, 13}};
  // For example, frame 1 pixel (0, 1) is byte (0 x 2 + 1) x 4 + 1 x 2 + 0 = 6, the third value of
  // its row.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(std::vector<uint8_t>(t.Frame(k), t.Frame(k) + 4), expected[k]) << "frame " << k;
  }
  // The same object is loaded again, so the refusal must also drop the frames of the earlier,
  // successful load.
  EXPECT_FALSE(t.Load(frames.c_str(), 2, 1, 5, 5)) << "16 bytes are not 2 x 2 x 1 x 5";
  EXPECT_FALSE(t.HasFrames()) << "and nothing is kept";
}

TEST_F(CachesTest, SpheresAndRotations) {
  // Radius 2 about x = 1, so the surface crosses the x axis at -1 and 3. The last argument of the
  // containment test widens the radius: at 2.5, x = 3 is inside.
  const Sphere s{2.0f, {1, 0, 0}};
  EXPECT_TRUE(SphereContains(s, {2.9f, 0, 0}, 0.0f));
  EXPECT_FALSE(SphereContains(s, {3.0f, 0, 0}, 0.0f)) << "on the surface is outside";
  EXPECT_TRUE(SphereContains(s, {3.0f, 0, 0}, 0.5f));
  TW3DVector stop{0, 0, 0};
  // The segment starts outside and ends at the centre; it is cut where it enters, at x = 3.
  ASSERT_TRUE(SphereClipSegment(s, {10, 0, 0}, {1, 0, 0}, 0.0f, &stop));
  EXPECT_NEAR(stop.x, 3.0f, 1e-5f);
  EXPECT_FALSE(SphereClipSegment(s, {10, 5, 0}, {-10, 5, 0}, 0.0f, &stop)) << "passes above";
  TW3DVector v{-1, -1, 0};
  // v . n = -1, so v - 2(v . n)n = (-1 + 2, -1, 0): the part along the normal flips and the rest
  // stays.
  SphereReflect(s, {3, 0, 0}, &v);  // normal +x at the surface point
  EXPECT_NEAR(v.x, 1.0f, 1e-6f);
  EXPECT_NEAR(v.y, -1.0f, 1e-6f);

  TW3DMatrix m = AxisAngleToMatrix(kPi / 2, {0, 5, 0});  // the axis is normalised
  TW3DVector x{1, 0, 0};
  m.TransformPoint(x);
  EXPECT_NEAR(x.x, 0.0f, 1e-6f);
  EXPECT_NEAR(x.z, -1.0f, 1e-6f);
  TW3DMatrix r{{1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6}};
  // The turn is applied after the matrix's own move and about the origin, so the translation turns
  // as well: (1, 0, 0) goes to (5, 5, 6), then to (-5, -5, 6).
  RotateMatrixAboutAxis(kPi, {0, 0, 1}, &r);
  TW3DVector o{1, 0, 0};
  r.TransformPoint(o);
  EXPECT_NEAR(o.x, -5.0f, 1e-5f) << "(1 + 4) turned half round z";
  EXPECT_NEAR(o.y, -5.0f, 1e-5f);
  EXPECT_NEAR(o.z, 6.0f, 1e-5f);
}

}  // namespace
