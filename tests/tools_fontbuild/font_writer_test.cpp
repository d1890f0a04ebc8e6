// The 3-D font writer: run coding, the metrics layout byte by byte, and glyphs rasterised from
// the system's DejaVu font.
#include "tools/fontbuild/font_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/gdi/gdi.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Expands run pairs into one byte per pixel, so {0, 3}, {1, 2}, {0, 1} becomes 0 0 0 1 1 0. A
// count must not be negative, since it is cast to an unsigned size.
Bytes Pixels(std::initializer_list<std::pair<int, int>> runs) {  // (colour, count) pairs
  Bytes out;
  for (auto [colour, count] : runs) out.insert(out.end(), static_cast<std::size_t>(count), colour);
  return out;
}

TEST(FontWriter, EncodesRuns) {
  struct Case {
    const char* name;
    Bytes pixels;
    Bytes expected;
  } cases[] = {
      {"short runs start with background", Pixels({{0, 3}, {1, 2}, {0, 1}}), {3, 2, 1}},
      {"ink first gives an empty background run", Pixels({{1, 4}}), {0, 4}},
      {"254 fits a byte", Pixels({{0, 254}}), {254}},
      {"255 takes the escape", Pixels({{0, 255}, {1, 1}}), {255, 255, 0, 1}},
      {"longer than 16 bits is split", Pixels({{0, 65536}}), {255, 0xFF, 0xFF, 0, 1}},
      {"nothing", {}, {}},
  };
  // The counts alternate between background and ink, background first, so no colour is stored. A
  // count of 255 or more is written as 255 and then 16 bits, low byte first. 65536 is one too many
  // for that: it becomes 65535, an empty ink run to keep the alternation, and a last run of 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fontbuild::EncodeRuns(c.pixels), c.expected);
  }
}

// A file that cannot be opened reads as empty, so it shows up as a failed size or content check in
// the caller.
Bytes ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FontWriter, WritesMetricsSortedWithOffsets) {
  testsupport::TempDir temp("veldmark-font");
  const auto& dir = temp.Path();
  // B is handed over before A so that the sorting has something to do. With a height of 2, B is
  // one pixel wide with two pixels and A two wide with four.
  fontbuild::Glyph b{u'B', 1, {1, 1}, 0.5f, 1.0f, 0.25f};
  fontbuild::Glyph a{u'A', 2, {0, 1, 1, 0}, 1.0f, 2.0f, 3.0f};
  std::string error;
  ASSERT_TRUE(fontbuild::WriteFont((dir / "f").string(), 2, {b, a}, &error)) << error;
  const Bytes met = ReadAll(dir / "f.met");
  const Bytes fnt = ReadAll(dir / "f.fnt");
  // A header of 264 bytes and 28 for each glyph, 320 here. The reads below index the bytes
  // unchecked, so a wrong size has to stop the test.
  ASSERT_EQ(met.size(), 264u + 2 * 28);
  auto u32 = [&](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, met.data() + at, 4);
    return v;
  };
  auto f32 = [&](std::size_t at) {
    float v;
    std::memcpy(&v, met.data() + at, 4);
    return v;
  };
  EXPECT_EQ(u32(0), 2u);
  EXPECT_EQ(u32(260), 2u);
  EXPECT_EQ(met[264] | met[265] << 8, 'A');  // sorted by code
  EXPECT_EQ(met[266] | met[267] << 8, 2);
  EXPECT_EQ(f32(264 + 8), 1.0f);
  EXPECT_EQ(f32(264 + 16), 3.0f);
  // Each record ends with where its runs begin in the .fnt file and how many bytes they take: A
  // has 3 bytes at 0, so B begins at 3.
  EXPECT_EQ(u32(264 + 20), 0u);
  EXPECT_EQ(u32(264 + 24), 3u);  // A: runs 1, 2, 1
  EXPECT_EQ(met[292] | met[293] << 8, 'B');
  EXPECT_EQ(u32(292 + 20), 3u);
  EXPECT_EQ(u32(292 + 24), 2u);  // B: runs 0, 2
  EXPECT_EQ(fnt, (Bytes{1, 2, 1, 0, 2}));

  // Two glyphs with the same code are refused, and so is a glyph whose pixels do not fill its
  // width times the height: 3 by 2 needs six, and one is given.
  EXPECT_FALSE(fontbuild::WriteFont((dir / "g").string(), 2, {a, a}, &error));
  fontbuild::Glyph wrong{u'C', 3, {1}, 0, 0, 0};
  EXPECT_FALSE(fontbuild::WriteFont((dir / "g").string(), 2, {wrong}, &error));
}

TEST(GlyphRasteriser, RendersInkWithMetrics) {
  platform::gdi::GlyphRasteriser raster;
  std::string error;
  EXPECT_FALSE(raster.Open("/nonexistent/font.ttf", 80, &error));
  ASSERT_TRUE(raster.Open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 80, &error)) << error;
  platform::gdi::GlyphBitmap a, space;
  ASSERT_TRUE(raster.Render(U'A', &a));
  EXPECT_EQ(a.height, 80);
  EXPECT_EQ(static_cast<float>(a.width), a.b);
  EXPECT_GT(a.width, 20);
  int ink = 0;
  for (auto v : a.ink) ink += v;
  EXPECT_GT(ink, a.width * 10);
  EXPECT_GT(a.a + a.b + a.c, 30.0f);
  // A glyph without ink still renders and keeps its spacing, whereas a character the font lacks
  // makes Render answer false.
  ASSERT_TRUE(raster.Render(U' ', &space));
  EXPECT_EQ(space.width, 0);
  EXPECT_GT(space.a + space.b + space.c, 10.0f);
  platform::gdi::GlyphBitmap missing;
  EXPECT_FALSE(raster.Render(U'\U0010FFFD', &missing));
}

}  // namespace
