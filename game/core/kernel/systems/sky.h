// The sky as the calendar asks it: the time of day and its light curve.
// Contract: main (game) thread. GAME STATE: the hour moves once a turn, alike
// on every machine; the game state installs its own (GameSky,
// game/world/weather/gamesky.h). The drawn sky reads the hour and the
// light-change hours from it and never writes them.
#pragma once

class DaySky {
 public:
  virtual ~DaySky() = default;

  virtual float GetTimeOfDay() = 0;  // hour 0..24
  // At once: ends any timed change; hour and target = the hour (wrapped).
  virtual void SetTimeOfDay(float hour) = 0;
  // The hour the turns move towards (outside -1000..1000: 0; wrapped to 0..24).
  virtual void SetTimeTarget(float hour) = 0;
  virtual float GetPhase(float hour) = 0;  // day phase for an hour: 0 day .. 2 night
  virtual float GetNightOffset() = 0;
  virtual float GetDefaultHour(float hour) = 0;  // the sky's value for an hour of the default set-up
  // Hours per day-cycle unit by day and by night.
  virtual void SetDayCycleSteps(float day, float night) = 0;
  // The four hours at which the light changes.
  virtual void SetLightChangePoints(float a, float b, float c, float d) = 0;
  virtual void GetLightChangePoints(float out[4]) = 0;
  // Once per game turn: a new target `factor` day-cycle units on (nights pass
  // at the night speed), then the hour moves towards it by step x rate the
  // shorter way about the clock, never past it, wrapped to 0..24.
  virtual void AdvanceTimeOfDay(float factor, float step) = 0;
};
