// The forests that serve a town: the list the town keeps (saved with it),
// rebuilt from the game's forests, and the woodcutters' nearest forest.
#include <algorithm>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/forests/forest.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"

namespace {

float ForestSearchRadius(const Town& town) {
  return town.info != nullptr ? town.info->ForestSearchRadius() : TownInfoTable()[0].ForestSearchRadius();
}

bool HasWood(const Forest* f) { return (f->flags & kThingRemoved) == 0 && f->TreeCount() > 0; }

}  // namespace

void Town::AddForest(GameThing* forest) {
  if (forest == nullptr || std::find(forests.begin(), forests.end(), forest) != forests.end()) return;
  forests.push_back(forest);
}

void Town::RemoveForest(GameThing* forest) {
  forests.erase(std::remove(forests.begin(), forests.end(), forest), forests.end());
}

// Measured from the storage pit, else the town's wood pile, else (a town
// with neither) its centre.
void Town::RefreshForests() {
  forests.clear();
  const Abode* pit = GetStoragePit();
  MapCoords from = pit != nullptr ? pit->position : position;
  if (pit == nullptr)
    if (auto* pile = dynamic_cast<Object*>(piles[1]); pile != nullptr && (pile->flags & kThingRemoved) == 0)
      from = pile->position;
  const float radius = ForestSearchRadius(*this);
  for (Forest* f = Forest::ListHead(); f != nullptr; f = f->NextForest())
    if (HasWood(f) && MapDistance(from, f->position) < radius) AddForest(f);
}

void Town::RefreshAllForests() {
  if (People* people = BoundPeople())
    for (Town* t : people->towns) {
      t->GatherTownForest();
      t->RefreshForests();
    }
}

// A town forest is taken only when no other forest is in reach.
GameThing* Town::FindNearestForest(const MapCoords& from) {
  for (const bool townForests : {false, true}) {
    GameThing* best = nullptr;
    float bestDistance = ForestSearchRadius(*this);
    for (GameThing* thing : forests) {
      auto* f = dynamic_cast<Forest*>(thing);
      if (f == nullptr || !HasWood(f) || (f->townForest != 0) != townForests) continue;
      const float d = MapDistance(from, f->position);
      if (d < bestDistance) {
        bestDistance = d;
        best = f;
      }
    }
    if (best != nullptr) return best;
  }
  return nullptr;
}
