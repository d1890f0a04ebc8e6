// The internet weather's script files from data/world/inetweather.txt: the
// default kinds (1 clear, 2 rain, 3 storm with the weather-system flag) and
// countries read back, and faulty lines refused with their number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "game/lobby/weatherfiles.h"
#include "tools/worlddata/inetweather_writer.h"

namespace {

std::string DefaultSource() {
  // Falls back to the current directory when the variable is not set.
  const char* root = std::getenv("VELDMARK_SOURCE_DIR");
  std::ifstream f(std::string(root != nullptr ? root : ".") + "/data/world/inetweather.txt");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(InetWeatherWriterTest, DefaultKindsAndCountriesReadBack) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::string error;
  ASSERT_TRUE(BuildInetWeatherFiles(DefaultSource(), &files, &error)) << error;
  // The checks below take the files by position, the countries first and the kinds second, so the
  // writer's order matters here.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].first, "scripts/country.tww");
  EXPECT_EQ(files[1].first, "scripts/weatherinfo.tww");
  // Both files go back through the game's own readers, the countries as text and the kinds as
  // bytes, so the writer and the readers have to agree on the format.
  const std::vector<lobby::CountryEntry> countries =
      lobby::ReadCountries(std::string(files[0].second.begin(), files[0].second.end()));
  ASSERT_FALSE(countries.empty());
  EXPECT_EQ(countries[0].code, "GB");
  EXPECT_EQ(countries[0].name, "United Kingdom");
  std::vector<lobby::WeatherKindRecord> kinds;
  ASSERT_TRUE(lobby::ReadWeatherKinds(files[1].second, &kinds, &error)) << error;
  // At least three, so the default world may gain kinds, but the first three must keep their
  // places and numbers.
  ASSERT_GE(kinds.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(kinds[static_cast<size_t>(i)].kind, i + 1);
    // Only the third kind, the storm, carries the flag.
    EXPECT_EQ(kinds[static_cast<size_t>(i)].makesWeatherSystem, i == 2 ? 1 : 0);
  }
  // The storm's rain is set, its wind z subtracted.
  EXPECT_EQ(kinds[2].ops[lobby::kOpWorld1].code, 0);
  EXPECT_FLOAT_EQ(kinds[2].ops[lobby::kOpWorld1].value, 100.0f);
  // Only the code is checked, so the amount subtracted can be tuned in the source without touching
  // this test.
  EXPECT_EQ(kinds[2].ops[lobby::kOpWorld5].code, 2);
}

TEST(InetWeatherWriterTest, FaultyLinesRefusedWithTheirNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"country GBR=Too long\n", "line 1: a country is CODE=Name"},
      {"# c\nkind x\n", "line 2: a kind needs its number"},
      {"kind 1 world9=set:1\n", "line 1: bad operation world9=set:1"},
      {"kind 1 world1=mul:1\n", "line 1: bad operation world1=mul:1"},
      {"kind 1 world1=set:1x\n", "line 1: bad operation"},
      {"weather 1\n", "line 1: unknown line weather"},
  };
  for (const auto& [text, expected] : cases) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::string error;
    EXPECT_FALSE(BuildInetWeatherFiles(text, &files, &error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
    // A refused text must leave the list empty, with not even the country file added.
    EXPECT_TRUE(files.empty());
  }
}

}  // namespace
