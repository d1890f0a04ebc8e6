// Time of day: the day phase of an hour (0 day, 1 dusk or dawn, 2 night), the
// map between clock hours and sky hours, and the night level.
//
// Contract: any thread reads; the phase hours are set on the game thread.
// Pure arithmetic on the given hour (floats, no transcendental functions),
// so the game may feed these into game state alike on every machine.
#pragma once

namespace TimeOfDay {

void SetPhaseHours(float t0, float t1, float t2, float t3);
const float* PhaseHours();  // T0..T3
float GetPhase(float hour);
// The same for the phase hours given (T0..T3), touching no shared value:
// what game state computes its day with.
float PhaseFor(float hour, const float phaseHours[4]);
// Clock hour to sky hour for the phase hours given.
float SkyHourFor(float hour, const float phaseHours[4]);
// The piecewise map of the morning half (hours above 12 mirrored).
float MapHour(float h, float x1, float x2, float x3, float x4, float y1, float y2, float y3, float y4);
// Clock hour to sky hour (knots 3.5, 7.5, 8, 8.5 onto the phase hours) and back.
float GetLight(float hour);
float ToClockHour(float hour);
// 0 by day .. 255 by night, for a sky hour.
float NightLevel(float hour);

}  // namespace TimeOfDay
