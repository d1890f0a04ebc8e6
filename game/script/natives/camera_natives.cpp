// The camera natives: scripts claim the player's camera for cut-scenes,
// place, ease and aim it, frame two things, play recorded paths, shake it
// and read it back. They act on this machine's camera through the services
// record's camera slot (a machine without a camera acts on its do-nothing
// control and answers the origin and "arrived").
//
// LOCK-STEP: the camera is local. Who owns camera control is the host's
// state, decided alike on every machine (START_CAMERA_CONTROL answers from
// the owner, not from the camera's mode stack). The read-back natives
// (GET_CAMERA_POSITION/FOCUS, GET_FACING_CAMERA_POSITION, HAS_CAMERA_ARRIVED
// outside a networked game, GET_INCLUSION_DISTANCE, STORE_CAMERA_DETAILS and
// the stored values read after it, and START_CAMERA_CONTROL inside the
// temple, which is the local player's place) hand the script what this
// machine's camera says. A networked game must not split on them, so there
// they answer what every machine holds: HAS_CAMERA_ARRIVED true, a position
// or focus the no-position point, the inclusion distance "no zone", and the
// stored details the no-position point (a restore then leaves the camera
// alone); inside the temple is not asked.
#include <cstring>

#include "game/core/kernel/scriptcamera.h"
#include "game/script/gscript.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/camera.h"

namespace {

constexpr float kDegrees = 0.017453292f;
constexpr float kDefaultLens = 1.2217305f;
constexpr uint32_t kTempleScriptBits = 8 | 16;

ScriptCameraControl& Cam() { return CurrentGame().Camera().ScriptCamera(); }

TW3DVector NoPosition() {
  TW3DVector p;
  ScriptNoPosition(&p.x, &p.y, &p.z);
  return p;
}

TW3DVector PopPosition() {
  TW3DVector p;
  p.z = ScriptPopFloat();
  p.y = ScriptPopFloat();
  p.x = ScriptPopFloat();
  return p;
}

GameThingWithPos* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }

uint32_t CallingTask() {
  ScriptDLL* dll = TheScriptDLL();
  return dll != nullptr ? dll->TaskNumber() : 0;
}

uint32_t CallingScriptType() {
  ScriptDLL* dll = TheScriptDLL();
  return dll != nullptr ? dll->GetCurrentScriptType() : 0;
}

// A networked game: the read-backs answer values every machine holds.
bool Networked() {
  GScript* host = TheScriptHost();
  return host != nullptr && host->IsMultiplayer();
}

// What a networked game answers for "no zone applies".
constexpr float kNoZoneDistance = 1.0e10f;

// Where the landscape's visible part is recomputed after a jump: the
// landscape keeps no such counter yet, so a jump asks for nothing more.
void RequestRefresh() {}

}  // namespace

void Native_SET_CAMERA_POSITION() {
  Cam().SetPosition(PopPosition());
  RequestRefresh();
}

void Native_SET_CAMERA_FOCUS() {
  Cam().SetFocus(PopPosition());
  RequestRefresh();
}

void Native_MOVE_CAMERA_POSITION() {
  const float seconds = ScriptPopFloat();
  Cam().MovePosition(PopPosition(), seconds);
}

void Native_MOVE_CAMERA_FOCUS() {
  const float seconds = ScriptPopFloat();
  Cam().MoveFocus(PopPosition(), seconds);
}

void Native_GET_CAMERA_POSITION() {
  ScriptCameraControl& c = Cam();
  ScriptPushPosition(Networked() || c.InTemple() ? NoPosition() : c.Position());
}

void Native_GET_CAMERA_FOCUS() {
  ScriptCameraControl& c = Cam();
  ScriptPushPosition(Networked() || c.InTemple() ? NoPosition() : c.Focus());
}

void Native_START_CAMERA_CONTROL() {
  GScript* host = TheScriptHost();
  ScriptCameraControl& c = Cam();
  bool made = false;
  if (host != nullptr) {
    const uint32_t task = CallingTask();
    if (!host->IsMultiplayer() && c.InTemple()) {
      if ((CallingScriptType() & kTempleScriptBits) != 0) {
        host->cameraOwner = task;
        made = true;
      }
    } else if (host->cameraOwner == 0) {
      // An owner's script camera refuses to be interrupted: the answer
      // follows the owner so that every machine answers alike, camera or not.
      c.StartControl();
      host->cameraOwner = task;
      host->leashDrawing = 0;
      host->highlightDrawing = 0;
      made = true;
    }
  }
  ScriptPush(made ? 1u : 0u, VM_BOOL);
}

