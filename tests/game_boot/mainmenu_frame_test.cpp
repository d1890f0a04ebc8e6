// The main menu over the game: "veldmark -NEWGAME" on the world our tools
// write, headless, driven through the window's event queue. Escape opens the
// menu and pauses the game; its first entry is drawn where its layout says
// in the button atlas's raised-panel colour; Escape closes it again and an
// Escape within 300 ms of that does not reopen it, one later does; a click
// on "Continue" closes it and the game runs on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/frontenddialogs.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/d3d/d3d.h"
#include "platform/win/window.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr unsigned kEscape = 0x01;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  Rgb At(int x, int y) const { return Widen565(pixels[static_cast<size_t>(y) * width + x]); }
};

class MenuWatch : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 4000) TWWin::RequestClose();
    MainMenu* menu = TheMainMenu();
    const bool shown = menu != nullptr && menu->IsCurrent();
    switch (stage) {
      case 0:
        if (game.State().data.gameTurn >= 20) Press(kEscape), Next();
        break;
      case 1:
        if (Waited(3)) {
          openedByEscape = shown;
          pausedByMenu = game.State().IsPaused();
          Next();
        }
        break;
      case 2:  // the picture is taken once the zoom has settled
        if (shots == 1) Press(kEscape), Next();
        break;
      case 3:
        // As soon as it is seen closed, Escape again: too soon to reopen.
        if (!shown || Waited(6)) {
          closedByEscape = !shown;
          runningAfterClose = !game.State().IsPaused();
          Press(kEscape);
          Next();
        }
        break;
      case 4:
        if (Waited(3)) {
          reopenedTooSoon = shown;
          Next();
        }
        break;
      case 5:
        if (Waited(4)) Press(kEscape), Next();
        break;
      case 6:
        if (Waited(3)) {
          reopenedLater = shown;
          if (menu != nullptr) {
            // The middle of "Continue" in screen pixels.
            SetupControl* entry = menu->box->FindControl(kMainMenuContinue);
            targetX = (entry->x0 + entry->x1) / 2, targetY = (entry->y0 + entry->y1) / 2;
            LayoutToScreenPoint(&targetX, &targetY);
            windowX = targetX, windowY = targetY;
            movedFromX = TWWin::Mouse().X, movedFromY = TWWin::Mouse().Y;
            platform::WindowInjectMouseMove(windowX, windowY, 0, 0);
          }
          Next();
        }
        break;
      case 7:
        // The window's pixels need not be the screen's: the pointer is moved
        // again by the ratio it came out at, until it is on the target.
        // Judged once the move is seen (or waited for long enough): a loaded
        // machine may take frames to report it. After five moves the click
        // goes on whatever the pointer reads.
        if (Waited(2)) {
          const TWMouse& mouse = TWWin::Mouse();
          if (mouse.X == movedFromX && mouse.Y == movedFromY && !Waited(20)) break;
          if ((std::abs(mouse.X - targetX) <= 2 && std::abs(mouse.Y - targetY) <= 2) || moves >= 5) {
            platform::WindowInjectMouseButton(1, true, 1);
            Next();
          } else {
            ++moves;
            if (mouse.X > 0 && mouse.Y > 0) windowX = windowX * targetX / mouse.X, windowY = windowY * targetY / mouse.Y;
            movedFromX = mouse.X, movedFromY = mouse.Y;
            platform::WindowInjectMouseMove(windowX, windowY, 0, 0);
            stageFrame = frames;
          }
        }
        break;
      case 8:
        if (Waited(2)) platform::WindowInjectMouseButton(1, false, 1), Next();
        break;
      case 9:
        if (Waited(3)) {
          closedByContinue = !shown;
          runningAfterContinue = !game.State().IsPaused();
          TWWin::RequestClose();
          Next();
        }
        break;
      default: break;
    }
  }
  void OnFrameDrawn(GGame&) override {
    if (stage == 2 && shots == 0 && Waited(12)) Take(&withMenu);
  }

  void Press(unsigned code) {
    platform::WindowInjectKey(code, true, false);
    platform::WindowInjectKey(code, false, false);
  }
  void Next() {
    ++stage;
    stageFrame = frames;
  }
  bool Waited(int n) const { return frames - stageFrame >= n; }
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

  int frames = 0, stage = 0, stageFrame = 0, shots = 0, moves = 0;
  int32_t movedFromX = -1, movedFromY = -1;
  int32_t targetX = 0, targetY = 0, windowX = 0, windowY = 0;
  bool openedByEscape = false, pausedByMenu = false, closedByEscape = false, runningAfterClose = false;
  bool reopenedTooSoon = true, reopenedLater = false, closedByContinue = false, runningAfterContinue = false;
  Picture withMenu;
};

bool Near(const Rgb& a, int r, int g, int b) {
  return std::abs(a.r - r) < 14 && std::abs(a.g - g) < 14 && std::abs(a.b - b) < 14;
}

TEST(MainMenuFrame, EscapeOpensTheMenuOverThePausedGameAndClosesIt) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-mainmenu-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  MenuWatch watch;
  SetGameObserver(&watch);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_GE(watch.stage, 10) << "stopped at stage " << watch.stage << " after " << watch.frames << " frames";
  EXPECT_TRUE(watch.openedByEscape);
  EXPECT_TRUE(watch.pausedByMenu);
  EXPECT_TRUE(watch.closedByEscape);
  EXPECT_TRUE(watch.runningAfterClose);
  EXPECT_FALSE(watch.reopenedTooSoon) << "within 300 ms of closing";
  EXPECT_TRUE(watch.reopenedLater);
  EXPECT_TRUE(watch.closedByContinue);
  EXPECT_TRUE(watch.runningAfterContinue);

  const Picture& a = watch.withMenu;
  ASSERT_FALSE(a.pixels.empty()) << "no renderer";
  // The first entry (layout 180..620 x 145..215) in the atlas's raised-panel
  // colour, clear of its outline and its centred caption; the gap below it
  // (the box's flat frame over the game) is not.
  SetupToolkit& t = TheSetupToolkit();
  t.screenWidth = a.width;
  t.screenHeight = a.height;
  int32_t x = 200, y = 190;
  LayoutToScreenPoint(&x, &y);
  EXPECT_TRUE(Near(a.At(x, y), 58, 74, 118)) << a.At(x, y).r << "," << a.At(x, y).g << "," << a.At(x, y).b;
  x = 600, y = 160;
  LayoutToScreenPoint(&x, &y);
  EXPECT_TRUE(Near(a.At(x, y), 58, 74, 118));
  x = 200, y = 220;
  LayoutToScreenPoint(&x, &y);
  EXPECT_FALSE(Near(a.At(x, y), 58, 74, 118));
  x = 170, y = 190;
  LayoutToScreenPoint(&x, &y);
  EXPECT_FALSE(Near(a.At(x, y), 58, 74, 118));
}

}  // namespace
