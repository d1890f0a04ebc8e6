/*
 * Computes scaled elapsed time from a start tick, a rate and an accumulated part. A rate of zero
 * is the paused state, and SavedRate then holds the rate to return to. The plain methods read the
 * clock once and pass that tick to their At forms.
 */
#include "twlib/screen/rate_timer.h"

#include <cstring>

#include "platform/win/clock.h"

RateTimer::RateTimer(const char* name, float rate) : StartTick(platform::GetTickCount()), Rate(rate), SavedRate(rate) {
  std::strncpy(Name, name != nullptr ? name : "", sizeof Name - 1);
}

std::int32_t RateTimer::TimeAt(std::uint32_t now) const {
  // Start 0xFFFFFFF0 and now 0x10 give 32 ticks.
  const std::uint32_t elapsed = now - StartTick;
  const long double time = static_cast<long double>(elapsed) * Rate + Accumulated;
  return static_cast<std::int32_t>(time);
}

void RateTimer::SetRateAt(float rate, std::uint32_t now) {
  if (IsPaused()) {
    SavedRate = rate;
    return;
  }
  // Comes before the two assignments below, because TimeAt reads the old tick and rate.
  Accumulated = TimeAt(now);
  StartTick = now;
  Rate = rate;
}

void RateTimer::PauseAt(std::uint32_t now) {
  if (IsPaused()) return;
  SavedRate = Rate;
  Accumulated = TimeAt(now);
  StartTick = now;
  Rate = 0.0f;
}

void RateTimer::ResumeAt(std::uint32_t now) {
  if (!IsPaused()) return;
  // SetRateAt merely stores the rate while Rate is zero, so a nonzero one has to be in place
  // first.
  Rate = 0.00001f;
  SetRateAt(SavedRate, now);
}

void RateTimer::RestartAt(std::uint32_t now) {
  StartTick = now;
  Accumulated = 0;
  PauseAt(now);
  ResumeAt(now);
}

std::int32_t RateTimer::GetTime() const { return TimeAt(platform::GetTickCount()); }
void RateTimer::SetRate(float rate) { SetRateAt(rate, platform::GetTickCount()); }
void RateTimer::Pause() { PauseAt(platform::GetTickCount()); }
void RateTimer::Resume() { ResumeAt(platform::GetTickCount()); }
void RateTimer::Restart() { RestartAt(platform::GetTickCount()); }
