/*
 * Keeps a worship site's upgrades in a singly linked list that runs through the upgrades
 * themselves, with its head and count on the site. Create links an upgrade at the head and Remove
 * unlinks it, and both adjust the count. ReleaseUpgrades cuts the whole list loose when the site
 * goes, leaving the upgrades in the world without an owner.
 */
#include "game/world/features/worshipsiteupgrade.h"

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/plannedfeature.h"

WorshipSiteUpgrade* WorshipSiteUpgrade::Create(const MapCoords& at, GFeatureInfo* record, WorshipSite* owner,
                                               float angle, float scale, float builtFraction,
                                               int underConstruction) {
  if (record == nullptr) return nullptr;
  auto* made = new (__FILE__, __LINE__)
      WorshipSiteUpgrade(at, record, owner, angle, scale, builtFraction, underConstruction);
  if (made == nullptr) return nullptr;
  // Without an owner the upgrade is still made, but it stands in no list.
  if (owner != nullptr) {
    made->nextUpgrade = owner->upgrades;
    owner->upgrades = made;
    ++owner->upgradeCount;
  }
  made->InitDisplay(at);
  return made;
}

void WorshipSiteUpgrade::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  if (site != nullptr) {
    // Walking the links rather than the upgrades lets the head be unlinked like any other entry.
    for (WorshipSiteUpgrade** at = &site->upgrades; *at != nullptr; at = &(*at)->nextUpgrade) {
      if (*at != this) continue;
      *at = nextUpgrade;
      --site->upgradeCount;
      break;
    }
  }
  site = nullptr;
  nextUpgrade = nullptr;
  Feature::Remove(deleteNow);
}

// The site's player is its temple's (the temple part itself answers none).
GPlayer* WorshipSiteUpgrade::GetPlayer() {
  // The player is looked up through the site at each call, so the answer follows a change of the
  // site's player.
  return site != nullptr ? CurrentGame().World().PlayerRecord(site->PlayerNumber()) : GameThing::GetPlayer();
}

int WorshipSiteUpgrade::WriteSetupLine(std::string* /*out*/, const MapCoords* /*offset*/) {
  MarkVisited();
  return 0;
}

GameThingWithPos* WorshipSiteUpgrade::ReplaceWithPlan() {
  // The plan is made before Remove, which clears the site pointer the plan needs; if it cannot be
  // made, the upgrade stays.
  auto* plan =
      new (__FILE__, __LINE__) PlannedWorshipSiteUpgrade(position, info, site, GetAngle(), GetScale());
  if (plan == nullptr) return nullptr;
  Remove(false);
  return plan;
}

void ReleaseUpgrades(WorshipSite* site) {
  if (site == nullptr) return;
  for (WorshipSiteUpgrade* u = site->upgrades; u != nullptr;) {
    // The next link is read before it is cleared below, or the walk would end after one upgrade.
    WorshipSiteUpgrade* next = u->nextUpgrade;
    // With no site set, a later Remove of this upgrade skips the list and does not touch the
    // departed site.
    u->site = nullptr;
    u->nextUpgrade = nullptr;
    u = next;
  }
  site->upgrades = nullptr;
  site->upgradeCount = 0;
}
