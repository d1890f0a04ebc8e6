/*
 * Each camera mode is made by a Create function, which fills it in and pushes it on the camera's
 * stack, and may return null when the mode is refused. HandleInput turns keys and wheel into
 * changes of angle, distance or speed, and UpdateFrame turns that state into an eye and a focus,
 * mostly as targets the camera eases toward. UpdateTurn and IsAlive deal with followed things that
 * have become inactive. The script mode builds on the follow mode and adds tracks, players and
 * fixed points. Several modes give way to CameraModeNew3 when the player grips the landscape.
 */
#include "game/camera/cameramodes.h"

#include <cmath>

#include "game/camera/cameramaths.h"
#include "game/camera/camerainput.h"
#include "game/camera/cameratrack.h"
#include "game/camera/camerazones.h"
#include "game/camera/mainmode.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamething.h"
#include "game/core/state/camerasave.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/maths/angles.h"
#include "tw3dlib/path/spline_path.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/help.h"

namespace {
// Radians, about 13.8 degrees: the least lift of the eye above the followed point when the follow
// mode places it by angles.
constexpr float kMinFollowPitch = 0.24166098f;

// A followed thing in a saved mode: an earlier record with a place, or none
// (a camera item never carries a thing's record).
void CameraTarget(GameArchive& ar, GameThingWithPos*& target) {
  // The archive works on the base type, so the pointer goes through a local. When reading, a thing
  // of the wrong kind leaves target null and fails the archive.
  GameThing* thing = target;
  ArchiveCameraThingRef(ar, thing);
  if (!ar.Reading()) return;
  target = dynamic_cast<GameThingWithPos*>(thing);
  if (thing != nullptr && target == nullptr) ar.Fail("a camera mode follows a thing without a place");
}

// Held keys count as 400 units a second, cut to a whole number: a 0.02 s frame gives 8 or -8, and
// one under 0.0025 s gives 0, the same as no key. If both actions are held the negative one wins.
int32_t KeyAmount(int32_t negativeAction, int32_t positiveAction, float dt) {
  if (CurrentGame().Control().IsActionActive(negativeAction)) return static_cast<int32_t>(dt * -400.0f);
  if (CurrentGame().Control().IsActionActive(positiveAction)) return static_cast<int32_t>(dt * 400.0f);
  return 0;
}

float ScreenWidth() { return static_cast<float>(TW3DCamera::Get().width); }

float Length(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Add(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x + b.x, a.y + b.y, a.z + b.z}; }
TW3DVector Scale(const TW3DVector& a, float k) { return TW3DVector{a.x * k, a.y * k, a.z * k}; }
}  // namespace

// Aims at half the display height above the ground position. For a flock the leader's place is
// used, raised by half the height of the first member if there is one.
TW3DVector FollowedMapPoint(GameThingWithPos* thing) {
  MapCoords leader;
  GameThingWithPos* first = nullptr;
  TW3DVector p;
  if (CurrentGame().World().FlockLeader(thing, &leader, &first)) {
    p = WorldPointOf(leader);
    if (first) p.y += CurrentGame().Display().DisplayHeight(first) * 0.5f;
    return p;
  }
  p = WorldPointOf(thing->GetMapPosition());
  p.y += CurrentGame().Display().DisplayHeight(thing) * 0.5f;
  return p;
}

// Differs from FollowedMapPoint in preferring the displayed position of a single thing, when there
// is one, over its map position. A flock gets the same point from both.
TW3DVector FollowedPoint(GameThingWithPos* thing) {
  MapCoords leader;
  GameThingWithPos* first = nullptr;
  if (CurrentGame().World().FlockLeader(thing, &leader, &first)) return FollowedMapPoint(thing);
  TW3DVector p = WorldPointOf(thing->GetMapPosition());
  TW3DVector display;
  if (CurrentGame().Display().DisplayPosition(thing, &display)) p = display;
  p.y += CurrentGame().Display().DisplayHeight(thing) * 0.5f;
  return p;
}

// ---------------------------------------------------------------- follow

CameraModeFollow::CameraModeFollow(GCamera* camera, float ease, int heading) : CameraMode(camera) {
  easeFactor = ease;
  headingRelative = heading;
}

CameraModeFollow* CameraModeFollow::Create(GCamera* camera, GameThingWithPos* thing, float easeFactor,
                                           int headingRelative, int keepDistance) {
  if (camera->IsModeLocked()) return nullptr;
  auto* mode = new CameraModeFollow(camera, easeFactor, headingRelative);
  // Place also pushes the mode, so the camera holds it by the time Create returns.
  mode->Place(mode, thing, keepDistance);
  return mode;
}

void CameraModeFollow::Place(CameraModeFollow* self, GameThingWithPos* thing, int keepDistance) {
  yawInput = pitchInput = 0;
  orbitAllowed = 1;
  // Comes before the block below, because SetTarget sets distance to eight display heights and
  // keepDistance then overrides it.
  SetTarget(thing);
  TW3DVector display;
  if (keepDistance && thing && CurrentGame().World().IsObjectThing(thing) && CurrentGame().Display().DisplayPosition(thing, &display)) {
    float d = Length(Sub(camera_->EyeValue(), display));
    const float most = 8.0f * CurrentGame().Display().DisplayHeight(thing);
    if (d > most) d = most;
    // Applied last, so 2 wins even for a very small thing. With a height of 3 the limit is 24: an
    // eye 40 away comes in to 24, and one 1 away moves out to 2.
    if (d < 2.0f) d = 2.0f;
    distance = d;
  }
  offsetMode = 0;
  camera_->PushMode(self);
}

