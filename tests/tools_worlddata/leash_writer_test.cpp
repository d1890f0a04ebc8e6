// The leash texture of the default world: its size, a rope filling the band
// the leash strip samples with edges below the leash's alpha reference, a
// pattern that wraps along u, and the same bytes on every build.
#include "tools/worlddata/leash_writer.h"

#include <gtest/gtest.h>

#include <map>

TEST(LeashWriter, TheRopeFillsTheStripsBandAndWrapsAlongIt) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (auto& [name, bytes] : BuildLeashFiles()) files[name] = bytes;
  ASSERT_EQ(files.size(), 2u);
  const auto& rgb = files["Data/Textures/leash.raw"];
  const auto& alpha = files["Data/Textures/leasha.raw"];
  ASSERT_EQ(rgb.size(), 196608u);
  ASSERT_EQ(alpha.size(), 65536u);
  // The strip samples v 0.125 .. 0.25: rows 32..63. Solid across its middle
  // (the leash's alpha reference is 56), clear at both edges.
  for (int x = 0; x < 256; x += 17) {
    EXPECT_GT(alpha[48 * 256 + x], 150) << x;
    EXPECT_LT(alpha[32 * 256 + x], 56) << x;
    EXPECT_LT(alpha[63 * 256 + x], 56) << x;
  }
  // Strands: light crests and dark grooves along a row; the pattern repeats
  // every 32 pixels, so the strip's u may run past 1.
  int lo = 255, hi = 0;
  for (int x = 0; x < 32; ++x) {
    lo = std::min<int>(lo, rgb[3 * (48 * 256 + x)]);
    hi = std::max<int>(hi, rgb[3 * (48 * 256 + x)]);
  }
  EXPECT_GT(hi - lo, 60);
  for (int x = 0; x < 224; x += 13) {
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(rgb[3 * (48 * 256 + x) + c], rgb[3 * (48 * 256 + x + 32) + c], 1) << x;
  }
  std::map<std::string, std::vector<std::uint8_t>> again;
  for (auto& [name, bytes] : BuildLeashFiles()) again[name] = bytes;
  EXPECT_EQ(again, files);
}
