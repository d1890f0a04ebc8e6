// The game-wide lists of placed things that the world's classes keep: the
// multi-cell fixed things, the mobile objects, the path followers and the
// living things. Nodes {next, thing} come from the game heap and are pushed
// at the head, so a list runs newest first, identically on every machine.
// Contract: main (game) thread. GAME STATE: the lists' order is the order of
// construction; a list never owns its things.
//
// The lists are lists 34, 8 and 38 of the game's global lists
// (globallists.h); ClearThingLists empties them at a world reset.
#pragma once

#include <cstdint>

#include "game/core/kernel/base.h"

class GameThing;

class ThingListNode : public Base {
 public:
  ThingListNode* next = nullptr;
  GameThing* thing = nullptr;
};

class ThingList {
 public:
  // False when the game heap refused the node.
  bool PushFront(GameThing* thing);
  // Appends the things behind the last node, in order (loading).
  void AppendInOrder(GameThing* const* things, int32_t n);
  // Unlinks and frees every node of the thing; how many there were.
  int32_t RemoveAll(GameThing* thing);
  bool Contains(const GameThing* thing) const;
  void Clear();
  ThingListNode* head = nullptr;
  int32_t count = 0;
};

ThingList& MultiMapFixedList();
ThingList& MobileObjectList();
ThingList& PathFollowerList();
void ClearThingLists();
