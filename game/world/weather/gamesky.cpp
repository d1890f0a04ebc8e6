/*
 * Keeps the hour of the game's day and moves it toward a target hour. SetTimeOfDay jumps straight
 * to an hour, while AdvanceTimeOfDay, when duration_ is zero, first sets a new target from the
 * present hour and then steps toward it. The light-change hours in phaseHours_ shape both the
 * phase and the night switch.
 */
#include "game/world/weather/gamesky.h"

#include "tw3dlib/sky/time_of_day.h"

namespace {

// The default day's light-change hours, which the night switch measures by.
constexpr float kDefaultPhaseHours[4] = {4.5f, 7.0f, 7.5f, 8.25f};

float WrapHour(float hour) {
  while (hour >= 24.0f) hour -= 24.0f;
  while (hour < 0.0f) hour += 24.0f;
  return hour;
}

// target - hour the shorter way about the clock.
float HourDifference(float hour, float target) {
  // From 23 to 1 the raw -22 becomes 2, forward over midnight.
  float d = target - hour;
  if (d > 12.0f) d -= 24.0f;
  if (d < -12.0f) d += 24.0f;
  return d;
}

}  // namespace

float GameSky::GetPhase(float hour) { return TimeOfDay::PhaseFor(hour, phaseHours_); }

float GameSky::GetDefaultHour(float hour) { return TimeOfDay::SkyHourFor(hour, phaseHours_); }

void GameSky::SetLightChangePoints(float a, float b, float c, float d) {
  phaseHours_[0] = a;
  phaseHours_[1] = b;
  phaseHours_[2] = c;
  phaseHours_[3] = d;
}

void GameSky::GetLightChangePoints(float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = phaseHours_[i];
}

void GameSky::SetTimeTarget(float hour) {
  // The limit also bounds the loops in WrapHour, which turns 25.5 into 1.5.
  target_ = hour < -1000.0f || hour > 1000.0f ? 0.0f : WrapHour(hour);
  const float mapped = TimeOfDay::MapHour(target_, phaseHours_[0], phaseHours_[1], phaseHours_[2], phaseHours_[3],
                                          kDefaultPhaseHours[0], kDefaultPhaseHours[1], kDefaultPhaseHours[2],
                                          kDefaultPhaseHours[3]);
  nightSwitch_ = mapped > 18.5f || target_ < 3.0f;
}

void GameSky::SetTimeOfDay(float hour) {
  duration_ = 0.0f;
  SetTimeTarget(hour);
  hour_ = target_;
}

void GameSky::AdvanceTimeOfDay(float factor, float step) {
  if (duration_ == 0.0f) {
    rate_ = 2.5f;
    const float phase = GetPhase(hour_);
    // Phase 0 gives daySpeed_, 2 gives nightSpeed_ and 1 their mean.
    SetTimeTarget(hour_ + factor * (daySpeed_ + (nightSpeed_ - daySpeed_) * phase / 2.0f));
  } else if (hour_ == target_) {
    duration_ = 0.0f;
  }
  const float d = HourDifference(hour_, target_);
  const float move = step * rate_;
  // The step is cut to the distance left, so the hour does not swing past its target.
  if (d > 0.0f) hour_ += d < move ? d : move;
  else if (d < 0.0f) hour_ -= -d < move ? -d : move;
  hour_ = WrapHour(hour_);
}
