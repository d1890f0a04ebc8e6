// Bitmap fonts: a font written by our writer is read back, measured and
// drawn through the back buffer into the device's picture; the cursor
// blinks; files that are not whole fonts are refused and lose nothing.
#include "tw3dlib/render/screen_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/debug_capture.h"
#include "tests/tw3dlib_screen/screen_fixture.h"
#include "tw3dlib/render/screen_fill.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace screentest;
namespace fs = std::filesystem;

constexpr std::uint32_t kHeight = 5;

// 'A' 3 wide, 'B' 4 wide, 'm' 5 wide, every other glyph 2 wide. Glyph bytes:
// 'A' columns 255, 0, 255 (foreground, background, foreground); 'B' all 128;
// others all 255.
struct FontSource {
  std::uint32_t widths[ScreenFont::kGlyphs];
  std::vector<std::uint8_t> pixels;
  FontSource() {
    for (int i = 0; i < ScreenFont::kGlyphs; ++i) {
      const int c = ScreenFont::kFirst + i;
      widths[i] = c == 'A' ? 3 : c == 'B' ? 4 : c == 'm' ? 5 : 2;
      for (std::uint32_t k = 0; k < widths[i] * kHeight; ++k) {
        const std::uint32_t col = k % widths[i];
        pixels.push_back(c == 'A' ? (col == 1 ? 0 : 255) : c == 'B' ? 128 : 255);
      }
    }
  }
};

class FontTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    path_ = (dir_ / "test.fff").string();
    ASSERT_EQ(ScreenFont::Write(path_.c_str(), kHeight, source_.widths, source_.pixels.data()), TW_OK);
    ScreenColour::SetFormat(11, 5, 0, kSize, kSize);
    ScreenFont::FrameTime() = 0;
    ScreenFont::BlinkClock() = 0;
  }
  void TearDown() override {
    std::error_code ignored;
    ScreenTest::TearDown();
  }
  std::vector<std::uint8_t> FileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Prints through a CPU lock of the back surface, as the game does.
  void Print(const ScreenFont& font, const char* text, int x, int y, int cursor) {
    ASSERT_EQ(ScreenBackBuffer::Lock(target_.get()), 0);
    font.Print(text, x, y, kFg, kBg, cursor);
    ASSERT_EQ(ScreenBackBuffer::Unlock(), 0);
  }

  static constexpr std::uint8_t kFg[3] = {255, 255, 255};
  static constexpr std::uint8_t kBg[3] = {0, 0, 255};
  FontSource source_;
  testsupport::TempDir tmp_{"veldmark_font"};
  const std::filesystem::path& dir_ = tmp_.Path();
  std::string path_;
};

TEST_F(FontTest, AWrittenFontReadsBackMeasuresAndDraws) {
  ScreenFont font;
  ASSERT_EQ(font.Load(path_.c_str()), TW_OK);
  EXPECT_EQ(font.height, kHeight);
  EXPECT_EQ(font.width, 3u + 4u + 5u + 92u * 2u);
  EXPECT_EQ(font.glyphWidth['A' - 32], 3u);
  EXPECT_EQ(font.glyph['B' - 32][0], 128);
  EXPECT_EQ(FileBytes().size(), ScreenFont::kHeaderBytes + font.width * kHeight);

  struct Case {
    const char* text;
    int width;
  };
  const Case cases[] = {{"AB", 3 + 4 + 2}, {"\t", 4 * 5}, {"\n", 0}, {"A\x7F\xC8", 4}, {"", 0}, {"m\tA", 6 + 20 + 4}};
  for (const Case& c : cases) EXPECT_EQ(font.GetTextWidth(c.text), c.width) << c.text;

  // "AB" at (2, 1): A on columns 2..4 (foreground, background, foreground),
  // column 5 the untouched gap, B on 6..9 half way between the colours.
  ASSERT_EQ(device_->Clear(kClearTarget, 0xFF00FF00u, 1.0F, 0), D3D_OK);
  Print(font, "AB", 2, 1, -1);
  const std::uint16_t fg = 0xFFFF, bg = 0x001F, green = 0x07E0;
  // Ramp entry 128: (255 x 128 + 0 x 128) >> 8 = 127 for red and green.
  const std::uint16_t half = ScreenColour::Pack(127, 127, 255);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      std::uint16_t want = green;
      if (y >= 1 && y < 6) {
        if (x == 2 || x == 4) want = fg;
        if (x == 3) want = bg;
        if (x >= 6 && x < 10) want = half;
      }
      EXPECT_EQ(PixelAt(x, y), want) << "pixel " << x << "," << y;
    }

  // Centred: (64 - 9) >> 1 = 27.
  font.PrintCentred("AB", 20, kFg, kBg, -1);  // not locked: draws nothing
  EXPECT_EQ(PixelAt(27, 20), green);
  ASSERT_EQ(ScreenBackBuffer::Lock(target_.get()), 0);
  font.PrintCentred("AB", 20, kFg, kBg, -1);
  ASSERT_EQ(ScreenBackBuffer::Unlock(), 0);
  EXPECT_EQ(PixelAt(26, 20), green);
  EXPECT_EQ(PixelAt(27, 20), fg);
  EXPECT_EQ(PixelAt(28, 20), bg);

  // Text running off every edge is cut, not written past the surface.
  Print(font, "BBBBBBBBBBBBBBBBBBBB", -6, 62, 3);
  Print(font, "AAAA", 60, -3, -1);
  EXPECT_EQ(PixelAt(0, 63), half);
  EXPECT_EQ(PixelAt(62, 1), fg);
  EXPECT_EQ(PixelAt(61, 0), bg);
  EXPECT_EQ(PixelAt(62, 2), green);
}

