// The tool tip in the frame: "veldmark -NEWGAME" on the world our tools
// write; after 60 turns the camera sits close over a villager of player
// one's village and the pointer rests on it while the turns run on. The
// interface asks for the tip of the villager under the hand, the help shows
// it as its box at the hand: a picture then holds the box's white text and
// panel; with the tool-tip level set to 0 the box is gone and so is its white.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/camera/gcamera.h"
#include "game/control/interfacecontroller.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int32_t kTurns = 60;
// Frames the box is given to come (the tip asks once a turn, a turn a frame).
constexpr int kWaitFrames = 400;

class TipFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 6000) TWWin::RequestClose();  // never hang
    if (game.State().data.gameTurn < kTurns || phase == 3) return;
    if (villager == nullptr) {
      Town* town = game.State().people.FindTown(1);
      for (Villager* v : town != nullptr ? town->Villagers() : std::vector<Villager*>{})
        if ((v->mapFlags & kMapFlagInFlight) == 0 && (v->livingFlags & kLivingDead) == 0) villager = v;
      if (villager == nullptr) {
        phase = 3;
        TWWin::RequestClose();
        return;
      }
    }
    TW3DVector at;
    villager->position.ToWorld(&at);
    const TW3DVector look{at.x, at.y + 1.0f, at.z};
    const TW3DVector eye{at.x + 2.0f, at.y + 4.0f, at.z - 7.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
    int32_t x = 0, y = 0;
    float depth = 0.0f;
    if (TW3DCamera::ProjectToScreen(look, &x, &y, &depth) != 0 && depth > 0.0f) {
      pointerX = x;
      pointerY = y;
      TWWin::Mouse().SetPosition(x, y);
    }
  }

  void OnFrameDrawn(GGame& game) override {
    if (phase == 3 || villager == nullptr) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      phase = 3;
      TWWin::RequestClose();
      return;
    }
    InterfaceController* local = game.GetLocalController();
    if (local != nullptr && local->Pick().target == villager) ++hovered;
    const HelpItem* box = game.helpSurroundings.Tips().Box();
    if (phase == 0) {
      if (box == nullptr) {
        if (++waited > kWaitFrames) {
          phase = 3;
          TWWin::RequestClose();
        }
        return;
      }
      // The box fades in over its shown count in seconds.
      if (++settled < 25) return;
      tipText = game.helpSurroundings.Tips().Shown().text;
      Capture(0);
      game.help.SetToolTipLevel(0);
      settled = 0;
      phase = 1;
      return;
    }
    if (phase == 1) {
      gone = box == nullptr;
      if (++settled < 4) return;
      Capture(1);
      phase = 3;
      TWWin::RequestClose();
    }
  }

  void Capture(int picture) {
    TW3DRender::Device()->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    width = back->Width();
    height = back->Height();
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    std::vector<Rgb>& out = pictures[picture];
    out.resize(static_cast<std::size_t>(width) * height);
    for (int yy = 0; yy < height; ++yy) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<std::size_t>(yy) * back->PitchBytes());
      for (int xx = 0; xx < width; ++xx) out[static_cast<std::size_t>(yy) * width + xx] = Widen565(row[xx]);
    }
  }

  // Near-white pixels (the box's text and its panel over the land).
  long White(int picture) const {
    long n = 0;
    for (const Rgb& c : pictures[picture]) n += c.r > 215 && c.g > 215 && c.b > 215 ? 1 : 0;
    return n;
  }

  int frames = 0, phase = 0, waited = 0, settled = 0, hovered = 0, width = 0, height = 0;
  int32_t pointerX = 0, pointerY = 0;
  bool gone = false;
  Villager* villager = nullptr;
  std::u16string tipText;
  std::vector<Rgb> pictures[2];
};

TEST(ToolTipFrame, ATipOverAHoveredVillagerShowsAtTheHandAndGoesWithTheTipLevel) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-tooltip-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  TipFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_NE(shot.villager, nullptr) << "a villager of player one's village";
  ASSERT_GT(shot.hovered, 0) << "the pointer rests on the villager";
  ASSERT_FALSE(shot.pictures[0].empty()) << "no tip box came in " << kWaitFrames << " frames";
  ASSERT_FALSE(shot.pictures[1].empty());
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    for (int i = 0; i < 2; ++i)
      testsupport::WritePpm(std::string(keep) + ".tooltip." + std::to_string(i) + ".ppm", shot.width, shot.height,
                            shot.pictures[i]);
  }
  EXPECT_TRUE(shot.tipText == u"Pick it up") << "the pick-up tip of a villager (text 3699)";
  EXPECT_TRUE(shot.gone) << "tip level 0 takes the box away";
  const long with = shot.White(0), without = shot.White(1);
  std::printf("white pixels: %ld with the tip, %ld without\n", with, without);
  EXPECT_GT(with, 80) << "the box's white text and its mouse picture";
  EXPECT_LT(without, with / 10) << "nothing else on the screen is as white";
}

}  // namespace
