// The channel dialog's pictures without a device: a map's thumbnail laid as
// texels with its temples and towns marked in their players' colours, the
// clans' badges our tools write read back as 64 x 64 grey logos (and other
// BMP forms reduced to that size), a damaged picture refused with its reason,
// and the logo atlas's tiles.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/boot/lobbypictures.h"
#include "game/world/onlinemaps.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"

namespace {

uint16_t At(const LobbyTexels& t, int32_t row, int32_t column) {
  return t[static_cast<size_t>(row * kLobbyPictureSide + column)];
}

// A BMP of the given depth and size (negative height: top-down), each
// pixel's grey from the callback; 8-bit pictures get a grey palette of 256.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, int32_t depth, uint8_t (*grey)(int32_t x, int32_t y)) {
  const int32_t rows = height < 0 ? -height : height;
  const size_t stride = (static_cast<size_t>(width) * static_cast<size_t>(depth) / 8 + 3) / 4 * 4;
  const size_t palette = depth == 8 ? 1024 : 0;
  const size_t pixelsAt = 54 + palette;
  std::vector<uint8_t> b(pixelsAt + stride * static_cast<size_t>(rows), 0);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  b[0] = 'B', b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, static_cast<uint32_t>(pixelsAt));
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  b[26] = 1;
  b[28] = static_cast<uint8_t>(depth);
  for (size_t i = 0; i < palette / 4; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<uint8_t>(i);
  for (int32_t y = 0; y < rows; ++y) {
    const int32_t stored = height < 0 ? y : rows - 1 - y;
    for (int32_t x = 0; x < width; ++x) {
      const size_t at = pixelsAt + static_cast<size_t>(stored) * stride + static_cast<size_t>(x * depth / 8);
      const uint8_t g = grey(x, y);
      if (depth == 8) b[at] = g;
      else b[at] = b[at + 1] = b[at + 2] = g;
    }
  }
  return b;
}

// A thumbnail of 8 x 8 cells: a black border (no land), a red cell at row 6
// column 1; a temple of player 2 at row 2 column 2 and a town of player 7
// at row 5 column 5 (the reader refuses markers off the picture or of no
// player).
TEST(LobbyPictures, AMapsThumbnailIsLaidWithItsTemplesAndTownsInTheirColours) {
  testsupport::WorkingDir work("veldmark-lobby-pictures");
  ThumbnailContent c;
  c.side = 8;
  c.description = "Eight";
  c.picture.assign(8 * 8 * 3, 0);
  for (int r = 1; r < 7; ++r)
    for (int col = 1; col < 7; ++col) {
      uint8_t* rgb = &c.picture[static_cast<size_t>((r * 8 + col) * 3)];
      rgb[0] = 0x20, rgb[1] = 0xA0, rgb[2] = 0x40;
    }
  uint8_t* red = &c.picture[static_cast<size_t>((6 * 8 + 1) * 3)];
  red[0] = 0xFF, red[1] = red[2] = 0;
  c.temples = {MapMarker{2, 2, 2}};
  c.towns = {MapMarker{5, 5, 7}};
  const std::vector<uint8_t> file = BuildThumbnailFile(c);
  testsupport::TempDir::Write("eight.thm", std::string(file.begin(), file.end()));
  ServerLandscapeMap map;
  ASSERT_TRUE(map.ReadThumbnail("eight.thm")) << map.LastError();

  uint32_t colours[8] = {};
  colours[2] = 0xFF2266EEu;
  colours[7] = 0xFF808080u;
  LobbyTexels t;
  ASSERT_EQ(BuildMapPicture(map, colours, 0xFFFFFFFFu, &t), 8u);
  ASSERT_EQ(t.size(), kLobbyTexels);
  EXPECT_EQ(At(t, 0, 0), 0) << "a black cell is nothing";
  EXPECT_EQ(At(t, 6, 1), 0xFF00) << "red at four bits";
  EXPECT_EQ(At(t, 1, 6), 0xF2A4);
  // The temple's disc of radius 1 in player 2's colour (its ring's points
  // taken at the nearest texel fill the 3 x 3 square), nothing two away.
  for (const auto& [r, col] : {std::pair{2, 2}, std::pair{1, 2}, std::pair{3, 2}, std::pair{2, 1}, std::pair{1, 1}})
    EXPECT_EQ(At(t, r, col), 0xF26E) << r << "," << col;
  EXPECT_EQ(At(t, 2, 4), 0xF2A4);
  // The town's disc of radius 2 in player 7's colour.
  for (const auto& [r, col] : {std::pair{5, 5}, std::pair{3, 5}, std::pair{7, 5}, std::pair{5, 3}, std::pair{6, 6}})
    EXPECT_EQ(At(t, r, col), 0xF888) << r << "," << col;
  EXPECT_EQ(At(t, 5, 8), 0) << "nothing past the picture's side";

  ServerLandscapeMap none;
  EXPECT_EQ(BuildMapPicture(none, colours, 0, &t), 0u);
  EXPECT_EQ(At(t, 6, 1), 0) << "cleared without a thumbnail";
  EXPECT_EQ(MapPictureDescription(9, u"Eight"), u"Eight");
}

uint8_t Stripes(int32_t x, int32_t) { return x % 2 == 0 ? 200 : 100; }
uint8_t LeftWhite(int32_t x, int32_t) { return x < 64 ? 255 : 0; }
uint8_t TopGrey(int32_t, int32_t y) { return y == 0 ? 90 : 10; }