// Takes the angles from where eye and focus are heading, not from where they are in mid-move, so
// the new view keeps the direction the camera was settling into. A null thing leaves pitch and
// distance as they were. With headingRelative, yaw is an offset from the thing's own heading and
// starts at 0.
void CameraModeFollow::SetTarget(GameThingWithPos* thing) {
  target = thing;
  if (thing) {
    AnglesBetweenPoints(camera_->EyeTarget(), camera_->FocusTarget(), &yaw, &pitch);
    distance = 8.0f * CurrentGame().Display().DisplayHeight(thing);
  }
  if (headingRelative) yaw = 0.0f;
}

// The given distance isn't limited here; UpdateFrame brings it into 2 to 1500.
void CameraModeFollow::SetTargetAtDistance(GameThingWithPos* thing, float dist) {
  target = thing;
  if (thing) {
    AnglesBetweenPoints(camera_->EyeTarget(), camera_->FocusTarget(), &yaw, &pitch);
    distance = dist;
  }
}

// Seconds for the eased moves: 2 when the mode starts, falling to 1 at two seconds and staying
// there, times easeFactor. With modeTime 1 and easeFactor 0.5 the result is 0.75.
float CameraModeFollow::EasingTime() const {
  const float t = camera_->modeTime;
  return (t > 2.0f ? 1.0f : 2.0f - t / 2.0f) * easeFactor;
}

// On false, out is left unwritten, so callers must test the result before using the point.
bool CameraModeFollow::PlayerPoint(int32_t player, TW3DVector* out) {
  MapCoords p;
  if (!CurrentGame().World().PlayerHandPoint(player, &p)) return false;
  *out = WorldPointOf(p);
  return true;
}

// Picks the focus from GetTarget or the focus player, and the eye from target or the eye player;
// the two choices are separate, so one may follow something the other doesn't. Fixed offsets are
// tried first, then placement by angles. The finished eye is checked against the force field at
// the end.
void CameraModeFollow::UpdateFrame() {
  if (distance <= 2.0f) distance = 2.0f;
  if (distance >= 1500.0f) distance = 1500.0f;
  const float T = EasingTime();
  GameThingWithPos* focusThing = GetTarget();
  if (focusThing && focusThing->AsCreature() != nullptr) {
    float life, first, second;
    CurrentGame().Creatures().CreatureStatus(focusThing, &life, &first, &second);
    CurrentGame().Display().CreatureStatusOverlay(0, 255, 1.0f - life, 1.0f - first, second);
  } else if (focusThing) {
    // A followed villager shows its three status rows.
    float life, first, second;
    if (CurrentGame().World().VillagerStatus(focusThing, &life, &first, &second))
      CurrentGame().Display().CreatureStatusOverlay(0, 255, 1.0f - life, 1.0f - first, second);
  }
  TW3DVector eyePoint{};
  TW3DVector orbitPoint{};
  TW3DVector display;
  bool haveEye = false;
  if (offsetMode && focusThing) {
    // The offsets rule here and distance is derived from them, so HandleInput has to write a zoom
    // back into eyeOffset for it to last.
    distance = Length(Sub(focusOffset, eyeOffset));
    if (CurrentGame().World().IsObjectThing(focusThing) && CurrentGame().Display().DisplayPosition(focusThing, &display)) {
      camera_->focus.SetTarget(Add(display, focusOffset), T);
      eyePoint = Add(display, eyeOffset);
      camera_->eye.SetTarget(eyePoint, T);
      orbitPoint = Add(display, focusOffset);
      haveEye = true;
    }
  }
  // Reached too when offsetMode is set but the thing has no displayed position; the angles then
  // place the eye.
  if (!haveEye) {
    TW3DVector handPoint;
    if (focusThing)
      camera_->focus.SetTarget(FollowedPoint(focusThing), T);
    else if (GetFocusPlayer() != -1 && PlayerPoint(GetFocusPlayer(), &handPoint))
      camera_->focus.SetTarget(handPoint, T);
    if (target) {
      const TW3DVector q = FollowedPoint(target);
      if (pitch < kMinFollowPitch) pitch = kMinFollowPitch;
      float yawUsed = yaw;
      int32_t heading = 0;
      if (headingRelative && CurrentGame().World().MobileHeading(target, &heading))
        yawUsed = yaw - (static_cast<float>(heading) * TW_TWO_PI / 2048.0f - TW_HALF_PI);
      TW3DVectorFromAngles(eyePoint, q, distance, yawUsed, pitch);
      // Runs while both the orbit and the modifier actions are held and no movement key is. Of the
      // viewpoint chosen, the angles are taken over but not the distance.
      if (!headingRelative && orbitAllowed && yawInput == 0 && pitchInput == 0 &&
          CurrentGame().Control().IsActionActive(kCamActionOrbit) && CurrentGame().Control().IsActionActive(kCamActionModifier)) {
        TW3DVector chosenEye, chosenFocus;
        ChooseViewpoint(eyePoint, q, &chosenEye, &chosenFocus);
        AnglesBetweenPoints(chosenEye, q, &yaw, &pitch);
        if (pitch < kMinFollowPitch) pitch = kMinFollowPitch;
        TW3DVectorFromAngles(eyePoint, q, distance, yawUsed, pitch);
      }
      camera_->eye.SetTarget(eyePoint, T);
      orbitPoint = q;
    } else {
      // With neither a thing nor a player's hand to circle, the eye keeps whatever target it had.
      if (GetEyePlayer() == -1 || !PlayerPoint(GetEyePlayer(), &orbitPoint)) return;
      if (pitch < kMinFollowPitch) pitch = kMinFollowPitch;
      TW3DVectorFromAngles(eyePoint, orbitPoint, distance, yaw, pitch);
      camera_->eye.SetTarget(eyePoint, T);
    }
  }
  TW3DVector boundary;
  // A result of 1 leaves the eye target just set. Otherwise the eye is sent to the boundary point
  // and control passes to CameraModeNew3, except in a script mode, which keeps its own placement.
  if (ForceFieldContains(eyePoint, Sub(orbitPoint, eyePoint), &boundary, nullptr) == 1) return;
  if (Type() == CameraModeType::Script) return;
  camera_->eye.SetTarget(boundary, T);
  CameraModeNew3::Create(camera_);
}

