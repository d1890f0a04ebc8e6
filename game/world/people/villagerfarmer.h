// The town's searches for a food job's workplace, and the weights the food
// job choice compares (villagerfarmer.cpp). Each answers the best thing for
// a villager at a point and its score (0 with none).
// Contract: main (game) thread. GAME STATE: the things come from the job
// sites' provider in the town's list order; ties keep the first listed.
#pragma once

#include "game/core/kernel/mapcoords.h"

class GameThing;
class Town;

// The field with the highest falloff of its distance against 300, times its worth.
GameThing* FindBestField(Town* town, const MapCoords& from, float* score);
// The fish farm with the highest falloff of its distance against 500, times
// its worth for one more fisherman.
GameThing* FindBestFishFarm(Town* town, const MapCoords& from, float* score);
// The flock without a leader with the highest falloff of its distance against 300.
GameThing* FindFreeFlock(Town* town, const MapCoords& from, float* score);

// A farmer goes to deliver once he can carry less than this much more food.
inline constexpr int32_t kHarvestThreshold = 2;