// Our tools' badges come back whole; other depths and sizes are reduced to
// 64 x 64 by the mean of the pixels each logo pixel covers, top row first.
TEST(LobbyPictures, ClanPicturesAreReadAsSixtyFourSquareGreyLogos) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::vector<std::string> errors;
  const auto files = BuildClanLogoFiles(std::filesystem::path(source) / "data", &errors);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(files[0].first, "Clan Logos/owl.bmp");
  ClanLogo logo{};
  std::string why;
  ASSERT_TRUE(ReadClanLogo(files[0].second, &logo, &why)) << why;
  // The owl's second row of cells: "....##....##....", each cell 4 x 4.
  EXPECT_EQ(logo[4 * 64 + 16], 255);
  EXPECT_EQ(logo[7 * 64 + 23], 255);
  EXPECT_EQ(logo[4 * 64 + 15], 0);
  EXPECT_EQ(logo[0], 0);
  // Its grey cells ("++" in row 7).
  EXPECT_EQ(logo[28 * 64 + 28], 160);

  struct Case {
    const char* what;
    std::vector<uint8_t> bmp;
    size_t at;
    uint8_t grey;
  };
  const Case cases[] = {
      {"8 bits, 128 wide: two stripes a logo pixel", Bmp(128, 64, 8, Stripes), 10, 150},
      {"32 bits, top-down", Bmp(128, -128, 32, LeftWhite), 31, 255},
      {"32 bits, top-down, right half", Bmp(128, -128, 32, LeftWhite), 32, 0},
      {"24 bits, 2 x 2 (each pixel covers a quarter)", Bmp(2, 2, 24, TopGrey), 31, 90},
      {"24 bits, 2 x 2, lower half", Bmp(2, 2, 24, TopGrey), 63 * 64, 10},
      {"24 bits, 3 wide (rows padded)", Bmp(3, 2, 24, Stripes), 63, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClanLogo l{};
    ASSERT_TRUE(ReadClanLogo(c.bmp, &l, &why)) << why;
    EXPECT_EQ(l[c.at], c.grey);
  }
}

// A damaged picture is refused with its reason and the logo keeps what it
// had.
TEST(LobbyPictures, ADamagedClanPictureIsRefusedWithItsReason) {
  const std::vector<uint8_t> good = Bmp(64, 64, 24, Stripes);
  auto with = [&good](size_t at, uint32_t value, size_t bytes) {
    std::vector<uint8_t> b = good;
    std::memcpy(&b[at], &value, bytes);
    return b;
  };
  struct Case {
    std::vector<uint8_t> bmp;
    const char* says;
  };
  const Case cases[] = {
      {std::vector<uint8_t>(good.begin(), good.begin() + 40), "too short"},
      {with(0, 0x5050, 2), "not a BMP"},
      {with(14, 12, 4), "header is not one read here"},
      {with(28, 16, 2), "depth of 16 bits"},
      {with(28, 1, 2), "depth of 1 bits"},
      {with(30, 1, 4), "compressed"},
      {with(18, 0, 4), "size is not a clan picture's"},
      {with(22, 100000, 4), "size is not a clan picture's"},
      {with(10, 60000, 4), "past its end"},
      {std::vector<uint8_t>(good.begin(), good.end() - 1), "past its end"},
      {std::vector<uint8_t>(kMaxClanPictureBytes + 1, 'B'), "larger"},
  };
  std::vector<uint8_t> palette = Bmp(8, 8, 8, Stripes);
  const uint32_t many = 300;
  std::memcpy(&palette[46], &many, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    ClanLogo l{};
    l[0] = 77;
    std::string why;
    EXPECT_FALSE(ReadClanLogo(c.bmp, &l, &why));
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
    EXPECT_EQ(l[0], 77) << "nothing taken";
  }
  std::string why;
  ClanLogo l{};
  EXPECT_FALSE(ReadClanLogo(palette, &l, &why));
  EXPECT_NE(why.find("palette"), std::string::npos) << why;
}

// Slot s's tile is at column s mod 4, row s / 4: white with the grey's high
// four bits as alpha; no logo clears it.
TEST(LobbyPictures, EachLogoSlotHasItsTileOfTheAtlas) {
  ClanLogo logo{};
  logo.fill(0x30);
  logo[64 + 2] = 0xF0;
  LobbyTexels atlas;
  PutClanLogo(&atlas, kSelectedClanLogo, &logo);
  ASSERT_EQ(atlas.size(), kLobbyTexels);
  EXPECT_EQ(At(atlas, 64, 64), 0x3FFF);
  EXPECT_EQ(At(atlas, 65, 66), 0xFFFF);
  EXPECT_EQ(At(atlas, 64, 63), 0) << "slot 4's tile stays empty";
  EXPECT_EQ(At(atlas, 63, 64), 0) << "slot 1's tile stays empty";
  PutClanLogo(&atlas, 2, &logo);
  EXPECT_EQ(At(atlas, 0, 128), 0x3FFF);
  PutClanLogo(&atlas, kSelectedClanLogo, nullptr);
  EXPECT_EQ(At(atlas, 65, 66), 0);
  EXPECT_EQ(At(atlas, 0, 128), 0x3FFF) << "another slot keeps its logo";
  PutClanLogo(&atlas, 6, &logo);  // no such slot: nothing
  EXPECT_EQ(At(atlas, 64, 128), 0);

  const auto area = ClanLogoArea(kSelectedClanLogo);
  EXPECT_EQ(area, (std::array<float, 4>{0.25f, 0.25f, 0.5f, 0.5f}));
  EXPECT_EQ(ClanLogoPlace(100, 200, 300, 260), (std::array<int32_t, 4>{175, 205, 225, 255}));
}

}  // namespace
