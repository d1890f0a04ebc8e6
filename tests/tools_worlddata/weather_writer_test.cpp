// The weather pictures of the default world: names, sizes, the shapes where
// the weather drawing samples them, the storm shadow's rim, and the same
// bytes on every build.
#include "tools/worlddata/weather_writer.h"

#include <gtest/gtest.h>

#include <map>

TEST(WeatherWriter, PicturesHaveTheirSizesAndShapes) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (auto& [name, bytes] : BuildWeatherFiles()) files[name] = bytes;
  const std::map<std::string, size_t> sizes = {
      {"Data/Textures/atmos.raw", 196608}, {"Data/Textures/atmosa.raw", 65536},
      {"Data/Textures/snow.raw", 196608},  {"Data/Textures/snowa.raw", 65536},
      {"Data/Textures/sstorm.raw", 1600},  {"Data/WeatherSystem/snowmap.raw", 65536},
      {"Data/Textures/fish.raw", 196608},  {"Data/Textures/fisha.raw", 65536},
      {"Data/Textures/dot.raw", 196608},   {"Data/Textures/dota.raw", 65536},
      {"Data/Textures/sprite.raw", 196608}, {"Data/Textures/spritea.raw", 65536},
      {"Data/Textures/percent.raw", 196608}, {"Data/Textures/percenta.raw", 65536},
  };
  ASSERT_EQ(files.size(), sizes.size());
  for (const auto& [name, size] : sizes) EXPECT_EQ(files[name].size(), size) << name;
  const auto& alpha = files["Data/Textures/atmosa.raw"];
  EXPECT_GT(alpha[129 * 256 + 100], 50);  // the rain row (v 0.5039)
  EXPECT_GT(alpha[16 * 256 + 48], 200);   // the snowflake's middle
  EXPECT_GT(alpha[96 * 256 + 160], 100);  // the lamp glow
  EXPECT_EQ(alpha[220 * 256 + 20], 0);    // empty elsewhere
  // A fish in every swimming frame (8..23), nothing in the frames before.
  const auto& fish = files["Data/Textures/fisha.raw"];
  for (int frame : {8, 15, 23}) EXPECT_GT(fish[((frame / 8) * 32 + 16) * 256 + (frame % 8) * 32 + 16], 200) << frame;
  EXPECT_EQ(fish[16 * 256 + 16], 0);
  // The percent sign: solid on its rings and bar, clear inside the rings
  // and at the corners.
  const auto& percent = files["Data/Textures/percenta.raw"];
  for (int at : {72 * 256 + 84 + 26, 184 * 256 + 172 - 26, 128 * 256 + 128}) EXPECT_EQ(percent[at], 255) << at;
  for (int at : {72 * 256 + 84, 184 * 256 + 172, 0, 255 * 256 + 255}) EXPECT_EQ(percent[at], 0) << at;
  // The effect sheets: the same shape in every cell (the status dots use
  // frame 57, the ripples 63), clear at the cells' corners.
  for (const char* sheet : {"Data/Textures/dota.raw", "Data/Textures/spritea.raw"}) {
    const auto& a = files[sheet];
    for (int frame : {0, 57, 63}) {
      const int cx = (frame % 8) * 32, cy = (frame / 8) * 32;
      EXPECT_GT(a[(cy + 16) * 256 + cx + 16], 200) << sheet << frame;
      EXPECT_EQ(a[cy * 256 + cx], 0) << sheet << frame;
    }
  }
  const auto& storm = files["Data/Textures/sstorm.raw"];
  EXPECT_EQ(storm[0], 255);  // the rim leaves the ground as it is
  EXPECT_LT(storm[20 * 40 + 20], 120);
  // Deterministic.
  std::map<std::string, std::vector<std::uint8_t>> again;
  for (auto& [name, bytes] : BuildWeatherFiles()) again[name] = bytes;
  EXPECT_EQ(again, files);
}
