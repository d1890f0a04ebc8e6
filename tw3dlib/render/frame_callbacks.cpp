/*
 * Keeps a small sorted list of draw routines and runs the early or the late part of it. Adding
 * inserts at the right place, so running is a plain walk in list order.
 */
#include "tw3dlib/render/frame_callbacks.h"

namespace TW3DRender {
namespace {

// Parallel arrays: index i describes one entry in all three, so each shift must move all of them.
// Entries below count are in ascending priority.
struct CallbackList {
  void* data[kMaxFrameCallbacks];
  std::uint32_t priority[kMaxFrameCallbacks];
  FrameCallback fn[kMaxFrameCallbacks];
  int count;
};
CallbackList gList{};

int Find(FrameCallback fn, void* data) {
  for (int i = 0; i < gList.count; ++i)
    if (gList.fn[i] == fn && gList.data[i] == data) return i;
  return -1;
}

void RemoveAt(int index) {
  // Count drops first, so the read at i + 1 ends at the old last entry, inside the arrays even
  // when full.
  --gList.count;
  for (int i = index; i < gList.count; ++i) {
    gList.data[i] = gList.data[i + 1];
    gList.priority[i] = gList.priority[i + 1];
    gList.fn[i] = gList.fn[i + 1];
  }
}

}  // namespace

void AddFrameCallback(std::uint32_t priority, std::uint8_t late, FrameCallback fn, void* data) {
  if (gList.count >= kMaxFrameCallbacks || fn == nullptr) return;
  // The old entry goes before the place is searched, so a repeated registration lands behind
  // others of equal priority.
  const int old = Find(fn, data);
  if (old >= 0) RemoveAt(old);
  if (late != 0) priority |= kLateCallback;
  int at = 0;
  while (at < gList.count && gList.priority[at] <= priority) ++at;
  // Shifted from the end so no entry is overwritten before it is copied. Adding 15 to priorities
  // 10, 20 puts it at index 1.
  for (int i = gList.count; i > at; --i) {
    gList.data[i] = gList.data[i - 1];
    gList.priority[i] = gList.priority[i - 1];
    gList.fn[i] = gList.fn[i - 1];
  }
  gList.data[at] = data;
  gList.priority[at] = priority;
  gList.fn[at] = fn;
  ++gList.count;
}

void RemoveFrameCallback(FrameCallback fn, void* data) {
  const int at = Find(fn, data);
  if (at >= 0) RemoveAt(at);
}

int FrameCallbackCount() { return gList.count; }

void RunFrameCallbacks(int late) {
  // A call-back may remove itself (or another): walk a copy of the list.
  const CallbackList snapshot = gList;
  // An entry removed during the run is still called from the copy, so its data must stay valid
  // until the run ends; one added waits for the next run.
  for (int i = 0; i < snapshot.count; ++i) {
    const bool isLate = (snapshot.priority[i] & kLateCallback) != 0;
    if (isLate == (late != 0)) snapshot.fn[i](snapshot.data[i]);
  }
}

}  // namespace TW3DRender
