// The screen at 800 x 600 x 16, the 2-D primitives, blitters, sprites,
// bitmap-font text, presentation and screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/win/clock.h"
#include "platform/win/window.h"
#include "test_env.h"
#include "twlib/draw2d/tw_bitmap_font.h"
#include "twlib/draw2d/tw_blit.h"
#include "twlib/draw2d/tw_bmp_writer.h"
#include "twlib/draw2d/tw_draw2d.h"
#include "twlib/screen/pixel_code.h"
#include "twlib/memory/twalloc.h"
#include "twlib/screen/tw_screen.h"

namespace fs = std::filesystem;

namespace {

// Pixels are 565: five bits of red, six of green, five of blue. SetUp makes kMagenta the
// transparent colour.
constexpr std::uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF, kMagenta = 0xF81F;

// A 16-bit picture that owns its pixels.
struct Picture {
  std::vector<std::uint16_t> pixels;
  TWImage image;
  // Missing values become 0 and surplus ones are cut, so the buffer holds exactly w * h pixels.
  // Its address is taken after the resize, because resizing can move it.
  Picture(int w, int h, std::initializer_list<std::uint16_t> values) : pixels(values) {
    pixels.resize(static_cast<std::size_t>(w * h), 0);
    image.Width = static_cast<std::uint16_t>(w);
    image.Height = static_cast<std::uint16_t>(h);
    image.Pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
  }
  // The empty braces select the list constructor, which makes w * h zero pixels for the fill to
  // overwrite.
  Picture(int w, int h, std::uint16_t fill) : Picture(w, h, {}) {
    std::fill(pixels.begin(), pixels.end(), fill);
  }
};

class ScreenTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { TWWin::Shutdown(); }
  // The window and its mode are shared by the tests of this fixture. The folder comes first, so
  // that the registry store is already the private one when the window layer starts.
  static void SetUpTestSuite() {
    dir_ = testenv::EnterTempDir("veldmark-screen");
    TWWin::Start(nullptr, nullptr, "", 1);
    ASSERT_TRUE(platform::WindowExists()) << platform::WindowLastError();
    ASSERT_EQ(TWWin::Screen().SetMode(800, 600, 16), TW_OK);
  }
  // Puts back the clip rectangle and the transparent colour, and leaves the back surface cleared
  // and locked so that a test can draw at once. A test that needs it unlocked calls Unlock itself.
  void SetUp() override {
    TWScreen& s = TWWin::Screen();
    s.Clip = TWRect{0, 0, s.Width - 2, s.Height - 2};
    TWTransparentColour16 = kMagenta;
    s.Clear(nullptr, nullptr);
    ASSERT_EQ(s.Lock(), TW_OK);
  }
  void TearDown() override {
    if (TWWin::Screen().Locked) TWWin::Screen().Unlock();
  }
  // Reads the back surface as 16-bit pixels, so it fits the 16-bit mode only. Rows are stepped by
  // the pitch in pixels, not by the width.
  static std::uint16_t Px(int x, int y) {
    const TWScreen& s = TWWin::Screen();
    return static_cast<const std::uint16_t*>(s.BackAddress)[y * s.BackPitchPixels + x];
  }
  static void SetPx(int x, int y, std::uint16_t v) {
    const TWScreen& s = TWWin::Screen();
    static_cast<std::uint16_t*>(s.BackAddress)[y * s.BackPitchPixels + x] = v;
  }
  static fs::path dir_;
};
fs::path ScreenTest::dir_;

