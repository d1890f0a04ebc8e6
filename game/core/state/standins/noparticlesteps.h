// NoParticleSteps: the stand-in of ParticleSteps (game/core/kernel/systems/particles.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/particles.h"

// None: no particle effect is made or stepped (a test of one module without a game state).
class NoParticleSteps : public ParticleSteps {
 public:
  void SetEffectPlayer(GameThing* /*effect*/, GPlayer* /*player*/) override {}
  void PreTurn() override {}
  void Turn() override {}
  GameThing* CreateEffect(int32_t /*kind*/, const TW3DVector& /*at*/, float /*scale*/) override { return nullptr; }
  int StopEffect(GameThing* /*effect*/) override { return 0; }
  void SetEffectOption(GameThing* /*effect*/, int32_t /*value*/) override {}
  int AttachEffect(GameThing* /*effect*/, GameThing* /*thing*/) override { return 0; }
  void AddEffectTarget(GameThing* /*effect*/, const TW3DVector& /*at*/) override {}
  void MoveEffect(GameThing* /*effect*/, const TW3DVector& /*at*/) override {}
  int ProcessEffect(GameThing* /*effect*/, float /*strength*/) override { return 5; }
  bool EffectPosition(GameThing* /*effect*/, TW3DVector* /*out*/) override { return false; }
  void ReleaseEffect(GameThing* /*effect*/) override {}
  GameThing* CreateSpellEffect(GameThing* /*spell*/, int32_t /*kind*/, const TW3DVector& /*at*/,
                               const TW3DVector& /*target*/, float /*radius*/) override {
    return nullptr;
  }
  int UpdateSpellEffect(GameThing* /*effect*/, const TW3DVector& /*aim*/, const TW3DVector& /*origin*/,
                        const TW3DVector& /*direction*/, const TW3DVector& /*motion*/, float /*scale*/) override {
    return 5;
  }
};
