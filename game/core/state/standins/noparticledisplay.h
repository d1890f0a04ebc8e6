// NoParticleDisplay: the explicit "none" of ParticleDisplay (game/core/kernel/systems/particledisplay.h), the answers the
// game gives while the provider is not on this machine. The game state installs it.
// Contract: main (game) thread; the answers are local and feed nothing shared.
#pragma once

#include "game/core/kernel/systems/particledisplay.h"

// None: nothing drawn; no hand effects object; a hand's effect is the effect table's own.
class NoParticleDisplay : public ParticleDisplay {
 public:
  bool DrawPosition(GameThing* /*effect*/, TW3DVector* /*out*/) override { return false; }
  void DrawEffect(GameThing* /*effect*/, const TW3DVector& /*at*/) override {}
  void DrawStretchLink(const TW3DVector& /*start*/, const TW3DVector& /*hand*/, uint32_t /*colour*/,
                               float /*strength*/) override {}
  HandEffects* CreateHandEffects() override { return nullptr; }
  RZPSysInterface* CreateHandEffect(int32_t number, const TW3DVector& at) override;
};
