// The game's millisecond stopwatch: the system tick count scaled by a rate,
// paused, resumed, restarted and sped up or slowed down without a jump in
// the time it reports (every change of rate first folds the running period
// into the accumulated time). The screen's frame measure, the camera, the
// gathering room and the lobby's polls each keep one.
//
// Contract: one owner thread; local-only (wall-clock time never feeds game
// state). The ...At forms take the tick count as an argument (what the
// plain forms read from the clock), so the arithmetic can be checked exactly.
#pragma once

#include <cstdint>

class RateTimer {
 public:
  explicit RateTimer(const char* name = "", float rate = 1.0f);
  // time = (now - start tick) x rate + accumulated, the tick difference
  // unsigned (right across the counter's wrap), truncated toward zero.
  std::int32_t GetTime() const;
  void SetRate(float rate);
  void Pause();
  // A paused timer runs again at its saved rate (the pause adds its length
  // times 0.00001, truncated, as the fold at the tiny rate does).
  void Resume();
  // Time 0, running at the rate it has (a paused one at its saved rate).
  void Restart();
  bool IsPaused() const { return Rate == 0.0f; }

  std::int32_t TimeAt(std::uint32_t now) const;
  void SetRateAt(float rate, std::uint32_t now);
  void PauseAt(std::uint32_t now);
  void ResumeAt(std::uint32_t now);
  void RestartAt(std::uint32_t now);

  char Name[256] = {};
  std::uint32_t StartTick = 0;
  std::int32_t Accumulated = 0;
  float Rate = 1.0f;
  float SavedRate = 1.0f;
};
