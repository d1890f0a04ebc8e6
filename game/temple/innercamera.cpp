/*
 * Moves a room's camera by setting desired points for eye and target and letting smoothed values
 * chase them. Each Update sets the view, picks the place under the pointer, lets Fly choose the
 * desired points and perhaps request a state, lets ApplyRequestedState enter that state, then
 * advances the eases. The flight follows a loaded path, then hands over to a steered free look;
 * leaving runs on eases of its own. Services are optional throughout, so each use is guarded by a
 * null test.
 */
#include "game/temple/innercamera.h"

#include <algorithm>
#include <cmath>

#include "game/temple/templedoors.h"
#include "game/temple/templemanager.h"
#include "game/temple/templescene.h"
#include "tw3dlib/camera/camera.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// Doubles as the limit of the middle zone in Update and as the least distance at which
// GetPointedSector accepts a hit.
constexpr float kAxisRadius = 16.0f;
constexpr float kNearDistance = 0.2f;
constexpr int32_t kFocusSample = 46;

// The factor is not clamped here; the blends in Fly limit theirs to 1 before calling.
TW3DVector Lerp(const TW3DVector& a, const TW3DVector& b, float f) {
  return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

void ResetTo(SmoothFloat (&v)[3], const TW3DVector& p) {
  v[0].Reset(p.x);
  v[1].Reset(p.y);
  v[2].Reset(p.z);
}

TW3DVector ValueOf(const SmoothFloat (&v)[3]) { return {v[0].value, v[1].value, v[2].value}; }

// Both points start eases of the same length to their places.
void EaseTo(SmoothFloat (&v)[3], const TW3DVector& p, float seconds) {
  v[0].SetTarget(p.x, 0.0f, seconds);
  v[1].SetTarget(p.y, 0.0f, seconds);
  v[2].SetTarget(p.z, 0.0f, seconds);
}

}  // namespace

// Without services or a fade the level is 0, so Update's fade test never swallows a button.
float InnerCamera::FadeLevel() const { return services_ != nullptr && services_->fade != nullptr ? services_->fade->level : 0.0f; }

// An empty name reloads the remembered one, which is how EnsurePath gets a path back. The old path
// is freed before the new one loads, so after a failure the caller can't fall back on it.
bool InnerCamera::LoadPath(const std::string& name) {
  if (!name.empty()) pathName = name.substr(0, 255);
  FreePath();
  std::string why;
  return path_.Load(pathName, &why);
}

void InnerCamera::ApplyView() {
  TW3DCamera& cam = TW3DCamera::Get();
  // The near plane's half sizes follow from its distance, so the three must be set together: width
  // from the field of view, height from width over aspect.
  cam.nearDistance = kNearDistance;
  cam.nearHalfWidth = std::tan(cam.fov / 2.0f) * kNearDistance;
  cam.nearHalfHeight = cam.nearHalfWidth / cam.aspect;
  TW3DCamera::SetLookAt(Eye(), Target());
}

void InnerCamera::Load(const std::string& name) {
  progress = 0.0f;
  blendFromCarried = blendToEnd = false;
  time = sinceReset = 0.0f;
  turnRates = velocity = {};
  focusedSubMesh = -1;
  pointedSector = -1;
  // The eases start at the present view, so if the path doesn't load the camera stays where it
  // was.
  const TW3DCamera& cam = TW3DCamera::Get();
  ResetTo(eye, cam.eye);
  ResetTo(target, cam.target);
  state = kSettled;
  LoadPath(name);
  state = kPath;
  if (path_.Loaded()) {
    TW3DVector e, t;
    path_.Evaluate(0, &e, &t);
    ResetTo(eye, e);
    ResetTo(target, t);
    desiredEye = e;
    desiredTarget = t;
    // The last key serves three uses: the end the path blends to, and the saved and rest points a
    // departure flies through unless LeaveForHubBySector replaces them.
    const TempleCameraKey& last = path_.Keys().back();
    endEye = last.eye;
    endTarget = last.target;
    restEye = savedEye = last.eye;
    restTarget = savedTarget = last.target;
  }
}

void InnerCamera::EnsurePath() {
  if (!path_.Loaded() && !pathName.empty()) LoadPath({});
}

