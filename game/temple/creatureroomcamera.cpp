/*
 * Steers the creature room's camera once the flight along the room's path has ended. Fly runs each
 * frame and picks the behaviour by state: looking about from the path's end, holding the view on a
 * focused sub-mesh, or the base camera's own flight. State changes are only requested there, and
 * ApplyRequestedState carries them out. ComputeView mixes the result from three layers: the free
 * view by yaw and pitch, the spot weighted by spotBlend, and the focused sub-mesh weighted by
 * progress.
 */
#include "game/temple/creatureroomcamera.h"

#include <algorithm>
#include <cmath>

#include "game/temple/templemanager.h"
#include "game/temple/templescene.h"
#include "tw3dlib/camera/camera.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kSectorRadius = 78.0f;
constexpr float kTurnAccel = 0.3f;
constexpr int32_t kDragPixels = 3;
constexpr const char* kScrollScripts[] = {"CitadelCreatureRoomAttributesScroll", "CitadelCreatureRoomLikesScroll",
                                          "CitadelCreatureRoomMagicScroll", "CitadelCreatureRoomActionsLearntScroll"};

TW3DVector Lerp(const TW3DVector& a, const TW3DVector& b, float f) {
  return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

// Elements 9 to 11 of the matrix hold its translation. A sub-mesh the scene lacks gives the
// origin, so callers that must tell the two apart look it up first.
TW3DVector SubMeshPosition(const TempleScene& scene, int32_t index) {
  const TempleSubMeshEntry* e = scene.SubMeshes().Find(index);
  return e != nullptr ? TW3DVector{e->matrix.m[9], e->matrix.m[10], e->matrix.m[11]} : TW3DVector{};
}

}  // namespace

// Gives the yaw and pitch that make ComputeView look from one point to the other. Looking from
// (0,0,0) to (-5,0,0) gives dx = 5 and so a yaw of a quarter turn.
void CreatureRoomCamera::AnglesTo(const TW3DVector& from, const TW3DVector& to, float* yawOut, float* pitchOut) {
  // The free view looks from the eye against (sin yaw, pitch, cos yaw).
  const float dx = from.x - to.x, dy = from.y - to.y, dz = from.z - to.z;
  const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Coinciding points have no direction, so both angles keep the values the caller had.
  if (!(len > 0.0f)) return;
  *yawOut = std::atan2(dx, dz);
  *pitchOut = std::asin(std::clamp(dy / len, -1.0f, 1.0f));
}

void CreatureRoomCamera::Load(const std::string& name) {
  InnerCamera::Load(name);
  lastExitSector = -1;
  focusedSubMesh = -1;
  progress = 0.0f;
  spotBlend = spotBlendTarget = 0.0f;
  spot = kNoSpot;
  yaw = pitch = yawAnchor = pitchAnchor = 0.0f;
}

// Carries out the two changes this room handles itself and then calls the base, which by then
// finds state and request equal for them.
int32_t CreatureRoomCamera::ApplyRequestedState(const TempleScene& scene, float dt, int32_t button, int32_t button2,
                                                int32_t x, int32_t y, bool holdsPointer) {
  if (requestedState != state) {
    // Settling starts the free view again from the path's end, with no spot and no turning speed.
    // progress is left as it is, so a camera coming back from a focused sub-mesh glides out
    // instead of jumping.
    if (requestedState == kSettled) {
      focusedSubMesh = -1;
      path_.Evaluate(path_.DurationMs(), &endEye, &endTarget);
      baseEye = endEye;
      AnglesTo(endEye, endTarget, &yaw, &pitch);
      yawAnchor = yaw;
      pitchAnchor = pitch;
      state = kSettled;
      yawSpeed = pitchSpeed = 0.0f;
      spotBlend = spotBlendTarget = 0.0f;
      spot = kNoSpot;
    } else if (requestedState == kRoomOwn) {
      state = kRoomOwn;
    }
  }
  return InnerCamera::ApplyRequestedState(scene, dt, button, button2, x, y, holdsPointer);
}

