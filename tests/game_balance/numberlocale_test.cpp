// The game's one number reader reads what strtod reads in the "C" locale,
// and the balance compiler, the set-up readers and map positions read the
// same numbers when the process runs under a locale whose decimal point is a
// comma (one installed, or one made for the test with localedef).
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/balance/infotext.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/numbertext.h"
#include "game/core/setup/setupscript.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

bool CommaIsTheDecimalPoint() { return std::strcmp(std::localeconv()->decimal_point, ",") == 0; }

// A locale made from the POSIX one with only the decimal point changed.
const char kCommaLocaleSource[] =
    "comment_char %\nescape_char /\n"
    "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
    "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n"
    "LC_COLLATE\ncopy \"POSIX\"\nEND LC_COLLATE\n"
    "LC_TIME\ncopy \"POSIX\"\nEND LC_TIME\n"
    "LC_MONETARY\ncopy \"POSIX\"\nEND LC_MONETARY\n"
    "LC_MESSAGES\ncopy \"POSIX\"\nEND LC_MESSAGES\n";

// Switches LC_NUMERIC to a comma-decimal locale; the name used, or "" when
// none could be had.
std::string UseCommaLocale(const fs::path& scratch) {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr && CommaIsTheDecimalPoint()) return name;
  }
  // Made at test time into a folder of our own (no root needed).
  const fs::path source = scratch / "comma-source";
  std::ofstream(source) << kCommaLocaleSource;
  const std::string made = (scratch / "locales").string();
  fs::create_directories(made);
  const std::vector<std::pair<std::string, std::string>> recipes = {
      {"comma.UTF-8", "localedef -c -i '" + source.string() + "' -f UTF-8 '" + made + "/comma.UTF-8'"},
      {"de_DE.UTF-8", "localedef -c -i de_DE -f UTF-8 '" + made + "/de_DE.UTF-8'"},
  };
  setenv("LOCPATH", made.c_str(), 1);
  for (const auto& [name, command] : recipes) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    (void)status;  // localedef -c warns with a non-zero status and still writes the locale
    if (std::setlocale(LC_NUMERIC, name.c_str()) != nullptr && CommaIsTheDecimalPoint()) return name;
  }
  unsetenv("LOCPATH");
  return "";
}

TEST(NumberText, ReadsWhatStrtodReadsInTheCLocale) {
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
  for (const char* text : {"0", "2.5", "-1.25", "+7", " \t 3.0e2x", "1e-3", ".5", "5.", "-0", "12,75",
                           "1.17549435e-38", "3.40282347e+38", "inf", "-nan", "abc", "", "+-5", "1e", "1.2.3"}) {
    char* cEnd = nullptr;
    const double expected = std::strtod(text, &cEnd);
    const char* end = nullptr;
    const double got = ReadDecimalNumber(text, &end);
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got)) << text;
    } else {
      EXPECT_EQ(got, expected) << text;
    }
    EXPECT_EQ(end - text, cEnd - text) << text;
    const float f = ReadDecimalFloat(text);
    if (!std::isnan(expected)) EXPECT_EQ(f, std::strtof(text, nullptr)) << text;
  }
  // Out of range: 0 rather than infinity, read past.
  const char* huge = "1e999 rest";
  const char* end = nullptr;
  EXPECT_EQ(ReadDecimalNumber(huge, &end), 0.0);
  EXPECT_STREQ(end, " rest");
  EXPECT_EQ(ReadDecimalNumber(nullptr), 0.0);
}

TEST(NumberText, TheGamesReadersIgnoreACommaDecimalLocale) {
  testsupport::TempDir scratch("veldmark-locale");
  const std::string locale = UseCommaLocale(scratch.Path());
  if (locale.empty()) GTEST_SKIP() << "no comma-decimal locale is installed and localedef could not make one";
  // The C library now reads "2.5" as 2: what the game must not do.
  EXPECT_EQ(std::strtod("2.5", nullptr), 2.0) << locale;

  EXPECT_EQ(ReadDecimalNumber("2.5"), 2.5);
  EXPECT_EQ(ReadDecimalFloat("-1.25e1"), -12.5f);

  // Map positions in world units.
  const MapCoords p = MapCoords::FromText("12.5,30.25,1.5");
  EXPECT_EQ(p.x, 81920);   // 1.25 cells
  EXPECT_EQ(p.z, 198246);  // 3.025 cells, truncated
  EXPECT_EQ(p.height, 1.5f);

  // The balance compiler's decimals.
  LoaderAnon loader("DETAIL_", "ENUM_", nullptr);
  const std::string text = "DETAIL_T\tA\tB\r\nR\t2.5\t-0.75\r\nDETAIL_END\r\n";
  loader.ReadText("locale.txt", text.data(), static_cast<uint32_t>(text.size()));
  EXPECT_EQ(loader.ErrorCount(), 0);
  std::vector<uint8_t> record(kLoaderLineBytes, 0);
  ASSERT_EQ(loader.WriteRecord("DETAIL_T", "R", record.data(), kLoaderLineBytes), 8);
  float a = 0.0f;
  float b = 0.0f;
  std::memcpy(&a, record.data(), 4);
  std::memcpy(&b, record.data() + 4, 4);
  EXPECT_EQ(a, 2.5f);
  EXPECT_EQ(b, -0.75f);

  // The set-up files' real arguments.
  const SetupCommand table[] = {{"CREATE_MIST", "AFNFF"}};
  std::vector<SetupArgs> calls;
  const SetupRunResult r = RunSetupText("CREATE_MIST(\"1.5,2.5\", 12.5, -3, 4, 1e1)\n", "t.txt", table, 1,
                                        [&calls](int, const SetupArgs& args, SetupLine&) {
                                          calls.push_back(args);
                                          return 0;
                                        });
  EXPECT_TRUE(r.errors.empty());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].real[1], 12.5f);
  EXPECT_EQ(calls[0].real[4], 10.0f);

  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
}

}  // namespace
