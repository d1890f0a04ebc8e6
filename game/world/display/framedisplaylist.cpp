#include "game/world/display/framedisplaylist.h"

#include "game/core/kernel/gamething.h"
#include "game/world/things/object.h"

namespace {

float DistanceSquared(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

bool IsRemoved(const Object* object) { return (object->flags & kThingRemoved) != 0; }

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
