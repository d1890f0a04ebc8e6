// GCamera: the player's camera. It keeps the eye, the focus and the field of
// view as eased values and a stack of up to twelve camera modes. Once a
// frame the top mode steers the eased values, and the camera advances them,
// guards them and hands eye and focus to the engine camera; once a turn
// every mode gets its turn step and finished modes are purged. The main mode
// (CameraModeNew3) lies at the bottom of every fresh stack.
//
// Contract: main (game) thread. LOCAL-ONLY: the camera is this machine's
// view. It is a plain object of the local game (not in the game heap, so it
// never changes the order of game-heap allocations); it reads game things
// and the land but never changes game state. Modes are owned by the stack;
// a mode's constructor pushes it or deletes itself (callers use the
// Create functions, which answer null when the stack refused the mode).
// Save form (type 119) as the game's save stream writes things: the thing
// header and map position, then the camera's fields and the top mode.
#pragma once

#include <cstdint>

#include "game/camera/cameramaths.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/smoothfloat.h"
#include "game/core/state/camerasave.h"
#include "tw3dlib/maths/vector.h"

class GCamera;
class GameArchive;
class GameOSFile;
class GameThingWithPos;

inline constexpr int32_t kCameraSaveType = 119;
// The mode kinds are the saved record's, which a machine without a camera
// reads past in the same shape.
inline constexpr int32_t kCameraModeKindFollow = kSavedCameraModeFollow;
inline constexpr int32_t kCameraModeKindFollowHeading = kSavedCameraModeFollowHeading;
inline constexpr int32_t kCameraModeKindFree = kSavedCameraModeFree;
static_assert(SmoothFloat::kSavedSize == kSavedCameraSmoothSize);

enum class CameraModeType { Base, Main, Follow, Script, Free, FollowHeading, CtrInteract, Dance, Path, TwoObjects };

class CameraMode {
 public:
  explicit CameraMode(GCamera* camera) : camera_(camera) {}
  virtual ~CameraMode() = default;
  CameraMode(const CameraMode&) = delete;
  CameraMode& operator=(const CameraMode&) = delete;

  virtual int IsFollowingThing() { return 0; }
  virtual void UpdateFrame() {}
  virtual void UpdateTurn() {}
  virtual void Resume() {}
  virtual int IsAlive() { return 1; }
  virtual void Suspend() {}
  virtual int AllowsNewMode() { return 1; }
  virtual void HandleInput(uint32_t /*flags*/) {}
  virtual void Finish() {}
  virtual int HasArrived();
  virtual int32_t GetSaveKind() { return 0; }
  // The mode's own fields after its kind word (none by default).
  virtual void Archive(GameArchive& /*ar*/) {}
  virtual const char* GetName() { return "Base Class"; }
  virtual CameraModeType Type() const { return CameraModeType::Base; }

  GCamera* Camera() const { return camera_; }

 protected:
  GCamera* camera_;
};

class CameraModeNew3;

// A remembered viewpoint: eye, then focus.
struct CameraPlacement {
  TW3DVector eye;
  TW3DVector focus;
};

class GCamera {
 public:
  static constexpr int kMaxModes = 12;
  static constexpr float kDefaultFieldOfView = 1.2217305f;

  // Builds the camera at the start position and pushes a main mode.
  explicit GCamera(const MapCoords& start);
  ~GCamera();
  GCamera(const GCamera&) = delete;
  GCamera& operator=(const GCamera&) = delete;

  // Stack.
  void PushMode(CameraMode* mode);
  void PopMode();
  void PurgeModes();
  void UpdateModesTurn();
  void ResetModes();
  int IsModeLocked() const;
  int HasArrived();
  int IsFollowing(const GameThingWithPos* thing);
  void ForgetPathSource(const void* source);
  void SetMainModeAngles(float yaw, float pitch);
  void EaseFocusTo(const TW3DVector& point);

  CameraMode* Top() const { return top_ >= 0 ? modes_[top_] : nullptr; }
  CameraModeNew3* TopMain() const;
  int ModeCount() const { return top_ + 1; }
  CameraMode* ModeAt(int i) const { return modes_[i]; }

  // Placement and view.
  void Update();
  void SetPositionFromScript(const TW3DVector& eye, const TW3DVector& focus);
  void SetFieldOfView(float angle, float seconds);
  static float DefaultFieldOfView() { return kDefaultFieldOfView; }
  float GetViewYaw() const;
  void SetScriptLock(int32_t flag) { scriptLock = flag; }
  int HasMoved() const { return moved; }
  float GetDisplayHeight() const { return position.height; }
  const char* GetDebugName();

  TW3DVector EyeValue() const { return eye.Value(); }
  TW3DVector FocusValue() const { return focus.Value(); }
  TW3DVector EyeTarget() const { return eye.Target(); }
  TW3DVector FocusTarget() const { return focus.Target(); }

  // Save stream (type 119): the record from its save type on (a read
  // starts after the type and instance words, which the game's record
  // reads); 0 once the stream failed. Both run the one body, Archive.
  int Save(GameOSFile* file);
  int Load(GameOSFile* file);
  void Archive(GameArchive& ar);

  // Fields other parts read and write directly.
  TW3DVector viewGroundPoint{};
  float modeTime = 0.0f;
  float frameStep = 0.0f;
  int32_t scriptLock = 0;
  int32_t moved = 0;
  uint8_t groundLiftOverride = 0;
  uint32_t eyePointColour[2] = {0, 0};
  SmoothVector focus;
  SmoothVector eye;
  SmoothFloat fieldOfView;
  MapCoords position;  // kept equal to the engine eye

 private:
  void RemoveAt(int index);
  CameraMode* modes_[kMaxModes] = {};
  int top_ = -1;
  char debugName_[128] = {};
};

// The camera of the running game (null outside a session).
GCamera* TheCamera();
void SetTheCamera(GCamera* camera);

// The module-wide control word of the main mode (0x1BF at start) and the
// fixed-height values (pitch 0.5235988, height 75.0 at start).
extern uint32_t CameraControlFlags;
extern float CameraFixedPitch;
extern float CameraFixedHeight;
void SetCameraControlFlags(uint32_t set, uint32_t clear);
// The fog blend weight at the eye: the signed fourth byte of the landscape
// colour under the eye, times 0.01, set by every camera update.
extern float CameraFogBlendWeight;
float FogBlendWeightOf(uint32_t eyeColour);
void SetCameraFixedHeight(float pitch, float height, int on);
