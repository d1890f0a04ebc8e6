// Way points: bare marked positions on the map (drinking places the land's
// set-up script makes), kept in one game-wide list, newest first, which the
// creature searches for the nearest one. Not an Object: never in the map's
// cell lists.
// Contract: main (game) thread only. GAME STATE: the list's order is the
// order of creation (newest first); a way point rebuilt by the save-game
// factory holds its loaded position but is not in the list.
// Stand-in: the list's head and count live here until the game object holds
// them.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/kernel/gamething.h"

class WayPoint : public GameThingWithPos {
 public:
  WayPoint() = default;  // the save-game factory's form: not in the list
  // Made at the position and pushed at the head of the list.
  static WayPoint* Create(const MapCoords& at);
  // A loaded way point joins the end of the list (the save game's order).
  static void AppendLoaded(WayPoint* w);

  // Unlinks it from the list when it is in it, then the base removal.
  void Remove(bool deleteNow) override;
  const char* GetDebugName() override { return "WayPoint:"; }
  const char* GetKindName() override { return "WayPoint"; }
  int32_t GetSaveType() override { return 161; }
  static const char* ClassName() { return "WayPoint"; }
  // Appends "CREATE_DRINK_WAYPOINT(\"x,z\")\n" when the thing is first
  // visited in this pass; answers MarkVisited's value.
  int WriteSetup(std::string* out);

  WayPoint* next = nullptr;
};

WayPoint* WayPointListHead();
int32_t WayPointCount();
// The nearest way point within the distance (world units) of a position, or null.
WayPoint* NearestWayPoint(const MapCoords& from, float within);
// The world's reset: every way point of the list is deleted.
void DeleteAllWayPoints();
