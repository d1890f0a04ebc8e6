#include "game/world/things/waypoint.h"

#include "game/core/kernel/mapgeometry.h"

namespace {

WayPoint* g_head = nullptr;
int32_t g_count = 0;

}  // namespace

WayPoint* WayPointListHead() { return g_head; }
int32_t WayPointCount() { return g_count; }

WayPoint* WayPoint::Create(const MapCoords& at) {
  auto* w = new (__FILE__, __LINE__) WayPoint();
  if (w == nullptr) return nullptr;
  w->position = at;
  w->next = g_head;
  g_head = w;
  ++g_count;
  return w;
}

void WayPoint::AppendLoaded(WayPoint* w) {
  WayPoint** link = &g_head;
  while (*link != nullptr) link = &(*link)->next;
  w->next = nullptr;
  *link = w;
  ++g_count;
}

void WayPoint::Remove(bool deleteNow) {
  for (WayPoint** link = &g_head; *link != nullptr; link = &(*link)->next) {
    if (*link == this) {
      *link = next;
      next = nullptr;
      --g_count;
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
  for (WayPoint* w = g_head; w != nullptr; w = w->next) {
    const float d = MapDistance(from, w->position);
    if (d <= bestDistance) {
      best = w;
      bestDistance = d;
    }
  }
  return best;
}

void DeleteAllWayPoints() {
  while (g_head != nullptr) g_head->Remove(true);
  g_count = 0;
}
