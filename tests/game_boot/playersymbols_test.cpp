// Player symbols: the raw file pair of a sheet (nibbles in the top of each
// byte, a low-memory sheet still 256 x 256), the packed user symbol, the
// tiles painted from a drawing, a chosen symbol or a rival's file, the user
// logo file, and the creature markings' pack and images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/boot/playersymbols.h"
#include "tests/support/temp_dir.h"

namespace {

uint16_t Grey4(int nibble) { return static_cast<uint16_t>(nibble * 0x1111); }

TEST(PlayerSymbols, RawPairKeepsEveryNibbleAndALowMemorySheetIsDoubled) {
  for (const bool low : {false, true}) {
    SymbolSheet sheet = SymbolSheet::Blank(low);
    sheet.At(5, 7) = 0xF8A3;
    sheet.At(sheet.Side() - 1, sheet.Side() - 1) = 0x1234;
    std::vector<uint8_t> rgb, alpha;
    SymbolSheetBytes(sheet, &rgb, &alpha);
    ASSERT_EQ(rgb.size(), 196608u);
    ASSERT_EQ(alpha.size(), 65536u);
    const int step = low ? 2 : 1;
    const size_t p = static_cast<size_t>(7 * step * 256 + 5 * step);
    EXPECT_EQ(alpha[p], 0xF0);
    EXPECT_EQ(rgb[3 * p], 0x80);
    EXPECT_EQ(rgb[3 * p + 1], 0xA0);
    EXPECT_EQ(rgb[3 * p + 2], 0x30);
    EXPECT_EQ(alpha[65535], 0x10);
    // Doubled both ways in low memory: the pixel right and below match.
    EXPECT_EQ(alpha[p + 1] == 0xF0, low);
    EXPECT_EQ(alpha[p + 256] == 0xF0, low);

    testsupport::WorkingDir work("veldmark-symbols");
    ASSERT_TRUE(SaveSymbolTextureRaw(sheet, "s.raw", "sa.raw"));
    SymbolSheet back;
    ASSERT_TRUE(LoadSymbolSheet("s.raw", "sa.raw", low, &back));
    EXPECT_EQ(back.texels, sheet.texels);
    // A short alpha file is refused and leaves a blank sheet.
    std::filesystem::resize_file("sa.raw", 1000);
    EXPECT_FALSE(LoadSymbolSheet("s.raw", "sa.raw", low, &back));
    EXPECT_EQ(back.texels, SymbolSheet::Blank(low).texels);
  }
}

TEST(PlayerSymbols, TilesPaintFromADrawingOrTheChosenSymbol) {
  std::array<uint8_t, 64 * 64> grey{};
  for (int i = 0; i < 64 * 64; ++i) grey[static_cast<size_t>(i)] = static_cast<uint8_t>((i % 64) * 4);  // 0..252 across
  grey[0] = 0x12;
  grey[1] = 0xAB;
  SymbolRecord drawn;
  drawn.flags = kDrawnSymbolFlag;
  drawn.drawing = PackUserSymbol(grey.data());
  EXPECT_EQ(drawn.drawing[0], 0xA1);  // the first pixel in the low nibble

  SymbolSheet players = SymbolSheet::Blank(false);
  PaintPlayerTile(&players, SymbolSheet::Blank(false), drawn, 5);  // column 1, row 1
  EXPECT_EQ(players.At(64, 64), 0x1111);
  EXPECT_EQ(players.At(65, 64), 0xAAAA);
  EXPECT_EQ(players.At(64 + 63, 64 + 10), 0xFFFF);  // 252 -> 15
  EXPECT_EQ(players.At(63, 64), 0);                 // outside the tile

  // 32-pixel tiles take every other pixel of the drawing.
  SymbolSheet small = SymbolSheet::Blank(true);
  PaintPlayerTile(&small, SymbolSheet::Blank(true), drawn, 0);
  EXPECT_EQ(small.At(1, 0), Grey4((2 * 4) >> 4));
  EXPECT_EQ(small.At(31, 3), Grey4((62 * 4) >> 4));

  SymbolSheet choose = SymbolSheet::Blank(false);
  choose.At(2 * 64 + 3, 3 * 64 + 4) = 0xBEEF;  // tile 14: column 2, row 3
  SymbolRecord chosen;
  chosen.chosen = 14;
  PaintPlayerTile(&players, choose, chosen, 7);  // column 3, row 1
  EXPECT_EQ(players.At(3 * 64 + 3, 64 + 4), 0xBEEF);
}

TEST(PlayerSymbols, RivalSymbolsAndTheUserLogoFile) {
  testsupport::WorkingDir work("veldmark-rival");
  EXPECT_EQ(RivalSymbolFile(2, true), "Data\\Textures\\morvaneL.cps");
  EXPECT_EQ(RivalSymbolFile(3, false), "");
  SymbolSheet players = SymbolSheet::Blank(true);  // 32-pixel tiles
  players.At(0, 32) = 0x7777;
  EXPECT_FALSE(PaintRivalSymbol(&players, 4, "rival.cps"));  // missing: tile kept
  EXPECT_EQ(players.At(0, 32), 0x7777);
  std::vector<uint8_t> file(32 * 32, 0x3F);
  file[33] = 0xC0;
  {
    std::ofstream f("rival.cps", std::ios::binary);
    f.write(reinterpret_cast<const char*>(file.data()), 1000);  // short
  }
  EXPECT_FALSE(PaintRivalSymbol(&players, 4, "rival.cps"));
  EXPECT_EQ(players.At(0, 32), 0x7777);
  {
    std::ofstream f("rival.cps", std::ios::binary);
    f.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  ASSERT_TRUE(PaintRivalSymbol(&players, 4, "rival.cps"));  // column 0, row 1
  EXPECT_EQ(players.At(0, 32), 0x3333);
  EXPECT_EQ(players.At(1, 33), 0xCCCC);

  // The logo: the tile's alpha nibble x 17, stretched to 64 x 64, then the
  // record's block (the name first).
  SymbolRecord record;
  record.logoBlock[0] = 'A';
  const std::vector<uint8_t> logo = UserLogoBytes(players, 4, record);
  ASSERT_EQ(logo.size(), 4608u);
  EXPECT_EQ(logo[0], 3 * 17);
  EXPECT_EQ(logo[2 * 64 + 2], 0xC * 17);
  EXPECT_EQ(logo[3 * 64 + 3], 0xC * 17);  // the same texel, repeated
  EXPECT_EQ(logo[4 * 64 + 4], 3 * 17);
  EXPECT_EQ(logo[4096], 'A');
}

TEST(PlayerSymbols, MarkingsPackCountsEachUsedUserSymbolOnce) {
  std::array<uint8_t, 64 * 64> three{}, seven{};
  three.fill(0x30);
  seven.fill(0x70);
  std::array<const uint8_t*, kSymbolTiles> users{};
  users[3] = three.data();
  users[7] = seven.data();
  // Empty (bit 7, even naming a loaded symbol), 3, 3, 5 (not loaded), 7.
  const Markings markings = {0x83, 3, 3, 5, 7, 0x80, 0x80, 0x80};
  const std::vector<uint8_t> pack = BuildMarkingsPack(markings, users);
  ASSERT_EQ(pack.size(), 40u + 2 * 2048u);
  EXPECT_EQ(pack[0] | pack[1] << 8, 40 + 4096);
  EXPECT_EQ(pack[4], 2);
  EXPECT_EQ(pack[5], 0x16);  // markings 1, 2 and 4
  auto offset = [&](int i) { return pack[8 + 4 * i] | pack[9 + 4 * i] << 8; };
  EXPECT_EQ(offset(0), 0);
  EXPECT_EQ(offset(1), 40);
  EXPECT_EQ(offset(2), 40);  // shared
  EXPECT_EQ(offset(3), 0);
  EXPECT_EQ(offset(4), 40 + 2048);
  EXPECT_EQ(pack[40], 0x33);
  EXPECT_EQ(pack[40 + 2048], 0x77);
  // No user symbol used: the header alone.
  EXPECT_EQ(BuildMarkingsPack({0x80, 1, 2, 0x80, 0x80, 0x80, 0x80, 0x80}, users).size(), 40u);
}

TEST(PlayerSymbols, MarkingImagesCarryTruncatedMips) {
  std::array<uint8_t, 2048> packed{};
  packed.fill(0xFF);
  packed[0] = 0xEF;  // pixel (0, 0) is 15, (1, 0) 14
  const auto image = MarkingFromPacked(packed.data());
  EXPECT_EQ(image[0], 15);
  EXPECT_EQ(image[1], 14);
  EXPECT_EQ(image[4096], (15 + 14 + 15 + 15) >> 2);  // 14
  EXPECT_EQ(image[4097], 15);
  EXPECT_EQ(image[5456 - 1], 15);  // the last 4 x 4 value
  // From a 32-pixel tile: image (r, c) takes texel (r / 2, c / 2), low nibble.
  SymbolSheet sheet = SymbolSheet::Blank(true);
  sheet.At(32 + 1, 0) = 0x00F9;  // tile 1, column 1, row 0
  const auto fromTile = MarkingFromTile(sheet, 1);
  EXPECT_EQ(fromTile[2], 9);
  EXPECT_EQ(fromTile[3], 9);
  EXPECT_EQ(fromTile[64 + 3], 9);
  EXPECT_EQ(fromTile[4], 0);
}

}  // namespace