void CreatureRoomCamera::ComputeView(TW3DVector* eyeOut, TW3DVector* targetOut) {
  TW3DVector e = baseEye;
  const float c = std::cos(pitch);
  TW3DVector t{e.x - 20.0f * c * std::sin(yaw), e.y - 20.0f * std::sin(pitch), e.z - 20.0f * c * std::cos(yaw)};
  // The spot is mixed in before the focus, so a focus at full progress hides both the free view
  // and the spot.
  if (spotBlend != 0.0f) {
    e = Lerp(e, spotEye, spotBlend);
    t = Lerp(t, spotTarget, spotBlend);
    // Arrived: the free view afterwards looks at the spot's target.
    if (spotBlend == 1.0f) AnglesTo(baseEye, t, &yaw, &pitch);
  }
  if (progress > 0.0f) {
    progress = std::min(progress, 1.0f);
    // Cosine easing, slow at both ends: progress 0.25 gives about 0.15, 0.5 gives 0.5 and 1 gives
    // 1.
    const float s = (1.0f - std::cos(kPi * progress)) / 2.0f;
    e = Lerp(e, focusEye, s);
    t = Lerp(t, focusTarget, s);
  } else {
    progress = 0.0f;
  }
  *eyeOut = e;
  *targetOut = t;
}

// Chooses the spot's eye and target and sets the blend's goal; LookAbout moves the blend there
// over the next frames. The type is the hot spot's number plus one, so hot spot 3 arrives as type
// 4 and is ignored.
void CreatureRoomCamera::FocusOnSpot(const TempleScene& scene, int32_t type) {
  if (type == 4) return;
  if (type == kWayOutSpot) {
    spotTarget = kWayOutTarget;
    spotEye = kWayOutEye;
    if (services_ != nullptr && services_->fade != nullptr) *services_->fade = {0.0f, 1.0f, 0xFFFFFFFFu, 0};
  } else if (type == kCreatureSpot) {
    // The creature spot's points follow the creature.
    spotEye = creatureSpotEye;
    spotTarget = creatureSpotTarget;
  } else {
    spotEye = SubMeshPosition(scene, 43 + type);
    spotTarget = SubMeshPosition(scene, 48 + type);
  }
  if (room_ != nullptr && !Yes(room_->helpSuppressed) && room_->startScript) {
    if (type == kDummySpot) room_->startScript("CitadelCreatureRoomAttackDummies");
    if (type == kPlinthSpot) room_->startScript("CitadelCreatureRoomMagicPlinths");
  }
  spotBlendTarget = 1.0f;
  spot = type;
}

bool CreatureRoomCamera::HotSpotPoint(const TempleScene& scene, int32_t hotSpot, TW3DVector* at) const {
  if (hotSpot < 0 || hotSpot > 4) return false;
  if (hotSpot == 0) {
    if (room_ == nullptr || !Yes(room_->hasCreature)) return false;
    *at = creatureSpotTarget;
  } else if (hotSpot == 4) {
    *at = kWayOutTarget;
  } else {
    // Without this check a missing sub-mesh would put a clickable box at the origin.
    if (scene.SubMeshes().Find(kHotSpots[hotSpot].subMesh) == nullptr) return false;
    *at = SubMeshPosition(scene, kHotSpots[hotSpot].subMesh);
  }
  return true;
}

