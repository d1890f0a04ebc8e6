/*
 * Keeps way points in a singly linked list with a running count, one list for each game. Creation
 * pushes at the head and loaded points join the tail, so both orders survive. Removal unlinks a
 * point before the base class disposes of it, and the nearest search walks from the head.
 */
#include "game/world/things/waypoint.h"

#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/mapgeometry.h"

namespace {

struct WayPointState {
  WayPoint* head = nullptr;
  int32_t count = 0;
};
const PerGame<WayPointState> kPerGame;

}  // namespace

WayPoint* WayPointListHead() { return kPerGame->head; }
int32_t WayPointCount() { return kPerGame->count; }

WayPoint* WayPoint::Create(const MapCoords& at) {
  auto& own = *kPerGame;
  auto* w = new (__FILE__, __LINE__) WayPoint();
  if (w == nullptr) return nullptr;
  w->position = at;
  w->next = own.head;
  own.head = w;
  ++own.count;
  return w;
}

void WayPoint::AppendLoaded(WayPoint* w) {
  auto& own = *kPerGame;
  // Holds the address of the pointer to follow, so an empty list needs no special case: the first
  // append writes head itself.
  WayPoint** link = &own.head;
  while (*link != nullptr) link = &(*link)->next;
  w->next = nullptr;
  *link = w;
  ++own.count;
}

void WayPoint::Remove(bool deleteNow) {
  auto& own = *kPerGame;
  // A point that is not in the list matches nothing, so the count stays right.
  for (WayPoint** link = &own.head; *link != nullptr; link = &(*link)->next) {
    if (*link == this) {
      *link = next;
      next = nullptr;
      --own.count;
      break;
    }
  }
  GameThingWithPos::Remove(deleteNow);
}

int WayPoint::WriteSetup(std::string* out) {
  const int visited = MarkVisited();
  if (visited != 0) {
    char text[64];
    position.ToText(text, sizeof(text));
    *out += "CREATE_DRINK_WAYPOINT(";
    *out += text;
    *out += ")\n";
  }
  return visited;
}

WayPoint* NearestWayPoint(const MapCoords& from, float within) {
  WayPoint* best = nullptr;
  // Starting at the limit lets a point exactly that far away count; on a tie the later one in the
  // list wins.
  float bestDistance = within;
  for (WayPoint* w = kPerGame->head; w != nullptr; w = w->next) {
    const float d = MapDistance(from, w->position);
    if (d <= bestDistance) {
      best = w;
      bestDistance = d;
    }
  }
  return best;
}

// The loop ends because each Remove unlinks the head.
void DeleteAllWayPoints() {
  auto& own = *kPerGame;
  while (own.head != nullptr) own.head->Remove(true);
  own.count = 0;
}
