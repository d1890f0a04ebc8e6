// The per-frame queue of translucent draws: owners queue a draw call with a
// depth key while the frame is built, and after the opaque pass the renderer
// makes the calls from far to near.
//
// Contract: game thread only. Items live in one module table of 2048
// entries, reused every frame (no allocation per item); the queue holds the
// objects it is given but owns none of them. The owner object is made in
// engine memory when the device opens and freed at finish; callers pass it
// to the queue operations. Local-only: drawing never feeds game state.
#pragma once

#include <cstdint>

// The queue's owner object, handed to every queue operation.
struct TW3DSortedQueue {
  std::uint32_t reserved;
};

// A queued draw: called with the object it was queued with.
using TW3DSortedDrawCall = void (*)(void* object);

namespace TW3DRender {

constexpr int kSortedQueueItems = 2048;

// The owner (renderer device open) and its release (renderer finish). The
// module remembers the latest owner for SortedQueue().
TW3DSortedQueue* CreateSortedQueue();
void FreeSortedQueue(TW3DSortedQueue* owner);
TW3DSortedQueue* SortedQueue();

// Queues `call` (object) with depth `key` (larger is farther) and `extra`,
// the value published while the call runs. Items run in descending key
// order; equal keys keep their queueing order. False when the item was
// refused: a null call, or 2048 items already queued this frame (the first
// refusal of a frame is reported to the debugger output).
bool QueueSorted(TW3DSortedQueue* owner, void* object, TW3DSortedDrawCall call, float key, std::int32_t extra);
// Empties the queue (the start of every frame).
void ClearSortedQueue(TW3DSortedQueue* owner);
// Makes the queued calls, farthest first, each with its extra value
// published. The queue stays filled until the next clear.
void DrawSortedQueue(TW3DSortedQueue* owner);
// The extra value of the item whose call is running (0 outside a call).
std::int32_t SortedQueueValue();
int SortedQueueCount();

}  // namespace TW3DRender
