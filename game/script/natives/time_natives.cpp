// The game's time of day, its flow and the day cycle, in the scripts' hours.
#include "game/core/balance/gamedate.h"
#include "game/script/gscript.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"

namespace {

// The day's four light thresholds, in script hours and in sky hours.
constexpr float kScriptHours[4] = {3.5f, 7.5f, 8.0f, 8.5f};

void SkyHours(float out[4]) {
  const GGameInfo& date = GetGameDate();
  const float a = 12.0f * date.firstLightFraction;
  const float c = 12.0f * (date.firstLightFraction + date.secondLightFraction);
  float q = 3.0f * date.secondLightFraction;
  if (q > a) q = a;
  out[0] = a - q;
  out[1] = a + q;
  out[2] = c - q;
  out[3] = c + q;
}

// Piecewise linear from one set of thresholds to the other, mirrored about noon.
float MapHour(float h, const float from[4], const float to[4]) {
  const bool mirrored = h > 12.0f;
  if (mirrored) h = 24.0f - h;
  float r;
  if (h < from[0]) {
    r = from[0] != 0.0f ? h / from[0] * to[0] : to[0];
  } else if (h >= from[3]) {
    r = from[3] < 12.0f ? to[3] + (h - from[3]) / (12.0f - from[3]) * (12.0f - to[3]) : to[3];
  } else {
    int i = 0;
    while (i < 2 && h >= from[i + 1]) ++i;
    const float span = from[i + 1] - from[i];
    r = span != 0.0f ? to[i] + (h - from[i]) / span * (to[i + 1] - to[i]) : to[i];
  }
  return mirrored ? 24.0f - r : r;
}

}  // namespace

float ScriptHourToSky(float hour) {
  float sky[4];
  SkyHours(sky);
  return MapHour(hour, kScriptHours, sky);
}

float SkyHourToScript(float hour) {
  float sky[4];
  SkyHours(sky);
  return MapHour(hour, sky, kScriptHours);
}

void Native_SET_GAME_TIME() { SetTimeOfDay(ScriptHourToSky(ScriptPopFloat())); }

void Native_GET_GAME_TIME() { ScriptPushFloat(SkyHourToScript(GetTimeOfDay())); }

void Native_GAME_TIME_ON_OFF() { GetGameDate().timeOfDayRate = ScriptPop() != 0 ? 1.0f : 0.0f; }

void Native_MOVE_GAME_TIME() {
  const float seconds = ScriptPopFloat();
  MoveTimeOfDay(ScriptHourToSky(ScriptPopFloat()), seconds);
}

void Native_SET_GAME_TIME_PROPERTIES() {
  const float dawnDusk = ScriptPopFloat();
  const float night = ScriptPopFloat();
  const float length = ScriptPopFloat();
  GetGameDate().SetDayCycle(length, night, dawnDusk);
}

void Native_RESET_GAME_TIME_PROPERTIES() { GetGameDate().SetDayCycle(1700.0f, 0.083f, 0.07f); }

float MoonPercentage(float angle) {
  constexpr float kPi = 3.14159265f;
  return angle < kPi ? 1.0f - angle * 0.31830987f : (angle - kPi) * 0.31830987f;
}

float MoonPhaseAngle(int64_t seconds) {
  // Whole days since a new moon, in moon months.
  const int64_t days = seconds / 86400 - 10962;
  const double x = static_cast<double>(days) * 0.03386318012808897;
  return static_cast<float>((1.0 - (x - static_cast<double>(static_cast<int64_t>(x)))) * 6.2831854820251465);
}

// The moon's phase follows the session's date advanced by game time, never
// the clock at the call: every machine answers alike.
void Native_GET_MOON_PERCENTAGE() {
  GScript* host = TheScriptHost();
  ScriptPushFloat(MoonPercentage(MoonPhaseAngle(host != nullptr ? host->RealDateNow() : 0)));
}
