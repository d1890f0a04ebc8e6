// The game calendar: game turns turned into game seconds, days, years,
// months and seasons, the new-year flag, and the day-cycle parameters that
// drive the sky's light curve; plus the time-of-day queries.
// Contract: main (game) thread. GAME STATE: everything derived from the game
// turn (date, season, new-year flag, ages) is identical on every machine.
// The time of day and the light curve belong to the sky (the services
// record's DaySky); until the sky exists, the null sky keeps the hour and the
// light changes go nowhere. The one date record (GetGameDate) lives for the run.
#pragma once

#include <cstdint>

#include "game/core/kernel/base.h"

class GGameInfo : public Base {
 public:
  static constexpr uint8_t kFlagNewYear = 0x01;
  static constexpr int32_t kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  static constexpr float kSeasonStartDays[4] = {79, 171, 263, 354};
  static constexpr double kDaysPerYear = 365.25;

  GGameInfo();

  void SetStartDate(int32_t year, int32_t month, int32_t day);
  void SetStartTime(int32_t hour, int32_t minute, int32_t second);

  double GetGameSeconds(int32_t gameTurn) const;
  double GetGameDays(int32_t gameTurn) const;
  double GetGameYears(int32_t gameTurn) const;
  int32_t GetMonth(int32_t gameTurn) const;       // 1-12
  int32_t GetDayOfMonth(int32_t gameTurn) const;  // from 0 on the first
  int32_t GetSeason(int32_t gameTurn) const;      // 0-3
  // The season of the turn last passed to UpdateDate.
  int32_t GetSeason() const { return GetSeason(currentTurn); }

  // For a day of the year (game days modulo 365.25).
  static int32_t MonthOfDay(double dayOfYear);
  static int32_t DayOfMonthOfDay(double dayOfYear);
  static int32_t SeasonOfDay(double dayOfYear);

  // Once per game turn: raises kFlagNewYear on the turn a new year begins.
  void UpdateDate(int32_t gameTurn);
  // Sets the year number from the turn without raising the flag (start-up, loads).
  void SetCurrentYear(int32_t gameTurn);
  bool IsNewYear() const { return (flags & kFlagNewYear) != 0; }

  void SetDayCycle(float length, float firstFraction, float secondFraction);
  // The fractions limited so that they fit into one day, then SetDayCycle.
  void SetDayCycleClamped(float length, float firstFraction, float secondFraction);
  // The land's default: noon, rate 1, the default day cycle.
  void SetLandDefaults();
  // 1 when the night has fully come, fading to 0 over `fadeLength` hours.
  float GetNightFade(float fadeLength, float offset) const;

  uint8_t flags = 0;
  int32_t turnsPerAgeYear = 1500;
  float turnsPerYear = 36000.0f;
  float turnsPerDay = 0;
  float secondsPerTurn = 0;
  int32_t currentYear = 0;
  double dateOffset = 0;  // the start date in turns
  int32_t startYear = 0, startMonth = 0, startDay = 0;
  int32_t startHour = 0, startMinute = 0, startSecond = 0;
  int32_t clockUnitsPerTurn = 100;
  float timeOfDayRate = 0;
  float dayLength = 0;
  float secondLightFraction = 0;
  float firstLightFraction = 0;
  int32_t currentTurn = 0;
  int32_t monthStartDays[12] = {};

 private:
  void Recompute();
};

// The one date record.
GGameInfo& GetGameDate();

// The hour of the day, 0..24 (the sky's).
float GetTimeOfDay();
void SetTimeOfDay(float hour);
void SetTimeTarget(float hour);
// Moves the hour to `hour` over `seconds` of game time (at once for 0 or less).
void MoveTimeOfDay(float hour, float seconds);
// Once per game turn: the sky moves the hour on (factor = the day-cycle speed
// multiplier x 0.1, step 0.1).
void AdvanceTimeOfDay(float factor, float step);
// True when the sky's day phase for the current hour is above 1.2.
bool IsNight();
