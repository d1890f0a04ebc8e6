// The particle system's two steps in the world's turn (game/particles):
// before the objects' turn (preloading of the common effect files) and after
// them (the modules whose state lives outside any one effect); and the
// running effects the world's things hold (spot visuals), as game things in
// the game's saved records.
// Contract: main (game) thread. GAME STATE: the game state installs its own,
// headless and drawn alike: an effect is made synchronised (stepped once per
// turn by its holder from the synchronized generator), so every machine makes
// and steps the same effects. NoParticleSteps makes no effect (one module's
// tests). Drawing them is ParticleDisplay's.
#pragma once

#include <cstdint>

#include "game/core/kernel/systems/vortexcapture.h"
#include "tw3dlib/maths/vector.h"

class GPlayer;
class GameThing;

class ParticleSteps {
 public:
  virtual ~ParticleSteps() = default;

  // The running effect takes an owner (its colours follow the player's);
  // nothing without the particle system.
  virtual void SetEffectPlayer(GameThing* effect, GPlayer* player) = 0;

  // Before the first turn of a game (new or loaded): reads what the first
  // turn's steps would otherwise read then. Nothing without the particle
  // system.
  virtual void BeginPlay() {}

  virtual void PreTurn() = 0;

  virtual void Turn() = 0;

  // An effect of an effect file (number `kind`) at a world point with a
  // scale; null when there is none.
  virtual GameThing* CreateEffect(int32_t kind, const TW3DVector& at, float scale) = 0;

  // The effect's stop (it ends by itself afterwards); its answer.
  virtual int StopEffect(GameThing* effect) = 0;

  virtual void SetEffectOption(GameThing* effect, int32_t value) = 0;

  // The effect's strength (the value its rules may read); nothing without
  // the particle system.
  virtual void SetEffectStrength(GameThing* /*effect*/, float /*strength*/) {}

  // Attaches the effect to a thing; its answer.
  virtual int AttachEffect(GameThing* effect, GameThing* thing) = 0;

  // Adds a point the effect aims at (its targets, in the order given).
  virtual void AddEffectTarget(GameThing* effect, const TW3DVector& at) = 0;

  // Hands the effect one plasma arc's order (its plasma rule takes it): the
  // two ends and the directions at them, the arc's time and wiggle speed and
  // its intensity. Nothing without the particle system.
  virtual void AddEffectPlasma(GameThing* /*effect*/, const TW3DVector& /*from*/, const TW3DVector& /*to*/,
                               const TW3DVector& /*fromDirection*/, const TW3DVector& /*toDirection*/,
                               float /*seconds*/, float /*speed*/, uint8_t /*intensity*/) {}

  virtual void MoveEffect(GameThing* effect, const TW3DVector& at) = 0;

  // One turn's step with the strength: 5 when the effect has finished.
  virtual int ProcessEffect(GameThing* effect, float strength) = 0;

  // The effect's own position; false when it has none.
  virtual bool EffectPosition(GameThing* effect, TW3DVector* out) = 0;

  // Deletes the effect.
  virtual void ReleaseEffect(GameThing* effect) = 0;

  // ---- a spell's effect ----
  // An effect of file `kind` held by a spell (its events go to the spell's
  // ApplyEvent) at a world point, aiming along `target`, sized by the
  // spell's radius; synchronised. Null when there is none.
  virtual GameThing* CreateSpellEffect(GameThing* spell, int32_t kind, const TW3DVector& at,
                                       const TW3DVector& target, float radius) = 0;
  // One turn's step of a spell's effect from its cast source (aim point,
  // origin, direction, the hand's motion and the scale): 5 once it ended.
  virtual int UpdateSpellEffect(GameThing* effect, const TW3DVector& aim, const TW3DVector& origin,
                                const TW3DVector& direction, const TW3DVector& motion, float scale) = 0;

  // ---- the defensive shields of running effects ----
  // The first shield (newest first) that holds the point within the margin,
  // or that the move from `from` to `to` enters: true and its spell (none
  // when its effect has none) in *spell; false when there is none. Without
  // the particle system there is no shield.
  virtual bool ShieldAt(const TW3DVector& /*at*/, float /*margin*/, GameThing** /*spell*/) { return false; }
  virtual bool ShieldEntered(const TW3DVector& /*from*/, const TW3DVector& /*to*/, float /*margin*/,
                             GameThing** /*spell*/) {
    return false;
  }
  // The first shield holding the point within the margin records a hit there.
  virtual void ShieldHitAt(const TW3DVector& /*at*/, float /*margin*/) {}

  // ---- the vortex effects ----
  // A landscape vortex's capture for its effect (game/core/kernel/systems/
  // vortexcapture.h): the effect's vortex rule takes the thing at its next
  // step. Without the particle system nothing is taken.
  // False when the effect cannot take it (none, or no effect of the system).
  virtual bool AddVortexCapture(GameThing* /*effect*/, const VortexCapture& /*capture*/) { return false; }
};
