// The collectors of pieces: the villagers, building sites and pens that
// gather what is brought or thrown to them, and the animated statics that
// take a piece's mesh as a part of their own.
// Contract: main (game) thread only. GAME STATE: every answer feeds the game
// alike on every machine. The neighbours in force are never null; the
// do-nothing set (no thing collects, nothing is an animated static) stands in
// until the villagers, sites, pens and animated statics are built.
#pragma once

#include <cstdint>

class GPlayer;
class Object;