TEST_F(ScreenTest, ModeAndPixelFormat) {
  const TWScreen& s = TWWin::Screen();
  EXPECT_EQ(s.Width, 800);
  EXPECT_EQ(s.Height, 600);
  EXPECT_EQ(s.GetDepth(), 16);
  EXPECT_EQ(s.RedMask, 0xF800u);
  EXPECT_EQ(s.GreenMask, 0x07E0u);
  EXPECT_EQ(s.BlueMask, 0x001Fu);
  EXPECT_EQ(s.RedMax, 31);
  EXPECT_EQ(s.GreenMax, 63);
  EXPECT_EQ(s.RedLoss, 3);
  EXPECT_EQ(s.GreenLoss, 2);
  EXPECT_EQ(s.RedShift, 11);
  EXPECT_EQ(s.GreenShift, 5);
  EXPECT_EQ(s.BlueShift, 0);
  // 0x0821 is the lowest bit of each channel (0x0800, 0x0020, 0x0001). With those cleared, a pixel
  // can be shifted right by one without a bit falling into the channel below.
  EXPECT_EQ(s.LowBitFreeMask, ~0x0821u);
  EXPECT_EQ(s.Clip.Right, 798);
  EXPECT_EQ(s.Clip.Bottom, 598);
  EXPECT_EQ(MakeScreenPixel(255, 255, 255), 0xFFFF);
  EXPECT_EQ(MakeScreenPixel(255, 0, 0), kRed);
}

TEST_F(ScreenTest, LockTwiceAndBusyAreTryLater) {
  TWScreen& s = TWWin::Screen();
  EXPECT_EQ(s.Lock(), TW_FAIL);
  EXPECT_TRUE(s.Locked);
  EXPECT_EQ(s.Unlock(), TW_OK);
  EXPECT_EQ(s.Unlock(), TW_FAIL);
  // The count covers one attempt: the first Lock finds the surface busy, the next one succeeds.
  s.BackSurface()->SetBusyForTesting(1);
  EXPECT_EQ(s.Lock(), TW_FAIL);
  EXPECT_EQ(s.Lock(), TW_OK);
}

TEST_F(ScreenTest, ModeChangeSetsClipRectangle) {
  TWScreen& s = TWWin::Screen();
  s.Unlock();
  ASSERT_EQ(s.SetMode(1024, 768, 16), TW_OK);
  EXPECT_EQ(s.Clip.Right, 1022);
  EXPECT_EQ(s.Clip.Bottom, 766);
  // The modes have the device's two depths: 15 gives 16 bits, 24 gives 32.
  for (const auto& [asked, depth] : {std::pair{15, 16}, std::pair{24, 32}, std::pair{32, 32}}) {
    ASSERT_EQ(s.SetMode(800, 600, asked), TW_OK);
    EXPECT_EQ(s.GetDepth(), depth) << asked;
    EXPECT_EQ(s.BackSurface()->Format().bits, static_cast<std::uint32_t>(depth)) << asked;
    EXPECT_EQ(s.BackPitchPixels, 800) << asked;
  }
  // The 24-bit drawing writes blue, green, red into the 32-bit pixels and
  // leaves their fourth byte.
  ASSERT_EQ(s.Lock(), TW_OK);
  EXPECT_EQ(TWDraw2D::Rectangle24(10, 10, 12, 12, 0x123456, 17), TW_OK);
  // Address of the pixel at (11, 11): (11 * 800 + 11) * 4 = 35244 bytes in. It lies inside the
  // edges, so it also shows that the rectangle is filled.
  const auto* p = static_cast<const std::uint8_t*>(s.BackAddress) + (11 * s.BackPitchPixels + 11) * 4;
  EXPECT_EQ(p[0], 0x56);
  EXPECT_EQ(p[1], 0x34);
  EXPECT_EQ(p[2], 0x12);
  EXPECT_EQ(p[3], 0);
  EXPECT_EQ(p[4], 0x56);  // x = 12, the right edge
  EXPECT_EQ(p[8], 0);     // x = 13
  // A 3-byte picture lands in 4-byte pixels; its transparent pixel is skipped.
  std::uint8_t bgr[6] = {0x11, 0x22, 0x33, 0, 0, 0};
  TWImage picture;
  picture.Width = 2;
  picture.Height = 1;
  picture.Pixels = bgr;
  EXPECT_EQ(TWBlitClipped24(&picture, 20, 20, s.BackAddress, s.BackPitchPixels, 0), TW_OK);
  const auto* q = static_cast<const std::uint8_t*>(s.BackAddress) + (20 * s.BackPitchPixels + 20) * 4;
  EXPECT_EQ((std::vector<std::uint8_t>(q, q + 8)), (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0, 0, 0, 0, 0}));
  s.Unlock();
  EXPECT_EQ(s.Flip(true), TW_OK);
  // Later tests read the surface as 16-bit pixels, so the shared screen goes back to that depth.
  ASSERT_EQ(s.SetMode(800, 600, 16), TW_OK);
  EXPECT_EQ(s.SetWindowed(true), TW_OK);  // already windowed
}

