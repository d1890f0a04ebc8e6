// The creature miracles' spell (magic types 26..41): cast only at a
// creature, it hands that creature its received spell as it starts (the
// received-spell slot carries the duration, boosted), then lasts while its
// particle effect and its target last.
// Contract: main (game) thread, inside the turn. GAME STATE: saved with the
// spells (save type 19, from format 257); the target is a plain reference
// dropped once it is no longer active.
#pragma once

#include <cstdint>

#include "game/world/magic/spell.h"

class Creature;

class SpellCreature : public Spell {
 public:
  static constexpr int32_t kSaveType = 19;
  SpellCreature() = default;
  SpellCreature(int32_t type, GameThing* spellCaster) : Spell(type, spellCaster) {}

  const char* GetDebugName() override { return "SpellCreature:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // 0 for anything but a creature; else the spell's start and, once it
  // started, the creature's received spell of the record's slot for the
  // duration limit (a positive one times the boost factor); the spell keeps
  // no duration limit of its own.
  int StartAtObject(GameThing* spellCaster, GameThingWithPos* object, const CastParameters& parameters,
                    const CastSource& source) override;
  // A creature miracle is never cast at a position: 0 unless it is the
  // start at its target creature.
  int StartAtPosition(GameThing* spellCaster, const MapCoords& at, const CastParameters& parameters,
                      const CastSource& source) override;
  // The spell's turn; a target no longer active is dropped and the spell stops.
  int Process() override;
  GameThing* GetTargetCreature() override;
  Spell* AsSpellCreature() override { return this; }
  // The record's aim cone (radians; 0 without a creature-spell record).
  float GetAimAngle() const;
  // The spell's record, then the target and the hand-aimed byte (0 or 1).
  void Archive(GameArchive& ar) override;

  Creature* targetCreature = nullptr;
  uint8_t handAimed = 0;
};