void CameraModeFollow::UpdateTurn() {
  // Lets go of the thing once it is inactive, so later frames don't follow it.
  if (target && target->IsActive() == 0) target = nullptr;
}

int CameraModeFollow::IsAlive() { return (target && target->IsActive() != 0) ? 1 : 0; }

void CameraModeFollow::HandleInput(uint32_t flags) {
  CameraInput& in = CameraInputState();
  const float dt = camera_->frameStep;
  pitchInput = KeyAmount(kCamActionForward, kCamActionBack, dt);
  yawInput = KeyAmount(kCamActionLeft, kCamActionRight, dt);
  int32_t q = 0;
  if (CurrentGame().Control().IsActionActive(kCamActionZoomIn))
    q = in.wheelSum != 0 ? in.wheelSum : -120;
  else if (CurrentGame().Control().IsActionActive(kCamActionZoomOut))
    q = in.wheelSum != 0 ? in.wheelSum : 120;
  // Cleared on each call, used or not, so wheel movement doesn't pile up until the next zoom
  // action.
  in.wheelSum = 0;
  // Without wheel movement f is 1. For q = 120 it is (500 - 18) x 0.002 = 0.964, and for q = -120
  // it is 1.036.
  const float f = (static_cast<float>(q) * -0.15f + 500.0f) * 0.002f;
  distance = std::max(2.0f, f * distance);
  if (yawInput != 0 || pitchInput != 0) {
    if (offsetMode) {
      // The first movement key ends the fixed offsets. Angles and distance are read from them, so
      // the view carries on from the same place instead of jumping to old values.
      offsetMode = 0;
      AnglesBetweenPoints(eyeOffset, focusOffset, &yaw, &pitch);
      distance = Length(Sub(eyeOffset, focusOffset));
    }
    const float w = ScreenWidth();
    if (flags & 0x20) {
      // Input equal to the screen's width turns the view by pi, so the turn for one unit shrinks
      // on wider screens.
      yaw -= static_cast<float>(yawInput) * TW_PI / w;
      // Scales rather than adds, so steps are finer close up: at distance 100 an input of -8 gives
      // 492 x 0.002 x 100 = 98.4.
      distance = std::max(2.0f, (static_cast<float>(pitchInput) + 500.0f) * 0.002f * distance);
    } else if (flags & 0x10) {
      yaw -= static_cast<float>(yawInput) * TW_PI / w;
      pitch -= static_cast<float>(pitchInput) * 0.002f;
      // The limits are -45 and 78.75 degrees. UpdateFrame raises low values to kMinFollowPitch
      // when it places the eye by angles.
      if (pitch < -0.7853982f) pitch = -0.7853982f;
      if (pitch > 1.3744469f) pitch = 1.3744469f;
    } else {
      // Movement keys with neither flag set mean the player wants to leave the thing, so this mode
      // stops handling input at once.
      CameraModeNew3::Create(camera_);
      return;
    }
  }
  distance = f * distance;
  if (distance < 2.0f) distance = 2.0f;
  if (distance > 1000.0f) distance = 1000.0f;
  if (offsetMode) {
    TW3DVector d = Sub(eyeOffset, focusOffset);
    const float len = Length(d);
    // Moves the eye along its line from the focus to the new distance. The test for zero length
    // avoids a division by zero.
    eyeOffset = len > 0.0f ? Add(focusOffset, Scale(d, distance / len)) : focusOffset;
  }
  if (CurrentGame().Control().PointerState() == kPointerGripLandscape) CameraModeNew3::Create(camera_);
}

