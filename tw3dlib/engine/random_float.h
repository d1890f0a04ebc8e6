// RandomFloatRange: a float between a and b for engine visuals.
//
// Contract: draws from the C-library-style 15-bit generator, so it is for
// visuals and sound only and never feeds game state (the simulation has its
// own synchronised generator). Any thread, but the generator is shared.
// That generator is drawn by the audio too, and seeded there with the wall
// clock, so the visuals differ from run to run; a program that must draw
// the same pictures each run (a test that counts pixels) installs a source
// of its own for the visuals alone.
#pragma once

// a + r / 32767 x (b - a) with r in 0..32767: both a and b can occur.
float RandomFloatRange(float a, float b);

// What RandomFloatRange draws r from: a function answering 0..32767 (null:
// the shared C-library-style generator, the default). Main thread, set
// before the visuals run and put back after.
using RandomFloatSource = int (*)();
void SetRandomFloatSource(RandomFloatSource source);
