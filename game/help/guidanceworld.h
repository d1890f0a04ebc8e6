// What the spoken guidance reads of the world: the town nearest the local
// player's focus point with its desires, the heartbeat's danger of the
// player's towns, the night and the moon.
// Contract: main (game) thread. LOCAL-ONLY: these only read the world's
// towns for this machine's remarks; nothing is changed.
#pragma once

#include <cstdint>

#include "game/help/guidance.h"
#include "tw3dlib/maths/vector.h"

class People;

// Towns farther than this from the focus point are never remarked on.
inline constexpr float kGuidanceTownRange = 200.0f;

// Of the towns with villagers and a standing centre, the one whose centre is
// nearest `focus` (world units): its key, centre, distance and each desire's
// total and level. False without such a town.
bool GuidanceNearestTown(const People& people, const TW3DVector& focus, GuidanceTownView* out);

// The heartbeat's readings of `player`'s towns: their Protection desire
// levels summed and the player's share of the game's villagers.
HeartbeatView GuidanceHeartbeat(const People& people, int32_t player);

// The moon's phase as the guidance measures it (pi at full moon) from the
// sky's angle (0 full, pi new).
float GuidanceMoonPhase(float skyAngle);
