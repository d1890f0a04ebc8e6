/*
 * Steers an orbiting camera and sets up and draws the domed rooms that use it. Each Fly eases yaw,
 * tilt and height towards their targets, and ComputeView turns the eased values into an eye and a
 * target, blended towards a focused control by progress. Fly asks for a change of state through
 * requestedState, and ApplyRequestedState carries it out; states other than the settled and
 * focused ones are left to InnerCamera. PictureRoomBase hands its own settings to the camera while
 * loading, so a derived room must fill them in before LoadPictureRoom runs.
 */
#include "game/temple/pictureroom.h"

#include <algorithm>
#include <cmath>

#include "game/temple/templemanager.h"
#include "tw3dlib/maths/angles.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kExitPickRadius = 87.0f;
constexpr float kRoomRadius = 37.0f;

// Brings an angle into -pi to pi by whole turns, so a difference of angles means the short way
// round: 3.5 becomes about -2.78.
float Wrap(float a) {
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

TW3DVector Lerp(const TW3DVector& a, const TW3DVector& b, float f) {
  return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

float Heading(float dx, float dz) {
  if (dx == 0.0f && dz == 0.0f) return 0.0f;
  return TWAtan2(dx, dz);
}

}  // namespace

// ---- the camera ----

float ChallengeRoomCamera::PathYaw() {
  // The path is read at its very end, so the orbit takes up the direction in which the opening
  // flight stops. This also sets centre, which ComputeView turns about in centre mode.
  TW3DVector p{}, q{};
  path_.Evaluate(path_.DurationMs(), &p, &q);
  centre = p;
  return Heading(q.x - p.x, q.z - p.z) + kPi / 2.0f;
}

void ChallengeRoomCamera::Load(const std::string& name) {
  dragRelease = false;
  InnerCamera::Load(name);
  focusedSubMesh = -1;
  progress = 0.0f;
  // PathYaw reads path_, so the base class's Load has to come first.
  yawTarget = PathYaw();
  tiltTarget = 0.6f;
  heightTarget = 6.0f;
  minimumHeight = 9.0f;
  maximumHeight = 80.0f;
  chosenExit = -1;
  yaw.Reset(yawTarget);
  tilt.Reset(tiltTarget);
  height.Reset(heightTarget);
}

// Moves the targets and leaves the smoothed values alone, so the view glides back where Load sets
// it at once.
void ChallengeRoomCamera::ResetView() {
  if (!path_.Loaded()) LoadPath({});
  yawTarget = PathYaw();
  tiltTarget = 0.6f;
  heightTarget = 6.0f;
  dragRelease = false;
}

void ChallengeRoomCamera::ComputeView(TW3DVector* eyeOut, TW3DVector* targetOut, const TW3DVector& origin) {
  const float t = tilt.value;
  // Tilt picks a point between the low and high pair. With the default vectors, tilt 0.5 gives the
  // eye (0, 0, 9) and the target (0, 0, -4), which are then turned by yaw and raised by height.
  TW3DVector e = Lerp(lowEye, highEye, t), g = Lerp(lowTarget, highTarget, t);
  const float c = std::cos(yaw.value), s = std::sin(yaw.value);
  e = {c * e.x - s * e.z, e.y, s * e.x + c * e.z};
  g = {c * g.x - s * g.z, g.y, s * g.x + c * g.z};
  const TW3DVector about = centreMode ? TW3DVector{centre.x, 0.0f, centre.z} : origin;
  e = {e.x + about.x, e.y + about.y + height.value, e.z + about.z};
  g = {g.x + about.x, g.y + about.y + height.value, g.z + about.z};
  if (progress > 0.0f) {
    progress = std::min(progress, 1.0f);
    // A cosine ease makes the flight start and stop gently: progress 0.25 gives about 0.15, 0.5
    // gives 0.5 and 1 gives 1.
    const float k = (1.0f - std::cos(progress * kPi)) / 2.0f;
    e = Lerp(e, focusEye, k);
    g = Lerp(g, focusTarget, k);
  } else {
    progress = 0.0f;
  }
  *eyeOut = e;
  *targetOut = g;
}

int32_t ChallengeRoomCamera::ApplyRequestedState(const TempleScene& scene, float dt, int32_t button, int32_t button2,
                                                 int32_t x, int32_t y, bool holdsPointer) {
  if (requestedState != state) {
    if (requestedState == kSettled) {
      sinceReset = 0.0f;
      // Must be cleared here: while it is 0 or more, the settled case in Fly asks for the focused
      // state again.
      focusedSubMesh = -1;
      if (state == kRoomOwn) heightTarget = 6.0f;
      state = kSettled;
    } else if (requestedState == kRoomOwn) {
      state = kRoomOwn;
    }
  }
  return InnerCamera::ApplyRequestedState(scene, dt, button, button2, x, y, holdsPointer);
}

void ChallengeRoomCamera::Fly(const TempleScene& scene, float dt, int32_t button, int32_t button2, int32_t x, int32_t y,
                              bool holdsPointer) {
  const InnerCameraServices* s = services_;
  const bool boxUp = s != nullptr && s->modal && s->modal();
  const bool over = s != nullptr && s->gameOver && s->gameOver();
  // With a box up after the game is over, the press is dropped and forgotten, so it neither drags
  // the view nor picks the exit.
  if (boxUp && over) {
    previousButton = 0;
    button = 0;
  }
  requestedState = state;
  const int32_t sector = GetPointedSector(scene, x, y, kExitPickRadius, false);
  pointedExit = sector == exitSector ? sector : -1;
  tiltTarget = std::clamp(tiltTarget, 0.0f, 1.0f);
  heightTarget = std::clamp(heightTarget, minimumHeight, maximumHeight);
  yaw.SetTarget(yawTarget, 0.0f, 0.2f);
  tilt.SetTarget(tiltTarget, 0.0f, 0.3f);
  height.SetTarget(heightTarget, 0.0f, 0.15f);
  yaw.Update(dt);
  tilt.Update(dt);
  height.Update(dt);
  blendToEnd = true;
  // Outside the focused state progress falls by 0.7 a second, so a full flight back takes about
  // 1.4 seconds.
  if (state != kRoomOwn) progress = std::max(0.0f, std::min(progress, 1.0f) - 0.7f * dt);
  // Ties the tilt to the height: 9 gives 0.2 and 80 gives 0.8. The exponential step below closes
  // the same share of the gap per second at any frame rate.
  float p = (heightTarget - 9.0f) * 0.6f / 71.0f + 0.2f;
  if (boxUp && !centreMode) p = 0.0f;
  tiltTarget += (p - tiltTarget) * (1.0f - std::exp(-dt));
  ComputeView(&endEye, &endTarget, scene.centre);
  const auto held = [s](int32_t action) { return s != nullptr && s->actionHeld && s->actionHeld(action); };
  switch (state) {
    case kRoomOwn: {
      if (focusedSubMesh < 0) requestedState = kSettled;
      ComputeView(&desiredEye, &desiredTarget, scene.centre);
      tiltTarget = 0.5f;
      heightTarget = desiredEye.y;
      progress = std::min(1.0f, progress + 0.75f * dt);
      if (button != 0 || held(7) || held(8) || held(9) || held(10)) {
        if (s != nullptr && s->stopScript) {
          s->stopScript("CitadelChallengeRoomScrollHelp");
          s->stopScript("CitadelSaveGameRoomScrollHelp");
        }
        requestedState = kSettled;
        // The click that ends the focus may still be held in the settled state; this keeps it from
        // dragging the view until the button is up.
        dragRelease = true;
        yawTarget = Heading(desiredTarget.x - desiredEye.x, desiredTarget.z - desiredEye.z) + kPi / 2.0f;
        heightTarget = minimumHeight;
        tiltTarget = 0.2f;
      }
      break;
    }
    case kSettled: {
      if (focusedSubMesh >= 0) requestedState = kRoomOwn;
      if (button != 0) {
        if (!dragRelease && (press.place == 2 || press.place == 3)) {
          // The view turns by the angle between the pressed point and the pointer. Wrap handles
          // the seam: 3.1 against -3.1 is a turn of about -0.08, not 6.2.
          yawTarget = yaw.value + Wrap(press.angle - pointer.angle);
          heightTarget = height.value + (press.height - pointer.height);
          press.x = x;
          press.y = y;
        }
      } else {
        dragRelease = false;
      }
      if (!boxUp) {
        if (held(7)) yawTarget += dt;
        if (held(8)) yawTarget -= dt;
        // Here q runs from -1 to 1 and acts as climbing speed. From tilt 0.2, q is -0.6; holding
        // action 9 for 0.1 second makes it -0.785 and raises the height target by about 2.4.
        float q = tiltTarget * 2.0f - 1.0f;
        if (held(9)) {
          q -= 1.85f * dt;
          heightTarget -= q * dt * 30.0f;
        }
        if (held(10)) {
          q += 1.85f * dt;
          heightTarget -= q * dt * 30.0f;
        }
        tiltTarget = q * 0.5f + 0.5f;
      } else {
        // While a box is up the view drifts round by itself, reaching 0.25 radians a second over
        // the first second.
        const float ramp = std::clamp(sinceReset, 0.0f, 1.0f);
        sinceReset += dt;
        if (!centreMode) yawTarget += ramp * dt * 0.25f;
      }
      ComputeView(&desiredEye, &desiredTarget, scene.centre);
      eyeEase *= progress;
      targetEase *= progress;
      // Needs a fresh press, so a button already held when the pointer reaches the exit does not
      // leave the room.
      if (previousButton == 0 && button != 0 && sector == exitSector) {
        if (over) {
          if (s != nullptr && s->gameOverBox) s->gameOverBox();
          break;
        }
        chosenExit = sector;
        LeaveForHubBySector(sector);
      }
      break;
    }
    default:
      InnerCamera::Fly(scene, dt, button, button2, x, y, holdsPointer);
      break;
  }
}

// ---- the room ----

PictureRoomBase::PictureRoomBase(const std::string& name, TempleRoomShared& shared) : TempleRoomBase(name, shared) {}

// Does nothing if Unload has already run, as LeavePictureRoom checks Loaded first.
PictureRoomBase::~PictureRoomBase() { LeavePictureRoom(); }

void PictureRoomBase::LoadPictureRoom() {
  if (Loaded()) return;
  Enter(mainMesh_, floorMesh_, glowFile_, cameraPath_);
  Scene().centre = centre_;
  Scene().radius = kRoomRadius;
  std::string why;
  if (!domeMesh_.empty()) dome_.Load({0, 0, 0}, domeMesh_, {}, &why);
  if (!extraMesh_.empty()) extra_.Load({0, 0, 0}, extraMesh_, {}, &why);
  if (InnerCamera* old = Camera()) old->FreePath();
  auto camera = std::make_unique<ChallengeRoomCamera>();
  ChallengeRoomCamera* c = camera.get();
  ReplaceCamera(std::move(camera));
  c->Load(cameraPath_);
  c->exitSector = exitSector_;
  // The camera's Load puts both height limits back to 9 and 80, so the room's own limits must
  // follow it.
  c->minimumHeight = minimumHeight_;
  c->maximumHeight = maximumHeight_;
  c->lowEye = lowEye_;
  c->highEye = highEye_;
  c->lowTarget = lowTarget_;
  c->highTarget = highTarget_;
  c->centreMode = centreMode_;
  previewedPicture_ = -1;
}

void PictureRoomBase::LeavePictureRoom() {
  if (!Loaded()) return;
  Leave();
  dome_.Release();
  extra_.Release();
}

int32_t PictureRoomBase::DrawScene() {
  TempleRoomShared& s = Shared();
  if (Scene().HasFloor()) {
    if (s.settings.reflections && s.settings.lightmaps) {
      // With reflections on, the scene is drawn first and the floor goes over it at 208 instead of
      // 255, so the reflection shows through. The room proper comes last, from the base class.
      Scene().Draw(true, DrawStates().data(), static_cast<int32_t>(DrawStates().size()), s.doors, s.sceneColour,
                   s.settings);
      Scene().DrawGlows(true, 0, s.settings);
      Scene().DrawFloor(208, s.ambient);
    } else {
      Scene().DrawFloor(255, s.ambient);
    }
  }
  if (dome_.Loaded()) dome_.Draw(false, nullptr, 0, nullptr, s.sceneColour, s.settings);
  if (extra_.Loaded()) extra_.Draw(false, nullptr, 0, nullptr, s.sceneColour, s.settings);
  return TempleRoomBase::DrawScene();
}
