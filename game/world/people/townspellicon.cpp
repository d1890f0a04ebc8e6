/*
 * Ties a spell icon to the lists that hold it: construction puts it on the town's list and tells
 * the worship site its seed kind, and removal takes it off and has the site look at that kind
 * again. An icon at a town centre has a second tie, to the centre, which is cut before the town's.
 * Saving writes the seed kind and these links, and reading fails on a value out of range.
 */
#include "game/world/people/townspellicon.h"

#include <algorithm>
#include <string>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/people/town.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"

// ---------------------------------------------------------------- TownSpellIcon

TownSpellIcon::TownSpellIcon(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale,
                             int32_t newSeedKind, Town* owner)
    : SpellIcon(at, record, newAngle, newScale, 1.0f, 0), seedKind(newSeedKind), town(owner) {
  SetLife(1.0f);
  // Without a town the icon is still built, but it joins no list and no site hears of it.
  if (town == nullptr) return;
  town->spellIcons.insert(town->spellIcons.begin(), this);
  if (town->worshipSite != nullptr) town->worshipSite->AddSpellIcon(seedKind);
}

void TownSpellIcon::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  if (Town* owner = town) {
    // Cleared first, so GetPlayer gives null and IconPlayerNumber -1 while the calls below run.
    town = nullptr;
    auto& list = owner->spellIcons;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Comes after the erase, so the town's list no longer holds this icon when the site is asked
    // about its kind.
    if (owner->worshipSite != nullptr) owner->worshipSite->RemoveSpellIfUnused(seedKind);
  }
  SpellIcon::Remove(deleteNow);
}

GPlayer* TownSpellIcon::GetPlayer() { return town != nullptr && town->owner != nullptr ? town->owner->AsPlayer() : nullptr; }

GSpellSeedInfo* TownSpellIcon::SeedInfo() const {
  return seedKind >= 0 && seedKind < kSpellSeedInfoCount ? &SpellSeedInfoTable()[seedKind] : nullptr;
}

void TownSpellIcon::Archive(GameArchive& ar) {
  // Calls MultiMapFixed, not the direct base SpellIcon; the icon's own part comes last, through
  // ArchiveIconPart. Reading and writing share this one order.
  MultiMapFixed::Archive(ar);
  ar.Field(seedKind);
  if (ar.Reading() && ar.Ok() && (seedKind < 0 || seedKind >= kSpellSeedInfoCount)) {
    ar.Fail("a town spell icon's seed kind " + std::to_string(seedKind) + " is outside the table");
    return;
  }
  ar.Thing(town);
  ArchiveIconPart(ar);
}

int32_t TownSpellIcon::IconPlayerNumber() const {
  return town != nullptr && town->owner != nullptr ? CurrentGame().World().PlayerNumberOf(town->owner) : -1;
}

// ---------------------------------------------------------------- TownCentreSpellIcon

TownCentreSpellIcon::TownCentreSpellIcon(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale,
                                         int32_t newSeedKind, TownCentre* holder)
    : TownSpellIcon(at, record, newAngle, newScale, newSeedKind,
                    holder != nullptr ? dynamic_cast<Town*>(holder->town) : nullptr),
      centre(holder) {}

TownCentreSpellIcon* TownCentreSpellIcon::Create(const MapCoords& at, GObjectInfo* record, float angle,
                                                 int32_t seedKind, TownCentre* holder, float scale) {
  auto* icon = new (__FILE__, __LINE__) TownCentreSpellIcon(at, record, angle, scale, seedKind, holder);
  if (icon == nullptr) return nullptr;
  icon->InitDisplay(at);
  // The constructor took the town from the holder, so with no holder the graphic gets a null
  // owner.
  GameThing* owner = icon->town != nullptr ? icon->town->owner : nullptr;
  icon->MakeGraphic(owner);
  return icon;
}

void TownCentreSpellIcon::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  if (TownCentre* holder = centre) {
    // The town link is still set while the centre drops the icon; the base Remove cuts it
    // afterwards.
    centre = nullptr;
    holder->DropIcon(this);
  }
  TownSpellIcon::Remove(deleteNow);
}

int32_t TownCentreSpellIcon::GetIconPlace() const { return centre != nullptr ? centre->GetIconPlace(this) : 0; }

int32_t TownCentreSpellIcon::ShownPowerUp() const {
  // Searches from the top down: flags 1, 0, 1 give 2, and 1, 0, 0 give 0.
  for (int32_t n = kPowerUps - 1; n >= 0; --n)
    if (powerUps[n] != 0) return n;
  return -1;
}

void TownCentreSpellIcon::Archive(GameArchive& ar) {
  TownSpellIcon::Archive(ar);
  ar.Thing(centre);
  // Written as 3 and compared on reading, so a save with another number of flags fails before any
  // flag is read.
  int32_t count = kPowerUps;
  ar.Field(count);
  if (ar.Reading() && ar.Ok() && count != kPowerUps) {
    ar.Fail("a town centre icon's power-up flags are " + std::to_string(count) + ", not 3");
    return;
  }
  for (int32_t& flag : powerUps) {
    ar.Field(flag);
    if (ar.Reading() && ar.Ok() && flag != 0 && flag != 1) {
      ar.Fail("a town centre icon's power-up flag is " + std::to_string(flag) + ", not 0 or 1");
      return;
    }
  }
}