// Puts the camera at its goal without easing. Unlike UpdateFrame it works from map positions when
// it places by angles, and circles focusThing in preference to target.
void CameraModeFollow::SnapToTarget() {
  GameThingWithPos* focusThing = GetTarget();
  TW3DVector display;
  if (offsetMode && focusThing && CurrentGame().World().IsObjectThing(focusThing) && CurrentGame().Display().DisplayPosition(focusThing, &display)) {
    camera_->focus.SetTarget(Add(display, focusOffset), 0.0f);
    camera_->eye.SetTarget(Add(display, eyeOffset), 0.0f);
    camera_->modeTime = 2.0f;
    return;
  }
  TW3DVector handPoint;
  if (focusThing)
    camera_->focus.Reset(FollowedMapPoint(focusThing));
  else if (GetFocusPlayer() != -1 && PlayerPoint(GetFocusPlayer(), &handPoint))
    camera_->focus.Reset(handPoint);
  TW3DVector e;
  if (target) {
    if (pitch < kMinFollowPitch) pitch = kMinFollowPitch;
    float yawUsed = yaw;
    int32_t heading = 0;
    if (headingRelative && CurrentGame().World().MobileHeading(target, &heading))
      yawUsed = yaw - (static_cast<float>(heading) * TW_TWO_PI / 2048.0f - TW_HALF_PI);
    TW3DVectorFromAngles(e, FollowedMapPoint(focusThing ? focusThing : target), distance, yawUsed, pitch);
    camera_->eye.Reset(e);
  } else if (GetEyePlayer() != -1 && PlayerPoint(GetEyePlayer(), &handPoint)) {
    if (pitch < kMinFollowPitch) pitch = kMinFollowPitch;
    TW3DVectorFromAngles(e, handPoint, distance, yaw, pitch);
    camera_->eye.Reset(e);
  }
  // Two seconds is where EasingTime reaches its shortest time, so the frames that follow don't
  // begin with the slow opening ease.
  camera_->modeTime = 2.0f;
}

// One list of calls serves both saving and loading, so adding or moving a field changes the
// record's layout. Key input isn't saved and is cleared on loading.
void CameraModeFollow::Archive(GameArchive& ar) {
  ar.Field(yaw);
  ar.Field(pitch);
  ar.Field(distance);
  ar.Field(easeFactor);
  ar.Field(headingRelative);
  ar.Field(offsetMode);
  ar.Vector(focusOffset);
  ar.Vector(eyeOffset);
  CameraTarget(ar, target);
  ar.Field(orbitAllowed);
  if (ar.Reading()) yawInput = pitchInput = 0;
}

// ---------------------------------------------------------------- script

CameraModeScript* CameraModeScript::Create(GCamera* camera) {
  if (camera->IsModeLocked()) return nullptr;
  auto* mode = new CameraModeScript(camera);
  mode->Place(mode, nullptr, 0);
  mode->alive = 1;
  mode->focusThing = nullptr;
  // Must be null before Reset, which passes the pointer to FreeCameraTrack.
  mode->track = nullptr;
  mode->Reset();
  return mode;
}

CameraModeScript::~CameraModeScript() { StopTrack(); }

void CameraModeScript::Reset() {
  // The followed target is not cleared here; only the focus side, the track and both player
  // numbers are.
  focusThing = nullptr;
  alive = 1;
  StopTrack();
  focusPlayer = eyePlayer = -1;
}

// Runs from nearly all the setters and also when no track is loaded. Clearing the pointer keeps a
// second call from freeing the same track again.
void CameraModeScript::StopTrack() {
  FreeCameraTrack(track);
  track = nullptr;
}

void CameraModeScript::PlayTrack(int32_t number) {
  // Frees the previous track before the new one replaces the pointer. If loading gives null, the
  // mode goes on as a plain follow mode.
  Reset();
  track = LoadCameraTrack(number);
  trackTime = 0;
}

void CameraModeScript::SetFocusThing(GameThingWithPos* thing) {
  StopTrack();
  focusPlayer = -1;
  // An inactive thing counts as none.
  focusThing = (thing && thing->IsActive()) ? thing : nullptr;
}

void CameraModeScript::SetFocusPlayer(int32_t n) {
  StopTrack();
  SetFocusThing(nullptr);
  // Set last, because SetFocusThing puts focusPlayer back to -1.
  focusPlayer = n;
}

void CameraModeScript::SetEyePlayer(int32_t n) {
  StopTrack();
  // UpdateFrame looks at the eye player only when target is null, so the thing has to go first.
  SetTarget(nullptr);
  eyePlayer = n;
}

// Every other source of the focus is dropped, since UpdateFrame would otherwise move the focus
// away from p on the next frame. Reset jumps there at once; MoveFocusTo does the same with easing.
void CameraModeScript::SetFocusNow(const TW3DVector& p) {
  StopTrack();
  SetFocusThing(nullptr);
  focusPlayer = -1;
  camera_->focus.Reset(p);
}

void CameraModeScript::SetEyeNow(const TW3DVector& p) {
  StopTrack();
  SetTarget(nullptr);
  eyePlayer = -1;
  camera_->eye.Reset(p);
}

