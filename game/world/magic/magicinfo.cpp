/*
 * Turns a miracle record into rules for aiming and into a running spell. The record's type number
 * gives its class, and that class selects both the target test and the spell class to create. A
 * cast settles the caster, creates the spell, starts it and passes the answer through Finish,
 * which hands the spell out or removes it. The casts do not run the target tests themselves.
 * FindHealTargets serves twice: as a plain test while aiming, and as the collector of targets when
 * given a heal spell.
 */
#include "game/world/magic/magicinfo.h"

#include <cmath>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/gmap.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellforest.h"
#include "game/world/magic/spellcreature.h"
#include "game/world/magic/spellheal.h"
#include "game/world/magic/spellresource.h"
#include "game/world/magic/spellstorm.h"
#include "game/world/magic/spellwater.h"
#include "game/world/magic/spellflock.h"
#include "game/world/magic/spellshield.h"
#include "game/world/magic/teleport.h"
#include "game/world/mapsearch.h"
#include "game/world/mapwalks.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"

namespace {

// A building, feature or teleport point this close to a position keeps a
// teleport off it (world units).
constexpr float kTeleportClearance = 6.0f;

// Filter for the teleport clearance search; the two extra arguments are required by the callback's
// signature and not used.
int IsMultiCellFixed(Object* object, void*, void*) { return object->AsMultiMapFixed() != nullptr ? 1 : 0; }

// Stand-in: every creature's received-spell queue is empty (the creature's received spells are not built).
// Replaced by: the creature's received spells.
int32_t WaitingSpells(GameThingWithPos* /*creature*/) { return 0; }

// The on-map and land tests come before the cell lookup. Only things listed in the position's own
// cell are measured, and one blocks when its radius is greater than its distance: radius 3 at
// distance 3 still leaves the place clear.
bool IsForestPositionClear(const MapCoords& at) {
  if (at.IsOnMap() == 0 || at.IsLand() == 0) return false;
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCell(at) : nullptr;
  if (cell == nullptr) return false;
  for (Object* head : {cell->fixedHead, cell->mobileHead})
    for (Object* o = head; o != nullptr; o = o->GetNextInCell(cell))
      if (o->GetRadius() > MapDistance(at, o->position)) return false;
  return map->IsCellSolid(at) == 0;
}

}  // namespace

// The tests run from the highest type down, and each relies on those above having returned. Type
// 21 must be caught before the test for 19 and up, or it would become a shield; type 20 passes it
// and does become one. Negative types end as kGeneral, and types above 41 as kCreatureSpell.
MagicRecordClass MagicRecordClassOf(int32_t type) {
  if (type >= 26) return MagicRecordClass::kCreatureSpell;
  if (type == 25) return MagicRecordClass::kFlockGround;
  if (type == 24) return MagicRecordClass::kFlockFlying;
  if (type >= 22) return MagicRecordClass::kWater;
  if (type == 21) return MagicRecordClass::kResource;
  if (type >= 19) return MagicRecordClass::kShield;
  if (type >= 16) return MagicRecordClass::kStormAndTornado;
  if (type >= 14) return MagicRecordClass::kResource;
  if (type == 13) return MagicRecordClass::kForest;
  if (type == 12) return MagicRecordClass::kTeleport;
  if (type >= 10) return MagicRecordClass::kHeal;
  return MagicRecordClass::kGeneral;
}

bool IsValidTargetObject(const GMagicInfo& info, GameThingWithPos* object, GameThing* caster) {
  if (object == nullptr) return false;
  switch (MagicRecordClassOf(info.MagicType())) {
    case MagicRecordClass::kForest: return false;
    // Creature spells must be settled here, since the position test refuses them everywhere.
    case MagicRecordClass::kCreatureSpell: return object->AsCreature() != nullptr && WaitingSpells(object) <= 5;
    default: return IsValidTargetPosition(info, object->GetMapPosition(), caster);
  }
}

