// The one-bit shadow mask: edge walking, span filling with exact bits, the
// coverage tables and the conversion into texels.
#include "tw3dlib/shadow/shadow_mask.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "tests/support/debug_capture.h"
#include "tw3dlib/options/graphics_options.h"

namespace {

constexpr int kPitch = 32;  // 128 columns
using Mask = std::array<std::uint8_t, 1024>;

class ShadowMaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TW3DShadowMask::SetSize(128, 64));
    TW3DOptions().lowTexture = 0;
    mask_.fill(0);
  }
  void TearDown() override {
    TW3DShadowMask::SetSize(128, 64);
    TW3DOptions().lowTexture = 0;
  }

  // One row's run through a down edge (right end) and an up edge (left end).
  static void Run(int row, int left, int right) {
    TW3DShadowMask::WalkEdge(row, row + 1, right * 65536, 0);
    TW3DShadowMask::WalkEdge(row + 1, row, left * 65536, 0);
  }
  // A polygon given clockwise on screen (y down), integer corners.
  static void Polygon(const std::vector<std::array<int, 2>>& corners) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const auto& a = corners[i];
      const auto& b = corners[(i + 1) % corners.size()];
      const int slope = b[1] != a[1] ? (b[0] - a[0]) * 65536 / (b[1] - a[1]) : 0;
      TW3DShadowMask::WalkEdge(a[1], b[1], a[0] * 65536, slope);
    }
  }
  // The bytes that are not 0, by offset.
  std::map<int, int> Set() const {
    std::map<int, int> bytes;
    for (int i = 0; i < static_cast<int>(mask_.size()); ++i)
      if (mask_[i] != 0) bytes[i] = mask_[i];
    return bytes;
  }

  Mask mask_;
};

TEST_F(ShadowMaskTest, EdgesFillTheirTablesClippedToTheMaskRows) {
  // Down edge from row -5: right table, rows 0..2, x = 10 + (y + 5).
  TW3DShadowMask::WalkEdge(-5, 3, 10 * 65536, 65536);
  EXPECT_EQ(TW3DShadowMask::RightEdge(0), 15);
  EXPECT_EQ(TW3DShadowMask::RightEdge(2), 17);
  EXPECT_EQ(TW3DShadowMask::LowestRow(), 0);
  EXPECT_EQ(TW3DShadowMask::HighestRow(), 2);

  // Up edge: left table from its upper end, x = 20 - (y - 10), rows 2..9.
  TW3DShadowMask::WalkEdge(10, 2, 20 * 65536, -65536);
  EXPECT_EQ(TW3DShadowMask::LeftEdge(2), 28);
  EXPECT_EQ(TW3DShadowMask::LeftEdge(9), 21);
  EXPECT_EQ(TW3DShadowMask::HighestRow(), 9);

  // Fractions truncate toward minus infinity: 1.5, 2, 2.5, 3 and -0.5.
  TW3DShadowMask::WalkEdge(20, 24, 0x18000, 0x8000);
  EXPECT_EQ(TW3DShadowMask::RightEdge(20), 1);
  EXPECT_EQ(TW3DShadowMask::RightEdge(21), 2);
  EXPECT_EQ(TW3DShadowMask::RightEdge(22), 2);
  EXPECT_EQ(TW3DShadowMask::RightEdge(23), 3);
  TW3DShadowMask::WalkEdge(30, 31, -0x8000, 0);
  EXPECT_EQ(TW3DShadowMask::RightEdge(30), -1);

  // Clipped at the bottom row; horizontal and off-mask edges touch nothing.
  TW3DShadowMask::WalkEdge(60, 70, 0, 0x8000);
  EXPECT_EQ(TW3DShadowMask::RightEdge(63), 1);
  EXPECT_EQ(TW3DShadowMask::HighestRow(), 63);
  const std::int32_t before = TW3DShadowMask::RightEdge(40);
  TW3DShadowMask::WalkEdge(40, 40, 99 * 65536, 0);
  TW3DShadowMask::WalkEdge(-10, -2, 0, 0);
  TW3DShadowMask::WalkEdge(64, 80, 0, 0);
  EXPECT_EQ(TW3DShadowMask::RightEdge(40), before);
  EXPECT_EQ(TW3DShadowMask::LowestRow(), 0);
  EXPECT_EQ(TW3DShadowMask::HighestRow(), 63);
  TW3DShadowMask::ResetEdges();
  EXPECT_GT(TW3DShadowMask::LowestRow(), TW3DShadowMask::HighestRow());
}

