// An animal's herd meets another of its species: the merging search that
// runs when an animal rejoins after the hand or a script let it go.
#include <cstdint>

#include "game/world/animals/animal.h"
#include "game/world/animals/animalrecord.h"
#include "game/world/animals/flock.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"

namespace {

// Whether the two flocks may become one (the animal's, the other's).
bool MayMerge(Flock* own, Flock* other) {
  if (other == own || other->herder != nullptr) return false;
  if (other->ownerPlayer != own->ownerPlayer) return false;
  return !(own->IsScripted() && other->IsScripted());
}

}  // namespace

// The map cells in the square spiral from the point, (r / 10)^2 of them (at
// least one); in each, every living of the animal's species in another
// flock the animal's may take: the first whose sizes fit under the largest
// flock merges, and the search ends. Nothing is searched when the record
// does not merge (unless forced), or when the flock has a town or a herder.
void Animal::MergeNearbyFlocks(const MapCoords& around, float radius, bool force) {
  GAnimalInfo* kind = Kind();
  Flock* own = GetFlock();
  if (kind == nullptr || own == nullptr || (!force && !animalrecord::MergesFlocks(*kind))) return;
  if (own->town != nullptr || own->herder != nullptr) return;
  const float q = radius / 10.0f;
  int32_t steps = static_cast<int32_t>(q * q);
  if (steps < 1) steps = 1;
  GMap* map = TheGameMap();
  MapCoords current = around;
  int32_t turn = 1;
  int32_t leg = 1;
  for (; steps > 0; --steps) {
    MapCell* cell = map != nullptr ? map->GetCell(current) : nullptr;
    if (cell != nullptr) {
      for (Object* o = cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell)) {
        Animal* other = AsAnimal(o);
        if (other == nullptr || other == this || other->IsDeadOrDying() != 0) continue;
        Flock* theirs = other->GetFlock();
        if (theirs == nullptr || other->Species() != Species() || !MayMerge(own, theirs)) continue;
        if (animalrecord::MaxFlockSize(*kind) < own->MemberCount() + theirs->MemberCount()) continue;
        Flock::Merge(theirs, own);
        return;
      }
    }
    const CellStep step = SpiralSearchStep(&turn, &leg);
    current.StepCell(MapCellStep{step.dx, step.dz});
  }
}
