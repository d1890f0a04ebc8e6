/*
 * Runs a spell icon at a worship site: it gathers charge up to the cost of its spell, then gives
 * the spell's seed to the hand that charges it. Click and StartCharging begin the work, Charge
 * fills the store, and ProcessTurn or a further click hands over the seed. While charging, the
 * flag, the charger and the level belong together and are reset together. The site lists its icons
 * and supplies prayer; an icon without a site lives on the charge it already holds.
 */
#include "game/world/temple/worshipicon.h"

#include <algorithm>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/world/magic/seedgraphic.h"
#include "game/world/people/people.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipsite.h"

// The base is built before the site member is set, so angle and scale are read from the owner
// argument; without an owner they are 0 and 1.
WorshipSpellIcon::WorshipSpellIcon(const MapCoords& at, int32_t newSeedKind, WorshipSite* owner, int32_t newSpot,
                                   float progress, int startAsSite)
    : SpellIcon(at, SpellIconInfoTable(), owner != nullptr ? owner->angle : 0.0f,
                    owner != nullptr ? owner->scale : 1.0f, progress, startAsSite),
      seedKind(newSeedKind),
      site(owner),
      spot(static_cast<int16_t>(newSpot)) {
  SetLife(1.0f);
  savedScale = scale;
}

WorshipSpellIcon* WorshipSpellIcon::Create(const MapCoords& at, int32_t newSeedKind, WorshipSite* owner,
                                           int32_t newSpot, float progress, int startAsSite) {
  auto* icon = new (__FILE__, __LINE__) WorshipSpellIcon(at, newSeedKind, owner, newSpot, progress, startAsSite);
  if (icon == nullptr) return nullptr;
  icon->InitDisplay(at);
  // The newest icon goes to the front of the site's list, so the list runs from newest to oldest.
  if (owner != nullptr) owner->icons.insert(owner->icons.begin(), icon);
  icon->MakeGraphic(CurrentGame().World().PlayerThing(icon->PlayerNumber()));
  return icon;
}

void WorshipSpellIcon::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  // The icon leaves the site's list before the base removal, so the site keeps no pointer to an
  // icon that is gone.
  if (site != nullptr) {
    auto& list = site->icons;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    site = nullptr;
  }
  SpellIcon::Remove(deleteNow);
}

void WorshipSpellIcon::Archive(GameArchive& ar) {
  MultiMapFixed::Archive(ar);
  ar.Field(seedKind);
  // Tested on reading only, and before the remaining fields: a kind outside the seed table fails
  // the load here.
  if (ar.Reading() && ar.Ok() && (seedKind < 0 || seedKind >= kSpellSeedInfoCount)) {
    ar.Fail("a worship icon's spell seed kind " + std::to_string(seedKind) + " is past the table");
    return;
  }
  ar.Field(removalCountdown);
  ar.Thing(site);
  ar.Field(savedScale);
  ar.Field(chargeStartTurn);
  ar.Field(spot);
  ar.Field(charging);
  ar.Field(level);
  // The charger is a hand's interface status, a saved thing of its own.
  ar.Thing(charger);
  ar.Field(storedCharge);
  int32_t seeds = 0;
  ar.Count(seeds, 0, "worship icon seeds");
  ArchiveIconPart(ar);
}

GSpellSeedInfo* WorshipSpellIcon::SeedInfo() const {
  return seedKind >= 0 && seedKind < kSpellSeedInfoCount ? &SpellSeedInfoTable()[seedKind] : nullptr;
}

int32_t WorshipSpellIcon::PlayerNumber() const { return site != nullptr ? site->PlayerNumber() : 7; }

int32_t WorshipSpellIcon::SpellOfLevel(int32_t forLevel) const {
  GSpellSeedInfo* seed = SeedInfo();
  if (seed == nullptr) return -1;
  // Levels 0 to 2 pick a power-up if the seed has one there. Level -1, the idle value, and an
  // empty power-up both fall back to the main spell.
  if (forLevel >= 0 && forLevel <= 2 && seed->PowerUpMagicType(forLevel) > 0) return seed->PowerUpMagicType(forLevel);
  return seed->MainMagicType();
}

// The seed row holds the charge its spells cost: the main spell's, and
// each power-up's (the main spell's where a power-up is empty).
float WorshipSpellIcon::CostOfLevel(int32_t forLevel) const {
  GSpellSeedInfo* seed = SeedInfo();
  if (seed == nullptr) return 0.0f;
  // This must stay the same test as in SpellOfLevel, or an icon would charge the cost of one spell
  // and give another.
  if (forLevel >= 0 && forLevel <= 2 && seed->PowerUpMagicType(forLevel) > 0)
    return seed->own.F32(52 + 4 * static_cast<uint32_t>(forLevel));
  return seed->own.F32(12);
}

int WorshipSpellIcon::GetChargingFlagFor(GameThing* asker) const {
  // A null asker asks whether anyone is charging; another asker gets the flag only if it is the
  // charger itself.
  if (asker != nullptr && asker != charger) return 0;
  return charging;
}

float WorshipSpellIcon::Charge(float amount) {
  const float cost = GetCost();
  if (cost >= amount + storedCharge) {
    storedCharge += amount;
    return amount;
  }
  // Only what still fits is taken, and the caller learns how much: with a cost of 100 and 90
  // stored, an offer of 25 takes 10.
  const float took = cost - storedCharge;
  storedCharge = cost;
  return took;
}

float WorshipSpellIcon::Withdraw(float amount) {
  const float taken = std::min(amount, storedCharge);
  storedCharge -= taken;
  return taken;
}

