// The mouse manager: the software cursor's save-under, refresh events,
// margins and the wheel.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/window.h"
#include "test_env.h"
#include "twlib/draw2d/tw_blit.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"

namespace {

// Moves a software cursor over a real 800 x 600 screen of 16 bits and reads the pixels back from
// the primary surface. The suite starts the screen once and shares a red cursor image; a test
// shows a blue frame, injects window events and pumps them, so that red means cursor and blue
// means restored background. Mouse and screen outlive each test, so tests that change the cursor
// mode, draw flags or margins set them back at their end. The colours are full blue and full red
// in 5-6-5 layout.
constexpr std::uint16_t kBlue = 0x001F, kRed = 0xF800;

class CursorTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { TWWin::Shutdown(); }
  static void SetUpTestSuite() {
    testenv::EnterTempDir("veldmark-cursor");
    TWWin::Start(nullptr, nullptr, "", 1);
    ASSERT_TRUE(platform::WindowExists());
    ASSERT_EQ(TWWin::Screen().SetMode(800, 600, 16), TW_OK);
    cursor_.assign(16, kRed);
    image_.Width = 4;
    image_.Height = 4;
    // Points into the vector's storage, so cursor_ must not be resized while the image is in use.
    // The bytes hold 16-bit pixels, the depth of the screen mode set above.
    image_.Pixels = reinterpret_cast<std::uint8_t*>(cursor_.data());
  }
  static std::uint16_t Primary(int x, int y) {
    const platform::ddraw::Surface* p = TWWin::Screen().PrimarySurface();
    // The pitch is in bytes and may exceed the visible width; halving it turns the row offset into
    // 16-bit pixels.
    return reinterpret_cast<const std::uint16_t*>(p->Pixels())[y * p->PitchBytes() / 2 + x];
  }
  // A blue frame on the screen, the cursor a 4 x 4 red square.
  void ShowBlueFrame() {
    TWScreen& s = TWWin::Screen();
    // Byte order is blue, green, red.
    const std::uint8_t blue[3] = {255, 0, 0};
    s.Clear(blue, nullptr);
    ASSERT_EQ(s.Flip(false), TW_OK);
  }
  void MoveTo(int x, int y) {
    platform::WindowInjectMouseMove(x, y, 0, 0);
    // The injected move takes effect when the messages are pumped, so pixels are read after this.
    testenv::PumpFor(15);
  }
  static std::vector<std::uint16_t> cursor_;
  static TWImage image_;
};
std::vector<std::uint16_t> CursorTest::cursor_;
TWImage CursorTest::image_;

TEST_F(CursorTest, SoftwareCursorIsDrawnAndItsBackgroundRestoredAfterAMove) {
  TWMouse& m = TWWin::Mouse();
  ASSERT_EQ(m.SetCursorMode(&image_, 32, true), TW_OK);
  ShowBlueFrame();
  MoveTo(100, 100);
  EXPECT_EQ(Primary(101, 101), kRed);
  EXPECT_EQ(Primary(99, 99), kBlue);
  MoveTo(102, 102);  // overlapping the old place
  // The old square covered 100 to 103 and the new one covers 102 to 105. Pixel 100 belongs to the
  // old place alone and must be blue again, while 102 lies in both and must stay red.
  EXPECT_EQ(Primary(100, 100), kBlue);
  EXPECT_EQ(Primary(102, 102), kRed);
  EXPECT_EQ(Primary(105, 105), kRed);
  MoveTo(300, 300);
  EXPECT_EQ(Primary(103, 103), kBlue);
  EXPECT_EQ(Primary(301, 301), kRed);
  // Wholly right of the screen: not drawn, the old background put back.
  MoveTo(900, 300);
  EXPECT_EQ(Primary(301, 301), kBlue);
  // The next frame draws it into the back surface before presenting.
  MoveTo(400, 200);
  ShowBlueFrame();
  EXPECT_EQ(Primary(401, 201), kRed);
  // Back to the system arrow: the background first.
  ASSERT_EQ(m.SetCursorMode(nullptr, 2, false), TW_OK);
  EXPECT_EQ(Primary(401, 201), kBlue);
}

TEST_F(CursorTest, ButtonAndModeEventsAloneDoNotRedraw) {
  TWMouse& m = TWWin::Mouse();
  ASSERT_EQ(m.SetCursorMode(&image_, 32, true), TW_OK);
  ShowBlueFrame();
  MoveTo(50, 50);
  ASSERT_EQ(Primary(51, 51), kRed);
  // Sets the position without a window event, so any redraw comes from the Refresh calls below. Of
  // the three values passed, just 0x04 draws the cursor at the new place and restores the old one.
  m.X = 60;
  m.Y = 60;
  m.Refresh(1, 0x40);
  m.Refresh(1, 0x08);
  EXPECT_EQ(Primary(61, 61), kBlue);
  m.Refresh(1, 0x04);
  EXPECT_EQ(Primary(61, 61), kRed);
  EXPECT_EQ(Primary(51, 51), kBlue);
  m.SetCursorMode(nullptr, 2, false);
}

