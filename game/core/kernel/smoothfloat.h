// SmoothFloat: a float that eases from where it is, with the speed it already
// has, to a target value and a target speed over a set time, with no jump in
// value or speed at the start and no acceleration left at the end. The
// camera keeps its eye, focus and field of view in them; the hand, the
// advisers, the menus and the temple cameras use the same type. Users call
// Reset to jump, SetTarget to start an ease and Update once a frame with the
// frame's time step in seconds, then read `value` (and `rate`).
//
// Contract: a plain value record, any thread, owns nothing; copying it copies
// the ease in progress. Only IEEE arithmetic (no maths-library functions), so
// game-state code may use it too. Saved whole as 48 bytes: twelve 32-bit
// little-endian words (0 value, 1 target, 2 target rate, 3 rate, 4 reserved
// 0, 5 elapsed, 6 duration, 7 start value, 8 start rate, 9 a, 10 b, 11 c).
#pragma once

#include <cstdint>

struct SmoothFloat {
  float value = 0.0f;
  float target = 0.0f;
  float targetRate = 0.0f;
  float rate = 0.0f;
  float elapsed = 0.0f;
  float duration = 0.0f;
  float startValue = 0.0f;
  float startRate = 0.0f;
  float a = 0.0f;  // acceleration at the start
  float b = 0.0f;  // third-order coefficient
  float c = 0.0f;  // fourth-order coefficient

  static constexpr uint32_t kSavedSize = 48;
  // Durations below this jump at once (rate 0).
  static constexpr float kMinimumDuration = 0.001f;

  // Jumps to v: value, target and start value v, every other field 0.
  void Reset(float v);
  // Starts an ease to (targetValue, targetRate) over `seconds`; below
  // 0.001 s it is Reset(targetValue).
  void SetTarget(float targetValue, float targetRateValue, float seconds);
  // Advances the ease by dt seconds.
  void Update(float dt);

  // The 48-byte saved form.
  void Save(uint8_t out[kSavedSize]) const;
  void Load(const uint8_t in[kSavedSize]);
};
