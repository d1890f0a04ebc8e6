// The game's own sine and cosine and the angle functions built on them: close
// to the true values (the maths library as the oracle), exact at the
// quadrant points, and bit for bit what the pinned digests say, so a change
// of implementation, compiler or maths library cannot move game state
// unnoticed.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/things/collisionshape.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"
#include "tw3dlib/maths/vector.h"

namespace {

// FNV-1a over 32-bit words.
struct Digest {
  uint64_t value = 14695981039346656037ull;
  void Add(uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      value ^= (word >> (8 * i)) & 0xFFu;
      value *= 1099511628211ull;
    }
  }
  void Add(float f) { Add(std::bit_cast<uint32_t>(f)); }
  void Add(int32_t v) { Add(static_cast<uint32_t>(v)); }
};

// The angles the digests run over: a fine sweep over several turns both ways,
// plus the points at the quadrant edges.
template <typename F>
void ForEachAngle(F f) {
  for (int32_t i = -40000; i <= 40000; ++i) f(static_cast<float>(i) * 0.0005f);
  for (int32_t q = -16; q <= 16; ++q) f(static_cast<float>(q) * 1.5707963267948966f);
  f(1.0e7f);
  f(-3.0e9f);
}

TEST(GameTrig, CloseToTheTrueValues) {
  double worst = 0.0;
  ForEachAngle([&](float a) {
    if (std::fabs(a) > 1000.0f) return;
    float s = 0.0f;
    float c = 0.0f;
    GameSinCos(a, &s, &c);
    worst = std::fmax(worst, std::fabs(static_cast<double>(s) - std::sin(static_cast<double>(a))));
    worst = std::fmax(worst, std::fabs(static_cast<double>(c) - std::cos(static_cast<double>(a))));
    EXPECT_EQ(s, GameSin(a));
    EXPECT_EQ(c, GameCos(a));
  });
  EXPECT_LT(worst, 1.2e-7);  // within rounding of a float
  EXPECT_EQ(GameSin(0.0f), 0.0f);
  EXPECT_EQ(GameCos(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(GameSin(1.5707964f), 1.0f);
  EXPECT_FLOAT_EQ(GameCos(3.1415927f), -1.0f);
  EXPECT_TRUE(std::isnan(GameSin(INFINITY)));
  EXPECT_TRUE(std::isnan(GameCos(NAN)));
}

TEST(GameTrig, SineAndCosineDigestsArePinned) {
  Digest sine;
  Digest cosine;
  ForEachAngle([&](float a) {
    sine.Add(GameSin(a));
    cosine.Add(GameCos(a));
  });
  EXPECT_EQ(sine.value, 0xc388e0a5f4193e6full) << std::hex << sine.value;
  EXPECT_EQ(cosine.value, 0xf30c5d8a9a67424cull) << std::hex << cosine.value;
}

TEST(GameTrig, AngleFunctionDigestsArePinned) {
  Digest offsets;
  Digest sectors;
  Digest footprints;
  int32_t step = 0;
  ForEachAngle([&](float a) {
    if (std::fabs(a) > 100.0f || (step++ % 7) != 0) return;
    const MapCoords offset = MapOffsetByAngle(a, 37.5f);
    offsets.Add(offset.x);
    offsets.Add(offset.z);
    MapCoords moved(0x01000000, 0x00800000, 0.0f);
    MapMoveByAngle(&moved, a, 12.25f);
    offsets.Add(moved.x);
    offsets.Add(moved.z);
    TW3DVector v;
    VectorFromAngle(a, 3.5f, &v);
    offsets.Add(v.x);
    offsets.Add(v.y);
    offsets.Add(v.z);
    const TW3DVector origin{100.0f, 0.0f, 200.0f};
    const TW3DVector point{100.0f + static_cast<float>((step * 37) % 41 - 20), 0.0f,
                           200.0f + static_cast<float>((step * 53) % 43 - 21)};
    sectors.Add(IsInAngleSector(origin, a, 0.6f, point));
    // A long body's collision shape: its centre and first row circle turn with the angle.
    MeshBounds meshes[2];
    meshes[1].centre[0] = 1.5f;
    meshes[1].centre[1] = 2.0f;
    meshes[1].centre[2] = -3.25f;
    meshes[1].halfExtent[0] = 12.0f;
    meshes[1].halfExtent[2] = 4.0f;
    SetMeshList(meshes, 2);
    DisplayObject object;
    object.SetMesh(1);
    BuildPlacementMatrix(MapCoords(65536, 131072, 1.0f), a, 1.5f, 0.0f, 0.0f, &object.matrix);
    object.angle = a;
    object.scale = 1.5f;
    CollisionShapeRef shape;
    shape.FromDisplayObject(object);
    footprints.Add(shape.Get()->x);
    footprints.Add(shape.Get()->z);
    footprints.Add(shape.Get()->subShapes->At(0)->x);
    footprints.Add(shape.Get()->subShapes->At(0)->z);
    SetMeshList(nullptr, 0);
  });
  EXPECT_EQ(offsets.value, 0x4e3646c7414a0549ull) << std::hex << offsets.value;
  EXPECT_EQ(sectors.value, 0x2d15046d8b48fb44ull) << std::hex << sectors.value;
  EXPECT_EQ(footprints.value, 0xf685a848ea383c93ull) << std::hex << footprints.value;
}

}  // namespace

// The base-2 logarithm the creature's decision trees take of every share of
// lessons: close to the maths library's, exact at powers of two, pinned bit
// for bit over the shares k/n of up to 16 lessons and a sweep beyond.
TEST(GameTrig, TheLogarithmIsCloseExactAtPowersOfTwoAndPinned) {
  double worst = 0.0;
  Digest log2s;
  auto add = [&](double x) {
    const double y = GameLog2(x);
    worst = std::fmax(worst, std::fabs(y - std::log2(x)));
    const uint64_t bits = std::bit_cast<uint64_t>(y);
    log2s.Add(static_cast<uint32_t>(bits));
    log2s.Add(static_cast<uint32_t>(bits >> 32));
  };
  for (int32_t n = 1; n <= 16; ++n)
    for (int32_t k = 1; k <= n; ++k) add(static_cast<double>(k) / static_cast<double>(n));
  for (int32_t i = 1; i <= 20000; ++i) add(static_cast<double>(i) * 0.0137);
  EXPECT_LT(worst, 1e-14);
  for (int32_t e = -30; e <= 30; ++e) EXPECT_EQ(GameLog2(std::ldexp(1.0, e)), static_cast<double>(e));
  EXPECT_EQ(GameLog2(0.0), -INFINITY);
  EXPECT_EQ(GameLog2(-1.0), -INFINITY);
  EXPECT_TRUE(std::isnan(GameLog2(NAN)));
  EXPECT_EQ(log2s.value, 0x5d963e07870d9a7bull) << std::hex << log2s.value;
}
