// The local hand as the controller drives it: its pluck pose and tug, the
// display of what it holds, its throw and its motion record; and the
// stand-in the controller keeps while no hand is beside it.
// Contract: main (game) thread, LOCAL: display only; the motion record
// reaches the world only in command 77.
#pragma once

#include <cstdint>

#include "game/player/handthrow.h"
#include "tw3dlib/maths/vector.h"

class Object;

// The stand-in for the local hand while the controller has none beside it:
// the pluck pose (the pose blends in 0.13 s; a thing with a display object
// is tugged until the pose is done), the held display, the throw spring
// and the motion record the hand sends.
struct LocalHandState {
  bool plucking = false;
  uint32_t pluckStart = 0;
  bool tug = false;
  Object* shown = nullptr;  // the held thing's display
  // The throw spring (holding in throw mode).
  bool throwMode = false;
  uint32_t springStepped = 0;  // ms of the spring already stepped
  TW3DVector springPoint{};
  TW3DVector springVelocity{};
  float maxSpringSpeed = 0.0f;  // the fastest the spring has gone (tests)
  HandMotionRecord motion;
};

// The local hand as the controller drives it (CHand, game/hand): its pluck
// pose and tug flag, the display of what it holds, the throw mode of its
// holding state and its motion record. The game puts it beside the local
// controller; without one the controller keeps LocalHandState. LOCAL:
// display only; borrowed, it must outlive its use.
class InterfaceHand {
 public:
  virtual ~InterfaceHand() = default;
  virtual void StartPluck(Object* object, bool pluck) = 0;
  virtual bool IsPluckDone() const = 0;
  virtual void SetTug(bool tug) = 0;
  // The thing the hand shows held (null: none).
  virtual Object* HeldObject() const = 0;
  virtual void TakeObject(Object* object) = 0;
  virtual Object* ReleaseHeldObject() = 0;
  virtual bool InThrowMode() const = 0;
  // The holding state forgets its throw.
  virtual void ClearThrowMode() = 0;
  virtual HandMotionRecord& Motion() = 0;
  virtual TW3DVector HandPosition() = 0;
  // The creature the hand offers its load to (null: none); an action press
  // with something held means it before the pointer's target.
  virtual Object* GetObjectUnderHand() { return nullptr; }
  // The hand is shown mirrored (the other hand); a give carries it.
  virtual bool IsMirrored() const { return false; }
};

inline constexpr uint32_t kHandPoseBlend = 130;  // ms
inline constexpr float kSpringStiffness = 260.0f;
inline constexpr float kSpringDamping = 40.0f;
inline constexpr float kSpringMaxSpeed = 124.0f;
inline constexpr uint32_t kSpringStep = 10;  // ms
