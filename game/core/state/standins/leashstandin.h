// LeashStandIn: the stand-in of LeashSystem (game/core/kernel/systems/leash.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/leash.h"

// Stand-in: no hand has a leash (mode 1), where no game state installs its own. Replaced by: StateLeash in a
// game state.
class LeashStandIn : public LeashSystem {
 public:
  bool HasLeash(GInterfaceStatus* /*status*/) override { return false; }
  void SetLeashOff(GInterfaceStatus* /*status*/, bool /*off*/) override {}
  void ClearLeashAttached(GInterfaceStatus* /*status*/) override {}
  void ReleaseEmptyLeash(GInterfaceStatus* /*status*/) override {}
  Object* LeashedThing(GInterfaceStatus* /*status*/) override { return nullptr; }
  bool LeashAttached(GInterfaceStatus* /*status*/) override { return false; }
  float LeashSlack(GInterfaceStatus* /*status*/) override { return 0.0f; }
  void SetLeashMode(GPlayer& /*player*/, int32_t /*mode*/) override {}
  void FreeLeash(GPlayer& /*player*/, GameThing* /*creature*/) override {}
  void TieLeash(GPlayer& /*player*/, GameThing* /*creature*/, GameThing* /*object*/) override {}
  GInterfaceStatus* LeashHolder(Object* /*creature*/) override { return nullptr; }
  void DetachCreature(Object* /*creature*/) override {}
  int32_t LeashMode(int32_t /*player*/) override { return 1; }
  bool CreatureAllowsLeashMode(int32_t /*player*/, int32_t /*mode*/) override { return false; }
  bool LeashAttachedEmpty(int32_t /*player*/) override { return false; }
};
