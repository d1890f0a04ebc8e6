// The particle random source and the target list of a running effect.
//
// The random source is switched by PSysManager::Step: the game's synchronised
// generator for effects created synchronised, the quick local generator for
// the others, and a null source (every draw 0) outside a step.
// The target list holds the objects (with the game turn they were last seen
// active) and positions an effect is aimed at; the game-facing interface
// fills it and rules take their targets from it.
//
// Contract: main thread only. GAME STATE: with the synchronised source every
// draw advances the game's shared sequence ("PSys3d", lines 1019 and 1024 in
// the random log); the order of draws is part of the behaviour. Target
// objects are weak references renewed each step.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

class GameThing;
class GameThingWithPos;

namespace PSysRandomSource {
void SelectSynchronised();
void SelectQuick();
void SelectNull();
// 0 null, 1 synchronised, 2 quick.
int Selected();
}  // namespace PSysRandomSource

// k/65535 of x for a draw k in 0..65534 (never x itself).
float PSysRandFloat(float x);
float PSysRandRange(float a, float b);
// 0..n-1 (0 for n <= 0).
int32_t PSysRandInt(int32_t n);
// A point in the unit ball (x, y, z drawn in that order per try); (0, 0, 0)
// outside a step, where every draw is 0.
void PSysRandInUnitSphere(TW3DVector* out);

// World position of a positioned thing: map x and z / 6553.6, y the ground
// height there plus its height offset. (0, 0, 0) for any other thing.
TW3DVector TargetWorldPosition(GameThing* thing);

class PSysTargetList {
 public:
  struct Entry {
    int32_t stamp = 0;
    GameThing* object = nullptr;
  };

  void Init();
  void Free();
  // Stamped with the current game turn (0 without an object).
  Entry& AddObject(GameThing* object);
  int32_t AddPosition(const TW3DVector& position);
  // Keeps the entries whose object answers IsActive 1 (stamping them), drops the rest.
  void Refresh();
  TW3DVector NextPosition();
  TW3DVector PopPosition();
  TW3DVector PopPositionOnly();
  GameThing* PopObject();
  GameThingWithPos* PopObjectWithPosition();
  GameThing* FirstObject() const;
  GameThingWithPos* FirstObjectWithPosition() const;
  int32_t Count() const { return ObjectCount() + PositionCount(); }
  int32_t ObjectCount() const { return static_cast<int32_t>(objects.size()); }
  int32_t PositionCount() const { return static_cast<int32_t>(positions.size()); }

  std::vector<Entry> objects;
  std::vector<TW3DVector> positions;
  int32_t cursor = 0;
};
