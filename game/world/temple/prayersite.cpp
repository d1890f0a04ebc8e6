/*
 * Constructs the two inert prayer objects and looks up the site's mesh in its record.
 */
#include "game/world/temple/prayersite.h"

#include "game/core/balance/inforecords_town.h"
#include "game/world/things/globallists.h"

PrayerSite::PrayerSite(const MapCoords& at, GObjectInfo* record) : MultiMapFixed(at, record, 0.0f, 0.2f, 1.0f, 0) {
  // Not saved: it stays off the saved multi-cell list.
  TheGlobalLists().nodes[kGlobalListMultiMapFixed].RemoveAll(this);
}

int32_t PrayerSite::GetMeshIndex() {
  // A missing record or one of another type fails the cast, and the mesh falls back to 0.
  auto* record = dynamic_cast<GPrayerSiteInfo*>(info);
  return record != nullptr ? record->GetMeshIndex() : 0;
}

PrayerIcon::PrayerIcon(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale)
    : SingleMapFixed(at, record, newAngle, newScale) {}
