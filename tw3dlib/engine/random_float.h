// The engine visuals' random numbers: RandomFloatRange, a float between a
// and b, and VisualRand, a whole number 0..32767.
//
// Contract: the visuals draw from a generator of their own, local to this
// process and never the simulation's synchronised generator, so nothing
// drawn here may feed game state. Nothing else draws from it: the audio's
// draws from the shared C-library-style generator (at wall-clock times)
// cannot move a picture. The generator starts at the same state in every
// process; a program that must draw the same pictures each run from a
// chosen point (a test that counts pixels) installs a source of its own.
// Any thread (the state is one atomic word).
#pragma once

#include <cstdint>

// a + r / 32767 x (b - a) with r from VisualRand: both a and b can occur.
float RandomFloatRange(float a, float b);

// The next whole number 0..32767 of the visuals (the installed source's,
// kept inside that range, else the visuals' own generator's).
int VisualRand();

// What VisualRand answers from: a function answering 0..32767 (null: the
// visuals' own generator, the default). Main thread, set before the
// visuals run and put back after.
using RandomFloatSource = int (*)();
void SetRandomFloatSource(RandomFloatSource source);

// The visuals' own generator started again at `seed` (the state every
// process starts with is 1).
void SeedVisualRand(std::uint32_t seed);
