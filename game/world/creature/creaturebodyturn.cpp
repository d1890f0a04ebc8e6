// The creature's body in the world turn: the living pass runs the body's
// step right after the creature's own turn, with the turn's length, and the
// creature's map place follows where the body stands.
#include "game/world/creature/creature.h"

void Creature::BodyTurn() {
  body.SetCreature(this);
  const TW3DVector before = body.position;
  body.DropLostThings();
  body.Update(kCreatureBodyTurnMs);
  // The map place follows the body unless another creature carries it or
  // it is pinned (its map place is then kept by whoever holds it).
  const bool moved = body.position.x != before.x || body.position.z != before.z;
  if (moved && carriedBy == nullptr && pinned == 0) SetPositionInCell(MapCoords::FromWorldWithHeight(body.position));
}
