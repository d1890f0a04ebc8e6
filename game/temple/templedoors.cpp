#include "game/temple/templedoors.h"

#include "tw3dlib/maths/fixed_trig.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kOpenAngle = 0.6981317202250162f;

}  // namespace

void TempleDoors::Open(int32_t door, float start, float speed) {
  speed_ = speed;
  if (p_ > 1.0f || door != door_) {
    p_ = start;
    if (door >= 0) door_ = door;
  }
}

void TempleDoors::Close() {
  if (door_ < 0) return;
  Play(kCloseSample);
  p_ = 2.0f;
  speed_ = 2.0f;
}

void TempleDoors::Reverse(int32_t door, float speed) {
  if (door >= 0) door_ = door;
  if (door_ < 0 || p_ > 1.0f) return;
  Play(kCloseSample);
  speed_ = speed;
  // A door standing fully open has no closing angle to start from on the
  // way back: it is put just past closed and shuts at the next step.
  p_ = p_ == 1.0f ? 2.01f : 2.0f - p_;
}

void TempleDoors::Update(float seconds) {
  if (door_ < 0) {
    p_ = 0.0f;
    return;
  }
  if (p_ < 1.0f) {
    const float before = p_;
    p_ += speed_ * seconds;
    if (before <= 0.0f && p_ > 0.0f) Play(kOpenSample);
    if (p_ > 1.0f) p_ = 1.0f;
  } else if (p_ > 1.0f) {
    p_ += speed_ * seconds;
    if (p_ > 2.0f) {
      p_ = 0.0f;
      door_ = -1;
    }
  }
}

float TempleDoors::LeafAngle() const {
  if (!(p_ > 0.0f && p_ < 2.0f)) return 0.0f;
  return (1.0f - TWFixedCos(kPi * p_)) * kOpenAngle;
}

void TempleDoors::SubMeshYaws(float (&yaw)[kSubMeshMatrices]) const {
  for (float& y : yaw) y = 0.0f;
  if (door_ < 0 || door_ >= kSubMeshMatrices) return;
  const float angle = LeafAngle();
  yaw[door_] = -angle;
  if (door_ + 1 < kSubMeshMatrices) yaw[door_ + 1] = angle;
}