int32_t CreatureRoomCamera::PointedHotSpot(const TempleScene& scene, int32_t x, int32_t y) const {
  int32_t found = -1;
  for (int32_t h = 0; h < 5; ++h) {
    TW3DVector at{};
    if (!HotSpotPoint(scene, h, &at)) continue;
    // A pointer on the drawn body wins outright. Among the screen boxes below, the
    // highest-numbered one wins where they overlap.
    if (h == 0 && room_ != nullptr && Yes(room_->creatureUnderPointer)) return 0;
    int32_t sx = 0, sy = 0;
    float depth = 0.0f;
    if (TW3DCamera::ProjectToScreen(at, &sx, &sy, &depth) == 0) continue;
    // The creature's point is taken a little under its spot's target.
    if (h == 0) sy += 10;
    const HotSpot& box = kHotSpots[h];
    if (x >= sx - box.halfWidth && x <= sx + box.halfWidth && y >= sy - box.halfHeight && y <= sy + box.halfHeight)
      found = h;
  }
  return found;
}

void CreatureRoomCamera::Fly(const TempleScene& scene, float dt, int32_t button, int32_t button2, int32_t x, int32_t y,
                             bool holdsPointer) {
  requestedState = state;
  const int32_t sector = GetPointedSector(scene, x, y, kSectorRadius, false);
  pointedSector = sector == 0 ? 0 : -1;
  path_.Evaluate(path_.DurationMs(), &endEye, &endTarget);
  blendToEnd = true;
  // Outside kRoomOwn the focus fades at 0.7 a second, about 1.4 seconds from full; in kRoomOwn it
  // grows at 0.75 a second, about 1.3 seconds.
  if (state != kRoomOwn) progress = std::max(0.0f, std::min(progress, 1.0f) - 0.7f * dt);
  TempleFade* fade = services_ != nullptr ? services_->fade : nullptr;
  // A fade to white towards the way out is undone when the player turns away.
  if (fade != nullptr && spot != kWayOutSpot && fade->finished == 0 && fade->target == 1.0f) fade->target = 0.0f;
  const auto held = [this](int32_t action) {
    return services_ != nullptr && services_->actionHeld && services_->actionHeld(action);
  };
  switch (state) {
    case kRoomOwn:
      if (focusedSubMesh < 0) requestedState = kSettled;
      ComputeView(&desiredEye, &desiredTarget);
      progress = std::min(1.0f, progress + 0.75f * dt);
      // A press or a held turning action ends the focus and stops the scroll scripts.
      if (button != 0 || held(7) || held(8) || held(9) || held(10)) {
        if (services_ != nullptr && services_->stopScript)
          for (const char* script : kScrollScripts) services_->stopScript(script);
        requestedState = kSettled;
      }
      break;
    case kSettled:
      LookAbout(scene, dt, button, sector, x, y);
      break;
    default:
      InnerCamera::Fly(scene, dt, button, button2, x, y, holdsPointer);
      break;
  }
}

