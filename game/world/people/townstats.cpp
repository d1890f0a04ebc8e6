/*
 * Moves a town's totals as villagers, abodes and deaths come and go: a sign above 0 adds, any
 * other takes away. Whole-number counts stop at 0 when taken from, while the float totals are
 * plain sums. Nothing is recounted from the villagers or abodes, so a joining must be matched by
 * one leaving. UpdateConsumptionAverages closes a period, and Archive passes the whole record
 * through in one fixed order.
 */
#include "game/world/people/townstats.h"

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/world/people/villager.h"

namespace {

// Counters are unsigned: taking one from 0 would wrap to 4294967295, so a 0 stays 0.
void Step(uint32_t& counter, int32_t sign) {
  if (sign > 0) ++counter;
  else if (counter > 0) --counter;
}

}  // namespace

// Leaving subtracts what the villager is at that moment, not what it was on joining. Changes in
// between must reach the totals by themselves, as ChildGrewUp and CountDiscipleRole do.
void TownStats::CountVillager(Villager* villager, int32_t sign) {
  Step(villager->IsChild() != 0 ? children : adults, sign);
  GVillagerInfo* kind = villager->Kind();
  const int32_t sex = kind != nullptr ? kind->Sex() : 0;
  Step(bySex[sex == 1 ? 1 : 0], sign);
  const float s = static_cast<float>(sign);
  mealTotal += s * (kind != nullptr ? kind->MealSize() : 0.0f);
  carriedFood += s * static_cast<float>(villager->foodCarried);
  carriedWood += s * static_cast<float>(villager->woodCarried);
  if ((villager->villagerFlags & kVillagerDisciple) != 0) CountDiscipleRole(villager->discipleRole, sign);
  if (sign > 0 && villager->IsChild() != 0) ++childrenAdded;
}

void TownStats::ChildGrewUp(bool hasHome) {
  Step(children, -1);
  ++adults;
  // The home's place changes from a child's to an adult's, so freePlaces stays as it is.
  if (hasHome) {
    Step(freeAdultPlaces, -1);
    ++freeChildPlaces;
  }
}

void TownStats::CountFreePlace(bool child, int32_t sign) {
  Step(child ? freeChildPlaces : freeAdultPlaces, sign);
  Step(freePlaces, sign);
}

void TownStats::CountAbode(int32_t adultPlaces, int32_t childPlaces, int32_t typeIndex, bool wonder, int32_t sign) {
  const uint32_t a = static_cast<uint32_t>(adultPlaces > 0 ? adultPlaces : 0);
  const uint32_t c = static_cast<uint32_t>(childPlaces > 0 ? childPlaces : 0);
  if (sign > 0) {
    freeAdultPlaces += a;
    freeChildPlaces += c;
    freePlaces += a + c;
    ++abodesSinceOwnerChange;
  } else {
    // Each subtraction takes at most what is left: 5 places leaving when 3 are free gives 0.
    freeAdultPlaces -= a < freeAdultPlaces ? a : freeAdultPlaces;
    freeChildPlaces -= c < freeChildPlaces ? c : freeChildPlaces;
    freePlaces -= a + c < freePlaces ? a + c : freePlaces;
  }
  if (wonder) Step(wonders, sign);
  if (a + c > 0) {
    Step(abodesWithRoom, sign);
    if (sign > 0) {
      adultCapacity += a;
      childCapacity += c;
    } else {
      adultCapacity -= a < adultCapacity ? a : adultCapacity;
      childCapacity -= c < childCapacity ? c : childCapacity;
    }
  }
  if (typeIndex >= 0 && typeIndex < 16) {
    uint8_t& n = abodesByType[typeIndex];
    if (sign > 0) n = static_cast<uint8_t>(n + 1);
    else if (n > 0) n = static_cast<uint8_t>(n - 1);
  }
}

void TownStats::RecordDeath(int32_t reason, int32_t killer, int32_t now) {
  lastDeathTurn = now;
  ++unburied;
  // A killer outside 0..7, such as none, is booked under the neutral player.
  deathsByKiller[killer >= 0 && killer < 8 ? killer : kPeopleNeutralPlayer]++;
  if (reason >= 0 && reason < 10) deathsByReason[reason]++;
  deathsByJob[0]++;
  ++deaths;
}

void TownStats::CountDiscipleRole(int32_t role, int32_t sign) {
  // Role 0 means no role and is not counted; 1 to 12 are.
  if (role <= 0 || role >= kDiscipleRoles) return;
  uint8_t& n = disciplesByRole[role];
  if (sign > 0) n = static_cast<uint8_t>(n + 1);
  else if (n > 0) n = static_cast<uint8_t>(n - 1);
}

void TownStats::UpdateConsumptionAverages() {
  const uint32_t population = Population();
  if (population > 0) {
    const float perHead = foodThisPeriod / static_cast<float>(population);
    // An average of 0 means none yet, so the first period counts whole. Later ones weigh half: 2.0
    // followed by 4.0 gives 3.0, then another 4.0 gives 3.5.
    foodPerHead = foodPerHead != 0.0f ? (foodPerHead + perHead) * 0.5f : perHead;
  }
  workAverage = workAverage != 0.0f ? (workAverage + workThisPeriod) * 0.5f : workThisPeriod;
  foodThisPeriod = 0.0f;
  workThisPeriod = 0.0f;
}

// The order of these calls is the record's layout, so moving or dropping one misreads existing
// saves.
void TownStats::Archive(GameArchive& ar) {
  // The record's class words (written as 0, ignored when read).
  ar.Constant<uint32_t>(0);
  ar.Constant<uint32_t>(0);
  ar.Field(adults);
  ar.Field(children);
  ar.Field(abodesWithRoom);
  ar.Field(plannedBuildings);
  ar.Field(buildingSites);
  ar.Field(specialAbodes);
  ar.Field(specialBuildingSites);
  ar.Field(plannedKindA);
  ar.Field(plannedKindB);
  ar.Field(buildingSitesKindB);
  ar.Field(freePlaces);
  ar.Field(adultCapacity);
  ar.Field(deaths);
  ar.Field(childrenAdded);
  ar.Field(childCapacity);
  ar.Field(abodesSinceOwnerChange);
  ar.Field(wonders);
  ar.Field(freeAdultPlaces);
  ar.Field(freeChildPlaces);
  ar.Fields(bySex);
  ar.Fields(deathsByJob);
  ar.Fields(deathsByReason);
  ar.Fields(deathsByKiller);
  ar.Fields(disciplesByRole);
  ar.Field(lastDeathTurn);
  ar.Field(unburied);
  ar.Field(lastBuildingTurn);
  ar.Field(mealTotal);
  ar.Field(foodThisPeriod);
  ar.Field(workThisPeriod);
  ar.Field(foodPerHead);
  ar.Field(workAverage);
  ar.Field(carriedFood);
  ar.Field(carriedWood);
  ar.Field(siteAmount);
  ar.Field(spare);
  ar.Fields(abodesByType);
}
