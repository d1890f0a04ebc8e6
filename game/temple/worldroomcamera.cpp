/*
 * Moves the hub's camera by turning input into a wanted yaw and tilt, letting two smoothed values
 * follow them, and building the hub view from those. An orbit or a control's view is then mixed in
 * through focusEye and focusTarget, weighted by progress. Fly runs each state's step and writes a
 * change of state to requestedState; ApplyRequestedState then makes it. Hooks come from two
 * places: services_ from the base camera and world_ from the hub.
 */
#include "game/temple/worldroomcamera.h"

#include <algorithm>
#include <cmath>

#include "game/temple/landmodel.h"
#include "game/temple/templemanager.h"
#include "tw3dlib/camera/camera.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHubRadius = 45.0f;
constexpr float kOrbitDistance = 6.0f;
constexpr char kScrollHelp[] = "CitadelWorldRoomScrollHelp";
constexpr char kNotAvailableHelp[] = "CitadelWorldRoomNotAvailable";

TW3DVector Lerp(const TW3DVector& a, const TW3DVector& b, float f) {
  return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

// A positive angle turns +x towards +z: {1, 0, 0} by a quarter turn gives {0, 0, 1}.
TW3DVector Turned(const TW3DVector& p, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {p.x * c - p.z * s, p.y, p.x * s + p.z * c};
}

// The weight of a focus or orbit view for a progress value: eased in and
// out.
float FocusWeight(float progress) { return (1.0f - std::cos(kPi * progress)) / 2.0f; }

// The point of the model's relief under a window point. The room's pick
// meets the floor's plane, but the relief stands above it, so from a
// tilted view the plane's point lies beyond the land drawn under the
// pointer; the ray is walked up to the relief's height there (it is low
// and gentle, so a few steps settle it).
TW3DVector OntoRelief(const LandModel& model, int32_t x, int32_t y, const TW3DVector& planePoint) {
  TW3DVector from, d;
  InnerCamera::PointerRay(x, y, &from, &d);
  // A nearly level ray would divide by almost zero below, so the plane's point is kept.
  if (std::fabs(d.y) < 1e-4f) return planePoint;
  TW3DVector p = planePoint;
  for (int32_t step = 0; step < 8; ++step) {
    float wx = 0.0f, wz = 0.0f;
    model.UnmapPoint({p.x, p.y, p.z}, &wx, &wz);
    // How far along the ray the relief's height under p is reached: from height 14 with d.y -0.5,
    // a relief of 1 gives (1 - 14) / -0.5 = 26. A result at or behind the eye falls back to the
    // plane's point.
    const float t = (model.MapPoint(wx, wz).y - from.y) / d.y;
    if (t <= 0.0f) return planePoint;
    p = {from.x + d.x * t, from.y + d.y * t, from.z + d.z * t};
  }
  return p;
}

// The hub's ways out by wall sector.
constexpr int32_t kSectorRooms[8] = {kTempleCreatureRoom, kTempleOptionsRoom,    kNoTempleRoom,
                                     kTempleUniverseRoom, kTempleCreditsRoom,    kTempleSavedGamesRoom,
                                     -1,                  kTempleChallengeRoom};

}  // namespace

// The tilt is not clamped here, so values above 1 run on past the second end: at 1.5 the eye is at
// height 14.4 - 6.4 * 1.5 = 4.8 and the target at 18, before the turn by yaw.
void WorldRoomCamera::HubView(float tiltValue, float yawValue, TW3DVector* eyeOut, TW3DVector* targetOut) {
  *eyeOut = Turned(Lerp(kEye0, kEye1, tiltValue), yawValue);
  *targetOut = Turned(Lerp(kTarget0, kTarget1, tiltValue), yawValue);
}

int32_t WorldRoomCamera::SectorRoom(int32_t sector) { return sector >= 0 && sector < 8 ? kSectorRooms[sector] : -1; }

bool WorldRoomCamera::Held(int32_t action) const {
  return services_ != nullptr && services_->actionHeld && services_->actionHeld(action);
}

void WorldRoomCamera::Load(const std::string& name) {
  InnerCamera::Load(name);
  yaw.Reset(0.0f);
  tilt.Reset(0.5f);
  requestedYaw = 0.0f;
  requestedTilt = 0.5f;
  progress = 0.0f;
  chosenDirection = -1;
  jumping = false;
}

