// The plans of the temple's buildings that build something of their own:
// the temple's heart (PlannedCitadelHeart, a part plan of the temple), a
// town's heart (PlannedTownCitadelHeart, which makes the player's temple
// when it has none) and a worship site (PlannedWorshipSite, for one tribe).
// Each builds when the temple-part placement test accepts its place; the
// building is made under construction and takes the plan's site.
// Contract: main (game) thread. GAME STATE: plans live in the game heap,
// listed by their temple or town (a town's list of plans is rebuilt from
// the plans after a load); saved with their base record and their own
// fields.
#pragma once

#include <cstdint>

#include "game/world/temple/citadel.h"

class CitadelHeart;
class Town;
class WorshipSite;

class PlannedCitadelHeart : public PlannedCitadelPart {
 public:
  // Its own save type: a heart plan read back as a plain part plan would
  // build nothing.
  static constexpr int32_t kSaveType = 197;
  PlannedCitadelHeart() = default;
  PlannedCitadelHeart(const MapCoords& at, GObjectInfo* record, Citadel* temple, float newAngle, float newScale)
      : PlannedCitadelPart(at, record, temple, newAngle, newScale) {}
  // The temple's heart, under construction with the progress given, taking
  // the plan's site; the plan stays. Null when the place is refused.
  MultiMapFixed* Build() override { return TryBuild(0.0f); }
  MultiMapFixed* TryBuild(float builtFraction) override;
  const char* GetDebugName() override { return "PlannedCitadelHeart:"; }
  int32_t GetSaveType() override { return kSaveType; }
};

class PlannedTownCitadelHeart : public PlannedMultiMapFixed {
 public:
  static constexpr int32_t kSaveType = 57;
  static constexpr int32_t kBuildingCode = 2052;
  PlannedTownCitadelHeart() = default;
  // Joins the town's plans.
  PlannedTownCitadelHeart(const MapCoords& at, GObjectInfo* record, Town* home, float newAngle, float newScale);
  // Leaves the town's plans first.
  void Remove(bool deleteNow) override;
  Town* GetTown() override { return town; }
  MultiMapFixed* Build() override { return TryBuild(0.0f); }
  // When the place is accepted: MakeHeart.
  MultiMapFixed* TryBuild(float builtFraction) override;
  // The town's player's temple (made here when it has none) gets a heart of
  // the town; the plan hands its site over and goes. Null without a player.
  CitadelHeart* MakeHeart(float progress);
  const char* GetDebugName() override { return "PlannedTownCitadelHeart:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;

  void TownGone() override { town = nullptr; }
  Town* town = nullptr;
};

class PlannedWorshipSite : public PlannedCitadelPart {
 public:
  static constexpr int32_t kSaveType = 59;
  static constexpr int32_t kBuildingCode = 2052;
  PlannedWorshipSite() = default;
  PlannedWorshipSite(const MapCoords& at, GObjectInfo* record, int32_t tribe, Citadel* temple, float newAngle,
                     float newScale)
      : PlannedCitadelPart(at, record, temple, newAngle, newScale), tribeIndex(tribe) {}
  MultiMapFixed* Build() override { return TryBuild(0.0f); }
  // The tribe's worship site of the temple, under construction; null when
  // the place is refused.
  MultiMapFixed* TryBuild(float builtFraction) override;
  const char* GetDebugName() override { return "PlannedWorshipSite:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;

  int32_t tribeIndex = 0;
};
