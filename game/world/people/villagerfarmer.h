// The farmers' shared values (villagerfarmer.cpp); the town's searches for
// a food job's workplace are the town's own (Town::FindBestField and the
// rest, townqueries.cpp).
// Contract: main (game) thread. GAME STATE.
#pragma once

#include "game/core/kernel/mapcoords.h"

class GameThing;
class Town;

// A farmer goes to deliver once he can carry less than this much more food.
inline constexpr int32_t kHarvestThreshold = 2;
