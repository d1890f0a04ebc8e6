// The textured triangle span rasteriser: record and tables in engine memory,
// exact pixels of small triangles, sampling steps, and clipping.
#include "tw3dlib/shadow/span_raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tw3dlib/engine/tw3d_mem.h"

namespace {

constexpr int kFix = 65536;

// An 8 x 8 target inside a larger guarded picture: 2 rows and columns of
// margin on every side.
class SpanRasterTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 8, kMargin = 2, kPitch = kSize + 2 * kMargin;
  static constexpr std::uint16_t kGuard = 0x0ABC;

  void SetUp() override {
    raster_ = TW3DSpanRaster::Create();
    ASSERT_NE(raster_, nullptr);
    picture_.assign(kPitch * kPitch, kGuard);
    source_.assign(64 * 64, 0xFF);
    target_.pixels = picture_.data() + kMargin * kPitch + kMargin;
    target_.source = source_.data();
    target_.pitch = kPitch;
    target_.width = kSize;
    target_.height = kSize;
    Clear();
    TW3DSpanRaster::SetTarget(raster_, &target_);
  }
  void Clear() {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) At(x, y) = 0;
  }
  void TearDown() override { TW3DSpanRaster::Destroy(raster_); }

  std::uint16_t& At(int x, int y) { return picture_[(y + kMargin) * kPitch + x + kMargin]; }
  // The target as text, one character a pixel: '.' untouched, else the top
  // nibble's value (bits 12..15) as a digit.
  std::string Rows() {
    std::string text;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) text += At(x, y) == 0 ? '.' : static_cast<char>('0' + (At(x, y) >> 12));
      text += '\n';
    }
    return text;
  }
  bool MarginIntact() {
    for (int y = -kMargin; y < kSize + kMargin; ++y)
      for (int x = -kMargin; x < kSize + kMargin; ++x) {
        const bool inside = x >= 0 && x < kSize && y >= 0 && y < kSize;
        if (!inside && At(x, y) != kGuard) return false;
      }
    return true;
  }

  TW3DSpanRaster* raster_ = nullptr;
  std::vector<std::uint16_t> picture_;
  std::vector<std::uint8_t> source_;
  TW3DSpanTarget target_;
};

TEST_F(SpanRasterTest, ATriangleSetsItsRowsBothEndsIncluded) {
  At(1, 1) = 0x0123;  // other bits are kept
  TW3DSpanRaster::DrawTriangle(raster_, {0, 4, 0, 0}, {4, 0, 0, 0}, {0, 0, 0, 0});
  EXPECT_EQ(Rows(),
            "77777...\n"
            "7777....\n"
            "777.....\n"
            "77......\n"
            "7.......\n"
            "........\n"
            "........\n"
            "........\n");
  EXPECT_EQ(At(1, 1), 0x7123);
  EXPECT_EQ(raster_->firstRow, 0);
  EXPECT_EQ(raster_->lastRow, 4);
  EXPECT_TRUE(MarginIntact());
}

TEST_F(SpanRasterTest, FlatEdgesAndFlatTriangles) {
  // Flat bottom: rows 2..6 widen to columns 1..5 on row 6.
  TW3DSpanRaster::DrawTriangle(raster_, {3, 2, 0, 0}, {5, 6, 0, 0}, {1, 6, 0, 0});
  EXPECT_EQ(Rows(),
            "........\n"
            "........\n"
            "...7....\n"
            "..77....\n"
            "..777...\n"
            ".7777...\n"
            ".77777..\n"
            "........\n");
  // All three corners on one row: one run from the leftmost to the rightmost.
  Clear();
  TW3DSpanRaster::DrawTriangle(raster_, {4, 3, 0, 0}, {1, 3, 0, 0}, {6, 3, 0, 0});
  EXPECT_EQ(Rows().substr(3 * 9, 9), ".777777.\n");
}

