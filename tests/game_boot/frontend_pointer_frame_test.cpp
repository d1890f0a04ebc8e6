// The front end's full-screen box over its flowing background, with the 2-D
// pointer: "veldmark" with no profile on the world our tools write, headless,
// driven through the window's event queue. Around the new-profile box the
// background is drawn and moves from frame to frame; the pointer's arrow is
// drawn at the mouse and goes with it; a control's tooltip eases in beside
// the still pointer in yellow and fades as soon as the mouse moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/frontendbackground.h"
#include "game/boot/frontendpointer.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/newprofilebox.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setuptoolkit.h"
#include "platform/d3d/d3d.h"
#include "platform/win/window.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

struct Picture {
  int width = 0, height = 0;
  int mouseX = 0, mouseY = 0;
  std::vector<uint16_t> pixels;
  Rgb At(int x, int y) const { return Widen565(pixels[static_cast<size_t>(y) * width + x]); }
};

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

// The arrow's inside, as the world writer paints it.
const Rgb kArrowCream{236, 228, 200};

class PointerWatch : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame&) override {
    g_now += 100;
    if (++frames > 3000) TWWin::RequestClose();
    NewProfileBox* box = TheNewProfileBox();
    if (box == nullptr || !box->IsCurrent()) return;
    switch (stage) {
      case 0:  // the pointer moved to the screen's left, clear of the box
        if (Waited(3)) MoveTo(40, 300), Next();
        break;
      case 1:
        if (Settle()) Next();
        break;
      case 2:  // two pictures taken in OnFrameDrawn, then elsewhere
        if (shots == 2) MoveTo(40, 540), Next();
        break;
      case 3:
        if (Settle()) Next();
        break;
      case 4:  // the name edit gets a tooltip; the pointer rests over it
        if (shots == 3) {
          box->name->tooltip = u"Your name";
          MoveTo((box->name->x0 + box->name->x1) / 2, (box->name->y0 + box->name->y1) / 2);
          Next();
        }
        break;
      case 5:
        if (Settle()) Next();
        break;
      case 6:  // eased in over a second of frames
        if (Waited(20)) {
          tipShown = FrontEndTooltipText() == u"Your name";
          hoveredId = box->box->hover != nullptr ? box->box->hover->id : -1;
          tipX = TWWin::Mouse().X, tipY = TWWin::Mouse().Y;
          tipTargetX = targetX, tipTargetY = targetY;
          tipOpacity = FrontEndTooltipOpacity();
          Next();
        }
        break;
      case 7:
        if (shots == 4) MoveTo(40, 300), Next();
        break;
      case 8:
        if (Settle()) Next();
        break;
      case 9:
        if (Waited(4)) {
          tipAfterMove = FrontEndTooltipOpacity();
          TWWin::RequestClose();
          Next();
        }
        break;
      default: break;
    }
  }
  void OnFrameDrawn(GGame&) override {
    const bool still = Waited(3);
    if (stage == 2 && still && shots < 2 && frames - lastShot >= 2) Take(shots == 0 ? &first : &second);
    if (stage == 4 && still && shots == 2) Take(&moved);
    if (stage == 7 && still && shots == 3) Take(&tipped);
  }

  // The pointer to a layout point, moved again by the ratio the window's
  // pixels came out at until it is there.
  void MoveTo(int32_t layoutX, int32_t layoutY) {
    targetX = layoutX, targetY = layoutY;
    LayoutToScreenPoint(&targetX, &targetY);
    // The window's pixels to the screen's by the ratio the last move came
    // out at (none yet: one to one).
    windowX = static_cast<int32_t>(static_cast<float>(targetX) * ratioX + 0.5f);
    windowY = static_cast<int32_t>(static_cast<float>(targetY) * ratioY + 0.5f);
    platform::WindowInjectMouseMove(windowX, windowY, 0, 0);
    fromX = TWWin::Mouse().X, fromY = TWWin::Mouse().Y;
    moves = 0;
  }
  // True once the pointer is on the target (or the moves are given up on).
  bool Settle() {
    const TWMouse& mouse = TWWin::Mouse();
    // The move not seen yet.
    if (mouse.X == fromX && mouse.Y == fromY && !Waited(20)) return false;
    if (!Waited(2)) return false;
    if ((std::abs(mouse.X - targetX) <= 2 && std::abs(mouse.Y - targetY) <= 2) || moves >= 5) return true;
    ++moves;
    if (mouse.X > 0 && mouse.Y > 0) {
      ratioX = static_cast<float>(windowX) / static_cast<float>(mouse.X);
      ratioY = static_cast<float>(windowY) / static_cast<float>(mouse.Y);
      windowX = static_cast<int32_t>(static_cast<float>(targetX) * ratioX + 0.5f);
      windowY = static_cast<int32_t>(static_cast<float>(targetY) * ratioY + 0.5f);
    }
    platform::WindowInjectMouseMove(windowX, windowY, 0, 0);
    fromX = mouse.X, fromY = mouse.Y;
    stageFrame = frames;
    return false;
  }
  void Next() {
    ++stage;
    stageFrame = frames;
  }
  bool Waited(int n) const { return frames - stageFrame >= n; }
  void Take(Picture* picture) {
    ++shots;
    lastShot = frames;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) return;
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    picture->width = back->Width();
    picture->height = back->Height();
    picture->mouseX = TWWin::Mouse().X;
    picture->mouseY = TWWin::Mouse().Y;
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    picture->pixels.resize(static_cast<size_t>(picture->width) * picture->height);
    for (int y = 0; y < picture->height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<size_t>(y) * back->PitchBytes());
      for (int x = 0; x < picture->width; ++x) picture->pixels[static_cast<size_t>(y) * picture->width + x] = row[x];
    }
  }

  int frames = 0, stage = 0, stageFrame = 0, shots = 0, lastShot = 0, moves = 0;
  int32_t targetX = 0, targetY = 0, windowX = 0, windowY = 0, fromX = 0, fromY = 0;
  float ratioX = 1.0f, ratioY = 1.0f;
  bool tipShown = false;
  int hoveredId = -2, tipX = 0, tipY = 0, tipTargetX = 0, tipTargetY = 0;
  float tipOpacity = 0.0f, tipAfterMove = 1.0f;
  Picture first, second, moved, tipped;
};