float WorshipSpellIcon::UseCharge(float amount) {
  if (site != nullptr) return site->UsePrayerUnlessFree(amount);
  return Withdraw(amount);
}

bool WorshipSpellIcon::IsReadyToCollect(GameThing* status) {
  return GetCostRemaining() <= 0.0f && !HasLiveSeed() && status != nullptr &&
         CurrentGame().World().ChargerCanCollect(status);
}

int WorshipSpellIcon::GiveSeedToHand(GameThing* status) {
  // The store is emptied only after the hand has accepted the seed; a refusal keeps the charge for
  // another try.
  if (status == nullptr || CurrentGame().Magic().GiveIconSeedToHand(this, status) == 0) return 0;
  storedCharge = 0.0f;  // the seed took it
  return 1;
}

bool WorshipSpellIcon::CanStartCharging(GameThing* status, int32_t forLevel, bool needCapacity) {
  if (charging != 0 || HasLiveSeed()) return false;
  if (!CurrentGame().World().PlayerMayUseSpell(CurrentGame().World().StatusPlayerNumber(status), SpellOfLevel(forLevel)))
    return false;
  // With a site, stored charge does not matter here; without one, the icon can start only on
  // charge left in its store.
  if (site != nullptr) return !needCapacity || site->GetPrayerCapacity() > 0.0f;
  return storedCharge != 0.0f;
}

int WorshipSpellIcon::StartCharging(GameThing* status, int32_t forLevel, bool needCapacity) {
  if (charging != 0) return 0;
  if (storedCharge == 0.0f && (site == nullptr || (needCapacity && site->GetPrayerCapacity() <= 0.0f))) return 0;
  level = forLevel;
  charging = 1;
  charger = status;
  chargeStartTurn = PeopleTurn();
  // An icon that is already full gives its seed at once instead of waiting for its next turn.
  if (IsReadyToCollect(status)) GiveSeedToHand(status);
  return 1;
}

int WorshipSpellIcon::StopCharging(GameThing* asker) {
  // Only the current charger can stop the charging, so another hand's click falls through without
  // disturbing it.
  if (asker != charger || (charging == 0 && storedCharge == 0.0f)) return 0;
  charging = 0;
  level = -1;
  charger = nullptr;
  // The charge returns to the site's reserve before Withdraw empties the store; in the other order
  // nothing would be returned.
  if (site != nullptr) site->prayerReserve += storedCharge;
  Withdraw(storedCharge);
  return 1;
}

int WorshipSpellIcon::Click(GameThing* status) {
  // The order decides what a click means: collect a finished seed, else stop one's own charging,
  // else start on the main spell.
  if (IsReadyToCollect(status)) return GiveSeedToHand(status);
  if (StopCharging(status) != 0) return 1;
  if (CanStartCharging(status, -1, false)) return StartCharging(status, -1, false);
  return 0;
}

float WorshipSpellIcon::GetChargeProgress() const {
  const float cost = GetCost();
  return cost > 0.0f ? storedCharge / cost : 0.0f;
}

float WorshipSpellIcon::GetChargeProgressFor(GameThing* asker) const {
  return GetChargingFlagFor(asker) != 0 ? GetChargeProgress() : 0.0f;
}

float WorshipSpellIcon::GetTurnsToCharge() const {
  if (site == nullptr) return -1.0f;
  // With a cost of 100, 40 stored and a capacity of 20, 40 is missing; at a rate of 5 that takes 8
  // turns. The answer is 0 when the capacity covers the rest, and -1 when there is no site or no
  // rate.
  const float c = (CostOfLevel(-1) - storedCharge) - site->GetPrayerCapacity();
  if (c <= 0.0f) return 0.0f;
  const float rate = site->GetPrayerRate();
  return rate != 0.0f ? c / rate : -1.0f;
}

float WorshipSpellIcon::GetChargeFraction() const {
  const float cost = CostOfLevel(-1);
  float a = storedCharge + 0.001f;
  if (site != nullptr) {
    a += site->prayerReserve + site->GetPrayerRoom();
    if (a < cost && site->GetPrayerRate() == 0.0f) return 0.0f;
  }
  // The small amount on both sides avoids a division by zero. The result is not capped: 150
  // available for a cost of 100 gives about 1.5.
  return a / (cost + 0.001f);
}

void WorshipSpellIcon::StartRemoval() {
  if (removalCountdown != 0) return;
  savedScale = scale;
  // The countdown is in turns: ProcessTurn removes the icon on the 1000th call unless
  // CancelRemoval comes first.
  removalCountdown = 1000;
}

void WorshipSpellIcon::CancelRemoval() {
  if (removalCountdown == 0) return;
  scale = savedScale;
  removalCountdown = 0;
}

int WorshipSpellIcon::ProcessTurn() {
  if (graphic != nullptr && graphic->level != level) graphic->SetLevel(level);
  if (removalCountdown != 0) {
    const int16_t was = removalCountdown--;
    if (was == 1) {
      Remove(false);
      // Returns straight after the removal, so the charging steps below never run on a removed
      // icon.
      return 3;
    }
  }
  if (charging == 0) return 1;
  if (GetCostRemaining() > 0.0f) return 1;
  if (IsReadyToCollect(charger)) GiveSeedToHand(charger);
  // Charging ends once the cost is met, even if the hand could not take the seed; the charge then
  // stays in the store. The graphic follows the reset level on the next turn.
  charging = 0;
  charger = nullptr;
  level = -1;
  return 1;
}
