// Back-buffer drawing: the pixel packing of each screen format, the text
// colours, fills cut to the surface, and the device's picture carried into
// and out of a CPU lock.
#include "tw3dlib/render/screen_fill.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/tw3dlib_screen/screen_fixture.h"

namespace {

using namespace screentest;
using platform::ddraw::Surface;

// The three numbers are the bit positions of red, green and blue. Only red at 10 with blue at 0
// counts as 555; the other two layouts expect the 565 values. Grey 128 keeps its top bits: 16, 16,
// 16 give 0x4210 in 555, and 16, 32, 16 give 0x8410 in 565.
TEST(ScreenColour, PackingFollowsTheScreensChannelLayout) {
  struct Case {
    int r, g, b;
    std::uint16_t white, grey;
  };
  const Case cases[] = {{10, 5, 0, 0x7FFF, 0x4210}, {11, 5, 0, 0xFFFF, 0x8410}, {0, 5, 10, 0xFFFF, 0x8410}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    ScreenColour::SetFormat(c.r, c.g, c.b, 640, 480);
    EXPECT_EQ(ScreenColour::Is555(), c.r == 10 && c.b == 0);
    EXPECT_EQ(ScreenColour::Pack(255, 255, 255), c.white);
    EXPECT_EQ(ScreenColour::Pack(128, 128, 128), c.grey);
    EXPECT_EQ(ScreenColour::ScreenWidth(), 640);
    EXPECT_EQ(ScreenColour::ScreenHeight(), 480);
  }
  // The format is shared state, so it is set again before each Pack that depends on it: full red
  // is 31 << 10 in 555, full green 63 << 5 in 565.
  ScreenColour::SetFormat(10, 5, 0, 640, 480);
  EXPECT_EQ(ScreenColour::Pack(255, 0, 0), 0x7C00);
  ScreenColour::SetFormat(11, 5, 0, 640, 480);
  EXPECT_EQ(ScreenColour::Pack(0, 255, 0), 0x07E0);
  EXPECT_EQ(ScreenColour::Text(0).red, 210);
  EXPECT_EQ(ScreenColour::Text(0).green, 160);
  EXPECT_EQ(ScreenColour::Text(9).blue, 255);
  EXPECT_EQ(ScreenColour::Text(15).red, 0);
}

class BackBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = std::make_unique<Surface>(16, 8, platform::ddraw::Format565(), false);
    void* p = nullptr;
    int pitch = 0;
    ASSERT_EQ(surface_->Lock(true, &p, &pitch), 0);
    // One running index covers the surface, which relies on rows of 16 pixels with no padding
    // between them; At goes by the pitch instead.
    for (int i = 0; i < 16 * 8; ++i) static_cast<std::uint16_t*>(p)[i] = kSentinel;
    surface_->Unlock();
  }
  std::uint16_t At(int x, int y) const {
    return reinterpret_cast<const std::uint16_t*>(surface_->Pixels() + y * surface_->PitchBytes())[x];
  }
  // Differs from all colours drawn in these tests, so a pixel nobody should touch can be told from
  // a drawn one.
  static constexpr std::uint16_t kSentinel = 0x1234;
  std::unique_ptr<Surface> surface_;
};