std::vector<int> gWindowedCalls;
void OnWindowed(int windowed) { gWindowedCalls.push_back(windowed); }

TEST_F(ScreenTest, SwitchesBetweenWindowedAndFullScreen) {
  TWScreen& s = TWWin::Screen();
  s.Unlock();
  TWScreen::WindowedChangedCallback = OnWindowed;
  EXPECT_EQ(s.SetWindowed(false), TW_OK);
  EXPECT_EQ(s.Windowed, 0);
  EXPECT_EQ(s.SetWindowed(false), TW_OK);  // no change
  EXPECT_EQ(s.SetWindowed(true), TW_OK);
  EXPECT_EQ(s.Windowed, 1);
  // Three calls but two changes: the repeated request for full screen runs no callback.
  EXPECT_EQ(gWindowedCalls, (std::vector<int>{0, 1}));
  TWScreen::WindowedChangedCallback = nullptr;
  EXPECT_EQ(s.Width, 800);
  ASSERT_EQ(s.Lock(), TW_OK);
}

TEST_F(ScreenTest, VSyncSettingChoosesTheFlipFlags) {
  {
    // Constructed before the value is written, since the flags are already set when the
    // constructor returns. With no value they equal those of VSync 1.
    TWScreen absent;
    EXPECT_EQ(absent.FlipFlags, 1u);
  }
  ASSERT_EQ(platform::RegistryWriteDWord(platform::RegRoot::CurrentUser,
                                         "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup", "VSync", 0),
            platform::RegResult::Ok);
  TWScreen off;
  EXPECT_EQ(off.FlipFlags, 8u);
  platform::RegistryWriteDWord(platform::RegRoot::CurrentUser, "Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup",
                               "VSync", 1);
  TWScreen on;
  EXPECT_EQ(on.FlipFlags, 1u);
}

TEST_F(ScreenTest, LinesAndRectangles) {
  // The part left of the clip edge at 0 is cut, which leaves x = 0 to 10 with both ends drawn: 11
  // pixels. The count goes on to 29, so an overlong line would show.
  EXPECT_EQ(TWDraw2D::ClippedLine16(-10, 5, 10, 5, kRed, 0), TW_OK);
  int drawn = 0;
  for (int x = 0; x < 30; ++x) drawn += Px(x, 5) == kRed;
  EXPECT_EQ(drawn, 11);
  // A slanted line is refused with TW_ERROR, while the level one below, wholly outside the clip
  // rectangle, gives TW_FAIL.
  EXPECT_EQ(TWDraw2D::ClippedLine16(0, 0, 5, 5, kRed, 0), TW_ERROR);
  EXPECT_EQ(TWDraw2D::ClippedLine16(900, 5, 950, 5, kRed, 0), TW_FAIL);
  // Mode 1 with the top cut: left, right and bottom only.
  EXPECT_EQ(TWDraw2D::Rectangle(100, -5, 110, 20, kGreen, 1), TW_OK);
  EXPECT_EQ(Px(100, 10), kGreen);
  EXPECT_EQ(Px(110, 10), kGreen);
  EXPECT_EQ(Px(105, 20), kGreen);
  // The top edge at -5 is dropped, not moved to the clip boundary, so row 0 stays black between
  // the sides.
  EXPECT_EQ(Px(105, 0), 0);
  // Averaging white into black on 565.
  EXPECT_EQ(TWDraw2D::Rectangle(300, 300, 301, 301, kWhite, 0x12), TW_OK);
  // White without its low channel bits is 0xF7DE; halved it is 0x7BEF, and the black half adds
  // nothing.
  EXPECT_EQ(Px(300, 300), 0x7BEF);
  EXPECT_EQ(Px(301, 301), 0x7BEF);
  EXPECT_EQ(TWDraw2D::BevelPanel(10, 100, 14, 120, kBlue, 0x0841, 0, 2, 0), TW_FAIL);
  EXPECT_EQ(TWDraw2D::BevelPanel(10, 100, 15, 120, kBlue, 0x0841, 0, 2, 0), TW_OK);
  EXPECT_NE(Px(12, 110), 0);
}

