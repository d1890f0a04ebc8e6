// Presentation in a 1920 x 1080 window and in full screen at an 800 x 600 mode: the picture
// keeps its aspect ratio with black bars, never stretched, and the pointer's
// window position maps back to the picture pixel under it.
// The headless driver keeps a window's drawing surface at the size it was
// made with: one window per test program, kept to the end of the program as
// the device tests keep theirs (the GL driver's memory goes with the process).
#include "tests/platform_present/present_support.h"

namespace presenttest {
namespace {

class PresentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(platform::WindowCreate("present test", 0, 0, 1920, 1080, false)) << platform::WindowLastError();
  }
  void TearDown() override { platform::WindowSetPictureSize(0, 0); }
};

TEST_F(PresentTest, WideWindowKeepsTheShapeWithBars) {
  int cw = 0, ch = 0;
  platform::WindowGetClientSize(&cw, &ch);
  ASSERT_EQ(cw, 1920);
  ASSERT_EQ(ch, 1080);
  const auto picture = Picture();
  const Shown shown = Present(*picture);
  ASSERT_EQ(shown.width, 1920);
  ASSERT_EQ(shown.height, 1080);
  // 4:3 in 16:9: 1440 x 1080 centred, 240-pixel bars left and right.
  int x = 0, y = 0, w = 0, h = 0;
  platform::WindowPictureRect(&x, &y, &w, &h);
  EXPECT_EQ(x, 240);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(w, 1440);
  EXPECT_EQ(h, 1080);
  for (int row : {0, 540, 1079}) {
    EXPECT_EQ(shown.At(100, row) & 0xFFFFFFu, 0u) << "left bar";
    EXPECT_EQ(shown.At(1820, row) & 0xFFFFFFu, 0u) << "right bar";
    EXPECT_EQ(shown.At(245, row) & 0xFF0000u, 0xFF0000u) << "red from the bar's edge";
    EXPECT_EQ(shown.At(1675, row) & 0xFFu, 0xFFu) << "blue up to the other bar";
  }
  // The halves meet at the middle of the window: not stretched to the sides.
  EXPECT_EQ(shown.At(958, 200) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(shown.At(962, 200) & 0xFFFFFFu, 0x0000FFu);
  // A click on the white pixel's place in the window lands on (400, 300).
  platform::WindowInjectMouseMove(240 + 400 * 1440 / 800 + 1, 300 * 1080 / 600 + 1, 0, 0);
  int px = -1, py = -1;
  ASSERT_TRUE(NextMousePoint(platform::WM_MOUSEMOVE, &px, &py));
  EXPECT_EQ(px, 400);
  EXPECT_EQ(py, 300);
  platform::WindowInjectMouseButton(1, true, 1);
  ASSERT_TRUE(NextMousePoint(platform::WM_LBUTTONDOWN, &px, &py));
  EXPECT_EQ(px, 400);
  EXPECT_EQ(py, 300);
  platform::WindowInjectMouseButton(1, false, 1);
  // A pointer over a bar maps to the picture's nearest edge.
  platform::WindowInjectMouseMove(50, 1070, 0, 0);
  ASSERT_TRUE(NextMousePoint(platform::WM_MOUSEMOVE, &px, &py));
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 594);
  // Warping to a picture pixel puts the pointer over it.
  platform::WindowWarpMouse(799, 0);
  int ax = 0, ay = 0;
  platform::WindowAsyncCursorPos(&ax, &ay);
  EXPECT_EQ(ax, 799);
  EXPECT_EQ(ay, 0);
}

TEST_F(PresentTest, FullScreenKeepsTheShape) {
  platform::WindowSetFullScreen(true);
  const auto picture = Picture();
  const Shown shown = Present(*picture);
  int x = 0, y = 0, w = 0, h = 0;
  platform::WindowPictureRect(&x, &y, &w, &h);
  // Whatever the desktop's shape, the picture is 4:3 within it and centred.
  EXPECT_NEAR(static_cast<double>(w) / h, 800.0 / 600.0, 0.01);
  EXPECT_TRUE(x == 0 || y == 0);
  EXPECT_EQ(x * 2 + w, shown.width);
  EXPECT_LE(y * 2 + h, shown.height);
  platform::WindowSetFullScreen(false);
}

}  // namespace
}  // namespace presenttest
