// The physics records' neighbours that the game state answers itself: a
// thrown thing hitting another is told to the script host (the scripts' hit
// and hitter). The drawn game's link derives from it and adds what is this
// machine's own (the dust a hit throws up); every other neighbour keeps its
// default answer.
// Contract: main (game) thread. GAME STATE: the game state installs its own
// while it lives, so a headless game tells its scripts of hits as a drawn one
// does; the note comes from the physics step, the same on every machine.
#pragma once

#include "game/world/things/physicsobject.h"

class StatePhysicsNeighbours : public PhysicsNeighbours {
 public:
  void NoteHit(Object* thing, Object* hit) override;
};
