// A digest of a running effect's state: its manager's clock, place, signals
// and strength, and every collection and atom of its tree in tree order (an
// atom's place, motion, orientation, scales, colours, animation frame, world
// state, flags and render particle class). What drawing keeps is not in it.
//
// Contract: main thread, between steps. GAME STATE (read only): two machines
// holding the same synchronised effect give the same digest; the game's
// state digest folds it in for each effect a thing holds.
#pragma once

#include <cstdint>

class GameThing;

// 0 for a thing that is not a running effect.
uint32_t PSysEffectDigest(GameThing* effect);
