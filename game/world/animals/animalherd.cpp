// Keeping the herd and the herd animals' own behaviour: the leader moving
// the herd on after its dwell, the others catching up, the feeding-cell
// search, and the cow family's decide step and needs (breeding to the herd's
// target size, grazing spots, sleep).
#include <cstdint>

#include "game/core/kernel/gdata.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animalrecord.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/animals/flock.h"
#include "game/world/mapwalks.h"

// ---- the herd ----

int32_t Animal::LeadFlock() {
  GAnimalInfo* k = Kind();
  Flock* f = GetFlock();
  if (k == nullptr || f == nullptr || f->Leader() != this) return 0;
  // The dwell holds the leader only while it stands within the flock's radius; one that has
  // strayed outside moves at once. With a dwell time of 200, a counter of 199 keeps it in place
  // and 200 lets it go.
  const bool nearCentre = position.Distance(f->position) <= static_cast<float>(f->radius);
  if (nearCentre && f->dwellCounter < static_cast<uint32_t>(animalrecord::DwellTime(*k))) return 0;
  const MapCoords to = FindFreeSpot(f->position, static_cast<float>(animalrecord::RoamDistance(*k)),
                                    static_cast<float>(f->radius));
  WalkTo(to, kAnimalStateDecide);
  f->dwellCounter = 0;
  return kAnimalStarted;
}

int32_t Animal::CatchUp() {
  Flock* f = GetFlock();
  Living* leader = f != nullptr ? f->Leader() : nullptr;
  if (leader == nullptr) return 1;
  const float radius = static_cast<float>(f->radius);
  // Both distances must hold. For the leader itself the second is zero, so only the herd's radius
  // counts.
  if (position.Distance(f->position) <= radius && position.Distance(leader->position) <= static_cast<float>(f->spacing))
    return 1;
  const MapCoords to = FindFreeSpot(leader->position, 0.0f, static_cast<float>(f->spacing));
  // A spot beyond the herd's radius is taken only when the leader stands beyond it too: with a
  // radius of 50, a spot at 55 is refused while the leader is at 40, but taken when it is at 60.
  if (to.Distance(f->position) <= radius || leader->position.Distance(f->position) > radius)
    WalkTo(to, kAnimalStateDecide);
  return kAnimalStarted;
}

bool Animal::FindFeedingCell(const MapCoords& from, float radius, MapCoords* out) {
  Flock* f = GetFlock();
  // The radius sets how many cells are tried, not how far they lie: 50 gives 5 * 5 = 25 cells, and
  // anything under 10 gives none, so the search fails without looking.
  const auto q = static_cast<int32_t>(radius / 10.0f);
  const int32_t n = q * q;
  MapCoords at = from;
  // The spiral's progress lives in these two between calls, so they must start at 1 and be left
  // alone by the loop.
  int32_t turn = 1;
  int32_t leg = 1;
  for (int32_t i = 0; i < n; ++i) {
    // The spiral may wander out of the herd's radius; such cells are skipped but still use up a
    // try.
    const bool inHerd = f == nullptr || at.Distance(f->position) <= static_cast<float>(f->radius);
    if (inHerd && at.IsOnMap() != 0 && IsGoodFeedingCell(at)) {
      *out = MapCoords::FromCell(at.CellRow(), at.CellColumn());
      return true;
    }
    const CellStep step = SpiralSearchStep(&turn, &leg);
    at.StepCell(MapCellStep{step.dx, step.dz});
  }
  return false;
}

// ---- the cow family ----

int32_t Cow::Decide() {
  if (GetNeed() == kAnimalNeedBreed) {
    breeding = 0;
    SetState(kAnimalStateBreed);
    return 1;
  }
  Flock* f = GetFlock();
  if (f != nullptr) MergeNearbyFlocks(position, 2.0f * static_cast<float>(f->radius));
  // Read again because the merge may have changed which flock the cow belongs to.
  f = GetFlock();
  // A driven herd only keeps together and grazes: its leader picks no new place and needs are not
  // looked at.
  if (f != nullptr && f->driven != 0) {
    if (CatchUp() == kAnimalStarted) return kAnimalStarted;
    SetState(kAnimalStateGraze);
    return kAnimalStarted;
  }
  if (f != nullptr) {
    if (LeadFlock() == kAnimalStarted) return kAnimalStarted;
    if (CatchUp() == kAnimalStarted) return kAnimalStarted;
  }
  if (ActOnNeeds() != kAnimalStarted) SetState(kAnimalStateWander);
  return 1;
}

int32_t Cow::ActOnNeeds() {
  GAnimalInfo* k = Kind();
  if (k == nullptr || !HasNeeds()) return kAnimalNothing;
  const int32_t breedPeriod = animalrecord::BreedPeriod(*k);
  if (breedPeriod != 0) {
    // Counts one per call, and only for a grown animal, so the period is measured in decide steps
    // that get this far.
    if (GetAge() >= animalrecord::GrowthStages(*k)) breeding = static_cast<int16_t>(breeding + 1);
    if (breeding >= breedPeriod) {
      // Cleared before the herd's size is checked, so a cow in a full herd waits a whole period
      // before asking again.
      breeding = 0;
      Flock* f = GetFlock();
      if (f != nullptr && static_cast<uint32_t>(f->MemberCount()) < f->targetSize) {
        SetState(kAnimalStateBreed);
        return kAnimalStarted;
      }
    }
  }
  const int32_t hungerPeriod = animalrecord::HungerPeriod(*k);
  if (hungerPeriod != 0 && hunger >= hungerPeriod) {
    MapCoords spot;
    // A hungry cow without a spot ends here, so sleep is not considered in this call.
    if (!FindGrazingSpot(&spot)) return kAnimalNothing;
    SetSpeedMapUnits(animalrecord::WalkSpeed(*k));
    WalkTo(spot, kAnimalStateStartEating);
    return kAnimalStarted;
  }
  const int32_t sleepPeriod = animalrecord::SleepPeriod(*k);
  // A sleeping place of 0, 0 counts as none.
  if (sleepPeriod != 0 && sleepiness >= sleepPeriod && (sleepX != 0 || sleepZ != 0)) {
    SetState(kAnimalStateGoToSleep);
    return kAnimalStarted;
  }
  return kAnimalNothing;
}

bool Cow::FindGrazingSpot(MapCoords* out) {
  Flock* f = GetFlock();
  // The search starts at the cow, not at the herd's centre, though cells outside the herd are
  // still refused.
  const float radius = static_cast<float>(f != nullptr ? f->radius : Flock::kDefaultRadius);
  return FindFeedingCell(position, radius, out);
}

int32_t Cow::StepStartEating() {
  Animal::StepStartEating();
  // Set after the base step so that this value is the one that stands.
  countdown = static_cast<int16_t>(20 + GameRand(15, __FILE__, __LINE__));
  return 1;
}