// The destination pixel is set first, then a one-pixel picture is blended over it. ADD stops at
// the channel maximum; SUBTRACT takes the picture from the destination and stops at 0. Red
// averaged with blue gives 0x7800 + 0x000F = 0x780F. 0x0841 added to itself doubles its channels
// 1, 2, 1 to 2, 4, 2, which is 0x1082.
TEST_F(ScreenTest, BlendTable) {
  struct Case {
    std::uint16_t src, dst;
    std::uint32_t flags;
    std::uint16_t want;
  } cases[] = {
      {kWhite, 0, TW_BLIT_AVERAGE, 0x7BEF},       {kRed, kBlue, TW_BLIT_AVERAGE, 0x780F},
      {0x1234, kWhite, TW_BLIT_ADD, kWhite},      {kWhite, 0x1234, TW_BLIT_SUBTRACT, 0},
      {0x0841, 0x0841, TW_BLIT_ADD, 0x1082},      {kWhite, 0, TW_BLIT_ALPHA, kWhite},
  };
  for (const Case& c : cases) {
    SetPx(400, 400, c.dst);
    Picture p(1, 1, {c.src});
    EXPECT_EQ(TWBlitClipped16(&p.image, 400, 400, TWWin::Screen().BackAddress, TWWin::Screen().BackPitchPixels,
                              c.flags),
              TW_OK);
    EXPECT_EQ(Px(400, 400), c.want) << std::hex << c.src << " " << c.dst << " " << c.flags;
  }
}

TEST_F(ScreenTest, ClippedMirroredZoomedSprites) {
  TWScreen& s = TWWin::Screen();
  // Left half red, right half blue, one transparent pixel.
  Picture p(4, 1, {kRed, kRed, kBlue, kMagenta});
  s.Clip.Left = 10;
  // Drawn at x = 8, the columns cover 8 to 11. The clip edge at 10 cuts the two red ones, so blue
  // lands on 10 and the magenta pixel on 11 is skipped.
  EXPECT_EQ(TWBlitClipped16(&p.image, 8, 50, s.BackAddress, s.BackPitchPixels, 0), TW_OK);
  EXPECT_EQ(Px(9, 50), 0);
  EXPECT_EQ(Px(10, 50), kBlue);
  EXPECT_EQ(Px(11, 50), 0);  // transparent
  // Mirrored, the order is magenta, blue, red, red; the cut takes the first two.
  EXPECT_EQ(TWBlitClipped16(&p.image, 8, 52, s.BackAddress, s.BackPitchPixels, TW_BLIT_MIRROR), TW_OK);
  EXPECT_EQ(Px(10, 52), kRed);  // the left half, reversed
  EXPECT_EQ(Px(11, 52), kRed);
  EXPECT_EQ(TWBlitClipped16(&p.image, 2, 54, s.BackAddress, s.BackPitchPixels, 0), TW_FAIL);
  s.Clip.Left = 0;
  // Plot: unsigned compare; the left edge does not apply.
  s.Clip.Left = 50;
  // As an unsigned number -1 is huge and lies beyond the right edge, while 5 passes although
  // Clip.Left is 50.
  EXPECT_EQ(TWPlot16(-1, 60, kRed, 0), TW_FAIL);
  EXPECT_EQ(TWPlot16(5, 60, kRed, 0), TW_OK);
  s.Clip.Left = 0;
  // Zoom 50 of a 100 x 60 picture: 50 x 30 at +25, +30.
  Picture big(100, 60, kGreen);
  TWSprite sprite;
  sprite.Image = &big.image;
  // The reduced picture is centred across the full width, (100 - 50) / 2 = 25, but stands on the
  // bottom edge, 60 - 30 = 30. Its first pixel is therefore at (525, 130).
  EXPECT_EQ(sprite.Draw(500, 100, 50), TW_OK);
  int count = 0, minX = 9999, minY = 9999;
  // The scan reaches past the full-size picture on every side, so pixels drawn outside the reduced
  // area would be counted too.
  for (int y = 90; y < 180; ++y)
    for (int x = 490; x < 620; ++x)
      if (Px(x, y) == kGreen) {
        ++count;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
      }
  EXPECT_EQ(count, 50 * 30);
  EXPECT_EQ(minX, 525);
  EXPECT_EQ(minY, 130);
  // Flip through the rows-from-bottom blitter: the last row only.
  Picture tall(1, 3, {kRed, kGreen, kBlue});
  EXPECT_EQ(TWBlitRows16(&tall.image, 700, 10, TW_BLIT_BOTTOM_ROWS, 1), TW_OK);
  EXPECT_EQ(Px(700, 10), 0);
  EXPECT_EQ(Px(700, 12), kBlue);
  EXPECT_EQ(TWCircle16(700, 300, 5, kWhite, TW_BLIT_FILLED), TW_OK);
  EXPECT_EQ(Px(700, 300), kWhite);
  EXPECT_EQ(TWCircle16(2, 2, 40, kWhite, TW_BLIT_FILLED), TW_OK);  // near the edge: cut, no stray writes
}

