// The game state's own magic (MagicSystem, game/core/kernel/systems/magic.h):
// the miracles' names, the computer player's casts at a position or an
// object and their durations, and the hand's icon spell cast through the
// miracle records (game/world/magic), which make and start the spells the
// game's spell list steps each turn. Every other answer is the stand-in's
// (MagicStandIn): the seeds, gestures, rewards and vortices are not built.
// Contract: main (game) thread. GAME STATE: a cast is made from commands and
// game state alone, alike on every machine. Made and installed by its game
// state, which it must not outlive.
#pragma once

#include "game/core/state/standins/magicstandin.h"

class StateMagic final : public MagicStandIn {
 public:
  StateMagic();

  // The player's teleport points forget the travellers no longer on their way.
  void UpdateTeleports(GPlayer& player) override;
  float SpellDuration(int32_t spell) override;
  bool CastSpellAtObject(GPlayer& player, int32_t spell, GameThing* target, const MapCoords& hand, GameThing* source,
                         float strength) override;
  bool CastSpellAtPosition(GPlayer& player, int32_t spell, const MapCoords& at, const MapCoords& hand,
                           GameThing* source, float strength) override;
  bool StatusCanCastIconSpell(GInterfaceStatus& status, int32_t seedKind) override;
  void CastIconSpell(GInterfaceStatus& status, int32_t seedKind) override;
  // The effect rows' names, by magic type (refreshed at each call: the
  // tables are filled once at start-up).
  const char* const* MagicTypeNames() override;
  // A computer player's hand cast a spell: the newest spell is its cast.
  void NoteSpellCast(GPlayer& player) override;

 private:
  const char* names_[42] = {};
};
