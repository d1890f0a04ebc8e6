// The opening land's staged effects: the light flying in over the sea, the
// giant hand that rises and gestures, and the rowing boat (introboat.h).
// Scripts drive them by kind (IntroSpecialControl); they then run by
// themselves from the landscape's frame passes.
// Contract: main thread, inside the frame. The module owns its one light,
// hand object, mesh and animations and the one boat. Local-only: these
// are visuals and never feed game state (the frame's milliseconds drive
// them, as drawing does).
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct TW3DAnim;
struct TW3DMesh;
struct TW3DObject;

// The engine calls the effects make, in one place: the engine's by default;
// a test puts its own.
class IntroSpecialCalls {
 public:
  virtual ~IntroSpecialCalls() = default;
  // Null when the file is missing: the objects are still made, drawing nothing.
  virtual TW3DMesh* LoadMesh(const char* path);
  virtual TW3DAnim* LoadAnim(const char* path);
  virtual void FreeMesh(TW3DMesh* mesh);
  virtual void FreeAnim(TW3DAnim* anim);
  // Mesh or animation `index` of the game's pack, index 0 when the pack is shorter.
  virtual TW3DMesh* PackMesh(int index);
  virtual TW3DAnim* PackAnim(int index);
  virtual void Draw(TW3DObject* object);
  // The camera's target and follow mode while the light leads it.
  virtual void SetCameraTarget(const TW3DVector& target);
  virtual void SetCameraFollowMode(int32_t mode);
  virtual float GroundHeight(float x, float z);
  virtual void PlaySample(int32_t sample, const TW3DVector& at);
  // One splash particle at `at` in the colour (0xRRGGBB).
  virtual void Splash(const TW3DVector& at, uint32_t colour);
};
// Null restores the engine's calls.
void SetIntroSpecialCalls(IntroSpecialCalls* calls);
IntroSpecialCalls& IntroCalls();

namespace IntroSpecial {
inline constexpr int32_t kIdle = -1;
inline constexpr int32_t kLightFlying = 0;
inline constexpr int32_t kHandRising = 12;
inline constexpr int32_t kHandAnimation = 4;

inline constexpr TW3DVector kLightPosition{1416.337f, 0.0f, 2053.503f};
inline constexpr TW3DVector kRisingPosition{1416.337f, -1.5f, 2053.503f};
inline constexpr TW3DVector kLightDirection{-1.0f, -0.24f, -1.0f};
inline constexpr TW3DVector kGesturePosition{1494.379f, -2.5f, 2091.474f};
// -pi/4 - 15 degrees.
inline constexpr float kHandHeading = -0.78539816f - 15.0f * 0.017453292f;
inline constexpr float kHandScale = 0.008f;
inline constexpr int32_t kGestureJumpFrame = 2379;
inline constexpr int32_t kTipLastFrame = 1817;
inline constexpr float kTipLowering = 0.65f;

// What the tests read of the module.
int32_t State();
bool HandRunning();
bool HandFinished();
int32_t Delay();
bool CameraLock();
TW3DObject* HandObject();
// An animation's frame (its time in ms) advanced by `ms`: wrapping when the
// animation loops, else held at its last frame. Without an animation the
// frame wraps to 0 at once (a missing animation is over).
int32_t AdvanceFrame(const TW3DAnim* anim, int32_t frame, int32_t ms, bool* wrapped);
}  // namespace IntroSpecial

// Kinds 0 (light), 1 and 2 (camera lock on, off, while the light flies), 4
// (start the gesture), 5 (advance it) and 6 (the boat); others do nothing.
void IntroSpecialControl(int32_t kind);
// The frame's step of the light and the hand (the landscape's display pass).
void HandIntroUpdate(int32_t frameMs);
// The hand's tip while the gesture runs up to its last valid frame.
bool HandIntroTipPosition(TW3DVector* out);
// Frees everything; the state goes back to idle and the camera's follow mode to 0.
void EndIntroSpecials();
// The script's "PLAY_ZK_SPECIAL" kinds 0..6: 3 starts the script's flash,
// the others go to IntroSpecialControl.
void PlayZkSpecial(int32_t kind);
// Whether the drawn effects of the sequence still run. LOCAL: they are
// stepped by the frame; a script asking "zk special 13 played" is answered
// from the turns' record (GData::zkSequence), alike everywhere.
bool IntroSpecialsRunning();
