// The game's own arc tangent and arc sine in radians: a fixed reduction and
// series in double precision with a fixed order of operations, so every
// machine and every build computes the same bits, whatever the maths
// library. Within a unit in the last place of a float of the true value.
// Contract: pure functions, any thread. Feeds game state (the orientation of
// a thing read back from its physics body). Non-finite input gives NaN.
#pragma once

// Angle of (x, y) from the +x axis, in (-pi, pi]; 0 for (0, 0).
float GameAtan2(float y, float x);
// Clamped to [-1, 1] first.
float GameAsin(float x);
