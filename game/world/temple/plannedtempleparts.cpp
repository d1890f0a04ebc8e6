/*
 * Turns three kinds of plan into buildings under construction. Each checks the place, has the
 * building's own Create make it, and then hands over the plan's site. The town's heart does more:
 * it finds or makes the player's temple, ties the new heart to the town and removes its own plan.
 * It also keeps itself in the town's list of plans, when made, removed and loaded.
 */
#include "game/world/temple/plannedtempleparts.h"

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/world/people/town.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipsite.h"

// ---------------------------------------------------------------- the temple's heart

MultiMapFixed* PlannedCitadelHeart::TryBuild(float progress) {
  auto* record = dynamic_cast<GCitadelHeartInfo*>(info);
  if (record == nullptr || !CitadelPartCanPlaceAt(record, position)) return nullptr;
  CitadelHeart* heart = CitadelHeart::Create(position, record, citadel, angle, scale, progress, 1);
  if (heart != nullptr) HandOverSite(heart);
  return heart;
}

// ---------------------------------------------------------------- a town's heart

PlannedTownCitadelHeart::PlannedTownCitadelHeart(const MapCoords& at, GObjectInfo* record, Town* home, float newAngle,
                                                 float newScale)
    : PlannedMultiMapFixed(at, record, newAngle, newScale), town(home) {
  if (town != nullptr) town->AddPlan(this);
}

void PlannedTownCitadelHeart::Remove(bool deleteNow) {
  // This guard keeps a repeated call from leaving the town's list twice.
  if ((flags & kThingRemoved) != 0) return;
  if (town != nullptr) town->RemovePlan(this);
  GameThingWithPos::Remove(deleteNow);
}

MultiMapFixed* PlannedTownCitadelHeart::TryBuild(float builtFraction) {
  if (!CitadelPartCanPlaceAt(info, position)) return nullptr;
  return MakeHeart(builtFraction);
}

CitadelHeart* PlannedTownCitadelHeart::MakeHeart(float progress) {
  auto* record = dynamic_cast<GCitadelHeartInfo*>(info);
  if (town == nullptr || record == nullptr) return nullptr;
  const int32_t player = town->OwnerNumber();
  // Of also answers null for a number out of range, so without this test such a player would be
  // given a new temple below.
  if (player < 0 || player >= kTemplePlayers) return nullptr;
  Temples* temples = BoundTemples();
  Citadel* temple = temples != nullptr ? temples->Of(player) : nullptr;
  if (temple == nullptr) temple = new (__FILE__, __LINE__) Citadel(position, player);
  if (temple == nullptr) return nullptr;
  CitadelHeart* heart = CitadelHeart::Create(position, record, temple, angle, scale, progress, 1);
  if (heart == nullptr) return nullptr;
  heart->town = town;
  // A building flag on the plan becomes the heart's wish for repair; the OR keeps the state bits
  // that Create has set.
  if (buildingFlag != 0) heart->stateFlags = static_cast<uint8_t>(heart->stateFlags | kFixedRepairWanted);
  HandOverSite(heart);
  // The plan goes last and only on success: each failure above returns with it still in the town's
  // list.
  Remove(false);
  return heart;
}

void PlannedTownCitadelHeart::Archive(GameArchive& ar) {
  PlannedMultiMapFixed::Archive(ar);
  ar.Thing(town);
}

void PlannedTownCitadelHeart::AfterLoad() {
  PlannedMultiMapFixed::AfterLoad();
  // A plan made by the default constructor has joined no town, so it joins here, once Archive has
  // read the town link.
  if (town != nullptr) town->AddPlan(this);
}

// ---------------------------------------------------------------- a worship site

MultiMapFixed* PlannedWorshipSite::TryBuild(float builtFraction) {
  // A refused place returns before anything is made, so the plan keeps its site and can be tried
  // again.
  if (!CitadelPartCanPlaceAt(info, position)) return nullptr;
  WorshipSite* made = WorshipSite::Create(position, citadel, tribeIndex, angle, scale, builtFraction, 1);
  if (made != nullptr) HandOverSite(made);
  return made;
}

void PlannedWorshipSite::Archive(GameArchive& ar) {
  PlannedCitadelPart::Archive(ar);
  ar.Field(tribeIndex);
}