TEST_F(ScreenTest, ColourAddersRefuseOverflow) {
  TWColour24 c;
  c.Set(250, 10, 10);
  // 250 + 6 would pass 255, so the add is refused and Red keeps its value; 250 + 5 just fits.
  EXPECT_EQ(c.Add(6), TW_FAIL);
  EXPECT_EQ(c.Red, 250);
  EXPECT_EQ(c.Add(5), TW_OK);
  EXPECT_EQ(c.Red, 255);
  TWColour16 p{0x0841};
  EXPECT_EQ(p.Add(1), TW_OK);
  EXPECT_EQ(p.Value, 0x1062);  // one more in each channel
}

// Where a channel gains bits, the new low ones stay 0: green 31 of 31 becomes 62 of 63, so 0x7FFF
// turns into 0xFFDF, and 0x0FFF turns into 0xF79E with 30, 60 and 30. Where it loses bits, the low
// ones are dropped.
TEST_F(ScreenTest, PixelCodeConverters) {
  struct Case {
    std::uint32_t sr, sg, sb, tr, tg, tb;
    int result;
    std::uint16_t in, out;
  } cases[] = {
      {0x7C00, 0x03E0, 0x1F, 0xF800, 0x07E0, 0x1F, 1, 0x7FFF, 0xFFDF},
      {0xF800, 0x07E0, 0x1F, 0x7C00, 0x03E0, 0x1F, 1, 0xFFFF, 0x7FFF},
      {0xF800, 0x07E0, 0x1F, 0x0F00, 0x00F0, 0x0F, 1, 0xFFFF, 0x0FFF},
      {0x0F00, 0x00F0, 0x0F, 0xF800, 0x07E0, 0x1F, 1, 0x0FFF, 0xF79E},
      {0xF800, 0x07E0, 0x1F, 0xF800, 0x07E0, 0x1F, 0, 0x1234, 0x1234},
  };
  for (const Case& c : cases) {
    // SelectConverter stores the choice that Convert then uses, so the two must run in this order.
    // It gives 1 for a conversion, 0 for equal masks, where the pixel stays as it is, and -1 for
    // the 24-bit target below.
    EXPECT_EQ(SelfModPixelCode::SelectConverter(c.sr, c.sg, c.sb, c.tr, c.tg, c.tb), c.result);
    std::uint16_t v = c.in;
    SelfModPixelCode::Convert(&v, 1);
    EXPECT_EQ(v, c.out);
  }
  EXPECT_EQ(SelfModPixelCode::SelectConverter(0xF800, 0x07E0, 0x1F, 0xFF0000, 0xFF00, 0xFF), -1);
  SelfModPixelCode::Setup(640, 480, 1280);
  // Row starts are in bytes: at 1280 per row, row 479 starts at 613120.
  EXPECT_EQ(SelfModPixelCode::GetRowTable()[479], 479 * 1280);
}

