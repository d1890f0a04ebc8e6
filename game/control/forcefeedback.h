// Force-feedback mouse effects: the 48 named effects, the player's level
// that lets them play, and the per-frame choice of the continuous effect the
// hand feels. This build knows no force-feedback mouse: no device library
// exists, so `InitForceFeedback` finds no mouse and every operation does
// nothing, as the game does on a machine without one. A device can still be
// installed through `ForceFeedbackDevice` (the tests do).
// Contract: main (game) thread; LOCAL only (the local controller's feel),
// never game state.
#pragma once

#include <cstdint>

class InterfaceController;

inline constexpr int32_t kForceEffectCount = 48;
inline constexpr uint32_t kForceEffectForever = 0x80000000u;

enum ForceEffect : int32_t {
  kForceGestureSuccess = 3,
  kForceGripForce = 4,
  kForceMiscUpRoot = 5,
  kForceMovingHandBurning = 13,
  kForceInHandHeavy = 15,
  kForceMovingHandSmooth = 32,
  kForceMovingHandCitadel = 41,
  kForceMovingFish = 43,
};

struct ForceEffectRow {
  const char* name;
  int32_t level;
  int32_t period;  // ms, filled at load
  float ratio;     // length to period, filled at load
};
// The row of an effect number; null outside 0..47.
const ForceEffectRow* ForceEffectInfo(int32_t number);

// A force-feedback mouse with its project of effects.
class ForceFeedbackDevice {
 public:
  virtual ~ForceFeedbackDevice() = default;
  // Whether the project has the named effect; its periodic part's period (ms)
  // and duration (ms), 0 when it is not periodic.
  virtual bool LoadEffect(int32_t number, const char* name, int32_t* period, int32_t* duration) = 0;
  virtual void Start(int32_t number, uint32_t iterations) = 0;
  virtual void Stop(int32_t number) = 0;
  virtual bool IsPlaying(int32_t number) = 0;
  virtual void SetPeriodic(int32_t number, int32_t period, int32_t duration, int32_t magnitude) = 0;
  virtual void Close() {}
};

// What the choice of the continuous effect looks at this frame.
struct ForceEffectScene {
  int32_t pointerState = 0;
  bool widescreen = false;
  bool inTemple = false;
  int32_t roomEffect = -1;   // the temple room's effect
  bool overPanel = false;
  int32_t panelEffect = -1;  // the panel's effect
  bool holding = false;
  bool heldBurning = false;
  int32_t heldEffect = -1;   // the held object's moving-hand effect
  uint8_t clickMode = 0;
  bool targetBurning = false;
  int32_t targetEffect = -1;  // the target's pointer effect
  bool landPointSet = false;
  bool fishNear = false;      // a fish shoal within 2 units of the land point
};
int32_t WantedForceEffect(const ForceEffectScene& scene);
// The temple room's effect for the scene: none without a room; the smooth
// surface where the room shows its hand cursor; else the temple's surface
// while the room's hand has a mode (0: none), except mode 6 in the main room.
int32_t RoomForceEffect(bool inRoom, bool showsHandCursor, bool mainRoom, int32_t handMode);
// The game panel's effect: a control under the pointer feels heavy while a
// button is down and smooth otherwise; none elsewhere.
int32_t PanelForceEffect(bool controlUnderPointer, bool buttonDown);

// Start-up: `device` null (always, in this build) leaves the game without a
// mouse. A device whose project cannot be read is closed and dropped.
void InitForceFeedback(ForceFeedbackDevice* device);
void ShutdownForceFeedback();
bool HasForceFeedbackMouse();
// The player's force-feedback level (the profile's "IMMERSION_KEY").
void SetForceFeedbackLevel(int32_t level);

void StartForceEffect(const InterfaceController* face, int32_t number, uint32_t iterations = kForceEffectForever);
void StopForceEffect(const InterfaceController* face, int32_t number);
void StopAllForceEffects(const InterfaceController* face);
void StartForceEffectUnchecked(int32_t number, uint32_t iterations);
bool IsForceEffectPlaying(int32_t number);
void SetForceEffectSpeed(int32_t number, float t);
void SetForceEffectWave(int32_t number, int32_t period, int32_t magnitude);
// Every frame after drawing, for the local controller.
void ChooseForceEffect(const InterfaceController* face, const ForceEffectScene& scene);
int32_t CurrentForceEffect();
