#include "game/core/balance/gamedate.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/systems/sky.h"

#include <cmath>

namespace {

constexpr double kSecondsPerYear = 31557600.0;  // 365.25 days
constexpr double kSecondsPerDay = 86400.0;

double DayOfYear(double days) {
  double d = std::fmod(days, GGameInfo::kDaysPerYear);
  return d < 0 ? d + GGameInfo::kDaysPerYear : d;
}

}  // namespace

namespace {
// The game's date, made on its first use in a game (code that runs during
// static initialisation, the record tables, can already ask for it).
struct GameDateRecord {
  GGameInfo date;
};
const PerGame<GameDateRecord> kDate;
}  // namespace

GGameInfo& GetGameDate() { return kDate->date; }

GGameInfo::GGameInfo() {
  int32_t start = 0;
  for (int i = 0; i < 12; ++i) {
    monthStartDays[i] = start;
    start += kMonthLengths[i];
  }
  SetStartDate(1998, 5, 5);
  SetStartTime(18, 5, 30);
}

void GGameInfo::SetStartDate(int32_t year, int32_t month, int32_t day) {
  startYear = year;
  startMonth = month;
  startDay = day;
  Recompute();
}

void GGameInfo::SetStartTime(int32_t hour, int32_t minute, int32_t second) {
  startHour = hour;
  startMinute = minute;
  startSecond = second;
  Recompute();
}

void GGameInfo::Recompute() {
  turnsPerDay = static_cast<float>(turnsPerYear / kDaysPerYear);
  secondsPerTurn = static_cast<float>(kSecondsPerDay / turnsPerDay);
  const double spt = secondsPerTurn;
  double offset = startYear * kSecondsPerYear / spt;
  if (startMonth > 1 && startMonth <= 12) offset += monthStartDays[startMonth - 1] * kSecondsPerDay / spt;
  offset += startDay * kSecondsPerDay / spt;
  offset += startHour * 3600.0 / spt;
  offset += startMinute * 60.0 / spt;
  offset += startSecond / spt;
  dateOffset = offset;
}

double GGameInfo::GetGameSeconds(int32_t gameTurn) const { return (gameTurn + dateOffset) * secondsPerTurn; }
double GGameInfo::GetGameDays(int32_t gameTurn) const { return GetGameSeconds(gameTurn) / kSecondsPerDay; }
double GGameInfo::GetGameYears(int32_t gameTurn) const { return GetGameDays(gameTurn) / kDaysPerYear; }

int32_t GGameInfo::MonthOfDay(double d) {
  int32_t start = 0;
  for (int32_t m = 1; m <= 11; ++m) {
    start += kMonthLengths[m - 1];  // the start day of month m + 1
    if (start > d) return m;
  }
  return 12;
}

int32_t GGameInfo::DayOfMonthOfDay(double d) {
  int32_t month = MonthOfDay(d);
  int32_t start = 0;
  for (int32_t m = 1; m < month; ++m) start += kMonthLengths[m - 1];
  return static_cast<int32_t>(d - start);
}

int32_t GGameInfo::SeasonOfDay(double d) {
  int32_t count = 0;
  for (float start : kSeasonStartDays) {
    if (start <= d) ++count;
  }
  return count == 0 ? 3 : count - 1;
}

int32_t GGameInfo::GetMonth(int32_t gameTurn) const { return MonthOfDay(DayOfYear(GetGameDays(gameTurn))); }
int32_t GGameInfo::GetDayOfMonth(int32_t gameTurn) const {
  return DayOfMonthOfDay(DayOfYear(GetGameDays(gameTurn)));
}
int32_t GGameInfo::GetSeason(int32_t gameTurn) const { return SeasonOfDay(DayOfYear(GetGameDays(gameTurn))); }

void GGameInfo::UpdateDate(int32_t gameTurn) {
  currentTurn = gameTurn;
  flags &= static_cast<uint8_t>(~kFlagNewYear);
  int32_t year = static_cast<int32_t>(GetGameYears(gameTurn));  // truncated toward zero
  if (year != currentYear && year > currentYear) flags |= kFlagNewYear;
  currentYear = year;
}

void GGameInfo::SetCurrentYear(int32_t gameTurn) {
  currentTurn = gameTurn;
  currentYear = static_cast<int32_t>(GetGameYears(gameTurn));
}

