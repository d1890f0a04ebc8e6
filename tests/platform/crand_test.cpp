/*
 * Checks the seeded generator in one test: a long run from one fixed seed for range and evenness,
 * then short runs comparing equal and different seeds.
 */
#include "platform/win/crand.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

TEST(CRandTest, FifteenBitRangeCoveredAndSeedRepeats) {
  CSRand(12345);
  int low = kCRandMax;
  int high = 0;
  std::vector<int> buckets(8, 0);
  for (int i = 0; i < 200000; ++i) {
    const int v = CRand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kCRandMax);
    low = std::min(low, v);
    high = std::max(high, v);
    // Shifting by 12 splits 0 to 32767 into eight groups of 4096, so 200000 draws put about 25000
    // in each.
    ++buckets[static_cast<std::size_t>(v >> 12)];
  }
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, kCRandMax);
  for (int count : buckets) EXPECT_NEAR(count, 25000, 1500);

  CSRand(7);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(CRand());
  CSRand(7);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(CRand(), first[static_cast<std::size_t>(i)]);
  CSRand(8);
  int same = 0;
  for (int i = 0; i < 50; ++i) same += CRand() == first[static_cast<std::size_t>(i)];
  EXPECT_LT(same, 5);
}

}  // namespace
