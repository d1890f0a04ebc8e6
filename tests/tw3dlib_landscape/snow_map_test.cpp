// The snow map: discs, melting, the rationed list of blocks to rebuild,
// sampling and the whitening of block textures.
#include "tw3dlib/landscape/snow_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"

namespace {

int gRebuilds = 0;
void CountRebuild(TW3DLandscapeBlock*) { ++gRebuilds; }

class SnowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    map_ = std::make_unique<SnowMap>();
    SnowMap::Init(map_.get());
    SnowMap::SetRebuildFunction(CountRebuild);
    gRebuilds = 0;
  }
  void TearDown() override {
    TW3DLandscape::ResetCaches();
    SnowMap::SetRebuildFunction(nullptr);
    SnowMap::Free(map_.get());
    EXPECT_EQ(SnowMap::Current(), nullptr);
    EXPECT_EQ(SnowMap::NoiseImage(), nullptr);
  }
  float Depth(int row, int column) const { return map_->depth[row * 128 + column]; }
  float Change(int row, int column) const { return map_->change[row * 32 + column]; }
  std::unique_ptr<SnowMap> map_;
};

float Sum(const float* v, int n) {
  float s = 0;
  for (int i = 0; i < n; ++i) s += v[i];
  return s;
}

TEST_F(SnowTest, DiscsAddSnowAndCountItForEveryBlockSharingAPoint) {
  // Equal radii: the outer one becomes inner + 0.01 grid units.
  SnowMap::AddDisc(map_.get(), 1000.0f, 1000.0f, 100.0f, 100.0f, 50.0f);
  EXPECT_EQ(Depth(25, 25), 50.0f);
  EXPECT_EQ(Depth(25, 28), 0.0f);
  // Grid point (25, 24): column 24 is on the edge of block columns 5 and 6.
  EXPECT_EQ(Depth(25, 24), 50.0f);
  EXPECT_GT(Change(6, 5), 0.0f);
  EXPECT_GT(Change(6, 6), 0.0f);
  // The fade between the radii gives less than the amount, never less than nothing.
  SnowMap::AddDisc(map_.get(), 2000.0f, 2000.0f, 40.0f, 200.0f, 100.0f);
  const float ring = Depth(50, 53);  // 3 grid units out: between 1 and 5
  EXPECT_GT(ring, 0.0f);
  EXPECT_LT(ring, 100.0f);
  EXPECT_EQ(Depth(50, 50), 100.0f);
  // Depths stay within 0..255.
  SnowMap::AddDisc(map_.get(), 1000.0f, 1000.0f, 100.0f, 100.0f, 500.0f);
  EXPECT_EQ(Depth(25, 25), 255.0f);
  SnowMap::AddDisc(map_.get(), 1000.0f, 1000.0f, 100.0f, 100.0f, -1000.0f);
  EXPECT_EQ(Depth(25, 25), 0.0f);
}

TEST_F(SnowTest, ADiscOutsideTheGridChangesNothing) {
  for (const auto& p : {std::pair{-5000.0f, 100.0f}, std::pair{100.0f, 9000.0f}, std::pair{5200.0f, 5200.0f}})
    SnowMap::AddDisc(map_.get(), p.first, p.second, 50.0f, 100.0f, 80.0f);
  EXPECT_EQ(Sum(map_->depth, 128 * 128), 0.0f);
  EXPECT_EQ(Sum(map_->change, 32 * 32), 0.0f);
}

