/*
 * Turns script commands into calls on the camera mode at the top of the stack. The class keeps no
 * state: each command looks its mode up again by type tag and does nothing when that mode is not
 * on top. The position, focus, track and follow commands therefore take effect only after
 * StartControl has put a script mode there. EndControl undoes this: it pops a dual mode, finishes
 * the script mode and creates a main mode. Position and Focus read the camera itself and so work
 * under any mode.
 */
#include "game/camera/scriptcamera.h"

#include <cmath>
#include <cstring>

#include "game/camera/cameramaths.h"
#include "game/camera/cameramodes.h"
#include "game/camera/camerainput.h"
#include "game/camera/cameratrack.h"
#include "game/camera/camerazones.h"
#include "game/camera/gcamera.h"
#include "game/camera/mainmode.h"
#include "game/core/kernel/gamething.h"
#include "game/particles/display/hooks.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/templerooms.h"
#include "game/core/kernel/systems/gameworld.h"
#include "tw3dlib/camera/camera.h"

namespace {

// The type tag is tested first because static_cast checks nothing. Only the top counts: while a
// dual mode lies over the script mode this answers null, and script commands do nothing until
// ReleaseDual has popped it.
CameraModeScript* TopScript() {
  GCamera* c = TheCamera();
  CameraMode* top = c != nullptr ? c->Top() : nullptr;
  return (top != nullptr && top->Type() == CameraModeType::Script) ? static_cast<CameraModeScript*>(top) : nullptr;
}

CameraModeTwoObjects* TopDual() {
  GCamera* c = TheCamera();
  CameraMode* top = c != nullptr ? c->Top() : nullptr;
  return (top != nullptr && top->Type() == CameraModeType::TwoObjects) ? static_cast<CameraModeTwoObjects*>(top)
                                                                         : nullptr;
}

// 70 degrees in radians, the field of view that EndControl restores.
constexpr float kLensDefault = 1.2217305f;

}  // namespace

// Fails without a camera, when the mode now on top refuses to be covered, or when no script mode
// could be made.
bool GameScriptCamera::StartControl() {
  GCamera* c = TheCamera();
  if (c == nullptr) return false;
  if (CameraMode* top = c->Top(); top != nullptr && top->AllowsNewMode() == 0) return false;
  return CameraModeScript::Create(c) != nullptr;
}

// Finish runs while the mode is still on the stack, and the pointer is not used after the pop.
// TheCamera() needs no test here, since TopDual finds a mode only when there is a camera.
void GameScriptCamera::ReleaseDual() {
  if (CameraModeTwoObjects* dual = TopDual()) {
    dual->Finish();
    TheCamera()->PopMode();
  }
}

void GameScriptCamera::EndControl() {
  GCamera* c = TheCamera();
  if (c == nullptr) return;
  if (c->Top() != nullptr) {
    // The dual mode has to go first: TopScript looks only at the top and would miss a script mode
    // beneath it.
    ReleaseDual();
    if (CameraModeScript* script = TopScript()) {
      script->Finish();
      CameraModeNew3::Create(c);
    }
  }
  // Runs even when no script mode was found, so a lens changed by SetLens is put back either way,
  // over half a second.
  c->SetFieldOfView(kLensDefault, 0.5f);
}

bool GameScriptCamera::InTemple() { return CurrentGame().Rooms().TempleState() == 1; }
bool GameScriptCamera::HasScriptCamera() { return TopScript() != nullptr; }

void GameScriptCamera::SetPosition(const TW3DVector& p) {
  if (CameraModeScript* s = TopScript()) s->SetEyeNow(p);
}
void GameScriptCamera::SetFocus(const TW3DVector& p) {
  if (CameraModeScript* s = TopScript()) s->SetFocusNow(p);
}
void GameScriptCamera::MovePosition(const TW3DVector& p, float seconds) {
  if (CameraModeScript* s = TopScript()) s->MoveEyeTo(p, seconds);
}
void GameScriptCamera::MoveFocus(const TW3DVector& p, float seconds) {
  if (CameraModeScript* s = TopScript()) s->MoveFocusTo(p, seconds);
}

TW3DVector GameScriptCamera::Position() {
  GCamera* c = TheCamera();
  return c != nullptr ? c->EyeValue() : TW3DVector{};
}
TW3DVector GameScriptCamera::Focus() {
  GCamera* c = TheCamera();
  return c != nullptr ? c->FocusValue() : TW3DVector{};
}

// Having no camera counts as arrived, so a script that waits for the flight to end does not wait
// forever.
bool GameScriptCamera::HasArrived() {
  GCamera* c = TheCamera();
  return c == nullptr || c->HasArrived() != 0;
}

bool GameScriptCamera::StoredEntry(int32_t n, TW3DVector* eye, TW3DVector* focus) {
  uint8_t bytes[kCameraPositionSize] = {};
  if (ReadCameraPosition(n, bytes) != TW_OK) return false;
  // The entry starts with six floats, eye x, y, z and then focus x, y, z, so it must hold at least
  // 24 bytes. memcpy avoids reading a byte array through a float pointer. On a failed read both
  // outputs are left as they were.
  float v[6];
  std::memcpy(v, bytes, sizeof v);
  *eye = TW3DVector{v[0], v[1], v[2]};
  *focus = TW3DVector{v[3], v[4], v[5]};
  return true;
}

void GameScriptCamera::StartDual(GameThingWithPos* a, GameThingWithPos* b) {
  GCamera* c = TheCamera();
  if (c == nullptr || a == nullptr || b == nullptr) return;
  // Create answers null (and changes nothing) when the pair is already framed.
  CameraModeTwoObjects::Create(c, a, b);
}

