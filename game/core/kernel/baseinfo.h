// BaseInfo: a weak reference to a game-heap object by heap offset and
// allocation key (GameThingHandle in other subsystems' terms).
// Contract: main (game) thread. GAME STATE: saved and sent as its two
// fields; a reference whose block was freed, or reused by a later
// allocation, reads as null on every machine alike.
#pragma once

#include <cstdint>

class BaseInfo {
 public:
  // Empty: key 0, offset 0.
  bool IsEmpty() const { return key == 0 && offset == 0; }
  // Stores the pointer's heap offset and its block's current key; null
  // stores the empty pair.
  void Set(const void* pointer);
  // Unset: key 1, offset 1.
  void Reset() {
    key = 1;
    offset = 1;
  }
  // False when empty or unset (without looking at the heap), else whether
  // the block at the offset is live with exactly this key.
  bool IsValid() const;
  // The object when valid, else null.
  void* Get() const;
  template <class T>
  T* GetAs() const {
    return static_cast<T*>(Get());
  }

  int32_t key = 0;
  int32_t offset = 0;
};