TEST_F(CursorTest, DrawFlagsComposeTheCursorOverItsBackground) {
  TWMouse& m = TWWin::Mouse();
  ASSERT_EQ(m.SetCursorMode(&image_, 32, true), TW_OK);
  m.SetDrawFlags(TW_BLIT_AVERAGE);
  ShowBlueFrame();
  MoveTo(150, 150);
  // Each channel is halved: 31 becomes 15, in red 0x7800 and in blue 0x000F.
  EXPECT_EQ(Primary(151, 151), 0x780F);  // red averaged with blue
  MoveTo(250, 150);
  // What was saved is the background before blending, so plain blue returns and not the mixture.
  EXPECT_EQ(Primary(151, 151), kBlue);
  m.SetDrawFlags(0);
  m.SetCursorMode(nullptr, 2, false);
}

TEST_F(CursorTest, SurfaceSpritesFromFramesAndTheirRestoration) {
  // The surface is refilled from these pixels after a loss, so they must outlive the sprite below.
  std::vector<std::uint16_t> a(4, kRed), b(4, kBlue);
  TWImage ia{2, 2, reinterpret_cast<std::uint8_t*>(a.data())};
  TWImage ib{2, 2, reinterpret_cast<std::uint8_t*>(b.data())};
  TWSprite sprites[2];
  sprites[0].Image = &ia;
  sprites[0].OffsetX = -1;
  sprites[1].Image = &ib;
  sprites[1].OffsetX = 2;
  sprites[1].OffsetY = 1;
  TWSpriteFrame frame{sprites, 2};
  const int before = TWSurfaceSprite::RegisteredCount();
  {
    TWSurfaceSprite s;
    s.InitFromSet(&frame, 0);
    ASSERT_EQ(s.Create(), TW_OK);
    EXPECT_EQ(TWSurfaceSprite::RegisteredCount(), before + 1);
    // The surface spans both sprites: columns -1 to 3 make 5 and rows 0 to 2 make 3. Everything
    // shifts right by one, so the second sprite starts at (3, 1), and (4, 0), covered by neither,
    // stays 0.
    EXPECT_EQ(s.Width, 5);
    EXPECT_EQ(s.Height, 3);
    auto px = [&s](int x, int y) {
      return reinterpret_cast<const std::uint16_t*>(s.Surface()->Pixels())[y * s.PitchPixels + x];
    };
    EXPECT_EQ(px(0, 0), kRed);
    EXPECT_EQ(px(3, 1), kBlue);
    EXPECT_EQ(px(4, 0), 0);
    TWSurfaceSprite::MarkAllLost();
    EXPECT_EQ(s.Ready, 0);
    // A lost surface refuses drawing until RestoreAll has brought it back.
    EXPECT_EQ(s.Clear(), TW_FAIL);
    EXPECT_EQ(TWSurfaceSprite::RestoreAll(false), TW_OK);
    EXPECT_EQ(s.Ready, 1);
    EXPECT_EQ(px(3, 1), kBlue);  // refilled from its source
  }
  // Leaving the scope destroyed the sprite, which took itself off the register.
  EXPECT_EQ(TWSurfaceSprite::RegisteredCount(), before);
}

TEST_F(CursorTest, MarginsStretchThePosition) {
  TWMouse& m = TWWin::Mouse();
  m.SetMargins(50, 0);
  // With 50 taken off each side, 30 lies in the left margin and gives 0, and 760 lies in the right
  // one and gives the full 800. Positions between are stretched.
  const int cases[][2] = {{30, 0}, {760, 800}, {400, 407}};
  for (const auto& c : cases) {
    m.SetPosition(c[0], 10);
    EXPECT_EQ(m.X, c[1]) << c[0];
  }
  m.SetMargins(400, 0);  // no inner width left: no division by zero
  m.SetPosition(100, 10);
  m.SetMargins(0, 0);
  m.SetPosition(30, 10);
  EXPECT_EQ(m.X, 30);
}

TEST_F(CursorTest, LargeWheelValuesOnlySetTheFlag) {
  TWMouse& m = TWWin::Mouse();
  TWWin::TakeActivationSeen();
  // Polls before the fields are zeroed, so wheel movement left from earlier is not counted below.
  m.PollDirectInput();
  m.WheelSum = 0;
  m.WheelFlag = 0;
  // 17 notches of 120 each. A value this large raises the flag but is not added to the sum, while
  // the single notch back further down is added as -120.
  platform::WindowInjectWheel(17);  // 2040
  testenv::PumpFor(15);
  m.PollDirectInput();
  EXPECT_EQ(m.WheelSum, 0);
  EXPECT_EQ(m.WheelFlag, 1);
  platform::WindowInjectWheel(-1);
  testenv::PumpFor(15);
  m.PollDirectInput();
  EXPECT_EQ(m.WheelSum, -120);
}

}  // namespace
