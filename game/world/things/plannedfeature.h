// The plans of features (scenery buildings) and of a worship site's
// upgrades: they keep their place, their site and their owner, and build a
// feature under construction (an upgrade of their worship site) where the
// footprint is free.
// Contract: main (game) thread. GAME STATE: plans live in the game heap and
// are saved as 115 (a feature's) and 198 (an upgrade's: its own number, so
// that a loaded upgrade plan stays one).
#pragma once

#include <cstdint>

#include "game/world/things/plannedmultimapfixed.h"

class PlannedFeature : public PlannedMultiMapFixed {
 public:
  static constexpr int32_t kSaveType = 115;
  PlannedFeature() = default;
  PlannedFeature(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale)
      : PlannedMultiMapFixed(at, record, newAngle, newScale) {}
  MultiMapFixed* Build() override { return TryBuild(0.0f); }
  MultiMapFixed* TryBuild(float builtFraction) override;
  const char* GetDebugName() override { return "PlannedFeature:"; }
  int32_t GetSaveType() override { return kSaveType; }
};

class PlannedWorshipSiteUpgrade : public PlannedFeature {
 public:
  static constexpr int32_t kSaveType = 198;
  PlannedWorshipSiteUpgrade() = default;
  // `owner` is the worship site the upgrade will belong to (null: none).
  PlannedWorshipSiteUpgrade(const MapCoords& at, GObjectInfo* record, GameThing* owner, float newAngle,
                            float newScale)
      : PlannedFeature(at, record, newAngle, newScale), worshipSite(owner) {}
  MultiMapFixed* TryBuild(float builtFraction) override;
  const char* GetDebugName() override { return "PlannedWorshipSiteUpgrade:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;

  GameThing* worshipSite = nullptr;
};