void WorldRoomCamera::Reset(bool carry, const SmoothFloat* eyeValues, const SmoothFloat* targetValues) {
  jumping = false;
  InnerCamera::Reset(carry, eyeValues, targetValues);
  if (!carry || !path_.Loaded()) return;
  // The opening flight goes on from the point of the path nearest to where
  // the other camera was.
  const TW3DVector from = eyeValues != nullptr ? TW3DVector{eyeValues[0].value, eyeValues[1].value, eyeValues[2].value}
                                               : TW3DCamera::Get().eye;
  float best = -1.0f, bestTime = 0.0f;
  // Tries the path at 0.0, 0.1 and so on to 2.9 seconds, comparing eye positions only. A negative
  // best means nothing has been tried yet, and of equal distances the earlier time is kept.
  for (int32_t k = 0; static_cast<float>(k) * 0.1f < 3.0f; ++k) {
    const float t = static_cast<float>(k) * 0.1f;
    TW3DVector e, tg;
    path_.Evaluate(static_cast<uint32_t>(t * 1000.0f), &e, &tg);
    const float dx = e.x - from.x, dy = e.y - from.y, dz = e.z - from.z;
    const float d = dx * dx + dy * dy + dz * dz;
    if (best < 0.0f || d < best) best = d, bestTime = t;
  }
  time = bestTime;
}

int32_t WorldRoomCamera::ApplyRequestedState(const TempleScene& scene, float dt, int32_t button, int32_t button2,
                                             int32_t x, int32_t y, bool holdsPointer) {
  if (requestedState != state) {
    if (requestedState == kSettled) {
      focusedSubMesh = -1;
      // Back from a control the view stays where it was, unless the
      // control had been reached.
      if (progress == 1.0f || state != kRoomOwn) {
        // At full progress the control's view has the whole weight, so the hub view beneath can be
        // recentred without a visible jump. Yaw and tilt are reset together with their requests,
        // or the next free step would ease back to the old ones.
        yaw.Reset(0.0f);
        tilt.Reset(kRestTilt);
        requestedYaw = 0.0f;
        requestedTilt = kRestTilt;
      }
      state = kSettled;
    } else if (requestedState == kRoomOwn) {
      state = kRoomOwn;
    }
  }
  return InnerCamera::ApplyRequestedState(scene, dt, button, button2, x, y, holdsPointer);
}

void WorldRoomCamera::Fly(const TempleScene& scene, float dt, int32_t button, int32_t button2, int32_t x, int32_t y,
                          bool holdsPointer) {
  pointedSector = GetPointedSector(scene, x, y, kHubRadius, true);
  // The opening flight ends in the hub view at its resting tilt.
  HubView(kRestTilt, 0.0f, &endEye, &endTarget);
  blendToEnd = true;
  // Outside a control's view the progress drains at 0.7 a second, so a released orbit takes about
  // 1.4 seconds to give way to the hub view.
  if (state != kRoomOwn) progress = std::clamp(progress - 0.7f * dt, 0.0f, 1.0f);

  if (state == kRoomOwn) {
    requestedState = state;
    if (focusedSubMesh < 0) requestedState = kSettled;
    // Yaw and tilt are not updated in this state, so the hub view being left stands still while
    // progress climbs to 1 in about 1.3 seconds.
    HubView(tilt.value, yaw.value, &desiredEye, &desiredTarget);
    eyeEase = targetEase = 0.0f;
    progress = std::min(1.0f, progress + 0.75f * dt);
    if (button != 0 || button2 != 0 || Held(7) || Held(8) || Held(9) || Held(10)) {
      if (services_ != nullptr && services_->stopScript) services_->stopScript(kScrollHelp);
      requestedState = kSettled;
      // This tilt lasts only if the control had not been reached; otherwise ApplyRequestedState
      // puts the resting tilt in its place.
      requestedTilt = 1.0f;
    }
    if (progress > 0.0f) {
      const float w = FocusWeight(progress);
      desiredEye = Lerp(desiredEye, focusEye, w);
      desiredTarget = Lerp(desiredTarget, focusTarget, w);
    } else {
      progress = 0.0f;
    }
    return;
  }
  if (state != kSettled) {
    InnerCamera::Fly(scene, dt, button, button2, x, y, holdsPointer);
    return;
  }
  // Set first, so that the focus test and then a press on a way out in FreeStep can each replace
  // it.
  requestedState = state;
  if (focusedSubMesh >= 0) requestedState = kRoomOwn;
  FreeStep(dt, button, x, y);
}

