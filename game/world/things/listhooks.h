// Global lists whose things belong to a layer above the world's things (the
// influence rings of the players' module): that layer keeps the list and
// lends the global lists its count, its things in order, its class test and
// the append of a loaded thing, so the list is saved, read and wiped in its
// own place among the others.
// Contract: main (game) thread; installed by the game state while it lives
// (empty hooks: the list is the global lists' own node list). GAME STATE.
#pragma once

#include <cstdint>

class GameThing;

inline constexpr int32_t kGlobalListInfluenceRing = 21;

struct GlobalListClassHooks {
  int32_t (*count)() = nullptr;
  // Writes up to `capacity` things in list order and answers how many the list holds.
  int32_t (*collect)(GameThing** out, int32_t capacity) = nullptr;
  // Whether a loaded thing may join the list (its class, not listed yet).
  bool (*accepts)(GameThing* thing) = nullptr;
  // Appends an accepted thing at the end of the list.
  void (*appendLoaded)(GameThing* thing) = nullptr;
};

void SetGlobalListClassHooks(int32_t list, const GlobalListClassHooks& hooks);
