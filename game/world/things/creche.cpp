/*
 * Keeps a town's currentCreche pointing at a creche that can serve: the first to join takes the
 * place, and a creche that empties or goes hands it on.
 */
#include "game/core/balance/inforecords_town.h"
#include "game/world/things/abode.h"

namespace {

// The abode-kind bits a creche's kind carries (68 = 64 | 4).
constexpr int32_t kCrecheBits = 4 | 64;

}  // namespace

// Both bits must be set: a kind with 4 alone masks to 4, not 68, and is passed over. Null when no
// other creche qualifies.
Abode* NextCurrentCreche(TownStandIn* town, Abode* leaving) {
  if (town == nullptr) return nullptr;
  for (MultiMapFixed* building : town->buildings) {
    Abode* abode = building != nullptr ? building->AsAbode() : nullptr;
    if (abode == nullptr || abode == leaving || (abode->flags & kThingRemoved) != 0) continue;
    auto* record = dynamic_cast<GAbodeInfo*>(abode->info);
    if (record == nullptr || (record->AbodeKind() & kCrecheBits) != kCrecheBits) continue;
    if (abode->IsServiceable() != 0) return abode;
  }
  return nullptr;
}

void Creche::JoinTown(TownStandIn* home) {
  Abode::JoinTown(home);
  if (home != nullptr && home->currentCreche == nullptr) home->currentCreche = this;
}

void Creche::EvictAllInhabitants() {
  // The leaving creche is excluded by name, since it may still stand in the town's building list.
  if (town != nullptr && town->currentCreche == this) town->currentCreche = NextCurrentCreche(town, this);
  Abode::EvictAllInhabitants();
}

void Creche::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  EvictAllInhabitants();
  Abode::Remove(deleteNow);
}