TEST_F(BackBufferTest, FillsCoverHalfOpenRectanglesCutToTheSurface) {
  ASSERT_EQ(ScreenBackBuffer::Lock(surface_.get()), 0);
  // The refused second lock must leave the first one in force, or the fills below would draw
  // nothing.
  EXPECT_EQ(ScreenBackBuffer::Lock(surface_.get()), platform::ddraw::DDERR_LOCKED);
  // From x 1 to x 4 on a row that starts on a 4-byte boundary: pixel 1 alone,
  // then 2 and 3 as a pair.
  FillRect16(1, 0, 4, 1, 0xAAAA);
  // Odd start and odd end; nothing for an empty height; cut at every edge.
  FillRect16(3, 2, 8, 4, 0xBBBB);
  FillRect16(0, 5, 16, 5, 0xCCCC);
  // Cut to x 0 to 2 and y 6 to 7; the next one is cut to x 14 to 15 on row 0.
  FillRect16(-5, 6, 3, 50, 0xDDDD);
  FillRect16(14, -3, 40, 1, 0xEEEE);
  // Each of these three lies one step outside. Without a check on x, pixel 16 of row 0 would land
  // on the first pixel of row 1.
  PutPixel16(-1, 0, 0xFFFF);
  PutPixel16(16, 0, 0xFFFF);
  PutPixel16(5, 8, 0xFFFF);
  PutPixel16(9, 7, 0x0F0F);
  ASSERT_EQ(ScreenBackBuffer::Unlock(), 0);
  EXPECT_EQ(ScreenBackBuffer::Unlock(), platform::ddraw::DDERR_NOTLOCKED);
  // Had this drawn, the whole surface would read 0x0001.
  FillRect16(0, 0, 16, 8, 0x0001);  // not locked: nothing

  // The expected picture is built with plain loops, not with the fill under test, and all 128
  // pixels are compared so that stray writes show up too.
  const std::vector<std::vector<std::uint16_t>> want = [] {
    std::vector<std::vector<std::uint16_t>> w(8, std::vector<std::uint16_t>(16, kSentinel));
    for (int x = 1; x < 4; ++x) w[0][x] = 0xAAAA;
    for (int x = 14; x < 16; ++x) w[0][x] = 0xEEEE;
    for (int y = 2; y < 4; ++y)
      for (int x = 3; x < 8; ++x) w[y][x] = 0xBBBB;
    for (int y = 6; y < 8; ++y)
      for (int x = 0; x < 3; ++x) w[y][x] = 0xDDDD;
    w[7][9] = 0x0F0F;
    return w;
  }();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(At(x, y), want[y][x]) << "pixel " << x << "," << y;
}

TEST_F(BackBufferTest, OnlySixteenBitSurfacesAreTaken) {
  Surface deep(4, 4, platform::ddraw::Format32(), false);
  EXPECT_EQ(ScreenBackBuffer::Lock(&deep), platform::ddraw::DDERR_INVALIDPARAMS);
  EXPECT_EQ(ScreenBackBuffer::Lock(nullptr), platform::ddraw::DDERR_INVALIDPARAMS);
  // A refused surface must not leave the back buffer counted as locked.
  EXPECT_FALSE(ScreenBackBuffer::IsLocked());
}

using DeviceFillTest = ScreenTest;

TEST_F(DeviceFillTest, AFillKeepsTheDevicesPictureAndReachesItBack) {
  ScreenColour::SetFormat(11, 5, 0, kSize, kSize);
  const int rect[4] = {0, 0, 32, 64};
  // The device's red is still pending when the CPU locks, so Lock has to fetch the picture first;
  // otherwise pixel (4, 4) would not be red at the end.
  ASSERT_EQ(TW3DRender::FillScreenRect(rect, 0xFFFF0000u), D3D_OK);  // drawn, not yet read back
  ASSERT_EQ(ScreenBackBuffer::Lock(target_.get()), 0);
  FillRect16(16, 8, 48, 16, ScreenColour::Pack(0, 0, 255));
  ASSERT_EQ(ScreenBackBuffer::Unlock(), 0);
  // The device draws on over the CPU's pixels.
  const int more[4] = {0, 40, 64, 48};
  // Green drawn after Unlock must land on a picture that already holds the CPU's blue. Pixels (20,
  // 10) and (40, 10) show blue over red and over black, and (10, 44) shows green over red.
  ASSERT_EQ(TW3DRender::FillScreenRect(more, 0xFF00FF00u), D3D_OK);
  EXPECT_EQ(PixelAt(4, 4), 0xF800);
  EXPECT_EQ(PixelAt(40, 4), 0);
  EXPECT_EQ(PixelAt(20, 10), 0x001F);
  EXPECT_EQ(PixelAt(40, 10), 0x001F);
  EXPECT_EQ(PixelAt(40, 20), 0);
  EXPECT_EQ(PixelAt(10, 44), 0x07E0);
}

}  // namespace
