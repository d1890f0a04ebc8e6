/*
 * Links immovable things into the map's cells and carries the multi-cell ones through
 * construction, damage and repair. A one-cell thing goes through Object's map code, while a
 * multi-cell thing records one link for each cell it covers and runs its own insert and remove.
 * Insertion builds the collision shape, links the cells and then tells footpaths and
 * route-planning creatures of the obstacle; removal unlinks first, restores the footpaths and
 * drops the shape last. Build work raises buildProgress until the thing is built and life
 * afterwards, and finishing either phase discards the building site. A thrown thing may also
 * become an artifact of the town or worship site it lands near.
 */
#include "game/world/things/fixed.h"

#include "game/core/kernel/gameworldstate.h"
#include "game/world/things/creaturenotices.h"

#include "game/world/things/footpath.h"
#include "game/world/things/setupfollowlines.h"
#include "game/world/things/wallhugroute.h"

#include "game/world/mapsearch.h"
#include "game/world/things/objectdisplay.h"
#include "game/world/things/objectqueries.h"
#include "game/world/things/physicsobject.h"
#include "game/world/magic/reaction.h"
#include "game/world/things/shadowblocks.h"

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamearchive.h"
#include "game/world/gmap.h"
#include "game/world/mapcellrect.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/mapsectors.h"
#include "game/world/things/thinglists.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/temple.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/kernel/systems/gameworld.h"

namespace {

// Does nothing while no map exists, so constructors may call it at any time.
void MarkMapChanged() {
  GMap* map = TheGameMap();
  if (map != nullptr) map->flags = static_cast<uint8_t>(map->flags | kMapChangedFlag);
}

// Turns a cell into its row and column: with a rowLength of 64, index 130 gives row 2, column 2.
// On false the outputs are left untouched, so callers must test the result before using them. The
// rowLength test also keeps the division from meeting zero.
bool CellPlace(MapCell* cell, int16_t* row, int16_t* column) {
  GMap* map = TheGameMap();
  const int32_t index = map != nullptr ? map->CellIndex(cell) : -1;
  if (index < 0 || map->rowLength <= 0) return false;
  *row = static_cast<int16_t>(index / map->rowLength);
  *column = static_cast<int16_t>(index % map->rowLength);
  return true;
}

// Strict order by row, then column: (2,5) comes before (3,0), and equal places are not before each
// other. The sort and the bisection must both use this same order.
bool LinkBefore(const MultiMapFixed::CellLink& a, int16_t row, int16_t column) {
  return a.row < row || (a.row == row && a.column < column);
}

}  // namespace

// A null record or one of another type fails the cast and gives the neutral factor 1.0, so callers
// can multiply without a check.
float MultiMapFixedDamageFactor(GObjectInfo* info) {
  auto* record = dynamic_cast<GMultiMapFixedInfo*>(info);
  return record != nullptr ? record->own.F32(0) : 1.0f;
}

float MultiMapFixedCapacityFactor(GObjectInfo* info) {
  auto* record = dynamic_cast<GMultiMapFixedInfo*>(info);
  return record != nullptr ? record->own.F32(4) : 1.0f;
}

namespace {
}  // namespace

// ---------------------------------------------------------------- Fixed

Fixed::Fixed(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale) : Object(at, record) {
  artifact = nullptr;
  MarkMapChanged();
  SetAngle(newAngle);
  SetScale(newScale);
}

// Shadows are marked here for a thing linked cell by cell. MultiMapFixed::InsertInMap calls
// LinkIntoCellAtHead directly instead and marks its shadow once after the last cell.
void Fixed::LinkIntoCell(MapCell* cell) {
  LinkIntoCellAtHead(cell);
  if (cell != nullptr) MarkShadowBlocks(this);
}