TEST_F(SpanRasterTest, SourceIsSampledInIntegerStepsAcrossEachRun) {
  // Column c of the source holds c * 32, so a pixel shows the column it sampled.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) source_[y * 64 + x] = static_cast<std::uint8_t>((x & 7) * 32);
  // u runs 0 .. 7 across 8 pixels: steps of 7/8.
  TW3DSpanRaster::DrawTriangle(raster_, {0, 0, 0, 0}, {7, 0, 7 * kFix, 0}, {0, 7, 0, 0});
  EXPECT_EQ(Rows().substr(0, 9), "..123456\n");  // columns 0, 0, 1, 2 .. 6; column 0 is value 0
  // u past the source's 64 texels wraps: 64 + 3 samples column 3.
  Clear();
  TW3DSpanRaster::DrawTriangle(raster_, {2, 1, 67 * kFix, 0}, {2, 1, 67 * kFix, 0}, {2, 1, 67 * kFix, 0});
  EXPECT_EQ(At(2, 1), 3 << 12);
}

TEST_F(SpanRasterTest, PartsOutsideTheTargetAreSkipped) {
  TW3DSpanRaster::DrawTriangle(raster_, {-6, -3, 0, 0}, {12, 4, 0, 0}, {-6, 11, 0, 0});
  EXPECT_TRUE(MarginIntact());
  EXPECT_EQ(At(0, 0), 0x7000);
  EXPECT_EQ(At(7, 4), 0x7000);

  // Wholly outside, or beyond the coordinate range: nothing.
  Clear();
  TW3DSpanRaster::DrawTriangle(raster_, {-20, 0, 0, 0}, {-10, 0, 0, 0}, {-15, 7, 0, 0});
  TW3DSpanRaster::DrawTriangle(raster_, {0, 20, 0, 0}, {7, 20, 0, 0}, {3, 30, 0, 0});
  TW3DSpanRaster::DrawTriangle(raster_, {0, 0, 0, 0}, {1 << 30, 0, 0, 0}, {0, 7, 0, 0});
  EXPECT_EQ(Rows(), "........\n........\n........\n........\n........\n........\n........\n........\n");
  EXPECT_TRUE(MarginIntact());
}

TEST_F(SpanRasterTest, TablesFollowTheTargetHeight) {
  EXPECT_EQ(raster_->tableHeight, kSize);
  const TW3DSpanEdge* left = raster_->left;
  TW3DSpanTarget same = target_;
  TW3DSpanRaster::SetTarget(raster_, &same);
  EXPECT_EQ(raster_->left, left);  // same height: kept

  const std::int32_t blocks = TW3DMem::LiveBlocks();
  TW3DSpanTarget taller = target_;
  taller.height = 40;
  TW3DSpanRaster::SetTarget(raster_, &taller);
  EXPECT_EQ(raster_->tableHeight, 40);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks);  // two freed, two made

  TW3DSpanTarget empty = target_;
  empty.height = 0;
  TW3DSpanRaster::SetTarget(raster_, &empty);
  EXPECT_EQ(raster_->tableHeight, 0);
  EXPECT_EQ(raster_->left, nullptr);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks - 2);
  TW3DSpanRaster::DrawTriangle(raster_, {0, 0, 0, 0}, {4, 0, 0, 0}, {0, 4, 0, 0});  // no tables: nothing
}

TEST(SpanRasterRecordTest, CreateAndDestroyBalanceEngineMemory) {
  const std::int32_t blocks = TW3DMem::LiveBlocks();
  TW3DSpanRaster* raster = TW3DSpanRaster::Create();
  ASSERT_NE(raster, nullptr);
  EXPECT_EQ(raster->target, nullptr);
  EXPECT_EQ(raster->tableHeight, 0);
  EXPECT_EQ(raster->left, nullptr);
  TW3DSpanTarget target;
  target.height = 16;
  TW3DSpanRaster::SetTarget(raster, &target);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks + 3);
  TW3DSpanRaster::Destroy(raster);
  TW3DSpanRaster::Destroy(nullptr);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks);
}

}  // namespace
