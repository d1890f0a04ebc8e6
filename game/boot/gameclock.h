// The game clock: hundredths of a game turn measured from the millisecond
// tick count times a rate (1.0 at normal speed), with pause, resume and a
// fold that re-bases it.
// Contract: main (game) thread only. The clock decides WHEN turns run on this
// machine; the turns themselves are game state and never read the clock. The
// tick source is process-wide (the platform's GetTickCount unless a test
// harness drives its own).
#pragma once

#include <cstdint>

using GameTickSource = uint32_t (*)();
// Null restores the platform's tick count.
void SetGameTickSource(GameTickSource source);
uint32_t GameTickNow();

// The multiplayer clock correction from one latency sample (milliseconds):
// the ten-sample window shifts by one and takes the sample last; the answer
// is how far the clock's start tick moves back, (sum / 10 - (maximum -
// minimum) / 2) / 4, the division by 10 truncating toward zero, the halving
// and the division by 4 rounding down. Positive: the clock runs ahead.
int32_t LatencyCorrection(int32_t window[10], int32_t sample);

class GameClock {
 public:
  // value = truncate((now - start tick, unsigned) x rate + accumulated).
  int32_t Value() const;
  // accumulated = value now; start tick = now.
  void Fold();
  // When running: saved rate = rate, fold, rate = 0.
  void Pause();
  // rate = 0.00001, fold, rate = saved rate.
  void Resume();
  // Fold and set the rate when running; while paused the rate becomes the saved rate.
  void SetRate(float rate);
  // start tick = now, accumulated = `value`, then pause and resume at the saved rate.
  void Prime(int32_t value);
  bool IsPaused() const { return rate == 0.0f; }

  char name[256] = {};
  uint32_t startTick = 0;
  int32_t accumulated = 0;
  float rate = 1.0f;
  float savedRate = 0.0f;
};
