#include "tw3dlib/effects/held_eyes.h"

#include <cmath>

#include "tw3dlib/engine/random_float.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTurn = 6.28318531f;

const char* const kMeshes[2][kEyeParts] = {
    {"Data\\MISC\\Eyes\\r_paupe_up.t3d", "Data\\MISC\\Eyes\\r_paupe_down.t3d", "Data\\MISC\\Eyes\\l_paupe_up.t3d",
     "Data\\MISC\\Eyes\\l_paupe_down.t3d", "Data\\MISC\\Eyes\\eye_ball.t3d"},
    {"Data\\MISC\\Eyes\\r_paupe_up2.t3d", "Data\\MISC\\Eyes\\r_paupe_down2.t3d", "Data\\MISC\\Eyes\\l_paupe_up2.t3d",
     "Data\\MISC\\Eyes\\l_paupe_down2.t3d", "Data\\MISC\\Eyes\\eye_ball2.t3d"},
};
constexpr int32_t kIris[kEyeKinds] = {4, 3, 5};
// Per kind, the two eyes' directions as (yaw, pitch).
constexpr float kEyeAngles[kEyeKinds][2][2] = {
    {{0.0f, 0.0f}, {0.195f, 0.262f}},
    {{-0.15625f, -0.045f}, {0.34f, -0.253333f}},
    {{-0.28125f, -0.165f}, {0.705f, -0.333333f}},
};

// Shared by every held person's eyes.
float g_wanderTarget = 0.0f;
float g_minimumClosure = 0.0f;
int32_t g_squintTimer = 0;

float Wrap(float a) {
  a = std::fmod(a, kTurn);
  return a < 0.0f ? a + kTurn : a;
}

}  // namespace

const char* EyePartMesh(int32_t kind, int32_t part) {
  if (kind < 0 || kind >= kEyeKinds || part < 0 || part >= kEyeParts) return nullptr;
  return kMeshes[kind == 2 ? 1 : 0][part];
}

int32_t EyeIrisColumn(int32_t kind) { return kind >= 0 && kind < kEyeKinds ? kIris[kind] : 0; }

int32_t EyeLight(int32_t kind, int32_t eye, float lightX, float lightY, float lightZ, int32_t baseLevel) {
  if (kind < 0 || kind >= kEyeKinds || eye < 0 || eye > 1) return baseLevel;
  const float yaw = kEyeAngles[kind][eye][0], pitch = kEyeAngles[kind][eye][1];
  const float dx = std::sin(yaw) * std::cos(pitch), dy = std::sin(pitch), dz = std::cos(yaw) * std::cos(pitch);
  const int32_t level = static_cast<int32_t>(255.0f * (dx * lightX + dy * lightY + dz * lightZ));
  return level >= 0 ? (((255 - baseLevel) * level) >> 8) + baseLevel : baseLevel;
}

void TW3DEyeMotion::ResetShared() {
  g_wanderTarget = 0.0f;
  g_minimumClosure = 0.0f;
  g_squintTimer = 0;
}

float TW3DEyeMotion::MinimumClosure() { return g_minimumClosure; }

void TW3DEyeMotion::Step(int32_t frameMs) {
  if (!blinking_) {
    nextBlink_ -= frameMs;
    if (nextBlink_ < 0) {
      blinking_ = true;
      blinkTime_ = 0;
      nextBlink_ = static_cast<int32_t>(RandomFloatRange(1000.0f, 5000.0f));
    }
  } else {
    blinkTime_ += frameMs;
  }
  if (blinking_) {
    const int32_t t = blinkTime_, c = closedTime_;
    if (t < 50) {
      closure_ = static_cast<float>(t) * 0.02f;
    } else if (t < c + 50) {
      closure_ = 1.0f;
    } else if (t <= c + 100) {
      closure_ = 1.0f - static_cast<float>(t - c - 50) * 0.02f;
    } else {
      blinking_ = false;
      closedTime_ = static_cast<int32_t>(RandomFloatRange(100.0f, 200.0f));
      blinkTime_ = 0;
      closure_ = 0.0f;
    }
  }

  const float stride = static_cast<float>(frameMs) * 0.7f * 0.001f;
  if (std::fabs(g_wanderTarget - turn_) <= stride) {
    turn_ = g_wanderTarget;
    g_wanderTarget = RandomFloatRange(-0.25f, 0.25f);
  } else {
    turn_ += g_wanderTarget > turn_ ? stride : -stride;
  }

  g_squintTimer += frameMs;
  if (g_squintTimer >= 300) {
    g_squintTimer = 0;
    g_minimumClosure = RandomFloatRange(0.0f, 0.3f);
  }
  if (closure_ < g_minimumClosure) closure_ = g_minimumClosure;
}

float TW3DHeldPose::Turn(float objectYaw, int32_t frameMs) {
  const float target = Wrap(objectYaw);
  const float shown = Wrap(shownYaw_);
  if (target == shown || keepYaw_) {
    shownYaw_ = target;
    return shownYaw_;
  }
  float d = target - shown;
  if (d > kPi) d -= kTurn;
  if (d < -kPi) d += kTurn;
  const float step = static_cast<float>(frameMs) * 0.001f * kHeldTurnRate;
  shownYaw_ = std::fabs(d) <= step ? target : shown + (d > 0.0f ? step : -step);
  return shownYaw_;
}

void TW3DHeldPose::Animate(TW3DAnim* current, int32_t currentTime, int32_t frameMs) {
  if (previous_ == nullptr) {
    previous_ = current;
    previousTime_ = currentTime;
  }
  if (current != previous_) {
    fading_ = previous_;
    fadingTime_ = previousTime_;
    blendTimer_ = kHeldBlendMs;
    blendWeight_ = 1.0f;
    previous_ = current;
  } else {
    blendTimer_ -= frameMs;
    if (blendTimer_ < 0)
      blendTimer_ = 0;
    else
      blendWeight_ = static_cast<float>(blendTimer_) / static_cast<float>(kHeldBlendMs);
  }
  previousTime_ = currentTime;
}
