// Player symbols: the raw file pair of a sheet (nibbles in the top of each
// byte, a low-memory sheet still 256 x 256), the packed user symbol, the
// tiles painted from a drawing, a chosen symbol or a rival's file, the user
// logo file, and the creature markings' pack and images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

namespace {

// An uncompressed 24-bit bitmap of side x side pixels, every pixel grey g.
std::vector<uint8_t> GreyBitmap(int side, uint8_t g) {
  const int row = (side * 3 + 3) & ~3;
  const auto size = static_cast<uint32_t>(54 + row * side);
  std::vector<uint8_t> b(size, 0);
  auto put32 = [&b](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(side));
  put32(22, static_cast<uint32_t>(side));
  b[26] = 1, b[28] = 24;
  put32(34, static_cast<uint32_t>(row * side));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side * 3; ++x) b[static_cast<size_t>(54 + y * row + x)] = g;
  return b;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(PlayerSymbols, UserSymbolsPasteIntoTheirChooseTilesAndTheChosenOneIsPaintedAsADrawing) {
  testsupport::WorkingDir work("veldmark-usersymbols");
  std::filesystem::create_directories("Data/Textures");
  std::filesystem::create_directories("prof");
  // The shipped sheet: every byte 0x50.
  WriteFile("Data/Textures/OriginalChooseSymbol.raw", std::vector<uint8_t>(256 * 256 * 3, 0x50));
  WriteFile("Data/Textures/OriginalChooseSymbola.raw", std::vector<uint8_t>(256 * 256, 0x50));
  // Only number 3 is a whole bitmap; number 5 is too short to count.
  WriteFile("prof/Symbol3.bmp", GreyBitmap(64, 0xC0));
  WriteFile("prof/Symbol5.bmp", GreyBitmap(16, 0xC0));
  EXPECT_EQ(InitPlayerSymbols("prof"), 1);
  EXPECT_EQ(InitPlayerSymbols("prof"), 1) << "once per run";
  EXPECT_EQ(ReadFile("Data/Textures/PlayersSymbols.raw"), std::vector<uint8_t>(256 * 256 * 3, 0));
  const std::vector<uint8_t> alpha = ReadFile("Data/Textures/ChooseSymbola.raw");
  const std::vector<uint8_t> rgb = ReadFile("Data/Textures/ChooseSymbol.raw");
  ASSERT_EQ(alpha.size(), 65536u);
  ASSERT_EQ(rgb.size(), 3u * 65536u);
  // Tile 2: column 2, row 0.
  EXPECT_EQ(alpha[10 * 256 + 2 * 64 + 10], 0xC0);
  EXPECT_EQ(rgb[3 * (10 * 256 + 2 * 64 + 10) + 1], 0xC0);
  EXPECT_EQ(alpha[10 * 256 + 1 * 64 + 10], 0x50) << "tile 1 stays as shipped";
  EXPECT_EQ(alpha[(64 + 10) * 256 + 10], 0x50) << "tile 4 (the short file) stays as shipped";
  EXPECT_EQ(LoadedUserSymbols()[2].size(), 64u * 64u);
  EXPECT_TRUE(LoadedUserSymbols()[4].empty());

  // Choosing symbol 2 paints the user's drawing (0xC0 -> nibble 12, grey
  // with equal alpha); symbol 1 the shipped tile.
  ASSERT_TRUE(UpdatePlayerSymbols(0, u"Ann", 2, "logo.raw"));
  EXPECT_EQ(ReadFile("Data/Textures/PlayersSymbolsa.raw")[5 * 256 + 5], 0xC0);
  EXPECT_EQ(ReadFile("logo.raw")[0], 12 * 17);
  ASSERT_TRUE(UpdatePlayerSymbols(0, u"Ann", 1, "logo.raw"));
  EXPECT_EQ(ReadFile("Data/Textures/PlayersSymbolsa.raw")[5 * 256 + 5], 0x50);
}

TEST(PlayerSymbols, AnythingButAnUncompressed24BitBitmapIsRefused) {
  std::vector<uint8_t> grey;
  std::vector<uint8_t> bitmap = GreyBitmap(64, 0x10);
  ASSERT_TRUE(GreySymbolFromBitmap(bitmap.data(), bitmap.size(), &grey));
  EXPECT_EQ(grey[0], 0x10);
  bitmap[0] = 'X';
  EXPECT_FALSE(GreySymbolFromBitmap(bitmap.data(), bitmap.size(), &grey));
  bitmap = GreyBitmap(64, 0x10);
  EXPECT_FALSE(GreySymbolFromBitmap(bitmap.data(), 100, &grey)) << "truncated";
}

}  // namespace