bool IsValidTargetPosition(const GMagicInfo& info, const MapCoords& at, GameThing* /*caster*/) {
  const int32_t type = info.MagicType();
  switch (MagicRecordClassOf(type)) {
    // The null spell makes this a pure query: no boost is applied and no target is recorded.
    case MagicRecordClass::kHeal: return (type == 10 || type == 11) && FindHealTargets(info, at, nullptr);
    case MagicRecordClass::kTeleport: {
      Object* near = FindNearestObjectInRadius(at, &IsMultiCellFixed, nullptr, nullptr, kTeleportClearance);
      // The distance is measured again and compared strictly, so an object exactly 6 units away
      // does not block.
      return near == nullptr || !(at.Distance(near->position) < kTeleportClearance);
    }
    case MagicRecordClass::kForest: return IsForestPositionClear(at);
    case MagicRecordClass::kResource: return at.IsLand() != 0;
    case MagicRecordClass::kCreatureSpell: return false;
    default: return true;
  }
}

// Stand-in: a kind whose spell class is not built (the creature spells) is
// made as the plain Spell with its effect. Replaced by: the creature spells.
Spell* CreateSpell(const GMagicInfo& info, GameThing* caster) {
  const int32_t type = info.MagicType();
  // Only kGeneral reaches the default and gets the plain Spell.
  switch (MagicRecordClassOf(type)) {
    case MagicRecordClass::kHeal: return new (__FILE__, __LINE__) SpellHeal(type, caster);
    case MagicRecordClass::kCreatureSpell: return new (__FILE__, __LINE__) SpellCreature(type, caster);
    case MagicRecordClass::kForest: return new (__FILE__, __LINE__) SpellForest(type, caster);
    case MagicRecordClass::kResource: return new (__FILE__, __LINE__) SpellResource(type, caster);
    case MagicRecordClass::kStormAndTornado: return new (__FILE__, __LINE__) SpellStormAndTornado(type, caster);
    case MagicRecordClass::kWater: return new (__FILE__, __LINE__) SpellWater(type, caster);
    case MagicRecordClass::kTeleport: return new (__FILE__, __LINE__) SpellTeleport(type, caster);
    case MagicRecordClass::kShield: return new (__FILE__, __LINE__) SpellShield(type, caster);
    case MagicRecordClass::kFlockFlying: return new (__FILE__, __LINE__) SpellFlockFlying(type, caster);
    case MagicRecordClass::kFlockGround: return new (__FILE__, __LINE__) SpellFlockGround(type, caster);
    default: return new (__FILE__, __LINE__) Spell(type, caster);
  }
}

const GMagicInfo* IsCreatureSpell(const GMagicInfo& info) {
  return MagicRecordClassOf(info.MagicType()) == MagicRecordClass::kCreatureSpell ? &info : nullptr;
}

const GMagicCreatureSpellInfo* AsCreatureSpellInfo(const GMagicInfo& info) {
  // Both the type number and the record's real C++ class must agree; otherwise the result is null.
  return IsCreatureSpell(info) != nullptr ? dynamic_cast<const GMagicCreatureSpellInfo*>(&info) : nullptr;
}

namespace {

GameThing* CasterOrNeutral(GameThing* caster) {
  if (caster != nullptr) return caster;
  return CurrentGame().World().PlayerThing(7);  // the neutral player
}

// Only an answer of exactly 1 counts as started. Any other value is returned unchanged after the
// spell is removed, so callers must test for 1 and not for non-zero.
int Finish(Spell* spell, int started, Spell** out) {
  if (started == 1) {
    *out = spell;
  } else {
    *out = nullptr;
    spell->Remove(false);
  }
  return started;
}

}  // namespace

int CastAtPosition(const GMagicInfo& info, const MapCoords& at, GameThing* caster, const CastParameters& parameters,
                   Spell** out, const CastSource& source) {
  *out = nullptr;
  // The neutral player's thing may itself be null; then no spell is created and the cast answers
  // 0.
  caster = CasterOrNeutral(caster);
  Spell* spell = caster != nullptr ? CreateSpell(info, caster) : nullptr;
  if (spell == nullptr) return 0;
  return Finish(spell, spell->StartAtPosition(caster, at, parameters, source), out);
}

