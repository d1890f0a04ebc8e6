/*
 * Keeps the game's area list and its count in step with each area's lifetime.
 */
#include "game/core/state/gamearea.h"

#include "game/core/state/gamestate.h"

GameArea::GameArea(const MapCoords& where, float r) : position(where), radius(r) {
  GameState* game = TheGameState();
  if (game == nullptr) return;
  next = game->areas;
  game->areas = this;
  ++game->areaCount;
}

GameArea::~GameArea() {
  GameState* game = TheGameState();
  if (game == nullptr) return;
  // The walk holds the address of the pointer leading to each area, so unlinking the head rewrites
  // game->areas without a special case.
  for (GameArea** link = &game->areas; *link != nullptr; link = &(*link)->next) {
    if (*link != this) continue;
    *link = next;
    --game->areaCount;
    return;
  }
}
