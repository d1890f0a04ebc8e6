// The depth-sorted draw queue: a static table linked in drawing order.
#include "tw3dlib/queue/sorted_queue.h"

#include <cstdint>

#include "tw3dlib/engine/tw3d_mem.h"
#include "platform/twlog/tw_debug_printf.h"

namespace TW3DRender {
namespace {

// One slot of the table. Slots are filled in queueing order and never move, so drawing order lives
// only in the next links.
struct Item {
  void* object;
  TW3DSortedDrawCall call;
  std::int32_t extra;
  float key;
  Item* next;
};

struct Queue {
  Item items[kSortedQueueItems];
  int count = 0;
  Item* head = nullptr;
  bool reportedFull = false;
  std::int32_t published = 0;
  TW3DSortedQueue* owner = nullptr;
};

Queue gQueue;

}  // namespace

TW3DSortedQueue* CreateSortedQueue() {
  auto* owner = static_cast<TW3DSortedQueue*>(TW3DMem::Alloc(sizeof(TW3DSortedQueue)));
  if (owner != nullptr) owner->reserved = 0;
  // The owner is remembered even when the allocation gave null; the queue operations ignore their
  // owner argument and work on gQueue, so queueing still functions.
  gQueue.owner = owner;
  ClearSortedQueue(owner);
  return owner;
}

void FreeSortedQueue(TW3DSortedQueue* owner) {
  if (owner == nullptr) return;
  // Freeing an owner that is not the latest one leaves SortedQueue() as it was.
  if (gQueue.owner == owner) gQueue.owner = nullptr;
  TW3DMem::Free(owner);
}

TW3DSortedQueue* SortedQueue() { return gQueue.owner; }

bool QueueSorted(TW3DSortedQueue* /*owner*/, void* object, TW3DSortedDrawCall call, float key, std::int32_t extra) {
  Queue& q = gQueue;
  if (call == nullptr) return false;
  if (q.count >= kSortedQueueItems) {
    if (!q.reportedFull) {
      DebugPrintf("TW3DRender::QueueSorted: more than %d draws this frame, the rest are dropped\n",
                  kSortedQueueItems);
      q.reportedFull = true;
    }
    return false;
  }
  // The slot is claimed only after both refusals, so a refused draw uses no space. Keys queued as
  // 5, 9, 5 link up as 9, first 5, second 5.
  Item* item = &q.items[q.count++];
  *item = Item{object, call, extra, key, nullptr};

  // Before the first item strictly nearer than this one, so equal keys stay
  // in queueing order.
  Item** link = &q.head;
  while (*link != nullptr && !((*link)->key < key)) link = &(*link)->next;
  item->next = *link;
  *link = item;
  return true;
}

void ClearSortedQueue(TW3DSortedQueue* /*owner*/) {
  gQueue.head = nullptr;
  // Old entries are not wiped; with count and head both reset they are unreachable and get
  // overwritten.
  gQueue.count = 0;
  gQueue.reportedFull = false;
}

void DrawSortedQueue(TW3DSortedQueue* /*owner*/) {
  // The next link is read after the call returns, so a draw queued by a running call with an equal
  // or nearer key still runs in this walk.
  for (const Item* item = gQueue.head; item != nullptr; item = item->next) {
    gQueue.published = item->extra;
    item->call(item->object);
  }
  gQueue.published = 0;
}

std::int32_t SortedQueueValue() { return gQueue.published; }

int SortedQueueCount() { return gQueue.count; }

}  // namespace TW3DRender
