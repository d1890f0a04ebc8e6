// The developer panels on screen: "veldmark -NEWGAME" on the world our tools
// write, headless; after some turns an overlay is made current with a button
// and a box one pixel past the screen's edge, then a message box is opened
// over it. The frame shows the button's raised edges and fill, no trace of
// the box past the edge, the message box with its text in the fonts the
// world writer made, and a key closes the dialog.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/debugpanel.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/prss.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_fill.h"
#include "tw3dlib/render/screen_font.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr uint8_t kButton[3] = {200, 40, 40};

class ButtonOverlay : public Prss {
 public:
  Prss* GetActive() override { return active ? this : nullptr; }
  void BuildFrame() override {
    DebugPanel::SetX(24);
    DebugPanel::SetY(24);
    DebugPanel::AddButton(this, 10, 0, false, kButton, nullptr, 1);
    const int32_t w = ScreenColour::ScreenWidth();
    DebugPanel::AddBox(this, {w - 40, 60, w + 1, 80}, 0, false, kButton, nullptr, 0);
  }
  void Action(int32_t, int32_t, int32_t) override {}
};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  Rgb At(int x, int y) const { return Widen565(pixels[static_cast<size_t>(y) * width + x]); }
};

class PanelWatch : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 5000) TWWin::RequestClose();
    const int32_t turn = game.State().data.gameTurn;
    if (turn >= 20 && !opened) {
      opened = true;
      overlay.active = true;
      Prss::SetCurrent(&overlay);
    }
    if (turn >= 24 && !boxOpened) {
      boxOpened = true;
      PrssMessageBox::Open(&overlay, "Track saved");
    }
    if (turn >= 30 && shots == 1 && !keyed) {
      keyed = true;
      Prss::DispatchKey(0x39, 0);
      closedByKey = Prss::Current() == &overlay;
    }
  }
  void OnFrameDrawn(GGame& game) override {
    const int32_t turn = game.State().data.gameTurn;
    if (shots == 0 && turn >= 28) Take(&withBox);
    else if (shots == 1 && keyed && turn >= 34) {
      Take(&withoutBox);
      Prss::SetCurrent(nullptr);
      TWWin::RequestClose();
    }
  }
  void Take(Picture* picture) {
    ++shots;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) return;
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    picture->width = back->Width();
    picture->height = back->Height();
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    picture->pixels.resize(static_cast<size_t>(picture->width) * picture->height);
    for (int y = 0; y < picture->height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<size_t>(y) * back->PitchBytes());
      for (int x = 0; x < picture->width; ++x) picture->pixels[static_cast<size_t>(y) * picture->width + x] = row[x];
    }
  }
  ButtonOverlay overlay;
  int frames = 0, shots = 0;
  bool opened = false, boxOpened = false, keyed = false, closedByKey = false;
  Picture withBox, withoutBox;
};

bool Near(const Rgb& a, int r, int g, int b) { return std::abs(a.r - r) < 12 && std::abs(a.g - g) < 12 && std::abs(a.b - b) < 12; }

TEST(DebugPanelFrame, OverlayAndMessageBoxAreDrawnOverTheGame) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-debugpanel-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  PanelWatch watch;
  SetGameObserver(&watch);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_EQ(watch.shots, 2) << watch.frames << " frames";
  const Picture& a = watch.withBox;
  ASSERT_FALSE(a.pixels.empty()) << "no renderer";
  // The button (24, 24)-(144, 36): its fill, its light top edge and its
  // darker bottom edge, all in the button's colours.
  EXPECT_TRUE(Near(a.At(80, 30), 200, 40, 40));
  EXPECT_TRUE(Near(a.At(80, 24), (200 + 255) / 2, (40 + 255) / 2, (40 + 255) / 2));
  EXPECT_TRUE(Near(a.At(80, 35), (200 + 100) / 2, (40 + 100) / 2, (40 + 100) / 2));
  EXPECT_FALSE(Near(a.At(80, 40), 200, 40, 40)) << "nothing drawn below the button";
  // The box reaching past the right edge is not drawn at all.
  EXPECT_FALSE(Near(a.At(a.width - 20, 70), 200, 40, 40));

  // The message box, centred, with its title and message in the screen
  // fonts: text pixels of the title colour above the centre line.
  const int cx = a.width / 2, cy = a.height / 2;
  EXPECT_TRUE(Near(a.At(cx - 30, cy - 30), 64, 64, 96));
  int titleInk = 0, messageInk = 0;
  for (int y = cy - 28; y < cy - 28 + 11; ++y)
    for (int x = cx - 60; x < cx + 60; ++x) titleInk += Near(a.At(x, y), 255, 255, 160);
  for (int y = cy - 6; y < cy - 6 + 11; ++y)
    for (int x = cx - 60; x < cx + 60; ++x) messageInk += Near(a.At(x, y), 255, 255, 255);
  EXPECT_GT(titleInk, 20);
  EXPECT_GT(messageInk, 20);

  // A key closed the dialog: the overlay is current again and the box gone.
  EXPECT_TRUE(watch.closedByKey);
  const Picture& b = watch.withoutBox;
  ASSERT_FALSE(b.pixels.empty());
  EXPECT_TRUE(Near(b.At(80, 30), 200, 40, 40));
  int boxLeft = 0;
  for (int x = cx - 40; x < cx + 40; ++x) boxLeft += Near(b.At(x, cy + 25), 64, 64, 96);
  EXPECT_LT(boxLeft, 10);
}

}  // namespace