void CreatureRoomCamera::LookAbout(const TempleScene& scene, float dt, int32_t button, int32_t sector, int32_t x,
                                   int32_t y) {
  if (focusedSubMesh >= 0) requestedState = kRoomOwn;
  // Leaving for the hub: a press on sector 0, or a held press on the sector
  // last left by when the pointer's point on the sectors' drum (the one the
  // sector is read on) is near the eye.
  InnerCameraPick hit;
  const bool onDrum = Pick(x, y, {0, 0, 0}, kSectorRadius, true, &hit);
  const TW3DVector p = hit.point;
  const TW3DVector eyeAt = TW3DCamera::Get().eye;
  const float d = std::sqrt((p.x - eyeAt.x) * (p.x - eyeAt.x) + (p.y - eyeAt.y) * (p.y - eyeAt.y) +
                            (p.z - eyeAt.z) * (p.z - eyeAt.z));
  const float size = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  if (onDrum && size < 79.0f &&
      ((previousButton == 0 && button != 0 && sector == 0) || (button != 0 && sector == lastExitSector && d < 25.0f))) {
    lastExitSector = sector;
    LeaveForHubBySector(sector);
    spotBlendTarget = 0.0f;
    spot = kNoSpot;
  }
  pointedHotSpot = PointedHotSpot(scene, x, y);
  if (button != 0 && previousButton == 0) {
    spotBlendTarget = 0.0f;
    // The creature spot stays recorded while the camera backs off, until its panel is no longer
    // the current box.
    if (spot != kCreatureSpot) spot = kNoSpot;
    yawAnchor = yaw;
    pitchAnchor = pitch;
    dragMoved = false;
  }
  if (spot == kCreatureSpot && room_ != nullptr && room_->creaturePanelCurrent && !room_->creaturePanelCurrent())
    spot = kNoSpot;
  if (button == 2 || (button == 0 && previousButton != 0)) {
    yawAnchor = yaw;
    pitchAnchor = pitch;
    // Only a press that never became a drag counts as a click, and only once the blend is fully
    // back at 0. A click made at a spot therefore just starts the way back.
    if (!dragMoved && spotBlend == 0.0f && pointedHotSpot >= 0) FocusOnSpot(scene, pointedHotSpot + 1);
  }
  if (button != 0) {
    const TW3DCamera& cam = TW3DCamera::Get();
    const float w = static_cast<float>(std::max(1, cam.width));
    const float dx = static_cast<float>(press.x - x) / w, dy = static_cast<float>(press.y - y) / w;
    if (std::fabs(dx) > kDragPixels / w || std::fabs(dy) > kDragPixels / w) dragMoved = true;
    // Both axes are divided by the width, so equal pixel distances turn equally. With a 90 degree
    // field of view k is 2, and dragging 80 pixels left on an 800 pixel wide screen adds 0.2
    // radians of yaw.
    const float k = 2.0f * std::tan(cam.fov / 2.0f);
    yaw = yawAnchor + k * dx;
    pitch = pitchAnchor + k * dy;
  }
  const auto held = [this](int32_t action) {
    return services_ != nullptr && services_->actionHeld && services_->actionHeld(action);
  };
  const float step = kTurnAccel * dt;
  const int32_t actions[4] = {7, 8, 9, 10};
  float* speeds[4] = {&yawSpeed, &yawSpeed, &pitchSpeed, &pitchSpeed};
  for (int i = 0; i < 4; ++i)
    if (held(actions[i])) {
      *speeds[i] += (i % 2 == 0 ? -step : step);
      spotBlendTarget = 0.0f;
      spot = kNoSpot;
    }
  // The speeds are angles per frame. The anchors move too, because a drag rebuilds yaw and pitch
  // from them and would otherwise lose the turn.
  yaw += yawSpeed, yawAnchor += yawSpeed;
  pitch += pitchSpeed, pitchAnchor += pitchSpeed;
  pitch = std::clamp(pitch, -kPitchLimit, kPitchLimit);
  pitchAnchor = std::clamp(pitchAnchor, -kPitchLimit, kPitchLimit);
  for (float* a : {&yaw, &yawAnchor}) {
    while (*a < 0.0f) *a += 2.0f * kPi;
    while (*a >= 2.0f * kPi) *a -= 2.0f * kPi;
  }
  eyeEase = targetEase = spotBlend * 0.1f + 0.15f;
  const float decay = std::exp(-10.0f * dt);
  yawSpeed *= decay;
  pitchSpeed *= decay;
  if (spotBlend < spotBlendTarget) {
    // One second in, half a second out. The min and max land exactly on the goal, which the tests
    // against 1 and 0 rely on. Once there this branch is not entered again, so the leave is
    // requested once per arrival.
    spotBlend = std::min(spotBlendTarget, spotBlend + dt);
    if (spotBlend == 1.0f && spot == kWayOutSpot) {
      if (services_ != nullptr && services_->fade != nullptr) *services_->fade = {1.0f, 0.0f, 0xFFFFFFFFu, 0};
      if (room_ != nullptr && room_->requestLeave) room_->requestLeave();
    }
  } else if (spotBlend > spotBlendTarget) {
    spotBlend = std::max(spotBlendTarget, spotBlend - 2.0f * dt);
  }
  ComputeView(&desiredEye, &desiredTarget);
}
