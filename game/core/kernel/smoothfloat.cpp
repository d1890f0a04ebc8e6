/*
 * Eases a float along a fourth-order polynomial in time. SetTarget records the starting state and
 * solves for the coefficients a, b and c; Update evaluates the polynomial from the start values
 * and the elapsed time, so rounding errors in value do not build up from frame to frame. Save and
 * Load carry all of that state, so an ease can resume midway.
 */
#include "game/core/kernel/smoothfloat.h"

#include <cstring>

#include "tw3dlib/maths/matrix.h"

void SmoothFloat::Reset(float v) {
  value = v;
  target = v;
  startValue = v;
  targetRate = rate = elapsed = duration = startRate = a = b = c = 0.0f;
}

void SmoothFloat::SetTarget(float targetValue, float targetRateValue, float seconds) {
  // Written as a negation so that a NaN duration also jumps; the jump ignores targetRateValue.
  if (!(seconds >= kMinimumDuration)) {
    Reset(targetValue);
    return;
  }
  // Taken from the current value and rate before anything changes, so a new target may be set in
  // the middle of an ease.
  startValue = value;
  startRate = rate;
  target = targetValue;
  targetRate = targetRateValue;
  duration = seconds;
  elapsed = 0.0f;

  const float t = seconds;
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float t4 = t3 * t;
  // The distance left after coasting at the starting speed: from 2 at rate 1 to 10 in 4 seconds
  // leaves 4.
  const float dv = target - startValue - startRate * t;
  const float dr = targetRate - startRate;
  // Value, rate and acceleration conditions at t = T, solved for (c, b, a)
  // through the engine's inverse: its determinant floor is what makes very
  // short eases stop short and snap.
  TW3DMatrix m{};
  m.m[0] = t4 / 24.0f;
  m.m[1] = t3 / 6.0f;
  m.m[2] = t2 / 2.0f;
  m.m[3] = t3 / 6.0f;
  m.m[4] = t2 / 2.0f;
  m.m[5] = t;
  m.m[6] = t2 / 2.0f;
  m.m[7] = t;
  m.m[8] = 1.0f;
  TW3DMatrix inv{};
  TW3DMatrix::Invert(inv, m);
  // The third right-hand side, the final acceleration, is 0, so the inverse's third column drops
  // out. An exact solve from 0 to 1 in one second, at rest at both ends, gives c = 72, b = -48, a
  // = 12.
  c = inv.m[0] * dv + inv.m[1] * dr;
  b = inv.m[3] * dv + inv.m[4] * dr;
  a = inv.m[6] * dv + inv.m[7] * dr;
}

void SmoothFloat::Update(float dt) {
  elapsed += dt;
  // Also true for a NaN time and when no ease was set. Clamping elapsed keeps later calls here, so
  // value holds at target even if targetRate is not 0.
  if (!(elapsed < duration)) {
    value = target;
    rate = targetRate;
    elapsed = duration;
    return;
  }
  const float t = elapsed;
  const float half = 0.5f;
  const float third = 1.0f / 3.0f;
  const float sixth = 1.0f / 6.0f;
  // These are t^2/2, t^3/6 and t^4/24, the same terms as the matrix rows in SetTarget; the two
  // must agree.
  const float t2 = t * t * half;
  const float t3 = t * t * t * half * third;
  const float t4 = t * t * t * t * 0.25f * sixth;
  rate = startRate + a * t + b * t2 + c * t3;
  value = startValue + startRate * t + a * t2 + b * t3 + c * t4;
}

namespace {
void PutWord(uint8_t* out, uint32_t w) {
  out[0] = static_cast<uint8_t>(w);
  out[1] = static_cast<uint8_t>(w >> 8);
  out[2] = static_cast<uint8_t>(w >> 16);
  out[3] = static_cast<uint8_t>(w >> 24);
}
void PutFloat(uint8_t* out, float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  PutWord(out, w);
}
float GetFloat(const uint8_t* in) {
  const uint32_t w = static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
                     (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}
}  // namespace

void SmoothFloat::Save(uint8_t out[kSavedSize]) const {
  const float words[12] = {value, target, targetRate, rate, 0.0f, elapsed, duration, startValue, startRate, a, b, c};
  for (int i = 0; i < 12; ++i) PutFloat(out + 4 * i, words[i]);
  PutWord(out + 16, 0);
}

void SmoothFloat::Load(const uint8_t in[kSavedSize]) {
  // Same order as the words in Save; the null entry skips the reserved word.
  float* fields[12] = {&value, &target, &targetRate, &rate, nullptr, &elapsed, &duration, &startValue, &startRate,
                       &a,     &b,      &c};
  for (int i = 0; i < 12; ++i)
    if (fields[i]) *fields[i] = GetFloat(in + 4 * i);
}
