/*
 * Runs the life of a world object from its serial number to its deletion, and gives the default
 * answers its subclasses override. Remove flags a thing and either deletes it at once or pushes it
 * on a linked list threaded through the things themselves, which ProcessDeferredDeletions empties
 * over two passes. The list, the serial counter and the visiting counter sit in one state record
 * reached through kPerGame. Save, Load and hashing share the Archive bodies, and a removed thing
 * that is read back rejoins the list there.
 */
#include "game/core/kernel/gamething.h"

#include <cstring>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/synccounters.h"
#include "game/core/kernel/thingtable.h"
#include "tw3dlib/maths/vector.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"

namespace {

struct GameThingState {
  uint16_t nextSerial = 0;
  uint16_t passCounter = 0;

  // The deferred-delete list (held by the game object in the full game).
  GameThing* deferredHead = nullptr;
  // Must change together with the list: ProcessDeferredDeletions(true) repeats until this is 0, so
  // a count left above an empty list would never let it end.
  int32_t deferredCount = 0;
};
const PerGame<GameThingState> kPerGame;

// Takes a listed thing off the list (used when it is deleted outside the pass).
void Unlist(GameThing* thing) {
  auto& own = *kPerGame;
  // Walks the links instead of the things, so taking off the head needs no case of its own.
  GameThing** link = &own.deferredHead;
  while (*link != nullptr && *link != thing) link = &(*link)->deferredNext;
  if (*link == nullptr) return;
  *link = thing->deferredNext;
  thing->deferredNext = nullptr;
  thing->onDeferredList = false;
  --own.deferredCount;
}

}  // namespace

// The 16-bit counter wraps, so a serial alone does not identify a thing for the whole of a long
// game.
GameThing::GameThing() : serial(kPerGame->nextSerial++) { NoteThingBuilt(this); }

GameThing::~GameThing() {
  // A thing deleted while queued must not stay on the list as a dangling link.
  if (onDeferredList) Unlist(this);
  NoteThingGone(this);
}

void GameThing::Remove(bool deleteNow) {
  auto& own = *kPerGame;
  // Only the first call counts: a thing already queued stays queued even if a later call asks to
  // delete it now.
  if ((flags & kThingRemoved) != 0) return;
  flags |= kThingRemoved;
  if (deleteNow) {
    Delete();
    return;
  }
  if (onDeferredList) return;
  // Without the grace bit the next pass only marks the thing. Flags go from 0x01 when queued to
  // 0x03 after one pass, and the pass after that deletes it.
  flags &= static_cast<uint8_t>(~kThingDeletionGrace);
  deferredNext = own.deferredHead;
  own.deferredHead = this;
  onDeferredList = true;
  ++own.deferredCount;
}

int GameThing::GetWorldPosition(TW3DVector*) { return 0; }
GPlayer* GameThing::GetPlayer() { return CurrentGame().World().NeutralPlayer(); }
void GameThing::SetLinkedThing(GameThing*) {}
int GameThing::IsActive() { return (flags & kThingRemoved) == 0 ? 1 : 0; }
Town* GameThing::GetTown() { return nullptr; }
int GameThing::HasFootpathLink() { return 0; }
GFootpathLink* GameThing::GetFootpathLink() { return nullptr; }
int GameThing::EnsureFootpathLink() { return 0; }
int GameThing::AddResource(int32_t, float) { return 0; }
GResource* GameThing::GetResource(int32_t) { return nullptr; }
Creature* GameThing::AsCreature() { return nullptr; }
GPlayer* GameThing::AsPlayer() { return nullptr; }
OneOffSpellSeed* GameThing::AsOneOffSpellSeed() { return nullptr; }
Abode* GameThing::AsAbode() { return nullptr; }
MultiMapFixed* GameThing::AsMultiMapFixed() { return nullptr; }
SpellIcon* GameThing::AsSpellIcon() { return nullptr; }
Tree* GameThing::AsTree() { return nullptr; }
float GameThing::GetRange() { return 0.0f; }
const char* GameThing::GetDebugName() { return "GameThing:Unknown"; }
int32_t GameThing::GetSaveType() { return 0; }
void GameThing::SaveInstanceIndex(GameOSFile* file) { file->Save4(int32_t{0}); }
void GameThing::AfterLoad() {}

// The type and index are written even for type 0, so the stream holds both words for an unsaved
// thing too, with no body behind them.
int GameThing::Save(GameOSFile* file) {
  const int32_t type = GetSaveType();
  file->Save4(type);
  SaveInstanceIndex(file);
  if (type == 0) return 0;
  GameArchive ar(file, GameArchive::Mode::kWrite);
  Archive(ar);
  // One test after the whole body stands for all its writes; the flag is a static of GameOSFile,
  // not a result of this record alone.
  return GameOSFile::writeOk != 0 ? 1 : 0;
}

