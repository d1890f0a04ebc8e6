// Container: a world thing at a map position that groups other things (the
// base of towns, the temple, forests and flocks); it adds an info record and
// an owner to GameThingWithPos and saves both. Also the four plain
// container info records.
// Contract: main (game) thread. GAME STATE: containers live in the game heap
// and are saved with the game; the info records are static and filled once
// at start-up. A container does not own its info record or its owner.
#pragma once

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamething.h"

class Container : public GameThingWithPos {
 public:
  // Does not put the container into the map.
  Container(const MapCoords& position, GContainerInfo* info, GameThing* owner);
  ~Container() override;

  // After the GameThingWithPos record: the info record (its registry
  // position, -1 for none) and the owner (a thing reference, 0 for none).
  void Archive(GameArchive& ar) override;

  GContainerInfo* info = nullptr;
  GameThing* owner = nullptr;
};
