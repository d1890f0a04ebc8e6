// What the miracle records (GMagicInfo and its classes, the balance tables)
// do in the world: where a miracle may be aimed (an object, a map position)
// by its record's class, the spell a cast makes, the casts at a position and
// at an object, and the heal miracles' target search. Every cast of the game
// goes through these.
// Contract: main (game) thread, inside the turn. GAME STATE: the tests read
// the map in its fixed cell and list order; a cast makes and starts its
// spell alike on every machine.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class GMagicCreatureSpellInfo;
class GMagicInfo;
class GameThing;
class GameThingWithPos;
class Spell;
struct CastParameters;
struct CastSource;

// The class of a magic type's record (fixed by the type's place in the
// 42-row table).
enum class MagicRecordClass : uint8_t {
  kGeneral,  // 0..9
  kHeal,     // 10, 11
  kTeleport,  // 12
  kForest,   // 13
  kResource,  // 14, 15, 21
  kStormAndTornado,  // 16..18
  kShield,   // 19, 20
  kWater,    // 22, 23
  kFlockFlying,  // 24
  kFlockGround,  // 25
  kCreatureSpell,  // 26..41
};
MagicRecordClass MagicRecordClassOf(int32_t type);

// May the miracle be aimed at the object (the position test at its map
// position for most classes; never for a forest; a creature spell only at a
// creature whose received-spell queue waits on no more than 5).
bool IsValidTargetObject(const GMagicInfo& info, GameThingWithPos* object, GameThing* caster);
// May the miracle be aimed at the position (always for most classes; a heal
// where it finds a target; a teleport with no building, feature or teleport
// closer than 6 units; a forest on clear land; a resource on land; never a
// creature spell).
bool IsValidTargetPosition(const GMagicInfo& info, const MapCoords& at, GameThing* caster);
// The spell a cast of the record makes, in the game's spell list; null when
// none could be made.
Spell* CreateSpell(const GMagicInfo& info, GameThing* caster);
// The record itself for a creature-spell record, else null (as a test, and
// typed as its class).
const GMagicInfo* IsCreatureSpell(const GMagicInfo& info);
const GMagicCreatureSpellInfo* AsCreatureSpellInfo(const GMagicInfo& info);

// A cast: the spell made (a null caster casts for the neutral player) and
// started; 1 with the spell in `out`, else the start's answer (0 when no
// spell was made) with `out` null and the spell removed at once.
int CastAtPosition(const GMagicInfo& info, const MapCoords& at, GameThing* caster, const CastParameters& parameters,
                   Spell** out, const CastSource& source);
// A miracle whose seed does not aim at objects is cast at the object's
// position instead.
int CastAtObject(const GMagicInfo& info, GameThingWithPos* object, GameThing* caster,
                 const CastParameters& parameters, Spell** out, const CastSource& source);

// The heal miracles' search: the living things the heal can heal within the
// record's radius around the position (times the caster's boost product
// when a heal spell is given, and its most targets with it), in a square
// spiral of cells from the centre's, each one counted becoming a target of
// the heal spell's effect; true when one was found.
bool FindHealTargets(const GMagicInfo& info, const MapCoords& at, Spell* heal);