void Native_END_CAMERA_CONTROL() {
  GScript* host = TheScriptHost();
  if (host != nullptr && host->cameraOwner != 0 && host->cameraOwner == CallingTask()) host->EndCameraControl();
}

void Native_HAS_CAMERA_ARRIVED() {
  const bool arrived = Networked() || Cam().HasArrived();
  ScriptPush(arrived ? 1u : 0u, VM_BOOL);
}

namespace {
// A missing entry answers the origin for both.
void StoredEntry(bool focus) {
  const int32_t n = static_cast<int32_t>(ScriptPop());
  TW3DVector eye{}, at{};
  if (!Cam().StoredEntry(n, &eye, &at)) eye = at = TW3DVector{};
  ScriptPushPosition(focus ? at : eye);
}
}  // namespace

void Native_CONVERT_CAMERA_POSITION() { StoredEntry(false); }
void Native_CONVERT_CAMERA_FOCUS() { StoredEntry(true); }

void Native_START_DUAL_CAMERA() {
  GameThingWithPos* b = PopThing();
  GameThingWithPos* a = PopThing();
  Cam().StartDual(a, b);
}

void Native_UPDATE_DUAL_CAMERA() {
  GameThingWithPos* b = PopThing();
  GameThingWithPos* a = PopThing();
  Cam().UpdateDual(a, b);
}

void Native_RELEASE_DUAL_CAMERA() { Cam().ReleaseDual(); }

void Native_CREATE_DUAL_CAMERA_WITH_POINT() {
  const TW3DVector p = PopPosition();
  GameThingWithPos* a = PopThing();
  // A missing thing would leave a dual camera framing nothing.
  if (a != nullptr) Cam().DualWithPoint(a, p);
}

void Native_SET_CAMERA_TO_FACE_OBJECT() {
  const float distance = ScriptPopFloat();
  Cam().FaceObject(PopThing(), distance, -1.0f);
  RequestRefresh();
}

void Native_MOVE_CAMERA_TO_FACE_OBJECT() {
  float seconds = ScriptPopFloat();
  const float distance = ScriptPopFloat();
  if (seconds < 0.0f) seconds = 0.0f;
  Cam().FaceObject(PopThing(), distance, seconds);
}

void Native_RUN_CAMERA_PATH() { Cam().RunPath(static_cast<int32_t>(ScriptPop())); }

void Native_SET_CAMERA_ZONE() {
  const char* name = ScriptString(ScriptPop());
  Cam().SetZone(name != nullptr ? name : "");
}

void Native_GET_INCLUSION_DISTANCE() { ScriptPushFloat(Networked() ? kNoZoneDistance : Cam().InclusionDistance()); }

void Native_SET_FOCUS_AND_POSITION_FOLLOW() {
  const float distance = ScriptPopFloat();
  Cam().FollowPosition(PopThing(), distance < 0.0f ? 0.0f : distance, true);
}

void Native_SET_POSITION_FOLLOW() { Cam().FollowPosition(PopThing(), -1.0f, true); }
void Native_SET_FOCUS_FOLLOW() { Cam().FollowFocus(PopThing()); }

void Native_SET_FOCUS_FOLLOW_COMPUTER_PLAYER() {
  Cam().FollowPlayerFocus(ScriptPlayerIndex(static_cast<int32_t>(ScriptPopFloat())));
}

void Native_SET_POSITION_FOLLOW_COMPUTER_PLAYER() {
  Cam().FollowPlayerPosition(ScriptPlayerIndex(static_cast<int32_t>(ScriptPopFloat())));
}

void Native_FOCUS_AND_POSITION_FOLLOW() {
  const float distance = ScriptPopFloat();
  Cam().FollowPosition(PopThing(), distance < 0.0f ? 0.0f : distance, false);
}

