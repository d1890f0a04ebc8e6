/*
 * Keeps singly linked lists of things whose nodes come from the game heap. Each change to the
 * links also changes the count, which StepListed uses to reserve its room. The lists hold bare
 * pointers, so a thing must be taken off before it is deleted.
 */
#include "game/world/things/thinglists.h"

#include "game/world/things/globallists.h"

bool ThingList::PushFront(GameThing* thing) {
  auto* node = new (__FILE__, __LINE__) ThingListNode();
  if (node == nullptr) return false;
  node->thing = thing;
  node->next = head;
  head = node;
  ++count;
  return true;
}

void ThingList::AppendInOrder(GameThing* const* things, int32_t n) {
  // Follows the links to the empty one at the end, which is the head itself in an empty list. If
  // the heap refuses a node, the things appended before it stay.
  ThingListNode** link = &head;
  while (*link != nullptr) link = &(*link)->next;
  for (int32_t i = 0; i < n; ++i) {
    auto* node = new (__FILE__, __LINE__) ThingListNode();
    if (node == nullptr) return;
    node->thing = things[i];
    *link = node;
    link = &node->next;
    ++count;
  }
}

int32_t ThingList::RemoveAll(GameThing* thing) {
  int32_t removed = 0;
  // Holds the address of the link, not the node before, so the head needs no special case.
  ThingListNode** link = &head;
  while (*link != nullptr) {
    ThingListNode* node = *link;
    if (node->thing == thing) {
      *link = node->next;
      node->Delete();
      --count;
      ++removed;
    } else {
      link = &node->next;
    }
  }
  return removed;
}

bool ThingList::Contains(const GameThing* thing) const {
  for (const ThingListNode* node = head; node != nullptr; node = node->next)
    if (node->thing == thing) return true;
  return false;
}

void ThingList::Clear() {
  while (head != nullptr) {
    ThingListNode* node = head;
    head = node->next;
    node->Delete();
  }
  count = 0;
}

ThingList& MultiMapFixedList() { return TheGlobalLists().nodes[kGlobalListMultiMapFixed]; }
ThingList& MobileObjectList() { return TheGlobalLists().nodes[kGlobalListMobileObject]; }
ThingList& PathFollowerList() { return TheGlobalLists().nodes[kGlobalListPathFollower]; }

void ClearThingLists() {
  for (ThingList& list : TheGlobalLists().nodes) list.Clear();
}
