// The default world's dance files: the 33 figures, each 256 points inside
// the unit square, the five light textures of 108 bytes, and a malformed
// figure line refused with its line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "game/world/dances/danceshapes.h"
#include "tools/worlddata/dance_writer.h"

namespace {

std::string DefaultSource() {
  // A source that cannot be opened gives an empty text here, not an error of its own.
  const char* root = std::getenv("VELDMARK_SOURCE_DIR");
  std::ifstream f(std::string(root != nullptr ? root : ".") + "/data/world/danceshapes.txt");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Copies the four bytes in the machine's own order and does not check the range, so a figure's
// size is asserted before its points are read.
int32_t IntAt(const std::vector<uint8_t>& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

}  // namespace

TEST(DanceWriter, WritesEveryFigureTheLightsAndTheRing) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::string error;
  ASSERT_TRUE(BuildDanceFiles(DefaultSource(), &files, &error)) << error;
  // The files are looked up by name, so the order in which the writer lists them does not matter.
  std::map<std::string, std::vector<uint8_t>> byName(files.begin(), files.end());
  for (int32_t i = kDanceShapeFirstFile; i < kDanceShapeCount; ++i) {
    const std::string name = std::string("Data/") + DanceShapes::Describe(i).fileName + ".dan";
    // Asserted before the lookup below, because operator[] would quietly add an empty entry for a
    // missing name.
    ASSERT_EQ(byName.count(name), 1u) << name;
    const std::vector<uint8_t>& b = byName[name];
    // A count of 4 bytes and then 256 points of two 4-byte numbers, 2052 in all. Point 255 has its
    // numbers at 2044 and 2048, the last of them ending exactly at the end.
    ASSERT_EQ(b.size(), 4u + 8u * 256u) << name;
    EXPECT_EQ(IntAt(b, 0), 256) << name;
    for (size_t p = 0; p < 256; ++p) {
      EXPECT_LE(std::abs(IntAt(b, 4 + 8 * p)), 65535) << name << " point " << p;
      EXPECT_LE(std::abs(IntAt(b, 8 + 8 * p)), 65535) << name << " point " << p;
    }
  }
  for (const char* colour : {"Red", "Green", "Yellow", "Blue", "White"}) {
    const std::string name = std::string("Data/Textures/DanceLight") + colour + ".raw";
    ASSERT_EQ(byName.count(name), 1u) << name;
    const std::vector<uint8_t>& t = byName[name];
    ASSERT_EQ(t.size(), 108u);
    // The texture is 6 by 6 pixels of 3 bytes, so pixel (2, 2) starts at (2 * 6 + 2) * 3 = 42. The
    // channels are summed because each colour lights different ones.
    EXPECT_GT(t[(2 * 6 + 2) * 3] + t[(2 * 6 + 2) * 3 + 1] + t[(2 * 6 + 2) * 3 + 2], 0) << name;  // lit in the middle
    EXPECT_EQ(t[0] + t[1] + t[2], 0) << name;  // dark in the corner
  }
  ASSERT_EQ(byName.count("Data/Dances/Ring.dnc"), 1u);
  EXPECT_EQ(IntAt(byName["Data/Dances/Ring.dnc"], 0), 2);  // version 2

  files.clear();
  // Only the text is passed in, so the file name in the message comes from the writer itself.
  EXPECT_FALSE(BuildDanceFiles("Star 0,1 2,0\n", &files, &error));
  EXPECT_NE(error.find("danceshapes.txt:1"), std::string::npos) << error;
  // A figure with a single corner has no line to spread points along.
  EXPECT_FALSE(BuildDanceFiles("Star 0,1\n", &files, &error));
  EXPECT_NE(error.find("two corners"), std::string::npos) << error;
}
