// The game's answers to the physics records' neighbours that this build has
// (PhysicsNeighbours): the dust a thrown thing throws up where it hits the
// ground becomes splash blobs of the engine's blob lists. The other
// neighbours (sounds, reactions, creatures, fire, fading copies, the camera)
// keep their do-nothing answers until their subsystems exist. A thrown thing
// hitting another is told to the script host (its hit and hitter).
// Contract: main (game) thread. Owned by the game object, which installs it
// while it lives. LOCAL: blobs are visuals. The hit note is game state: it
// comes from the physics step, the same on every machine.
#pragma once

#include "game/world/things/physicsobject.h"

class GamePhysicsLink final : public PhysicsNeighbours {
 public:
  // A dust streak from `from` towards `to`: one splash blob (kind 4) moving
  // by the streak's offset, as wide as the streak.
  void AddLine(const TW3DVector& from, const TW3DVector& to, uint32_t colour, float width) override;
  // The thing hit and the thing that hit it become the scripts' hit objects.
  void NoteHit(Object* thing, Object* hit) override;
};
