// Presentation on a window of another shape than the picture: the picture
// keeps its aspect ratio with black bars, never stretched, and the pointer's
// window position maps back to the picture pixel under it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ddraw/ddraw.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace {

using platform::ddraw::Surface;

// An 800 x 600 picture: red left half, blue right half, one white pixel at (400, 300).
std::unique_ptr<Surface> Picture() {
  auto s = std::make_unique<Surface>(800, 600, platform::ddraw::Format565(), true);
  void* bits = nullptr;
  int pitch = 0;
  EXPECT_EQ(s->Lock(true, &bits, &pitch), 0);
  for (int y = 0; y < 600; ++y) {
    auto* row = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(bits) + y * pitch);
    for (int x = 0; x < 800; ++x) row[x] = x < 400 ? 0xF800 : 0x001F;
  }
  reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(bits) + 300 * pitch)[400] = 0xFFFF;
  s->Unlock();
  return s;
}

struct Shown {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Shown Present(const Surface& s) {
  Shown shown;
  platform::ddraw::SetPresentCapture(&shown.pixels, &shown.width, &shown.height);
  EXPECT_TRUE(platform::ddraw::PresentSurface(s));
  platform::ddraw::SetPresentCapture(nullptr, nullptr, nullptr);
  return shown;
}

// The picture position of the next mouse message.
bool NextMousePoint(std::uint32_t message, int* x, int* y) {
  platform::WindowMessage m{};
  while (platform::WindowGetMessage(&m, 200)) {
    if (m.message != message) continue;
    *x = static_cast<std::int16_t>(m.lParam & 0xFFFF);
    *y = static_cast<std::int16_t>((m.lParam >> 16) & 0xFFFF);
    return true;
  }
  return false;
}

// Each test makes its window at the size it needs (the headless driver keeps
// a window's drawing surface at the size it was made with).
class PresentTest : public ::testing::Test {
 protected:
  void Make(int width, int height) {
    ASSERT_TRUE(platform::WindowCreate("present test", 0, 0, width, height, false)) << platform::WindowLastError();
  }
  void TearDown() override {
    platform::WindowSetPictureSize(0, 0);
    platform::WindowDestroy();
  }
};

TEST_F(PresentTest, WideWindowKeepsTheShapeWithBars) {
  Make(1920, 1080);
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

TEST_F(PresentTest, TallWindowGetsBarsAboveAndBelow) {
  Make(1000, 1000);
  const auto picture = Picture();
  const Shown shown = Present(*picture);
  ASSERT_EQ(shown.width, 1000);
  int x = 0, y = 0, w = 0, h = 0;
  platform::WindowPictureRect(&x, &y, &w, &h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 125);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 750);
  EXPECT_EQ(shown.At(500, 60) & 0xFFFFFFu, 0u);
  EXPECT_EQ(shown.At(500, 940) & 0xFFFFFFu, 0u);
  EXPECT_EQ(shown.At(10, 500) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(shown.At(990, 500) & 0xFFFFFFu, 0x0000FFu);
}

TEST_F(PresentTest, FullScreenKeepsTheShape) {
  Make(800, 600);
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
