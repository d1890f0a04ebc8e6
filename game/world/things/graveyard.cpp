/*
 * Creates graveyards, ties them to a town and counts their burials. Create builds one, sets up its
 * display and then joins the town, and that join records a first burial. AddBurial turns the count
 * into the number of graves shown. Evict undoes the join when the graveyard is removed, handing on
 * the town's current-graveyard role where another one qualifies.
 */
#include "game/world/things/graveyard.h"

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamearchive.h"
#include "game/world/things/displayobject.h"

int32_t GraveyardRecordFlags(GObjectInfo* record) { return record != nullptr ? record->GetFirstObjectValue() : 0; }

Graveyard* Graveyard::Create(const MapCoords& at, GObjectInfo* record, TownStandIn* home, float newAngle,
                             float newScale, float progress, int startAsSite) {
  auto* yard = new (__FILE__, __LINE__) Graveyard(at, record, home, newAngle, newScale, progress, startAsSite);
  if (yard == nullptr) return nullptr;
  // The display comes before the town: InitDisplay sets shownCount to 0, which would wipe the
  // grave that JoinTown's first burial shows.
  yard->InitDisplay(at);
  if (home != nullptr) yard->JoinTown(home);
  return yard;
}

void Graveyard::InitDisplay(const MapCoords& at) {
  Abode::InitDisplay(at);
  if (display != nullptr) display->shownCount = 0;
}

void Graveyard::JoinTown(TownStandIn* home) {
  // Without this check a second join would run AddBurial again and count one burial too many.
  if (home != nullptr && town == home) {
    for (int32_t i = 0; i < home->graveyardCount; ++i)
      if (home->graveyards[i] == this) return;
  }
  Abode::JoinTown(home);
  if (home == nullptr) return;
  home->AddGraveyard(this);
  if (home->currentGraveyard == nullptr) home->currentGraveyard = this;
  AddBurial();
}

void Graveyard::AddBurial() {
  if (town == nullptr || IsAlive() == 0) return;
  if (burialCount >= kMaxBurials) return;
  ++burialCount;
  const float shown = static_cast<float>(burialCount) * 0.18f;
  // Adding 0.5 before the cut rounds to nearest: 8 burials give 1.44 and show 1, 9 give 1.62 and
  // show 2, 50 show 9.
  int32_t n = static_cast<int32_t>(shown + 0.5f);
  if (n < 1) n = 1;
  if (display != nullptr) display->shownCount = n;
}

void Graveyard::Evict() {
  if (town == nullptr) return;
  Graveyard* replacement = nullptr;
  if (town->currentGraveyard == this) {
    for (int32_t i = 0; i < town->graveyardCount && replacement == nullptr; ++i) {
      Graveyard* other = town->graveyards[i];
      if (other != this && other->IsAlive() != 0 && (GraveyardRecordFlags(other->info) & (0x004 | 0x200)) != 0)
        replacement = other;
    }
  }
  town->currentGraveyard = nullptr;
  town->currentGraveyard = replacement;
  town->RemoveGraveyard(this);
  EvictAllInhabitants();
  // It leaves the town's buildings too (its town is gone by the abode's
  // removal, which would otherwise leave it listed there once freed).
  town->RemoveBuilding(this);
  town = nullptr;
}

void Graveyard::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Evict();
  Abode::Remove(deleteNow);
}

void Graveyard::Archive(GameArchive& ar) {
  Abode::Archive(ar);
  ar.Field(burialCount);
}

