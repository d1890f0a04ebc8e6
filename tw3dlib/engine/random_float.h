// RandomFloatRange: a float between a and b for engine visuals.
//
// Contract: draws from the C-library-style 15-bit generator, so it is for
// visuals and sound only and never feeds game state (the simulation has its
// own synchronised generator). Any thread, but the generator is shared.
#pragma once

// a + r / 32767 x (b - a) with r in 0..32767: both a and b can occur.
float RandomFloatRange(float a, float b);
