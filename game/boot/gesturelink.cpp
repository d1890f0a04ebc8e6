/*
 * Gathers the pointer's trail into a stroke and tests it against the game's loaded shapes when
 * asked about a particular gesture. IsRecognised and ResultPlace each reduce the stroke to key
 * points and match it afresh, but only a successful IsRecognised stores the match that ShowSuccess
 * later queues as a drawn effect. Reset belongs before a new stroke, since it clears that stored
 * gesture and passes on the screen size. Two small view classes answer the land and camera
 * questions asked along the way.
 */
#include "game/boot/gesturelink.h"

#include <algorithm>
#include <cmath>

#include "game/boot/game.h"
#include "game/camera/gcamera.h"
#include "game/core/kernel/landscapequery.h"
#include "game/particles/rules/event_conditions.h"
#include "game/particles/rules/gesture_rules.h"
#include "game/player/interfacestatus.h"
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
  // The point `distance` away from the eye along the ray through the pixel. The far point supplies
  // only the direction: with a length of 10000 and a distance of 50, k is 0.005. A ray without
  // length gives the eye itself and avoids dividing by zero.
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

// The same view as the effects' gesture fitting sees it.
class EngineLandView final : public GestureLandView {
 public:
  bool ScreenToLand(int32_t x, int32_t y, TW3DVector* out) override { return view_.ScreenPointToLand(x, y, out); }
  float LandHeight(float x, float z) override {
    return LandscapeHeightAt(ConditionMapUnits(x), ConditionMapUnits(z));
  }
  TW3DVector TowardsCamera(int32_t x, int32_t y, float distance) override {
    return view_.PointTowardsCamera(x, y, distance);
  }

 private:
  EngineGestureView view_;
};

}  // namespace

// BuildFromStroke reads the stroke's screen size and AspectPasses the list's, so both copies are
// set together. A screen that reports no size leaves the earlier values.
void GameGestureTrail::Reset() {
  stroke_.Reset();
  lastNumber_ = 0;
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

// A miss keeps the gesture recognised before it, so ShowSuccess draws the last one that succeeded.
bool GameGestureTrail::IsRecognised(int32_t gesture) {
  if (stroke_.Count() < 3) return false;
  GestureSystemData drawn;
  drawn.BuildFromStroke(stroke_);
  GestureMatch match;
  if (game_->gestures.MatchById(gesture, drawn, &match) != 1) return false;
  lastNumber_ = gesture;
  lastMatch_ = match;
  return true;
}

void GameGestureTrail::ShowSuccess() {
  if (lastNumber_ == 0) return;
  const TW3DCamera& camera = TW3DCamera::Get();
  const TW3DVector look{camera.target.x - camera.eye.x, camera.target.y - camera.eye.y,
                        camera.target.z - camera.eye.z};
  GInterfaceStatus* status = game_->GetLocalInterfaceStatus();
  TW3DVector at{0, 0, 0};
  if (status != nullptr) {
    at = status->HandPosition();
  } else {
    LastWorldPoint(&at);
  }
  EngineLandView view;
  QueueStrokeAsDrawnGesture(stroke_, lastMatch_, lastNumber_, look, view, game_->GetLocalPlayer(), at);
}

bool QueueStrokeAsDrawnGesture(const GestureSystem& stroke, const GestureMatch& match, int32_t gesture,
                               const TW3DVector& viewDirection, GestureLandView& view, GPlayer* player,
                               const TW3DVector& position) {
  const int32_t n = stroke.Count();
  if (gesture == 0 || n < 2) return false;
  std::vector<TW3DVector> trail;
  trail.reserve(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) trail.push_back(stroke.Sample(i).world);
  int32_t first = 0, last = n - 1;
  stroke.KeySampleRange(match, &first, &last);
  // A mirrored match can have its last key point before its first; the clamp then narrows the
  // range to one sample.
  first = std::clamp(first, 0, n - 1);
  last = std::clamp(last, first, n - 1);
  float rect[4] = {0, 0, 0, 0};
  // This box leaves out its end index, hence last + 1. The trail still holds the whole stroke.
  stroke.BoundingBox(first, last + 1, rect);
  return QueueDrawnGesture(gesture, trail, rect, viewDirection, view, player, position);
}

// Needs no earlier IsRecognised and does not change what ShowSuccess draws. The outputs are
// written only on success.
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