void CameraModeScript::MoveFocusTo(const TW3DVector& p, float seconds) {
  StopTrack();
  SetFocusThing(nullptr);
  focusPlayer = -1;
  camera_->focus.SetTarget(p, seconds);
}

// The eye's counterpart of MoveFocusTo: target and eye player go, so that no later frame replaces
// this move.
void CameraModeScript::MoveEyeTo(const TW3DVector& p, float seconds) {
  StopTrack();
  SetTarget(nullptr);
  eyePlayer = -1;
  camera_->eye.SetTarget(p, seconds);
}

int CameraModeScript::HasArrived() {
  // UpdateFrame stops trackTime exactly at the duration, so this stays true once the end is
  // reached.
  if (track) return trackTime >= track->eyePath->Duration() ? 1 : 0;
  return CameraMode::HasArrived();
}

void CameraModeScript::UpdateFrame() {
  if (track) {
    trackTime += CurrentGame().Display().LastFrameMilliseconds();
    const int32_t length = track->eyePath->Duration();
    if (trackTime < 0) trackTime = 0;
    // Holds the last point of the track after its end instead of running past it.
    if (trackTime > length) trackTime = length;
    SplinePathCursor cursor;
    cursor.Init(track->eyePath);
    TW3DVector e, f;
    cursor.Evaluate(trackTime, e);
    // The focus is read at the segment and parameter found for the eye, not at its own time. That
    // keeps the two paths in step and needs them to have matching segments.
    track->focusPath->GetPointAt(cursor.segment, cursor.parameter, f);
    camera_->SetPositionFromScript(e, f);
  }
  // Runs during a track as well. With no thing and no player to follow it changes neither eye nor
  // focus, so the track's position stands.
  CameraModeFollow::UpdateFrame();
}

void CameraModeScript::UpdateTurn() {
  // The focus thing is held apart from target, so each needs its own check.
  if (focusThing && focusThing->IsActive() == 0) focusThing = nullptr;
  CameraModeFollow::UpdateTurn();
}

// ---------------------------------------------------------------- free

CameraModeFree* CameraModeFree::Create(GCamera* camera) {
  if (camera->IsModeLocked()) return nullptr;
  auto* mode = new CameraModeFree(camera);
  camera->PushMode(mode);
  return mode;
}

// Only records the input; UpdateFrame applies it and then clears it.
void CameraModeFree::HandleInput(uint32_t flags) {
  const float dt = static_cast<float>(CurrentGame().Display().LastFrameMilliseconds()) * 0.001f;
  inputFlags = flags & 0xFFFF;
  pitchInput = KeyAmount(kCamActionForward, kCamActionBack, dt);
  yawInput = KeyAmount(kCamActionLeft, kCamActionRight, dt);
}

void CameraModeFree::UpdateFrame() {
  const float dt = static_cast<float>(CurrentGame().Display().LastFrameMilliseconds()) * 0.001f;
  TW3DVector e = camera_->EyeValue();
  TW3DVector f = camera_->FocusValue();
  const float d = Length(Sub(e, f));
  float yaw = 0.0f, pitch = 0.0f;
  // Measured from the eye to the focus, the reverse of the follow mode, so these angles say where
  // the camera looks. That is why a sideways key adds to yaw below, where the follow mode
  // subtracts.
  AnglesBetweenPoints(f, e, &yaw, &pitch);
  TW3DVector forward = Sub(f, e);
  const float fl = Length(forward);
  if (fl > 0.0f) forward = Scale(forward, 1.0f / fl);
  // Level and at right angles to the view: looking along +z gives +x. Looking straight up or down
  // makes it zero, and the length tests then leave it zero rather than divide.
  TW3DVector side{forward.z, 0.0f, -forward.x};
  const float sl = Length(side);
  if (sl > 0.0f) side = Scale(side, 1.0f / sl);
  TW3DVector up;
  forward.Cross(up, side);
  const float ul = Length(up);
  if (ul > 0.0f) up = Scale(up, 1.0f / ul);
  // Drag: in 0.2 s without a push the speed falls to e^-1, about 37 percent.
  speed *= static_cast<float>(std::exp(static_cast<double>(-5.0f * dt)));
  const TW3DCamera& cam = TW3DCamera::Get();
  const float W = static_cast<float>(cam.width), H = static_cast<float>(cam.height);
  if (CurrentGame().Control().PointerState() == kPointerGripLandscape) {
    const CameraInput& in = CameraInputState();
    // The cursor's distance from the screen's centre sets the turning rate: at the right edge it
    // is 0.5 x 1.1 = 0.55 radians a second, in the middle none.
    yaw += (static_cast<float>(in.cursorX) / W - 0.5f) * dt * 1.1f;
    pitch -= (static_cast<float>(in.cursorY) / H - 0.5f) * dt * 1.1f;
    speed += dt;
  }
  const TW3DVector move = Scale(forward, speed * 5.0f);
  e = Add(e, move);
  f = Add(f, move);
  const float yi = static_cast<float>(yawInput), pi = static_cast<float>(pitchInput);
  // Flag 0x20 slides sideways and vertically, 0x10 turns on the spot, and neither slides sideways
  // and along the view.
  if (inputFlags & 0x20) {
    const TW3DVector m = Scale(Sub(Scale(side, yi), Scale(up, pi)), 0.05f);
    e = Add(e, m);
    f = Add(f, m);
  } else if (inputFlags & 0x10) {
    yaw += yi * TW_PI / W;
    pitch -= pi * 0.002f;
    if (pitch < -3.0f) pitch = -3.0f;
    if (pitch > 3.0f) pitch = 3.0f;
  } else {
    const TW3DVector m = Scale(Sub(Scale(side, yi), Scale(forward, pi)), 0.05f);
    e = Add(e, m);
    f = Add(f, m);
  }
  // Used up here, so one recorded input doesn't act on a second frame.
  yawInput = pitchInput = 0;
  // Rebuilds the focus from the moved eye and the new angles at the old distance d, which is how
  // turning takes effect. Both points are then set without easing.
  TW3DVectorFromAngles(f, e, d, yaw, pitch);
  camera_->focus.Reset(f);
  camera_->eye.Reset(e);
}

