// The game state's side of the particle system: its answers to the particle
// state (the turn, the pause, the players and their colours) and the game's
// particle steps (ParticleSteps: the turn's two steps, the running effects the
// world's things hold and their owner: an effect takes its player). The drawing of the effects and what it asks of this machine (frame
// time, the turn's drawn fraction) are the local game object's.
//
// Contract: main (game) thread. GAME STATE: a member of the game state, which
// installs it into its context and installs the link while it lives, headless
// and drawn alike; every answer comes from the game state, so every machine
// makes, steps, saves and loads the same effects. Effects are made
// synchronised (stepped once per turn by their holder).
#pragma once

#include <cstdint>

#include "game/particles/game_link.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/particles.h"

class GameState;

class StateParticles final : public PSysGameLink, public ParticleSteps {
 public:
  explicit StateParticles(GameState& game) : game_(game) {}
  StateParticles(const StateParticles&) = delete;
  StateParticles& operator=(const StateParticles&) = delete;

  // Installs itself as the context's particle steps, takes the particle
  // link, registers the running effects' save class (165) and builds
  // the particle system's tables (the noise lattice from the synchronized
  // generator, which the making of a game state does not count as a draw:
  // the seed is left as it was). Uninstall gives back the link while it is
  // still this object's (the context goes with its game state).
  void Install(GameContext& context);
  void Uninstall();

  // PSysGameLink.
  bool IsPaused() override;
  GPlayer* NeutralPlayer() override;
  GPlayer* PlayerByNumber(int32_t number) override;
  int32_t PlayerNumber(GPlayer* player) override;
  uint32_t PlayerColourValue(GPlayer* player) override;
  uint32_t PlayerColourOfNumber(int32_t number) override;
  bool GamePlayerInUse(int32_t number) override;
  // The spell an effect belongs to: its events reach the spell's ApplyEvent;
  // its owner, caster and magic type answer the effect's rules.
  int SpellEvent(GameThing* spell, const PSysSpellEvent& event) override;
  GPlayer* SpellPlayer(GameThing* spell) override;
  bool SpellCasterIsCreature(GameThing* spell) override;
  bool SpellFromPlayer(GameThing* spell) override;
  bool SpellOfNeutralPlayer(GameThing* spell) override;
  int32_t SpellMagicKind(GameThing* spell) override;
  bool CreatureSpellRecord(GameThing* spell, int32_t* kind, float* angleLimit) override;
  void EndSpell(GameThing* spell) override;
  // The magic system's seeds; the general effect rows applied as the
  // effect values of the world.
  bool IsSpellSeed(GameThing* thing) override;
  void ApplyEffectRow(int32_t row, const TW3DVector& at) override;

  // ParticleSteps.
  void BeginPlay() override;
  void PreTurn() override;
  void Turn() override;
  GameThing* CreateEffect(int32_t kind, const TW3DVector& at, float scale) override;
  int StopEffect(GameThing* effect) override;
  void SetEffectOption(GameThing* effect, int32_t value) override;
  void SetEffectStrength(GameThing* effect, float strength) override;
  int AttachEffect(GameThing* effect, GameThing* thing) override;
  void AddEffectTarget(GameThing* effect, const TW3DVector& at) override;
  void AddEffectPlasma(GameThing* effect, const TW3DVector& from, const TW3DVector& to, const TW3DVector& fromDirection,
                       const TW3DVector& toDirection, float seconds, float speed, uint8_t intensity) override;
  void MoveEffect(GameThing* effect, const TW3DVector& at) override;
  int ProcessEffect(GameThing* effect, float strength) override;
  bool EffectPosition(GameThing* effect, TW3DVector* out) override;
  void ReleaseEffect(GameThing* effect) override;
  GameThing* CreateSpellEffect(GameThing* spell, int32_t kind, const TW3DVector& at, const TW3DVector& target,
                               float radius) override;
  int UpdateSpellEffect(GameThing* effect, const TW3DVector& aim, const TW3DVector& origin,
                        const TW3DVector& direction, const TW3DVector& motion, float scale) override;

  bool ShieldAt(const TW3DVector& at, float margin, GameThing** spell) override;
  bool ShieldEntered(const TW3DVector& from, const TW3DVector& to, float margin, GameThing** spell) override;
  void ShieldHitAt(const TW3DVector& at, float margin) override;

  // An explosion's spot visuals (the game's containers), the things it
  // destroys (a living thing killed, anything else removed) and its spell's
  // shield margin (the reach of its effect row).
  GameThing* CreateSpotVisual(const TW3DVector& at, int32_t kind, float strength, int32_t turns) override;
  void CloseSpotVisual(GameThing* visual) override;
  void DestroyObject(GameThing* thing) override;
  float SpellShieldMargin(GameThing* spell) override;
  // A fireball's spell caster, a seed taking a fireball (its charge
  // multiplied) and a hand catching one (a fireball seed, row 2, picked up).
  GameThing* SpellCaster(GameThing* spell) override;
  void ScaleSeedCharge(GameThing* seed, float factor) override;
  bool CatchFireBall(GameThing* status, const MapCoords& at) override;
  // A landscape vortex's capture for its effect's vortex rule.
  bool AddVortexCapture(GameThing* effect, const VortexCapture& capture) override;

  // The spot visuals' owner.
  void SetEffectPlayer(GameThing* effect, GPlayer* player) override;

  // The storm clouds: the climate's wind (the blend about the point), a
  // spell's map position, and a storm spell's record's weather value.
  TW3DVector WindAt(const TW3DVector& at) override;
  void SetSpellMapPosition(GameThing* spell, const TW3DVector& at) override;
  bool StormWeatherValue(GameThing* spell, float* value) override;
  // A heal's glow on a thing: its highlight colour (a living shows it).
  void SetHighlightColour(GameThing* thing, uint32_t colour) override;

 private:
  GameState& game_;
};
