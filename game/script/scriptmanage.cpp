/*
 * Keeps a per-game table of numbered slots through which scripts name game things. GetHandle or
 * FindOrAddHandle gives a thing its number, GetThing turns the number back into an active thing,
 * and AddReference and ReleaseReference track how many variables hold it. A count that falls to
 * zero frees nothing at once: Sweep later passes the thing to ReleaseControl and only then empties
 * the slot. Two mapFlags bits on the thing itself go with the table, one for being held and one
 * for being under script control.
 */
#include "game/script/scriptmanage.h"

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptthings.h"
#include "game/world/things/displayobject.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/object.h"

namespace {
struct ScriptSlotState {
  ScriptSlot slots[kScriptSlotCount];
  int32_t cursor = 1;
  // References summed over the slots, not occupied slots: three variables holding one handle add
  // three.
  uint32_t total = 0;
  uint32_t controlFlag = 0;
};
const PerGame<ScriptSlotState> kPerGame;
// The display flag a script-made thing's display object loses.
constexpr uint32_t kDisplayScriptCreatedClear = 0x8;

// Null covers an empty slot, a thing that is gone and a thing without a map position, so callers
// need a single test.
GameThingWithPos* Resolve(const ScriptSlot& slot) {
  if (!slot.handle.IsValid()) return nullptr;
  return dynamic_cast<GameThingWithPos*>(static_cast<GameThing*>(slot.handle.Get()));
}

// The pointer is converted to GameThing before its type is dropped, because Resolve reads it back
// as a GameThing. Storing the GameThingWithPos address directly would rely on both having the same
// address.
void SetSlotThing(ScriptSlot& slot, GameThingWithPos* thing) {
  slot.handle.Set(thing != nullptr ? static_cast<const void*>(static_cast<GameThing*>(thing)) : nullptr);
}

bool Held(const GameThingWithPos* thing) { return (thing->mapFlags & kMapFlagScriptHeld) != 0; }
}  // namespace

int32_t& ScriptManage::Cursor() { return kPerGame->cursor; }
uint32_t& ScriptManage::Total() { return kPerGame->total; }
uint32_t& ScriptManage::ControlFlag() { return kPerGame->controlFlag; }

// Searches round-robin from the cursor and gives 0 when no slot is free. With the cursor at 510
// and slots 510 and 511 taken, it tries 510, 511, then 1. Slot 0 is skipped because 0 means "no
// handle" to the callers.
int32_t ScriptManage::FreeSlot() {
  auto& own = *kPerGame;
  int32_t slot = own.cursor % kScriptSlotCount;
  if (slot == 0) slot = 1;
  for (int32_t tries = 0; tries < kScriptSlotCount - 1; ++tries) {
    if (own.slots[slot].IsFree()) {
      own.cursor = slot;
      return slot;
    }
    slot = slot == kScriptSlotCount - 1 ? 1 : slot + 1;
    own.cursor = slot;
  }
  return 0;
}

// Compares resolved pointers over the whole table. A slot whose thing is gone resolves to null and
// cannot match, since a null argument was turned away first.
int32_t ScriptManage::FindHandle(GameThingWithPos* thing) {
  auto& own = *kPerGame;
  if (thing == nullptr) return 0;
  for (int32_t i = 1; i < kScriptSlotCount; ++i)
    if (!own.slots[i].handle.IsEmpty() && Resolve(own.slots[i]) == thing) return i;
  return 0;
}

int32_t ScriptManage::GetHandle(GameThingWithPos* thing, uint32_t created) {
  auto& own = *kPerGame;
  if (thing == nullptr) return 0;
  if (created != 0) {
    // A thing a script made loses its display's flag 0x8 and is marked as
    // the scripts' own (the scripted flag stands for the made-by-script mark).
    if (auto* object = dynamic_cast<Object*>(thing); object != nullptr && object->display != nullptr)
      object->display->flags &= ~kDisplayScriptCreatedClear;
    thing->mapFlags = static_cast<uint16_t>(thing->mapFlags | kMapFlagScripted);
  }
  // A thing already named keeps its one handle (so two natives naming it in
  // a turn agree).
  if (const int32_t existing = FindHandle(thing); existing != 0) return existing;
  const int32_t slot = FreeSlot();
  if (slot == 0) return 0;
  SetSlotThing(own.slots[slot], thing);
  own.slots[slot].created = created;
  // The new handle starts unreferenced. Unless AddReference is called before the next Sweep, that
  // Sweep lets the thing go again.
  own.slots[slot].count = 0;
  return slot;
}

