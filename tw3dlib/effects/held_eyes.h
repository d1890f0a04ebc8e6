// The living eyes and the turning of a person held close to the camera in a
// scripted scene: the lids' blink and squint, the eyeballs' wander, each
// eye's light level, the eye meshes by kind, and the held object's shown yaw
// and animation cross-fade, stepped once a frame by the frame time.
// Contract: main (render) thread. LOCAL: display only; the random draws are
// the engine's visual ones (RandomFloatRange), never the game's.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"

struct TW3DAnim;
struct TW3DObject;
struct TW3DAnimatedObject;

inline constexpr int32_t kEyeKinds = 3;  // 0 man, 1 woman, 2 boy
inline constexpr int32_t kEyeParts = 5;  // right lids up and down, left lids up and down, eyeball
inline constexpr int32_t kHeldBlendMs = 300;
inline constexpr float kHeldTurnRate = 3.92699f;  // radians a second (225 degrees)

// The mesh file of each part of a kind's eyes; null for a kind outside 0..2.
const char* EyePartMesh(int32_t kind, int32_t part);
// The iris column of the eyeball texture, in eighths of its width.
int32_t EyeIrisColumn(int32_t kind);
// The light of one eye (0 right, 1 left) for the engine's unit light
// direction (pointing toward the light) and its base light level.
int32_t EyeLight(int32_t kind, int32_t eye, float lightX, float lightY, float lightZ, int32_t baseLevel);

// The lids' and eyeballs' motion.
class TW3DEyeMotion {
 public:
  // Module-wide: the wander target and the squint's minimum closure.
  static void ResetShared();
  static float MinimumClosure();

  void Step(int32_t frameMs);
  float Closure() const { return closure_; }
  float Turn() const { return turn_; }
  bool Blinking() const { return blinking_; }
  // The upper and lower lids' turns about their horizontal axis.
  float UpperLidTurn() const { return closure_ * 0.47f; }
  float LowerLidTurn() const { return closure_ * -0.35f; }

 private:
  bool blinking_ = false;
  int32_t nextBlink_ = 200;
  float closure_ = 0.0f;
  int32_t blinkTime_ = 0;
  int32_t closedTime_ = 0;
  float turn_ = 0.0f;
};

// A held object's shown yaw, turning towards the object's own at 225
// degrees a second, and its animation cross-fade.
class TW3DHeldPose {
 public:
  explicit TW3DHeldPose(float yaw, bool keepYaw = false) : shownYaw_(yaw), keepYaw_(keepYaw) {}
  // The yaw to draw with this frame.
  float Turn(float objectYaw, int32_t frameMs);
  // The animation shown this frame; the previous one keeps the blend weight.
  void Animate(TW3DAnim* current, int32_t currentTime, int32_t frameMs);
  float ShownYaw() const { return shownYaw_; }
  void SetKeepYaw(bool keep) { keepYaw_ = keep; }
  TW3DAnim* FadingAnimation() const { return fading_; }
  int32_t FadingTime() const { return fadingTime_; }
  float BlendWeight() const { return blendWeight_; }
  int32_t BlendTimer() const { return blendTimer_; }

 private:
  float shownYaw_;
  bool keepYaw_;
  TW3DAnim* previous_ = nullptr;
  int32_t previousTime_ = 0;
  TW3DAnim* fading_ = nullptr;
  int32_t fadingTime_ = 0;
  float blendWeight_ = 0.0f;
  int32_t blendTimer_ = 0;
};

// Where a mesh's eye block puts the eyes: the bone that carries them and
// each eye's place in that bone's space (right, then left). The block holds
// its size word, the bone (int32) and six floats; a shorter block puts both
// eyes at the first bone's origin.
struct TW3DEyePlaces {
  int32_t bone = 0;
  float right[3] = {0.0f, 0.0f, 0.0f};
  float left[3] = {0.0f, 0.0f, 0.0f};
  static TW3DEyePlaces Read(const uint8_t* block);
};

// A held person's eyes: the lids and eyeballs as five display objects placed
// on the held object's head each frame after the body.
class TW3DEyes {
 public:
  // Fills the record and makes the five objects; false (nothing made) for a
  // kind outside 0..2. `ownerValue` is the held mesh's eye block.
  bool Create(const uint8_t* ownerValue, TW3DAnimatedObject* held, int32_t kind);
  void Release();
  // One frame: blink, wander, squint, then the eyes drawn on `bones` (the
  // held object's world-space bones).
  void Draw(int32_t frameMs, const TW3DMatrix* bones, int32_t boneCount);
  // The upper and lower lid of one eye (0 right, 1 left) on `matrix`.
  void DrawLids(int32_t eye, const TW3DMatrix& matrix);

  int32_t Kind() const { return kind_; }
  TW3DObject* Part(int32_t part) const { return part >= 0 && part < kEyeParts ? parts_[part] : nullptr; }
  TW3DEyeMotion& Motion() { return motion_; }
  // The eye matrices and lights of the last Draw.
  const TW3DMatrix& EyeMatrix(int32_t eye) const { return eyeMatrix_[eye & 1]; }
  int32_t EyeLightLevel(int32_t eye) const { return light_[eye & 1]; }

 private:
  int32_t kind_ = -1;
  TW3DEyePlaces places_{};
  TW3DEyeMotion motion_{};
  TW3DObject* parts_[kEyeParts] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  TW3DAnimatedObject* held_ = nullptr;
  TW3DMatrix eyeMatrix_[2]{};
  int32_t light_[2] = {0, 0};
};
