// What a spell asks of a caster that is neither a player nor a spell icon
// (a creature casting a miracle): the power it gives as the spell runs and
// where the spell is cast from each turn. A caster class derives from
// SpellCaster; a spell finds it on its caster and asks it in its turn.
// Contract: main (game) thread, in the spells' turn step. GAME STATE: the
// answers change the caster alike on every machine (a creature pays from its
// energy into its exhaustion). The spell does not own the caster.
#pragma once

class Spell;
struct CastSource;

class SpellCaster {
 public:
  virtual ~SpellCaster() = default;
  // The power given of the amount asked (at most the amount; the amount
  // itself for an amount of 0 or less).
  virtual float DrawSpellPower(Spell* spell, float amount) = 0;
  // The cast source refreshed from the caster (its hand point as the origin
  // for a miracle not cast from above, the direction toward the aim point).
  virtual void FillCastSource(Spell* spell, CastSource* source) = 0;
};