int32_t ScriptManage::FindOrAddHandle(GameThingWithPos* thing) {
  auto& own = *kPerGame;
  if (thing == nullptr) return 0;
  if (const int32_t existing = FindHandle(thing); existing != 0) return existing;
  // Takes the lowest free slot and leaves the cursor alone, unlike FreeSlot. With slots 1 to 3
  // taken and the cursor at 40, this gives 4. The thing is not marked as scripted either.
  for (int32_t i = 1; i < kScriptSlotCount; ++i) {
    if (own.slots[i].IsFree()) {
      SetSlotThing(own.slots[i], thing);
      own.slots[i].created = 0;
      return i;
    }
  }
  return 0;
}

GameThingWithPos* ScriptManage::GetThing(int32_t handle) {
  auto& own = *kPerGame;
  if (handle <= 0 || handle >= kScriptSlotCount) return nullptr;
  GameThingWithPos* thing = Resolve(own.slots[handle]);
  if (thing == nullptr || thing->IsActive() == 0) return nullptr;
  // A lookup is not a pure read: while the control flag is set, resolving a handle also puts its
  // thing under script control.
  if ((thing->mapFlags & kMapFlagScripted) == 0 && own.controlFlag != 0)
    thing->mapFlags = static_cast<uint16_t>(thing->mapFlags | kMapFlagScripted);
  return thing;
}

void ScriptManage::AddReference(int32_t handle) {
  auto& own = *kPerGame;
  if (handle <= 0 || handle >= kScriptSlotCount) return;
  ScriptSlot& slot = own.slots[handle];
  GameThingWithPos* thing = Resolve(slot);
  // The first reference to a script-made thing sets the scripted bit again, since
  // ScriptReleaseThing may have cleared it in the meantime.
  if (slot.count == 0 && thing != nullptr && slot.created != 0)
    thing->mapFlags = static_cast<uint16_t>(thing->mapFlags | kMapFlagScripted);
  if (thing != nullptr && !Held(thing)) thing->mapFlags = static_cast<uint16_t>(thing->mapFlags | kMapFlagScriptHeld);
  // Counted even when the thing no longer resolves, so that the matching ReleaseReference stays
  // balanced.
  ++slot.count;
  ++own.total;
}

void ScriptManage::ReleaseReference(int32_t handle) {
  auto& own = *kPerGame;
  if (handle <= 0 || handle >= kScriptSlotCount) return;
  ScriptSlot& slot = own.slots[handle];
  // Both counters are unsigned, so each is tested before it is lowered; 0 minus 1 would wrap to a
  // huge count and the slot would never be swept. Reaching zero has no other effect here, so a
  // handle dropped and taken again before the next Sweep keeps its thing.
  if (slot.count > 0) {
    --slot.count;
    if (own.total > 0) --own.total;
  }
}

void ScriptManage::AddReferenceToThing(GameThingWithPos* thing) {
  if (const int32_t handle = FindHandle(thing); handle != 0) AddReference(handle);
}

void ScriptManage::ReleaseReferenceToThing(GameThingWithPos* thing) {
  if (const int32_t handle = FindHandle(thing); handle != 0) ReleaseReference(handle);
}

int32_t ScriptManage::ReplaceThing(GameThingWithPos* oldThing, GameThingWithPos* newThing) {
  if (newThing == nullptr) return 0;
  const int32_t handle = FindHandle(oldThing);
  // Only the pointer changes. The number, count and created value stay, so variables that named
  // the old thing now name the new one.
  if (handle != 0) SetSlotThing(kPerGame->slots[handle], newThing);
  return handle;
}

uint32_t ScriptManage::IsCreated(int32_t handle) {
  return handle > 0 && handle < kScriptSlotCount ? kPerGame->slots[handle].created : 0;
}

uint32_t ScriptManage::Count(int32_t handle) {
  return handle > 0 && handle < kScriptSlotCount ? kPerGame->slots[handle].count : 0;
}

