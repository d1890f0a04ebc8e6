// GameArea: a round area of the map named by a land set-up file, held on
// the game object's list (newest first).
// Contract: main (game) thread. GAME STATE: areas live in the game heap and
// are made by the land set-up commands on every machine alike; the list
// belongs to the game object, each area to whoever made it.
#pragma once

#include <cstdint>

#include "game/core/kernel/base.h"
#include "game/core/kernel/mapcoords.h"

class GameArea : public Base {
 public:
  // Pushes the area at the head of the game's list (none without a game).
  GameArea(const MapCoords& position, float radius);
  // Takes the area off the list; an area not on it unlinks nothing.
  ~GameArea() override;

  MapCoords position;
  float radius = 0.0f;
  GameArea* next = nullptr;
};
