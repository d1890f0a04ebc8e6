/*
 * Turns pointers into offset and key, and back into pointers only after the heap confirms the pair
 * is live.
 */
#include "game/core/kernel/baseinfo.h"

#include "game/core/kernel/gameheap.h"

void BaseInfo::Set(const void* pointer) {
  if (pointer == nullptr) {
    key = 0;
    offset = 0;
    return;
  }
  offset = HeapOffsetOf(pointer);
  key = static_cast<int32_t>(HeapBlockOwner(pointer));
}

bool BaseInfo::IsValid() const {
  if (key == 0) return false;
  // Key 1 at another offset is still looked up.
  if (key == 1 && offset == 1) return false;
  return HeapBlockIsLive(offset, static_cast<uint32_t>(key)) != 0;
}

void* BaseInfo::Get() const { return IsValid() ? HeapPointerOf(offset) : nullptr; }
