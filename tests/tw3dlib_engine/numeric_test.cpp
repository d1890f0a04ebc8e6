// The reciprocal-square-root table block, horizontal angles and the visual
// random range.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/win/crand.h"
#include "tests/support/debug_capture.h"
#include "tw3dlib/engine/angle_xz.h"
#include "tw3dlib/engine/inv_sqrt_table.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/maths/fast_inv_sqrt.h"

namespace {

// FastInvSqrt's rule, with its first guess read from the block instead.
float InvSqrtFromTable(const std::uint8_t* table, float x) {
  const std::uint32_t b = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t e = (b >> 23) & 0xFF;
  const float y0 =
      std::bit_cast<float>(((0x5F000000u - (e << 22)) & 0xFF800000u) | (std::uint32_t{table[(b >> 17) & 0x7F]} << 15));
  return y0 * (3.0f - y0 * y0 * x) * 0.5f;
}

TEST(InvSqrtTable, OpensAnEngineBlockThatReproducesFastInvSqrtAndClosesOnce) {
  const std::int32_t blocks = TW3DMem::LiveBlocks();
  ASSERT_EQ(InvSqrtTable(), nullptr);
  ASSERT_TRUE(TW3DRender::BuildRsqrtTable());
  const std::uint8_t* table = InvSqrtTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks + 1);
  EXPECT_EQ(table[64], 255);
  // Every entry, at both exponent parities and far from 1.
  for (std::uint32_t i = 0; i < 128; ++i) {
    const float v = std::bit_cast<float>((i | 0x1F80u) << 17);
    for (float scale : {1.0f, 4.0f, 0.25f, 1024.0f, 1.0f / 4096.0f}) {
      const float x = v * scale;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(InvSqrtFromTable(table, x)), std::bit_cast<std::uint32_t>(FastInvSqrt(x)))
          << "entry " << i << " x " << x;
    }
  }
  EXPECT_NEAR(InvSqrtFromTable(table, 1.0f), 0.9999943f, 1e-7f);
  EXPECT_NEAR(InvSqrtFromTable(table, 4.0f), 0.4999971f, 1e-7f);
  EXPECT_FLOAT_EQ(InvSqrtFromTable(table, 2.0f), 0.70710677f);

  testsupport::DebugCapture capture;
  EXPECT_TRUE(OpenInvSqrtTable());  // refused: the same block stays
  EXPECT_EQ(InvSqrtTable(), table);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks + 1);
  TW3DRender::FreeRsqrtTable();
  EXPECT_EQ(InvSqrtTable(), nullptr);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks);
  CloseInvSqrtTable();  // reported and ignored
  EXPECT_EQ(capture.Text(), "InvSqrtTable::Open already open.\nInvSqrtTable::Close not open.\n");
}

TEST(AngleXZ, EveryQuadrantAndTheAxesFallIn0To2Pi) {
  struct Case {
    TW3DVector to;
    float angle;
  };
  const float pi = 3.14159265f;
  const Case cases[] = {
      {{1, 0, 0}, 0.0f},        {{1, 7, 1}, pi / 4},      {{0, 0, 1}, pi / 2},
      {{-1, 0, 1}, 3 * pi / 4}, {{-1, 0, 0}, pi},         {{-1, 0, -1}, 5 * pi / 4},
      {{0, 5, -1}, 4.712389f},  {{1, 0, -1}, 7 * pi / 4}, {{1, 0, -1e-3f}, 2 * pi - 1e-3f},
  };
  const TW3DVector origin{0, 0, 0};
  const TW3DVector offset{10, -3, -20};
  for (const Case& c : cases) {
    const float a = AngleXZ(origin, c.to);
    EXPECT_NEAR(a, c.angle, 2e-6f) << c.to.x << "," << c.to.z;
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, 6.2831855f);
    EXPECT_EQ(AngleOfXZ(c.to), a);
    const TW3DVector to{offset.x + c.to.x, offset.y + c.to.y, offset.z + c.to.z};
    EXPECT_NEAR(AngleXZ(offset, to), c.angle, 2e-5f);
  }
  // Straight above: no direction, angle 0 (never NaN).
  EXPECT_EQ(AngleXZ(origin, {0, 10, 0}), 0.0f);
}

// The visuals draw from a generator of their own: the same values from the
// same seed across the range, whatever the shared generator (the audio's)
// is asked for in between.
TEST(RandomFloatRange, FollowsTheVisualsOwnGeneratorAcrossTheRangeWhateverTheSharedOneDraws) {
  SeedVisualRand(77);
  float expected[64];
  for (float& e : expected) e = static_cast<float>(VisualRand());
  SeedVisualRand(77);
  platform::CSRand(77);
  for (float r : expected) {
    platform::CRand();  // the audio's draws at any time
    const float v = RandomFloatRange(-2.0f, 6.0f);
    EXPECT_FLOAT_EQ(v, -2.0f + r * (1.0f / 32767.0f) * 8.0f);
    EXPECT_GE(v, -2.0f);
    EXPECT_LE(v, 6.0f);
  }
  EXPECT_EQ(RandomFloatRange(3.0f, 3.0f), 3.0f);
  // Every whole number 0..32767, not one value over and over.
  int lowest = 32767, highest = 0;
  for (const float e : expected) {
    lowest = std::min(lowest, static_cast<int>(e));
    highest = std::max(highest, static_cast<int>(e));
  }
  EXPECT_LT(lowest, 8192);
  EXPECT_GT(highest, 24576);
}

// An installed source is drawn instead of the visuals' own generator (which
// is left where it was), its values held to 0..32767; taking it away draws
// from the own generator again.
int g_sourceDraws = 0;
int TestSource() {
  static const int kValues[] = {0, 32767, 16384, 40000, -5};
  return kValues[g_sourceDraws++ % 5];
}

TEST(RandomFloatRange, DrawsFromAnInstalledSourceAndLeavesTheOwnGenerator) {
  SeedVisualRand(5);
  const int next = VisualRand();
  SeedVisualRand(5);
  SetRandomFloatSource(&TestSource);
  const float expected[] = {-2.0f, 6.0f, -2.0f + 16384.0f * (1.0f / 32767.0f) * 8.0f, 6.0f, -2.0f};
  for (float e : expected) EXPECT_FLOAT_EQ(RandomFloatRange(-2.0f, 6.0f), e);
  SetRandomFloatSource(nullptr);
  EXPECT_EQ(g_sourceDraws, 5);
  EXPECT_FLOAT_EQ(RandomFloatRange(0.0f, 32767.0f), static_cast<float>(next));
}

}  // namespace
