// What the spoken guidance reads of the world: the town nearest the local
// player's focus point with its desires, the heartbeat's danger of the
// player's towns, the night and the moon.
// Contract: main (game) thread. LOCAL-ONLY: these only read the world's
// towns for this machine's remarks; nothing is changed.
#pragma once

#include <cstdint>

#include "game/help/guidance.h"
#include "tw3dlib/maths/vector.h"

class Citadel;
class GameThing;
struct EffectValues;
class Object;
class People;
class Town;

// Help-sprite remarks about a thing farther than this from the local hand
// are not made.
inline constexpr float kGuidanceNearRange = 300.0f;

// Towns farther than this from the focus point are never remarked on.
inline constexpr float kGuidanceTownRange = 200.0f;
// A pile filled farther than this from every town's centre tells nothing.
inline constexpr float kGuidanceResourceRange = 100.0f;

// Of the towns with villagers and a standing centre, the one whose centre is
// nearest `focus` (world units): its key, centre, distance and each desire's
// total and level. False without such a town.
bool GuidanceNearestTown(const People& people, const TW3DVector& focus, GuidanceTownView* out);

// The level of a desire (0..16) of the town nearest `at` whose centre lies
// within `range` world units; false without one.
bool GuidanceTownDesireNear(const People& people, const MapCoords& at, int32_t desire, float range, float* level);

// The resource remark's type of a pile: 1 food, 2 wood, 0 none.
int32_t GuidanceResourceType(const Object* thing);

// The heartbeat's readings of `player`'s towns: their Protection desire
// levels summed and the player's share of the game's villagers.
HeartbeatView GuidanceHeartbeat(const People& people, int32_t player);

// The temple pass of the town needs: of `temple`'s worship sites with a
// linked town, the one nearest `focus` (world units), its totem's highest
// need and the temple's own need (the heart's damage, 0..1). Not present
// without a temple or such a site.
GuidanceTempleView GuidanceTempleSite(const Citadel* temple, const TW3DVector& focus);

// The heartbeat's readings of the temple: where it stands and whether its
// heart beats (active, with life left, while the temple's worship level is
// above 0).
void GuidanceTempleHeart(const Citadel* temple, HeartbeatView* view);

// A rival's creature near one of `player`'s towns: 1 - max(f - 100, 0) / 400
// when the town nearest the creature (by the town search's cell distance
// f) is the player's and f is below 400, else 0.
float GuidanceCreatureThreat(int32_t player, const Object* creature);

// The moon's phase as the guidance measures it (pi at full moon) from the
// sky's angle (0 full, pi new).
float GuidanceMoonPhase(float skyAngle);

// Help-sprite record `record` (0..21) of the balance tables, its ids copied
// into `out`; false outside the table.
bool GuidanceRecord(int32_t record, int32_t (&out)[kGuidanceRecordIds]);

// The first of the ten guidance lines of the thing that did a deed: 4910 a
// miracle of the spell seed table's row 6, 4920 a creature, 4930 a rock; 0
// for any other thing or none.
int32_t GuidanceDoerLines(GameThing* doer);

// A deed at a town as the town remarks read it: the town, its owner, its
// villagers and its impression of `player` (the credited player's number,
// the neutral player's taken as none) before the deed, the deed's values
// and whether a creature did it.
GuidanceDeedView GuidanceDeed(Town& town, const EffectValues& deed, int32_t player, GameThing* creature);
