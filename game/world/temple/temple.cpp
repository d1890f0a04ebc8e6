#include "game/world/temple/temple.h"

#include "game/world/temple/citadel.h"

namespace {

Temples* g_temples = nullptr;
TempleNeighbours g_standIns;  // answers only: keeps no state

bool IsLive(GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

}  // namespace

TempleNeighbours& Temples::Neighbours() { return neighbours != nullptr ? *neighbours : g_standIns; }

void Temples::ProcessTurns() {
  for (Citadel* c : byPlayer)
    if (IsLive(c)) c->ProcessTurn();
}

void Temples::ProcessWorshipSites() {
  for (Citadel* c : byPlayer)
    if (IsLive(c)) c->ProcessWorshipSites();
}

void Temples::Clear() {
  for (Citadel*& c : byPlayer) c = nullptr;
  boltSample = 0;
  sparkSample = 0;
}

void BindTemples(Temples* temples) { g_temples = temples; }
Temples* BoundTemples() { return g_temples; }
TempleNeighbours& TheTempleNeighbours() { return g_temples != nullptr ? g_temples->Neighbours() : g_standIns; }