void Fixed::LinkIntoCellAtHead(MapCell* cell) {
  if (cell == nullptr) return;
  UpdateMapListKind();
  // Newest first by the thing's number, not by the order of linking: a load
  // links things in the file's order, which need not be the order they were
  // made in, and the walkers' choice among a cell's obstacles follows this
  // list, so a loaded game must find it as the running game had it.
  Object* before = nullptr;
  // Stops at the first thing whose number is not larger. Putting 7 into 9, 5, 2 leaves before at 9
  // and gives 9, 7, 5, 2.
  for (Object* at = cell->fixedHead; at != nullptr && at->uniqueId > uniqueId; at = at->GetNextInCell(cell))
    before = at;
  if (before == nullptr) {
    // This thing's own next is stored first; once the head is overwritten, the old list could not
    // be reached. A MultiMapFixed must already have a link for the cell, because its SetNextInCell
    // silently drops the value otherwise.
    SetNextInCell(cell->fixedHead, cell);
    cell->fixedHead = this;
  } else {
    // The same order matters here: the follower is read from before and saved in this thing before
    // before's link is changed.
    SetNextInCell(before->GetNextInCell(cell), cell);
    before->SetNextInCell(this, cell);
  }
  // The renderer re-textures the blocks under the shadow when it exists.
  MapSectorAdd(this, cell);
}

void Fixed::InsertInMap() {
  Object::InsertInMap();
  NotifyObstacleAdded();
}

int Fixed::RemoveFromMap() {
  const int result = Object::RemoveFromMap();
  NotifyObstacleRemoved();
  return result;
}

void Fixed::CreateDisplayObject() {
  Object::CreateDisplayObject();
  if (display != nullptr) display->drawOptions[1] = true;
}

void Fixed::NotifyObstacleAdded() {
  // A null creature asks whether the thing is an obstacle in general, which decides about the
  // footpaths. The loop below asks again for each creature, since the answer can depend on its
  // size.
  if (IsObstacleFor(nullptr) != 0) GFootpath::BendAround(position, GetRadius());
  // Creatures planning a route (mind stages 2 to 4) hear of the new obstacle.
  const int32_t creatures = CurrentGame().Creatures().CreatureCount();
  for (int32_t i = 0; i < creatures; ++i) {
    Object* creature = CurrentGame().Creatures().CreatureAt(i);
    if (creature == nullptr || IsObstacleFor(creature) == 0) continue;
    const int32_t stage = CurrentGame().Creatures().CreaturePlanningStage(creature);
    if (stage >= 2 && stage <= 4) CurrentGame().Creatures().TellCreatureOfObstacle(creature, this);
  }
}

void Fixed::NotifyObstacleRemoved() {
  if (IsObstacleFor(nullptr) != 0) GFootpath::RestoreAfter(position, GetRadius());
}

namespace {
int IsArtifactHome(Object* thing) { return thing->IsTownCentre() != 0 || thing->IsWorshipSite() != 0 ? 1 : 0; }
}  // namespace

// Runs the artifact checks first and then lets Object::Land finish the landing whatever they
// decided. A thing that is not thrown, has no landing record or cannot be an artifact skips
// straight to that last step.
Object* Fixed::Land(PhysicsObject* record, int thrown) {
  if (thrown != 0 && record != nullptr && IsArtifactCapable() != 0) {
    GPlayer* thrower = PhysicsObject::GetThrowerPlayer(record);
    const bool neutral = thrower != nullptr && thrower == CurrentGame().World().NeutralPlayer();
    const uint32_t both = kPhysicsHandThrow | kPhysicsTestRestOnLand;
    // Both physics flags must be set, and the thrower must be a player other than the neutral one;
    // either flag alone is not enough.
    if (thrower != nullptr && !neutral && (record->flags & both) == both) {
      Object* home = FindNearestObjectBySpiral(position, &IsArtifactHome, 50.0f, this);
      if (home != nullptr && home->IsTownCentre() != 0) {
        Town* town = home->GetTown();
        // The present owner is read before TownAddArtifact can change it. A reaction comes only
        // when an existing artifact goes to a different town: a first throw causes none, nor does
        // a throw back into the same town, though both still reach TownAddArtifact.
        Town* before = artifact != nullptr ? CurrentGame().Towns().TownOfArtifact(artifact) : nullptr;
        if (artifact != nullptr && before != town) Reaction::Create(this, 1, thrower);
        CurrentGame().Towns().TownAddArtifact(town, this, thrower);
      } else if (home != nullptr) {
        // For a worship site, belonging to any town at all is enough for the reaction, as the new
        // home is not a town.
        if (artifact != nullptr && CurrentGame().Towns().TownOfArtifact(artifact) != nullptr)
          Reaction::Create(this, 1, thrower);
        CurrentGame().Temple().WorshipSiteAddArtifact(home, this, thrower);
      }
    }
  }
  return Object::Land(record, thrown);
}