void WorldRoomCamera::FreeStep(float dt, int32_t button, int32_t px, int32_t py) {
  const TW3DCamera& cam = TW3DCamera::Get();
  const bool wasDown = previousButton != 0;
  if (place == 1 && world_ != nullptr && world_->model) {
    if (const LandModel* model = world_->model()) {
      pointer.point = OntoRelief(*model, px, py, pointer.point);
      if (ButtonWentDown(button) && press.place == 1) press.point = pointer.point;
    }
  }

  // A drag on the floor or the wall turns the room and tilts the view.
  if (button != 0 && (press.place == 2 || press.place == 3)) {
    float d = press.angle - pointer.angle;
    // Takes the short way round: a press at 3.0 and a pointer at -3.0 give 6.0, which becomes
    // about -0.28.
    if (d > kPi) d -= 2.0f * kPi;
    else if (d < -kPi) d += 2.0f * kPi;
    if (wasDown) {
      // Measured from the yaw shown now, not from the last request, so the difference does not
      // pile up while the smoothing catches up. The first frame of a press only stores the
      // pointer's row below, as the remembered one may be from an older drag.
      requestedYaw = yaw.value + d;
      requestedTilt += static_cast<float>(py - rememberedY_) * dt * 0.06f * (1.0f - std::fabs(pointerX));
    }
    rememberedY_ = py;
  }
  // Held on the model: an orbit about the point pressed.
  if (button != 0 && press.place == 1) {
    if (!wasDown) {
      press.point = pointer.point;
      press.x = px, press.y = py;
      focusTarget = pointer.point;
      const TW3DVector v{desiredEye.x - focusTarget.x, desiredEye.y - focusTarget.y, desiredEye.z - focusTarget.z};
      // The orbit starts from the angles at which the last wanted eye saw the pressed point, so it
      // takes over from the present direction; only the distance and the elevation limits differ.
      orbitAzimuth = std::atan2(v.z, v.x);
      orbitElevation = std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z));
    }
    const float width = std::max(1.0f, static_cast<float>(cam.width)), height = std::max(1.0f, static_cast<float>(cam.height));
    // A drag across the whole width turns 6 radians and one down the whole height raises the eye
    // by 2, before the clamp to between 36 and 67.5 degrees.
    const float azimuth = orbitAzimuth - static_cast<float>(px - press.x) / width * 6.0f;
    const float elevation =
        std::clamp(orbitElevation + 2.0f * static_cast<float>(py - press.y) / height, kMinElevation, kMaxElevation);
    focusEye = {focusTarget.x + kOrbitDistance * std::cos(azimuth) * std::cos(elevation),
                focusTarget.y + kOrbitDistance * std::sin(elevation),
                focusTarget.z + kOrbitDistance * std::sin(azimuth) * std::cos(elevation)};
    // Fly has already taken off 0.7 * dt this frame, so a held button gains 1.3 a second.
    progress = std::min(1.0f, progress + 2.0f * dt);
  }
  // A further press on the model: a jump to that place on the land, when
  // it is land (or near the model's middle).
  if (button == 2 && place == 1 && !jumping && world_ != nullptr && world_->model) {
    if (const LandModel* model = world_->model()) {
      const LandModelPoint at{press.point.x, press.point.y, press.point.z};
      float wx = 0.0f, wz = 0.0f;
      model->UnmapPoint(at, &wx, &wz);
      const float ground = world_->groundHeight ? world_->groundHeight(wx, wz) : 0.0f;
      // Without a ground height hook the ground is 0, and only the model's middle can be jumped
      // to.
      if (std::sqrt(at.x * at.x + at.z * at.z) < 10.0f || ground > 1.0f) {
        if (world_->jump != nullptr) *world_->jump = {true, {wx, ground, wz}, {wx, ground + 50.0f, wz + 70.0f}};
        if (services_ != nullptr && services_->fade != nullptr)
          *services_->fade = TempleFade{0.0f, 1.0f, 0xFFFFFFFFu, 0};
        if (world_->forceFeedback) world_->forceFeedback(kJumpEffect);
        jumping = true;
      }
    }
  }
  // The destination was stored when the jump began; leaving is asked for only when the white fade
  // has finished, and jumping blocks another jump until then.
  if (jumping && services_ != nullptr && services_->fade != nullptr && services_->fade->finished != 0) {
    jumping = false;
    if (world_ != nullptr && world_->requestLeave) world_->requestLeave();
  }
  // The screen's top and bottom edges tilt the view; resting over the
  // model lowers it slowly.
  float v = 0.0f;
  if (button == 0) {
    if (pointerY > 0.8f) {
      v = (pointerY - 0.8f) * -0.8f;
      edgeTimer += 0.2f * dt;
    } else if (pointerY < -0.8f) {
      v = (-pointerY - 0.8f) * 0.8f;
      edgeTimer += 0.2f * dt;
    } else if (place == 1) {
      // Below a tilt of 0.333 the speed shrinks with the tilt, so the view settles towards 0; the
      // two rates meet at about -0.1.
      v = requestedTilt < 0.333f ? -0.3f * requestedTilt : -0.1f;
      edgeTimer += 0.1f * dt;
    } else {
      edgeTimer = 0.0f;
    }
    edgeTimer = std::clamp(edgeTimer, 0.0f, 1.0f);
    // The last factor grows from 0 to 2 as the timer fills, in 5 seconds at an edge or 10 over the
    // model. At pointerY 1.0 with a full timer the tilt falls by 0.16 * 1.5 * 2 = 0.48 a second.
    requestedTilt += v * dt * 1.5f * (1.0f - std::cos(kPi * edgeTimer));
  }
  if (Held(7)) requestedYaw += 2.0f * dt;
  if (Held(8)) requestedYaw -= 2.0f * dt;
  if (Held(9)) requestedTilt += 0.85f * dt;
  if (Held(10)) requestedTilt -= 0.85f * dt;
  // Clamped after drag, edges and keys have all added to it, so the smoothing is never given a
  // target outside the range.
  requestedTilt = std::clamp(requestedTilt, 0.0f, kMaxTilt);
  yaw.SetTarget(requestedYaw, 0.0f, 0.3f);
  tilt.SetTarget(requestedTilt, 0.0f, 0.3f);
  yaw.Update(dt);
  tilt.Update(dt);
  HubView(tilt.value, yaw.value, &desiredEye, &desiredTarget);
  eyeEase = targetEase = 0.0f;
  if (progress > 0.0f) {
    const float w = FocusWeight(std::min(progress, 1.0f));
    desiredEye = Lerp(desiredEye, focusEye, w);
    desiredTarget = Lerp(desiredTarget, focusTarget, w);
    eyeEase = targetEase = 0.2f * progress;
  } else {
    progress = 0.0f;
  }
  if (ButtonWentDown(button) && pointedSector >= 0 && pointedSector < 8 && pointedSector != kGapSector)
    StartFlightOut(pointedSector);
}

void WorldRoomCamera::StartFlightOut(int32_t sector) {
  chosenDirection = sector;
  // Each sector spans 45 degrees. For sector 2 the angle is a quarter turn, which takes the far
  // eye {100, 8, 0} to {0, 8, 100}; the near eye lies on the axis and stays put.
  const float a = static_cast<float>(sector) * kPi / 4.0f;
  savedEye = Turned({0, 25, 0}, a);
  savedTarget = Turned({15, 20, 0}, a);
  restEye = Turned({100, 8, 0}, a);
  restTarget = Turned({120, 10, 0}, a);
  requestedState = kLeaving;
  targetRoom = SectorRoom(sector);
  if (targetRoom == kNoTempleRoom) return;
  if (world_ == nullptr || !world_->roomReady || world_->roomReady(targetRoom)) return;
  // Takes back the leaving request, so the camera stays in its present state. The exit has
  // returned above without a ready test, and a missing test counts as ready.
  requestedState = state;
  if (world_->helpSuppressed && world_->helpSuppressed()) return;
  if (world_->stopHelpScripts) world_->stopHelpScripts();
  if (world_->startScript) world_->startScript(kNotAvailableHelp);
}
