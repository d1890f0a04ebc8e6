/*
 * Turns keys, mouse, wheel, hand drags and screen-edge pushes into an eye and a focus for the main
 * camera. HandleInput clears the inputs in the shared state g and fills them from the keys, so it
 * has to come before UpdateFrame, which adds the mouse through GatherInput. UpdateFrame then picks
 * a drag mode, lets the steering write angles and a placement into a FrameWork, builds the view
 * from them, pushes it out of obstacles and hands it to the camera's smoothers. The steps share g,
 * the FrameWork and the mode's anchor fields, so their order is part of the design.
 */
#include "game/camera/mainmode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game/camera/camerahelp.h"
#include "game/camera/cameraicons.h"
#include "game/camera/cameramodes.h"
#include "game/camera/camerainput.h"
#include "game/camera/camerazones.h"
#include "game/core/kernel/gamething.h"
#include "platform/win/clock.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/maths/angles.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/sound.h"

namespace {
// Tuning values.
constexpr float kWheelZoomStep = 0.5f;
constexpr float kDragZoomTurnRate = 1.9f;
constexpr float kTurnKeyPitchRate = 1.7f;
constexpr float kTurnKeyTurnRate = 1.9f;
constexpr float kDragPitchRate = 2.3333f;
// Radians of pitch for one unit of key pitch input. Held keys give 400 units a second, so they
// tilt at 400 * 0.002 = 0.8 radians a second.
constexpr float kKeyPitchDeltaScale = 0.002f;
constexpr float kWorldRadius = 5120.0f;
// Compared with the drag's travel as a fraction of the screen. In a picture 600 pixels high, 12
// pixels of sideways motion reach 0.02.
constexpr float kDragThreshold = 0.02f;
// Flights longer than one and a half times this, 150 units, count as long and play the rush sound.
constexpr float kLongFlight = 100.0f;
constexpr float kSpeedFactor = 1.6f;
// The pitch limits are -30 and 78.75 degrees. Stopping short of straight down keeps the heading of
// the view defined.
constexpr float kMinPitch = -0.5235988f;
constexpr float kMaxPitch = 1.3744469f;
// Seconds after a jump during which HandOver eases the view more slowly than usual.
constexpr float kSettleTime = 1.5f;
constexpr float kNormalEasing = 0.3f;
constexpr float kShowPlaceRepeat = 100.0f;

// What the steering leaves for PlaceView to do. Flight and pan have already written the eye and
// focus themselves, so PlaceView leaves those two alone.
enum Placement { kPlaceNone, kPlaceOrbit, kPlaceGrab, kPlaceFlight, kPlacePan };

// Shared state of every main mode.
struct Shared {
  // Steering amounts for one frame. Keys add 400 units a second and the mouse adds pixels times a
  // rate, so both kinds can be summed in the same field.
  float pitchInput = 0, turnInput = 0, zoomInput = 0, forwardInput = 0, sideInput = 0;
  bool handDrag = false, twoButton = false, action2 = false, turnKey = false;
  bool lastHandDrag = false, lastTwoButton = false, lastAction2 = false, lastTurnKey = false;
  bool keysMoved = false, inputThisFrame = false;
  // Set once a two-button drag has moved far enough sideways to turn the view. It stays set until
  // the buttons are released.
  bool twoButtonLatched = false;
  int32_t latchAnchorX = 0;
  SmoothFloat handViewBlend;
  // Bits 0 to 3 show the pitch, turn, zoom and hand icons. Bits 8 to 10 mark the first three as
  // dimmed, which means available but not in use.
  uint32_t iconFlags = 0;
  float iconFades[4] = {};
  // 2 while the action control is held, 1 with a thing under the pointer, otherwise 0.
  // UpdateCameraIconFades clears it after reading it.
  int32_t hintLevel = 0;
  int32_t hintShown = 0;
  // Milliseconds for which the hand icon is still kept hidden.
  int32_t handIconHold = 0;
  float turnAngleDisplay = 0.0f;
  // This frame's turning and tilting rates (radians a second; -1 when the
  // player neither turned nor tilted).
  float turnFeed = -1.0f, pitchFeed = -1.0f;
  float forceFieldDistance = 3.4e38f;
  bool movedByInput = false;
  // Which controls moved the view this frame: 1 keys or wheel, 2 hand drag, 4 two buttons, 8 zoom,
  // 16 turn key. It goes out with the reported control events.
  uint32_t deviceMask = 0;
};
// There is one copy for all main modes, so a Reset of one mode also clears inputs and icons that
// another would read.
Shared g;

// Entries may be null, so the loops over this list test the pointer first.
std::vector<CameraArena*> g_arenas;

TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Add(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x + b.x, a.y + b.y, a.z + b.z}; }
TW3DVector Scale(const TW3DVector& a, float k) { return TW3DVector{a.x * k, a.y * k, a.z * k}; }
float Len(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float HLen(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
// A zero vector comes back unchanged, which avoids a division by zero. Callers can therefore get a
// result of length 0 instead of 1.
TW3DVector Unit(const TW3DVector& v) {
  const float l = Len(v);
  return l > 0.0f ? Scale(v, 1.0f / l) : v;
}
float Dot(const TW3DVector& a, const TW3DVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TW3DVector Cross(const TW3DVector& a, const TW3DVector& b) {
  return TW3DVector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
bool Finite(const TW3DVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
uint32_t Ticks() { return platform::GetTickCount(); }

// The engine's screen ray of a pixel for a view built from eye and focus (the
// grab view), as TW3DCamera::ScreenToWorldRay computes it for its own view.
TW3DVector RayPoint(const TW3DVector& eye, const TW3DVector& focus, int32_t sx, int32_t sy) {
  const TW3DCamera& cam = TW3DCamera::Get();
  TW3DMatrix view;
  TW3DCamera::BuildLookAt(view, eye, focus, 0);
  // The view matrix keeps its axes in columns, so the right axis is read from elements 0, 3 and 6
  // and not from 0, 1 and 2.
  const TW3DVector right{view.m[0], view.m[3], view.m[6]};
  const TW3DVector up{view.m[1], view.m[4], view.m[7]};
  const TW3DVector fwd{view.m[2], view.m[5], view.m[8]};
  // Maps the pixel to a point on the near plane. The middle column gives 0 and column 0 gives
  // -nearHalfWidth. The function returns that point in the world, so callers subtract the eye to
  // get a direction.
  const float cx = (static_cast<float>(sx) - cam.halfWidth) * cam.nearHalfWidth / cam.halfWidth;
  // The subtraction is the other way round from the x line because pixel rows grow downward while
  // the up axis points upward.
  const float cy = (cam.halfHeight - static_cast<float>(sy)) * cam.nearHalfHeight / cam.halfHeight;
  const float cz = cam.nearDistance;
  return TW3DVector{eye.x + cx * right.x + cy * up.x + cz * fwd.x, eye.y + cx * right.y + cy * up.y + cz * fwd.y,
                    eye.z + cx * right.z + cy * up.z + cz * fwd.z};
}

// On a miss this returns false and leaves *out untouched. The cursorLand and centreLand fields
// thus keep their last hit, and their hit flags tell whether it is current.
bool ScreenToLand(int32_t x, int32_t y, TW3DVector* out) {
  float lx = 0.0f, lz = 0.0f;
  if (TW3DScreenToLand(x, y, &lx, &lz, 0, 0.0f) != 1) return false;
  out->Set(lx, GroundHeightAt(lx, lz), lz);
  return true;
}

// Speed grows with the height between eye and focus and has a floor of 60, so a level view still
// moves. An eye 100 above its focus gives 300. An eye 100 below it gives 240, because the cap is
// much lower on that side.
float HeightSpeedFactor(const TW3DVector& e, const TW3DVector& f) {
  if (e.y >= f.y) return Clamp(3.0f * (e.y - f.y), 60.0f, 2000.0f);
  const float s = 3.0f * (f.y - e.y);
  return s > 60.0f ? (s > 240.0f ? 240.0f : s) : 60.0f;
}

// The tick count picks one of the four samples 46 to 49.
void PlayRush() { CurrentGame().Sound().PlaySampleAt(3, 46 + static_cast<int32_t>(Ticks() % 4), nullptr); }
}  // namespace

// The pointers are copied, so the caller's array may go away, but the arenas themselves have to
// outlive their place in this list. A count of 0 empties it.
void SetCameraArenas(CameraArena* const* arenas, int32_t count) { g_arenas.assign(arenas, arenas + count); }

bool& CameraModeNew3::MovedByInput() { return g.movedByInput; }
float& CameraModeNew3::ForceFieldDistance() { return g.forceFieldDistance; }
uint32_t& CameraModeNew3::IconFlags() { return g.iconFlags; }

// Taking the larger value means a short request cannot cut off a longer one that is still running.
void SuppressCameraHandIcon(int32_t ms) { g.handIconHold = std::max(g.handIconHold, ms); }
int32_t CameraHandIconHold() { return g.handIconHold; }
// An index outside 0 to 3 gives 0 instead of reading past the array.
float CameraIconFade(int icon) { return icon >= 0 && icon < 4 ? g.iconFades[icon] : 0.0f; }
bool CameraHintShown() { return g.hintShown != 0; }
float CameraTurnAngleDisplay() { return g.turnAngleDisplay; }
// Reading uses the rate up: the stored value goes back to -1, so a second call before the next
// frame returns false. A rate of 0 still counts as a valid reading.
bool TakeCameraTurnRate(float* rate) {
  *rate = g.turnFeed;
  g.turnFeed = -1.0f;
  return *rate >= 0.0f;
}
bool TakeCameraTiltRate(float* rate) {
  *rate = g.pitchFeed;
  g.pitchFeed = -1.0f;
  return *rate >= 0.0f;
}
float CameraHandViewBlend() { return g.handViewBlend.value; }

// Moves the four icon strengths toward targets derived from the icon flags. The flags come from
// UpdateControlIcons and the hint level from GatherInput, so a frame without those two works from
// the older values.
void UpdateCameraIconFades(float dt) {
  GCamera* camera = TheCamera();
  const bool mainOnTop = camera && camera->TopMain() != nullptr;
  // The mask holds the show and dim bits of the pitch, turn and zoom icons. The hand icon's bit
  // 0x8 is left out and survives this.
  if (!CurrentGame().Control().CameraIconOption() || !CurrentGame().Control().HandAllowsPushScroll()) g.iconFlags &= ~0x707u;
  const bool steering = mainOnTop && (g.twoButton || g.turnKey || g.keysMoved);
  for (int i = 0; i < 4; ++i) {
    float& fade = g.iconFades[i];
    const float rate = 5.0f * dt;
    // The hand icon sinks much more slowly than the others: about 3.3 seconds from full to
    // nothing, against 0.2 seconds.
    const float fall = (i == 3 ? 0.3f : 5.0f) * dt;
    if (!(g.iconFlags & (1u << i))) {
      fade = std::max(0.0f, fade - fall);
      continue;
    }
    float target;
    if (i == 3) {
      target = g.hintLevel == 2 ? 1.0f : (g.hintLevel == 1 ? 0.6f : 0.2f);
      if (g.hintLevel == 2) g.hintShown = 1;
      // Used up here. GatherInput sets it again while input is live; otherwise the hand icon
      // settles at the resting strength of 0.2.
      g.hintLevel = 0;
      // A locked target or a running hold overrides the hint, so the icon fades out although its
      // flag is still set.
      if (CurrentGame().Control().HasLockedTarget() || g.handIconHold > 0) {
        target = 0.0f;
        g.hintShown = 0;
      }
    } else {
      // A dimmed icon rests at 0.6. One in use rests at 0.9 while the player steers and at 1.0
      // otherwise.
      target = (g.iconFlags & (0x100u << i)) ? 0.6f : (steering ? 0.9f : 1.0f);
    }
    if (fade < target) fade = std::min(target, fade + rate);
    else fade = std::max(target, fade - fall);
  }
}

// Drops the persistent and game-owned zones and replaces the shared state as a whole, so held
// inputs, icon fades and the hand view blend start over together.
void ResetCameraState() {
  RemovePersistentCameraZones();
  ResetCameraZones(kZoneOwnerGame);
  g = Shared{};
  g.forceFieldDistance = std::numeric_limits<float>::max();
}

// Measures how far the point lies along the line of sight, ignoring any sideways offset. With the
// eye at the origin, the focus at (0, 0, 10) and the point at (3, 0, 4) the result is 40 / 10 = 4.
// A point behind the eye also gives a positive distance. When eye and focus coincide there is no
// line, so the straight distance is used.
float ProjectedDistance(const TW3DVector& eye, const TW3DVector& focus, const TW3DVector& point) {
  const TW3DVector d = Sub(focus, eye);
  const float l = Len(d);
  if (l <= 0.0f) return Len(Sub(point, eye));
  return std::fabs(Dot(Sub(point, eye), d)) / l;
}

// Tries 32 headings, 11.25 degrees apart, and keeps the one whose ground lies lowest beneath the
// target's height, so that hills are less likely to stand between eye and target.
float ChooseViewHeading(float yaw, float d, const TW3DVector& target, float* pitch, int32_t* index) {
  const float step = 0.19634955f;
  int best = 0;
  float bestScore = -3.4e38f;
  for (int i = 0; i < 32; ++i) {
    float score = 0.0f;
    // Samples the ground at 3/8 to 7/8 of the distance. The stretch next to the target is skipped.
    for (int k = 3; k <= 7; ++k) {
      TW3DVector p;
      TW3DVectorFromAngles(p, target, d * static_cast<float>(k) / 8.0f, yaw + static_cast<float>(i) * step, 0.0f);
      score += target.y - GroundHeightAt(p.x, p.z);
    }
    // The cosine favours small turns, with +50 for the present heading and -50 for the opposite
    // one. On flat land the height sums are equal, so this term decides and the heading stays as
    // it was.
    const float total = score + 50.0f * std::cos(static_cast<float>(i) * step);
    if (total > bestScore) {
      bestScore = total;
      best = i;
    }
  }
  if (pitch) {
    // The pitch becomes a blend of the old pitch, the angle of the ground's normal and a constant.
    // An old pitch of 0.5 with a normal angle of 1.57 gives 0.1 + 0.157 + 0.377 = 0.634. The
    // result is held between 22.5 and 60 degrees.
    TW3DVector normal{0, 1, 0};
    GroundNormalAt(target.x, target.z, &normal);
    float n = 0.0f;
    AnglesBetweenPoints(Add(target, normal), target, nullptr, &n);
    *pitch = Clamp(*pitch * 0.2f + n * 0.5f * 0.2f + 0.37699114f, 0.3926991f, 1.0471976f);
  }
  if (index) *index = best;
  return yaw + static_cast<float>(best) * step;
}

// Finds an eye position for looking at the target, starting from the direction and distance of
// startEye. The focus becomes the target itself.
void ChooseViewpoint(const TW3DVector& startEye, const TW3DVector& target, TW3DVector* eye, TW3DVector* focus) {
  *focus = target;
  float yaw = 0.0f, pitch = 0.0f;
  AnglesBetweenPoints(startEye, target, &yaw, &pitch);
  // The distance is drawn toward the range 50 to 100, strongly from below and weakly from above:
  // 30 becomes 30 + 20 * 0.8 = 46, while 200 becomes 200 - 100 * 0.1 = 190.
  float d = Len(Sub(target, startEye));
  if (d < 50.0f)
    d = d + (50.0f - d) * 0.8f;
  else if (d > 100.0f)
    d = d + (100.0f - d) * 0.1f;
  yaw = ChooseViewHeading(yaw, d, target, &pitch);
  TW3DVectorFromAngles(*eye, target, d, yaw, pitch);
}

// Returns null when the camera's mode is locked, so the caller has to test the result. The mode is
// fully reset before it is pushed.
CameraModeNew3* CameraModeNew3::Create(GCamera* camera) {
  auto* mode = new CameraModeNew3(camera);
  mode->Initialise();
  if (camera->IsModeLocked()) {
    delete mode;
    return nullptr;
  }
  mode->Reset(false);
  camera->PushMode(mode);
  return mode;
}

// Takes the starting state from the camera's present view, or from zeros when there is no camera.
// Reset, which follows in Create, uses the camera without such a test.
void CameraModeNew3::Initialise() {
  SetUpCameraIcons();
  const TW3DVector e = camera_ ? camera_->EyeValue() : TW3DVector{0, 0, 0};
  const TW3DVector f = camera_ ? camera_->FocusValue() : TW3DVector{0, 0, 0};
  lastGoodEye = lastEye = e;
  lastGoodFocus = lastFocus = f;
  locked = 0;
  lockArena = nullptr;
  const CameraInput& in = CameraInputState();
  cursorX = virtualX = anchorX = in.cursorX;
  cursorY = virtualY = anchorY = in.cursorY;
  edgeSide = edgeForward = edgeTurn = 0.0f;
  viewDepth = 0.0f;
  orbitCentre = f;
  zoomDistance = Len(Sub(f, e));
}

// Ends whatever was in progress: flights, drags, icons, fixed focus and pending input. With
// keepLock the fight lock survives, provided its arena is still active and has both fighters.
void CameraModeNew3::Reset(bool keepLock) {
  lockYawValue.Reset(0.0f);
  lockFocus.Reset(TW3DVector{0, 0, 0});
  firstLockFrame = 1;
  showPlaceTime = 0;
  if (!(keepLock && locked && lockArena && lockArena->active && lockArena->hasBoth)) {
    lockYaw = 1.5707964f;
    lockPitch = 0.0f;
    lockDistanceFactor = 1.0f;
    unlockCountdown = 0;
    arenaTime = 0;
    // The lock state is 0 while the lock holds, 1 while its release counts down and 2 when it is
    // released.
    lockState = 2;
    lockArena = nullptr;
    locked = 0;
  }
  // The virtual cursor rejoins the real one, so an edge push made before the reset does not carry
  // on after it.
  virtualX = anchorX = cursorX;
  virtualY = anchorY = cursorY;
  g.handViewBlend.Reset(0.0f);
  g.iconFlags = 0;
  for (float& fade : g.iconFades) fade = 0.0f;
  fixedFocusFlag = 0;
  arcFlight = arcFirstHalf = false;
  showPlacePending = 0;
  idleTime = 0.0f;
  inputSuspended = 0;
  deepGrabFlight = 0;
  fixedFocus = TW3DVector{0, 0, 0};
  timeSinceJump = 0.0f;
  dragState = 0;
  CameraInput& in = CameraInputState();
  // Motion and wheel steps collected before the reset would otherwise move the view on the next
  // frame.
  in.motionX = in.motionY = 0;
  in.wheelSum = 0;
  g.pitchInput = g.turnInput = g.zoomInput = g.forwardInput = g.sideInput = 0.0f;
  offsetX = offsetY = 0.0f;
  dragMode = 0;
  hoverKinds = 0;
  inputKinds = 0;
  g.handDrag = g.twoButton = g.action2 = g.turnKey = false;
  const TW3DVector e = camera_->EyeValue(), f = camera_->FocusValue();
  viewDistance = Len(Sub(e, f));
  lastGoodEye = e;
  lastGoodFocus = f;
  edgeSide = edgeForward = edgeTurn = 0.0f;
  AnglesBetweenPoints(e, f, &grabYaw, &grabPitch);
}

// Returns to the view this mode last showed. Reset has to come first, because it clears the arc
// flight that FlyTo sets up.
void CameraModeNew3::Resume() {
  Reset(true);
  FlyTo(lastEye, lastFocus, 0.1f);
}

// A fight lock takes away control 0x10, which UpdateFrame requires for third-button flights.
uint32_t CameraModeNew3::GetControlFlags() const { return locked ? (CameraControlFlags & ~0x10u) : CameraControlFlags; }

// The point is copied. A null pointer releases the fixed focus.
void CameraModeNew3::SetFixedFocus(const TW3DVector* point) {
  if (point) {
    fixedFocus = *point;
    fixedFocusFlag = 1;
  } else {
    fixedFocusFlag = 0;
  }
}

// Tells whether the movement keys should swing the view round its centre. The modifier key wins
// over both the orbit key and a fight lock.
int CameraModeNew3::IsOrbiting() const {
  if (CurrentGame().Control().IsActionActive(kCamActionModifier)) return 0;
  return ((locked && lockArena) || CurrentGame().Control().IsActionActive(kCamActionOrbit)) ? 1 : 0;
}

void CameraModeNew3::Report(int32_t event, uint32_t mask) { RecordControlEvent(event, mask); }

// Retargets the focus alone and restarts the settling time, so HandOver's next easings are slow as
// well.
void CameraModeNew3::EaseFocusTo(const TW3DVector& point) {
  camera_->focus.SetTarget(point, 1.5f);
  timeSinceJump = 0.0f;
}

// Starts a flight to the given view. An eye outside the force field is first moved to the field's
// boundary. A negative arc factor sets up no flight, which leaves the restarted settling time and
// perhaps the rush sound.
void CameraModeNew3::FlyTo(const TW3DVector& eyeIn, const TW3DVector& focusIn, float arcFactor) {
  TW3DVector e = eyeIn;
  TW3DVector boundary;
  if (ForceFieldContains(e, Sub(focusIn, e), &boundary, nullptr) == 0) e = boundary;
  timeSinceJump = 0.0f;
  if (arcFactor >= 0.0f) SetArcFlight(e, focusIn, camera_->EyeValue(), arcFactor);
  if (Len(Sub(camera_->EyeValue(), e)) > 1.5f * kLongFlight) PlayRush();
}

// Stores a flight in two halves by way of a raised middle point; HandOver plays them. Steering
// cancels it in ChooseDragMode.
void CameraModeNew3::SetArcFlight(const TW3DVector& endEye, const TW3DVector& endFocus, const TW3DVector& startEye,
                                  float factor) {
  arcMiddle = Scale(Add(endEye, startEye), 0.5f);
  // The rise is in proportion to the horizontal distance: 200 units at a factor of 0.4 lift the
  // middle by 80. The test below keeps it at least 10 above the ground there.
  arcMiddle.y += HLen(Sub(endEye, startEye)) * factor;
  const float ground = GroundHeightAt(arcMiddle.x, arcMiddle.z) + 10.0f;
  if (arcMiddle.y < ground) arcMiddle.y = ground;
  arcFlight = true;
  arcFirstHalf = true;
  arcEndEye = endEye;
  arcFocus = endFocus;
}

// Flies to a place and, when asked again for nearly the same place, flies back to the view it
// left. With closeUp, a first request goes down to what is in view now, and a second one within
// 500 milliseconds goes on to the place.
void CameraModeNew3::ShowPlace(float x, float z, float distance, float pitch, bool closeUp) {
  const uint32_t now = Ticks();
  // The unsigned difference stays right when the tick count wraps round. After a flight to a place
  // showPlaceTime is 0, so the next closeUp request normally counts as a first one.
  const uint32_t since = now - showPlaceTime;
  const TW3DVector ce = camera_->EyeValue(), cf = camera_->FocusValue();
  if (closeUp && since > 500) {
    if (locked) {
      showPlaceTime = now;
      return;
    }
    // AnchorDrag is called for the view depth it measures, which the next line uses to find the
    // point looked at.
    AnchorDrag(ce, cf, true);
    TW3DVector p = Add(ce, Scale(Unit(Sub(cf, ce)), viewDepth));
    p.y = GroundHeightAt(p.x, p.z) + kCameraSize;
    TW3DVector e;
    TW3DVectorFromAngles(e, p, 50.0f, camera_->GetViewYaw(), 0.5235987f);
    FlyTo(e, p, 0.0f);
    showPlaceTime = now;
    return;
  }
  // A return needs a pending visit and a focus still within 100 units of the place. If the view
  // has wandered further, the place is shown again and the saved view is replaced.
  if (showPlacePending && std::hypot(x - cf.x, z - cf.z) <= kShowPlaceRepeat) {
    FlyTo(savedEye, savedFocus, 0.4f);
    showPlacePending = 0;
    showPlaceTime = 0;
    Report(kEventShowPlace, 0);
    return;
  }
  savedEye = ce;
  savedFocus = cf;
  const TW3DVector p{x, GroundHeightAt(x, z) + kCameraSize, z};
  TW3DVector e;
  TW3DVectorFromAngles(e, p, distance, camera_->GetViewYaw(), pitch);
  FlyTo(e, p, 0.4f);
  showPlacePending = 1;
  showPlaceTime = 0;
  Report(kEventShowPlace, 0);
}

// Acts from the held state and nowhere else, so repeated calls do not restart the 3000 millisecond
// countdown. StepLock counts it down and then unlocks.
void CameraModeNew3::BeginUnlock(bool forced) {
  (void)forced;  // automatic release is on
  if (lockState == 0) {
    if (unlockCountdown <= 0) unlockCountdown = 3000;
    lockState = 1;
  }
}

void CameraModeNew3::Unlock(bool) {
  locked = 0;
  lockArena = nullptr;
  unlockCountdown = 0;
  lockState = 2;
}

// Judges by the land at the screen's middle and by the eye. With radius 100 and scale 1 the view
// has left when that land is over 320 and the eye over 420 away, or when the eye is over 600 away.
// Without land at the middle the view counts as still there. It relies on the centre point found
// by CursorGeometry.
bool CameraModeNew3::ViewLeftArena(const CameraArena& arena, float scale, const TW3DVector& eye) const {
  if (!centreHitsLand) return false;
  const float r = arena.radius * scale;
  const float dl = HLen(Sub(centreLand, arena.position));
  const float de = HLen(Sub(eye, arena.position));
  return (dl > 3.2f * r && de > 4.2f * r) || de > 6.0f * r;
}

// Locks the view on an arena with both fighters and flies there. Without a fighter pair nothing
// changes; if the view is too far off, the lock is taken back and a local player in the fight gets
// a hint instead.
void CameraModeNew3::LockOnFight(CameraArena* arena) {
  if (!arena || !arena->hasBoth) return;
  locked = 1;
  lockArena = arena;
  const bool holds =
      (arena->localPlayerFights && arena->holdFlag) || !ViewLeftArena(*arena, 1.0f, TW3DCamera::Get().eye);
  if (!holds) {
    locked = 0;
    lockArena = nullptr;
    if (arena->localPlayerFights) CurrentGame().Control().InterfaceHint(21);
    return;
  }
  lockDistanceFactor = 5.5f;
  lockYaw = 1.5707964f;
  lockPitch = 0.40840703f;
  lockState = 0;
  unlockCountdown = 0;
  zoomUsed = turnUsed = pitchUsed = 0;
  // The smoothers are cleared here, and LockView fills them at once on its first frame, so the
  // view does not swing in from heading 0.
  firstLockFrame = 1;
  lockYawValue.Reset(0.0f);
  lockFocus.Reset(TW3DVector{0, 0, 0});
  timeSinceJump = 0.0f;
  const TW3DVector c = arena->position;
  const float r = arena->radius;
  TW3DVector e, f;
  ChooseViewpoint(c, Add(c, TW3DVector{r, r / 2.0f, 0.0f}), &e, &f);
  // A factor of 0 adds no rise, so the flight runs straight unless the ground lifts its middle
  // point.
  FlyTo(e, f, 0.0f);
}

// Drops an arena that ended or lost a fighter, so that later code does not aim at it. The locked
// flag stays set until the countdown runs out.
void CameraModeNew3::UpdateTurn() {
  if (lockArena && (!lockArena->active || !lockArena->hasBoth)) {
    if (locked) BeginUnlock(true);
    lockArena = nullptr;
  }
}

// Clears the inputs and fills them from the keys that are held, then adds to the edge scroll
// speeds. Mouse and wheel follow in GatherInput, which adds to these values instead of replacing
// them.
void CameraModeNew3::HandleInput(uint32_t) {
  g.pitchInput = g.turnInput = g.zoomInput = g.forwardInput = g.sideInput = 0.0f;
  inputKinds = 0;
  // The kinds decide which control icons light up: the modifier key offers turn and zoom (0x9),
  // orbiting offers turn and pitch (0x3).
  if (!g.handDrag) {
    if (CurrentGame().Control().IsActionActive(kCamActionModifier))
      inputKinds = 0x9;
    else if (IsOrbiting())
      inputKinds = 0x3;
  }
  const float dt = static_cast<float>(CurrentGame().Display().CameraFrameMilliseconds()) * 0.001f;
  // Scaling by the frame time makes held keys independent of the frame rate: a 25 millisecond
  // frame gives 10 units.
  const float c = 400.0f * dt;
  // The editor drops the separate turn and pitch keys. The four movement keys below still work
  // there.
  if (!CurrentGame().Control().EditingMode()) {
    if (CurrentGame().Control().IsActionActive(kCamActionTurnB)) g.turnInput += c;
    if (CurrentGame().Control().IsActionActive(kCamActionTurnA)) g.turnInput -= c;
    if (CurrentGame().Control().IsActionActive(kCamActionPitchUp)) g.pitchInput -= c;
    if (CurrentGame().Control().IsActionActive(kCamActionPitchDown)) g.pitchInput += c;
  }
  const bool orbiting = IsOrbiting() != 0;
  const bool modifier = CurrentGame().Control().IsActionActive(kCamActionModifier);
  // The forward and back keys share one target: pitch while orbiting, zoom with the modifier,
  // otherwise movement.
  float* forwardTarget = orbiting ? &g.pitchInput : (modifier ? &g.zoomInput : &g.forwardInput);
  if (CurrentGame().Control().IsActionActive(kCamActionForward)) *forwardTarget -= c;
  if (CurrentGame().Control().IsActionActive(kCamActionBack)) *forwardTarget += c;
  // The signs differ on purpose: left adds to the turn but subtracts from the sideways movement.
  if (CurrentGame().Control().IsActionActive(kCamActionLeft)) {
    if (orbiting || modifier)
      g.turnInput += c;
    else
      g.sideInput -= c;
  }
  if (CurrentGame().Control().IsActionActive(kCamActionRight)) {
    if (orbiting || modifier)
      g.turnInput -= c;
    else
      g.sideInput += c;
  }
  // Edge speeds.
  const float s = HeightSpeedFactor(camera_->EyeValue(), camera_->FocusValue());
  const CameraInput& in = CameraInputState();
  // The edges react while the cursor is outside the window and the mouse is still moving. A
  // resting mouse adds nothing, and EdgeScrollStep lets the speed built so far die away.
  if (CurrentGame().Control().EdgeScrollOption() && (CameraControlFlags & 0x100) && !g.handDrag && !in.cursorInWindow &&
      (motionX != 0 || motionY != 0)) {
    const TW3DCamera& cam = TW3DCamera::Get();
    const float W = static_cast<float>(cam.width - 1), H = static_cast<float>(cam.height - 1);
    const float t = s / 2.0f;
    const float dx = static_cast<float>(motionX), dy = static_cast<float>(motionY);
    const float vx = static_cast<float>(virtualX), vy = static_cast<float>(virtualY);
    // The virtual cursor has to be an eighth of the screen's width past the edge, about 100 pixels
    // at 800, with the motion still going outward. A brief touch of the edge does not scroll.
    if ((vx < -W / 8.0f && dx < 0) || (vx >= W + W / 8.0f && dx > 0)) {
      edgeSide += dt * dx * 0.14f * t;
      // Pushing near a corner also turns the view. The offset from the middle is cubed, so at a
      // quarter of the screen from the middle the turn is an eighth of what it is at the corner.
      float k = (static_cast<float>(cursorY) - H / 2.0f) / H;
      float turn = dt * t * dx * k * k * k;
      // The cube is negative in the upper half, so flipping it there makes both halves turn the
      // same way for the same mouse motion.
      if (static_cast<float>(cursorY) < H / 2.0f) turn = -turn;
      edgeTurn += turn;
    } else if ((vy < -W / 8.0f && dy < 0) || (vy >= H + W / 8.0f && dy > 0)) {
      edgeForward += dt * t * 0.87f * 0.14f * dy;
      float k = (static_cast<float>(cursorX) - W / 2.0f) / W;
      float turn = dt * t * 0.87f * dy * k * k * k;
      if (static_cast<float>(cursorX) < W / 2.0f) turn = -turn;
      edgeTurn += turn;
    }
  }
}

// Reads the pointer and buttons, settles which control wins when several are held, and adds the
// mouse and wheel to the key inputs. Later steps read the result from g, and the flags of the
// frame before are saved first so that changes can be seen.
void CameraModeNew3::GatherInput(float dt) {
  (void)dt;
  CameraInput& in = CameraInputState();
  g.lastAction2 = g.action2;
  g.lastHandDrag = g.handDrag;
  g.lastTurnKey = g.turnKey;
  g.lastTwoButton = g.twoButton;
  inputSuspended = CurrentGame().Control().InputSuspended() ? 1 : 0;
  const TW3DCamera& cam = TW3DCamera::Get();
  // While input is suspended the collected motion and wheel steps are thrown away as well; kept,
  // they would make the view leap when input returns.
  if (inputSuspended) {
    g.handDrag = g.twoButton = g.action2 = g.turnKey = false;
    g.turnInput = g.pitchInput = 0.0f;
    in.wheelSum = 0;
    g.sideInput = g.forwardInput = 0.0f;
    CurrentGame().Control().HandScreenPosition(&cursorX, &cursorY);
    in.motionX = in.motionY = 0;
    motionX = motionY = 0;
  } else {
    const int32_t ptr = CurrentGame().Control().PointerState();
    g.handDrag = ptr == kPointerGripLandscape || (ptr == kPointerGrabHeld && CurrentGame().Control().IsActionActive(kCamActionGrab));
    g.action2 = CurrentGame().Control().IsActionActive(kCamActionAction);
    g.twoButton = ptr == kPointerTwoButton || (in.hasFocus && CurrentGame().Control().BothButtonsDown());
    // Two buttons rule out a hand drag and the action, since both would act on the same mouse
    // motion.
    if (g.twoButton) g.action2 = g.handDrag = false;
    g.hintLevel = g.action2 ? 2 : (CurrentGame().Control().PickCandidate() ? 1 : 0);
    if (g.twoButton) {
      anchorX = cursorX;
      anchorY = cursorY;
    }
    g.turnKey = CurrentGame().Control().IsActionActive(kCamActionTurnKey);
    // Motion adds up in the input state between frames. It is taken and cleared here so that it
    // counts once.
    motionX = in.motionX;
    motionY = in.motionY;
    in.motionX = in.motionY = 0;
    cursorX = in.cursorX;
    cursorY = in.cursorY;
    // A hand drag with the action held is treated as a two-button drag.
    if (g.twoButton || (g.handDrag && g.action2)) {
      g.twoButton = true;
      g.handDrag = g.action2 = false;
    }
  }
  // After a deep grab or a hit on the force field, the controls are ignored until all are
  // released. Otherwise a drag that is still held would at once steer against the flight.
  if (deepGrabFlight) {
    if (!g.handDrag && !g.action2 && !g.turnKey && !g.twoButton && g.pitchInput == 0 && g.turnInput == 0 &&
        g.zoomInput == 0 && g.forwardInput == 0 && g.sideInput == 0) {
      deepGrabFlight = 0;
    } else {
      g.handDrag = g.action2 = g.turnKey = g.twoButton = false;
      g.pitchInput = g.turnInput = g.zoomInput = g.forwardInput = g.sideInput = 0.0f;
    }
  }
  // Control 0x20 permits two-button and turn-key steering. It is tested before the steering state
  // is passed on and before the mouse is turned into input.
  if (!(CameraControlFlags & 0x20)) g.twoButton = g.turnKey = false;
  CurrentGame().Control().SetCameraSteering(g.twoButton || g.turnKey);
  const int32_t viewH = cam.height - CurrentGame().Display().LetterboxBars();
  // Inside the picture the virtual cursor follows the real one. At the edge, where the real cursor
  // stops, it keeps adding raw motion, and HandleInput reads that as the push on the edge.
  if ((cursorX >= 1 && cursorX < cam.width - 1) || in.cursorInWindow)
    virtualX = cursorX;
  else
    virtualX += motionX;
  if ((cursorY >= 1 && cursorY < viewH - 1) || in.cursorInWindow)
    virtualY = cursorY;
  else
    virtualY += motionY;
  sumX += motionX;
  sumY += motionY;
  // With the turn key the mouse steers in both directions, so the cursor must not wander. The
  // place where the key went down is kept, and RestoreCursor warps back to it.
  if (g.turnKey) {
    g.action2 = g.handDrag = false;
    g.turnInput += static_cast<float>(motionX) * kTurnKeyTurnRate;
    g.pitchInput -= static_cast<float>(motionY) * kTurnKeyPitchRate;
    if (g.lastTurnKey) {
      cursorX = pinnedX;
      cursorY = pinnedY;
    } else {
      pinnedX = cursorX;
      pinnedY = cursorY;
    }
  }
  // The wheel is ignored while the hand view is blended in. A zoom action without any wheel
  // movement counts as one step of 120.
  if (!inputSuspended && g.handViewBlend.value < 0.01f) {
    int32_t zoom = 0;
    if (CurrentGame().Control().IsActionActive(kCamActionZoomIn))
      zoom = in.wheelSum != 0 ? in.wheelSum : -120;
    else if (CurrentGame().Control().IsActionActive(kCamActionZoomOut))
      zoom = in.wheelSum != 0 ? in.wheelSum : 120;
    // A step of -120 gives +60 of zoom input. With a speed factor of 60, ApplyZoom makes that 60 *
    // 0.0015 * 60 = 5.4 units of extra distance.
    g.zoomInput -= static_cast<float>(zoom) * kWheelZoomStep;
  }
  if (!inputSuspended) in.wheelSum = 0;
  if (g.twoButton) {
    g.zoomInput += static_cast<float>(motionY) * kDragZoomTurnRate;
    // A two-button drag zooms from the start but turns only after a sideways move of more than 2.5
    // percent of the width, 20 pixels at 800. This keeps an up-and-down zoom from drifting
    // sideways.
    const float threshold = 0.025f * static_cast<float>(cam.width);
    if (std::fabs(static_cast<float>(motionX)) > threshold ||
        std::fabs(static_cast<float>(cursorX - g.latchAnchorX)) > threshold)
      g.twoButtonLatched = true;
    if (g.twoButtonLatched) g.turnInput += static_cast<float>(motionX) * kDragZoomTurnRate;
  } else {
    g.twoButtonLatched = false;
    g.latchAnchorX = cursorX;
  }
  // The wheel and the two-button drag count as key movement here too, because they feed the same
  // inputs. The line below leaves out sideways and forward movement, which ChooseDragMode treats
  // differently during a hand drag.
  g.keysMoved = g.zoomInput != 0 || g.sideInput != 0 || g.forwardInput != 0 || g.turnInput != 0 ||
                g.pitchInput != 0 || g.turnKey;
  g.inputThisFrame = g.zoomInput != 0 || g.turnInput != 0 || g.pitchInput != 0 || g.turnKey;
  g.deviceMask = 0;
  if (g.keysMoved && !g.turnKey) g.deviceMask |= 1;
  if (g.handDrag) g.deviceMask |= 2;
  if (g.twoButton) g.deviceMask |= 4;
  if (g.zoomInput != 0) g.deviceMask |= 8;
  if (g.turnKey) g.deviceMask |= 16;
}

// Works out the cursor's offset from the screen's middle and the land under both. It has to run
// before CheckFightLock and ChooseDragMode, which use these results.
void CameraModeNew3::CursorGeometry(const TW3DVector& e) {
  const TW3DCamera& cam = TW3DCamera::Get();
  const float w = static_cast<float>(cam.width), h = static_cast<float>(cam.height);
  const float hv = h - static_cast<float>(CurrentGame().Display().LetterboxBars());
  offsetX = static_cast<float>(cursorX) / w - 0.5f;
  offsetY = (static_cast<float>(cursorY) - h / 2.0f) / hv;
  travelX += static_cast<float>(motionX) / hv;
  travelY += static_cast<float>(motionY) / w;
  cursorHitsLand = ScreenToLand(cursorX, cursorY, &cursorLand) ? 1 : 0;
  centreHitsLand = ScreenToLand(cam.width / 2, cam.height / 2, &centreLand) ? 1 : 0;
  // When the middle of the screen shows no land, the depth from the last anchoring stands in. The
  // minimum of 10 on the next line keeps later scaling by this distance from dying out.
  viewDistance = centreHitsLand ? Len(Sub(e, centreLand)) : viewDepth;
  if (viewDistance < 10.0f) viewDistance = 10.0f;
  if (std::abs(motionX) >= 3 || std::abs(motionY) >= 3) idleTime = 0.0f;
}

// Records the view and the cursor as the reference that later drags are measured against. It runs
// when the drag mode changes and when the constraints have moved the view, since the old reference
// would then pull it back.
void CameraModeNew3::AnchorDrag(const TW3DVector& eye, const TW3DVector& focus, bool withGround) {
  grabTime = Ticks();
  offsetAtGrabX = offsetX;
  offsetAtGrabY = offsetY;
  travelX = travelY = 0.0f;
  anchorX = sumX = cursorX;
  anchorY = sumY = cursorY;
  // Without this the grab point and orbit centre stay as they were, while the rest of the anchor
  // is renewed.
  if (withGround) {
    grabPoint = cursorLand;
    grabHitLand = cursorHitsLand;
    grabDepth = ProjectedDistance(eye, focus, grabPoint);
    orbitCentre = focus;
  }
  anchorEye = eye;
  const TW3DVector mid = Scale(Add(eye, focus), 0.5f);
  grabHeight = eye.y - GroundHeightAt(mid.x, mid.z);
  AnglesBetweenPoints(eye, focus, &grabYaw, &grabPitch);
  const float groundUnder = GroundHeightAt(eye.x, eye.z);
  // The start of the grab plane lies under the eye, no higher than the grabbed point. The plane
  // runs from there to the grabbed point and is level from side to side, so a pan follows the
  // slope of the land. Over flat ground the normal comes out as (0, -1, 0).
  const TW3DVector gpt{eye.x, groundUnder < grabPoint.y ? groundUnder : grabPoint.y, eye.z};
  const TW3DVector d = Unit(Sub(grabPoint, gpt));
  const TW3DVector hz = Unit(TW3DVector{d.z, 0.0f, -d.x});
  planeNormal = Unit(Cross(hz, d));
  planeDistance = static_cast<double>(Dot(planeNormal, cursorLand));
  grabEye = eye;
  grabFocus = focus;
  zoomDistance = Len(Sub(focus, eye));
  // View depth: the harmonic mean distance of the land down the screen's middle.
  const TW3DCamera& cam = TW3DCamera::Get();
  // The sums start as if one sample lay at 50 units, because 1 / 0.02 = 50. With no land in view
  // the depth is therefore 50 instead of a division by zero.
  float sum = 0.02f;
  float count = 1.0f;
  for (int i = 0; i < 16; ++i) {
    TW3DVector p;
    if (ScreenToLand(cam.width / 2, i * cam.height / 16, &p)) {
      const float dist = Len(Sub(p, eye));
      if (dist > 0.0f) {
        sum += 1.0f / dist;
        count += 1.0f;
      }
    }
  }
  viewDepth = count / sum;
  float pitch = 0.0f;
  AnglesBetweenPoints(eye, focus, nullptr, &pitch);
  const float q = Clamp(pitch * 0.053051647f, 0.0f, 1.0f);
  viewDepth += q * (viewDistance - viewDepth);
}

// Moves the focus along the line of sight to just short of the land in the middle of the screen.
// The view looks the same, but the next orbit turns round what the player sees there.
void CameraModeNew3::FocusAtViewDepth(TW3DVector& e, TW3DVector& f) {
  // Stopping 1 unit short, with at least 0.1 left, keeps the focus apart from the eye so that the
  // direction between them stays defined.
  float a = (centreHitsLand ? Len(Sub(e, centreLand)) : viewDistance) - 1.0f;
  if (a < 0.1f) a = 0.1f;
  f = Add(e, Scale(Unit(Sub(f, e)), a));
  orbitCentre = f;
}

// Applies the sideways and forward speeds directly to the eye, focus and orbit centre. The turn
// goes into yaw alone, and the true result tells the caller to place the view as an orbit so that
// it takes effect.
bool CameraModeNew3::ApplyEdgeScroll(TW3DVector& e, TW3DVector& f, float& yaw, float pitch, float dt, uint32_t mask) {
  if (!(CameraControlFlags & 0x100)) {
    edgeSide = edgeForward = edgeTurn = 0.0f;
    return false;
  }
  const bool still = edgeSide * edgeSide + edgeForward * edgeForward + edgeTurn * edgeTurn < 0.01f;
  if (CameraControlFlags & 0x8) {
    const float r = dt * edgeSide, t = dt * edgeForward;
    if (r != 0.0f || t != 0.0f) Report(kEventMoved, mask);
    // A shallow view covers more land on the screen, so the forward step is divided by the tangent
    // of the pitch. The limits keep the factor between 5 at low pitches and one half at steep
    // ones.
    const float u = Clamp(std::tan(pitch), 0.2f, 2.0f);
    const float side = -0.16f * r, fwd = 0.16f * t / u;
    // Forward is toward the focus: opposite the eye's yaw direction.
    const float sy = std::sin(yaw), cy = std::cos(yaw);
    const TW3DVector step{-fwd * sy + side * cy, 0.0f, -fwd * cy - side * sy};
    e = Add(e, step);
    f = Add(f, step);
    orbitCentre = Add(orbitCentre, step);
  }
  float o = 0.0f;
  if ((CameraControlFlags & 0x2) && (o = dt * edgeTurn) != 0.0f) {
    // A scroll equal to the screen's width turns the view by half a circle, the same scale as the
    // keys use.
    yaw += o * TW_PI / static_cast<float>(TW3DCamera::Get().width);
    if (std::fabs(o) > 0.01f) {
      Report(kEventTurned, mask);
      Report(o > 0 ? kEventTurnedPositive : kEventTurnedNegative, mask);
    }
  }
  const bool nowStill = edgeSide * edgeSide + edgeForward * edgeForward + edgeTurn * edgeTurn < 0.01f;
  if (still && !nowStill) AnchorDrag(e, f, true);
  return o != 0.0f;
}

// Collects the zones near the eye so that later tests need not visit every zone. The list runs
// through the zones' own nearNext links, so building it again, for this mode or another, undoes
// the earlier list.
void CameraModeNew3::BuildNearZones(const TW3DVector& e) {
  nearZones = nullptr;
  for (CameraZone* z = FirstCameraZone(); z; z = z->next) {
    const float reach = z->radius + 2.0f * kCameraSize;
    if (HLen(Sub(z->centre, e)) >= reach) continue;
    // A dome whose top lies well below the eye cannot touch the camera. Cylinders get no height
    // test.
    if (z->kind == kZoneEllipsoid && !(e.y - z->centre.y < z->height + 2.0f * kCameraSize)) continue;
    z->nearNext = nearZones;
    nearZones = z;
  }
}

// Gives the higher of the ground and the tops of nearby domes at this spot. It reads the near
// list, so BuildNearZones has to run first in the frame.
float CameraModeNew3::FloorHeight(const TW3DVector& p) const {
  float floor = GroundHeightAt(p.x, p.z);
  if (ZoneSettings().zonesOn) {
    for (CameraZone* z = nearZones; z; z = z->nearNext) {
      if (z->kind != kZoneEllipsoid) continue;
      const float dx = p.x - z->centre.x, dz = p.z - z->centre.z;
      const float d2 = dx * dx + dz * dz, r2 = z->radius * z->radius;
      if (d2 < r2) {
        // The height of an ellipsoid's surface above its centre. With height 20 and radius 10, a
        // point 6 from the axis gives 20 * sqrt(1 - 0.36) = 16.
        const float top = z->centre.y + z->height * std::sqrt(1.0f - d2 / r2);
        if (top > floor) floor = top;
      }
    }
  }
  return floor;
}

// Like FloorHeight, but it also gives the floor's normal and moves p onto the floor. On a dome the
// normal is the direction from the zone's centre to p as it was passed in, so it has to be taken
// before p.y changes.
float CameraModeNew3::FloorPoint(TW3DVector& p, TW3DVector* normal) const {
  float floor = GroundHeightAt(p.x, p.z);
  GroundNormalAt(p.x, p.z, normal);
  if (ZoneSettings().zonesOn) {
    for (CameraZone* z = nearZones; z; z = z->nearNext) {
      if (z->kind != kZoneEllipsoid) continue;
      const float dx = p.x - z->centre.x, dz = p.z - z->centre.z;
      const float d2 = dx * dx + dz * dz, r2 = z->radius * z->radius;
      if (d2 < r2) {
        const float top = z->centre.y + z->height * std::sqrt(1.0f - d2 / r2);
        if (top > floor) {
          floor = top;
          *normal = Unit(Sub(p, z->centre));
        }
      }
    }
  }
  p.y = floor;
  return floor;
}

// Flies to the thing under the pointer, or else to the land under the cursor. A deep grab uses the
// same path but ignores things. If neither is there, or the target lies outside the world's
// radius, the view stays where it is.
void CameraModeNew3::ThirdButtonFlight(TW3DVector& e, TW3DVector& f, bool deepGrab, int& placement) {
  // The request is cleared before any early return, so a click that finds no target does not fire
  // on a later frame.
  CameraInputState().thirdButton = false;
  TW3DVector t;
  GameThingWithPos* thing = deepGrab ? nullptr : CurrentGame().Control().PickCandidate();
  bool followAfter = false;
  if (thing) {
    t = WorldPointOf(thing->GetMapPosition());
    Report(kEventFlightToThing, 0);
    followAfter = thing != nullptr && thing->AsCreature() != nullptr;
  } else if (cursorHitsLand) {
    t = cursorLand;
    Report(kEventFlightToLand, 0);
  } else {
    return;
  }
  t.y = GroundHeightAt(t.x, t.z);
  TW3DVector boundary;
  // A target outside the field is replaced by the boundary point, so the flight still goes as far
  // as it may.
  if (ForceFieldContains(t, TW3DVector{1, 0, 0}, &boundary, nullptr) == 0) {
    Report(kEventFlightOutsideField, 0);
    t = boundary;
  }
  if (IsInCameraZone(t.x, t.y, t.z)) Report(kEventFlightIntoZone, 0);
  if (HLen(Sub(t, kMapCentre)) > kWorldRadius) return;
  // A target inside an arena asks for the fight lock, and following a creature is then given up.
  // LockOnFight may still refuse.
  if (!deepGrab && !locked) {
    for (CameraArena* a : g_arenas)
      if (a && HLen(Sub(t, a->position)) < a->radius) {
        LockOnFight(a);
        followAfter = false;
        break;
      }
  }
  const float d = Len(Sub(t, e));
  float r;
  bool rush = false;
  // A long flight ends 100 units from the target and takes the arc. Targets close to the middle of
  // the view count as short even when they are far away, since the view is already looking there.
  if (d > 1.5f * kLongFlight && HLen(Sub(t, centreLand)) > 10.0f) {
    timeSinceJump = 0.0f;
    r = kLongFlight;
    rush = true;
  } else {
    // Starting at half the settling time makes short flights quicker. They stop at 60, 30 or 15
    // units, so a target 80 away ends with the eye 30 from it.
    timeSinceJump = 0.75f;
    r = d > 90.0f ? 60.0f : (d > 45.0f ? 30.0f : 15.0f);
  }
  bool keepHeading = false;
  if (deepGrab) {
    // A small value above 0 keeps the settling slow but avoids the arc, which the test further
    // down starts at exactly 0.
    timeSinceJump = 0.01f;
    r = 1000.0f;
    rush = true;
    keepHeading = true;
  }
  float yaw = 0.0f, pitch = 0.0f;
  AnglesBetweenPoints(e, f, &yaw, &pitch);
  if (!keepHeading) yaw = ChooseViewHeading(yaw, r, t, &pitch);
  f = t;
  pitch = Clamp(pitch, 0.3926991f, 1.4959966f);
  TW3DVectorFromAngles(e, t, r, yaw, pitch);
  placement = kPlaceFlight;
  if (timeSinceJump == 0.0f) SetArcFlight(e, f, camera_->EyeValue(), 0.1f);
  if (rush) PlayRush();
  if (followAfter) CameraModeFollow::Create(camera_, thing, 1.0f, 0, 0);
}

// Builds the eye and focus from the two fighters, replacing what the steering placed. The caller
// has checked that lockArena is set.
void CameraModeNew3::LockView(TW3DVector& e, TW3DVector& f, float dt, int& placement) {
  // The reference is taken first because Unlock below clears lockArena while the arena is still
  // being read.
  CameraArena& a = *lockArena;
  const float mt = camera_->modeTime;
  const float q = mt > 2.0f ? 0.8f : 2.0f - 0.6f * mt;
  (void)q;
  // The focus is the midpoint of the bodies, raised by half their average height: heights 8 and 12
  // raise it by 5.
  TW3DVector m = Scale(Add(a.bodyA, a.bodyB), 0.5f);
  m.y += (a.heightA + a.heightB) * 0.25f;
  const float z = g.zoomInput * 0.0015f;
  if (z != 0.0f) {
    // Dividing by the size keeps a zoom step the same number of units for large and small
    // fighters, as the factor is multiplied by that size again below. Zooming out beyond a factor
    // of 40 ends the lock.
    lockDistanceFactor += 0.3f * z / a.sizeB;
    if (lockDistanceFactor > 40.0f) Unlock(false);
  }
  lockDistanceFactor = Clamp(lockDistanceFactor, 0.0f, 40.0f);
  lockPitch = Clamp(lockPitch, 0.24166098f, 1.3291354f);
  const TW3DVector ab = Sub(a.bodyB, a.bodyA);
  // The distance grows as the fighters part. At 20 apart, sizes 4 and 4 and a factor of 5.5 it is
  // 20 + 22 + 4 = 46.
  const float D = HLen(ab) + a.sizeB * lockDistanceFactor + a.sizeA;
  // Two bodies on the same spot have no axis between them, so the last heading is kept.
  const float axis = (std::fabs(ab.x) > 0.01f || std::fabs(ab.z) > 0.01f) ? ab.GetHeading() : lockYawValue.value;
  if (firstLockFrame) {
    lockYawValue.Reset(axis);
    lockFocus.Reset(m);
    firstLockFrame = 0;
  } else {
    // The target is the present value plus the shortest difference. Going from 3.0 to -3.0 radians
    // therefore turns by about +0.28 and not by -6, and the view does not spin right round.
    lockYawValue.SetTarget(lockYawValue.value + WrapAngle(WrapAngle(axis) - WrapAngle(lockYawValue.value)), 0.0f,
                           5.0f);
    lockFocus.SetTarget(m, 5.0f);
  }
  lockYawValue.Update(dt);
  lockFocus.Update(dt);
  f = lockFocus.Value();
  // The player's own turning is kept in lockYaw and lockPitch and added to the fighters' axis, so
  // the view follows them as they circle.
  TW3DVectorFromAngles(e, f, D, lockYaw - lockYawValue.value, lockPitch);
  orbitCentre = f;
  placement = kPlaceFlight;
  fixedFocusFlag = 0;
}

void CameraModeNew3::DrawFightStatus() {
  if (!locked || !lockArena || !lockArena->creatureA || !lockArena->creatureB) return;
  CurrentGame().Display().FighterStatusOverlay(lockArena->creatureA, 255);
  CurrentGame().Display().FighterStatusOverlay(lockArena->creatureB, 255);
}

// Decides which control icons show, and records in hoverKinds what a grab at the cursor would do:
// 0x1 turn, 0x2 pitch, 0x4 top edge, 0x10 a failed grab, 0x40 show the turn angle, 0x80 hovering
// without a grab.
void CameraModeNew3::UpdateControlIcons() {
  g.iconFlags = 0;
  g.handIconHold -= CurrentGame().Display().CameraFrameMilliseconds();
  if (g.handIconHold < 0) g.handIconHold = 0;
  // The kinds are worked out while nothing is dragged and then kept, so a drag's meaning depends
  // on where it began and not on where the cursor goes.
  if (dragMode == 0) {
    hoverKinds = 0x80;
    if (std::fabs(offsetX) > 0.45f || offsetY > 0.43f) hoverKinds |= 0x1;
    const bool windowed = CameraInputState().cursorInWindow;
    if (offsetY > (windowed ? 0.45f : 0.49f)) hoverKinds |= 0x2;
    // The top strip offers turn and pitch together. It reaches further down, to -0.4, where the
    // cursor shows no land.
    if ((!cursorHitsLand && offsetY < -0.4f) || offsetY < (windowed ? -0.45f : -0.49f)) hoverKinds |= 0x7;
  } else if (dragMode == 1) {
    hoverKinds &= ~0x80u;
    if (hoverKinds & 0x1) hoverKinds |= 0x40;
  }
  if (g.pitchInput != 0 || dragState == 5 || dragState == 6) inputKinds |= 0x2;
  if (g.turnInput != 0 || dragState == 4) inputKinds |= 0x1;
  if (locked) hoverKinds &= ~0x2u;
  // While the hand merely hovers the icon gets its dim bit as well; once the drag begins, that bit
  // is left out.
  if (hoverKinds & 0x2) g.iconFlags |= 0x1 | ((hoverKinds & 0x80) ? 0x100 : 0);
  if (hoverKinds & 0x1) g.iconFlags |= 0x2 | ((hoverKinds & 0x80) ? 0x200 : 0);
  if (dragMode != 1) {
    // The turn key steers both ways at once: the pitch and turn icons show,
    // in use, without the turn-angle indicator.
    if (g.turnKey) {
      g.turnAngleDisplay = 0.0f;
      g.iconFlags = (g.iconFlags & ~0x300u) | 0x3;
    }
    // Adds icons for controls offered by held keys, dimmed until there is input on that control.
    if ((inputKinds & 0x2) && !(g.iconFlags & 0x1)) g.iconFlags |= 0x1 | (g.pitchInput == 0 ? 0x100 : 0);
    if ((inputKinds & 0x1) && !(g.iconFlags & 0x2)) {
      g.iconFlags |= 0x2 | (g.turnInput == 0 ? 0x200 : 0);
      g.turnAngleDisplay = 0.0f;
      hoverKinds &= ~0x40u;
    }
    if ((inputKinds & 0x8) && !(g.iconFlags & 0x4)) g.iconFlags |= 0x4 | (g.zoomInput == 0 ? 0x400 : 0);
  }
  // The hand view shows the zoom icon alone. This replaces the flags gathered above, so it has to
  // come after them.
  if (g.handViewBlend.value > 0.5f) g.iconFlags = 0x4;
  const uint32_t allowed = GetControlFlags();
  if (!(allowed & 0x1)) g.iconFlags &= ~0x101u;
  if (!(allowed & 0x2)) g.iconFlags &= ~0x202u;
  if (!(allowed & 0x4)) g.iconFlags &= ~0x404u;
  if ((allowed & 0x80) && !CurrentGame().Control().HandInInfluence()) g.iconFlags |= 0x8;
  if (hoverKinds & 0x40) g.turnAngleDisplay = std::atan2(offsetX, offsetY) - TW_HALF_PI;
  // A failed grab blinks the hand icon, 200 milliseconds on and 200 off.
  if (hoverKinds & 0x10) g.iconFlags = ((Ticks() / 200) & 1) ? 0x8 : 0;
  if (inputSuspended || deepGrabFlight) g.iconFlags = (deepGrabFlight && (allowed & 0x80)) ? 0x8 : 0;
  // Without control 0x80 the hand icon never shows (not even a failed grab's blink).
  if (!(allowed & 0x80)) g.iconFlags &= ~0x8u;
}

// Runs one frame from input to camera targets. CursorGeometry comes before the lock check and the
// drag mode because they read its land points, and the near zones are built before Constrain walks
// them.
void CameraModeNew3::UpdateFrame() {
  StepLock();
  FrameWork w = BeginFrame();
  GatherInput(w.dt);
  CursorGeometry(w.e);
  CheckFightLock(w);
  BuildNearZones(w.e);
  ChooseDragMode(w);
  ApplyZoom(w);
  EdgeScrollStep(w);
  // Taken after the edge scroll, so the turning rates reported further on hold the steering's
  // share and not the edge's.
  const float yawBefore = w.yaw, pitchBefore = w.pitch;
  // The keys' steering uses up its inputs.
  const bool keyTurn = g.turnInput != 0, keyTilt = g.pitchInput != 0 && !w.autoPitch;
  if (dragMode == 2 || dragMode == 3)
    SteerByKeys(w);
  else if (dragMode == 1)
    SteerByHandDrag(w);
  FeedAngleRates(w, yawBefore, pitchBefore, keyTurn, keyTilt);
  // Third-button flights.
  if ((CameraInputState().thirdButton && !g.keysMoved) && (w.allowed & 0x10))
    ThirdButtonFlight(w.e, w.f, false, w.placement);
  // The fight lock's own view.
  if (locked && lockArena && lockArena->hasBoth && dragMode != 1 && !(dragMode == 2 && g.keysMoved))
    LockView(w.e, w.f, w.dt, w.placement);
  PlaceView(w);
  PivotEye(w);
  BlendHandView(w);
  Constrain(w);
  HandOver(w);
  RestoreCursor();
}

// The fight lock's countdown, its end, and the end of a lock whose arena
// went.
void CameraModeNew3::StepLock() {
  if (!locked) return;
  // Held at 0 while locked, so after a release the arena time starts again from nothing before the
  // view can lock on by itself.
  arenaTime = 0;
  if (lockState == 1) {
    unlockCountdown -= CurrentGame().Display().LastFrameMilliseconds();
    if (unlockCountdown < 0) lockState = 2;
  } else if (lockState == 2) {
    Unlock(true);
  } else if (!lockArena || !lockArena->active) {
    BeginUnlock(true);
    lockArena = nullptr;
  }
}

// The frame's time and the eye and focus it starts from; a locked view
// orbits its focus, a fixed focus holds.
CameraModeNew3::FrameWork CameraModeNew3::BeginFrame() {
  FrameWork w;
  w.dt = static_cast<float>(CurrentGame().Display().CameraFrameMilliseconds()) * 0.001f;
  // Steering starts from the targets and not from the eased positions. Building on the eased ones
  // would make the view lose part of its motion on every frame.
  w.e = camera_->EyeTarget();
  w.f = camera_->FocusTarget();
  w.startEye = w.e;
  if (locked && lockArena && (dragMode == 0 || dragMode == 2)) {
    orbitCentre = w.f;
    zoomUsed = turnUsed = pitchUsed = 0;
  }
  // The fixed focus is set after the lock's orbit centre and so wins over it.
  if (fixedFocusFlag) orbitCentre = w.f = fixedFocus;
  return w;
}

// A locked view dragged out of its arena lets go; an unlocked one that has
// looked at an arena with both fighters for a second locks on it.
void CameraModeNew3::CheckFightLock(FrameWork& w) {
  if (locked && lockArena) {
    // A release by dragging waits 4.5 seconds after a jump, so the flight to the arena cannot end
    // the lock it belongs to. The scale of 0.75 makes the limits tighter than those for taking the
    // lock.
    if (timeSinceJump > 3.0f * kSettleTime && g.handDrag && ViewLeftArena(*lockArena, 0.75f, w.e)) {
      Unlock(false);
      AnchorDrag(w.e, w.f, true);
    }
  } else if (centreHitsLand) {
    for (CameraArena* a : g_arenas) {
      if (!a || !a->hasBoth) continue;
      if (HLen(Sub(w.e, a->position)) < a->radius && HLen(Sub(w.f, a->position)) < a->radius) {
        arenaTime += CurrentGame().Display().CameraFrameMilliseconds();
        if (arenaTime > 1000) LockOnFight(a);
        // Stopping at the first match adds the frame time once, even where two arenas overlap.
        break;
      }
    }
  }
}

// The drag mode from the hand and the keys (with the fixed pitch's own
// correction), re-anchored when it changes; the icons follow.
void CameraModeNew3::ChooseDragMode(FrameWork& w) {
  // The mode is 1 for a hand drag, 2 for keys and 3 for both.
  int32_t mode = g.handDrag ? 1 : 0;
  if (g.keysMoved) {
    mode += 2;
    // Movement keys alone do not disturb a hand drag; they are dropped and the drag goes on.
    // Turning, pitching or zooming during a drag gives mode 3.
    if (!g.inputThisFrame && mode == 3) {
      g.keysMoved = false;
      g.forwardInput = g.sideInput = 0.0f;
      mode = 1;
    }
  }
  const bool steering = g.handDrag || g.twoButton || g.turnKey || g.keysMoved;
  if (steering)
    idleTime = 0.0f;
  else
    idleTime += w.dt;
  if (steering) {
    // Any steering ends an arc flight, so the player can take over in mid-flight.
    arcFlight = false;
    g.movedByInput =
        g.keysMoved || ((g.handDrag || g.turnKey || g.twoButton) && (std::abs(motionX) >= 3 || std::abs(motionY) >= 3));
  } else {
    g.movedByInput = false;
  }
  if ((CameraControlFlags & 0x40) && (mode == 0 || mode == 2)) {
    float p = 0.0f;
    AnglesBetweenPoints(w.e, orbitCentre, nullptr, &p);
    // Corrects a fifth of the error, at most 1 radian a second, by feeding it in as pitch input.
    // An error of 0.1 gives 0.02, then an input of -3, and SteerByKeys raises the pitch by 0.006.
    // Errors up to 0.05 are left alone, so the view comes to rest.
    float fp = (CameraFixedPitch - p) * 0.2f;
    if (std::fabs(fp) > 0.01f) {
      fp = Clamp(fp, -w.dt, w.dt);
      g.pitchInput = -150.0f * fp;
      g.inputThisFrame = true;
      mode = 2;
      w.eyePivot = true;
      w.autoPitch = true;
    } else {
      g.pitchInput = 0.0f;
    }
  }
  // Drags are measured from an anchor, so a change of mode needs a new one. When the cursor shows
  // no land, the focus stands in as the grabbed point.
  if (mode != dragMode || g.turnKey != g.lastTurnKey) {
    dragState = 0;
    if (mode != 0 && !cursorHitsLand) cursorLand = w.f;
    AnchorDrag(w.e, w.f, true);
    dragMode = mode;
  }
  UpdateControlIcons();
  if (g.movedByInput && (hoverKinds & 0x10)) Report(kEventGrabFailed, 0);
}

// The zoom input moves the zoom distance (never into the camera's own size);
// then the orbit's angles and distance that the steering starts from.
void CameraModeNew3::ApplyZoom(FrameWork& w) {
  w.allowed = GetControlFlags();
  w.speed = HeightSpeedFactor(w.e, w.f);
  if (w.allowed & 0x4) {
    // Zoom steps scale with the height above the focus: an input of 60 moves 5.4 units at speed 60
    // and 27 units at speed 300.
    w.zoom = g.zoomInput * 0.0015f * w.speed;
  } else {
    g.zoomInput = 0.0f;
  }
  zoomDistance += w.zoom;
  if (zoomDistance < kCameraSize + 0.1f) {
    zoomDistance = kCameraSize + 0.1f;
    if (w.zoom != 0.0f && g.movedByInput) Report(kEventHitFloor, g.deviceMask);
  }
  if (w.zoom != 0.0f) {
    Report(kEventZoomed, g.deviceMask);
    zoomUsed = 1;
  }
  // The angles are taken round the orbit centre and not the focus, because the steering turns the
  // eye about that centre.
  AnglesBetweenPoints(w.e, orbitCentre, &w.yaw, &w.pitch);
  w.distance = zoomDistance;
  // SteerByKeys changes the view depth when it zooms, and PlaceView needs the old value to compare
  // with.
  w.viewDepthBefore = viewDepth;
}

// The screen edges scroll the view while the cursor pushes them; the edge
// speeds die away.
void CameraModeNew3::EdgeScrollStep(FrameWork& w) {
  if (!CurrentGame().Control().EdgeScrollOption() || !(CameraControlFlags & 0x100)) {
    edgeSide = edgeForward = edgeTurn = 0.0f;
    return;
  }
  if (dragMode == 0 && !g.handDrag && ApplyEdgeScroll(w.e, w.f, w.yaw, w.pitch, w.dt, g.deviceMask)) {
    w.placement = kPlaceOrbit;
    if (viewDepth < 0.0f || viewDepth > 5000.0f) AnchorDrag(w.e, w.f, true);
  }
  const TW3DCamera& cam = TW3DCamera::Get();
  const bool inside = cursorX >= 1 && cursorX < cam.width - 1 && cursorY >= 1 && cursorY < cam.height - 1;
  if (inside) {
    // Back inside the screen the scroll dies quickly, to about a third in 0.14 seconds. At the
    // edge movement fades over several seconds and turning faster. The exponential gives the same
    // decay at any frame rate.
    const float k = std::exp(-7.0f * w.dt);
    edgeSide *= k;
    edgeForward *= k;
    edgeTurn *= k;
  } else {
    edgeSide *= std::exp(-0.2f * w.dt);
    edgeForward *= std::exp(-0.2f * w.dt);
    edgeTurn *= std::exp(-2.2f * w.dt);
  }
  // An exponential decay does not reach 0 by itself, so small speeds are cut off here.
  if (edgeSide * edgeSide + edgeForward * edgeForward + edgeTurn * edgeTurn < 0.01f)
    edgeSide = edgeForward = edgeTurn = 0.0f;
}

// A pitch change: with the turn key the orbit centre rises with it while the
// camera is low; otherwise the eye pivots.
void CameraModeNew3::PitchLift(FrameWork& w, float delta) {
  if (g.turnKey) {
    // The height margin is the one Constrain left on the last frame. Raising the centre near the
    // ground lets the view tilt upward without driving the eye into the floor.
    if (2.0f * kCameraSize > heightMargin) {
      const float lift = (6.0f - heightMargin) * delta * viewDistance * 0.051f;
      orbitCentre.y += lift;
      w.f.y += lift;
      if (w.e.y < w.f.y) w.eyePivot = true;
    }
  } else {
    w.eyePivot = true;
  }
}

// The spoken comments on how fast the player turns and tilts the view
// watch the rates of this frame's steering (radians a second), fed only
// while the player turns or tilts.
void CameraModeNew3::FeedAngleRates(const FrameWork& w, float yawBefore, float pitchBefore, bool keyTurn,
                                    bool keyTilt) {
  g.turnFeed = g.pitchFeed = -1.0f;
  // Without elapsed time there is no rate, and both stay at -1, which the Take functions report as
  // no reading.
  if (w.dt <= 0.0f) return;
  const bool keys = dragMode == 2 || dragMode == 3, drag = dragMode == 1;
  const bool turning = (keys && keyTurn && (w.allowed & 0x2)) || (drag && dragState == 4 && (w.allowed & 0x2));
  const bool tilting = (keys && keyTilt && (w.allowed & 0x1)) ||
                       (drag && (dragState == 5 || dragState == 6) && (w.allowed & 0x1));
  // The difference is wrapped so that a turn across the seam of the circle does not look like
  // nearly a full turn.
  g.turnFeed = turning ? std::fabs(WrapAngle(w.yaw - yawBefore)) / w.dt : -1.0f;
  g.pitchFeed = tilting ? std::fabs(w.pitch - pitchBefore) / w.dt : -1.0f;
}

// Drag modes 2 and 3: the keys (and the turn key) turn, pitch, move and zoom.
void CameraModeNew3::SteerByKeys(FrameWork& w) {
  const float W = static_cast<float>(TW3DCamera::Get().width);
  if (g.turnInput != 0 && (w.allowed & 0x2)) {
    // An input equal to the screen's width is half a circle. Keys at 400 units a second on a
    // screen 800 wide turn by about 1.57 radians a second.
    const float delta = g.turnInput * TW_PI / W;
    w.yaw += delta;
    // The same change goes into the lock's own yaw, because LockView ignores w.yaw.
    lockYaw += delta;
    if (std::fabs(g.turnInput) > 0.01f) {
      Report(kEventTurned, g.deviceMask);
      Report(g.turnInput > 0 ? kEventTurnedPositive : kEventTurnedNegative, g.deviceMask);
      turnUsed = 1;
    }
  }
  // The fixed pitch's correction works even when the player may not pitch, and it reports no event
  // because the player did not cause it.
  if (g.pitchInput != 0 && ((w.allowed & 0x1) || w.autoPitch)) {
    if (!w.autoPitch) {
      Report(kEventPitched, g.deviceMask);
      pitchUsed = 1;
    }
    const float delta = g.pitchInput * kKeyPitchDeltaScale;
    w.pitch = Clamp(w.pitch - delta, kMinPitch, kMaxPitch);
    lockPitch -= delta;
    PitchLift(w, delta);
  }
  if ((w.allowed & 0x8) && (g.forwardInput != 0 || g.sideInput != 0)) {
    Report(kEventMoved, g.deviceMask);
    if (dragMode == 2) {
      // As with the edge scroll, shallow views step further forward for the same input.
      const float u = Clamp(std::tan(w.pitch), 0.2f, 2.0f);
      const float side = -0.001f * w.speed * g.sideInput;
      const float fwd = 0.001f * w.speed * g.forwardInput / u;
      const float sy = std::sin(w.yaw), cy = std::cos(w.yaw);
      // Yaw points from the orbit centre to the eye: forward input (negative
      // for "forward") moves along it.
      const TW3DVector step{fwd * sy - side * cy, 0.0f, fwd * cy + side * sy};
      w.e = Add(w.e, step);
      w.f = Add(w.f, step);
      orbitCentre = Add(orbitCentre, step);
    }
  }
  if (w.allowed & 0x4) {
    // Both depths follow the zoom distance, so a grabbed point and the land in the middle are
    // placed correctly after the zoom.
    grabDepth = std::max(kCameraSize + 0.1f, grabDepth + w.zoom);
    viewDepth = std::max(kCameraSize + 0.1f, viewDepth + w.zoom);
  }
  // State 1 orbits round the centre and state 2 keeps the grabbed point at its place on the
  // screen. The turn key and keys during a hand drag use the second.
  if (dragMode == 2 && !g.turnKey)
    dragState = 1;
  else if (dragState != 1)
    dragState = 2;
  w.placement = dragState == 1 ? kPlaceOrbit : kPlaceGrab;
  g.pitchInput = g.turnInput = g.zoomInput = g.forwardInput = g.sideInput = 0.0f;
}

// Drag mode 1: the hand's drag turns (state 4), pitches (5, 6) or pans (3)
// the view, by what it grabbed and how it moved.
void CameraModeNew3::SteerByHandDrag(FrameWork& w) {
  ChooseHandDragState(w.allowed);
  if (dragState == 4 && (w.allowed & 0x2)) {
    TurnByHandDrag(w);
  } else if ((dragState == 5 || dragState == 6) && (w.allowed & 0x1)) {
    PitchByHandDrag(w);
  } else if (dragState == 3) {
    // Land this far off would give huge pans, so a grab beyond 3000 units flies toward it instead.
    // The flag set below ignores the controls until they are released.
    if (grabDepth > 3000.0f) {
      hoverKinds = 16;
      deepGrabFlight = 1;
      ThirdButtonFlight(w.e, w.f, true, w.placement);
    } else if ((w.allowed & 0x8) && cursorHitsLand && grabHitLand) {
      PanByHandDrag(w);
    }
  }
}

// Once the drag has travelled past its threshold, what it does: by what the
// hand grabbed (hover kinds), the controls allowed and its direction.
void CameraModeNew3::ChooseHandDragState(uint32_t allowed) {
  const float travel = std::sqrt(travelX * travelX + travelY * travelY);
  // A grab away from the screen's edges pans at once, without waiting for the threshold.
  if (!(hoverKinds & 0x3)) dragState = 3;
  // The choice is made once for a drag. AnchorDrag clears the travel and a change of mode clears
  // the state, and then it can be made again.
  if (!(dragState == 0 && travel > kDragThreshold)) return;
  const uint32_t elapsed = Ticks() - grabTime;
  const bool canPitch = allowed & 0x1, canTurn = allowed & 0x2, canMove = allowed & 0x8;
  // Where both are offered, a mainly sideways drag turns and a mainly vertical one pitches.
  if ((hoverKinds & 0x3) == 0x3) {
    if (canPitch && canTurn)
      dragState = std::fabs(travelX) > std::fabs(travelY) ? 4 : ((hoverKinds & 0x4) ? 6 : 5);
    else if (canTurn)
      dragState = 4;
    else
      dragState = (hoverKinds & 0x4) ? 6 : 5;
  } else if (hoverKinds & 0x1) {
    if (!(canTurn && canMove)) {
      dragState = canTurn ? 4 : 3;
    } else {
      // Splits the travel into a part toward the screen's middle and a part across it. A grab at
      // the right edge has c = (-1, 0); a travel of (-0.03, 0.01) gives 0.03 inward and 0.01
      // across, which pans if made within 300 milliseconds. Moves across or outward turn the view.
      TW3DVector c{-offsetAtGrabX, 0.0f, -offsetAtGrabY};
      c = Unit(c);
      const float R = travelX * c.x + travelY * c.z;
      const float T = std::fabs(travelX * c.z - travelY * c.x);
      dragState = (std::fabs(R) < T || R < 0.0f) ? 4 : (elapsed > 300 ? 4 : 3);
    }
  } else if (hoverKinds & 0x2) {
    dragState = (hoverKinds & 0x4) ? 6 : 5;
  }
  // A quick downward pull over land, within 80 milliseconds, is taken as a pan even though it
  // began on a pitch edge.
  if ((dragState == 5 || dragState == 6) && elapsed < 80 && motionY > 0 && cursorHitsLand) dragState = 3;
}

// The turn: the cursor is held on a ring round the screen's centre and the
// view turns by the angle it swept there.
void CameraModeNew3::TurnByHandDrag(FrameWork& w) {
  const TW3DCamera& cam = TW3DCamera::Get();
  const float W = static_cast<float>(cam.width);
  const float h = static_cast<float>(cam.height), hv = h - static_cast<float>(CurrentGame().Display().LetterboxBars());
  float qy = (static_cast<float>(cursorY) - h / 2.0f) / (hv / 2.0f);
  float qx = (static_cast<float>(cursorX) - W / 2.0f) / (W / 2.0f);
  const float q2 = qx * qx + qy * qy;
  if (q2 < 0.89f || q2 > 0.91f) {
    // A cursor exactly at the middle has no direction, so the factor is 0 instead of a division by
    // zero.
    const float k = q2 > 0.0f ? 0.9f / std::sqrt(q2) : 0.0f;
    qx *= k;
    qy *= k;
    cursorX = static_cast<int32_t>(W / 2.0f + qx * W / 2.0f);
    cursorY = static_cast<int32_t>(h / 2.0f + qy * hv / 2.0f);
  }
  CurrentGame().Control().PlaceHandAt(cursorX, cursorY);
  if (!CurrentGame().Control().HasLockedTarget()) CurrentGame().Control().WarpCursor(cursorX, cursorY);
  const float a1 = std::atan2(static_cast<float>(cursorX) - W / 2.0f, static_cast<float>(cursorY) - h / 2.0f);
  const float a0 = std::atan2(static_cast<float>(anchorX) - W / 2.0f, static_cast<float>(anchorY) - h / 2.0f);
  // The wrap keeps a sweep across the seam of the arctangent small, where the raw difference would
  // be close to a full circle.
  const float delta = WrapAngle(a1 - a0);
  w.yaw += delta;
  lockYaw += delta;
  hoverKinds = 1;
  turnUsed = 1;
  // The anchor moves along with the cursor, so the next frame adds only what was swept since this
  // one.
  anchorX = cursorX;
  anchorY = cursorY;
  if (g.movedByInput) Report(kEventTurned, g.deviceMask);
  if (delta > 0.01f) Report(kEventTurnedPositive, g.deviceMask);
  if (delta < -0.01f) Report(kEventTurnedNegative, g.deviceMask);
  w.placement = kPlaceOrbit;
}

// The pitch: by the cursor's vertical motion.
void CameraModeNew3::PitchByHandDrag(FrameWork& w) {
  const TW3DCamera& cam = TW3DCamera::Get();
  if (g.movedByInput) {
    Report(kEventPitched, g.deviceMask);
    pitchUsed = 1;
  }
  const float hv = static_cast<float>(cam.height - CurrentGame().Display().LetterboxBars());
  // A drag over the full picture height tilts the view by 2.3333 times the field of view, so the
  // feel does not depend on the resolution.
  const float delta = static_cast<float>(motionY) / hv * kDragPitchRate * cam.fov;
  w.pitch = Clamp(w.pitch - delta, kMinPitch, kMaxPitch);
  lockPitch += delta;
  PitchLift(w, delta);
  hoverKinds = 2;
  w.placement = kPlaceOrbit;
}

// The pan: the grabbed land point stays under the cursor (the view moves by
// the difference of the anchor's and the cursor's points on the grab plane),
// and the eye stops short of the land it would pass through.
void CameraModeNew3::PanByHandDrag(FrameWork& w) {
  hoverKinds = 0;
  // Both rays come from the view at the moment of the grab and not from the present one. The pan's
  // own movement therefore does not feed back into the next frame.
  const TW3DVector ra = RayPoint(grabEye, grabFocus, anchorX, anchorY);
  const TW3DVector rc = RayPoint(grabEye, grabFocus, cursorX, cursorY);
  const TW3DVector da = Sub(ra, grabEye), dc = Sub(rc, grabEye);
  const float ca = Dot(da, planeNormal), cc = Dot(dc, planeNormal);
  // Solves for the distance along a ray to the plane. With the eye 50 above a level plane at
  // height 0 and the normal (0, -1, 0), base is 50, and a ray that drops 0.5 per step meets the
  // plane at 50 / 0.5 = 100.
  const float base = static_cast<float>(planeDistance) - Dot(grabEye, planeNormal);
  const float ta = std::fabs(ca) > 0.001f ? base / ca : -1.0f;
  const float tc = std::fabs(cc) > 0.001f ? base / cc : -1.0f;
  // A ray nearly parallel to the plane, or one that meets it behind the eye, gives no usable
  // point. The grab is marked as failed and the view stays where it is.
  if (std::fabs(ca) <= 0.001f || std::fabs(cc) <= 0.001f || (ca > 0) != (cc > 0) || ta <= 0.0001f ||
      tc <= 0.0001f) {
    hoverKinds = 16;
    return;
  }
  TW3DVector m = Sub(Add(grabEye, Scale(da, ta)), Add(grabEye, Scale(dc, tc)));
  if (g.movedByInput) Report(kEventMoved, g.deviceMask);
  // Near the horizon a few pixels can mean a huge distance, so the step is capped. With 200 pixels
  // at a zoom distance of 100 the cap is 220 units, and it does not go below 50.
  const float maxStep = std::max(50.0f, std::hypot(static_cast<float>(cursorX - anchorX),
                                                   static_cast<float>(cursorY - anchorY)) *
                                            zoomDistance * 0.011f);
  const float ml = Len(m);
  if (ml > maxStep) m = Scale(m, maxStep / ml);
  // Moving the grab view by the difference of the two plane points
  // keeps the grabbed point under the cursor.
  w.e = Add(grabEye, m);
  w.f = Add(grabFocus, m);
  // Puts the eye back at the zoom distance, so a change of that distance during the drag still
  // shows.
  w.e = Add(w.f, Scale(Unit(Sub(w.e, w.f)), zoomDistance));
  float hx = 0.0f, hz = 0.0f;
  const float hm = HLen(m);
  if (hm > kCameraSize && TW3DLandscape::IntersectSegment(grabEye, w.e, &hx, &hz) == 1) {
    const float mx = w.e.x - grabEye.x, mz = w.e.z - grabEye.z;
    float u = -1.0f;
    // The hit is turned into a fraction of the move along the longer axis, to avoid dividing by a
    // tiny number. The camera's size is then taken off, so the eye stops short of the land. A
    // fraction of 0.6 keeps 60 percent of the move.
    if (std::fabs(mx) >= std::fabs(mz) && std::fabs(mx) > 0.0001f)
      u = (hx - grabEye.x) / mx;
    else if (std::fabs(mz) > 0.0001f)
      u = (hz - grabEye.z) / mz;
    u -= kCameraSize / hm;
    if (u > 0.0f && u < 1.0f) {
      const TW3DVector back = Scale(Sub(w.e, grabEye), 1.0f - u);
      w.e = Sub(w.e, back);
      w.f = Sub(w.f, back);
      if (g.movedByInput) Report(kEventHitFloor, g.deviceMask);
    }
  }
  w.placement = kPlacePan;
  orbitCentre = w.f;
}

// The eye and focus from the steering's placement: an orbit round the
// centre (a zoom moves it along the line of sight), the grabbed point kept
// at its screen offset, or the focus kept at the view depth.
void CameraModeNew3::PlaceView(FrameWork& w) {
  const TW3DCamera& cam = TW3DCamera::Get();
  if (w.placement == kPlaceOrbit) {
    w.pitch = Clamp(w.pitch, kMinPitch, kMaxPitch);
    const TW3DVector oldEye = w.e;
    const TW3DVector oldDir = Unit(Sub(w.f, w.e));
    TW3DVectorFromAngles(w.e, orbitCentre, w.distance, w.yaw, w.pitch);
    w.f = orbitCentre;
    // Orbiting at a new distance would change what lies at the view depth, so the whole view is
    // shifted along with its centre.
    if (w.zoom != 0.0f) {
      const TW3DVector newDir = Unit(Sub(w.f, w.e));
      // The land that lay at the view depth before the zoom lies at the
      // zoomed view depth now: the eye moves along the line of sight.
      const TW3DVector shift =
          Sub(Add(oldEye, Scale(oldDir, w.viewDepthBefore)), Add(w.e, Scale(newDir, viewDepth)));
      orbitCentre = Add(orbitCentre, shift);
      w.e = Add(w.e, shift);
      w.f = Add(w.f, shift);
    }
  } else if (w.placement == kPlaceGrab) {
    if (grabDepth > 3000.0f) {
      hoverKinds = 16;
    } else {
      w.pitch = Clamp(w.pitch, kMinPitch, kMaxPitch);
      TW3DVectorFromAngles(w.e, orbitCentre, w.distance, w.yaw, w.pitch);
      const TW3DVector dir = Unit(Sub(w.e, orbitCentre));
      const TW3DVector fwd = Scale(dir, -1.0f);
      const TW3DVector right = Unit(TW3DVector{fwd.z, 0.0f, -fwd.x});
      const TW3DVector up = Cross(fwd, right);
      // The extent covered by the field of view at the grab depth. It turns the cursor's offset, a
      // fraction of the screen, into units in the world.
      const float k = 2.0f * grabDepth * std::tan(cam.fov / 2.0f);
      const float aspect = static_cast<float>(cam.height) / static_cast<float>(cam.width);
      orbitCentre = Sub(grabPoint, Scale(Add(Scale(right, offsetX * aspect), Scale(up, -offsetY)), k));
      w.f = orbitCentre;
      w.e = Add(orbitCentre, Scale(dir, grabDepth));
    }
  } else if (w.placement == kPlaceNone && dragMode == 0) {
    // Without steering the direction stays and the focus slides to the land in view, ready for the
    // next orbit.
    FocusAtViewDepth(w.e, w.f);
  }
}

// The eye pivots back to where it started (the fixed height keeps it over
// the ground), moving the focus with it.
void CameraModeNew3::PivotEye(FrameWork& w) {
  if (g.turnKey && (w.e.y < w.f.y || w.pitch < 0.0f)) w.eyePivot = true;
  // The fixed height is measured from the ground under the eye's starting place, because the pivot
  // below returns the eye to that place.
  if ((CameraControlFlags & 0x40) && (dragMode == 0 || g.inputThisFrame)) {
    w.e.y = GroundHeightAt(w.startEye.x, w.startEye.z) + CameraFixedHeight;
    w.eyePivot = true;
  }
  if (w.eyePivot) {
    // Moving the eye back to its start turns an orbit into looking round from one spot. With the
    // fixed height the vertical part is left out, since it would undo the height just set.
    const TW3DVector moved{w.startEye.x - w.e.x, (CameraControlFlags & 0x40) ? 0.0f : w.startEye.y - w.e.y,
                           w.startEye.z - w.e.z};
    w.e = Add(w.e, moved);
    w.f = Add(w.f, moved);
    orbitCentre = w.f;
  }
}

// The hand view (modifier and orbit held): the view blends to a close look
// at the thing under the pointer (or the hand's place).
void CameraModeNew3::BlendHandView(FrameWork& w) {
  const bool handView = CurrentGame().Control().IsActionActive(kCamActionModifier) && CurrentGame().Control().IsActionActive(kCamActionOrbit);
  if (g.handViewBlend.target != (handView ? 1.0f : 0.0f)) g.handViewBlend.SetTarget(handView ? 1.0f : 0.0f, 0.0f, 0.5f);
  // The start is recorded while the blend is still near 0. Pressing the keys again halfway through
  // goes on with the same start and target, so the view does not jump.
  if (g.handViewBlend.value < 0.01f && handView) {
    handStartEye = w.e;
    handStartFocus = w.f;
    handThing = CurrentGame().Control().PickCandidate();
    const MapCoords place = handThing ? handThing->GetMapPosition() : CurrentGame().Control().StatusPosition();
    handTargetFocus = WorldPointOf(place);
    handTargetFocus.y = GroundHeightAt(handTargetFocus.x, handTargetFocus.z);
    AnglesBetweenPoints(w.e, w.f, &handYaw, &handPitch);
    // Draws the pitch toward a middling angle: a pitch of 0.5 becomes (0.5 + 2.356) / 4 = 0.71.
    handPitch = (handPitch + 2.3561945f) * 0.25f;
    const float span = Len(Sub(w.e, w.f));
    handDistance = span > 300.0f ? 50.0f : (span >= 50.0f ? 15.0f : 10.0f);
  }
  // Once the thing is no longer active its pointer is dropped, and the last target focus stays in
  // use.
  if (handThing && handThing->IsActive() == 0) handThing = nullptr;
  if (handThing) handTargetFocus = WorldPointOf(handThing->GetMapPosition());
  TW3DVectorFromAngles(handTargetEye, handTargetFocus, handDistance, handYaw, handPitch);
  g.handViewBlend.Update(w.dt);
  // The blend replaces the steering's eye and focus. It runs before Constrain, so the close view
  // is kept off the ground and inside the field as well.
  if (g.handViewBlend.value > 0.01f) {
    const float b = g.handViewBlend.value;
    w.e = Add(handStartEye, Scale(Sub(handTargetEye, handStartEye), b));
    w.f = Add(handStartFocus, Scale(Sub(handTargetFocus, handStartFocus), b));
  }
}

// The constraints, in order: out of the zones' cylinders, off the floor, into
// the force field, above the ground and under the ceiling, inside the world,
// no faster than the travel limit; a pushed view is re-anchored.
void CameraModeNew3::Constrain(FrameWork& w) {
  const TW3DVector eBefore = w.e, fBefore = w.f;
  // Points from the focus to the eye and is taken before any push, so the sample points of
  // PushOffFloor do not depend on the cylinders' shift.
  const TW3DVector sight = Unit(Sub(w.e, w.f));
  PushOutOfCylinders(w);
  PushOffFloor(w, sight);
  KeepInsideForceField(w);
  // In a flight the focus takes the same shift as the eye, which keeps the direction. For other
  // placements the focus is set again further down at the view distance.
  if (w.placement == kPlaceFlight && w.pushed) w.f = Add(fBefore, Sub(w.e, eBefore));
  if (camera_->groundLiftOverride == 0) {
    const float ground = GroundHeightAt(w.e.x, w.e.z) + kCameraSize;
    if (w.e.y < ground) {
      w.e.y = ground;
      w.pushed = true;
    }
  }
  // Measured after the pushes. PitchLift reads it on the next frame, and KeepUnderCeiling may
  // lower it.
  heightMargin = w.e.y - GroundHeightAt(w.e.x, w.e.z);
  KeepUnderCeiling(w);
  if (w.placement != kPlaceFlight) w.f = Add(w.e, Scale(Unit(Sub(w.f, w.e)), viewDistance));
  KeepInsideWorld(w);
  // At least 300 units a frame are allowed, so the limit mainly catches sudden leaps. Flights and
  // zooms are exempt because they are meant to leap.
  const float limit = std::max(300.0f, kSpeedFactor * viewDistance * w.dt);
  const TW3DVector travelled = Sub(w.e, w.startEye);
  const float tl = Len(travelled);
  if (tl > limit && w.placement != kPlaceFlight && w.zoom == 0.0f) {
    w.e = Add(w.startEye, Scale(travelled, limit / tl));
    w.pushed = true;
  }
  // Grabs and pans are placed from the anchor taken when they began, so renewing it in the middle
  // would make the grabbed point slip.
  if ((w.pushed || w.clamped) && w.placement != kPlaceGrab && w.placement != kPlacePan) {
    if (w.clamped) orbitCentre = w.f;
    zoomDistance = Len(Sub(w.f, w.e));
    if (grabHitLand) grabDepth = ProjectedDistance(w.e, w.f, grabPoint);
    grabDepth = std::max(grabDepth, kCameraSize + 0.1f);
    zoomDistance = std::max(zoomDistance, kCameraSize + 0.1f);
    AnchorDrag(w.e, w.f, true);
  }
  // The fixed focus comes last and wins over the pushes: the eye is set round it again at the
  // distance that resulted.
  if (fixedFocusFlag) {
    w.f = orbitCentre = fixedFocus;
    TW3DVectorFromAngles(w.e, w.f, Len(Sub(w.f, w.e)), w.yaw, w.pitch);
  }
}

// The zones' cylinders push the eye out sideways.
void CameraModeNew3::PushOutOfCylinders(FrameWork& w) {
  if (!ZoneSettings().zonesOn) return;
  for (CameraZone* zn = nearZones; zn; zn = zn->nearNext) {
    if (zn->kind != kZoneCylinder) continue;
    const float reach = zn->radius + kCameraSize;
    float dx = w.e.x - zn->centre.x, dz = w.e.z - zn->centre.z;
    float hd = std::sqrt(dx * dx + dz * dz);
    if (hd >= reach) continue;
    // An eye on the axis has no outward direction, so it is sent out along positive x.
    if (hd < 0.01f) {
      dx = 0.01f;
      dz = 0.0f;
      hd = 0.01f;
    }
    w.e.x = zn->centre.x + dx / hd * reach;
    w.e.z = zn->centre.z + dz / hd * reach;
    if (g.movedByInput) Report(kEventHitCylinder, g.deviceMask);
    w.pushed = true;
  }
}

// Sixteen points on the camera's sphere (rings at every 45 degrees about
// the line of sight `sight`) that lie under the floor push the eye out along
// the floor's normal, half the camera's size at most each.
void CameraModeNew3::PushOffFloor(FrameWork& w, const TW3DVector& sight) {
  const TW3DVector side = Unit(TW3DVector{sight.z, 0.0f, -sight.x});
  const TW3DVector up = Unit(Cross(side, sight));
  // The rings hold 1, 4, 6, 4 and 1 points, 16 in all.
  for (int ring = -2; ring <= 2; ++ring) {
    const int count = (ring == -2 || ring == 2) ? 1 : (ring == 0 ? 6 : 4);
    const float lat = static_cast<float>(ring) * 0.7853982f;
    for (int k = 0; k < count; ++k) {
      const float lon = TW_TWO_PI * static_cast<float>(k) / static_cast<float>(count);
      const float cl = std::cos(lat);
      const TW3DVector unit{cl * std::cos(lon), std::sin(lat), cl * std::sin(lon)};
      TW3DVector p = Add(w.e, Scale(Add(Add(Scale(side, unit.x), Scale(up, unit.y)), Scale(sight, unit.z)), kCameraSize));
      const float floor = FloorHeight(p);
      if (floor > p.y) {
        if (g.movedByInput) Report(kEventHitFloor, g.deviceMask);
        TW3DVector q = p;
        TW3DVector normal{0, 1, 0};
        // The normal is looked up for points that are under the floor and no others, as
        // FloorHeight is enough to find them.
        FloorPoint(q, &normal);
        float depth = Dot(normal, Sub(q, p));
        if (depth > kCameraSize * 0.5f) depth = kCameraSize * 0.5f;
        const TW3DVector push = Scale(normal, depth);
        // The eye moves at once, so the points that follow are tested from the new place and add
        // just what is still needed.
        w.e = Add(w.e, push);
        w.pushed = true;
        const float along = Dot(push, sight);
        if (along > 0.0f) w.f = Add(w.f, Scale(push, along));
      }
    }
  }
}

// Outside the force field the view is moved back onto the nearest point
// inside it (searched round the boundary point), with the field's flash,
// sound, light and mouse kick.
void CameraModeNew3::KeepInsideForceField(FrameWork& w) {
  if (!ZoneSettings().forceFieldOn) {
    g.forceFieldDistance = 1.0e10f;
    return;
  }
  const TW3DVector moved = Sub(w.e, w.startEye);
  // The search for the boundary looks back the way the eye came. An eye that has hardly moved has
  // no such way, so the line to the focus is used.
  const TW3DVector dir = HLen(moved) > 0.01f ? Sub(w.startEye, w.e) : Sub(w.f, w.e);
  TW3DVector boundary;
  if (ForceFieldContains(w.e, dir, &boundary, nullptr) == 1) {
    g.forceFieldDistance = HLen(Sub(w.e, boundary));
    return;
  }
  TW3DVector u = Sub(boundary, w.e);
  u.y = 0.0f;
  u = Unit(u);
  const float radius = dragState == 4 ? 50.0f : 20.0f;
  TW3DVector chosen = boundary;
  // Starts straight ahead from the eye through the boundary point and fans out to both sides in
  // steps of 5.625 degrees. The first spot inside the field wins; if none is found, the boundary
  // point itself is used.
  for (int j = 0; j < 32; ++j) {
    bool found = false;
    for (int sign = -1; sign <= 1; sign += 2) {
      if (j == 0 && sign == 1) continue;
      const float a = static_cast<float>(sign * j) * TW_PI / 32.0f;
      const TW3DVector turned{u.x * std::cos(a) - u.z * std::sin(a), 0.0f, u.x * std::sin(a) + u.z * std::cos(a)};
      const TW3DVector cand = Add(boundary, Scale(turned, radius));
      TW3DVector dummy;
      if (ForceFieldContains(cand, TW3DVector{1, 0, 0}, &dummy, nullptr) == 1) {
        chosen = cand;
        found = true;
        break;
      }
    }
    if (found) break;
  }
  // The shift is horizontal, so the height of the view is kept, and the focus and centre move
  // along so that it still looks the same way.
  const TW3DVector shift{chosen.x - w.e.x, 0.0f, chosen.z - w.e.z};
  w.e = Add(w.e, shift);
  w.f = Add(w.f, shift);
  orbitCentre = Add(orbitCentre, shift);
  w.pushed = true;
  g.forceFieldDistance = 0.0f;
  if (g.movedByInput) Report(kEventHitField, g.deviceMask);
  CurrentGame().Control().StartForceEffect(42);
  CurrentGame().Sound().PlaySampleAt(2, 43, &TW3DCamera::Get().eye);
  TW3DRender::AddDynamicLight(100.0f, w.e.x, w.e.y, w.e.z, 1.0f, 400, 0);
  // Makes GatherInput ignore the controls until they are released, so a held drag stops pushing
  // against the field. A turn is let go on.
  if (dragState != 4) deepGrabFlight = 1;
  FlashForceField(w.e, 200.0f);
}

// The zones' ceiling (absolute, and over the ground): the view slides down
// its line of sight to it; the height margin keeps the room left under it.
void CameraModeNew3::KeepUnderCeiling(FrameWork& w) {
  if (!ZoneSettings().zonesOn) return;
  const CameraZoneSettings& zs = ZoneSettings();
  // A limit that is off counts as 30000. The lower one wins: an absolute limit of 500 beats a
  // ground limit of 200 over land 400 high, which would allow 600.
  float ceiling = zs.absoluteLimitOn ? zs.absoluteLimit : 30000.0f;
  const float groundCeiling = GroundHeightAt(w.e.x, w.e.z) + (zs.groundLimitOn ? zs.groundLimit : 30000.0f);
  if (groundCeiling < ceiling) ceiling = groundCeiling;
  if (ceiling - w.e.y < heightMargin) heightMargin = ceiling - w.e.y;
  if (w.e.y > ceiling) {
    const TW3DVector sight = Sub(w.f, w.e);
    if (std::fabs(sight.y) > 0.01f) {
      // Scaled so that the height falls by exactly the excess. With the eye 10 too high and a
      // sight line that drops 50, the step is 0.2 of that line. A level line cannot lower the eye,
      // hence the test.
      const TW3DVector step = Scale(sight, -(w.e.y - ceiling) / sight.y);
      w.e = Add(w.e, step);
      w.f = Add(w.f, step);
      orbitCentre = Add(orbitCentre, step);
    }
    w.pushed = true;
    if (g.movedByInput) Report(kEventHitCeiling, g.deviceMask);
  }
}

// Outside the editor the eye stays within the world's radius of the map's
// centre.
void CameraModeNew3::KeepInsideWorld(FrameWork& w) {
  if (CurrentGame().Control().EditingMode()) return;
  const float dx = w.e.x - kMapCentre.x, dz = w.e.z - kMapCentre.z;
  const float hd = std::sqrt(dx * dx + dz * dz);
  if (hd > kWorldRadius) {
    // Scales the horizontal offset back to the radius, so the heading from the centre and the
    // height stay the same.
    w.e.x = kMapCentre.x + dx / hd * kWorldRadius;
    w.e.z = kMapCentre.z + dz / hd * kWorldRadius;
    w.clamped = true;
    if (g.movedByInput) Report(kEventHitField, g.deviceMask);
  }
}

// The eye and focus become the camera's targets: eased slower when pushed
// or clamped and while settling after a jump, at once for the fixed height;
// an arc flight sets its own halves. A view that is no number keeps the last
// good one.
void CameraModeNew3::HandOver(FrameWork& w) {
  timeSinceJump += w.dt;
  // Easing times for the targets: 0.3 normally, doubled when clamped and doubled again when
  // pushed, which makes 1.2 with both.
  float t = kNormalEasing;
  if (w.clamped) t *= 2.0f;
  if (w.pushed) t *= 2.0f;
  // Goes evenly from 1.5 right after a jump to the normal time at the end of settling. Halfway, at
  // 0.75 seconds, a normal time of 0.3 gives 0.9.
  if (timeSinceJump <= kSettleTime) t = (t - kSettleTime) * timeSinceJump / kSettleTime + kSettleTime;
  if ((CameraControlFlags & 0x40) && w.eyePivot) t = 1.0f;
  if (!Finite(w.e) || !Finite(w.f)) {
    w.e = lastGoodEye;
    w.f = lastGoodFocus;
  } else {
    lastGoodEye = w.e;
    lastGoodFocus = w.f;
  }
  // An eye almost on its focus has no direction to look in, so it is moved one unit aside.
  if (Len(Sub(w.e, w.f)) * Len(Sub(w.e, w.f)) < 0.1f) w.e.x += 1.0f;
  if (arcFlight) {
    // The second half starts once the first has run for more than 0.75 of its 1.35, before the
    // middle point is reached. The two easings run into each other and the path looks curved.
    if (camera_->eye.x.elapsed > kSettleTime * 0.5f && !arcFirstHalf) {
      camera_->eye.SetTarget(arcEndEye, 1.5f);
      camera_->focus.SetTarget(arcFocus, 1.5f);
      timeSinceJump = 0.0f;
      arcFlight = false;
    } else if (arcFirstHalf) {
      camera_->eye.SetTarget(arcMiddle, 1.35f);
      camera_->focus.SetTarget(arcFocus, 1.35f);
      arcFirstHalf = false;
    }
  } else {
    camera_->eye.SetTarget(w.e, t);
    camera_->focus.SetTarget(w.f, t);
  }
  // Resume flies back to these, so they hold the view as it was shown and not the target it was
  // moving to.
  lastEye = camera_->EyeValue();
  lastFocus = camera_->FocusValue();
}

// The cursor goes back where steering held it; the warp is no motion.
void CameraModeNew3::RestoreCursor() {
  if (CurrentGame().Control().HasLockedTarget()) return;
  // The frame after the key's release still warps, so the cursor reappears where it was when the
  // key went down.
  if (g.turnKey || g.lastTurnKey) CurrentGame().Control().WarpCursor(pinnedX, pinnedY);
}
