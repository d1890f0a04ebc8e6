// The belief displays over the town centres: one unsynchronised effect 25
// ("SF_TownBelief") for each town centre on the game's list that has a town
// and a totem statue, made at the first frame that finds it, stepped by the
// frame's milliseconds (not while the game is paused) and drawn; let go when
// its centre leaves the list, loses its town or statue, or at the particle
// reset (the end of a game, before a load), so a loaded game makes its
// displays anew.
//
// Contract: main thread, once per drawn frame (PSysUpdateFrame). LOCAL: the
// effects draw from the local random source and read the game only; a
// headless game has none and computes the same state. The set owns its
// effects.
#pragma once

#include <cstdint>

class TownCentre;
class RZPSysInterface;

inline constexpr int32_t kTownBeliefEffect = 25;

void UpdateTownBeliefDisplaysFrame();
void DeleteTownBeliefDisplays();
// The live displays (tests) and the one over a centre (none without).
int32_t TownBeliefDisplayCount();
RZPSysInterface* TownBeliefDisplayOf(const TownCentre* centre);
