#include "game/world/display/framedisplaylist.h"

#include <cstddef>
#include <cstdint>

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"
#include "tw3dlib/object/object.h"

namespace {

float DistanceSquared(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

bool IsRemoved(const Object* object) { return (object->flags & kThingRemoved) != 0; }

// A thing's refresh first reads its heap block, the thing, its display and
// its engine object, each in memory of its own and each found through the one
// before, so the pass would wait on each in turn. The lines of the things a
// few places on are asked for while this one is refreshed, one link further
// for each place nearer, so that the earlier requests have loaded the links
// the later ones follow. A prefetch changes nothing and cannot fault,
// whatever the address (a handle gone stale asks for a line in vain).
void Prefetch(std::uintptr_t at, std::size_t bytes) {
  const std::uintptr_t from = at & ~std::uintptr_t{63}, to = at + bytes;
  for (std::uintptr_t line = from; line < to; line += 64) __builtin_prefetch(reinterpret_cast<const void*>(line));
}

}  // namespace

Object* FrameDisplayList::At(int32_t index) const {
  if (index < 0 || index >= count_) return nullptr;
  return objects_[index].GetAs<Object>();
}

bool FrameDisplayList::Add(Object* object) {
  if (object == nullptr || count_ >= kCapacity) return false;
  if (IsRemoved(object) || (object->mapFlags & kMapFlagInFrameList) != 0) return false;
  object->mapFlags |= kMapFlagInFrameList;
  objects_[count_].Set(object);
  drawn_[count_] = 0;
  ++count_;
  return true;
}

void FrameDisplayList::Empty() {
  for (int32_t i = 0; i < count_; ++i)
    if (Object* object = At(i)) object->mapFlags &= static_cast<uint16_t>(~kMapFlagInFrameList);
  count_ = 0;
}

bool FrameDisplayList::RebuildDue(int32_t gameTurn, bool visibilityChanged) {
  if (rebuildCounter_ != 0) {
    --rebuildCounter_;
    return true;
  }
  return gameTurn > lastRebuildTurn_ + 10 || visibilityChanged;
}

void FrameDisplayList::NoteRebuilt(int32_t gameTurn) {
  lastRebuildTurn_ = gameTurn;
  fullPass_ = true;
}

bool FrameDisplayList::FullPassDue(const TW3DVector& eye, const TW3DVector& focus) {
  if (DistanceSquared(eye, lastEye_) > 1.0f || DistanceSquared(focus, lastFocus_) > 1.0f) {
    lastEye_ = eye;
    lastFocus_ = focus;
    return true;
  }
  return fullPass_;
}

void FrameDisplayList::DropAt(int32_t index) {
  if (Object* object = At(index)) object->mapFlags &= static_cast<uint16_t>(~kMapFlagInFrameList);
  --count_;
  objects_[index] = objects_[count_];
  drawn_[index] = drawn_[count_];
}

int32_t FrameDisplayList::Pass(bool full, UpdateFn update) {
  if (full) fullPass_ = false;
  int32_t refreshed = 0;
  for (int32_t i = 0; i < count_;) {
    // Three on: its heap block's header and the thing; two on: its display;
    // the next: its engine object.
    if (i + 3 < count_)
      if (const void* thing = HeapPointerOf(objects_[i + 3].offset))
        Prefetch(reinterpret_cast<std::uintptr_t>(thing) - 16, sizeof(Object) + 16);
    if (i + 2 < count_)
      if (const Object* next = At(i + 2); next != nullptr && next->display != nullptr)
        Prefetch(reinterpret_cast<std::uintptr_t>(next->display), sizeof(DisplayObject));
    if (i + 1 < count_)
      if (const Object* next = At(i + 1); next != nullptr && next->display != nullptr)
        Prefetch(reinterpret_cast<std::uintptr_t>(next->display->drawnLink.object), sizeof(TW3DMeshObject));
    Object* object = At(i);
    if (object == nullptr || IsRemoved(object)) {
      DropAt(i);
      continue;
    }
    if (full || drawn_[i] != 0) {
      const bool drawn = update != nullptr && update(object);
      if (full) drawn_[i] = drawn ? 1 : 0;
      ++refreshed;
    }
    ++i;
  }
  return refreshed;
}
