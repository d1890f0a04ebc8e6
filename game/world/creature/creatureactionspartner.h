// The partner family of the creature's start handlers: entertaining
// villagers, spell seeds and magic water, and the actions one creature does
// with another (food, social deeds, showing things, games and leisure),
// where one queue drives both creatures: the acting creature asks its
// partner to join, then interleaves orders for it with its own steps. This
// header gives the queries those handlers need that the creature and its
// body do not answer already, and the partner-request checks the request
// step asks of the creature that is asked.
// Contract: main (game) thread, inside the game turn. GAME STATE: every
// answer reads the creature's saved state and the world alike on every
// machine; no chance is drawn here.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class Creature;
class GameThing;
class GameThingWithPos;

// A test a known thing must pass for the asking creature.
using CreatureThingTest = bool (*)(Creature& asking, GameThingWithPos* thing);

// Moves `point` to a free place where the creature may stand within
// `radius` world units (the passability flag as the map's stand test takes
// it); false (the point unchanged) when there is none, or when the creature
// is held to its allowed area and the place lies outside it.
bool CreatureFindFreeSpotNear(Creature& c, MapCoords* point, float radius, int32_t flag);

// The nearest thing the creature knows of that passes the test and is
// neither excluded thing; null when none does.
GameThing* CreatureFindNearestBelief(Creature& c, CreatureThingTest test, GameThing* exclude1, GameThing* exclude2);

// Kinds of the creature's exploration map.
inline constexpr int32_t kExploreCoast = 4;
inline constexpr int32_t kExploreWater = 5;
inline constexpr int32_t kExploreHill = 6;
// The nearest cell of the kind the creature has explored, from a place;
// false when it knows none.
bool CreatureFindNearestExploredCell(Creature& c, int32_t kind, const MapCoords& from, MapCoords* out);

// The magic type a one-off spell seed holds (its kind's main spell); false
// when the thing is no seed.
bool CreatureSeedMagicType(GameThing* thing, int32_t* magicType);
// Whether the thing is a one-off spell seed whose main spell's record is of
// the kind (the flags of its magic record); false for every other thing.
enum class CreatureSeedKind { kAggressive, kCompassionate, kPlayful, kRestoresHealth };
bool CreatureSeedIsOfKind(GameThing* thing, CreatureSeedKind kind);

// The dance kind's two values the entertaining rows read: how many villagers
// the dance wants and its length (five times which the creature dances).
int32_t CreatureDanceDancerValue(int32_t danceKind);
int32_t CreatureDanceLengthValue(int32_t danceKind);

// The dancing rows' preconditions: 1 when the creature's last dance was not
// of the kind and started more than `turns` turns ago, else 0.
int CreatureCanDanceAgain(const Creature& c, int32_t danceKind, int32_t turns);

// The creature's run speed level (what the race sets before the run).
float CreatureRunSpeedLevel(const Creature& c);

// ---- the partner-request checks, asked of the creature that is asked ----
inline constexpr int32_t kPartnerAgrees = 0;
inline constexpr int32_t kPartnerRefuses = 1;
inline constexpr int32_t kPartnerAlready = 2;
inline constexpr int32_t kPartnerFree = 3;
// 1 refuse (dying or dead, or exactly one of the two locked), 2 already the
// asker's partner, 1 another's partner, 3 free to decide.
int32_t CreaturePartnerRelation(Creature& asked, Creature* asking);
// The answer to a request of the kind (2, 3, 6 or 16): 0 agree, 1 refuse, 2
// agree as existing partners; -1 for a kind no check answers.
int32_t CreatureConsiderRequest(Creature& asked, Creature& asking, int32_t kind);
