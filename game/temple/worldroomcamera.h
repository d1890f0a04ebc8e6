// The hub's own camera. Around the room's axis it turns (yaw) and tilts
// between the land model in the middle (tilt 0) and the signs over the ways
// out (tilt 1, up to 1.5 past them): by a drag on the floor or wall, by the
// screen's top and bottom edges, by the bound turn and pitch actions. A
// button held on the model orbits a point of it; a further press there
// jumps to that place on the land (a white fade, then the temple is left);
// a press on one of the wall's ways out flies through it to its room, or
// out of the temple through the exit.
//
// Its states are the rooms' camera's: 0 the opening flight (ending in the
// hub view at tilt 0.7), 1 free, 3 leaving through a way out, 4 focused on
// a control (the statistics scroll). The progress value is the weight of
// the orbit or the control's view against the hub view.
//
// Contract: main thread; local-only. What it asks of the hub, the temple
// and the game comes through WorldRoomCameraServices; unset hooks are
// "none" (no model, ground height 0, every room ready).
#pragma once

#include <cstdint>
#include <functional>

#include "game/temple/innercamera.h"

class LandModel;

// The place on the land a jump from the model asks for: the game's land
// camera is put there when it leaves the temple.
struct TempleLandJump {
  bool requested = false;
  TW3DVector target{};  // world x, ground height, world z
  TW3DVector eye{};     // x, height + 50, z + 70
};

struct WorldRoomCameraServices {
  std::function<const LandModel*()> model;
  // The land's ground height at a world point.
  std::function<float(float x, float z)> groundHeight;
  // A room's ready test (a way out to a room that is not ready is refused).
  std::function<bool(int32_t room)> roomReady;
  std::function<bool()> helpSuppressed;
  std::function<void()> stopHelpScripts;
  std::function<void(const char* script)> startScript;
  // A force-feedback effect on the local player's interface.
  std::function<void(int32_t effect)> forceFeedback;
  // The temple's leave request (the game leaves at the end of the frame).
  std::function<void()> requestLeave;
  TempleLandJump* jump = nullptr;
};

class WorldRoomCamera : public InnerCamera {
 public:
  // The hub view's ends: eye and target at tilt 0 and at tilt 1.
  static constexpr TW3DVector kEye0{0, 14.4f, 14.4f}, kTarget0{0, 0, 4};
  static constexpr TW3DVector kEye1{0, 8, 20}, kTarget1{0, 12, 0};
  static constexpr float kMaxTilt = 1.5f;
  static constexpr float kRestTilt = 0.7f;
  static constexpr float kMinElevation = 0.62831855f, kMaxElevation = 1.1780972f;
  static constexpr int32_t kGapSector = 6;
  static constexpr int32_t kJumpEffect = 44;

  explicit WorldRoomCamera(const WorldRoomCameraServices* services = nullptr) : world_(services) {}

  void Load(const std::string& pathName) override;
  void Fly(const TempleScene& scene, float dt, int32_t button, int32_t button2, int32_t x, int32_t y,
           bool holdsPointer) override;
  int32_t ApplyRequestedState(const TempleScene& scene, float dt, int32_t button, int32_t button2, int32_t x,
                              int32_t y, bool holdsPointer) override;
  void Reset(bool carry, const SmoothFloat* eye, const SmoothFloat* target) override;

  // The hub view for a tilt and a yaw (radians about the vertical axis).
  static void HubView(float tilt, float yaw, TW3DVector* eye, TW3DVector* target);
  // The room a way out leads to (7: out of the temple), or -1 for none.
  static int32_t SectorRoom(int32_t sector);

  // The pointer's sector this frame (0-7, or kNoSector), which the hub's
  // signs and tool tips read.
  int32_t PickResult() const { return pointedSector; }
  // The way out the last flight took (-1 none).
  int32_t chosenDirection = -1;
  SmoothFloat yaw, tilt;
  float requestedYaw = 0.0f, requestedTilt = 0.5f;
  bool jumping = false;
  float orbitAzimuth = 0.0f, orbitElevation = 0.0f;
  // How long the pointer has rested at a screen edge or over the model
  // (0..1), which eases the edges' tilt in.
  float edgeTimer = 0.0f;

 private:
  bool Held(int32_t action) const;
  void FreeStep(float dt, int32_t button, int32_t x, int32_t y);
  void StartFlightOut(int32_t sector);

  const WorldRoomCameraServices* world_;
  int32_t rememberedY_ = 0;
};
