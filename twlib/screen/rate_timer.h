// The millisecond timer record the screen embeds for its frame-rate measure.
//
// Contract: one owner thread; local-only (wall-clock time never feeds game state).
#pragma once

#include <cstdint>

class RateTimer {
 public:
  explicit RateTimer(const char* name = "", float rate = 1.0f);
  // time = (now - start tick) x rate + accumulated, rounded.
  std::int32_t GetTime() const;
  void SetRate(float rate);
  void Pause();
  void Resume();
  // Start at 0 with the saved rate.
  void Restart();
  bool IsPaused() const { return Rate == 0.0f; }

  char Name[256] = {};
  std::uint32_t StartTick = 0;
  std::int32_t Accumulated = 0;
  float Rate = 1.0f;
  float SavedRate = 1.0f;
};