int Fixed::PickedUp(GPlayer* holder) {
  if (artifact != nullptr) CurrentGame().Towns().DetachArtifact(artifact, holder);
  return Object::PickedUp(holder);
}

float Fixed::GetArtifactValue() { return artifact != nullptr ? CurrentGame().Towns().ArtifactValue(artifact) : 0.0f; }

// Returns 1 when the display supplied the part's place. Otherwise out gets the thing's own
// position and the result is 0, so a caller can use out either way.
int Fixed::GetAttachmentPoint(int32_t part, MapCoords* out) {
  if (GetPartMapCoords(display, part, out) != 0) return 1;
  *out = position;
  return 0;
}

void Fixed::Archive(GameArchive& ar) {
  Object::Archive(ar);
  ar.Thing(artifact);
}

// ---------------------------------------------------------------- SingleMapFixed

SingleMapFixed::~SingleMapFixed() { shape.Release(); }

int32_t SingleMapFixed::GetMeshIndex() { return info != nullptr ? info->GetMeshIndex() : 0; }

int32_t MultiMapFixed::GetMeshIndex() { return info != nullptr ? info->GetMeshIndex() : 0; }

void SingleMapFixed::CreateCollisionShape() {
  // The old shape goes first, so a thing without a display ends with no shape rather than a stale
  // one.
  shape.Release();
  if (display != nullptr) shape.FromDisplayObject(*display);
}

void SingleMapFixed::InsertInMap() {
  // The shape is built before linking so that it is there when the obstacle notice goes out. A
  // thing already in the map keeps the shape it has.
  if (IsInMap() == 0) CreateCollisionShape();
  Fixed::InsertInMap();
}

int SingleMapFixed::RemoveFromMap() {
  // Unlinking and the footpath restore run while the shape still exists; releasing it earlier
  // would take it from code that asks for it on the way.
  const int result = Fixed::RemoveFromMap();
  shape.Release();
  return result;
}

// ---------------------------------------------------------------- MultiMapFixed

MultiMapFixed::MultiMapFixed(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale,
                             float progress, int startAsSite)
    : Fixed(at, record, newAngle, newScale) {
  mapFlags = static_cast<uint16_t>(mapFlags | kObjectFlagSolid);
  footpathLink = nullptr;
  // Only the value 1 starts a building site. Any other value marks the thing built and takes the
  // given progress as it is, even below 1.
  if (startAsSite == 1) {
    stateFlags = kFixedUnderConstruction;
    buildProgress = 0.0f;
  } else {
    stateFlags = kFixedBuilt;
    buildProgress = progress;
  }
  // The default constructor used for saved games does not do this; Remove takes the thing off the
  // list again.
  MultiMapFixedList().PushFront(this);
}

MultiMapFixed::~MultiMapFixed() {
  FreeLinks();
  shape.Release();
}

// Frees the array only and does not unlink the thing from any cell. Pointer and counts are reset
// together, so a repeated call is harmless and the next insert allocates afresh.
void MultiMapFixed::FreeLinks() {
  delete[] links;
  links = nullptr;
  linkCount = 0;
  linkCapacity = 0;
}

