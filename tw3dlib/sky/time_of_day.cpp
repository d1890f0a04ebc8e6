/*
 * Turns an hour into a day phase, a night level or its match on the other scale of hours. Four
 * shared phase hours shape the results; MapHour serves both directions, with input and output
 * knots swapped. The phase hours must ascend and end below 12, because the last stretch divides by
 * what remains to noon.
 */
#include "tw3dlib/sky/time_of_day.h"

namespace TimeOfDay {
namespace {
float gPhase[4] = {4.5f, 7.0f, 7.5f, 8.25f};
constexpr float kKnots[4] = {3.5f, 7.5f, 8.0f, 8.5f};
}  // namespace

void SetPhaseHours(float t0, float t1, float t2, float t3) {
  gPhase[0] = t0;
  gPhase[1] = t1;
  gPhase[2] = t2;
  gPhase[3] = t3;
}

const float* PhaseHours() { return gPhase; }

float PhaseFor(float h, const float t[4]) {
  // By the initial phase hours, 18.25 mirrors to 5.75 and gives 2 - 1.25 / 2.5 = 1.5.
  if (h > 12.0f) h = 24.0f - h;
  if (h < t[0]) return 2.0f;
  if (h < t[1]) return 2.0f - (h - t[0]) / (t[1] - t[0]);
  if (h < t[2]) return 1.0f;
  if (h < t[3]) return 1.0f - (h - t[2]) / (t[3] - t[2]);
  return 0.0f;
}

float GetPhase(float h) { return PhaseFor(h, gPhase); }

float SkyHourFor(float hour, const float t[4]) {
  return MapHour(hour, kKnots[0], kKnots[1], kKnots[2], kKnots[3], t[0], t[1], t[2], t[3]);
}

float MapHour(float h, float x1, float x2, float x3, float x4, float y1, float y2, float y3, float y4) {
  const bool mirrored = h > 12.0f;
  if (mirrored) h = 24.0f - h;
  float r;
  if (h < x1)
    r = h / x1 * y1;
  else if (h < x2)
    r = y1 + (h - x1) / (x2 - x1) * (y2 - y1);
  else if (h < x3)
    r = y2 + (h - x2) / (x3 - x2) * (y3 - y2);
  else if (h < x4)
    r = y3 + (h - x3) / (x4 - x3) * (y4 - y3);
  else
    r = y4 + (h - x4) / (12.0f - x4) * (12.0f - y4);
  return mirrored ? 24.0f - r : r;
}

float GetLight(float hour) { return SkyHourFor(hour, gPhase); }

float ToClockHour(float hour) {
  return MapHour(hour, gPhase[0], gPhase[1], gPhase[2], gPhase[3], kKnots[0], kKnots[1], kKnots[2], kKnots[3]);
}

float NightLevel(float hour) {
  const float t = ToClockHour(hour);
  // The evening fades over clock 16.5 to 17.5, the morning over 6 to 7.
  if (t > 16.5f) return t > 17.5f ? 255.0f : (t - 16.5f) * 255.0f;
  if (t > 7.0f) return 0.0f;
  if (t < 6.0f) return 255.0f;
  return (7.0f - t) * 255.0f;
}

}  // namespace TimeOfDay
