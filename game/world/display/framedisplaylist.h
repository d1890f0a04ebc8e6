// The frame display list: the objects standing in the landscape blocks the
// renderer found visible, rebuilt at most every ten game turns (or when the
// visible blocks or what they hold changed), whose display objects are
// refreshed once a frame:
// all of them after a rebuild or when the camera moved, else only those that
// were drawn the last time.
// Contract: main thread, once a frame inside the renderer's frame. The list
// holds weak references (heap offset and key), so an object deleted since the
// rebuild reads as gone instead of a dangling pointer. Local-only: it marks
// listed objects with a map flag bit that is cleared on load and never
// feeds game state.
#pragma once

#include <cstdint>

#include "game/core/kernel/baseinfo.h"
#include "tw3dlib/maths/vector.h"

class Object;

// An object carries this map flag bit while it is in the list.
inline constexpr uint16_t kMapFlagInFrameList = 0x0100;

class FrameDisplayList {
 public:
  static constexpr int32_t kCapacity = 2999;
  // Refreshes an object's display; true when it was drawn.
  using UpdateFn = bool (*)(Object* object);

  int32_t Count() const { return count_; }
  // The object at a place (null when it has gone since the rebuild).
  Object* At(int32_t index) const;
  // Appends an object that is not removed, not listed yet and whose display
  // object (when it has one) may be listed; false otherwise or when full.
  bool Add(Object* object);
  // Clears the mark on every listed object and empties the list.
  void Empty();

  // The rebuild test: a pending rebuild (the counter, then decreased), more
  // than ten turns since the last rebuild, or visible blocks that changed.
  bool RebuildDue(int32_t gameTurn, bool visibilityChanged);
  // After a rebuild: the turn is noted and the next pass is a full one.
  void NoteRebuilt(int32_t gameTurn);
  void RequestRebuild() { rebuildCounter_ = 1; }
  // A full pass is due when the camera's eye or focus moved by more than one
  // unit since the last full pass (both are then noted), or after a rebuild.
  bool FullPassDue(const TW3DVector& eye, const TW3DVector& focus);
  // Refreshes the listed objects: every one in a full pass (marking those
  // drawn), else only those drawn the last time. Removed objects leave the
  // list. Returns the number refreshed.
  int32_t Pass(bool full, UpdateFn update);
  bool Drawn(int32_t index) const { return index >= 0 && index < count_ && drawn_[index] != 0; }

 private:
  void DropAt(int32_t index);

  BaseInfo objects_[kCapacity];
  uint16_t drawn_[kCapacity] = {};
  int32_t count_ = 0;
  int32_t rebuildCounter_ = 1;
  int32_t lastRebuildTurn_ = 0;
  bool fullPass_ = true;
  TW3DVector lastEye_{};
  TW3DVector lastFocus_{};
};
