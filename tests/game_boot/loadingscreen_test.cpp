// The loading screen's drawing: its layout, the tip text's fitting, the
// version line's place, the waiting banner's alpha, the progress marks; and,
// with fonts written by our font writer, the text reaching the renderer.
#include <gtest/gtest.h>

#include <string>

#include "game/boot/loadingscreen.h"
#include "tests/tw3dlib_font/font_fixture.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/render/overlay.h"
#include "tw3dlib/render/polygons.h"

namespace {

TEST(LoadingScreenDraw, LayoutOnAFourByThreeScreenAndAWideOne) {
  const LoadingLayout l = MakeLoadingLayout(800.0f, 600.0f);
  EXPECT_FLOAT_EQ(l.pictureX, 144.0f);
  EXPECT_FLOAT_EQ(l.pictureY, 30.0f);
  EXPECT_FLOAT_EQ(l.pictureW, 512.0f);
  EXPECT_FLOAT_EQ(l.pictureH, 384.0f);
  EXPECT_FLOAT_EQ(l.panelTop, 480.0f);
  EXPECT_FLOAT_EQ(l.panelBottom, 570.0f);
  EXPECT_FLOAT_EQ(l.textLeft, 100.0f);
  EXPECT_FLOAT_EQ(l.textRight, 700.0f);
  // 0.6 W would be below the bottom of the screen's panel on a wide screen.
  const LoadingLayout wide = MakeLoadingLayout(1920.0f, 1080.0f);
  EXPECT_FLOAT_EQ(wide.panelTop, 864.0f);
  EXPECT_FLOAT_EQ(wide.panelBottom, 1026.0f);
}

TEST(LoadingScreenDraw, TipTextShrinksByTwoUntilItFits) {
  // The measured height is `perSize` x the size (that many lines).
  struct Case {
    float start, boxHeight, perSize, size, height;
  };
  const Case cases[] = {
      {20, 100, 3, 20, 60},  // fits at once
      {38, 100, 3, 32, 96},  // 114, 108, 102 too tall
      {20, 100, 5, 18, 90},  // a height equal to the box does not fit
      {10, 100, 20, 8, 160}, // stops once the size is below 9
      {11, 100, 20, 7, 140}, // 9 still shrinks once more
      {7, 100, 50, 7, 350},  // below 9 from the start: kept
  };
  for (const Case& c : cases) {
    int measured = 0;
    float height = -1.0f;
    const float size = FitTipTextSize(
        c.start, c.boxHeight,
        [&](float at) {
          ++measured;
          return at * c.perSize;
        },
        &height);
    EXPECT_FLOAT_EQ(size, c.size) << "start " << c.start << " x" << c.perSize;
    EXPECT_FLOAT_EQ(height, c.height) << "start " << c.start << " x" << c.perSize;
    EXPECT_EQ(measured, static_cast<int>((c.start - c.size) / 2) + 1);
  }
}

TEST(LoadingScreenDraw, BannerAlphaGrowsFromTheDelayAndIsClamped) {
  const struct {
    int32_t progress;
    uint32_t alpha;
  } cases[] = {
      {0, 0},       {4997, 0},  // (-3) / 2 truncates to -1: clamped to 0
      {5000, 0},    {5001, 0},  // 1 / 2 truncates to 0
      {5003, 1},    {5509, 254}, {5510, 255}, {9000, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(BannerAlpha(c.progress), c.alpha) << c.progress;
}

TEST(LoadingScreenDraw, ProgressMarksStayThreePixelsInsideTheFrame) {
  const struct {
    float progress, x;
  } cases[] = {{0.0f, 103.0f}, {0.005f, 103.0f}, {0.5f, 200.0f}, {0.99f, 297.0f}, {1.0f, 297.0f}, {2.5f, 297.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ProgressMarkX(100.0f, 300.0f, c.progress), c.x) << c.progress;
}

TEST(LoadingScreenDraw, VersionLineIsRightAlignedAboveTheBottomEdge) {
  float x = 0, y = 0;
  VersionLinePosition(800.0f, 600.0f, 50.5f, 16.0f, &x, &y);
  EXPECT_FLOAT_EQ(x, 747.5f);
  EXPECT_FLOAT_EQ(y, 582.0f);
}

TEST(LoadingScreenDraw, LayoutUnitsOnLargeAndSmallScreens) {
  const struct {
    float w, h, lx, ly, x, y, length35;
  } cases[] = {
      {800, 600, 100, 200, 100, 200, 35},
      {1024, 768, 100, 200, 212, 284, 35},                                          // centred, unscaled
      {640, 480, 400, 300, 320, 240, 35.0f * 480.0f / 650.0f},                      // the centre stays
      {640, 480, 100, 200, 320.0f - 300.0f * 480.0f / 650.0f, 240.0f - 100.0f * 480.0f / 650.0f,
       35.0f * 480.0f / 650.0f},
  };
  for (const auto& c : cases) {
    float x = 0, y = 0;
    LayoutToScreen(c.w, c.h, c.lx, c.ly, &x, &y);
    EXPECT_NEAR(x, c.x, 1e-3) << c.w;
    EXPECT_NEAR(y, c.y, 1e-3) << c.w;
    EXPECT_NEAR(LayoutToScreenLength(c.w, c.h, 35.0f), c.length35, 1e-3) << c.w;
  }
}

// ---- With fonts on a 64 x 64 device ----

// The renderer's overlay (its untextured material) is open in the game
// whenever the loading screen draws.
class LoadingTextTest : public fonttest::FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    TW3DOverlay::Open();
  }
  void TearDown() override {
    TW3DOverlay::Close();
    FontTest::TearDown();
  }
};
using platform::d3d::D3D_OK;

const TW3DBatch::Vertex* Vertices() { return TW3DBatch::Get().Vertices(); }
int Quads() { return TW3DBatch::Get().vertexCount / 4; }

TEST_F(LoadingTextTest, VersionLineEndsTwoPixelsFromTheRightEdge) {
  const TW3DFontHandle* font = TW3DFont::Handle(0);
  const LoadingLayout l = MakeLoadingLayout(64.0f, 64.0f);
  DrawVersionLine(l, 255, font, u"AB");
  ASSERT_EQ(Quads(), 2);
  const float size = 64.0f * 0.02f;
  const float unit = size / 80.0f;
  const float width = TW3DFont::GetTextWidth(font, u"AB", 2, size);
  const TW3DGlyphRecord& a = Record(0, 'A');
  EXPECT_FLOAT_EQ(Vertices()[0].x, 62.0f - width + a.a * unit);
  EXPECT_FLOAT_EQ(Vertices()[0].y, 62.0f - size);
  EXPECT_EQ(Vertices()[0].diffuse, 0xFFC8C8C8u);
  ASSERT_EQ(device_->EndScene(), D3D_OK);
}

TEST_F(LoadingTextTest, TipTextIsCentredInThePanelInWhite) {
  const LoadingLayout l = MakeLoadingLayout(64.0f, 64.0f);
  ASSERT_FLOAT_EQ(l.panelTop, 38.0f);
  ASSERT_FLOAT_EQ(l.panelBottom, 60.0f);
  DrawTipText(l, 255, TW3DFont::Handle(0), u"AB");
  // The last pass is the text itself, one line of size 64 / 20 - 2 = 1.
  ASSERT_EQ(Quads(), 2);
  EXPECT_FLOAT_EQ(Vertices()[0].y, 38.0f + (22.0f - 1.0f) / 2.0f);
  EXPECT_EQ(Vertices()[0].diffuse, 0xFFFFFFFFu);
  ASSERT_EQ(device_->EndScene(), D3D_OK);
}

TEST_F(LoadingTextTest, BannerTextSitsInTheLayoutBoxAtTheBannerAlpha) {
  DrawLoadingBanner(64.0f, 64.0f, 5100, TW3DFont::Handle(0), u"AB");
  ASSERT_EQ(Quads(), 2);
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  LayoutToScreen(64.0f, 64.0f, 100.0f, 200.0f, &x0, &y0);
  LayoutToScreen(64.0f, 64.0f, 700.0f, 400.0f, &x1, &y1);
  const float size = LayoutToScreenLength(64.0f, 64.0f, 35.0f);
  EXPECT_NEAR(Vertices()[0].y, y0 + (y1 - y0 - size) / 2.0f, 1e-3);
  EXPECT_GT(Vertices()[0].x, x0);
  EXPECT_LT(Vertices()[4].x, x1);
  EXPECT_EQ(Vertices()[0].diffuse, 50u << 24 | 0x00FFFFFFu);
  ASSERT_EQ(device_->EndScene(), D3D_OK);
}

TEST_F(LoadingTextTest, WithoutAFontOnlyThePanelAndMarksAreDrawn) {
  const LoadingLayout l = MakeLoadingLayout(64.0f, 64.0f);
  DrawLoadingPanel(l, 255, nullptr, u"AB", u"V1.00", 0.5f);
  ASSERT_EQ(device_->EndScene(), D3D_OK);
  // The panel's solid middle: 0x80 grey at alpha 0xA0 over the black
  // target; fading in towards the left edge; nothing above the panel.
  const fonttest::Rgb middle = fonttest::Widen565(PixelAt(45, 55));  // clear of the marks
  EXPECT_NEAR(middle.r, 0x80 * 0xA0 / 255, 10);
  EXPECT_LT(fonttest::Widen565(PixelAt(3, 55)).r, middle.r / 2);
  EXPECT_EQ(fonttest::Widen565(PixelAt(32, 30)).r, 0);
}

TEST_F(LoadingTextTest, BannerWithoutAFontDrawsItsBar) {
  DrawLoadingBanner(64.0f, 64.0f, 6000, nullptr, u"AB");
  ASSERT_EQ(device_->EndScene(), D3D_OK);
  // The bar's light middle (0x40) between its light edge lines.
  const fonttest::Rgb bar = fonttest::Widen565(PixelAt(32, 32));
  EXPECT_NEAR(bar.r, 0x40, 8);
}

TEST_F(LoadingTextTest, ProgressMarksReachThePixelsInTheirOutline) {
  const LoadingLayout l = MakeLoadingLayout(64.0f, 64.0f);
  const int left = static_cast<int>(l.pictureX);
  ASSERT_EQ(left, 11);
  ASSERT_FLOAT_EQ(l.pictureY, 3.0f);
  // White under the outline's left side, so that the outline must darken it.
  const std::int32_t white[4] = {0, 0, left + 1, 64};
  TW3DRender::DrawScreenRect(white, 0xFFFFFFFFu, 0);
  DrawLoadingPanel(l, 255, TW3DFont::Handle(0), u"AB", u"AB", 0.0f);
  ASSERT_EQ(device_->EndScene(), D3D_OK);
  // At progress 0 the marks' centres sit 3 pixels inside the picture box's
  // left end, on its top edge (y 3) and its bottom edge (y 3 + 40).
  for (const int y : {3, 43}) {
    EXPECT_GT(fonttest::Widen565(PixelAt(left + 3, y)).r, 150) << y;
    EXPECT_LT(fonttest::Widen565(PixelAt(left, y)).r, 40) << y;
    EXPECT_GT(fonttest::Widen565(PixelAt(left - 1, y)).r, 150) << y;  // under the panel at y 43
  }
}

}  // namespace

TEST_F(LoadingTextTest, SaveBannerDarkensTheGameExceptForAnAutosave) {
  // The game's picture: a white quad over the whole target.
  const TW3DVector corners[4] = {{0, 0, 1000}, {64, 0, 1000}, {64, 64, 1000}, {0, 64, 1000}};
  const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
  for (const bool darken : {true, false}) {
    if (!darken) ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(device_->Clear(platform::d3d::kClearTarget | platform::d3d::kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK);
    TW3DRender::DrawPolygons2D(4, corners, white, nullptr, 2, triangles, TW3DOverlay::Material());
    // A screen twice as tall as the target: the band (y 19 to 109) leaves
    // the target's top rows clear.
    DrawSaveBanner(64.0f, 128.0f, nullptr, u"AB", darken);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    // Outside the band: the picture dimmed by alpha 0x78, or left alone.
    EXPECT_NEAR(fonttest::Widen565(PixelAt(2, 5)).r, darken ? 255 - 0x78 : 255, 8) << darken;
    // The band's light middle at full strength over either.
    EXPECT_NEAR(fonttest::Widen565(PixelAt(32, 40)).r, 0x40, 8) << darken;
  }
}
