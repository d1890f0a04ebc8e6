// The camera modes other than the main one: follow (a thing or a player's
// hand, orbit by keys and wheel), script (the scripts' follow camera with
// fixed places and recorded tracks), free (fly through the world),
// follow-heading (circle a thing), creature interaction, dance, particle
// path and two-object framing.
// Contract: main (game) thread. LOCAL-ONLY: modes move the camera only by
// setting the targets of its eased eye and focus (or resetting them); they
// never change game state. Things are not owned (modes drop a thing that is
// no longer active at the next turn). Every Create answers null when the top
// mode refused the new one; otherwise the stack owns the mode.
#pragma once

#include <cstdint>

#include "game/camera/gcamera.h"

struct CameraTrack;

class CameraModeFollow : public CameraMode {
 public:
  static CameraModeFollow* Create(GCamera* camera, GameThingWithPos* thing, float easeFactor, int headingRelative,
                                  int keepDistance);
  int IsFollowingThing() override { return 1; }
  void UpdateFrame() override;
  void UpdateTurn() override;
  int IsAlive() override;
  void HandleInput(uint32_t flags) override;
  int32_t GetSaveKind() override { return kCameraModeKindFollow; }
  void Archive(GameArchive& ar) override;
  const char* GetName() override { return "Follow"; }
  CameraModeType Type() const override { return CameraModeType::Follow; }
  virtual GameThingWithPos* GetTarget() { return target; }
  virtual int32_t GetFocusPlayer() { return -1; }
  virtual int32_t GetEyePlayer() { return -1; }

  void SetTarget(GameThingWithPos* thing);
  void SetTargetAtDistance(GameThingWithPos* thing, float dist);
  void SnapToTarget();
  // The easing time of this frame.
  float EasingTime() const;

  GameThingWithPos* target = nullptr;
  float yaw = 0.0f;
  float pitch = 0.0f;
  float distance = 0.0f;
  float easeFactor = 1.0f;
  int32_t headingRelative = 0;
  int32_t offsetMode = 0;
  TW3DVector focusOffset{};
  TW3DVector eyeOffset{};
  int32_t yawInput = 0;
  int32_t pitchInput = 0;
  int32_t orbitAllowed = 1;

 protected:
  CameraModeFollow(GCamera* camera, float ease, int heading);
  void Place(CameraModeFollow* self, GameThingWithPos* thing, int keepDistance);
  bool PlayerPoint(int32_t player, TW3DVector* out);
};

class CameraModeScript : public CameraModeFollow {
 public:
  static CameraModeScript* Create(GCamera* camera);
  ~CameraModeScript() override;
  int IsFollowingThing() override { return 0; }
  void UpdateFrame() override;
  void UpdateTurn() override;
  int IsAlive() override { return alive; }
  int AllowsNewMode() override { return alive ? 0 : 1; }
  void Finish() override { alive = 0; }
  int HasArrived() override;
  const char* GetName() override { return "Script"; }
  CameraModeType Type() const override { return CameraModeType::Script; }
  GameThingWithPos* GetTarget() override { return focusThing ? focusThing : target; }
  int32_t GetFocusPlayer() override { return focusPlayer; }
  int32_t GetEyePlayer() override { return eyePlayer; }

  void Reset();
  void StopTrack();
  void PlayTrack(int32_t number);
  void SetFocusThing(GameThingWithPos* thing);
  void SetFocusPlayer(int32_t n);
  void SetEyePlayer(int32_t n);
  void SetFocusNow(const TW3DVector& p);
  void SetEyeNow(const TW3DVector& p);
  void MoveFocusTo(const TW3DVector& p, float seconds);
  void MoveEyeTo(const TW3DVector& p, float seconds);

  int32_t alive = 1;
  GameThingWithPos* focusThing = nullptr;
  int32_t focusPlayer = -1;
  int32_t eyePlayer = -1;
  CameraTrack* track = nullptr;
  int32_t trackTime = 0;

 private:
  explicit CameraModeScript(GCamera* camera) : CameraModeFollow(camera, 0.2f, 1) {}
};

class CameraModeFree : public CameraMode {
 public:
  static CameraModeFree* Create(GCamera* camera);
  void UpdateFrame() override;
  void HandleInput(uint32_t flags) override;
  int32_t GetSaveKind() override { return kCameraModeKindFree; }
  void Archive(GameArchive& ar) override;
  const char* GetName() override { return "Free"; }
  CameraModeType Type() const override { return CameraModeType::Free; }

  float speed = 0.0f;
  int32_t yawInput = 0;
  int32_t pitchInput = 0;
  uint32_t inputFlags = 0;

