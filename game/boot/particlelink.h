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

  // ParticleSteps.
  void PreTurn() override;
  void Turn() override;

 private:
  GGame& game_;
};