// Glyph 0 is the space (3 wide), glyph 1 '!' (2 x 4 white), glyph 2 '"' (5 wide).
TWSpriteSet MakeGlyphs() {
  TWSpriteSet set;
  set.Count = 3;
  set.Images = static_cast<TWImage*>(TWAlloc(sizeof(TWImage) * 3, __FILE__, __LINE__));
  const int widths[3] = {3, 2, 5};
  for (int i = 0; i < 3; ++i) {
    TWImage& im = set.Images[i];
    im.Width = static_cast<std::uint16_t>(widths[i]);
    im.Height = 4;
    im.Pixels = TWImageAllocPixels(static_cast<std::size_t>(widths[i]) * 4 * 2);
    auto* px = reinterpret_cast<std::uint16_t*>(im.Pixels);
    // The space is filled with the transparent colour, so it takes up width but draws nothing.
    for (int k = 0; k < widths[i] * 4; ++k) px[k] = i == 0 ? kMagenta : kWhite;
  }
  return set;
}

TEST_F(ScreenTest, BitmapFontMeasuresAndDraws) {
  TWBitmapFont font;
  TWSpriteSet glyphs = MakeGlyphs();
  font.Adopt(&glyphs);
  // The widest line counts: 2 + 2 = 4 for the first, 3 * 5 + 2 = 17 for the second.
  EXPECT_EQ(font.GetTextWidth("!!\n\"\"\"!"), 17);
  EXPECT_EQ(font.GetTextHeight("!\n!"), 8);
  EXPECT_EQ(font.GetWordWidth("!\" !"), 7);
  TWScreen& s = TWWin::Screen();
  s.TextRect = TWRect{200, 400, 260, 430};
  // Positions are relative to TextRect. From the widths 2 and 3, the glyphs start at x = 200, 202
  // and 205.
  EXPECT_EQ(font.DrawText(0, 0, "! !", 0), TW_OK);
  EXPECT_EQ(Px(200, 400), kWhite);
  EXPECT_EQ(Px(202, 400), 0);  // the space
  EXPECT_EQ(Px(205, 403), kWhite);
  font.Colour = 0xFF0000;
  EXPECT_EQ(font.DrawText(0, 10, "!", TWBitmapFont::kColoured), TW_OK);
  EXPECT_EQ(Px(200, 410), kRed);
  // Colour is still red, but without kColoured the glyph keeps its own white. The right edge
  // belongs to the area, so the glyph's two columns are 259 and 260.
  EXPECT_EQ(font.DrawText(0, 20, "!", TWBitmapFont::kRight), TW_OK);
  EXPECT_EQ(Px(260, 420), kWhite);  // right-aligned and not averaged
  // A word that would cross the right edge starts the next line.
  s.TextRect = TWRect{300, 400, 309, 430};
  // The first two marks take 300 to 301 and 305 to 306, and the second space ends at 309. The
  // third mark would start at 310, past the edge, so it moves to x = 300 one glyph height down, at
  // 400 + 4.
  EXPECT_EQ(font.DrawText(0, 0, "! ! !", 0), TW_OK);
  EXPECT_EQ(Px(305, 400), kWhite);
  EXPECT_EQ(Px(300, 404), kWhite);
  EXPECT_EQ(Px(305, 404), 0);
  // SetUp resets Clip but not TextRect, so the test puts it back itself.
  s.TextRect = TWRect{0, 0, s.Width - 2, s.Height - 2};
}

TEST_F(ScreenTest, SystemFontTextIsDrawnIntoTheBackSurface) {
  TWScreen& s = TWWin::Screen();
  s.Unlock();
  const std::uint8_t white[3] = {255, 255, 255};
  ASSERT_EQ(s.DrawGdiText(100, 450, "Hi\nthere", white, 0), TW_OK);
  int lit = 0;
  // Glyph shapes depend on the font in use, so the test counts lit pixels in an area instead of
  // comparing exact ones.
  for (int y = 450; y < 500; ++y)
    for (int x = 100; x < 200; ++x) lit += Px(x, y) != 0;
  EXPECT_GT(lit, 20);
  EXPECT_EQ(Px(99, 449), 0);
  // Opaque: the background is the colour inverted (black text on white).
  ASSERT_EQ(s.DrawGdiText(600, 450, "x", nullptr, 1), TW_OK);
  EXPECT_EQ(Px(601, 451), kWhite);
}

