// The drawn game's answers to the physics records' neighbours: the game
// state's own (a thrown thing hitting another is told to the script host,
// StatePhysicsNeighbours) and this machine's visuals: the dust a thrown thing
// throws up where it hits the ground becomes splash blobs of the engine's blob
// lists. The other neighbours (sounds, reactions, creatures, fire, fading
// copies, the camera) keep their do-nothing answers until their subsystems
// exist.
// Contract: main (game) thread. Owned by the game object, which installs it
// in the game state's place while it lives. LOCAL: blobs are visuals; the hit
// note is the game state's answer, unchanged.
#pragma once

#include "game/core/state/physicsneighbours.h"

class GamePhysicsLink final : public StatePhysicsNeighbours {
 public:
  // A dust streak from `from` towards `to`: one splash blob (kind 4) moving
  // by the streak's offset, as wide as the streak.
  void AddLine(const TW3DVector& from, const TW3DVector& to, uint32_t colour, float width) override;
};