int GameThing::Load(GameOSFile* file) {
  GameArchive ar(file, GameArchive::Mode::kRead);
  Archive(ar);
  return GameOSFile::readOk != 0 ? 1 : 0;
}

// The order of the calls is the record's layout, and reading follows the same path as writing, so
// moving or adding a field changes both the saved format and the hash.
void GameThing::Archive(GameArchive& ar) {
  ar.CheckValue();
  ar.Field(state);
  ar.Field(flags);
  // A thing saved while it waited on the deferred-delete list waits there
  // again, its grace as saved: else nothing would ever delete it.
  if (ar.Reading() && (flags & kThingRemoved) != 0 && !onDeferredList) {
    auto& own = *kPerGame;
    deferredNext = own.deferredHead;
    own.deferredHead = this;
    onDeferredList = true;
    ++own.deferredCount;
  }
}

// A new thing's stamp and the counter both start at 0, so BeginThingPass must have run before a
// first visit can answer 1.
int GameThing::MarkVisited() {
  auto& own = *kPerGame;
  if (passStamp == own.passCounter) return 0;
  passStamp = own.passCounter;
  return 1;
}

// Moving the counter on makes the stamps of the pass before stale without touching a single thing.
void BeginThingPass() { ++kPerGame->passCounter; }

void ProcessDeferredDeletions(bool deleteAll) {
  auto& own = *kPerGame;
  do {
    // Walk from the head; a thing queued since the last pass is only marked,
    // one marked before is taken off and deleted.
    GameThing** link = &own.deferredHead;
    // With deleteAll the link never leaves the head, so things queued by a Delete during the walk
    // are taken in the same call. Otherwise a thing queued meanwhile is at most marked here, as
    // its grace bit is clear.
    while (*link != nullptr) {
      GameThing* node = *link;
      if ((node->flags & kThingDeletionGrace) == 0 && !deleteAll) {
        node->flags |= kThingDeletionGrace;
        link = &node->deferredNext;
        continue;
      }
      *link = node->deferredNext;
      // The thing is fully off the list before Delete, so its destructor finds onDeferredList
      // false and does not search for it or lower the count again.
      node->deferredNext = nullptr;
      node->onDeferredList = false;
      --own.deferredCount;
      node->flags |= kThingDeletionGrace;
      CountSync(kSyncDeletions);
      node->Delete();
    }
  } while (deleteAll && own.deferredCount != 0);
}

int32_t DeferredDeleteCount() { return kPerGame->deferredCount; }
uint16_t NextThingSerial() { return kPerGame->nextSerial; }

// Resets the fields only; it does not take the thing out of a map cell's chain.
void GameThingWithPos::Clear() {
  position = MapCoords();
  nextInCell = nullptr;
  mapFlags = 0;
}

// The flag is tested here as well because the base's own test comes after LeaveMap and could not
// stop a second departure. LeaveMap goes first since the base may delete the thing.
void GameThingWithPos::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  LeaveMap(deleteNow);
  GameThing::Remove(deleteNow);
}

// Unlike the base version this one writes through `out`, which must not be null.
int GameThingWithPos::GetWorldPosition(TW3DVector* out) {
  out->x = MapUnitsToWorld(position.x);
  out->z = MapUnitsToWorld(position.z);
  out->y = LandscapeHeightAt(position.x, position.z) + position.height;
  return 1;
}

const char* GameThingWithPos::GetDebugName() { return "GameThingWithPos:Unknown"; }
int32_t GameThingWithPos::GetSaveType() { return 0; }

void GameThingWithPos::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Coords12(position);
  if (ar.Hashing()) {
    // The frame display list's mark (cleared on load) is this machine's
    // drawing, not the game's: the hash leaves it out.
    uint16_t shared = static_cast<uint16_t>(mapFlags & ~kMapFlagClearedOnLoad);
    ar.Field(shared);
  } else {
    ar.Field(mapFlags);
  }
  // Saved flags 0x0301 come back as 0x0200: the held bit stays, while the in-map and display marks
  // go.
  if (ar.Reading()) {
    // A loaded thing starts unlinked from the map; placing it is its class's business.
    mapFlags &= static_cast<uint16_t>(~kMapFlagClearedOnLoad);
    if ((mapFlags & kMapFlagInMap) != 0) mapFlags &= static_cast<uint16_t>(~kMapFlagInMap);
  }
}

