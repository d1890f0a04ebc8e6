#include "game/boot/gameclock.h"

#include "platform/win/clock.h"

namespace {
GameTickSource g_source = nullptr;
}

void SetGameTickSource(GameTickSource source) { g_source = source; }
uint32_t GameTickNow() { return g_source != nullptr ? g_source() : platform::GetTickCount(); }

int32_t LatencyCorrection(int32_t window[10], int32_t sample) {
  for (int i = 0; i < 9; ++i) window[i] = window[i + 1];
  window[9] = sample;
  int32_t sum = 0;
  int32_t minimum = 100000;
  int32_t maximum = -100000;
  for (int i = 0; i < 10; ++i) {
    sum += window[i];
    if (window[i] < minimum) minimum = window[i];
    if (window[i] > maximum) maximum = window[i];
  }
  // C++20 shifts of negative values are arithmetic: they round down.
  return (sum / 10 - ((maximum - minimum) >> 1)) >> 2;
}

int32_t GameClock::Value() const {
  // Signed: the network's latency correction may move the start a little
  // past now, and the clock then stands just before its accumulated value.
  const int32_t elapsed = static_cast<int32_t>(GameTickNow() - startTick);
  // Doubles hold every product exactly enough for truncation to agree with
  // the float arithmetic at the rates the game uses (0.5 .. 2.0).
  const double v = static_cast<double>(elapsed) * static_cast<double>(rate) + static_cast<double>(accumulated);
  return static_cast<int32_t>(v);
}

void GameClock::Fold() {
  accumulated = Value();
  startTick = GameTickNow();
}

void GameClock::Pause() {
  if (rate == 0.0f) return;
  savedRate = rate;
  Fold();
  rate = 0.0f;
}

void GameClock::Resume() {
  rate = 0.00001f;
  Fold();
  rate = savedRate;
}

void GameClock::SetRate(float newRate) {
  if (IsPaused()) {
    savedRate = newRate;
    return;
  }
  Fold();
  rate = newRate;
}

void GameClock::Prime(int32_t value) {
  startTick = GameTickNow();
  accumulated = value;
  Pause();
  Resume();
}
