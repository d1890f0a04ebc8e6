// The wonder: its strength on its owner's tribe multiplier.
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"

Wonder* Wonder::Create(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle, float scale,
                       float progress, int startAsSite) {
  auto* w = new (__FILE__, __LINE__) Wonder(at, record, home, angle, scale, progress, startAsSite);
  if (w == nullptr) return nullptr;
  // Strength must be set before ApplyStrength, which passes it on; a wonder that is still a site
  // gets no credit here and waits for CompleteConstruction.
  w->strength = scale;
  w->InitDisplay(at);
  w->ApplyStrength();
  return w;
}

// The tribe comes from the record's place in the abode table, which holds equal runs of records
// per tribe: index kAbodeRecordsPerTribe is the first of tribe 1. A missing record or one outside
// the nine runs gives -1.
int32_t Wonder::GetTribe() {
  auto* record = dynamic_cast<GAbodeInfo*>(info);
  if (record == nullptr) return -1;
  const auto index = record - AbodeInfoTable();
  if (index < 0 || index >= 9 * kAbodeRecordsPerTribe) return -1;
  return static_cast<int32_t>(index / kAbodeRecordsPerTribe);
}

int32_t Wonder::GetDisplayKind() {
  const int32_t tribe = GetTribe();
  return tribe == 1 || tribe == 2 || tribe == 5 || tribe == 6 ? 0 : 1;
}

// A creditedPlayer of 0 or more means the strength is already counted, so repeated calls add
// nothing.
void Wonder::ApplyStrength() {
  auto* t = dynamic_cast<Town*>(town);
  const int32_t tribe = GetTribe();
  if (creditedPlayer >= 0 || t == nullptr || tribe < 0 || IsBuilt() == 0 || (flags & kThingRemoved) != 0) return;
  creditedPlayer = t->OwnerNumber();
  CurrentGame().Towns().AddTribeMultiplier(creditedPlayer, tribe, strength);
}

// Takes the strength from the player remembered at crediting, not the town's present owner.
// Strength and record must not change in between, or the two amounts would not cancel.
void Wonder::WithdrawStrength() {
  if (creditedPlayer < 0) return;
  CurrentGame().Towns().AddTribeMultiplier(creditedPlayer, GetTribe(), -strength);
  creditedPlayer = -1;
}

int Wonder::CompleteConstruction() {
  const int result = Abode::CompleteConstruction();
  ApplyStrength();
  return result;
}

void Wonder::EvictAllInhabitants() {
  WithdrawStrength();
  Abode::EvictAllInhabitants();
}

// Eviction withdraws the strength while the wonder is still whole; a later eviction finds -1 and
// withdraws nothing more.
void Wonder::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  EvictAllInhabitants();
  Abode::Remove(deleteNow);
}

void Wonder::Archive(GameArchive& ar) {
  Abode::Archive(ar);
  // Older saves lack both fields, so they keep the values they had.
  if (!ar.Since(kSaveFormatTownBuildings)) return;
  ar.Field(strength);
  ar.Field(creditedPlayer);
  // Accepts -1 (not credited) and players 0 to 7; 8 fails the load.
  if (ar.Reading() && ar.Ok() && (creditedPlayer < -1 || creditedPlayer >= 8)) {
    ar.Fail("a wonder's credited player " + std::to_string(creditedPlayer) + " is not a player");
    return;
  }
}
