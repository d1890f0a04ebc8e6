// A worship site's upgrades: scenery features that belong to the site, kept
// in the site's list, built from their plans like any building. A saved
// upgrade keeps the feature's record (116) and comes back a plain feature
// of nobody's, without its site.
// Contract: main (game) thread. GAME STATE: made from a plan when its site
// completes, in the game turn.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/features/feature.h"

class GWorshipSiteUpgradeInfo;
class WorshipSite;

class WorshipSiteUpgrade : public Feature {
 public:
  WorshipSiteUpgrade(const MapCoords& at, GObjectInfo* record, WorshipSite* owner, float newAngle, float newScale,
                     float builtFraction, int underConstruction)
      : Feature(at, record, newAngle, newScale, builtFraction, underConstruction), site(owner) {}
  // On the head of the site's list (none without a site), then the display set-up.
  static WorshipSiteUpgrade* Create(const MapCoords& at, GFeatureInfo* record, WorshipSite* owner, float angle,
                                    float scale, float builtFraction, int underConstruction);

  // Off its site's list, then as any feature.
  void Remove(bool deleteNow) override;
  // The site's player; the neutral player without a site.
  GPlayer* GetPlayer() override;
  // Not written to set-up files (only marked visited).
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;
  // Its plan (with its site) in its place; the upgrade goes.
  GameThingWithPos* ReplaceWithPlan() override;

  WorshipSiteUpgrade* nextUpgrade = nullptr;
  WorshipSite* site = nullptr;
};

// The site is going: its upgrades stay as features of nobody's.
void ReleaseUpgrades(WorshipSite* site);
