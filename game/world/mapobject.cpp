/*
 * Links objects into the lists of map cells and takes them out again. Each cell has a singly
 * linked fixed list and a mobile list with back links; the list-kind flag tells the shared code
 * which one an object is on. All walks go through the virtual GetNextInCell and SetNextInCell, so
 * a MultiMapFixed can keep a separate next link for each cell it covers.
 */
#include "game/world/mapobject.h"

#include "game/world/gmap.h"

Object* Object::GetNextInCell(MapCell*) { return static_cast<Object*>(nextInCell); }

void Object::SetNextInCell(Object* next, MapCell*) { nextInCell = next; }

// Must run again when the object type changes, but not while the object is linked: UnlinkFromCell
// would then search the other list.
void Object::UpdateMapListKind() {
  if (IsFixedObjectType(objectType)) {
    mapFlags = static_cast<uint16_t>(mapFlags | kMapFlagListKind);
  } else {
    mapFlags = static_cast<uint16_t>(mapFlags & ~kMapFlagListKind);
  }
}

void Object::LinkIntoCell(MapCell* cell) {
  if (cell == nullptr) return;
  if (OnFixedList()) {
    SetNextInCell(nullptr, cell);
    if (cell->fixedHead == nullptr) {
      cell->fixedHead = this;
    } else {
      // Walking to the tail keeps the objects in the order in which they were linked.
      Object* last = cell->fixedHead;
      for (Object* next = last->GetNextInCell(cell); next != nullptr; next = next->GetNextInCell(cell)) last = next;
      last->SetNextInCell(this, cell);
    }
  } else {
    prevInCell = nullptr;
    SetNextInCell(cell->mobileHead, cell);
    if (cell->mobileHead != nullptr) cell->mobileHead->prevInCell = this;
    cell->mobileHead = this;
  }
  linkedCell = cell;
}

void Object::UnlinkFromCell(MapCell* cell) {
  if (cell == nullptr) return;
  if (OnFixedList()) {
    if (cell->fixedHead == this) {
      cell->fixedHead = GetNextInCell(cell);
    } else {
      // The fixed list has no back links, so the predecessor has to be found by walking from the
      // head.
      for (Object* at = cell->fixedHead; at != nullptr; at = at->GetNextInCell(cell)) {
        if (at->GetNextInCell(cell) == this) {
          at->SetNextInCell(GetNextInCell(cell), cell);
          break;
        }
      }
    }
  } else {
    Object* next = GetNextInCell(cell);
    if (prevInCell != nullptr) {
      prevInCell->SetNextInCell(next, cell);
    } else if (cell->mobileHead == this) {
      cell->mobileHead = next;
    }
    // The neighbour's back link is mended before this object's own is cleared, since it is copied
    // from there.
    if (next != nullptr) next->prevInCell = prevInCell;
    prevInCell = nullptr;
  }
  SetNextInCell(nullptr, cell);
  if (linkedCell == cell) linkedCell = nullptr;
}

void Object::InsertInMap() {
  GMap* map = TheGameMap();
  if (map == nullptr || IsInMap()) return;
  MapCell* cell = map->GetCell(position);
  if (cell == nullptr) return;  // off the map: never linked
  LinkIntoCell(cell);
  mapFlags = static_cast<uint16_t>(mapFlags | kMapFlagInMap);
}

void Object::RemoveFromMap() {
  if (linkedCell != nullptr) UnlinkFromCell(linkedCell);
  mapFlags = static_cast<uint16_t>(mapFlags & ~kMapFlagInMap);
}

void Object::LeaveMap(bool) { RemoveFromMap(); }

void Fixed::LinkIntoCell(MapCell* cell) {
  if (cell == nullptr) return;
  SetNextInCell(cell->fixedHead, cell);
  cell->fixedHead = this;
  linkedCell = cell;
}

Object* MultiMapFixed::GetNextInCell(MapCell* cell) {
  // Null means either the end of the list or a cell this object is not linked into.
  for (int32_t i = 0; i < linkCount; ++i)
    if (links[i].cell == cell) return links[i].next;
  return nullptr;
}

void MultiMapFixed::SetNextInCell(Object* next, MapCell* cell) {
  for (int32_t i = 0; i < linkCount; ++i) {
    if (links[i].cell == cell) {
      links[i].next = next;
      return;
    }
  }
  if (linkCount < kMaxCells) links[linkCount++] = CellLink{cell, next};
}

void MultiMapFixed::LinkIntoCell(MapCell* cell) {
  if (cell == nullptr || GetNextInCell(cell) != nullptr || cell->fixedHead == this) return;
  // A full table is refused before the head changes; SetNextInCell would drop the link, and the
  // rest of the cell's list would be lost behind the new head.
  if (linkCount >= kMaxCells) return;
  SetNextInCell(cell->fixedHead, cell);
  cell->fixedHead = this;
}

void MultiMapFixed::UnlinkFromCell(MapCell* cell) {
  Object::UnlinkFromCell(cell);
  for (int32_t i = 0; i < linkCount; ++i) {
    if (links[i].cell == cell) {
      // The last link fills the gap, so the order of links is not kept: removing the first of
      // three puts the third in its place. It happens after the base call, which still reads this
      // cell's next link.
      links[i] = links[--linkCount];
      break;
    }
  }
}

// Each unlink shortens the table by one, so taking the last entry every time ends with none left.
void MultiMapFixed::RemoveFromMap() {
  while (linkCount > 0) UnlinkFromCell(links[linkCount - 1].cell);
  mapFlags = static_cast<uint16_t>(mapFlags & ~kMapFlagInMap);
  GMap* map = TheGameMap();
  if (map != nullptr) map->flags = static_cast<uint8_t>(map->flags | kMapChangedFlag);
}
