#include "game/boot/gesturelink.h"

#include <algorithm>
#include <cmath>

#include "game/boot/game.h"
#include "game/camera/gcamera.h"
#include "game/world/display/landdisplay.h"
#include "tw3dlib/camera/camera.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

// The engine camera and the land as this machine shows them.
class EngineGestureView final : public GesturePlaceView {
 public:
  bool ScreenPointToLand(int32_t x, int32_t y, TW3DVector* land) override {
    float depth = 0.0f;
    return ::ScreenToLand(x, y, land, &depth) != 0;
  }
  TW3DVector CameraEye() override { return TW3DCamera::Get().eye; }
  TW3DVector PointTowardsCamera(int32_t x, int32_t y, float distance) override {
    const TW3DVector eye = TW3DCamera::Get().eye;
    TW3DVector far{};
    TW3DCamera::ScreenToWorldRay(x, y, far, 10000.0f);
    const float dx = far.x - eye.x, dy = far.y - eye.y, dz = far.z - eye.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length <= 0.0f) return eye;
    const float k = distance / length;
    return TW3DVector{eye.x + dx * k, eye.y + dy * k, eye.z + dz * k};
  }
  float ViewYaw() override { return TheCamera() != nullptr ? TheCamera()->GetViewYaw() : 0.0f; }
};

}  // namespace

void GameGestureTrail::Reset() {
  stroke_.Reset();
  const TWScreen& s = TWWin::Screen();
  if (s.Width > 0 && s.Height > 0) {
    stroke_.screenWidth = s.Width;
    stroke_.screenHeight = s.Height;
    game_->gestures.screenWidth = s.Width;
    game_->gestures.screenHeight = s.Height;
  }
}

void GameGestureTrail::AddPoint(const TW3DVector& world, int32_t x, int32_t y) { stroke_.AddPoint(world, x, y); }

bool GameGestureTrail::LastWorldPoint(TW3DVector* out) {
  if (stroke_.Count() == 0) return false;
  *out = stroke_.Sample(stroke_.Count() - 1).world;
  return true;
}

void GameGestureTrail::AddScreenPoint(int32_t x, int32_t y) { stroke_.RepeatLastPoint(x, y); }

bool GameGestureTrail::IsRecognised(int32_t gesture) {
  if (stroke_.Count() < 3) return false;
  GestureSystemData drawn;
  drawn.BuildFromStroke(stroke_);
  GestureMatch match;
  return game_->gestures.MatchById(gesture, drawn, &match) == 1;
}

bool GameGestureTrail::ResultPlace(int32_t gesture, TW3DVector* place, float* size) {
  GestureSystemData drawn;
  drawn.BuildFromStroke(stroke_);
  GestureMatch match;
  if (game_->gestures.MatchById(gesture, drawn, &match) != 1) return false;
  EngineGestureView view;
  GestureResultPlace result;
  if (!game_->gestures.GetResultPlace(stroke_, match, view, &result)) return false;
  *place = result.position;
  *size = result.size;
  return true;
}
