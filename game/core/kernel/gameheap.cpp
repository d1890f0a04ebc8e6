/*
 * Turns pointers into the bound world's heap into offset-and-key pairs and back, so a weak
 * reference can be tested before it is followed. With no heap the lookups answer 0 or null. A
 * reset succeeds only after the session mark has been taken in the same world.
 */
#include "game/core/kernel/gameheap.h"

#include "game/core/kernel/gameworldstate.h"
#include "twlib/memory/heapstore.h"

namespace {
// The bound game's heap (gameworldstate.h): every game names its things in
// its own heap.
HeapStore* BoundHeap() { return CurrentGameWorld().Heap(); }
}  // namespace

bool CreateGameHeap(uint32_t size) { return CurrentGameWorld().CreateHeap(size); }

void DestroyGameHeap() { CurrentGameWorld().DestroyHeap(); }

HeapStore* GetGameHeap() { return BoundHeap(); }

void MarkGameHeapSessionBase() {
  GameWorldState& world = CurrentGameWorld();
  HeapStore* heap = world.Heap();
  if (heap == nullptr) return;
  if (world.sessionBase == nullptr) world.sessionBase = new HeapStore();
  world.sessionBase->SetSource(heap);
  world.sessionBase->TakeSnapshot();
  // The next key divides old blocks from new: if it is 50, a block keyed 50 or above counts as
  // made after the mark.
  world.sessionBaseKey = heap->NextKey();
}

bool ResetGameHeapToSessionBase(std::string* why) {
  GameWorldState& world = CurrentGameWorld();
  HeapStore* heap = world.Heap();
  if (heap == nullptr || world.sessionBase == nullptr) {
    if (why != nullptr) *why = "the game heap has no session base";
    return false;
  }
  // A block newer than the mark has no place in the snapshot, so the count comes before anything
  // is restored.
  const uint32_t newer = heap->CountLiveFrom(world.sessionBaseKey);
  if (newer != 0) {
    if (why != nullptr) *why = std::to_string(newer) + " game heap blocks made since the session base still live";
    return false;
  }
  world.sessionBase->RestoreSnapshot();
  return true;
}

int32_t HeapOffsetOf(const void* pointer) {
  HeapStore* heap = BoundHeap();
  if (heap == nullptr || pointer == nullptr || !heap->Contains(pointer)) return 0;
  return static_cast<int32_t>(heap->OffsetOf(pointer));
}

void* HeapPointerOf(int32_t offset) {
  HeapStore* heap = BoundHeap();
  // The sign is tested before the cast, which would turn -1 into 4294967295.
  if (heap == nullptr || offset <= 0) return nullptr;
  return heap->AddressOf(static_cast<uint32_t>(offset));
}

uint32_t HeapBlockOwner(const void* pointer) {
  HeapStore* heap = BoundHeap();
  if (heap == nullptr) return 0;
  return heap->GetKey(pointer);
}

uint32_t HeapKeyAt(int32_t offset) { return HeapBlockOwner(HeapPointerOf(offset)); }

int HeapBlockIsLive(int32_t offset, uint32_t key) {
  // A dead block's key reads as 0, so a key of 0 would match it without the first test.
  return key != 0 && HeapKeyAt(offset) == key ? 1 : 0;
}

void* HeapResolve(int32_t offset, uint32_t key) {
  return HeapBlockIsLive(offset, key) ? HeapPointerOf(offset) : nullptr;
}