// Only swaps the pair in a dual mode already on top; it never starts one.
void GameScriptCamera::UpdateDual(GameThingWithPos* a, GameThingWithPos* b) {
  CameraModeTwoObjects* dual = TopDual();
  if (dual != nullptr && a != nullptr && b != nullptr) dual->SetThings(a, b);
}

void GameScriptCamera::DualWithPoint(GameThingWithPos* a, const TW3DVector& point) {
  if (GCamera* c = TheCamera()) CameraModeTwoObjects::Create(c, a, point);
}

void GameScriptCamera::FaceObject(GameThingWithPos* thing, float d, float seconds) {
  CameraModeScript* s = TopScript();
  // A missing thing leaves the camera alone.
  if (s == nullptr || thing == nullptr) return;
  TW3DVector focus;
  // Map positions are integers with 65536 steps to 10 world units, so the factor is 10 / 65536:
  // 655360 becomes 100.
  focus.x = static_cast<float>(thing->position.x) * 0.000152587890625f;
  focus.z = static_cast<float>(thing->position.z) * 0.000152587890625f;
  // Ground height, plus the thing's own height over it, plus half its displayed height.
  focus.y = GroundHeightAt(focus.x, focus.z) + thing->position.height + CurrentGame().Display().DisplayHeight(thing) * 0.5f;
  float h = CurrentGame().World().ThingHeading(thing);
  // Takes off whole turns, so 7.0 becomes about 0.717. The limit of eight ends the loop even for
  // an infinite heading, and a larger remainder does no harm because sine and cosine repeat.
  for (int i = 0; i < 8 && h > 6.2831855f; ++i) h -= 6.2831855f;
  const float ce = std::cos(0.1f);
  const TW3DVector eye{focus.x + d * ce * std::sin(h), focus.y + d * std::sin(0.1f), focus.z + d * ce * std::cos(h)};
  // A negative time means jump at once; zero is still passed on as a timed move.
  if (seconds < 0.0f) {
    s->SetEyeNow(eye);
    s->SetFocusNow(focus);
  } else {
    s->MoveEyeTo(eye, seconds);
    s->MoveFocusTo(focus, seconds);
  }
}

void GameScriptCamera::RunPath(int32_t n) {
  if (CameraModeScript* s = TopScript()) s->PlayTrack(n);
}

void GameScriptCamera::SetZone(const char* name) { LoadCameraZoneFile(name != nullptr ? name : ""); }

// The distance is shared by all main modes, so it can be read while a script mode is on top.
float GameScriptCamera::InclusionDistance() { return CameraModeNew3::ForceFieldDistance(); }

// A negative distance means none was given and sets the target alone; zero counts as a real
// distance. The snap comes last because it needs the new target.
void GameScriptCamera::FollowPosition(GameThingWithPos* thing, float distance, bool now) {
  CameraModeScript* s = TopScript();
  if (s == nullptr || thing == nullptr) return;
  if (distance < 0.0f)
    s->SetTarget(thing);
  else
    s->SetTargetAtDistance(thing, distance);
  if (now) s->SnapToTarget();
}

void GameScriptCamera::FollowFocus(GameThingWithPos* thing) {
  CameraModeScript* s = TopScript();
  if (s != nullptr && thing != nullptr) s->SetFocusThing(thing);
}
void GameScriptCamera::FollowPlayerFocus(int32_t player) {
  if (CameraModeScript* s = TopScript()) s->SetFocusPlayer(player);
}
void GameScriptCamera::FollowPlayerPosition(int32_t player) {
  if (CameraModeScript* s = TopScript()) s->SetEyePlayer(player);
}

// Stores the values directly in the script mode's fields, and each call also sets the offset mode
// back to 0.
void GameScriptCamera::SetProperties(float distance, float speed, float heading, bool behind) {
  CameraModeScript* s = TopScript();
  if (s == nullptr) return;
  s->distance = distance;
  s->easeFactor = speed;
  s->yaw = heading;
  s->headingRelative = behind ? 1 : 0;
  s->offsetMode = 0;
}

void GameScriptCamera::Shake(const TW3DVector& p, float radius, float amplitude, float seconds) {
  AddScriptCameraShake(p, radius, amplitude, seconds);
}

// Works on the main mode, unlike the commands around it, so it has no effect when TopMain finds
// none. With `on` false, `p` is ignored and null is passed to clear the point.
void GameScriptCamera::SetFixedRotation(bool on, const TW3DVector& p) {
  GCamera* c = TheCamera();
  CameraModeNew3* main = c != nullptr ? c->TopMain() : nullptr;
  if (main != nullptr) main->SetFixedFocus(on ? &p : nullptr);
}

void GameScriptCamera::SetLens(float radians, float seconds) {
  if (GCamera* c = TheCamera()) c->SetFieldOfView(radians, seconds);
}

void GameScriptCamera::PlaceFromScript(const TW3DVector& eye, const TW3DVector& focus) {
  if (GCamera* c = TheCamera()) c->SetPositionFromScript(eye, focus);
}

TW3DVector GameScriptCamera::ViewDirection() {
  GCamera* c = TheCamera();
  if (c == nullptr) return ScriptCameraControl::ViewDirection();
  const TW3DVector e = c->EyeValue(), f = c->FocusValue();
  TW3DVector d{f.x - e.x, f.y - e.y, f.z - e.z};
  const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // An eye lying on its focus gives no direction, and dividing by the zero length would spoil the
  // result, so the base class answers instead.
  if (len <= 0.0f) return ScriptCameraControl::ViewDirection();
  return TW3DVector{d.x / len, d.y / len, d.z / len};
}

bool GameScriptCamera::PointInView(const TW3DVector& p) {
  if (TheCamera() == nullptr) return false;
  return TW3DCamera::IsPointOnScreen(p) != 0;
}
