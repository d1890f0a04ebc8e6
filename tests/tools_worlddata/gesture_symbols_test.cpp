// The gestures' outline files: one a gesture with a line (none for a
// gesture without one or past 23), each its line with its corners cut into
// about 64 points onto the -100..100 square with z upwards, read back by the
// game into the same outline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/particles/gesture_path.h"
#include "tools/worlddata/gesture_symbols.h"

TEST(GestureSymbols, EachLineBecomesAnEvenOutlineTheGameReadsBack) {
  GestureDef l;
  l.number = 9;
  l.line = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};  // down, then right
  GestureDef none;
  none.number = 0;
  GestureDef past;
  past.number = 30;
  past.line = l.line;
  const auto files = BuildPathSymbolFiles({l, none, past});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].first, "Data/Symbols/PathSymbol9.cam");
  const std::vector<uint8_t>& block = files[0].second;
  PathSymbol s;
  std::string error;
  ASSERT_TRUE(ReadPathSymbolBlock(block, &s, &error)) << error;
  EXPECT_EQ(s.Count(), 65);  // two stretches of 32 pieces, and the end
  EXPECT_EQ(block.size(), 12u + 24u * static_cast<uint32_t>(s.Count()));
  EXPECT_NEAR(s.length, 2.0f, 1e-4f);  // the corner kept
  EXPECT_FLOAT_EQ(s.aspect, 1.0f);
  // The screen's top left first (v = 0 at the top), the corner half way round.
  EXPECT_NEAR(s.points[0].x, 0.0f, 1e-5f);
  EXPECT_NEAR(s.points[0].z, 0.0f, 1e-5f);
  const TW3DVector corner = s.points[static_cast<std::size_t>(s.Count() / 2)];
  EXPECT_NEAR(corner.x, 0.0f, 0.04f);
  EXPECT_NEAR(corner.z, 1.0f, 0.04f);
  // The game's even resampling keeps the points evenly spaced.
  for (int i = 1; i < s.Count(); ++i) {
    const float dx = s.points[i].x - s.points[i - 1].x, dz = s.points[i].z - s.points[i - 1].z;
    EXPECT_NEAR(dx + dz, 2.0f / static_cast<float>(s.Count()), 1e-4f) << i;
  }
}