void GGameInfo::SetDayCycle(float length, float firstFraction, float secondFraction) {
  dayLength = length;
  firstLightFraction = firstFraction;
  secondLightFraction = secondFraction;
  // A length from a file or a script can be anything: one whose step count no
  // integer holds (or not a number) counts as no step at all.
  const float scaled = length * 0.41666666f;
  const int32_t n = scaled > -2.0e9f && scaled < 2.0e9f ? static_cast<int32_t>(scaled) : 0;
  // A day too short for one step leaves the steps at 0 rather than dividing by 0.
  const float step = n != 0 ? 10.0f / static_cast<float>(n) : 0.0f;
  const float f = firstFraction * 12.0f;
  const float g = f + secondFraction * 12.0f;
  float h = (g - f) / 4.0f;
  if (h > f) h = f;
  DaySky& sky = CurrentGame().Sky();
  sky.SetDayCycleSteps(step, step);
  sky.SetLightChangePoints(f - h, f + h, g - h, g + h);
}

void GGameInfo::SetDayCycleClamped(float length, float firstFraction, float secondFraction) {
  if (firstFraction > 1.0f) firstFraction = 1.0f;
  if (secondFraction > 1.0f - firstFraction) secondFraction = 1.0f - firstFraction;
  SetDayCycle(length, firstFraction, secondFraction);
}

void GGameInfo::SetLandDefaults() {
  SetTimeOfDay(CurrentGame().Sky().GetDefaultHour(12.0f));
  timeOfDayRate = 1.0f;
  SetDayCycle(1700.0f, 0.083f, 0.07f);
}

float GGameInfo::GetNightFade(float fadeLength, float offset) const {
  const float c = 24.0f - GetTimeOfDay();
  const float e = CurrentGame().Sky().GetNightOffset() + offset;
  if (c < e) return 1.0f;
  if (c < e + fadeLength) return 1.0f - (c - e) / fadeLength;
  return 0.0f;
}

namespace {
// A timed move of the hour (a script's): the hour steps to its target, the
// same share each turn, while the day's own flow waits.
struct TimedMove {
  float target = 0.0f;
  float perTurn = 0.0f;
  int32_t turnsLeft = 0;
};
struct GameDateState {
  TimedMove move;
};
const PerGame<GameDateState> kPerGame;

float WrapHour(float hour) {
  while (hour >= 24.0f) hour -= 24.0f;
  while (hour < 0.0f) hour += 24.0f;
  return hour;
}
}  // namespace

float GetTimeOfDay() { return CurrentGame().Sky().GetTimeOfDay(); }
void SetTimeOfDay(float hour) {
  kPerGame->move = TimedMove{};
  CurrentGame().Sky().SetTimeOfDay(hour);
}
void SetTimeTarget(float hour) { CurrentGame().Sky().SetTimeTarget(hour); }

void MoveTimeOfDay(float hour, float seconds) {
  auto& own = *kPerGame;
  // Ten turns a second; under one turn (or a hour beyond any clock) is at once.
  const float turns = seconds * 10.0f;
  if (!(turns >= 1.0f) || !(hour > -1000.0f && hour < 1000.0f)) {
    SetTimeOfDay(hour > -1000.0f && hour < 1000.0f ? hour : 0.0f);
    return;
  }
  const float target = WrapHour(hour);
  // The shorter way about the clock.
  float d = target - GetTimeOfDay();
  if (d > 12.0f) d -= 24.0f;
  if (d < -12.0f) d += 24.0f;
  own.move.target = target;
  own.move.turnsLeft = turns >= 2147483520.0f ? 2147483520 : static_cast<int32_t>(turns);
  own.move.perTurn = d / static_cast<float>(own.move.turnsLeft);
}

void AdvanceTimeOfDay(float factor, float step) {
  auto& own = *kPerGame;
  if (own.move.turnsLeft > 0) {
    --own.move.turnsLeft;
    const float hour = own.move.turnsLeft == 0 ? own.move.target : WrapHour(GetTimeOfDay() + own.move.perTurn);
    CurrentGame().Sky().SetTimeOfDay(hour);
    return;
  }
  CurrentGame().Sky().AdvanceTimeOfDay(factor, step);
}
bool IsNight() { return CurrentGame().Sky().GetPhase(GetTimeOfDay()) > 1.2f; }