TEST(FrontEndPointerFrame, TheBoxStandsOnAFlowingBackgroundUnderThePointerAndItsTooltip) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-frontend-pointer");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  PointerWatch watch;
  SetGameObserver(&watch);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_GE(watch.stage, 10) << "stopped at stage " << watch.stage << " after " << watch.frames << " frames";
  const Picture& a = watch.first;
  ASSERT_FALSE(a.pixels.empty()) << "no renderer";
  ASSERT_FALSE(watch.second.pixels.empty());

  // Beyond the box (its frame is 600 x 400 about the middle), the background
  // is drawn, and it flows: the corners differ between two frames.
  int drawn = 0, changed = 0;
  for (const auto& [x, y] : {std::pair{4, 4}, {a.width - 5, 4}, {4, a.height - 5}, {a.width - 5, a.height - 5},
                             {a.width / 2, 8}, {a.width / 2, a.height - 8}}) {
    drawn += !Near(a.At(x, y), Rgb{0, 0, 0}, 6);
    changed += !Near(a.At(x, y), watch.second.At(x, y), 3);
  }
  EXPECT_GE(drawn, 5) << "the background behind the box";
  EXPECT_GE(changed, 1) << "the background moves";

  // The arrow's inside just below its tip, at the mouse; gone from there once
  // the mouse moved away, and drawn at its new place.
  const auto inside = [](const Picture& p) { return p.At(p.mouseX + 2, p.mouseY + 10); };
  EXPECT_TRUE(Near(inside(a), kArrowCream, 20)) << inside(a).r << "," << inside(a).g << "," << inside(a).b;
  const Picture& m = watch.moved;
  ASSERT_FALSE(m.pixels.empty());
  EXPECT_GT(std::abs(m.mouseY - a.mouseY), 100);
  EXPECT_TRUE(Near(inside(m), kArrowCream, 20)) << inside(m).r << "," << inside(m).g << "," << inside(m).b << " at "
                                               << m.mouseX << "," << m.mouseY;
  EXPECT_FALSE(Near(m.At(a.mouseX + 2, a.mouseY + 10), kArrowCream, 20));

  // The tooltip: eased in, drawn in yellow right of the pointer, and fading
  // once the mouse moves.
  EXPECT_TRUE(watch.tipShown) << "hovered " << watch.hoveredId << " at " << watch.tipX << "," << watch.tipY << " moved "
                              << m.mouseX << "," << m.mouseY << " first " << a.mouseX << "," << a.mouseY << " of "
                              << a.width << "x" << a.height;
  EXPECT_GT(watch.tipOpacity, 0.5f) << "hovered " << watch.hoveredId << " at " << watch.tipX << "," << watch.tipY
                                    << " target " << watch.tipTargetX << "," << watch.tipTargetY;
  const Picture& t = watch.tipped;
  ASSERT_FALSE(t.pixels.empty());
  int yellow = 0;
  for (int y = t.mouseY + 2; y < t.mouseY + 24 && y < t.height; ++y)
    for (int x = t.mouseX + 28; x < t.mouseX + 160 && x < t.width; ++x) {
      const Rgb c = t.At(x, y);
      yellow += c.r > 180 && c.g > 180 && c.b < 90;
    }
  EXPECT_GT(yellow, 10) << "the tooltip's text";
  EXPECT_LT(watch.tipAfterMove, watch.tipOpacity);
}