// Meets the ray with an endless upright cylinder about the centre and, if asked, the level plane
// through the centre, and keeps the nearer hit. Angle and distance are measured about the centre,
// while point and height are in world space. On a miss `out` is left untouched.
bool InnerCamera::PickRay(const TW3DVector& origin, const TW3DVector& direction, const TW3DVector& centre,
                          float radius, bool floorPick, InnerCameraPick* out) {
  const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  if (!(len > 0.0f)) return false;
  const TW3DVector d{direction.x / len, direction.y / len, direction.z / len};
  const TW3DVector o{origin.x - centre.x, origin.y - centre.y, origin.z - centre.z};
  // The wall: the drum's entering root from outside, its leaving root from
  // inside.
  float wallT = -1.0f;
  const float a = d.x * d.x + d.z * d.z;
  // A nearly vertical ray has no usable wall hit, and the roots below divide by this value.
  if (a > 1e-9f) {
    const float b = 2.0f * (o.x * d.x + o.z * d.z);
    const float c = o.x * o.x + o.z * o.z - radius * radius;
    const float disc = b * b - 4.0f * a * c;
    if (disc >= 0.0f) {
      const float root = std::sqrt(disc);
      // The sign of c tells whether the ray starts outside the cylinder. From the centre along x
      // with radius 10: a = 1, b = 0, c = -100, root = 20, so t = 10.
      const float t = c > 0.0f ? (-b - root) / (2.0f * a) : (-b + root) / (2.0f * a);
      if (t > 0.0f) wallT = t;
    }
  }
  float floorT = -1.0f;
  if (floorPick && std::fabs(d.y) > 0.01f) {
    const float t = -o.y / d.y;
    if (t > 0.0f) floorT = t;
  }
  bool onFloor;
  float t;
  if (wallT > 0.0f && (floorT <= 0.0f || wallT <= floorT)) {
    t = wallT;
    onFloor = false;
  } else if (floorT > 0.0f) {
    t = floorT;
    onFloor = true;
  } else {
    return false;
  }
  const TW3DVector rel{o.x + d.x * t, o.y + d.y * t, o.z + d.z * t};
  out->floor = onFloor;
  // A wall hit gets the reversed ray as its normal, not the cylinder's own, so it faces the eye.
  out->normal = onFloor ? TW3DVector{0, 1, 0} : TW3DVector{-d.x, -d.y, -d.z};
  out->distance = std::sqrt(rel.x * rel.x + rel.z * rel.z);
  out->angle = std::atan2(rel.z, rel.x);
  out->point = {rel.x + centre.x, rel.y + centre.y, rel.z + centre.z};
  out->height = out->point.y;
  return true;
}

bool InnerCamera::Pick(int32_t x, int32_t y, const TW3DVector& centre, float radius, bool floorPick,
                       InnerCameraPick* out) {
  TW3DVector from, direction;
  PointerRay(x, y, &from, &direction);
  return PickRay(from, direction, centre, radius, floorPick, out);
}

// The direction joins two depths on the pixel's line and is not of unit length; PickRay normalises
// it.
void InnerCamera::PointerRay(int32_t x, int32_t y, TW3DVector* from, TW3DVector* direction) {
  TW3DVector nearPoint, farPoint;
  TW3DCamera::ScreenToWorldRay(x, y, nearPoint, 0.0f);
  TW3DCamera::ScreenToWorldRay(x, y, farPoint, 10.0f);
  *from = TW3DCamera::Get().eye;
  *direction = {farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z};
}

// Returns which of eight wall sectors, 45 degrees apart, the pointer is on. It isn't a pure query:
// in the settled state it also closes the doors. The floor is picked too, so a floor hit nearer
// than the wall gives no sector.
int32_t InnerCamera::GetPointedSector(const TempleScene& scene, int32_t x, int32_t y, float radius, bool wide) {
  (void)scene;
  if (state == kSettled && services_ != nullptr && services_->doors != nullptr) services_->doors->Close();
  InnerCameraPick hit;
  if (!Pick(x, y, {0, 0, 0}, radius, true, &hit) || hit.floor || hit.distance <= kAxisRadius || hit.height <= 7.0f ||
      hit.height >= 23.0f)
    return kNoSector;
  // The offset is a full turn plus about 0.175, which keeps c positive for every atan2 result and
  // puts a sector's middle at 0.175. Angle 0 gives 6.458; eight steps leave 0.175, and 8 % 8 is
  // sector 0. Angle pi/2 takes ten steps and gives sector 2.
  float c = hit.angle + 6.4581857f;
  int32_t steps = 0;
  while (c > kPi / 4.0f) {
    c -= kPi / 4.0f;
    ++steps;
  }
  // The window lies around 0.175: 0.1 to 0.25 when wide, 0.13 to 0.22 otherwise. Between windows
  // there is no sector.
  const float margin = wide ? 0.1f : 0.13f;
  return margin < c && c < 0.35f - margin ? steps % 8 : kNoSector;
}