void CameraModeFree::Archive(GameArchive& ar) {
  ar.Field(speed);
  ar.Field(yawInput);
  ar.Field(pitchInput);
  ar.Field(inputFlags);
}

// ---------------------------------------------------------------- follow heading

float& CameraModeFollowHeading::RememberedHeading() {
  // One value shared by all modes of this class, starting at 0 and outliving each of them. It
  // isn't part of Archive, so loading doesn't restore it.
  static float heading = 0.0f;
  return heading;
}

// Asks about neither a mode lock nor the current top mode, so the new mode is pushed each time.
CameraModeFollowHeading* CameraModeFollowHeading::Create(GCamera* camera, GameThingWithPos* thing, float spin,
                                                         float pitch, float distance, float spinRate) {
  auto* mode = new CameraModeFollowHeading(camera);
  mode->target = thing;
  mode->spin = spin;
  mode->pitch = pitch;
  mode->distance = distance;
  mode->spinRate = spinRate;
  camera->PushMode(mode);
  return mode;
}

int CameraModeFollowHeading::IsAlive() { return (target && target->IsActive() != 0) ? 1 : 0; }

void CameraModeFollowHeading::UpdateFrame() {
  if (!target) return;
  // The advisers may remark on the view following the heading.
  CurrentGame().Help().FollowHeadingGuidance();
  TW3DVector q = WorldPointOf(target->GetMapPosition());
  q.y += CurrentGame().Display().DisplayHeight(target) * 0.5f;
  // spinRate is an angle per call, not per second. The single subtraction below is enough while
  // spin and spinRate are each no more than a turn.
  spin += spinRate;
  if (spin > TW_TWO_PI) spin -= TW_TWO_PI;
  float h = CurrentGame().World().ThingHeading(target);
  if (h > TW_TWO_PI) h -= TW_TWO_PI;
  float heading;
  if (CurrentGame().World().ThingHeadingLocked(target)) {
    // While the thing's heading is locked, the last angle worked out is used again, so the camera
    // holds still instead of swinging round.
    heading = RememberedHeading();
  } else {
    float s = h + spin;
    if (s > TW_TWO_PI) s -= TW_TWO_PI;
    // The camera angle runs against the thing's heading: heading 1 and spin 0.5 give 2 pi - 1.5,
    // about 4.78.
    heading = TW_TWO_PI - s;
    RememberedHeading() = heading;
  }
  // At least 3.6 degrees of lift. The stored pitch isn't changed, so the archive keeps the value
  // given to Create.
  const float pitchUsed = pitch > 0.06283186f ? pitch : 0.06283186f;
  TW3DVector e;
  TW3DVectorFromAngles(e, q, distance, heading, pitchUsed);
  const float t = camera_->modeTime;
  // The follow mode's easing curve without its easeFactor.
  const float T = t > 2.0f ? 1.0f : 2.0f - t / 2.0f;
  camera_->eye.SetTarget(e, T);
  camera_->focus.SetTarget(q, T);
}

void CameraModeFollowHeading::Archive(GameArchive& ar) {
  ar.Field(spin);
  ar.Field(pitch);
  ar.Field(distance);
  ar.Field(spinRate);
  CameraTarget(ar, target);
}

// ---------------------------------------------------------------- creature interaction

CameraModeCtrInteract* CameraModeCtrInteract::Create(GCamera* camera, const CreatureBodyView* body) {
  if (camera->IsModeLocked()) return nullptr;
  CameraMode* top = camera->Top();
  // A second request while this mode is on top is refused, so it isn't stacked twice.
  if (top && top->Type() == CameraModeType::CtrInteract) return nullptr;
  auto* mode = new CameraModeCtrInteract(camera);
  // Keeps the pointer and reads it every frame to track the creature, so the body must outlive the
  // mode or the pointer be cleared.
  mode->body = body;
  camera->PushMode(mode);
  CurrentGame().Display().CreatureStatusOverlay(0, 0, 0.0f, 0.0f, 0.0f);
  return mode;
}

