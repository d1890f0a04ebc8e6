// AlignmentStandIn: the stand-in of AlignmentSystem (game/core/kernel/systems/alignment.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/alignment.h"

// Stand-in: no deed, town neglect, resource gift or death is booked (tree deeds neither), every player and all land
// is neutral.
// Replaced by: alignment.
class AlignmentStandIn : public AlignmentSystem {
 public:
  void BookDeed(GameThing* /*creature*/, GPlayer* /*player*/, Object* /*thing*/,
                        const EffectValues& /*effect*/, float /*lifeBefore*/) override {}
  void AlignmentTurn(GPlayer& /*player*/) override {}
  float PlayerAlignment(const GPlayer* /*player*/) override { return 0.0f; }
  void NoteTreeDeed(GPlayer* /*player*/, Object* /*tree*/, bool /*good*/) override {}
  float LandAlignmentAt(const MapCoords& /*at*/) override { return 0.0f; }
  void TownNeglectChange(GameThing* /*owner*/, GameThing* /*town*/, int32_t /*desire*/, float /*amount*/) override {}
  void ResourceGiftChange(GPlayer* /*player*/, float /*change*/, float /*amount*/, float /*giving*/,
                          float /*taking*/) override {}
  void DeathChange(GPlayer* /*player*/, Object* /*thing*/, int32_t /*reason*/) override {}
};
