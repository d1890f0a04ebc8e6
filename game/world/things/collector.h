// The collectors of pieces: the villagers, building sites and pens that
// gather what is brought or thrown to them, and the animated statics that
// take a piece's mesh as a part of their own.
// Contract: main (game) thread only. GAME STATE: every answer feeds the game
// alike on every machine. The neighbours in force are never null; the
// do-nothing set (no thing collects, nothing is an animated static) stands in
// until the villagers, sites, pens and animated statics are built.
#pragma once

#include <cstdint>

class GPlayer;
class Object;

class CollectorNeighbours {
 public:
  virtual ~CollectorNeighbours() = default;
  // Whether the collector takes pieces of this token kind.
  virtual int AcceptsKind(Object* /*collector*/, int32_t /*kind*/) { return 0; }
  // The collector takes the piece for the player; nonzero when it did.
  virtual int Take(Object* /*collector*/, Object* /*piece*/, GPlayer* /*player*/) { return 0; }
  // The animated-static record the collector was made from, -1 when it is
  // not an animated static.
  virtual int32_t AnimatedStaticRecord(Object* /*collector*/) { return -1; }
  // An animated static takes the piece's mesh as one of its parts.
  virtual void TakePart(Object* /*collector*/, int32_t /*mesh*/) {}
};

CollectorNeighbours& TheCollectorNeighbours();
// Null puts the do-nothing set back. The caller owns the set.
void SetCollectorNeighbours(CollectorNeighbours* neighbours);
