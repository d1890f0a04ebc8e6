/*
 * Puts up a feature or a worship site upgrade where its plan stands, provided the footprint is
 * free, and hands the site over to what was made.
 */
#include "game/world/things/plannedfeature.h"

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamearchive.h"
#include "game/world/features/feature.h"
#include "game/world/features/worshipsiteupgrade.h"
#include "game/world/mapsearch.h"
#include "game/world/temple/worshipsite.h"

namespace {

// The null test must come first, as the mesh index is read from the record.
bool FootprintFree(GObjectInfo* record, const MapCoords& at, float angle, float scale) {
  return record != nullptr && CanPlaceBuildingMesh(at, record->GetMeshIndex(), angle, scale) != 0;
}

}  // namespace

MultiMapFixed* PlannedFeature::TryBuild(float builtFraction) {
  auto* record = dynamic_cast<GFeatureInfo*>(info);
  // Null can mean a record of another kind as well as a blocked place.
  if (record == nullptr || !FootprintFree(record, position, angle, scale)) return nullptr;
  Feature* made = Feature::Create(position, record, angle, scale, builtFraction, 1);
  if (made != nullptr) HandOverSite(made);
  return made;
}

MultiMapFixed* PlannedWorshipSiteUpgrade::TryBuild(float builtFraction) {
  auto* record = dynamic_cast<GFeatureInfo*>(info);
  if (record == nullptr || !FootprintFree(record, position, angle, scale)) return nullptr;
  auto* owner = dynamic_cast<WorshipSite*>(worshipSite);
  // A site marked removed counts as none: the upgrade is still created, but with a null owner.
  if (owner != nullptr && (owner->flags & kThingRemoved) != 0) owner = nullptr;
  WorshipSiteUpgrade* made = WorshipSiteUpgrade::Create(position, record, owner, angle, scale, builtFraction, 1);
  if (made != nullptr) HandOverSite(made);
  return made;
}

void PlannedWorshipSiteUpgrade::Archive(GameArchive& ar) {
  PlannedFeature::Archive(ar);
  ar.Thing(worshipSite);
}