 private:
  using CameraMode::CameraMode;
};

class CameraModeFollowHeading : public CameraMode {
 public:
  static CameraModeFollowHeading* Create(GCamera* camera, GameThingWithPos* thing, float spin, float pitch,
                                         float distance, float spinRate);
  void UpdateFrame() override;
  int IsAlive() override;
  int32_t GetSaveKind() override { return kCameraModeKindFollowHeading; }
  void Archive(GameArchive& ar) override;
  const char* GetName() override { return "Follow heading"; }
  CameraModeType Type() const override { return CameraModeType::FollowHeading; }
  // The heading shared by every follow-heading mode.
  static float& RememberedHeading();

  GameThingWithPos* target = nullptr;
  float spin = 0.0f;
  float pitch = 0.0f;
  float distance = 0.0f;
  float spinRate = 0.0f;

 private:
  using CameraMode::CameraMode;
};

// What the creature-interaction camera reads of the creature's body.
struct CreatureBodyView {
  TW3DVector position{};
  float scale = 1.0f;
  float facing = 0.0f;
};

class CameraModeCtrInteract : public CameraMode {
 public:
  static CameraModeCtrInteract* Create(GCamera* camera, const CreatureBodyView* body);
  void UpdateFrame() override;
  int AllowsNewMode() override { return 0; }
  const char* GetName() override { return "CtrInteract"; }
  CameraModeType Type() const override { return CameraModeType::CtrInteract; }
  const CreatureBodyView* body = nullptr;

 private:
  using CameraMode::CameraMode;
};

// The dance's camera words the dance camera reads and writes.
struct DanceCameraLink {
  const void* heldObject = nullptr;
  int32_t cameraStarted = 0;
  int32_t ended = 0;
  int32_t active = 1;  // the dance's own active test
};

class CameraModeDance : public CameraMode {
 public:
  static CameraModeDance* Create(GCamera* camera, DanceCameraLink* dance);
  int IsFollowingThing() override { return 1; }
  void UpdateFrame() override;
  int IsAlive() override;
  void HandleInput(uint32_t flags) override;
  void Finish() override { active = 0; }
  const char* GetName() override { return "Dance"; }
  CameraModeType Type() const override { return CameraModeType::Dance; }
  int32_t active = 1;
  DanceCameraLink* dance = nullptr;

 private:
  using CameraMode::CameraMode;
};

// A particle effect's camera animation, as the path camera drives it.
class CameraPathSource {
 public:
  virtual ~CameraPathSource() = default;
  virtual void DriveCamera(SmoothVector& eye, SmoothVector& focus) = 0;
  // The particle system's camera-path state becomes 2 when the camera lets go.
  virtual void CameraReleased() {}
};

class CameraModePath : public CameraMode {
 public:
  static CameraModePath* Create(GCamera* camera, CameraPathSource* source);
  void UpdateFrame() override;
  void Resume() override;
  int IsAlive() override { return alive; }
  void Suspend() override;
  void HandleInput(uint32_t flags) override;
  const char* GetName() override { return "Path"; }
  CameraModeType Type() const override { return CameraModeType::Path; }
  CameraPathSource* pathSource = nullptr;
  float savedNear = 0.0f;
  int32_t alive = 1;

 private:
  using CameraMode::CameraMode;
  void NearIn();
};

class CameraModeTwoObjects : public CameraMode {
 public:
  static CameraModeTwoObjects* Create(GCamera* camera, GameThingWithPos* first, GameThingWithPos* second);
  static CameraModeTwoObjects* Create(GCamera* camera, GameThingWithPos* first, const TW3DVector& point);
  void UpdateFrame() override;
  int IsAlive() override;
  void HandleInput(uint32_t flags) override;
  void Finish() override { alive = 0; }
  const char* GetName() override { return "Dual Cam"; }
  CameraModeType Type() const override { return CameraModeType::TwoObjects; }
  void SetThings(GameThingWithPos* a, GameThingWithPos* b) {
    first = a;
    second = b;
    twoThings = 1;
  }

  GameThingWithPos* first = nullptr;
  GameThingWithPos* second = nullptr;
  TW3DVector point{};
  int32_t twoThings = 1;
  float yawOffset = 0.7853982f;
  float pitch = 0.3926991f;
  float distanceFactor = 1.0f;
  int32_t alive = 1;

 private:
  using CameraMode::CameraMode;
};

// A thing's followed point: a flock's leader, else the display position (or
// the map position), raised by half the display height.
TW3DVector FollowedPoint(GameThingWithPos* thing);
// The same from the map position only.
TW3DVector FollowedMapPoint(GameThingWithPos* thing);
