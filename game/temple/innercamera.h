// A temple room's camera: an eye and a target that ease towards desired
// points every frame. The desired points come from the room's recorded
// flight (its ".cam" path) when the room opens, then from free look or the
// room's own logic. The camera answers where the pointer ray meets the
// round room (its wall drum and its floor), which of the hub's eight wall
// directions the pointer is on, and keeps the small state machine through
// which the temple learns that the player leaves a room or passes a door:
// states 0 following the path, 1 settled (the room's own), 2 free look,
// 3 leaving (outcomes 0 waiting, 1 turned to the door, 2 passed it,
// 3 skipped), 4 the room's own.
//
// Contract: main thread; local-only (it sets the engine camera while the
// temple is shown and reads the temple's fade and doors through its
// services). Room cameras derive from it and override the virtual steps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/core/kernel/smoothfloat.h"
#include "game/temple/templecamerapath.h"
#include "tw3dlib/maths/vector.h"

class TempleDoors;
class TempleScene;
class TempleSubMeshTable;
struct TempleFade;

// What the camera asks of the temple and the game.
struct InnerCameraServices {
  TempleFade* fade = nullptr;
  TempleDoors* doors = nullptr;
  // The bound action (7 to 10: yaw and pitch) held now.
  std::function<bool(int32_t action)> actionHeld;
  // An engine key-state scan code (30 A, 44 Z) held now.
  std::function<bool(int32_t scan)> keyHeld;
  // Sample of sound bank 1 played with a parameter.
  std::function<void(int32_t sample, int32_t parameter)> play;
  // The game's second-button flag.
  std::function<bool()> secondButton;
  std::function<uint32_t()> tickCount;
  // A front-end box is current; the game is over; a script stopped by
  // name; the game-over box shown.
  std::function<bool()> modal;
  std::function<bool()> gameOver;
  std::function<void(const char* script)> stopScript;
  std::function<void()> gameOverBox;
};

struct InnerCameraPick {
  float distance = 0.0f;  // from the room's axis, across the floor
  float angle = 0.0f;     // around the axis
  float height = 0.0f;    // world height of the hit
  bool floor = false;
  TW3DVector point{};
  TW3DVector normal{};
};

class InnerCamera {
 public:
  static constexpr int32_t kPath = 0, kSettled = 1, kFreeLook = 2, kLeaving = 3, kRoomOwn = 4;
  static constexpr int32_t kNoSector = 255;

  InnerCamera() = default;
  virtual ~InnerCamera() = default;

  // Frees an old path and reads `name` (the stored name when empty).
  virtual bool LoadPath(const std::string& name);
  // The engine camera from the eye and target values.
  virtual void ApplyView();
  virtual void Load(const std::string& pathName);
  virtual void EnsurePath();
  virtual void FreePath() { path_ = TempleCameraPath{}; }
  // 0-7, or 255 off the eight hub directions.
  virtual int32_t GetPointedSector(const TempleScene& scene, int32_t x, int32_t y, float radius, bool wide);
  virtual int32_t Update(const TempleScene& scene, float dt, int32_t button, int32_t button2, int32_t x, int32_t y,
                         bool holdsPointer);
  virtual void Fly(const TempleScene& scene, float dt, int32_t button, int32_t button2, int32_t x, int32_t y,
                   bool holdsPointer);
  virtual int32_t ApplyRequestedState(const TempleScene& scene, float dt, int32_t button, int32_t button2, int32_t x,
                                      int32_t y, bool holdsPointer);
  virtual void FocusOnSubMesh(const TempleSubMeshTable& table, const TW3DVector* objectPosition, int32_t index,
                              const TW3DVector& offset);
  virtual void Reset(bool carry, const SmoothFloat* eye, const SmoothFloat* target);

  // Where the ray from the engine camera through the screen point meets the
  // room's wall or floor (relative to `centre`, the drum of `radius`).
  static bool Pick(int32_t x, int32_t y, const TW3DVector& centre, float radius, bool floorPick, InnerCameraPick* out);
  // The engine camera's ray through window point (x, y): from its eye, along
  // the unnormalised direction.
  static void PointerRay(int32_t x, int32_t y, TW3DVector* from, TW3DVector* direction);
  // The same for a given ray.
  static bool PickRay(const TW3DVector& origin, const TW3DVector& direction, const TW3DVector& centre, float radius,
                      bool floorPick, InnerCameraPick* out);

  void SetServices(const InnerCameraServices* services) { services_ = services; }
  const TempleCameraPath& Path() const { return path_; }
  TW3DVector Eye() const { return {eye[0].value, eye[1].value, eye[2].value}; }
  TW3DVector Target() const { return {target[0].value, target[1].value, target[2].value}; }

  SmoothFloat eye[3], target[3];
  int32_t state = kFreeLook;
  int32_t outcome = 0;
  int32_t pointedSector = -1;
  int32_t targetRoom = 7;
  int32_t previousButton = 0, previousButton2 = 0;
  struct Press {
    int32_t place = -1;
    float angle = 0.0f, distance = 0.0f, height = 0.0f;
    TW3DVector point{};
    int32_t x = 0, y = 0;
  } press;
  std::string pathName;
  TW3DVector endTarget{}, endEye{};
  SmoothFloat carriedTarget[3], carriedEye[3];
  bool blendFromCarried = false, blendToEnd = false;
  TW3DVector savedEye{}, savedTarget{};
  TW3DVector restEye{}, restTarget{};
  float time = 0.0f, sinceReset = 0.0f;
  TW3DVector desiredEye{}, desiredTarget{};
  float eyeEase = 0.5f, targetEase = 0.5f;
  // The pointer's place: -1 none, 1 near the axis, 2 floor, 3 wall.
  int32_t place = -1;
  float pointerX = 0.0f, pointerY = 0.0f;
  InnerCameraPick pointer;
  TW3DVector turnRates{}, velocity{};
  int32_t requestedState = kFreeLook;
  TW3DVector hitNormal{0, 1, 0};
  int32_t focusedSubMesh = -1;
  float progress = 0.0f;
  TW3DVector focusEye{}, focusTarget{};

 protected:
  bool ButtonWentDown(int32_t button) const { return button != 0 && previousButton == 0; }
  // Sets off for the hub out through the way of `sector` (0-7): the flight
  // rests at the way's view and passes halfway between the present view and
  // it.
  void LeaveForHubBySector(int32_t sector);
  float FadeLevel() const;
  const InnerCameraServices* services_ = nullptr;
  bool easingMark_ = false;
  bool doorReversed_ = false;
  TempleCameraPath path_;
};
