/*
 * Turns a standing abode into a plan and a plan back into a building, moving the footpath link
 * along each time. CreateFromAbode takes the link from the abode; BuildAbode makes the building
 * through the virtual MakeBuilding, hands over the site and the link, then removes the plan.
 * CreateForTown, CreateFromAbode and AfterLoad put a plan on its town's list, and Remove takes it
 * off.
 */
#include "game/world/things/plannedabode.h"

#include <cstdio>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/mapsearch.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"
#include "game/world/things/footpath.h"

PlannedAbode::PlannedAbode(const MapCoords& at, GObjectInfo* record, TownStandIn* home, float newAngle, float newScale)
    : PlannedMultiMapFixed(at, record, newAngle, newScale), town(home) {}

PlannedAbode* PlannedAbode::Create(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle,
                                   float scale) {
  return new (__FILE__, __LINE__) PlannedAbode(at, record, home, angle, scale);
}

PlannedAbode* PlannedAbode::CreateForTown(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle,
                                          float scale) {
  PlannedAbode* plan = Create(at, record, home, angle, scale);
  if (plan != nullptr && home != nullptr) home->AddPlan(plan);
  return plan;
}

PlannedAbode* PlannedAbode::CreateFromAbode(Abode* abode) {
  if (abode == nullptr) return nullptr;
  PlannedAbode* plan = nullptr;
  // The class chosen here decides which MakeBuilding runs later and which save type is written.
  if (abode->IsTownCentre() != 0) {
    plan = new (__FILE__, __LINE__)
        PlannedTownCentre(abode->position, abode->info, abode->town, abode->GetAngle(), abode->GetScale());
  } else {
    plan = new (__FILE__, __LINE__)
        PlannedAbode(abode->position, abode->info, abode->town, abode->GetAngle(), abode->GetScale());
  }
  if (plan == nullptr) return nullptr;
  // An abode without kFixedBuilt gives 0, so BuildAbode will not set the repair flag on its
  // replacement.
  plan->buildingFlag = (abode->stateFlags & kFixedBuilt) != 0 ? 1 : 0;
  plan->footpathLink = abode->footpathLink;
  // The link is moved, not shared: from here the plan is its one holder of the two.
  abode->footpathLink = nullptr;
  if (abode->town != nullptr) abode->town->AddPlan(plan);
  return plan;
}

// The place is tested only here; Build and BuildAbode go straight to making the building.
MultiMapFixed* PlannedAbode::TryBuild(float progress) {
  auto* record = dynamic_cast<GAbodeInfo*>(info);
  if (!Abode::CanBuildAt(record, position, angle, scale)) return nullptr;
  return BuildAbode(progress);
}

// The progress value is ignored: TryBuild(0.5) starts the same building as Build(). When
// MakeBuilding fails, the plan keeps its link and its place on the town's list, so it can be tried
// again.
Abode* PlannedAbode::BuildAbode(float /*progress*/) {
  auto* record = dynamic_cast<GAbodeInfo*>(info);
  if (record == nullptr || (flags & kThingRemoved) != 0) return nullptr;
  Abode* made = MakeBuilding(record);
  if (made == nullptr) return nullptr;
  made->SetAngle(angle);
  if (buildingFlag != 0) made->stateFlags = static_cast<uint8_t>(made->stateFlags | kFixedRepairWanted);
  HandOverSite(made);
  // A building that already has a link keeps it, and the plan's own then goes in Remove. When the
  // link does pass over, the plan's pointer must be cleared before Remove, which would otherwise
  // remove the link the building just took.
  if (made->footpathLink == nullptr) {
    made->footpathLink = footpathLink;
    footpathLink = nullptr;
  }
  Remove(false);
  return made;
}

Abode* PlannedAbode::MakeBuilding(GAbodeInfo* record) {
  return CreateAbode(position, record, town, angle, scale, 0.0f, 0.0f, 0.0f, 1, 0);
}

MultiMapFixed* PlannedAbode::Build() { return BuildAbode(0.0f); }

PlannedTownCentre* PlannedTownCentre::CreateForTown(const MapCoords& at, GAbodeInfo* record, TownStandIn* home,
                                                    float angle, float scale) {
  auto* plan = new (__FILE__, __LINE__) PlannedTownCentre(at, record, home, angle, scale);
  if (plan != nullptr && home != nullptr) home->AddPlan(plan);
  return plan;
}

// BuildAbode calls this, so a centre gets the same angle, repair flag, site and link steps, all
// after its water point and attachments are set.
Abode* PlannedTownCentre::MakeBuilding(GAbodeInfo* record) {
  TownCentre* made = TownCentre::Create(position, record, town, angle, scale, 0.0f, 1);
  if (made == nullptr) return nullptr;
  made->FindWaterPoint();
  made->AddAttachments();
  return made;
}

void PlannedAbode::Remove(bool deleteNow) {
  // A repeated call stops here, before the town's list or the link is touched again.
  if ((flags & kThingRemoved) != 0) return;
  if (town != nullptr) town->RemovePlan(this);
  ReleaseFootpathLink();
  GameThingWithPos::Remove(deleteNow);
}

// After an ordinary Remove the link pointer is already null, and the release does nothing.
PlannedAbode::~PlannedAbode() {
  // A plan deleted without being removed (with its town, as the world is
  // wiped) still owns the link; a refused load frees its own records.
  if (!GameOSFile::Discarding()) ReleaseFootpathLink();
  footpathLink = nullptr;
}

void PlannedAbode::ReleaseFootpathLink() {
  // A link no building took goes with the plan, while the game resets too:
  // nothing else holds it (its footpaths are on the game's list).
  if (footpathLink != nullptr && (footpathLink->flags & kThingRemoved) == 0) footpathLink->Remove(false);
  footpathLink = nullptr;
}

Town* PlannedAbode::GetTown() { return dynamic_cast<Town*>(town); }

void PlannedAbode::Archive(GameArchive& ar) {
  PlannedMultiMapFixed::Archive(ar);
  ar.Thing(town);
  ar.Thing(footpathLink);
}

void PlannedAbode::AfterLoad() {
  PlannedMultiMapFixed::AfterLoad();
  if (town != nullptr) town->AddPlan(this);
}

int PlannedAbode::WriteSetupLine(std::string* out, const MapCoords* offset) {
  auto* record = dynamic_cast<GAbodeInfo*>(info);
  // MarkVisited comes last so that a plan failing the earlier tests is not marked as written.
  if (record == nullptr || out == nullptr || MarkVisited() == 0) return 0;
  const std::string name = AbodeSetupName(record);
  if (name.empty()) return 0;
  char line[256];
  // A plan without a town writes -1; a scale of 1.0 is written as 1000.
  std::snprintf(line, sizeof line, "CREATE_PLANNED_ABODE(%d, %s, \"%s\", %d, %d, 0, 0)\n",
                town != nullptr ? town->number : -1, SetupPositionText(position, offset).c_str(), name.c_str(),
                SetupThousandths(angle), SetupThousandths(scale));
  *out += line;
  return 1;
}
