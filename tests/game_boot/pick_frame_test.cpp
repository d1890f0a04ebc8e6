// Picking in the running game: "veldmark -NEWGAME" on the world our tools
// write, headless, a fixed view over the ring of standing stones. The
// pointer is put on the nearest stone, then on open land. The things are
// offered to the interface as they are drawn, without a distance, so the
// stone can only become the target through the game's own pick tests
// against its engine display object; its distance is where the pointer's
// ray meets its near face, short of the point inside it that was aimed at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/camera/gcamera.h"
#include "game/player/ginterface.h"
#include "game/world/things/object.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int kTurns = 20;
constexpr int kSettleFrames = 3;  // the pointer message, then a drawn frame

class PointAtStone : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame&) override {
    g_now += 100;
    ++frames;
    if (frames > 3000) TWWin::RequestClose();
    const TW3DVector centre{2560.0f, TW3DLandscape::GetHeight(256 << 16, 214 << 16), 2140.0f};
    const TW3DVector eye{centre.x, centre.y + 45.0f, centre.z - 60.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, centre);
    else TW3DCamera::SetLookAt(eye, centre);
    TWWin::Mouse().SetPosition(pointerX, pointerY);
  }
  void OnFrameDrawn(GGame& game) override {
    InterfaceController* local = game.GetLocalController();
    if (phase == 3 || game.State().data.gameTurn < kTurns) return;
    if (local == nullptr) {
      phase = 3;
      TWWin::RequestClose();
      return;
    }
    if (phase == 0) {
      // The stone nearest the eye that stands well inside the view.
      float nearest = 1e9f;
      for (const auto& placed : game.State().setupWorld.Placed()) {
        Object* o = placed->object;
        if (o->AsFixed() == nullptr) continue;
        const TW3DVector at{static_cast<float>(o->position.x) / 6553.6f,
                            TW3DLandscape::GetHeight(o->position.x, o->position.z) + 1.5f,
                            static_cast<float>(o->position.z) / 6553.6f};
        int32_t x = 0, y = 0;
        float depth = 0.0f;
        if (TW3DCamera::ProjectToScreen(at, &x, &y, &depth) == 0 || depth <= 0.0f) continue;
        const int32_t w = TWWin::Screen().Width, h = TWWin::Screen().Height;
        if (x < w / 8 || y < h / 8 || x > w * 7 / 8 || y > h * 7 / 8 || depth >= nearest) continue;
        nearest = depth;
        stone = o;
        aim = at;
        pointerX = x;
        pointerY = y;
      }
      phase = stone != nullptr ? 1 : 3;
      if (phase == 3) TWWin::RequestClose();
      settled = 0;
      return;
    }
    if (++settled < kSettleFrames) return;
    settled = 0;
    if (phase == 1) {
      onStone = local->Pick().target;
      onStoneDistance = local->Pick().targetDistance;
      TW3DVector gap;
      aim.Subtract(gap, TW3DCamera::Get().eye);
      aimDistance = std::sqrt(gap.Dot(gap));
      pointerX = TWWin::Screen().Width / 2;
      pointerY = TWWin::Screen().Height * 5 / 6;  // open land, short of the ring
      phase = 2;
      return;
    }
    onLand = local->Pick().target;
    landDistance = local->Pick().landDistance;
    phase = 3;
    TWWin::RequestClose();
  }

  int frames = 0, phase = 0, settled = 0;
  int32_t pointerX = 0, pointerY = 0;
  Object* stone = nullptr;
  TW3DVector aim{};
  float aimDistance = 0.0f;
  Object* onStone = nullptr;
  float onStoneDistance = 0.0f;
  Object* onLand = nullptr;
  float landDistance = 0.0f;
};

TEST(PickFrame, TheThingUnderThePointerIsMeasuredByTheGamesOwnPickTests) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-pick-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  PointAtStone shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_NE(shot.stone, nullptr) << "no stone in view";
  ASSERT_EQ(shot.phase, 3) << "the game ended early (" << shot.frames << " frames)";
  EXPECT_EQ(shot.onStone, shot.stone) << "the stone under the pointer is the target";
  // Its near face: in front of the point aimed at inside it, not far off.
  EXPECT_LT(shot.onStoneDistance, shot.aimDistance);
  EXPECT_GT(shot.onStoneDistance, shot.aimDistance - 6.0f);
  EXPECT_EQ(shot.onLand, nullptr) << "nothing under the pointer on open land";
  EXPECT_LT(shot.landDistance, kNoPickDistance) << "the land point is found";
}

}  // namespace