namespace {

TEST(PlayerSymbols, RivalsTakeTheirSlotsSymbolExceptOnLandsThreeAndFive) {
  struct Case {
    int slot, land, rival;
  };
  const Case cases[] = {{1, 1, 0}, {2, 1, 1}, {3, 2, 2}, {1, 3, 1}, {1, 5, 2}, {2, 5, 1}, {0, 1, -1}, {4, 1, -1}};
  for (const Case& c : cases) EXPECT_EQ(RivalSymbolForSlot(c.slot, c.land), c.rival) << c.slot << " on land " << c.land;
}

TEST(PlayerSymbols, AnOnlinePictureIsPaintedWhiteWithItsGreyAsAlpha) {
  SymbolSheet sheet = SymbolSheet::Blank(false);
  sheet.At(sheet.TileX(5), sheet.TileY(5)) = 0x1234;
  const std::vector<uint8_t> picture = GreyBitmap(64, 0x9C);
  ASSERT_TRUE(PaintOnlinePicture(&sheet, 5, picture.data(), picture.size()));
  EXPECT_EQ(sheet.At(sheet.TileX(5), sheet.TileY(5)), 0x9FFF);  // (0x9C << 8 | 0xFFF) in 16 bits
  EXPECT_EQ(sheet.At(sheet.TileX(5) + 63, sheet.TileY(5) + 63), 0x9FFF);
  EXPECT_EQ(sheet.At(sheet.TileX(4), sheet.TileY(4)), 0);  // the slot's tile only
  // Not a bitmap: the tile is kept.
  const std::vector<uint8_t> junk(100, 7);
  EXPECT_FALSE(PaintOnlinePicture(&sheet, 4, junk.data(), junk.size()));
  EXPECT_EQ(sheet.At(sheet.TileX(4), sheet.TileY(4)), 0);
}

struct Painted {
  int calls = 0;
  uint32_t argb = 0;
  const uint8_t* image = nullptr;
};
Painted g_painted;
void RecordPaint(const MarkingDrawRecord& /*record*/, const uint8_t* image, uint32_t argb) {
  ++g_painted.calls;
  g_painted.argb = argb;
  g_painted.image = image;
}

TEST(PlayerSymbols, CreatureMarkingsAreKeptPerSlotAndHandedToTheSkinPainter) {
  ReleaseMarkingImages();
  SymbolSheet source = SymbolSheet::Blank(false);
  source.At(source.TileX(2), source.TileY(2)) = 0x000B;  // tile 2's first texel
  std::array<uint8_t, 64 * 64> user{};
  user.fill(0x50);
  std::array<const uint8_t*, kSymbolTiles> users{};
  users[6] = user.data();
  // Marking 0 from tile 2, marking 1 from user symbol 6, the rest empty.
  const Markings markings = {2, 6, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
  std::vector<uint8_t> pack = BuildMarkingsPack(markings, users);
  BuildCreatureMarkingImages(3, markings, pack, source);
  ASSERT_NE(MarkingImage(3, 0), nullptr);
  ASSERT_NE(MarkingImage(3, 1), nullptr);
  EXPECT_EQ(MarkingImage(3, 2), nullptr);  // an empty marking gets no image
  EXPECT_EQ((*MarkingImage(3, 0))[0], 11);
  EXPECT_EQ((*MarkingImage(3, 1))[0], 5);
  // A pack cut short: its image is not read past the end; the tile stands in.
  pack.resize(100);
  BuildCreatureMarkingImages(4, markings, pack, source);
  EXPECT_EQ((*MarkingImage(4, 1))[0], 0);

  SetMarkingPainter(&RecordPaint);
  g_painted = {};
  MarkingDrawRecord record;
  record.colour[0] = 0x12, record.colour[1] = 0x34, record.colour[2] = 0x56;
  record.playerSlot = 3;
  record.markingSlot = 1;
  EXPECT_TRUE(DrawCreatureMarking(record));
  EXPECT_EQ(g_painted.argb, 0xFF123456u);
  EXPECT_EQ(g_painted.image, MarkingImage(3, 1)->data());
  const uint8_t own[kMarkingImageBytes] = {};
  record.image = own;
  EXPECT_TRUE(DrawCreatureMarking(record));
  EXPECT_EQ(g_painted.image, own);
  // Slots outside 0..7, or one without an image: nothing painted.
  record.image = nullptr;
  for (const auto& [player, marking] : {std::pair{8, 0}, std::pair{-1, 0}, std::pair{3, 8}, std::pair{3, 5}}) {
    record.playerSlot = player;
    record.markingSlot = marking;
    EXPECT_FALSE(DrawCreatureMarking(record)) << player << ", " << marking;
  }
  EXPECT_EQ(g_painted.calls, 2);
  SetMarkingPainter(nullptr);
  ReleaseMarkingImages();
  EXPECT_EQ(MarkingImage(3, 0), nullptr);
}

TEST(PlayerSymbols, TheSessionPaintsEverySlotByItsPlayersKind) {
  testsupport::WorkingDir work("veldmark-rivalslots");
  std::filesystem::create_directories("Data/Textures");
  WriteFile("Data/Textures/Dusket.cps", std::vector<uint8_t>(64 * 64, 0xA0));
  // The shipped sheet: tile n all nibble n (grey with equal alpha).
  std::vector<uint8_t> rgb(256 * 256 * 3), alpha(256 * 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const auto n = static_cast<uint8_t>((y / 64) * 4 + x / 64);
      alpha[static_cast<size_t>(y * 256 + x)] = static_cast<uint8_t>(n << 4);
      for (int c = 0; c < 3; ++c) rgb[static_cast<size_t>(3 * (y * 256 + x) + c)] = static_cast<uint8_t>(n << 4);
    }
  WriteFile("Data/Textures/OriginalChooseSymbol.raw", rgb);
  WriteFile("Data/Textures/OriginalChooseSymbola.raw", alpha);

  SessionSymbolSlots slots;
  slots.land = 1;
  slots.kind[2] = kSymbolSlotRival;  // rival 1 on land 1
  slots.kind[0] = kSymbolSlotPerson;  // the local player
  // A network player in slot 4 whose session data chose symbol 7; one in
  // slot 5 whose data drew its own symbol (nibble 9); one in slot 6 the
  // session carries nothing for.
  slots.kind[4] = slots.kind[5] = slots.kind[6] = kSymbolSlotPerson;
  SymbolRecord remote = LocalSymbolRecord(7, u"Bo");
  slots.playerData[4] = SymbolRecordBlock(remote);
  remote.flags = kDrawnSymbolFlag;
  remote.drawing.fill(0x99);
  slots.playerData[5] = SymbolRecordBlock(remote);
  ASSERT_EQ(slots.playerData[5].size(), 2088u + 2048u);
  ASSERT_TRUE(UpdatePlayerSymbols(0, LocalSymbolRecord(3, u"Me"), "userlogo.raw", slots));

  SymbolSheet players;
  ASSERT_TRUE(LoadSymbolSheet(kPlayersSymbolsFile, kPlayersSymbolsAlpha, false, &players));
  struct Expect {
    int32_t slot;
    uint16_t texel;
  };
  for (const Expect& e : {Expect{0, Grey4(3)}, Expect{2, Grey4(10)}, Expect{4, Grey4(7)}, Expect{5, Grey4(9)},
                          Expect{6, 0}, Expect{3, 0}})
    EXPECT_EQ(players.At(players.TileX(e.slot) + 9, players.TileY(e.slot) + 9), e.texel) << "slot " << e.slot;
  // The user logo is the local slot's tile and the local name.
  const std::vector<uint8_t> logo = ReadFile("userlogo.raw");
  ASSERT_EQ(logo.size(), 4608u);
  EXPECT_EQ(logo[0], 3 * 17);
  EXPECT_EQ(logo[4096], 'M');
  EXPECT_EQ(logo[4098], 'e');
}

TEST(PlayerSymbols, ASessionBlockCarriesTheRecordAndAShortOneCarriesNone) {
  SymbolRecord record = LocalSymbolRecord(13, u"Al");
  std::vector<uint8_t> block = SymbolRecordBlock(record);
  ASSERT_EQ(block.size(), 2088u);
  SymbolRecord back;
  ASSERT_TRUE(SymbolRecordFromBlock(block.data(), block.size(), &back));
  EXPECT_EQ(back.chosen, 13);
  EXPECT_EQ(back.flags, 0);
  EXPECT_EQ(back.logoBlock, record.logoBlock);
  // The drawn flag without the drawing behind it is not trusted.
  block[2084] = kDrawnSymbolFlag;
  ASSERT_TRUE(SymbolRecordFromBlock(block.data(), block.size(), &back));
  EXPECT_EQ(back.flags, 0);
  EXPECT_FALSE(SymbolRecordFromBlock(block.data(), 2087, &back));
  EXPECT_FALSE(SymbolRecordFromBlock(nullptr, 0, &back));
}

}  // namespace
