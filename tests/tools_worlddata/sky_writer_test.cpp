// The sky source of the default world: its parse errors name the line, and
// the files it builds have the sizes and layouts their readers expect.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/worlddata/sky_writer.h"

namespace {

std::string DefaultSource() {
  const char* root = std::getenv("VELDMARK_SOURCE_DIR");
  std::ifstream f(std::string(root != nullptr ? root : ".") + "/data/world/sky.txt");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(SkyWriterTest, BadLinesAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"palette 9 ffffff\n", "line 1: palette row must be 0..7"},
      {"# c\npalette 0 fffff\n", "line 2: a colour is six hex digits"},
      {"sky blue day 000000 ffffff\n", "line 1: alignment is good, ntrl or evil"},
      {"sky good noon 000000 ffffff\n", "line 1: phase is day, dusk or night"},
      {"cloud 1\n", "line 1: unknown line kind"},
      {"palette 0 ffffff\n", "palette row 1 missing"},
  };
  for (const Case& c : cases) {
    SkySource source;
    std::string error;
    EXPECT_FALSE(ParseSkySource(c.text, &source, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(SkyWriterTest, DefaultSkyFilesHaveTheirReadersLayouts) {
  SkySource source;
  std::string error;
  ASSERT_TRUE(ParseSkySource(DefaultSource(), &source, &error)) << error;
  ASSERT_EQ(source.skies.size(), 9u);
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (auto& [name, bytes] : BuildSkyFiles(source)) files[name] = bytes;
  const std::pair<const char*, std::size_t> sizes[] = {
      {"Data/WeatherSystem/palette.raw", 4096},         {"Data/WeatherSystem/sky_ntrl_day.555", 16 + 131072},
      {"Data/WeatherSystem/sky_evil_night.555", 16 + 131072}, {"Data/Textures/water.raw", 196608},
      {"Data/Textures/smallbump.raw", 196608},           {"Data/Textures/smallbumpa.raw", 65536},
      {"Data/Textures/human_shadow.raw", 1024},          {"Data/Textures/village_diffuse.raw", 196},
      {"Data/Textures/envmap.raw", 196608},              {"Data/Textures/envmap_glass_fx.raw", 196608},
      {"Data/Textures/envmap_glass_fx_inv.raw", 196608}, {"Data/Textures/envmap_glass_fx2_inv.raw", 196608}};
  for (const auto& [name, size] : sizes) {
    ASSERT_EQ(files.count(name), 1u) << name;
    EXPECT_EQ(files[name].size(), size) << name;
  }
  // Palette row 4 (the water) starts at its first key and ends at its last,
  // stored red, green, blue, alpha.
  const std::vector<std::uint8_t>& palette = files["Data/WeatherSystem/palette.raw"];
  const std::uint32_t first = source.paletteKeys[4].front(), last = source.paletteKeys[4].back();
  EXPECT_EQ(palette[4 * 128 + 0], first >> 16 & 255);
  EXPECT_EQ(palette[4 * 128 + 2], first & 255);
  EXPECT_EQ(palette[4 * 128 + 3], 255);
  EXPECT_EQ(palette[4 * 128 + 31 * 4 + 1], last >> 8 & 255);
  // A dome image's head: width and height 256.
  const std::vector<std::uint8_t>& sky = files["Data/WeatherSystem/sky_good_day.555"];
  EXPECT_EQ(sky[4] | sky[5] << 8, 256);
  EXPECT_EQ(sky[8] | sky[9] << 8, 256);
  // The lantern pool is brightest in its middle.
  const std::vector<std::uint8_t>& pool = files["Data/Textures/village_diffuse.raw"];
  EXPECT_GT(pool[7 * 14 + 7], pool[0]);
  // The reflection: normals facing up (the lower rows) see the day sky,
  // blue above red; those facing down see the darker ground.
  const std::vector<std::uint8_t>& env = files["Data/Textures/envmap.raw"];
  auto at = [&](int x, int y, int channel) { return env[(y * 256 + x) * 3 + channel]; };
  EXPECT_GT(at(20, 240, 2), at(20, 240, 0));
  EXPECT_LT(at(20, 10, 0) + at(20, 10, 1) + at(20, 10, 2), at(20, 240, 0) + at(20, 240, 1) + at(20, 240, 2));
  // The inverted glass picture is the plain one's negative.
  const std::vector<std::uint8_t>& glass = files["Data/Textures/envmap_glass_fx.raw"];
  const std::vector<std::uint8_t>& inverse = files["Data/Textures/envmap_glass_fx_inv.raw"];
  for (std::size_t i : {std::size_t{0}, std::size_t{77 * 256 * 3 + 5}}) EXPECT_EQ(glass[i] + inverse[i], 255) << i;
}

}  // namespace
