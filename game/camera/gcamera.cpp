/*
 * Runs the game camera: a stack of modes, of which the top one steers each frame, smoothed eye and
 * focus values, and the hand-over to the engine camera. Update lets the top mode act, advances the
 * smoothing, corrects the result for bad numbers, range and ground, then sets the engine view. The
 * stack owns its modes and is refilled with a main mode whenever it empties. Archive saves the
 * smoothed state and the top mode only.
 */
#include "game/camera/gcamera.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/camera/cameramodes.h"
#include "game/camera/cameramaths.h"
#include "game/camera/camerainput.h"
#include "game/camera/mainmode.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamething.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/templerooms.h"

uint32_t CameraControlFlags = 0x1BF;
float CameraFixedPitch = 0.5235988f;
float CameraFixedHeight = 75.0f;
float CameraFogBlendWeight = 0.0f;

// The top byte is read as signed hundredths: 0x32 gives 0.5 and 0xFF gives -0.01.
float FogBlendWeightOf(uint32_t eyeColour) {
  return static_cast<float>(static_cast<int8_t>(static_cast<uint8_t>(eyeColour >> 24))) * 0.01f;
}

namespace {
GCamera* g_camera = nullptr;
TW3DVector g_lastGoodEye{1000.0f, 0.0f, 1000.0f};
TW3DVector g_lastGoodFocus{1000.0f, 0.0f, 1000.0f};

bool IsFinite(const TW3DVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float Dist2(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}
}  // namespace

GCamera* TheCamera() { return g_camera; }
void SetTheCamera(GCamera* camera) { g_camera = camera; }

// Clearing comes before setting, so a bit in both arguments ends up set.
void SetCameraControlFlags(uint32_t set, uint32_t clear) { CameraControlFlags = set | (CameraControlFlags & ~clear); }

void SetCameraFixedHeight(float pitch, float height, int on) {
  if (on)
    CameraControlFlags |= 0x40;
  else
    CameraControlFlags &= ~0x40u;
  CameraFixedPitch = pitch;
  CameraFixedHeight = height;
}

// Compares squared distances, so 0.001 means within about 0.03 units, for eye and focus both.
int CameraMode::HasArrived() {
  const TW3DVector e = camera_->EyeValue(), et = camera_->EyeTarget();
  const TW3DVector f = camera_->FocusValue(), ft = camera_->FocusTarget();
  return (Dist2(e, et) < 0.001f && Dist2(f, ft) < 0.001f) ? 1 : 0;
}

GCamera::GCamera(const MapCoords& start) {
  frameStep = 0.0f;
  groundLiftOverride = 0;
  viewGroundPoint = WorldPointOf(start);
  TW3DVector e;
  TW3DVectorFromAngles(e, viewGroundPoint, 120.0f, 2.749f, 0.22439948f);
  eye.Reset(e);
  eye.SetTarget(e, 2.5f);
  focus.Reset(viewGroundPoint);
  // The stack must read as empty before the first mode is made, because PushMode suspends whatever
  // top_ points at.
  top_ = -1;
  scriptLock = 0;
  SetFieldOfView(kDefaultFieldOfView, 0.0f);
  CameraModeNew3::Create(this);
}

GCamera::~GCamera() {
  for (int i = 0; i <= top_; ++i) delete modes_[i];
  top_ = -1;
  if (g_camera == this) g_camera = nullptr;
}

CameraModeNew3* GCamera::TopMain() const {
  CameraMode* t = Top();
  return (t && t->Type() == CameraModeType::Main) ? static_cast<CameraModeNew3*>(t) : nullptr;
}

// Takes ownership of the mode. When the stack is full, the oldest mode is deleted and the rest
// move down, so the new one still gets its place on top.
void GCamera::PushMode(CameraMode* mode) {
  if (top_ >= 0) modes_[top_]->Suspend();
  ++top_;
  if (top_ >= kMaxModes) {
    delete modes_[0];
    for (int i = 1; i < kMaxModes; ++i) modes_[i - 1] = modes_[i];
    top_ = kMaxModes - 1;
  }
  modes_[top_] = mode;
  modeTime = 0.0f;
}

// The leaving mode is suspended before it is deleted, and the one below is resumed after that.
// Popping the last mode makes a fresh main mode.
void GCamera::PopMode() {
  if (top_ < 0) return;
  modes_[top_]->Suspend();
  delete modes_[top_];
  modes_[top_] = nullptr;
  --top_;
  if (top_ >= 0) {
    modes_[top_]->Resume();
  } else {
    top_ = -1;
    CameraModeNew3::Create(this);
  }
  modeTime = 0.0f;
}

// Just closes the gap; suspending and resuming are left to the caller.
void GCamera::RemoveAt(int index) {
  delete modes_[index];
  for (int i = index + 1; i <= top_; ++i) modes_[i - 1] = modes_[i];
  modes_[top_] = nullptr;
  --top_;
}

// With A alive and B and C dead on top of it, B goes first, C slides into its slot, is now the top
// and is suspended and removed, and A is resumed once at the end.
void GCamera::PurgeModes() {
  bool topRemoved = false;
  int i = 0;
  while (i <= top_) {
    if (modes_[i]->IsAlive() == 0) {
      if (i == top_) {
        modes_[i]->Suspend();
        topRemoved = true;
      }
      // The index does not advance here, since the next mode has moved into this slot.
      RemoveAt(i);
    } else {
      ++i;
    }
  }
  if (top_ < 0) {
    CameraModeNew3::Create(this);
  } else if (topRemoved) {
    modes_[top_]->Resume();
  }
}

void GCamera::UpdateModesTurn() {
  for (int i = 0; i <= top_; ++i) modes_[i]->UpdateTurn();
}

void GCamera::ResetModes() {
  while (top_ >= 0) {
    // Modes go from the bottom up, so the last one left is the former top, the one mode not yet
    // suspended.
    if (top_ == 0) modes_[0]->Suspend();
    delete modes_[0];
    for (int i = 1; i <= top_; ++i) modes_[i - 1] = modes_[i];
    modes_[top_] = nullptr;
    --top_;
  }
  CameraModeNew3::Create(this);
}

int GCamera::IsModeLocked() const {
  CameraMode* t = Top();
  return (t && t->AllowsNewMode() == 0) ? 1 : 0;
}

int GCamera::HasArrived() {
  CameraMode* t = Top();
  return t ? t->HasArrived() : 1;
}

int GCamera::IsFollowing(const GameThingWithPos* thing) {
  CameraMode* t = Top();
  if (!t || (t->Type() != CameraModeType::Follow && t->Type() != CameraModeType::Script)) return 0;
  // The cast relies on script modes being CameraModeFollow objects as well.
  return static_cast<CameraModeFollow*>(t)->target == thing ? 1 : 0;
}

// Looks through the whole stack, since a covered path mode may still hold the pointer when it is
// resumed.
void GCamera::ForgetPathSource(const void* source) {
  for (int i = 0; i <= top_; ++i)
    if (modes_[i]->Type() == CameraModeType::Path) {
      auto* p = static_cast<CameraModePath*>(modes_[i]);
      if (p->pathSource == source) p->pathSource = nullptr;
    }
}

void GCamera::SetMainModeAngles(float yaw, float pitch) {
  if (CameraModeNew3* m = TopMain()) m->SetAngles(yaw, pitch);
}

void GCamera::EaseFocusTo(const TW3DVector& point) {
  if (CameraModeNew3* m = TopMain()) m->EaseFocusTo(point);
}

void GCamera::Update() {
  float dt = static_cast<float>(CurrentGame().Display().CameraFrameMilliseconds()) * 0.001f;
  // A 250 ms frame counts as 100 ms, so a stall does not make the camera jump.
  if (dt > 0.1f) dt = 0.1f;
  frameStep = dt;
  modeTime += dt;
  // The mode goes before the smoothing, so targets it sets take effect in this same frame.
  if (CameraMode* t = Top()) t->UpdateFrame();
  eye.Update(dt);
  focus.Update(dt);
  TW3DVector e = eye.Value();
  TW3DVector f = focus.Value();
  // From here on e and f are copies: the corrections below change what is shown, not the smoothed
  // values. A value that is not finite is replaced by the last good one.
  if (!IsFinite(e))
    e = g_lastGoodEye;
  else
    g_lastGoodEye = e;
  if (!IsFinite(f))
    f = g_lastGoodFocus;
  else
    g_lastGoodFocus = f;
  // An eye on top of its focus gives no direction to look in, so it is nudged aside and up.
  if (Dist2(e, f) < 0.001f) {
    e.x -= 1.0f;
    e.y += 1.0f;
  }
  // Range limit on the eye targets.
  const TW3DVector t = eye.Target();
  const TW3DVector d{t.x - 2560.0f, t.y, t.z - 2560.0f};
  const float len2 = d.x * d.x + d.y * d.y + d.z * d.z;
  // The limit is 3500 units (squared here) from the point (2560, 0, 2560), and k pulls the target
  // back to 3499, just inside. A target at x = 6560 is 4000 out, k is about 0.875 and x becomes
  // about 6059.
  if (len2 > 12250000.0f) {
    const float k = 1.0f / (std::sqrt(len2) * 0.00028579595f);
    eye.SetTarget(TW3DVector{2560.0f + d.x * k, d.y * k, 2560.0f + d.z * k}, 3.0f);
  }
  TW3DCamera& engine = TW3DCamera::Get();
  const int temple = CurrentGame().Rooms().TempleState();
  // In these two temple states the engine's own eye and focus stand in for the smoothed ones.
  if (temple == 1 || temple == 2) {
    e = engine.eye;
    f = engine.target;
  } else {
    float hx = 0.0f, hz = 0.0f;
    // When the view misses the land, viewGroundPoint keeps its last value.
    if (TW3DLandscape::IntersectSegment(e, f, &hx, &hz) == 1)
      viewGroundPoint.Set(hx, GroundHeightAt(hx, hz), hz);
  }
  // Keeps the eye 1 unit above the ground. With ground at 20 and the eye at 18, g is 3; the focus
  // rises by the same 3, so the view angle does not change. Free mode and groundLiftOverride skip
  // this.
  const float g = GroundHeightAt(e.x, e.z) + 1.0f - e.y;
  CameraMode* top = Top();
  const bool free = top && top->Type() == CameraModeType::Free;
  if (!free && groundLiftOverride == 0 && g > 0.0f) {
    e.y += g;
    f.y += g;
  }
  // Near plane: the engine's distance kept; its half extents follow the field.
  engine.nearHalfWidth = std::tan(engine.fov / 2.0f) * engine.nearDistance;
  engine.nearHalfHeight = engine.nearHalfWidth / engine.aspect;
  if (temple == 0) {
    const float fdt = static_cast<float>(CurrentGame().Display().LastFrameMilliseconds()) * 0.001f;
    fieldOfView.Update(fdt);
    engine.fov = fieldOfView.value;
  }
  // Taken before SetLookAt, so "moved" compares the new eye with the one last shown.
  const TW3DVector o = engine.eye;
  const bool same = o.x == e.x && o.y == e.y && o.z == e.z;
  if (temple == 0) {
    // While a target is locked, neither the view nor the moved mark is touched.
    if (!CurrentGame().Control().HasLockedTarget()) {
      TW3DCamera::SetLookAt(e, f);
      moved = same ? 0 : 1;
    }
  } else {
    moved = same ? 0 : 1;
  }
  TW3DLandscape::GetColourAt(engine.eye, &eyePointColour[0], &eyePointColour[1]);
  CameraFogBlendWeight = FogBlendWeightOf(eyePointColour[0]);
  // The camera's own map position follows the engine eye.
  const TW3DVector& ee = engine.eye;
  // Map positions are 16.16 fixed point in cells of 10 units, hence 65536 / 10. An eye at x = 25
  // gives 163840, which is cell 2 and a half.
  position.x = static_cast<int32_t>(ee.x * 6553.6f);
  position.z = static_cast<int32_t>(ee.z * 6553.6f);
  // As unsigned values, negative positions become large cell numbers, so the one test against 512
  // catches both sides of the map; outside it the ground counts as 0.
  const uint32_t cx = static_cast<uint32_t>(position.x) >> 16, cz = static_cast<uint32_t>(position.z) >> 16;
  position.height = ee.y - ((cx < 512 && cz < 512) ? TW3DLandscape::GetHeight(static_cast<int32_t>(cx << 16),
                                                                             static_cast<int32_t>(cz << 16))
                                                   : 0.0f);
}

// Compares with what the engine shows now. An identical view leaves the smoothing alone; any other
// is jumped to at once, without easing.
void GCamera::SetPositionFromScript(const TW3DVector& e, const TW3DVector& f) {
  const TW3DCamera& engine = TW3DCamera::Get();
  if (engine.eye.x == e.x && engine.eye.y == e.y && engine.eye.z == e.z && engine.target.x == f.x &&
      engine.target.y == f.y && engine.target.z == f.z) {
    moved = 0;
    return;
  }
  eye.Reset(e);
  focus.Reset(f);
  moved = 1;
}

// Times under a millisecond set the angle at once rather than start an ease of almost no length.
void GCamera::SetFieldOfView(float angle, float seconds) {
  if (seconds < 0.001f)
    fieldOfView.Reset(angle);
  else
    fieldOfView.SetTarget(angle, 0.0f, seconds);
}

float GCamera::GetViewYaw() const {
  const TW3DVector e = EyeValue(), f = FocusValue();
  // Looking straight up or down has no yaw, so 0 is returned.
  if (std::fabs(e.x - f.x) < 0.01f && std::fabs(e.z - f.z) < 0.01f) return 0.0f;
  return YawBetweenPoints(e, f);
}

// The text lives in the camera object and is overwritten by the next call.
const char* GCamera::GetDebugName() {
  std::snprintf(debugName_, sizeof debugName_, "Camera Pos(%.2f,%.2f,%.2f), Foc(%.2f,%.2f,%.2f)",
                static_cast<double>(static_cast<float>(position.x) * 10.0f / 65536.0f),
                static_cast<double>(position.height),
                static_cast<double>(static_cast<float>(position.z) * 10.0f / 65536.0f),
                static_cast<double>(focus.x.value), static_cast<double>(focus.y.value),
                static_cast<double>(focus.z.value));
  return debugName_;
}

namespace {
// A smoothed value as one block of its saved bytes.
void Smooth(GameArchive& ar, SmoothFloat& s) {
  uint8_t bytes[SmoothFloat::kSavedSize];
  s.Save(bytes);  // a failed read leaves the value as it was
  ar.Bytes(bytes, sizeof bytes);
  if (ar.Reading()) s.Load(bytes);
}
}  // namespace

int GCamera::Save(GameOSFile* file) {
  GameArchive ar(file, GameArchive::Mode::kWrite);
  Archive(ar);
  return GameOSFile::writeOk != 0 ? 1 : 0;
}

int GCamera::Load(GameOSFile* file) {
  GameArchive ar(file, GameArchive::Mode::kRead);
  Archive(ar);
  return GameOSFile::readOk != 0 ? 1 : 0;
}

// Shared by Save and Load, so the order of these calls is the record's layout.
void GCamera::Archive(GameArchive& ar) {
  const bool reading = ar.Reading();
  // The thing header as the save stream writes every thing's (the type and
  // instance words are read by the game's record before this is reached).
  if (ar.Writing()) {
    ar.File()->Save4(kCameraSaveType);
    ar.File()->Save4(int32_t{0});
  }
  ar.CheckValue();
  ar.Constant(int32_t{0});  // state word
  ar.Constant(uint8_t{0});  // flags
  ar.Coords(position);
  ar.Constant(uint16_t{0});  // map flags
  if (!ar.Ok()) return;
  ar.Vector(viewGroundPoint);
  // A copy, because ResetModes and the new mode below set modeTime back to 0.
  float savedModeTime = modeTime;
  ar.Field(savedModeTime);
  ar.Field(frameStep);
  ar.Field(scriptLock);
  ar.Field(moved);
  ar.Fields(eyePointColour);
  Smooth(ar, focus.x);
  Smooth(ar, focus.y);
  Smooth(ar, focus.z);
  Smooth(ar, eye.x);
  Smooth(ar, eye.y);
  Smooth(ar, eye.z);
  Smooth(ar, fieldOfView);
  ar.Field(groundLiftOverride);
  if (!ar.Ok()) return;
  CameraMode* mode = reading ? nullptr : Top();
  int32_t kind = mode != nullptr ? mode->GetSaveKind() : 0;
  // Leaves one fresh main mode, over which the loaded mode is placed. Kind 0 makes no further
  // mode, so the main mode stays in charge.
  if (reading) ResetModes();
  ar.Field(kind);
  if (!ar.Ok()) return;
  if (reading) {
    // The null target and the numbers are placeholders; the mode's own Archive call below reads
    // the real values.
    if (kind == kCameraModeKindFollow)
      mode = CameraModeFollow::Create(this, nullptr, 1.0f, 0, 0);
    else if (kind == kCameraModeKindFollowHeading)
      mode = CameraModeFollowHeading::Create(this, nullptr, 1.0f, 1.0f, 1.0f, 1.0f);
    else if (kind == kCameraModeKindFree)
      mode = CameraModeFree::Create(this);
    else if (kind != 0) {
      // A mode record of a kind no camera writes: its length is unknown.
      ar.Fail("the camera's record holds a mode of an unknown kind");
      return;
    }
  }
  if (mode != nullptr) mode->Archive(ar);
  // Remaking the stack started the mode's time afresh; the saved time is put
  // back, so the loaded mode eases on as it would have and a save made right
  // after the load writes the same record.
  if (reading) modeTime = savedModeTime;
}
