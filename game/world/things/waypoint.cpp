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
  auto* w = new (__FILE__, __LINE__) WayPoint();
  if (w == nullptr) return nullptr;
  w->position = at;
  w->next = kPerGame->head;
  kPerGame->head = w;
  ++kPerGame->count;
  return w;
}

void WayPoint::AppendLoaded(WayPoint* w) {
  WayPoint** link = &kPerGame->head;
  while (*link != nullptr) link = &(*link)->next;
  w->next = nullptr;
  *link = w;
  ++kPerGame->count;
}

void WayPoint::Remove(bool deleteNow) {
  for (WayPoint** link = &kPerGame->head; *link != nullptr; link = &(*link)->next) {
    if (*link == this) {
      *link = next;
      next = nullptr;
      --kPerGame->count;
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

void DeleteAllWayPoints() {
  while (kPerGame->head != nullptr) kPerGame->head->Remove(true);
  kPerGame->count = 0;
}
