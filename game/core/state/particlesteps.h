// The game state's side of the particle system: its answers to the particle
// state (the turn, the pause, the players and their colours), the services
// record's particle slot (the turn's two steps and the running effects the
// world's things hold) and the spot visuals' owner hook (an effect takes its
// player). The drawing of the effects and what it asks of this machine (frame
// time, the turn's drawn fraction) are the local game object's.
//
// Contract: main (game) thread. GAME STATE: a member of the game state, which
// fills the slot and installs the link and the hook while it lives, headless
// and drawn alike; every answer comes from the game state, so every machine
// makes, steps, saves and loads the same effects. Effects are made
// synchronised (stepped once per turn by their holder).
#pragma once

#include <cstdint>

#include "game/core/kernel/gameservices.h"
#include "game/particles/game_link.h"
#include "game/world/things/particlecontainer.h"

class GameState;

class StateParticles final : public PSysGameLink, public ParticleSteps, public SpotVisualNeighbours {
 public:
  explicit StateParticles(GameState& game) : game_(game) {}
  StateParticles(const StateParticles&) = delete;
  StateParticles& operator=(const StateParticles&) = delete;

  // Takes the record's particle slot, the particle link and the spot
  // visuals' hook, registers the running effects' save class (165) and builds
  // the particle system's tables (the noise lattice from the synchronized
  // generator, which the making of a game state does not count as a draw:
  // the seed is left as it was). Uninstall gives back the link and the hook
  // while they are still this object's (the record goes with its holder).
  void Install(GameServices& services);
  void Uninstall();

  // PSysGameLink.
  bool IsPaused() override;
  GPlayer* NeutralPlayer() override;
  GPlayer* PlayerByNumber(int32_t number) override;
  int32_t PlayerNumber(GPlayer* player) override;
  uint32_t PlayerColourValue(GPlayer* player) override;
  uint32_t PlayerColourOfNumber(int32_t number) override;

  // ParticleSteps.
  void PreTurn() override;
  void Turn() override;
  GameThing* CreateEffect(int32_t kind, const TW3DVector& at, float scale) override;
  int StopEffect(GameThing* effect) override;
  void SetEffectOption(GameThing* effect, int32_t value) override;
  int AttachEffect(GameThing* effect, GameThing* thing) override;
  void MoveEffect(GameThing* effect, const TW3DVector& at) override;
  int ProcessEffect(GameThing* effect, float strength) override;
  bool EffectPosition(GameThing* effect, TW3DVector* out) override;
  void ReleaseEffect(GameThing* effect) override;

  // SpotVisualNeighbours: the reactions stay the game's reaction records.
  void SetEffectPlayer(GameThing* effect, GPlayer* player) override;

 private:
  GameState& game_;
};
