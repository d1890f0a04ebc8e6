// GameSky: the game's day (game/core/kernel/systems/sky.h): the hour and its
// move each turn, the day phase by the day cycle's four light-change hours,
// the hour map of the default day and the night switch.
// Contract: main (game) thread. GAME STATE: every answer comes from the hours
// and speeds this object keeps (set by the calendar's day cycle and the
// scripts), by plain arithmetic, alike on every machine; nothing of the
// drawn sky feeds it (the drawn sky copies the hours it gives). One per game
// (the game state installs its own).
#pragma once

#include "game/core/kernel/systems/sky.h"

class GameSky : public DaySky {
 public:
  float GetTimeOfDay() override { return hour_; }
  void SetTimeOfDay(float hour) override;
  void SetTimeTarget(float hour) override;
  float GetPhase(float hour) override;
  // The hour count before midnight at which the night is full: the first
  // light-change hour.
  float GetNightOffset() override { return phaseHours_[0]; }
  // A clock hour of the default day onto this day's hours (noon stays 12).
  float GetDefaultHour(float hour) override;
  void SetDayCycleSteps(float day, float night) override {
    daySpeed_ = day;
    nightSpeed_ = night;
  }
  void SetLightChangePoints(float a, float b, float c, float d) override;
  void AdvanceTimeOfDay(float factor, float step) override;
  void GetLightChangePoints(float out[4]) override;

  // Set while the target hour lies in the night of the default day (mapped
  // above 18.5, or the target itself before 3:00).
  bool NightSwitch() const { return nightSwitch_; }

 private:
  float hour_ = 12.0f;
  float target_ = 12.0f;
  float rate_ = 2.5f;
  float duration_ = 0.0f;  // a timed change runs while non-zero
  float daySpeed_ = 0.02f;
  float nightSpeed_ = 0.05f;
  float phaseHours_[4] = {4.5f, 7.0f, 7.5f, 8.25f};
  bool nightSwitch_ = false;
};
