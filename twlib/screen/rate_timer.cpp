#include "twlib/screen/rate_timer.h"

#include <cmath>
#include <cstring>

#include "platform/win/clock.h"

RateTimer::RateTimer(const char* name, float rate) : StartTick(platform::GetTickCount()), Rate(rate), SavedRate(rate) {
  std::strncpy(Name, name != nullptr ? name : "", sizeof Name - 1);
}

std::int32_t RateTimer::GetTime() const {
  const double elapsed = static_cast<double>(platform::GetTickCount() - StartTick) * Rate;
  return static_cast<std::int32_t>(std::lround(elapsed + Accumulated));
}

void RateTimer::SetRate(float rate) {
  if (IsPaused()) {
    SavedRate = rate;
    return;
  }
  Accumulated = GetTime();
  StartTick = platform::GetTickCount();
  Rate = rate;
}

void RateTimer::Pause() {
  if (IsPaused()) return;
  Accumulated = GetTime();
  StartTick = platform::GetTickCount();
  SavedRate = Rate;
  Rate = 0.0f;
}

void RateTimer::Resume() {
  if (!IsPaused()) return;
  StartTick = platform::GetTickCount();
  Rate = SavedRate;
}

void RateTimer::Restart() {
  StartTick = platform::GetTickCount();
  Accumulated = 0;
  Rate = SavedRate;
}
