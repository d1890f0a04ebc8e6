// ScriptManage: the 511 handles (1 .. 511) by which scripts name game
// things. A handle is a weak reference (heap offset and key); the machine
// counts the variables holding it, and a handle no variable holds is freed
// at the end of the turn (Sweep), returning its thing to the game.
// Contract: game thread. GAME STATE: the table is saved with the game and
// taken in slot order, so every machine hands out the same handles.
#pragma once

#include <cstdint>

#include "game/core/kernel/baseinfo.h"

class GameThing;
class GameThingWithPos;
class GameArchive;
class GameOSFile;

inline constexpr int32_t kScriptSlotCount = 512;  // slot 0 is never used

struct ScriptSlot {
  BaseInfo handle;
  uint32_t created = 0;
  // Variables holding the handle. Wider than the saved byte: a count past
  // 255 is held (saved as 255) so a handle held by many variables is never
  // freed while still held.
  uint32_t count = 0;
  bool IsFree() const { return count == 0 && handle.IsEmpty(); }
};

class ScriptManage {
 public:
  static int32_t GetHandle(GameThingWithPos* thing, uint32_t created);
  static int32_t FindOrAddHandle(GameThingWithPos* thing);
  static int32_t FindHandle(GameThingWithPos* thing);
  // None for 0, numbers outside 1 .. 511, a thing gone or no longer active.
  static GameThingWithPos* GetThing(int32_t handle);
  static void AddReference(int32_t handle);
  static void ReleaseReference(int32_t handle);
  // The same through the thing's handle (a thing without one: nothing).
  static void AddReferenceToThing(GameThingWithPos* thing);
  static void ReleaseReferenceToThing(GameThingWithPos* thing);
  // The old thing's slot designates the new thing (a thing replaced by
  // another, a tree by its felled form); the handle, 0 when the old thing
  // has none (or no new thing is given).
  static int32_t ReplaceThing(GameThingWithPos* oldThing, GameThingWithPos* newThing);
  static uint32_t IsCreated(int32_t handle);
  static uint32_t Count(int32_t handle);
  static void Sweep();
  static void ReleaseAll();
  static void ClearAll();
  static void ReleaseControl(GameThingWithPos* thing, int32_t handle, int32_t keep);
  // For a handle 1 .. 511 whose thing is a group: the disband native runs
  // on it (its members leave, the scripts let them go).
  static void DisbandGroup(int32_t handle);

  // Slots 1 .. 511: the thing as a save-stream reference, created, count.
  static void ArchiveSlots(GameArchive& ar);

  // The game's slot search start and count of slots in use.
  static int32_t& Cursor();
  static uint32_t& Total();
  // Set by the pre-call call-back: the calling native takes control.
  static uint32_t& ControlFlag();

 private:
  static int32_t FreeSlot();
};