TEST_F(ScreenTest, DrawnFramePresentsAndScreenshotHasItsColours) {
  TWScreen& s = TWWin::Screen();
  TWDraw2D::HLine16(10, 10, 100, 10, kRed);
  TWDraw2D::Rectangle(200, 200, 220, 220, kGreen, 17);
  TWDraw2D::Rectangle(210, 200, 230, 220, kWhite, 0x12);  // averaged fill over the green
  Picture p(2, 1, {kBlue, kMagenta});
  // The 2 x 1 picture grows to 8 x 4, so a source pixel covers four columns: blue 300 to 303,
  // transparent 304 to 307.
  TWBlitZoomed16(&p.image, 300, 50, 8, 4, 0);
  TWBitmapFont font;
  TWSpriteSet glyphs = MakeGlyphs();
  font.Adopt(&glyphs);
  font.DrawText(400, 500, "!", 0);
  ASSERT_EQ(s.Unlock(), TW_OK);
  ASSERT_EQ(s.Flip(false), TW_OK);
  EXPECT_EQ(std::memcmp(s.PrimarySurface()->Pixels(), s.BackSurface()->Pixels(), 800u * 600u * 2u), 0);
  const fs::path shots = fs::current_path() / "Screen Shots";
  fs::create_directories(shots);
  for (int n : {1, 2, 4, 5}) std::ofstream(shots / ("ZV Screen " + std::to_string(n) + ".bmp")) << "old";
  ASSERT_EQ(s.SaveScreenshot(), 1);
  // Four pictures there: number 5 is taken, so 6 is used and 5 is kept.
  std::ifstream kept(shots / "ZV Screen 5.bmp");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");
  std::ifstream in(shots / "ZV Screen 6.bmp", std::ios::binary);
  std::vector<unsigned char> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bmp.size(), 54u + 800u * 600u * 3u);
  EXPECT_EQ(bmp[0], 'B');
  auto at = [&](int x, int y) {
    // BMP rows run from bottom to top, so y = 599 comes first after the 54 header bytes. A row is
    // 800 * 3 = 2400 bytes, a multiple of 4, and needs no fill.
    const std::size_t o = 54 + static_cast<std::size_t>(599 - y) * 2400 + static_cast<std::size_t>(x) * 3;
    return std::vector<int>{bmp[o + 2], bmp[o + 1], bmp[o]};  // red, green, blue
  };
  // Channels are shifted up and their low bits stay 0: red 31 becomes 31 * 8 = 0xF8, not 0xFF, and
  // green 63 becomes 63 * 4 = 0xFC.
  EXPECT_EQ(at(50, 10), (std::vector<int>{0xF8, 0, 0}));
  EXPECT_EQ(at(205, 210), (std::vector<int>{0, 0xFC, 0}));
  // Both halves bring 31 in green, together 62, and 62 * 4 = 0xF8. Red and blue have 15 from the
  // white half alone, and 15 * 8 = 0x78.
  EXPECT_EQ(at(215, 210), (std::vector<int>{0x78, 0xF8, 0x78}));  // white averaged with green (low bits dropped)
  EXPECT_EQ(at(225, 210), (std::vector<int>{0x78, 0x7C, 0x78}));  // white averaged with black
  EXPECT_EQ(at(303, 52), (std::vector<int>{0, 0, 0xF8}));          // zoomed blue half
  EXPECT_EQ(at(305, 52), (std::vector<int>{0, 0, 0}));             // transparent half
  EXPECT_EQ(at(400, 500), (std::vector<int>{0xF8, 0xFC, 0xF8}));   // glyph
  EXPECT_EQ(at(0, 599), (std::vector<int>{0, 0, 0}));
}