TEST_F(SnowTest, MeltingTakesTwoFromOneEighthEveryStep) {
  map_->depth[20 * 128 + 3] = 5.0f;  // ring 1 (rows 16..31)
  map_->depth[21 * 128 + 3] = 1.5f;
  map_->depth[40 * 128 + 3] = 5.0f;  // ring 2
  SnowMap::Melt(map_.get(), 0.31f);
  EXPECT_EQ(map_->meltRing, 1);
  EXPECT_EQ(Depth(20, 3), 3.0f);
  EXPECT_EQ(Depth(21, 3), 0.0f);
  EXPECT_EQ(Depth(40, 3), 5.0f);
  EXPECT_FLOAT_EQ(Change(5, 0), -3.5f);
  SnowMap::Melt(map_.get(), 0.3f);  // 0.31 in all: still ring 2
  EXPECT_EQ(Depth(40, 3), 3.0f);
  // A broken time neither hangs nor poisons the map.
  SnowMap::Melt(map_.get(), 1e30f);
  EXPECT_EQ(Sum(map_->depth, 128 * 128), 0.0f);
  SnowMap::Melt(map_.get(), std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(map_->meltTime, 0.0f);
}

TEST_F(SnowTest, TheChangedListKeepsTheSixteenLargestAndEvictsAtOnce) {
  for (int c = 0; c < 16; ++c) map_->change[1 * 32 + c] = 100.0f + static_cast<float>(c);
  map_->change[1 * 32 + 20] = 90.0f;  // not above 96: stays
  SnowMap::CollectChangedBlocks(map_.get(), 1, 1);
  ASSERT_EQ(SnowMap::ListCount(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(SnowMap::ListValue(i), 115.0f - static_cast<float>(i));
  EXPECT_EQ(Change(1, 5), 0.0f);
  EXPECT_EQ(Change(1, 20), 90.0f);
  EXPECT_EQ(gRebuilds, 0);
  // A seventeenth, larger than 108: takes the first slot below it and the old one is rebuilt now.
  map_->change[2 * 32 + 0] = -108.5f;
  SnowMap::CollectChangedBlocks(map_.get(), 2, 1);
  EXPECT_EQ(gRebuilds, 1);
  EXPECT_EQ(SnowMap::ListCount(), 16);
  EXPECT_EQ(SnowMap::ListValue(7), 108.5f);
  EXPECT_EQ(SnowMap::ListValue(8), 107.0f);
  // One smaller than every entry waits.
  map_->change[3 * 32 + 0] = 97.0f;
  SnowMap::CollectChangedBlocks(map_.get(), 3, 1);
  EXPECT_EQ(Change(3, 0), 97.0f);
  // From row 0 the whole list is sent and emptied first.
  SnowMap::CollectChangedBlocks(map_.get(), 0, 1);
  EXPECT_EQ(gRebuilds, 17);
  EXPECT_EQ(SnowMap::ListCount(), 0);
}

TEST_F(SnowTest, SamplingIsBilinearInsideTheGridAndZeroAtItsFarEdge) {
  map_->depth[10 * 128 + 20] = 100.0f;
  map_->depth[10 * 128 + 21] = 200.0f;
  EXPECT_FLOAT_EQ(SnowMap::Sample(map_.get(), 820.0f, 400.0f), 150.0f);  // grid x 20.5, z 10
  EXPECT_FLOAT_EQ(TW3DLandscape::SampleGrid128(map_.get(), TW3DVector{820.0f, 33.0f, 410.0f}), 112.5f);
  map_->depth[127 * 128 + 127] = 50.0f;
  EXPECT_EQ(SnowMap::Sample(map_.get(), 5080.0f, 100.0f), 0.0f);  // grid 127
  EXPECT_EQ(SnowMap::Sample(map_.get(), -1.0f, 100.0f), 0.0f);
  TW3DLandscape::ResetCaches();
  EXPECT_EQ(Depth(10, 20), 0.0f);
}

TEST_F(SnowTest, DeepSnowWhitensABlockTextureAndKeepsItsAlpha) {
  // Block (row 1, column 2): grid rows 4..8, columns 8..12.
  for (int r = 4; r <= 8; ++r)
    for (int c = 8; c <= 12; ++c) map_->depth[r * 128 + c] = 255.0f;
  std::vector<std::uint16_t> texels(64 * 64, 0x8123);
  SnowMap::ApplyToBlockTexture(map_.get(), 1, 2, texels.data(), 64);
  // Noise 0 without the noise file: the tint is 14, level >= 16.
  for (std::uint16_t t : texels) ASSERT_EQ(t, 0x8EEF);
  // Half deep (level 8): each channel halves and takes half the tint.
  for (int r = 4; r <= 8; ++r)
    for (int c = 8; c <= 12; ++c) map_->depth[r * 128 + c] = 64.0f;
  std::vector<std::uint16_t> half(16 * 16, 0xF0F4);
  SnowMap::ApplyToBlockTexture(map_.get(), 1, 2, half.data(), 16);
  EXPECT_EQ(half[5 * 16 + 5], 0xF7E9);  // 0 -> 0 + 7, 15 -> 7 + 7, 4 -> 2 + 7
  // Thin snow (5 or less at every corner) leaves the cell alone.
  std::vector<std::uint16_t> untouched(16 * 16, 0x1234);
  SnowMap::ApplyToBlockTexture(map_.get(), 20, 20, untouched.data(), 16);
  for (std::uint16_t t : untouched) ASSERT_EQ(t, 0x1234);
}

}  // namespace

namespace {

TEST_F(SnowTest, TheSavedFormRoundTripsAndDamagedOnesAreRefused) {
  SnowMap::AddDisc(map_.get(), 1000.0f, 1000.0f, 100.0f, 300.0f, 70.0f);
  SnowMap::Melt(map_.get(), 0.4f);
  std::vector<std::uint8_t> saved;
  SnowMap::Save(map_.get(), &saved);
  ASSERT_EQ(saved.size(), SnowMap::kSavedBytes);
  EXPECT_EQ(saved[saved.size() - 4], 1);  // the ring, last

  SnowMap other{};
  ASSERT_TRUE(SnowMap::Load(&other, saved.data(), saved.size()));
  EXPECT_FLOAT_EQ(other.depth[25 * 128 + 25], 68.0f);  // 70, melted once in ring 1
  EXPECT_FLOAT_EQ(other.meltTime, 0.1f);
  EXPECT_EQ(other.meltRing, 1);
  std::vector<std::uint8_t> again;
  SnowMap::Save(&other, &again);
  EXPECT_EQ(again, saved);
  // Loading starts from empty caches: the current map was cleared.
  EXPECT_EQ(map_->depth[25 * 128 + 25], 0.0f);

  // Short, a broken number, a ring out of range: refused, the map untouched.
  SnowMap untouched{};
  EXPECT_FALSE(SnowMap::Load(&untouched, saved.data(), saved.size() - 1));
  std::vector<std::uint8_t> nan = saved;
  nan[403] = 0x7F, nan[402] = 0xC0;  // depth 100 becomes NaN
  EXPECT_FALSE(SnowMap::Load(&untouched, nan.data(), nan.size()));
  std::vector<std::uint8_t> ring = saved;
  ring[ring.size() - 4] = 8;
  EXPECT_FALSE(SnowMap::Load(&untouched, ring.data(), ring.size()));
  EXPECT_EQ(untouched.depth[25 * 128 + 25], 0.0f);

  // Without a map the save is all zero.
  std::vector<std::uint8_t> empty;
  SnowMap::Save(nullptr, &empty);
  EXPECT_EQ(empty, std::vector<std::uint8_t>(SnowMap::kSavedBytes, 0));
}

}  // namespace