int32_t InnerCamera::Update(const TempleScene& scene, float dt, int32_t button, int32_t button2, int32_t x, int32_t y,
                            bool holdsPointer) {
  // The muted value is also what is stored as previousButton below, so a button held through the
  // fade counts as up until the fade has dropped.
  if ((button == 1 && !holdsPointer) || FadeLevel() > 0.2f) button = 0;
  ApplyView();
  eyeEase = targetEase = 0.5f;
  // Set before Fly so that a state running its own eases can clear it for this update alone.
  easingMark_ = true;
  const TW3DCamera& cam = TW3DCamera::Get();
  InnerCameraPick hit;
  if (Pick(x, y, scene.centre, scene.radius, scene.floorPick != 0, &hit)) {
    pointer = hit;
    hitNormal = hit.normal;
    // 1 is the middle zone, whether floor or wall was hit, 2 the floor beyond it, 3 the wall. On a
    // miss only place changes, and pointer keeps its last hit.
    place = hit.distance < kAxisRadius ? 1 : (hit.floor ? 2 : 3);
  } else {
    place = -1;
  }
  // Maps pixels to -1 to 1 across the screen: at width 640, x = 0 gives -1, 320 gives 0 and 640
  // gives 1.
  pointerX = static_cast<float>(x) / (static_cast<float>(cam.width) / 2.0f) - 1.0f;
  pointerY = static_cast<float>(y) / (static_cast<float>(cam.height) / 2.0f) - 1.0f;
  const bool second = services_ != nullptr && services_->secondButton && services_->secondButton();
  if (ButtonWentDown(button) || (second && previousButton == 0 && previousButton2 == 0)) {
    press.place = place;
    press.angle = pointer.angle;
    press.distance = pointer.distance;
    press.height = pointer.height;
    press.point = pointer.point;
    press.x = x;
    press.y = y;
  }
  Fly(scene, dt, button, button2, x, y, holdsPointer);
  const int32_t result = ApplyRequestedState(scene, dt, button, button2, x, y, holdsPointer);
  if (easingMark_) {
    eye[0].SetTarget(desiredEye.x, 0.0f, eyeEase);
    eye[1].SetTarget(desiredEye.y, 0.0f, eyeEase);
    eye[2].SetTarget(desiredEye.z, 0.0f, eyeEase);
    target[0].SetTarget(desiredTarget.x, 0.0f, targetEase);
    target[1].SetTarget(desiredTarget.y, 0.0f, targetEase);
    // The ease keeps the value's present rate, or jumps when it is too short.
    if (targetEase < SmoothFloat::kMinimumDuration) target[2].Reset(desiredTarget.z);
    else target[2].SetTarget(desiredTarget.z, 0.0f, targetEase);
  }
  for (SmoothFloat& v : eye) v.Update(dt);
  for (SmoothFloat& v : target) v.Update(dt);
  previousButton = button;
  previousButton2 = button2;
  return result;
}

