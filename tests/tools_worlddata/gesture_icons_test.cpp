// The gesture icon sheets: every gesture of the default world has a drawing
// in its own cell (n % 16 of sheet n / 16) and nothing else is drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tools/worlddata/gesture_icons.h"

namespace {

std::string DefaultSource() {
  const char* root = std::getenv("VELDMARK_SOURCE_DIR");
  std::ifstream f(std::string(root != nullptr ? root : ".") + "/data/world/gestures.txt");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Covered pixels of cell `cell` of an alpha sheet; -1 when anything covers
// its two outer rows or columns.
int Covered(const std::vector<uint8_t>& alpha, int cell) {
  int n = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint8_t a = alpha[static_cast<size_t>((cell / 4) * 64 + y) * 256 + static_cast<size_t>((cell % 4) * 64 + x)];
      if (a != 0 && (x < 2 || y < 2 || x > 61 || y > 61)) return -1;
      n += a > 128 ? 1 : 0;
    }
  }
  return n;
}

TEST(GestureIconsTest, EveryGestureIsDrawnInItsOwnCellOnly) {
  std::vector<GestureDef> gestures;
  std::string error;
  ASSERT_TRUE(ParseGestureSource(DefaultSource(), &gestures, &error)) << error;
  ASSERT_FALSE(gestures.empty());
  std::map<std::string, std::vector<uint8_t>> files;
  for (auto& [name, bytes] : BuildGestureIconSheets(gestures)) files[name] = bytes;
  ASSERT_EQ(files.size(), 4u);
  for (const char* name : {"Data/Textures/S_Gesture0.raw", "Data/Textures/S_Gesture1.raw"})
    EXPECT_EQ(files[name].size(), 256u * 256u * 3u) << name;
  std::set<int> numbers;
  for (const GestureDef& g : gestures) numbers.insert(g.number);
  for (int n = 0; n < 32; ++n) {
    const std::vector<uint8_t>& alpha = files[n < 16 ? "Data/Textures/S_Gesture0a.raw" : "Data/Textures/S_Gesture1a.raw"];
    ASSERT_EQ(alpha.size(), 256u * 256u);
    const int covered = Covered(alpha, n % 16);
    if (n > 0 && numbers.count(n) != 0) {
      // A visible stroke, well inside its cell (a clear border keeps
      // neighbours apart when the sheet is filtered).
      EXPECT_GT(covered, 60) << n;
      EXPECT_LT(covered, 64 * 64 / 2) << n;
    } else {
      EXPECT_EQ(covered, 0) << n;
    }
  }
}

}  // namespace