TEST_F(ShadowMaskTest, RunsSetTheirNibbleBits) {
  const struct {
    int row, left, right;
    std::map<int, int> bytes;
  } cases[] = {
      {0, 3, 5, {{0, 0x08}, {1, 0x01}}},                 // even row: low nibbles
      {1, 3, 5, {{0, 0x80}, {1, 0x10}}},                 // odd row: high nibbles
      {2, 14, 35, {{35, 0x0C}, {36, 0x0F}, {37, 0x0F}, {38, 0x0F}, {39, 0x0F}, {40, 0x07}}},
      {4, -5, 3, {{64, 0x07}}},                          // clipped at the left
      {6, 125, 200, {{127, 0x0E}}},                      // clipped at the right
      {63, 0, 128, {}},                                  // a whole odd row, filled below
      {8, 10, 10, {}},                                   // empty
      {8, 12, 4, {}},                                    // reversed: nothing
      {8, -9, -1, {}},                                   // left of the mask
      {8, 128, 140, {}},                                 // right of it
  };
  for (const auto& c : cases) {
    mask_.fill(0);
    Run(c.row, c.left, c.right);
    TW3DShadowMask::FillSpans(mask_.data(), kPitch, 0);
    std::map<int, int> want = c.bytes;
    if (c.row == 63)
      for (int i = 0; i < 32; ++i) want[31 * 32 + i] = 0xF0;
    EXPECT_EQ(Set(), want) << "row " << c.row << " [" << c.left << ", " << c.right << ")";
  }
}

TEST_F(ShadowMaskTest, TrianglesSetExactlyTheirPixels) {
  // Rows y = 0..7 get [0, y): a staircase.
  Polygon({{0, 0}, {8, 8}, {0, 8}});
  TW3DShadowMask::FillSpans(mask_.data(), kPitch, 0);
  EXPECT_EQ(Set(), (std::map<int, int>{{0, 0x10}, {32, 0x73}, {64, 0xFF}, {65, 0x10}, {96, 0xFF}, {97, 0x73}}));

  // The same four columns to the left: only columns 0.. of rows 5..7 remain.
  mask_.fill(0);
  Polygon({{-4, 0}, {4, 8}, {-4, 8}});
  TW3DShadowMask::FillSpans(mask_.data(), kPitch, 0);
  EXPECT_EQ(Set(), (std::map<int, int>{{64, 0x10}, {96, 0x73}}));

  // Entirely left or right of the mask: no bit.
  for (int shift : {-20, 140, 1000}) {
    mask_.fill(0);
    Polygon({{shift, 0}, {shift + 8, 8}, {shift, 8}});
    TW3DShadowMask::FillSpans(mask_.data(), kPitch, 0);
    EXPECT_TRUE(Set().empty()) << shift;
  }

  // Wound the other way the spans are empty.
  mask_.fill(0);
  Polygon({{0, 0}, {0, 8}, {8, 8}});
  TW3DShadowMask::FillSpans(mask_.data(), kPitch, 0);
  EXPECT_TRUE(Set().empty());
}