// Starts by making the request equal to the current state, so a request made before this point in
// an update is lost; one made between here and ApplyRequestedState takes effect.
void InnerCamera::Fly(const TempleScene& scene, float dt, int32_t button, int32_t button2, int32_t x, int32_t y,
                      bool holdsPointer) {
  (void)scene, (void)button2, (void)x, (void)y, (void)holdsPointer;
  requestedState = state;
  switch (state) {
    case kPath: {
      time += dt;
      sinceReset += dt;
      // The flag makes the doors turn once per flight; Reset clears it for the next.
      if (sinceReset > 0.4f && !doorReversed_) {
        doorReversed_ = true;
        if (services_ != nullptr && services_->doors != nullptr) services_->doors->Reverse(-1, 1.6f);
      }
      const float duration = static_cast<float>(path_.DurationMs()) / 1000.0f;
      path_.Evaluate(static_cast<uint32_t>(std::max(0.0f, time * 1000.0f)), &desiredEye, &desiredTarget);
      eyeEase = targetEase = 0.5f;
      if (time > duration + 0.5f || ButtonWentDown(button)) {
        requestedState = kSettled;
        // Cutting the flight short raises the fade to full, which also mutes buttons in the
        // following updates until it falls to 0.2.
        if (ButtonWentDown(button) && services_ != nullptr && services_->fade != nullptr) services_->fade->level = 1.0f;
      }
      if (blendToEnd && time > duration - 1.0f) {
        // Over the last second the path gives way to the stored end: with a duration of 4 s, time
        // 3.25 gives a quarter of the end point.
        const float f = std::min(1.0f, time - (duration - 1.0f));
        desiredEye = Lerp(desiredEye, endEye, f);
        desiredTarget = Lerp(desiredTarget, endTarget, f);
      }
      if (sinceReset < 2.0f && blendFromCarried) {
        // The carried values keep running, so the earlier motion continues while it is blended
        // out. At 0.5 s e is 0.75 and the ease shrinks to 0.125 s; near the start it is almost 0,
        // so the camera follows the carried view closely.
        for (SmoothFloat& v : carriedEye) v.Update(dt);
        for (SmoothFloat& v : carriedTarget) v.Update(dt);
        const float e = std::min(1.0f, (2.0f - sinceReset) / 2.0f);
        desiredEye = Lerp(desiredEye, ValueOf(carriedEye), e);
        desiredTarget = Lerp(desiredTarget, ValueOf(carriedTarget), e);
        eyeEase *= 1.0f - e;
        targetEase *= 1.0f - e;
      }
      break;
    }
    case kFreeLook: {
      const auto held = [this](int32_t action) {
        return services_ != nullptr && services_->actionHeld && services_->actionHeld(action);
      };
      const auto key = [this](int32_t scan) { return services_ != nullptr && services_->keyHeld && services_->keyHeld(scan); };
      if (held(7)) turnRates.x -= 0.1f * dt;
      if (held(8)) turnRates.x += 0.1f * dt;
      if (held(9)) turnRates.y += 0.1f * dt;
      if (held(10)) turnRates.y -= 0.1f * dt;
      TW3DVector look{target[0].value - eye[0].value, target[1].value - eye[1].value, target[2].value - eye[2].value};
      float len = std::sqrt(look.x * look.x + look.y * look.y + look.z * look.z);
      // Eye and target may coincide; a fixed direction avoids dividing by zero.
      if (!(len > 0.0f)) look = {0, 0, 1}, len = 1.0f;
      look = {look.x / len, look.y / len, look.z / len};
      // Yaw about the vertical axis, pitch by lifting the look.
      const float c = std::cos(turnRates.x), s = std::sin(turnRates.x);
      look = {look.x * c - look.z * s, look.y + turnRates.y, look.x * s + look.z * c};
      len = std::sqrt(look.x * look.x + look.y * look.y + look.z * look.z);
      look = {look.x / len, look.y / len, look.z / len};
      if (key(30)) velocity = {velocity.x + look.x * 50.0f * dt, velocity.y + look.y * 50.0f * dt, velocity.z + look.z * 50.0f * dt};
      if (key(44)) velocity = {velocity.x - look.x * 50.0f * dt, velocity.y - look.y * 50.0f * dt, velocity.z - look.z * 50.0f * dt};
      // An exponential decay halves the rates in about 0.35 s however the time is cut into
      // updates.
      const float decay = std::exp(-2.0f * dt);
      turnRates = {turnRates.x * decay, turnRates.y * decay, turnRates.z * decay};
      velocity = {velocity.x * decay, velocity.y * decay, velocity.z * decay};
      const TW3DVector at = Eye();
      desiredEye = {at.x + velocity.x * dt, at.y + velocity.y * dt, at.z + velocity.z * dt};
      desiredTarget = {desiredEye.x + 10.0f * look.x, desiredEye.y + 10.0f * look.y, desiredEye.z + 10.0f * look.z};
      // A zero ease makes the eye and target follow the steering directly, since the velocity
      // already smooths it.
      eyeEase = targetEase = 0.0f;
      break;
    }
    case kLeaving:
      if (ButtonWentDown(button)) outcome = 3;
      // The second leg starts while the first 3 s ease is still running, so the camera doesn't
      // halt at the halfway point. Outcome 1 keeps it from restarting each update.
      if (outcome == 0 && time > 1.5f) {
        desiredEye = restEye;
        desiredTarget = restTarget;
        EaseTo(eye, restEye, 7.0f);
        EaseTo(target, restTarget, 7.0f);
        outcome = 1;
      }
      eyeEase = targetEase = 3.0f;
      time += dt;
      if (time > 5.0f) outcome = 2;
      // Without this Update would replace the long eases with its own targets every update.
      easingMark_ = false;
      break;
    default:
      requestedState = kFreeLook;
      break;
  }
}

