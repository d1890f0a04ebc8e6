// The logo screen's picture and the player symbols drawn from their text
// sources: sizes, the cell art's colours, the shipped sheet's tile layout
// and the rival files; malformed sources are refused with their line.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tools/worlddata/logo_writer.h"
#include "tools/worlddata/symbol_writer.h"

namespace {

std::string Art(const std::string& firstRow) {
  std::string art = "colour , 000000\ncolour x ff8000\n|" + firstRow + "|\n";
  for (int r = 1; r < 32; ++r) art += "|" + std::string(32, ',') + "|\n";
  return art;
}

TEST(LogoWriter, CellsBecomeTwoByTwoPixelsAndBadArtIsRefused) {
  std::vector<std::uint8_t> picture;
  std::string error;
  ASSERT_TRUE(BuildLogoPicture(Art("x" + std::string(31, ',')), &picture, &error)) << error;
  ASSERT_EQ(picture.size(), 64u * 64u * 3u);
  for (const int at : {0, 1, 64, 65}) {
    EXPECT_EQ(picture[3 * at], 0xFF);
    EXPECT_EQ(picture[3 * at + 1], 0x80);
  }
  EXPECT_EQ(picture[3 * 2], 0);
  const struct {
    std::string art, error;
  } bad[] = {
      {Art("q" + std::string(31, ',')), "line 3: no colour for 'q'"},
      {Art(std::string(31, ',')), "line 3: a row is 32 cells"},
      {"colour x 12345\n", "line 1: a colour line"},
      {"colour , 000000\n|" + std::string(32, ',') + "|\n", "1 rows; 32 are needed"},
  };
  for (const auto& b : bad) {
    EXPECT_FALSE(BuildLogoPicture(b.art, &picture, &error));
    EXPECT_EQ(error.rfind(b.error, 0), 0u) << error;
  }
}

TEST(SymbolWriter, SixteenTilesInTheSheetAndTwoFilesARival) {
  std::string source;
  for (int n = 0; n < 16; ++n) source += n == 5 ? "symbol disc\n" : "symbol square\n";
  source += "# a rival\nrival Dusket ring\n";
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  std::string error;
  ASSERT_TRUE(BuildSymbolFiles(source, &files, &error)) << error;
  std::map<std::string, std::vector<std::uint8_t>> byName(files.begin(), files.end());
  ASSERT_EQ(byName.size(), 4u);
  EXPECT_EQ(byName["Data/Textures/OriginalChooseSymbol.raw"].size(), 196608u);
  const std::vector<std::uint8_t>& alpha = byName["Data/Textures/OriginalChooseSymbola.raw"];
  ASSERT_EQ(alpha.size(), 65536u);
  // Tile 5 (column 1, row 1) is a disc: its corner is clear, a square's is not.
  EXPECT_EQ(alpha[(64 + 12) * 256 + 64 + 12], 0);
  EXPECT_EQ(alpha[20 * 256 + 20], 255);
  EXPECT_EQ(alpha[(64 + 32) * 256 + 64 + 32], 255);
  EXPECT_EQ(byName["Data/Textures/Dusket.cps"].size(), 64u * 64u);
  EXPECT_EQ(byName["Data/Textures/DusketL.cps"].size(), 32u * 32u);
  EXPECT_EQ(byName["Data/Textures/Dusket.cps"][32 * 64 + 32], 0);  // a ring's middle is clear

  EXPECT_FALSE(BuildSymbolFiles("symbol blob\n", &files, &error));
  EXPECT_EQ(error, "line 1: no shape blob");
  EXPECT_FALSE(BuildSymbolFiles("symbol ring\n", &files, &error));
  EXPECT_EQ(error, "1 symbols; 16 are needed");
  EXPECT_FALSE(BuildSymbolFiles("rival ../x ring\n", &files, &error));
  EXPECT_EQ(error, "line 1: a rival's name is a plain file name");
}

}  // namespace