TEST_F(ShadowMaskTest, OddRowsOnlyPitchAndTheTouchedRange) {
  Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});  // a 4 x 4 square
  TW3DShadowMask::FillSpans(mask_.data(), 40, 1);
  EXPECT_EQ(Set(), (std::map<int, int>{{0, 0xF0}, {40, 0xF0}}));
  EXPECT_GT(TW3DShadowMask::LowestRow(), TW3DShadowMask::HighestRow());

  // The next polygon does not refill the rows of the last one.
  mask_.fill(0);
  Run(10, 0, 1);
  TW3DShadowMask::FillSpans(mask_.data(), kPitch, 0);
  EXPECT_EQ(Set(), (std::map<int, int>{{5 * 32, 0x01}}));
}

TEST_F(ShadowMaskTest, CoverageTables) {
  const struct {
    std::uint16_t base;
    int shift, low, value;
    std::uint16_t texel;
    std::uint8_t density;
  } cases[] = {
      {0, 12, 0, 0xFF, 0x8000, 255},   {0, 12, 0, 0x00, 0x0000, 0},   {0x0F00, 4, 0, 0x0F, 0x0F40, 127},
      {0x0F00, 4, 1, 0x0F, 0x0F40, 63}, {0, 12, 1, 0xFF, 0x8000, 127}, {0x1234, 0, 0, 0x81, 0x1236, 63},
      {0x0100, 20, 0, 0xFF, 0x0100, 255},
  };
  for (const auto& c : cases) {
    TW3DOptions().lowTexture = c.low;
    TW3DShadowMask::BuildTables(c.base, c.shift);
    EXPECT_EQ(TW3DShadowMask::TexelTable()[c.value], c.texel) << std::hex << c.base << " " << c.value;
    EXPECT_EQ(TW3DShadowMask::DensityTable()[c.value], c.density) << std::hex << c.base << " " << c.value;
  }
}

TEST_F(ShadowMaskTest, ToTextureFillsTheInnerTexelsOnly) {
  TW3DShadowMask::BuildTables(0x0123, 12);
  for (int i = 0; i < 1024; ++i) mask_[i] = static_cast<std::uint8_t>(i * 7);
  constexpr int kTexPitch = 40;
  std::vector<std::uint16_t> texels(32 * kTexPitch, 0xDEAD);
  TW3DShadowMask::ToTexture(mask_.data(), texels.data(), kTexPitch);
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < kTexPitch; ++c) {
      const bool inner = r >= 1 && r <= 30 && c >= 1 && c <= 30;
      const std::uint16_t want = inner ? TW3DShadowMask::TexelTable()[mask_[r * 32 + c]] : 0xDEAD;
      ASSERT_EQ(texels[r * kTexPitch + c], want) << r << "," << c;
    }

  // Nothing with a null pointer or fewer than three texel rows.
  std::vector<std::uint16_t> untouched(32 * kTexPitch, 0xDEAD);
  TW3DShadowMask::ToTexture(nullptr, untouched.data(), kTexPitch);
  TW3DShadowMask::ToTexture(mask_.data(), nullptr, kTexPitch);
  ASSERT_TRUE(TW3DShadowMask::SetSize(16, 4));
  TW3DShadowMask::ToTexture(mask_.data(), untouched.data(), kTexPitch);
  EXPECT_EQ(untouched, std::vector<std::uint16_t>(32 * kTexPitch, 0xDEAD));
}

TEST_F(ShadowMaskTest, SizesTheWordsCannotHoldAreRefused) {
  testsupport::DebugCapture capture;
  for (auto [w, h] : {std::pair{0, 64}, {24, 64}, {128, 3}, {128, 0}, {128, 258}}) {
    EXPECT_FALSE(TW3DShadowMask::SetSize(w, h)) << w << " x " << h;
  }
  EXPECT_EQ(TW3DShadowMask::Width(), 128);
  EXPECT_EQ(TW3DShadowMask::Height(), 64);
  EXPECT_NE(capture.Text().find("TW3DShadowMask::SetSize: 24 x 64 refused"), std::string::npos);
  EXPECT_TRUE(TW3DShadowMask::SetSize(32, 256));
}

}  // namespace