void GameThingWithPos::SetPosition(const MapCoords& p) { position = p; }
float GameThingWithPos::GetLife() { return 1.0f; }
float GameThingWithPos::GetScale() { return 1.0f; }
void GameThingWithPos::SetScale(float) {}
int GameThingWithPos::IsInMap() { return (mapFlags & kMapFlagInMap) != 0 ? 1 : 0; }
void GameThingWithPos::LeaveMap(bool) {}
int32_t GameThingWithPos::GetHelpTextId() { return 0; }
int32_t GameThingWithPos::GetHelpTextParameter() { return 0; }
MapCoords GameThingWithPos::GetMapPosition() { return position; }
// Negative when the point lies inside the thing's reach: a distance of 3 with a range of 5 answers
// -2.
float GameThingWithPos::DistanceFrom(const MapCoords& point) { return MapDistance(point, position) - GetRange(); }
int32_t GameThingWithPos::GetKindNumber() { return 21; }
const char* GameThingWithPos::GetKindName() { return ""; }
int32_t GameThingWithPos::GetKindCode() { return 27; }
int GameThingWithPos::IsMist() { return 0; }

MapCoords* GameThingWithPos::CopyPositionInto(MapCoords* out) {
  *out = position;
  return out;
}
// This and GetFocusPoint go through the virtual CopyPositionInto, so a class that overrides the
// copy changes all three unless it overrides these too.
MapCoords* GameThingWithPos::GetPositionInto(MapCoords* out) { return CopyPositionInto(out); }
MapCoords* GameThingWithPos::GetFocusPoint(MapCoords* out) { return CopyPositionInto(out); }
void GameThingWithPos::ClearHeightOffset() { position.height = 0.0f; }

int GameThingWithPos::IsInHand() { return (mapFlags & kMapFlagHeld) != 0 ? 1 : 0; }
void GameThingWithPos::SetInHand(bool on) {
  mapFlags = on ? static_cast<uint16_t>(mapFlags | kMapFlagHeld) : static_cast<uint16_t>(mapFlags & ~kMapFlagHeld);
}
void GameThingWithPos::SetScripted(bool on) {
  mapFlags = on ? static_cast<uint16_t>(mapFlags | kMapFlagTakenByScript)
                : static_cast<uint16_t>(mapFlags & ~kMapFlagTakenByScript);
}
int GameThingWithPos::IsMapFlagged() { return (mapFlags & kMapFlagMarked) != 0 ? 1 : 0; }
int GameThingWithPos::CanBeNoticed() { return (mapFlags & kMapFlagUnnoticed) == 0 ? 1 : 0; }
float GameThingWithPos::GetDisplayHeight() { return 0.0f; }
int32_t GameThingWithPos::GetSortClass() { return 10; }
// Follows the virtual GetLife, so a class that answers its own life needs no override here; the
// default life of 1.0 counts as undamaged.
int GameThingWithPos::IsDamaged() { return GetLife() < 1.0f ? 1 : 0; }

int32_t GameThingWithPos::GetKindValueA() { return 0; }
int GameThingWithPos::PassesKindTest(GameThingWithPos*) { return 0; }
int32_t GameThingWithPos::GetKindValueB() { return 0; }
int GameThingWithPos::IsCreatureTarget(GameThingWithPos*) { return 0; }
int GameThingWithPos::IsCreatureTargetFor(GameThingWithPos* creature) { return IsCreatureTarget(creature); }
int GameThingWithPos::CreatureMayUse(GameThingWithPos*) { return 0; }
int GameThingWithPos::CreatureMayReach(GameThingWithPos*) { return 0; }
// The combined tests call the virtual single ones, so a class overrides those and the combinations
// follow. CreatureMayReach is not asked once CreatureMayUse has answered 0.
int GameThingWithPos::CreatureMayUseAndReach(GameThingWithPos* creature) {
  return CreatureMayUse(creature) != 0 && CreatureMayReach(creature) != 0 ? 1 : 0;
}
int GameThingWithPos::CreatureMayDealWith(GameThingWithPos*) { return 0; }
int GameThingWithPos::CreatureMayDealWithAnew(GameThingWithPos* creature) {
  if (IsCreatureTarget(creature) == 0 || CreatureMayDealWith(creature) == 0) return 0;
  // The roles swap here: the creature is asked about this thing. A null creature has no list to
  // ask, so the thing counts as new if the two tests above accepted null.
  return creature == nullptr || creature->HasDealtWith(this) == 0 ? 1 : 0;
}
int GameThingWithPos::CreatureMayUseTarget(GameThingWithPos* creature) {
  return IsCreatureTarget(creature) != 0 && CreatureMayUse(creature) != 0 ? 1 : 0;
}
int GameThingWithPos::HasDealtWith(GameThingWithPos*) { return 0; }
int GameThingWithPos::IsBurningFor(GameThingWithPos*) { return 0; }
int GameThingWithPos::IsNotBurningFor(GameThingWithPos* creature) { return IsBurningFor(creature) == 0 ? 1 : 0; }