TEST_F(FontTest, TheCursorBlinksHalfASecondOnHalfOff) {
  ScreenFont font;
  ASSERT_EQ(font.Load(path_.c_str()), TW_OK);
  ScreenFont::FrameTime() = 300;
  const std::uint16_t green = 0x07E0;
  // Clock after each print: 300 on, 600 off, 900 off, 1200 - 1000 = 200 on.
  const bool shown[] = {true, false, false, true};
  for (bool on : shown) {
    SCOPED_TRACE(ScreenFont::BlinkClock());
    ASSERT_EQ(device_->Clear(kClearTarget, 0xFF00FF00u, 1.0F, 0), D3D_OK);
    Print(font, "AB", 2, 1, 2);  // after the text: x 11, foreground
    for (int y = 1; y < 6; ++y) EXPECT_EQ(PixelAt(11, y), on ? 0xFFFF : green);
    EXPECT_EQ(PixelAt(11, 6), green);
    EXPECT_EQ(PixelAt(10, 1), green);
  }
  // A cursor on 'B' stands in the gap before it, in ramp[255].
  ScreenFont::FrameTime() = 0;
  ScreenFont::BlinkClock() = 0;
  Print(font, "AB", 2, 10, 1);
  for (int y = 10; y < 15; ++y) EXPECT_EQ(PixelAt(5, y), 0xFFFF);
  EXPECT_EQ(PixelAt(5, 15), green);
  // No cursor: the clock stands still.
  const int clock = ScreenFont::BlinkClock();
  Print(font, "AB", 2, 1, -1);
  EXPECT_EQ(ScreenFont::BlinkClock(), clock);
}

TEST_F(FontTest, FilesThatAreNotWholeFontsAreRefusedAndTheFontKeepsItsGlyphs) {
  ScreenFont font;
  ASSERT_EQ(font.Load(path_.c_str()), TW_OK);
  const std::uint8_t* pixels = font.pixels;
  const std::vector<std::uint8_t> good = FileBytes();
  auto withU32 = [&good](std::size_t at, std::uint32_t v) {
    std::vector<std::uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 100)},
      {"glyphs cut", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"total width lies", withU32(0, 1000)},
      {"a glyph width lies", withU32(12, 7)},
      {"huge height", withU32(4, 0xFFFFFFFFu)},
      // Widths that add up to the header's total, but to far more glyph
      // bytes than the file holds.
      {"huge widths",
       [&] {
         std::vector<std::uint8_t> b = withU32(0, 0xFFFFFFFFu);
         const std::uint32_t others = 3 + 4 + 5 + 92 * 2 - 2;  // every glyph but the space
         const std::uint32_t space = 0xFFFFFFFFu - others;
         for (int i = 0; i < 4; ++i) b[12 + i] = static_cast<std::uint8_t>(space >> (8 * i));
         return b;
       }()},
  };
  const std::string bad = (dir_ / "bad.fff").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(bad, c.bytes);
    testsupport::DebugCapture capture;
    EXPECT_EQ(font.Load(bad.c_str()), TW_ERROR);
    EXPECT_NE(capture.Text().find("ScreenFont: "), std::string::npos);
    EXPECT_EQ(font.pixels, pixels);
    EXPECT_EQ(font.height, kHeight);
    EXPECT_EQ(font.GetTextWidth("AB"), 9);
  }
  EXPECT_EQ(font.Load((dir_ / "missing.fff").string().c_str()), TW_FAIL);
  EXPECT_EQ(font.pixels, pixels);
}

TEST_F(FontTest, LoadAllReadsTheThreeFontsFromTheDataFolder) {
  const fs::path previous = fs::current_path();
  fs::create_directories(dir_ / "data");
  fs::current_path(dir_);
  const char* names[] = {"DATA\\SmlFont.fff", "DATA\\MedFont.fff", "DATA\\LrgFont.fff"};
  for (int i = 0; i < 3; ++i) {
    std::vector<std::uint8_t> pixels(source_.pixels.size() / kHeight * (kHeight + i), 255);
    ASSERT_EQ(ScreenFont::Write(names[i], kHeight + i, source_.widths, pixels.data()), TW_OK);
  }
  const TW_RETURN loaded = ScreenFont::LoadAll();
  fs::current_path(previous);
  ASSERT_EQ(loaded, TW_OK);
  EXPECT_EQ(ScreenFont::Get(ScreenFont::kSmall).height, kHeight);
  EXPECT_EQ(ScreenFont::Get(ScreenFont::kMedium).height, kHeight + 1);
  EXPECT_EQ(ScreenFont::Get(ScreenFont::kLarge).height, kHeight + 2);
  ScreenFont::FreeAll();
  EXPECT_EQ(ScreenFont::Get(ScreenFont::kLarge).pixels, nullptr);
}

}  // namespace