TEST(RateTimerTest, PausedTimerRestartsAtZeroWithItsSavedRate) {
  RateTimer t("frames", 1.0f);
  t.Pause();
  platform::SetMillisecondClockOffsetForTesting(500);
  EXPECT_TRUE(t.IsPaused());
  const std::int32_t paused = t.GetTime();
  platform::SetMillisecondClockOffsetForTesting(900);
  EXPECT_EQ(t.GetTime(), paused);
  t.SetRate(2.0f);  // paused: only the saved rate changes
  EXPECT_TRUE(t.IsPaused());
  t.Restart();
  // The clock moves from 900 to 1000, and 100 ms at rate 2 is 200. The upper limit leaves 30 ms
  // for real time that passes during the test.
  platform::SetMillisecondClockOffsetForTesting(1000);
  const std::int32_t ran = t.GetTime();
  EXPECT_GE(ran, 200);
  EXPECT_LE(ran, 260);
  platform::SetMillisecondClockOffsetForTesting(0);
}

TEST(BmpWriterTest, ChannelsAndRowFill) {
  testenv::EnterTempDir("veldmark-bmp");
  struct Case {
    std::uint16_t r, g, b, pixel;
    int width;
    unsigned char want[3];
  } cases[] = {{0xF800, 0x07E0, 0x1F, 0xFFFF, 2, {0xF8, 0xFC, 0xF8}},
               {0x7C00, 0x03E0, 0x1F, 0x7FFF, 401, {0xF8, 0xF8, 0xF8}}};
  for (const Case& c : cases) {
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(c.width) * 2, c.pixel);
    TWBmpWriter w;
    w.Init();
    std::snprintf(w.FileName, sizeof w.FileName, "out%d.bmp", c.width);
    w.Width = c.width;
    w.Height = 2;
    w.PitchPixels = c.width;
    w.RedMask = c.r;
    w.GreenMask = c.g;
    w.BlueMask = c.b;
    ASSERT_EQ(w.Write(pixels.data()), 1);
    std::ifstream in(w.FileName, std::ios::binary);
    std::vector<unsigned char> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Rows are filled up to a multiple of 4: 2 pixels take 6 bytes and become 8, 401 take 1203 and
    // become 1204.
    const std::size_t row = (static_cast<std::size_t>(c.width) * 3 + 3) & ~std::size_t{3};
    ASSERT_EQ(bmp.size(), 54 + 2 * row);
    // Bytes 46 to 49 are the header's count of colours used, stored low byte first; 16777216 is 2
    // to the power of 24.
    EXPECT_EQ(bmp[46] | bmp[47] << 8 | bmp[48] << 16 | bmp[49] << 24, 16777216);
    EXPECT_EQ(std::vector<unsigned char>(bmp.begin() + 54, bmp.begin() + 57),
              std::vector<unsigned char>(c.want, c.want + 3));
  }
  TWBmpWriter bad;
  bad.Init();
  std::snprintf(bad.FileName, sizeof bad.FileName, "no folder/x.bmp");
  bad.Width = bad.Height = bad.PitchPixels = 1;
  std::uint16_t one = 0;
  EXPECT_EQ(bad.Write(&one), 0);
}

TEST(JpegWriterTest, FailedOpenIsReportedAndTheProgramGoesOn) {
  testenv::EnterTempDir("veldmark-jpeg");
  TWJpegWriter bad;
  EXPECT_FALSE(bad.Open("no such folder/picture.jpg"));
  bad.SetSize(4, 4);
  // With no file open, Write reports failure by its return value, and a second writer still works
  // afterwards.
  EXPECT_FALSE(bad.Write());
  std::vector<std::uint8_t> rgb(4 * 4 * 3, 200);
  TWJpegWriter good;
  ASSERT_TRUE(good.Open("picture.jpg"));
  good.SetSize(4, 4);
  good.SetPixels(rgb.data());
  ASSERT_TRUE(good.Write());
  std::ifstream in("picture.jpg", std::ios::binary);
  // 0xFF 0xD8 is the marker that starts a JPEG file.
  EXPECT_EQ(in.get(), 0xFF);
  EXPECT_EQ(in.get(), 0xD8);
}

}  // namespace
