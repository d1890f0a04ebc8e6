#include "game/core/kernel/gameheap.h"

#include "twlib/memory/heapstore.h"

namespace {
HeapStore* g_gameHeap = nullptr;
// The session base's bookkeeping (a snapshot of the game heap) and its key.
HeapStore* g_sessionBase = nullptr;
uint32_t g_sessionBaseKey = 0;
}

bool CreateGameHeap(uint32_t size) {
  if (g_gameHeap != nullptr) return false;
  g_gameHeap = HeapStore::Create(size, kGameHeapThirdValue);
  return g_gameHeap != nullptr;
}

void DestroyGameHeap() {
  delete g_sessionBase;
  g_sessionBase = nullptr;
  g_sessionBaseKey = 0;
  delete g_gameHeap;
  g_gameHeap = nullptr;
}

HeapStore* GetGameHeap() { return g_gameHeap; }

void MarkGameHeapSessionBase() {
  if (g_gameHeap == nullptr) return;
  if (g_sessionBase == nullptr) g_sessionBase = new HeapStore();
  g_sessionBase->SetSource(g_gameHeap);
  g_sessionBase->TakeSnapshot();
  g_sessionBaseKey = g_gameHeap->NextKey();
}

bool ResetGameHeapToSessionBase(std::string* why) {
  if (g_gameHeap == nullptr || g_sessionBase == nullptr) {
    if (why != nullptr) *why = "the game heap has no session base";
    return false;
  }
  const uint32_t newer = g_gameHeap->CountLiveFrom(g_sessionBaseKey);
  if (newer != 0) {
    if (why != nullptr) *why = std::to_string(newer) + " game heap blocks made since the session base still live";
    return false;
  }
  g_sessionBase->RestoreSnapshot();
  return true;
}

int32_t HeapOffsetOf(const void* pointer) {
  if (g_gameHeap == nullptr || pointer == nullptr || !g_gameHeap->Contains(pointer)) return 0;
  return static_cast<int32_t>(g_gameHeap->OffsetOf(pointer));
}

void* HeapPointerOf(int32_t offset) {
  if (g_gameHeap == nullptr || offset <= 0) return nullptr;
  return g_gameHeap->AddressOf(static_cast<uint32_t>(offset));
}

uint32_t HeapBlockOwner(const void* pointer) {
  if (g_gameHeap == nullptr) return 0;
  return g_gameHeap->GetKey(pointer);
}

uint32_t HeapKeyAt(int32_t offset) { return HeapBlockOwner(HeapPointerOf(offset)); }

int HeapBlockIsLive(int32_t offset, uint32_t key) {
  return key != 0 && HeapKeyAt(offset) == key ? 1 : 0;
}

void* HeapResolve(int32_t offset, uint32_t key) {
  return HeapBlockIsLive(offset, key) ? HeapPointerOf(offset) : nullptr;
}