// The grid covers the screen and its texture coordinates flow only while
// animated.
TEST(FrontEndBackground, TheGridCoversTheScreenAndFlowsWhenAnimated) {
  FrontEndBackground b(800, 600);
  ASSERT_EQ(b.points.size(), static_cast<size_t>(kBackgroundColumns * kBackgroundRows));
  EXPECT_EQ(b.triangles.size(), static_cast<size_t>(3 * kBackgroundTriangles));
  EXPECT_FLOAT_EQ(b.points.back().x, 800.0f);
  EXPECT_FLOAT_EQ(b.points.back().y, 600.0f);
  EXPECT_FLOAT_EQ(b.points[kBackgroundRows].x, 20.0f);  // i = 1: 800 / 40
  for (int32_t k : b.triangles) ASSERT_LT(static_cast<size_t>(k), b.points.size());
  b.Frame(100, false);
  const std::vector<float> still = b.uvs;
  b.Frame(100, false);
  EXPECT_EQ(b.uvs, still) << "no animation: the same coordinates";
  b.Frame(100, true);
  EXPECT_NE(b.uvs, still);
  EXPECT_EQ(b.layersDrawn, 6);
}

TEST(FrontEndPointer, FramesFollowTheTickCountAndTheTooltipEases) {
  EXPECT_EQ(FrontEndPointerFrame(0), 9);
  EXPECT_EQ(FrontEndPointerFrame(31), 9);
  EXPECT_EQ(FrontEndPointerFrame(32), 10);
  EXPECT_EQ(FrontEndPointerFrame(7 * 32), 23);
  EXPECT_EQ(FrontEndPointerFrame(8 * 32), 9);
  SetupStaticText owner(1, 0, 0, 10, 10, u"", 0);
  DrawFrontEndPointer(50, 50, 100, 0);  // the pointer's place known
  const std::u16string longText(200, u'x');
  SetFrontEndTooltip(&longText, &owner);
  EXPECT_EQ(FrontEndTooltipText().size(), kFrontEndTooltipMax);
  // Still pointer: eased to 1 over a second; a moved one hides it in 0.1 s.
  for (int i = 0; i < 12; ++i) DrawFrontEndPointer(50, 50, 100, 0);
  EXPECT_NEAR(FrontEndTooltipOpacity(), 1.0f, 1e-3f);
  DrawFrontEndPointer(51, 50, 100, 0);
  DrawFrontEndPointer(51, 50, 100, 0);
  EXPECT_NEAR(FrontEndTooltipOpacity(), 0.0f, 1e-3f);
}

}  // namespace
