// The game's answers to the particle system (PSysGameLink) and the particle
// steps of the world's turn (ParticleSteps): the game turn and frame time,
// the pause, the players and their colours. What the link does not answer
// keeps the particle system's defaults (no spells, no hand, no wind) until
// those subsystems exist.
// Contract: main (game) thread. Owned by the game object, which installs it
// as the particle system's link and as the services record's particle slot
// while it lives. The frame time and the turn fraction are LOCAL (drawing
// only); the turn steps and the player answers are the same on every
// machine.
#pragma once

#include <cstdint>

#include "game/core/kernel/gameservices.h"
#include "game/particles/game_link.h"

class GGame;

// The save class of the running effects the game's records name (165):
// registered in the game's object factory so a saved spot visual loads.
void RegisterParticleEffectSaveClass();

class GameParticleLink final : public PSysGameLink, public ParticleSteps {
 public:
  explicit GameParticleLink(GGame& game) : game_(game) {}

  // PSysGameLink: the game clock's milliseconds since the last frame (0 while
  // paused), the pause, the turn's drawn fraction and the player records.
  int32_t FrameMilliseconds() override;
  bool IsPaused() override;
  float DrawFraction() override;
  GPlayer* NeutralPlayer() override;
  GPlayer* PlayerByNumber(int32_t number) override;
  int32_t PlayerNumber(GPlayer* player) override;
  uint32_t PlayerColourValue(GPlayer* player) override;
  uint32_t PlayerColourOfNumber(int32_t number) override;

  // ParticleSteps: the turn's steps and the effects the world's things
  // hold (RZPSysInterface, made synchronised).
  void PreTurn() override;
  void Turn() override;
  GameThing* CreateEffect(int32_t kind, const TW3DVector& at, float scale) override;
  int StopEffect(GameThing* effect) override;
  void SetEffectOption(GameThing* effect, int32_t value) override;
  int AttachEffect(GameThing* effect, GameThing* thing) override;
  void MoveEffect(GameThing* effect, const TW3DVector& at) override;
  int ProcessEffect(GameThing* effect, float strength) override;
  bool EffectPosition(GameThing* effect, bool interpolated, TW3DVector* out) override;
  void DrawEffect(GameThing* effect, const TW3DVector& at) override;
  void ReleaseEffect(GameThing* effect) override;

 private:
  GGame& game_;
};