// Sweep and ReleaseAll pass keep 0 for a thing the scripts have lost. The slot must still be
// filled at that point, because its created value is read below.
void ScriptManage::ReleaseControl(GameThingWithPos* thing, int32_t handle, int32_t keep) {
  if (thing == nullptr) return;
  // A dance the scripts let go of holds the camera no more.
  if (auto* behaviour = dynamic_cast<GroupBehaviour*>(thing); behaviour != nullptr && behaviour->cameraTarget != nullptr) {
    behaviour->cameraTarget = nullptr;
    CurrentGame().Camera().DanceCameraReleased(behaviour);
  }
  if ((thing->mapFlags & kMapFlagScripted) == 0) {
    // An unscripted group lets go of one reference of each member (a
    // flock's; a town or dance holds none of its own).
    if (IsScriptGroup(thing)) ReleaseFlockMemberReferences(thing);
    return;
  }
  if (IsScriptGroup(thing)) {
    if (keep != 0) {
      // Released by a script: its scripted members go back to the game where they are.
      ReleaseScriptedFlockMembers(thing);
    } else {
      // Lost by the scripts: disbanded, and removed when a script made it.
      ScriptPush(static_cast<uint32_t>(handle), VM_THING);
      Native_FLOCK_DISBAND();
      if (handle > 0 && handle < kScriptSlotCount && kPerGame->slots[handle].created != 0) {
        thing->mapFlags = static_cast<uint16_t>(thing->mapFlags & ~kMapFlagScripted);
        // Returns straight after the removal so that ScriptReleaseThing is not run on a removed
        // group.
        thing->Remove(false);
        return;
      }
    }
  }
  ScriptReleaseThing(thing, handle, keep);
}

void ScriptManage::Sweep() {
  for (int32_t i = 1; i < kScriptSlotCount; ++i) {
    ScriptSlot& slot = kPerGame->slots[i];
    if (slot.count != 0 || slot.handle.IsEmpty()) continue;
    GameThingWithPos* thing = Resolve(slot);
    if (thing != nullptr && thing->IsActive() != 0) {
      // The held bit is cleared before ReleaseControl, which may remove the thing.
      thing->mapFlags = static_cast<uint16_t>(thing->mapFlags & ~kMapFlagScriptHeld);
      ReleaseControl(thing, i, 0);
    }
    slot = ScriptSlot{};
  }
}

// Ignores the counts, unlike Sweep: things a script made are removed, and the others are handed
// back to the game.
void ScriptManage::ReleaseAll() {
  auto& own = *kPerGame;
  for (int32_t i = 1; i < kScriptSlotCount; ++i) {
    ScriptSlot& slot = own.slots[i];
    if (slot.IsFree()) continue;
    GameThingWithPos* thing = Resolve(slot);
    if (thing != nullptr && thing->IsActive() != 0) {
      if (slot.created != 0) {
        if (auto* puzzle = dynamic_cast<PuzzleGame*>(thing)) puzzle->DeleteWithPieces();
        else thing->Remove(false);
      } else {
        if ((thing->mapFlags & kMapFlagScripted) != 0) ReleaseControl(thing, i, 0);
        thing->mapFlags = static_cast<uint16_t>(thing->mapFlags & ~kMapFlagScriptHeld);
      }
    }
    slot = ScriptSlot{};
  }
  own.total = 0;
}

// Forgets the slots without touching the things, whose mapFlags stay as they are. The cursor and
// the control flag are kept too.
void ScriptManage::ClearAll() {
  auto& own = *kPerGame;
  for (ScriptSlot& slot : own.slots) slot = ScriptSlot{};
  own.total = 0;
}

void ScriptManage::ArchiveSlots(GameArchive& ar) {
  for (int32_t i = 1; i < kScriptSlotCount && ar.Ok(); ++i) {
    ScriptSlot& slot = kPerGame->slots[i];
    // A slot's thing that is no longer active is written as none.
    GameThingWithPos* thing = nullptr;
    uint32_t created = slot.created;
    // Clamped before narrowing: a count of 300 is written as 255, where a bare cast would give 44.
    uint8_t count = static_cast<uint8_t>(slot.count > 255 ? 255 : slot.count);
    if (!ar.Reading()) {
      GameThingWithPos* held = Resolve(slot);
      thing = held != nullptr && held->IsActive() != 0 ? held : nullptr;
    }
    // Reading and writing share these three calls, so their order and widths are the saved format.
    ar.Thing(thing);
    ar.Field(created);
    ar.Field(count);
    if (!ar.Reading()) continue;
    // A slot whose thing is gone stays held while a script variable still
    // names its handle (as in the game that was saved): freed, it would be
    // handed to another thing that the variable would then name.
    SetSlotThing(slot, thing);
    slot.created = created;
    slot.count = count;
  }
}

void ScriptManage::DisbandGroup(int32_t handle) {
  if (handle < 1 || handle >= kScriptSlotCount) return;
  if (!IsScriptGroup(GetThing(handle))) return;
  // The native is given its group through the script stack, so the handle has to be pushed before
  // the call.
  ScriptPush(static_cast<uint32_t>(handle), VM_THING);
  Native_FLOCK_DISBAND();
}
