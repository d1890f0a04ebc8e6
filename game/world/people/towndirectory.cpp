/*
 * Answers the map's questions about towns and temples by looking them up afresh in the bound
 * people and temples on each call, keeping no state of its own. With nothing bound, counts are
 * zero and lookups give null. An index holds only for the player's list as it stands during the
 * call, so a caller should not keep one across changes to that list.
 */
#include "game/world/people/towndirectory.h"

#include <vector>

#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/temple.h"

int32_t TownDirectory::TownCount(int32_t player) {
  const People* people = BoundPeople();
  return people != nullptr ? static_cast<int32_t>(people->TownsOf(player).size()) : 0;
}

GameThingWithPos* TownDirectory::Town(int32_t player, int32_t index) {
  const People* people = BoundPeople();
  if (people == nullptr || index < 0) return nullptr;
  const std::vector<::Town*> towns = people->TownsOf(player);
  return index < static_cast<int32_t>(towns.size()) ? towns[static_cast<size_t>(index)] : nullptr;
}

bool TownDirectory::IsTownActive(GameThingWithPos* town) {
  const auto* t = dynamic_cast<::Town*>(town);
  if (t == nullptr) return false;
  for (MultiMapFixed* b : t->buildings)
    if (b != nullptr && b->IsActive() != 0) return true;
  return false;
}

TownBounds TownDirectory::GetTownBounds(GameThingWithPos* town) {
  const auto* t = dynamic_cast<::Town*>(town);
  // The extents are read only for a town that lists a building; otherwise the base class answers.
  if (t == nullptr || t->buildings.empty()) return MapTownDirectory::GetTownBounds(town);
  TownBounds b;
  b.minRow = t->extentMin.CellRow();
  b.maxRow = t->extentMax.CellRow();
  b.minColumn = t->extentMin.CellColumn();
  b.maxColumn = t->extentMax.CellColumn();
  return b;
}

GameThingWithPos* TownDirectory::Citadel(int32_t player) {
  const Temples* temples = BoundTemples();
  ::Citadel* c = temples != nullptr ? temples->Of(player) : nullptr;
  return c != nullptr && (c->flags & kThingRemoved) == 0 ? c : nullptr;
}
