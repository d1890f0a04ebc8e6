// A gesture drawn at a place, on screen: "veldmark -NEWGAME" on the world our
// tools write, the camera held over open land. The local control is asked to
// draw a gesture's symbol at a point there (as a script's PLAY_GESTURE or a
// gesture chest asks it); the symbol's sprites, in the local player's colour
// (red) added over the green land, show warm gold where the symbol lies and
// nowhere else, and not in the picture before the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/game.h"
#include "game/camera/gcamera.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/state/gamestate.h"
#include "game/particles/game_link.h"
#include "game/particles/gesture_path.h"
#include "game/particles/rules/gesture_rules.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/game_boot/new_game_run.h"
#include "tests/support/frame_test_observer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kFirstTurn = 20;
constexpr int32_t kGesture = 3;
constexpr float kRadius = 30.0f;  // the size a gesture chest draws at
// The symbol lights up from both ends over the effect's first second or so
// and its ribbon is brightest at one second.
constexpr int32_t kTurnsApart = 10;
constexpr int kMargin = 12;  // pixels about the symbol's screen box

class GesturePlaceFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    testsupport::CloseUpClock() += 100;  // a turn a frame
    if (++frames > 6000) TWWin::RequestClose();  // never hang
    GameState& state = game.State();
    if (state.data.gameTurn < kFirstTurn) return;
    if (laid.empty()) {
      const PathSymbol* symbol = GetPathSymbol(kGesture);
      if (symbol == nullptr || symbol->Count() == 0) {
        TWWin::RequestClose();
        return;
      }
      at = TW3DVector{2560.0f, 0.0f, 2140.0f};
      at.y = TW3DLandscape::GetHeight(static_cast<int32_t>(at.x * 65536.0f / 10.0f),
                                      static_cast<int32_t>(at.z * 65536.0f / 10.0f));
      TW3DVector middle{0, 0, 0};
      for (const TW3DVector& p : symbol->points) {
        laid.push_back(TW3DVector{at.x + kRadius * p.x, at.y, at.z + kRadius * p.z});
        middle.x += laid.back().x / static_cast<float>(symbol->Count());
        middle.z += laid.back().z / static_cast<float>(symbol->Count());
      }
      middle.y = at.y;
      look = middle;
    }
    const TW3DVector eye{look.x, look.y + 70.0f, look.z - 55.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
    if (stage == 1 && drawnTurn < 0) {
      state.Context().Control().DrawGesture(kGesture, at, kRadius);
      queued = QueuedGestureCount() > 0;
      colour = PSysGame().PlayerColourValue(game.GetLocalPlayer());
      drawnTurn = state.data.gameTurn;
    }
  }

  void OnFrameDrawn(GGame& game) override {
    if (laid.empty() || stage >= 2) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      stage = 2;
      TWWin::RequestClose();
      return;
    }
    if (stage == 1 && (drawnTurn < 0 || game.State().data.gameTurn < drawnTurn + kTurnsApart)) return;
    if (stage == 0) Box();
    device->ReadBackTarget();
    testsupport::ReadBackFrame(&pictures[stage], &width, &height);
    if (++stage == 2) TWWin::RequestClose();
  }

  // The screen box of the symbol laid on the land, with a margin.
  void Box() {
    x0 = y0 = 1 << 30;
    x1 = y1 = -(1 << 30);
    for (const TW3DVector& p : laid) {
      int32_t x = 0, y = 0;
      float depth = 0.0f;
      TW3DCamera::ProjectToScreen(p, &x, &y, &depth);
      x0 = std::min(x0, x - kMargin), x1 = std::max(x1, x + kMargin);
      y0 = std::min(y0, y - kMargin), y1 = std::max(y1, y + kMargin);
    }
  }

  // The warm pixels of a picture (red well over blue, over green: the
  // player's red sprites over the land), inside the box or outside it.
  static bool Warm(const Rgb& c) { return c.r >= 160 && c.r >= c.g + 10 && c.g >= c.b && c.r >= c.b + 60; }
  int WarmPixels(int picture, bool inside) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((x >= x0 && x < x1 && y >= y0 && y < y1) == inside)
          n += Warm(pictures[picture][static_cast<std::size_t>(y) * width + x]) ? 1 : 0;
    return n;
  }

  std::vector<TW3DVector> laid;
  TW3DVector at{0, 0, 0}, look{0, 0, 0};
  bool queued = false;
  uint32_t colour = 0;
  int32_t drawnTurn = -1;
  int frames = 0, stage = 0, width = 0, height = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<Rgb> pictures[2];
};

}  // namespace

TEST(GesturePlaceFrame, AGestureDrawnAtAPlaceGlowsThereInThePlayersColourAndNotBefore) {
  GesturePlaceFrames shot;
  ASSERT_NO_FATAL_FAILURE(testsupport::RunNewGame("veldmark-gesture-place-frame", &shot, true));
  ASSERT_FALSE(shot.laid.empty()) << "the gesture's symbol has no points (" << shot.frames << " frames)";
  ASSERT_EQ(shot.stage, 2) << "not both pictures drawn (" << shot.frames << " frames)";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".gesture.before.ppm", shot.width, shot.height, shot.pictures[0]);
    testsupport::WritePpm(std::string(keep) + ".gesture.after.ppm", shot.width, shot.height, shot.pictures[1]);
  }
  EXPECT_TRUE(shot.queued) << "the local control queued no gesture for the effects";
  EXPECT_EQ(shot.colour & 0xFFFFFFu, 0xFF4646u) << "the local player's colour is no longer the red this test looks for";
  const int before = shot.WarmPixels(0, true), after = shot.WarmPixels(1, true), away = shot.WarmPixels(1, false);
  std::printf("gesture at a place: box (%d, %d)-(%d, %d); warm pixels in it: before %d, after %d; outside it %d\n",
              shot.x0, shot.y0, shot.x1, shot.y1, before, after, away);
  EXPECT_LE(before, 3) << "the land is warm where the gesture is to be drawn";
  EXPECT_GE(after, 100) << "the gesture does not show where it was drawn";
  EXPECT_LT(away, after / 4) << "the gesture shows away from its place";
}
