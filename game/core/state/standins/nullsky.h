// NullSky: the stand-in of DaySky (game/core/kernel/systems/sky.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/sky.h"

// Stand-in: keeps the hour and moves it each turn (`AdvanceTimeOfDay`), changes no light; the frame hands
// that hour to the engine's sky. Replaced by: the sky's time of day.
class NullSky : public DaySky {
 public:
  float GetTimeOfDay() override { return hour_; }
  void SetTimeOfDay(float hour) override;
  void SetTimeTarget(float hour) override;
  float GetPhase(float /*hour*/) override { return 0.0f; }
  float GetNightOffset() override { return 0.0f; }
  float GetDefaultHour(float hour) override { return hour; }
  void SetDayCycleSteps(float day, float night) override {
    daySpeed_ = day;
    nightSpeed_ = night;
  }
  void SetLightChangePoints(float /*a*/, float /*b*/, float /*c*/, float /*d*/) override {}
  void AdvanceTimeOfDay(float factor, float step) override;

 private:
  float hour_ = 12.0f;
  float target_ = 12.0f;
  float rate_ = 2.5f;
  float duration_ = 0.0f;  // a timed change runs while non-zero
  float daySpeed_ = 0.02f;
  float nightSpeed_ = 0.05f;
};