void CameraModeCtrInteract::UpdateFrame() {
  if (!body) return;
  const TW3DVector& p = body->position;
  const float s = body->scale;
  const float a = body->facing;
  const float L = 15.0f - 10.5f * s;
  // Scales the offset (30 across, L up) to a length of 22.5 x s, so the creature fills a similar
  // part of the view at any size. For s = 1, L is 4.5 and m about 0.742: the eye is 22.3 away and
  // 3.3 above the focus. Smaller creatures have a larger L and are seen from a steeper angle.
  const float m = 22.5f * s / std::sqrt(L * L + 900.0f);
  const TW3DVector focus{p.x, p.y + 7.5f * s, p.z};
  const TW3DVector eye{p.x + 30.0f * m * std::sin(a), p.y + 7.5f * s + L * m, p.z - 30.0f * m * std::cos(a)};
  camera_->focus.SetTarget(focus, 0.7f);
  camera_->eye.SetTarget(eye, 0.7f);
}

// ---------------------------------------------------------------- dance

CameraModeDance* CameraModeDance::Create(GCamera* camera, DanceCameraLink* dance) {
  if (camera->IsModeLocked()) return nullptr;
  auto* mode = new CameraModeDance(camera);
  mode->dance = dance;
  mode->active = 1;
  camera->PushMode(mode);
  return mode;
}

void CameraModeDance::UpdateFrame() {
  if (!dance) return;
  // The ended flag is a message from the dance; clearing it with cameraStarted acknowledges it.
  if (dance->ended) {
    dance->ended = 0;
    dance->cameraStarted = 0;
    active = 0;
  }
  if (!dance->heldObject) {
    active = 0;
    // Has to stay the last step, as no member may be touched after it.
    camera_->ResetModes();  // deletes this mode
  }
}

// Not a pure query: it acknowledges an ended dance in the same way as UpdateFrame, whichever of
// them sees the flag first.
int CameraModeDance::IsAlive() {
  if (!active || !dance) return 0;
  if (!dance->active) return 0;
  if (dance->ended) {
    dance->ended = 0;
    dance->cameraStarted = 0;
    return 0;
  }
  return 1;
}

void CameraModeDance::HandleInput(uint32_t) {
  // Gripping the landscape ends the mode through IsAlive, without creating another one here.
  if (CurrentGame().Control().PointerState() == kPointerGripLandscape) active = 0;
}

// ---------------------------------------------------------------- particle path

CameraModePath* CameraModePath::Create(GCamera* camera, CameraPathSource* source) {
  CameraMode* top = camera->Top();
  if (top && top->AllowsNewMode() == 0) return nullptr;
  auto* mode = new CameraModePath(camera);
  mode->pathSource = source;
  // The source pointer is kept and asked for a position each frame.
  mode->alive = 1;
  mode->NearIn();
  camera->PushMode(mode);
  return mode;
}

// Brings the near plane to 0.1 so that things very close to the eye still draw. The change is made
// on the shared engine camera, so each call needs a Suspend after it; a second call without one
// would save 0.1 as the distance to restore.
void CameraModePath::NearIn() {
  TW3DCamera& cam = TW3DCamera::Get();
  savedNear = cam.nearDistance;
  cam.nearDistance = 0.1f;
  // The near plane's half sizes depend on its distance and must change with it. A field of view of
  // 90 degrees gives a half width of 0.1.
  cam.nearHalfWidth = std::tan(cam.fov / 2.0f) * 0.1f;
  cam.nearHalfHeight = cam.nearHalfWidth / cam.aspect;
}

void CameraModePath::Resume() { NearIn(); }

// Undoes NearIn with the same formulas, shows the hand again and tells the source that it no
// longer has the camera.
void CameraModePath::Suspend() {
  TW3DCamera& cam = TW3DCamera::Get();
  cam.nearDistance = savedNear;
  cam.nearHalfWidth = std::tan(cam.fov / 2.0f) * savedNear;
  cam.nearHalfHeight = cam.nearHalfWidth / cam.aspect;
  CurrentGame().Control().ShowHand();
  if (pathSource) pathSource->CameraReleased();
}

void CameraModePath::UpdateFrame() {
  // The source gets the camera's own eased eye and focus and moves them itself.
  if (pathSource) pathSource->DriveCamera(camera_->eye, camera_->focus);
}

void CameraModePath::HandleInput(uint32_t) {
  const float dt = camera_->frameStep;
  const int32_t f = KeyAmount(kCamActionForward, kCamActionBack, dt);
  const int32_t s = KeyAmount(kCamActionLeft, kCamActionRight, dt);
  // A movement key is enough to break away here, with no regard to flags.
  if (f != 0 || s != 0 || CurrentGame().Control().PointerState() == kPointerGripLandscape) CameraModeNew3::Create(camera_);
}

// ---------------------------------------------------------------- two objects