int CastAtObject(const GMagicInfo& info, GameThingWithPos* object, GameThing* caster,
                 const CastParameters& parameters, Spell** out, const CastSource& source) {
  *out = nullptr;
  if (object == nullptr) return 0;
  // A record without a seed counts as one that does not aim at objects, so it is cast at the
  // object's position unless it is a creature spell.
  const GSpellSeedInfo* seed = info.GetSpellSeedInfo();
  // A creature miracle is only ever aimed at a thing (a creature).
  if ((seed == nullptr || seed->AimsAtObjects() == 0) && IsCreatureSpell(info) == nullptr)
    return CastAtPosition(info, object->GetMapPosition(), caster, parameters, out, source);
  caster = CasterOrNeutral(caster);
  Spell* spell = caster != nullptr ? CreateSpell(info, caster) : nullptr;
  if (spell == nullptr) return 0;
  return Finish(spell, spell->StartAtObject(caster, object, parameters, source), out);
}

// Walks a square spiral of cells outwards from the centre, so when the limit is reached the
// targets in cells visited earlier have won. Only the mobile lists are read; things in a cell's
// fixed list are never found.
bool FindHealTargets(const GMagicInfo& info, const MapCoords& at, Spell* heal) {
  const auto* record = dynamic_cast<const GMagicHealInfo*>(&info);
  if (record == nullptr) return false;
  float radius = record->HealRadius();
  int32_t limit = record->MostTargets();
  if (heal != nullptr) {
    const float boost = heal->GetBoostFactor();
    radius *= boost;
    // The limit is rounded to the nearest whole number, halves upwards: 5 targets with boost 1.5
    // become 8.
    limit = static_cast<int32_t>(std::lround(static_cast<float>(limit) * boost));
  }
  // Cells are 10 world units wide, so radius 12 gives 2.4, rounded up to a side of 3, and 9 cells
  // are visited. A radius of 0 visits none and finds nothing.
  const auto side = static_cast<int32_t>(std::ceil(radius * 2.0f / 10.0f));
  const GMagicEffectInfo* row = info.GetEffectInfo();
  // A set without source or player, used only to ask each thing whether it accepts the heal.
  const EffectValues values(row, nullptr, nullptr);
  GMap* map = TheGameMap();
  int32_t counted = 0;
  MapCoords cell = at;
  int32_t turn = 1, leg = 1;
  for (int32_t visited = 0; visited < side * side && map != nullptr; ++visited) {
    // Cells off the map are skipped but still count as visited, as the spiral may leave the map
    // and come back.
    if (MapCell* here = cell.IsOnMap() != 0 ? map->GetCell(cell) : nullptr) {
      for (Object* o = here->mobileHead; o != nullptr && counted < limit; o = o->GetNextInCell(here)) {
        if (!(MapDistance(at, o->position) < radius) || o->IsActive() == 0 || o->CanReceiveEffect(values) == 0)
          continue;
        if (dynamic_cast<Living*>(o) == nullptr || o->IsDamaged() == 0) continue;
        // Map units become world units here: a difference of 32768 is 5. The squared comparison is
        // strict, so a thing exactly on the radius is left out.
        const float dx = static_cast<float>(o->position.x - at.x) * (10.0f / 65536.0f);
        const float dz = static_cast<float>(o->position.z - at.z) * (10.0f / 65536.0f);
        if (!(dx * dx + dz * dz < radius * radius)) continue;
        ++counted;
        if (heal != nullptr) heal->AddEffectTarget(o);
      }
    }
    // turn and leg carry the spiral's state from one call to the next, so the step must be taken
    // once per visited cell, even when that cell was skipped.
    const CellStep step = SpiralSearchStep(&turn, &leg);
    cell.StepCell(MapCellStep{step.dx, step.dz});
  }
  return counted > 0;
}
