// The game state's answers to what the villagers and towns ask of the
// players: the player records by number, their lists of towns, the
// adoption of a town and the spell sources. Every other question keeps the
// people's stand-in answer (people.h).
// Contract: main (game) thread; held by the game state, which owns the
// players. GAME STATE: alike on every machine.
#pragma once

#include <cstdint>

#include "game/world/people/people.h"

class GPlayer;

class PeopleLink final : public PeopleNeighbours {
 public:
  explicit PeopleLink(GPlayer* players) : players_(players) {}
  GameThing* Player(int32_t number) override;
  int32_t PlayerNumber(GameThing* player) override;
  void PlayerAddsTown(GameThing* player, Town* town) override;
  void PlayerRemovesTown(GameThing* player, Town* town) override;
  void ChangeSpellCount(GameThing* player, int32_t spell, int32_t delta) override;

 private:
  GPlayer* players_;
};