// Bisects for the first link not before the wanted place, then checks that it matches. With (2,5),
// (3,1), (3,2) and a search for (3,1), hi drops to 1, lo rises to 1 and links[1] matches. It needs
// sorted links, so it must not be relied on while InsertInMap is still appending.
MultiMapFixed::CellLink* MultiMapFixed::FindLink(MapCell* cell) {
  int16_t row = 0, column = 0;
  if (!CellPlace(cell, &row, &column)) return nullptr;
  int32_t lo = 0, hi = linkCount;
  while (lo < hi) {
    const int32_t mid = (lo + hi) / 2;
    if (LinkBefore(links[mid], row, column)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo < linkCount && links[lo].row == row && links[lo].column == column ? &links[lo] : nullptr;
}

// Null means either the end of the cell's list or a cell this thing has no link for; the two
// cannot be told apart here.
Object* MultiMapFixed::GetNextInCell(MapCell* cell) {
  CellLink* link = FindLink(cell);
  return link != nullptr ? link->next : nullptr;
}

void MultiMapFixed::SetNextInCell(Object* next, MapCell* cell) {
  int16_t row = 0, column = 0;
  if (!CellPlace(cell, &row, &column)) return;
  // A plain scan, not FindLink, because InsertInMap comes here while the newest links are still in
  // footprint order and bisection could miss them.
  for (int32_t i = 0; i < linkCount; ++i) {
    if (links[i].row == row && links[i].column == column) {
      links[i].next = next;
      return;
    }
  }
}

void MultiMapFixed::InsertInMap() {
  // Linked already: a second walk would link every cell twice.
  if (IsInMap() != 0) return;
  // Must come before the footprint is taken, since the covered cells follow from the shape.
  CreateCollisionShape();
  MapCellRectIterator footprint;
  footprint.FromObject(this);
  for (MapCell* cell = footprint.Next(); cell != nullptr; cell = footprint.Next()) {
    int16_t row = 0, column = 0;
    if (!CellPlace(cell, &row, &column)) continue;
    // Grows to the full footprint in one step when that is larger: an empty array with 6 marked
    // cells gets 6 places on the first cell and is not reallocated again. Otherwise it grows by
    // one.
    if (linkCount == linkCapacity) {
      const int32_t grown = footprint.marked > linkCount ? footprint.marked : linkCount + 1;
      auto* array = new CellLink[static_cast<std::size_t>(grown)]();
      for (int32_t i = 0; i < linkCount; ++i) array[i] = links[i];
      delete[] links;
      links = array;
      linkCapacity = grown;
    }
    // The link must exist before LinkIntoCellAtHead runs, because that call stores the next
    // pointer in it.
    links[linkCount++] = CellLink{nullptr, row, column};
    LinkIntoCellAtHead(cell);
  }
  // Sorted by (row, column): the lookups bisect.
  for (int32_t i = 1; i < linkCount; ++i) {
    const CellLink moving = links[i];
    int32_t j = i;
    for (; j > 0 && LinkBefore(moving, links[j - 1].row, links[j - 1].column); --j) links[j] = links[j - 1];
    links[j] = moving;
  }
  MarkShadowBlocks(this);
  // Set once all cells are linked, and before the notice, so that IsInMap already answers 1 when
  // others are told.
  mapFlags = static_cast<uint16_t>(mapFlags | kMapFlagInMap);
  NotifyObstacleAdded();
}

int MultiMapFixed::RemoveFromMap() {
  // Walkers circling it (or a building overlapping it) leave at their next chance.
  if (linkCount > 0) wallhug::OnMultiMapFixedRemoved(this);
  GMap* map = TheGameMap();
  if (map != nullptr) {
    // Uses the recorded places, not a fresh footprint, so the thing leaves exactly the cells it
    // entered even if its position or shape has changed since.
    for (int32_t i = 0; i < linkCount; ++i) {
      MapCell* cell = map->GetCellAt(static_cast<uint32_t>(links[i].row), static_cast<uint32_t>(links[i].column));
      if (cell != nullptr) Object::UnlinkFromCell(cell);
    }
  }
  // Cleared only after the loop, as GetNextInCell needs the links while lists are being walked.
  // The array itself is kept for the next insert.
  linkCount = 0;
  mapFlags = static_cast<uint16_t>(mapFlags & ~kMapFlagInMap);
  MarkShadowBlocks(this);
  // The walkers' obstacle registries forget the shape through its release hook.
  NotifyObstacleRemoved();
  shape.Release();
  return 1;
}

int32_t MultiMapFixed::SetPositionInCell(const MapCoords& to) {
  // Any difference, however small, relinks the thing and reports a changed cell, because a slight
  // shift can alter which cells a footprint covers.
  if (to.x == position.x && to.z == position.z && to.height == position.height) return kStayedInCell;
  MoveInMap(to);
  return kChangedCell;
}

// Walks the fixed list of every recorded cell looking for this thing; one miss gives 0. Without a
// map, or with no links, there is nothing to contradict and the answer is 1.
int MultiMapFixed::IsLinkedInAllCells() {
  GMap* map = TheGameMap();
  if (map == nullptr) return 1;
  for (int32_t i = 0; i < linkCount; ++i) {
    MapCell* cell = map->GetCellAt(static_cast<uint32_t>(links[i].row), static_cast<uint32_t>(links[i].column));
    bool found = false;
    for (Object* at = cell != nullptr ? cell->fixedHead : nullptr; at != nullptr && !found;
         at = at->GetNextInCell(cell))
      found = at == this;
    if (!found) return 0;
  }
  return 1;
}

void MultiMapFixed::CheckCellMembership() {
  GMap* map = TheGameMap();
  if (map == nullptr) return;
  for (int32_t i = 0; i < linkCount; ++i)
    IsInCellList(map->GetCellAt(static_cast<uint32_t>(links[i].row), static_cast<uint32_t>(links[i].column)));
}

void MultiMapFixed::InitDisplay(const MapCoords&) {
  // The display must come first: the collision shape is made from it, and the footprint and the
  // links depend on that shape.
  CreateDisplayObject();
  if (display != nullptr) {
    display->SetMesh(GetMeshIndex());
    BuildDisplayMatrix(&display->matrix);
    display->scale = GetScale();
    display->angle = GetAngle();
    // It stands lit as the ground under it (drawing only).
    TheObjectDrawSide().GroundColour(position.x, position.z, &display->groundLight, &display->groundColour);
  }
  UpdateMapListKind();
  FreeLinks();
  if (display != nullptr) {
    MapCellRectIterator footprint;
    footprint.FromObject(this);
    // Sizes the array for the whole footprint in advance, so that InsertInMap need not grow it
    // while the footprint stays the same.
    if (footprint.marked > 0) {
      links = new CellLink[static_cast<std::size_t>(footprint.marked)]();
      linkCapacity = footprint.marked;
    }
  }
  // A thing kept out of the map, removed or not yet placed gets its display but no cell links.
  if ((mapFlags & kObjectKeptOut) == 0 && (flags & (kThingRemoved | kThingNotPlaced)) == 0) InsertInMap();
  // CompleteConstruction clears this flag once the work is done.
  if (IsBuilt() != 1 && display != nullptr) display->flags |= kDisplayBuildingSite;
}

void MultiMapFixed::Remove(bool deleteNow) {
  // Guards against running the teardown twice on a thing already marked removed.
  if ((flags & kThingRemoved) != 0) return;
  Reaction::RemoveAllFor(this);
  if (footpathLink != nullptr) {
    // The link may have been removed on its own before; then only the pointer is dropped.
    if ((footpathLink->flags & kThingRemoved) == 0) footpathLink->Remove(false);
    footpathLink = nullptr;
  }
  MultiMapFixedList().RemoveAll(this);
  // A thing that is not linked leaves the map's change flag alone.
  if (IsInMap() != 0) MarkMapChanged();
  if (buildingSite != nullptr) {
    buildingSite->Remove(false);
    buildingSite = nullptr;
  }
  Object::Remove(deleteNow);
}

// The order of the fields is the order in the archive, so it must be the same for saving and
// loading. Cell links and shape are not stored; InitDisplay and InsertInMap make them again.
void MultiMapFixed::Archive(GameArchive& ar) {
  Fixed::Archive(ar);
  ar.Field(stateFlags);
  ar.Field(buildProgress);
  ar.Thing(footpathLink);
  ar.Thing(buildingSite);
}

// A null footpath is allowed and just makes sure that the link exists.
int MultiMapFixed::EnsureFootpathLink(GFootpath* footpath) {
  if (footpathLink == nullptr) footpathLink = new (__FILE__, __LINE__) GFootpathLink();
  if (footpathLink != nullptr && footpath != nullptr) footpathLink->AddFootpath(footpath);
  return 1;
}

int MultiMapFixed::RemoveFootpath(GFootpath* footpath) {
  if (footpathLink != nullptr) footpathLink->RemoveFootpath(footpath);
  return 1;
}

namespace {
// The writer callback and its context, held per game so that one game's writer is not used by
// another.
struct FollowLineState {
  SetupFollowLinesWriter followWriter = nullptr;
  void* followContext = nullptr;
};
const PerGame<FollowLineState> kPerGame;
}  // namespace

// Only the context pointer is kept, so what it points to must stay valid while the writer is set.
// A null writer turns the extra lines off.
void SetSetupFollowLinesWriter(SetupFollowLinesWriter writer, void* context) {
  auto& own = *kPerGame;
  own.followWriter = writer;
  own.followContext = context;
}

void WriteSetupFollowLines(Object* thing, std::string* out) {
  auto& own = *kPerGame;
  if (own.followWriter != nullptr) own.followWriter(thing, out, own.followContext);
}

// A copied piece (an offset) carries the link's own text; a whole land lets
// the world that read it write what follows the thing, numbered as it reads them.
int MultiMapFixed::WriteSetupLine(std::string* out, const MapCoords* offset) {
  if (offset != nullptr && footpathLink != nullptr) footpathLink->WriteSetupText(out);
  if (offset == nullptr) WriteSetupFollowLines(this, out);
  return 1;
}

// ---- construction, repair and damage ----

void MultiMapFixed::GetAccessPosition(MapCoords* out) {
  MapCoords marked;
  // A marked point with x or z of zero counts as unset, and the thing's own position is used
  // instead.
  if (GetDisplayPointMapCoords(display, &marked) != 0 && marked.x != 0 && marked.z != 0) {
    *out = marked;
    return;
  }
  *out = position;
}

// A half-built thing at life 0.5 and scale 2 with factor 1 gives 0.5 * (2 * 0.5) * 1 = 0.5.
float MultiMapFixed::GetCapacityValue() {
  return GetLife() * (GetScale() * buildProgress) * MultiMapFixedCapacityFactor(info);
}

// The lower figure wins. During construction GetCompleteness gives 1, so progress shows; once
// built, lost life pulls the value down.
float MultiMapFixed::GetShownProgress() {
  const float completeness = GetCompleteness();
  return buildProgress < completeness ? buildProgress : completeness;
}

float MultiMapFixed::GetDamageLevel() {
  if (IsUndamaged() != 0) return 0.0f;
  // Any damage starts at 0.5 before the factor. Life 0.6 gives 0.4 * 0.5 + 0.5 = 0.7; a factor of
  // 2 would make it 1.4, which is capped at 1.
  const float level = ((1.0f - GetLife()) * 0.5f + 0.5f) * MultiMapFixedDamageFactor(info);
  return level > 1.0f ? 1.0f : level;
}

void MultiMapFixed::ForwardToSite(int32_t value) {
  if (buildingSite != nullptr) buildingSite->Receive(value);
}

int MultiMapFixed::NeedsWork() {
  // Lost life alone is not work: a finished thing at life 0.6 returns 0 until kFixedRepairWanted
  // is set.
  if (buildProgress >= 1.0f && ((stateFlags & kFixedRepairWanted) == 0 || GetLife() >= 1.0f)) return 0;
  return 1;
}

int MultiMapFixed::IsInGoodRepair() {
  // The comparison is strict, so with the default threshold a life of exactly 0.75 is not good
  // repair.
  return IsActive() != 0 && IsBuilt() != 0 && GetLifeValue() > GetRepairThreshold() ? 1 : 0;
}

int MultiMapFixed::IsShown() { return buildProgress > 0.1f && GetLife() > 0.01f ? 1 : 0; }

BuildingSite* MultiMapFixed::CreateBuildingSite() {
  // The repair form: the site becomes the building's.
  return new (__FILE__, __LINE__) StandardBuildingSite(this);
}

int MultiMapFixed::CompleteConstruction() {
  if (buildingSite != nullptr) {
    buildingSite->Remove(false);
    buildingSite = nullptr;
  }
  // A special building of a town (other than the two kinds that never do)
  // tells the livings around of its completion.
  if (IsSpecialBuilding() != 0 && GetBuildingType() != 2052 && GetBuildingType() != 4100 && GetTown() != nullptr)
    Reaction::Create(this, 15, GetPlayer());
  if (display != nullptr && IsDisplayHidden() == 0) {
    display->flags &= ~kDisplayBuildingSite;
    MarkShadowBlocks(this);
  }
  // Other bits survive the change: 0x06, under construction with repair wanted, becomes 0x0C.
  stateFlags = static_cast<uint8_t>((stateFlags & ~kFixedUnderConstruction) | kFixedBuilt);
  buildProgress = 1.0f;
  return 1;
}

int32_t MultiMapFixed::WorkOfferedTo(Object* villager, GameThing* asker) {
  if (villager == nullptr) return 0;
  Town* town = GetTown();
  if (town != nullptr && CurrentGame().Towns().TownClosed(town) != 0) return 0;
  GPlayer* player = villager->GetPlayer();
  if (asker == nullptr || player != asker->GetPlayer()) return 0;
  // The player's own villagers get 4 only if a subclass reports the thing unbuilt or damaged; the
  // default answers of IsBuilt and IsUndamaged lead to 0.
  if (player == GetPlayer()) return IsBuilt() == 0 || IsUndamaged() == 0 ? 4 : 0;
  return town != nullptr ? 7 : 0;
}

int MultiMapFixed::NoticeCreatureAction(int32_t kind, Object* creature) {
  if (NeedsWork() == 0 || kind != 1 || creature == nullptr) return 0;
  TheCreatureNotices().NoticeAction(creature->GetPlayer(), creature, 7, this, 0);
  return 1;
}

int MultiMapFixed::TakeDelivery(Object* thing, GameThing* giver) {
  // A building site takes what is brought for the work.
  if (buildingSite == nullptr) return 0;
  AbsorbObject(thing, giver);
  return 1;
}

// Leaves buildProgress and the built flag alone, unlike CompleteConstruction; a repair only ends
// the site, the repair record and the wish for repair.
int MultiMapFixed::CompleteRepair() {
  if (buildingSite != nullptr) {
    buildingSite->Remove(false);
    buildingSite = nullptr;
  }
  ReleaseRepairRecord();
  stateFlags = static_cast<uint8_t>(stateFlags & ~kFixedRepairWanted);
  return 1;
}

void MultiMapFixed::AddBuildWork(float amount) {
  // Once built, work goes into life and progress stays as it is; the repair ends when life reaches
  // 1.
  if (IsBuilt() != 0) {
    if (IsUndamaged() != 0) return;
    if (AddLife(amount) >= 1.0f) CompleteRepair();
    return;
  }
  buildProgress += amount;
  if (buildProgress < 0.0f) buildProgress = 0.0f;
  // Overshoot is not kept: 0.75 plus 0.5 gives 1.25, and CompleteConstruction sets it to 1.
  if (buildProgress >= 1.0f) CompleteConstruction();
}

void MultiMapFixed::SetBuildProgress(float value) {
  buildProgress = value < 0.0f ? 0.0f : value;
  if (buildProgress >= 1.0f) CompleteConstruction();
}

float MultiMapFixed::ReduceLife(float amount, GPlayer* player) {
  // Only a built thing loses life directly. Before that, damage undoes building work.
  if (IsBuilt() == 1) return Object::ReduceLife(amount, player);
  SetBuildProgress(buildProgress - amount);
  // The clamp in SetBuildProgress yields exactly 0, so the equality test is reliable. Progress
  // 0.25 hit by 0.5 ends at 0, and then all remaining life is taken.
  if (buildProgress == 0.0f) Object::ReduceLife(GetLife(), player);
  return GetLife();
}

float MultiMapFixed::GetCompleteness() {
  // An unbuilt thing answers 1 so that GetShownProgress falls back to buildProgress.
  if (IsBuilt() == 0) return 1.0f;
  const float l = GetLife();
  if (UsesSiteProgress() != 0 && buildingSite != nullptr) {
    const float s = buildingSite->GetStartLevel();
    // Measures life regained since the site's start level: start 0.2 and life 0.6 give 0.4 / 0.8 =
    // 0.5. A start level of 1 would divide by zero and gives 0 instead.
    return 1.0f - s != 0.0f && l - s != 0.0f ? (l - s) / (1.0f - s) : 0.0f;
  }
  return l * 0.98f;
}

int MultiMapFixed::ProcessTurn() {
  if (buildingSite != nullptr) buildingSite->ProcessTurn();
  return 1;
}

int MultiMapFixed::IsObstacleFor(Object* creature) {
  if (creature == nullptr) return 1;
  // A site with almost no progress and no work begun does not stand yet, so it blocks no creature
  // unless it burns.
  const bool standing = buildProgress > 0.01f || buildingSite == nullptr || buildingSite->HasBegun() != 0;
  // Creatures step over what is lower than a tenth of their height: at height 40, a thing of
  // height 3 does not block and one of height 5 does. Fire makes even a low thing an obstacle.
  if (standing && !(creature->GetDisplayHeight() * 0.1f > GetDisplayHeight())) return 1;
  return IsOnFire();
}

// With no display the shape stays empty after the release. InsertInMap calls this on every fresh
// insertion, so the shape matches the display of that moment.
void MultiMapFixed::CreateCollisionShape() {
  shape.Release();
  if (display != nullptr) shape.FromDisplayObject(*display);
}