void Native_POSITION_FOLLOW() { Cam().FollowPosition(PopThing(), -1.0f, false); }
void Native_FOCUS_FOLLOW() { Cam().FollowFocus(PopThing()); }

void Native_CAMERA_PROPERTIES() {
  const float behind = ScriptPopFloat();
  const float angle = ScriptPopFloat();
  const float speed = ScriptPopFloat();
  const float distance = ScriptPopFloat();
  Cam().SetProperties(distance, speed, angle * kDegrees, behind != 0.0f);
}

void Native_SHAKE_CAMERA() {
  const float seconds = ScriptPopFloat();
  const float amplitude = ScriptPopFloat();
  const float radius = ScriptPopFloat();
  Cam().Shake(PopPosition(), radius, amplitude, seconds);
}

void Native_SET_FIXED_CAM_ROTATION() {
  const TW3DVector p = PopPosition();
  const float on = ScriptPopFloat();
  Cam().SetFixedRotation(on != 0.0f, p);
}

void Native_MOVE_CAMERA_LENS() {
  const float seconds = ScriptPopFloat();
  const float lens = ScriptPopFloat();
  Cam().SetLens(lens * kDegrees, seconds);
}

void Native_SET_CAMERA_LENS() { Cam().SetLens(kDefaultLens, ScriptPopFloat()); }

void Native_STORE_CAMERA_DETAILS() {
  GScript* host = TheScriptHost();
  if (host == nullptr) return;
  const bool shared = host->IsMultiplayer();
  const TW3DVector e = shared ? NoPosition() : Cam().Position();
  const TW3DVector f = shared ? NoPosition() : Cam().Focus();
  host->storedCameraPosition[0] = e.x;
  host->storedCameraPosition[1] = e.y;
  host->storedCameraPosition[2] = e.z;
  host->storedCameraFocus[0] = f.x;
  host->storedCameraFocus[1] = f.y;
  host->storedCameraFocus[2] = f.z;
}

void Native_RESTORE_CAMERA_DETAILS() {
  GScript* host = TheScriptHost();
  if (host == nullptr || host->IsMultiplayer()) return;
  const float* e = host->storedCameraPosition;
  const float* f = host->storedCameraFocus;
  Cam().PlaceFromScript(TW3DVector{e[0], e[1], e[2]}, TW3DVector{f[0], f[1], f[2]});
  RequestRefresh();
}

void Native_SET_CAMERA_POS_FOC_LENS() {
  const float lens = ScriptPopFloat();
  const TW3DVector focus = PopPosition();
  const TW3DVector eye = PopPosition();
  Cam().PlaceFromScript(eye, focus);
  Cam().SetLens(lens, 0.0f);
  RequestRefresh();
}

void Native_MOVE_CAMERA_POS_FOC_LENS() {
  const float seconds = ScriptPopFloat();
  const float lens = ScriptPopFloat();
  const TW3DVector focus = PopPosition();
  const TW3DVector eye = PopPosition();
  ScriptCameraControl& c = Cam();
  if (!c.HasScriptCamera()) return;
  c.MovePosition(eye, seconds);
  c.MoveFocus(focus, seconds);
  c.SetLens(lens, seconds);
}

void Native_GET_STORED_CAMERA_POSITION() {
  GScript* host = TheScriptHost();
  const float* e = host != nullptr ? host->storedCameraPosition : nullptr;
  ScriptPushPosition(e != nullptr ? TW3DVector{e[0], e[1], e[2]} : TW3DVector{});
}

void Native_GET_STORED_CAMERA_FOCUS() {
  GScript* host = TheScriptHost();
  const float* f = host != nullptr ? host->storedCameraFocus : nullptr;
  ScriptPushPosition(f != nullptr ? TW3DVector{f[0], f[1], f[2]} : TW3DVector{});
}

void Native_GET_FACING_CAMERA_POSITION() {
  const float distance = ScriptPopFloat();
  if (Networked()) {
    ScriptPushPosition(NoPosition());
    return;
  }
  const TW3DVector e = Cam().Position();
  const TW3DVector d = Cam().ViewDirection();
  ScriptPushPosition(TW3DVector{e.x + d.x * distance, e.y + d.y * distance, e.z + d.z * distance});
}
