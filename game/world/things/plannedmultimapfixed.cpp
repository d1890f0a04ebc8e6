/*
 * Carries a building's plan from its making, through the work on its site, to the handover of that
 * site to the finished building. Plan and site point at each other: the destructor, HandOverSite
 * and Archive each keep the two links in step. Until the handover the plan owns the site; after it
 * the plan's site is null and the building holds it.
 */
#include "game/world/things/plannedmultimapfixed.h"

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gdata.h"
#include "game/world/things/fixed.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/towns.h"

namespace {

// Answers 0 while there is no game data, so a plan can be made before a game runs.
int32_t CurrentTurn() {
  GData* data = GetGameData();
  return data != nullptr ? data->gameTurn : 0;
}

}  // namespace

PlannedMultiMapFixed::PlannedMultiMapFixed(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale)
    : angle(newAngle), scale(newScale), creationTurn(CurrentTurn()), info(record) {
  position = at;
}

PlannedMultiMapFixed::PlannedMultiMapFixed(MultiMapFixed* building)
    : angle(building->GetAngle()),
      scale(building->GetScale()),
      buildingFlag((building->stateFlags & kPlannedFromFlaggedBuilding) != 0 ? 1 : 0),
      creationTurn(CurrentTurn()),
      info(building->info) {
  position = building->position;
}

PlannedMultiMapFixed::~PlannedMultiMapFixed() {
  // A site never handed over goes with its plan (a refused load leaves the
  // records it built to the load's own clean-up).
  // A site a building has taken is the building's now.
  const bool taken = site != nullptr && site->building != nullptr && site->building->buildingSite == site;
  // The back link goes first, so that the site does not point at a plan that is half destroyed
  // while it is being removed.
  if (site != nullptr && site->plan == this) site->plan = nullptr;
  if (site != nullptr && !taken && !GameOSFile::Discarding()) site->Remove(false);
  site = nullptr;
}

void PlannedMultiMapFixed::HandOverSite(MultiMapFixed* building) {
  if (building == nullptr) return;
  // A different site the building already had is removed before its pointer is overwritten, since
  // nothing here would reach it afterwards. The same site passed again is kept.
  if (building->buildingSite != nullptr && building->buildingSite != site) building->buildingSite->Remove(false);
  building->buildingSite = site;
  if (site != nullptr) {
    site->building = building;
    site->plan = nullptr;
  }
  // Clearing the link ends the plan's ownership; the destructor then finds no site to remove.
  site = nullptr;
  if (Town* town = GetTown()) CurrentGame().Towns().TownRegistersBuilding(town, building);
}

float PlannedMultiMapFixed::GetFlaggedInfoValue() {
  return buildingFlag != 0 && info != nullptr ? MultiMapFixedCapacityFactor(info) : 0.0f;
}

const char* PlannedMultiMapFixed::GetName() { return info != nullptr ? info->GetName() : ""; }

BuildingSite* PlannedMultiMapFixed::CreateBuildingSite() {
  return new (__FILE__, __LINE__) StandardBuildingSite(this);
}

void PlannedMultiMapFixed::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  ar.Field(angle);
  ar.Field(scale);
  ar.Field(buildingFlag);
  ar.Field(spareValue);
  ar.Field(creationTurn);
  ar.OwnedThing(site);
  ar.Info(info, "a plan");
  // The site's link back to its plan is set again here after a load.
  if (ar.Reading() && site != nullptr) site->plan = this;
}

