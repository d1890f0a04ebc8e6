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
#include <vector>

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

// Steps every thing of the list in the list's order as it stands when the
// walk begins. A thing that has left the list by its turn (an earlier step
// took it off, removed or even deleted it) is passed over and the walk goes
// on; one that joins during the walk waits for the next. No node is held
// across a step.
template <typename Step>
void StepListed(const ThingList& list, Step&& step) {
  std::vector<GameThing*> things;
  things.reserve(static_cast<size_t>(list.count));
  for (const ThingListNode* node = list.head; node != nullptr; node = node->next) things.push_back(node->thing);
  for (GameThing* thing : things)
    if (list.Contains(thing)) step(thing);
}

ThingList& MultiMapFixedList();
ThingList& MobileObjectList();
ThingList& PathFollowerList();
void ClearThingLists();
