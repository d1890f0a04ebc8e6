#include "game/world/things/thinglists.h"

namespace {

ThingList g_multiMapFixed;
ThingList g_mobileObjects;
ThingList g_pathFollowers;

}  // namespace

bool ThingList::PushFront(GameThing* thing) {
  auto* node = new (__FILE__, __LINE__) ThingListNode();
  if (node == nullptr) return false;
  node->thing = thing;
  node->next = head;
  head = node;
  ++count;
  return true;
}

int32_t ThingList::RemoveAll(GameThing* thing) {
  int32_t removed = 0;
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

ThingList& MultiMapFixedList() { return g_multiMapFixed; }
ThingList& MobileObjectList() { return g_mobileObjects; }
ThingList& PathFollowerList() { return g_pathFollowers; }

void ClearThingLists() {
  g_multiMapFixed.Clear();
  g_mobileObjects.Clear();
  g_pathFollowers.Clear();
}