CameraModeTwoObjects* CameraModeTwoObjects::Create(GCamera* camera, GameThingWithPos* a, GameThingWithPos* b) {
  CameraMode* top = camera->Top();
  if (top && top->Type() == CameraModeType::TwoObjects) {
    auto* t = static_cast<CameraModeTwoObjects*>(top);
    // Asking again for the pair already shown does nothing, so its easing and the player's
    // adjustments aren't restarted. The same two in the other order count as a new pair.
    if (t->twoThings && t->first == a && t->second == b) return nullptr;
  }
  auto* mode = new CameraModeTwoObjects(camera);
  mode->first = a;
  mode->second = b;
  mode->twoThings = 1;
  mode->distanceFactor = 1.0f;
  camera->PushMode(mode);
  return mode;
}

CameraModeTwoObjects* CameraModeTwoObjects::Create(GCamera* camera, GameThingWithPos* a, const TW3DVector& p) {
  CameraMode* top = camera->Top();
  if (top && top->Type() == CameraModeType::TwoObjects) {
    auto* t = static_cast<CameraModeTwoObjects*>(top);
    // The point must match exactly; any difference makes a new mode.
    if (!t->twoThings && t->first == a && t->point.x == p.x && t->point.y == p.y && t->point.z == p.z) return nullptr;
  }
  auto* mode = new CameraModeTwoObjects(camera);
  mode->first = a;
  mode->point = p;
  mode->twoThings = 0;
  mode->distanceFactor = 1.2f;
  camera->PushMode(mode);
  return mode;
}

int CameraModeTwoObjects::IsAlive() {
  if (twoThings) {
    // Both things are needed when two are shown, but just the first when the other end is a fixed
    // point.
    if (!first || !second || first->IsActive() != 1 || second->IsActive() != 1) return 0;
  } else if (!first || first->IsActive() != 1) {
    return 0;
  }
  return alive;
}

void CameraModeTwoObjects::UpdateFrame() {
  if (!first || (twoThings && !second)) return;
  const float t = camera_->modeTime;
  // Easing time from 2 seconds down to 1 over the first 1.5 seconds of the mode.
  const float w = t > 1.5f ? 1.0f : 2.0f - t / 1.5f;
  const TW3DVector A = WorldPointOf(first->GetMapPosition());
  const TW3DVector B = twoThings ? WorldPointOf(second->GetMapPosition()) : point;
  const float hA = CurrentGame().Display().DisplayHeight(first);
  const float hB = twoThings ? CurrentGame().Display().DisplayHeight(second) : 1.0f;
  // Midway between the two, raised by the average of their half heights: heights 4 and 2 add 1.5.
  // A fixed point counts as 1 high.
  TW3DVector focus{(A.x + B.x) / 2.0f, (A.y + B.y) / 2.0f + (hA + hB) * 0.25f, (A.z + B.z) / 2.0f};
  camera_->focus.SetTarget(focus, w);
  if (pitch < 0.24166098f) pitch = 0.24166098f;
  const float rA = CurrentGame().World().IsObjectThing(first) ? CurrentGame().World().ThingRadius(first) : 30.0f;
  const float rB = twoThings ? (CurrentGame().World().IsObjectThing(second) ? CurrentGame().World().ThingRadius(second) : 30.0f) : 30.0f;
  float m = hA;
  if (twoThings && hB > m) m = hB;
  if (m < 0.0f) m = 0.0f;
  const float dx = B.x - A.x, dz = B.z - A.z;
  // Far enough back for the gap and both radii, plus room for the taller one. Radii 5 and 30 with
  // a gap of 65, factor 1.2 and height 10 give 100 x 1.2 + 14 = 134.
  const float D = (rB + std::sqrt(dx * dx + dz * dz) + rA) * distanceFactor + m * 1.4f;
  float yaw = yawOffset;
  // Measured from the line between the two, so the camera swings round with them as they move.
  // When one is right above the other that line has no heading, and the offset is used alone.
  if (std::fabs(dx) > 0.01f || std::fabs(dz) > 0.01f) yaw = yawOffset - TW3DVector{dx, 0.0f, dz}.GetHeading();
  TW3DVector e;
  TW3DVectorFromAngles(e, focus, D, yaw, pitch);
  camera_->eye.SetTarget(e, w);
}

void CameraModeTwoObjects::HandleInput(uint32_t flags) {
  const float dt = camera_->frameStep;
  const int32_t f = KeyAmount(kCamActionForward, kCamActionBack, dt);
  const int32_t s = KeyAmount(kCamActionLeft, kCamActionRight, dt);
  if (f != 0 || s != 0) {
    // Sideways keys turn the view whatever the flags say; flag 0x20 decides whether forward and
    // back change distance or pitch.
    yawOffset -= static_cast<float>(s) * TW_PI / ScreenWidth();
    if (flags & 0x20) {
      // An input of 8 multiplies the factor by 508 x 0.002 = 1.016, and -8 by 0.984.
      distanceFactor = distanceFactor * (static_cast<float>(f) + 500.0f) * 0.002f;
      if (distanceFactor > 20.0f) distanceFactor = 20.0f;
    } else {
      pitch -= static_cast<float>(f) * 0.002f;
      if (pitch < -0.7853982f) pitch = -0.7853982f;
      if (pitch > 1.3744469f) pitch = 1.3744469f;
    }
  }
  if (CurrentGame().Control().PointerState() == kPointerGripLandscape) CameraModeNew3::Create(camera_);
}