int32_t InnerCamera::ApplyRequestedState(const TempleScene& scene, float dt, int32_t button, int32_t button2,
                                         int32_t x, int32_t y, bool holdsPointer) {
  (void)scene, (void)dt, (void)button, (void)button2, (void)x, (void)y, (void)holdsPointer;
  if (requestedState == state) return -1;
  switch (requestedState) {
    case kPath:
      time = sinceReset = 0.0f;
      state = kPath;
      break;
    // Settled is only a request here: it ends in free look, with the old motion cleared so that
    // the view doesn't drift.
    case kSettled:
    case kFreeLook:
      velocity = turnRates = {};
      state = kFreeLook;
      requestedState = kFreeLook;
      break;
    // The first leg heads for the saved points. Time must restart at 0, because Fly counts the
    // second leg and the end of the departure from it.
    case kLeaving:
      desiredEye = savedEye;
      desiredTarget = savedTarget;
      time = 0.0f;
      outcome = 0;
      EaseTo(eye, savedEye, 3.0f);
      EaseTo(target, savedTarget, 3.0f);
      state = kLeaving;
      break;
    default:
      state = requestedState;
      break;
  }
  return -1;
}

// A negative index only clears the focus; an unknown one is recorded but leaves the focus points
// as they were.
void InnerCamera::FocusOnSubMesh(const TempleSubMeshTable& table, const TW3DVector* objectPosition, int32_t index,
                                 const TW3DVector& offset) {
  focusedSubMesh = index;
  if (index < 0) return;
  const TempleSubMeshEntry* e = table.Find(index);
  if (e == nullptr) return;
  const TW3DVector c = e->BoxCentre();
  focusTarget = c;
  // The offset is added before the matrix is applied, so it is in the sub-mesh's own axes and
  // turns with it. The object's position comes after, in world axes.
  focusEye = {c.x + offset.x, c.y + offset.y, c.z + offset.z};
  e->matrix.TransformPoint(focusTarget);
  e->matrix.TransformPoint(focusEye);
  if (objectPosition != nullptr) {
    focusTarget = {focusTarget.x + objectPosition->x, focusTarget.y + objectPosition->y, focusTarget.z + objectPosition->z};
    focusEye = {focusEye.x + objectPosition->x, focusEye.y + objectPosition->y, focusEye.z + objectPosition->z};
  }
  if (state != kRoomOwn && services_ != nullptr && services_->play) {
    const uint32_t tick = services_->tickCount ? services_->tickCount() : 0;
    // The tick picks one of four neighbouring samples: tick 7 gives 46 + 3 = 49. Without a tick
    // source it is the first.
    services_->play(kFocusSample + static_cast<int32_t>(tick % 4), 3);
  }
}

// Restarts the flight without reloading the path. With carry, the given eases are copied whole, so
// their motion goes on; a null array leaves that ease alone and carries the camera's present point
// instead.
void InnerCamera::Reset(bool carry, const SmoothFloat* eyeValues, const SmoothFloat* targetValues) {
  state = kPath;
  requestedState = kPath;
  time = sinceReset = 0.0f;
  doorReversed_ = false;
  if (!carry) return;
  blendFromCarried = true;
  const TW3DCamera& cam = TW3DCamera::Get();
  ResetTo(carriedEye, cam.eye);
  ResetTo(carriedTarget, cam.target);
  if (eyeValues != nullptr)
    for (int i = 0; i < 3; ++i) carriedEye[i] = eye[i] = eyeValues[i];
  if (targetValues != nullptr)
    for (int i = 0; i < 3; ++i) carriedTarget[i] = target[i] = targetValues[i];
}

void InnerCamera::LeaveForHubBySector(int32_t sector) {
  // Sector 2 gives a quarter turn: the rest eye is at (0, 16, 40), looking inward and down at (0,
  // 10, 20).
  const float theta = static_cast<float>(sector) * kPi / 4.0f;
  restEye = {40.0f * std::cos(theta), 16.0f, 40.0f * std::sin(theta)};
  restTarget = {20.0f * std::cos(theta), 10.0f, 20.0f * std::sin(theta)};
  // The halfway point is taken from the current desired view, but the eye's height is set to 16 at
  // once, so the second leg runs level.
  savedEye = {(desiredEye.x + restEye.x) / 2.0f, 16.0f, (desiredEye.z + restEye.z) / 2.0f};
  savedTarget = Lerp(desiredTarget, restTarget, 0.5f);
  requestedState = kLeaving;
  targetRoom = kTempleHub;
}
