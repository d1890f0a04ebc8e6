// The help clock: one millisecond count for the whole program, which the
// advisers' turn step moves on by 100 each turn of play and the game's reset
// sets back to 0. The help profile's use stamps and the camera controls'
// use stamps are written with it and their "seconds since the last use" are
// read against it.
// Contract: main (game) thread; module-wide. LOCAL-ONLY: it counts this
// machine's turns while the help watches, and no game state reads it.
#pragma once

#include <cstdint>

int32_t& HelpClock();

// Seconds from a ring's newest use stamp to the help clock. A newest stamp
// later than the clock (the clock reset by the game, or stamps of an earlier
// run) brings every later stamp of the ring back to the clock and reads 0.
float HelpSecondsSince(int32_t newest, int32_t* stamps, int32_t count);
// Every stamp of the ring later than the clock brought back to it.
void ClampHelpStamps(int32_t* stamps, int32_t count);
