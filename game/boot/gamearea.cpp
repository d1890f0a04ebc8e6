/*
 * Links each area into a list headed in the game object, newest first, and unlinks it on
 * destruction; without a game object neither step happens.
 */
#include "game/boot/gamearea.h"

#include "game/boot/game.h"

GameArea::GameArea(const MapCoords& where, float r) : position(where), radius(r) {
  GGame* game = TheGame();
  if (game == nullptr) return;
  next = game->areas;
  game->areas = this;
  ++game->areaCount;
}

GameArea::~GameArea() {
  GGame* game = TheGame();
  if (game == nullptr) return;
  for (GameArea** link = &game->areas; *link != nullptr; link = &(*link)->next) {
    if (*link != this) continue;
    *link = next;
    --game->areaCount;
    return;
  }
}
