// The heal miracles' spell: once started it finds the living things around
// its target that can be healed and makes them targets of its particle
// effect, which heals them through its ordinary effect events.
// Contract: main (game) thread, inside the turn. GAME STATE: the search
// visits the map's cells and lists in their fixed order.
#pragma once

#include <cstdint>

#include "game/world/magic/spell.h"

class SpellHeal : public Spell {
 public:
  static constexpr int32_t kSaveType = 18;
  SpellHeal() = default;
  SpellHeal(int32_t type, GameThing* spellCaster) : Spell(type, spellCaster) {}

  const char* GetDebugName() override { return "SpellHeal:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // The spell's start; when it started, every living thing the record's
  // search counts becomes a target of the effect. The start's answer.
  int StartAtPosition(GameThing* spellCaster, const MapCoords& at, const CastParameters& parameters,
                      const CastSource& source) override;
};
