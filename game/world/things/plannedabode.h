// PlannedAbode: the plan of a town building not standing yet, or of one
// that was destroyed: where it is to stand, its kind, angle and scale, its
// town, and the footpath link a removed building left it. Building it puts
// up the abode under construction in its place; a plan of a building that
// stood before (made from a built abode) gives the new one the needs-repair
// flag.
// A town centre's plan (PlannedTownCentre) is one of these that always
// builds a town centre: made when a centre is removed in play, or by the
// land set-up's CREATE_PLANNED_ABODE naming a centre's kind.
// Contract: main (game) thread. GAME STATE: a plan of a town is on the
// town's plan list (oldest first; a loaded plan joins it again in load
// order); saved as class 97 (a town centre's as 98).
#pragma once

#include <cstdint>
#include <string>

#include "game/world/things/plannedmultimapfixed.h"

class Abode;
class GAbodeInfo;
class GFootpathLink;
class TownStandIn;

class PlannedAbode : public PlannedMultiMapFixed {
 public:
  static constexpr int32_t kSaveType = 97;
  PlannedAbode() = default;  // the save-game factory's form
  PlannedAbode(const MapCoords& at, GObjectInfo* record, TownStandIn* home, float newAngle, float newScale);
  // A plan deleted without removal (with its town) lets its link go too.
  ~PlannedAbode() override;

  // A plan that remembers its town without joining its plan list.
  static PlannedAbode* Create(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle, float scale);
  // A plan on its town's plan list (the set-up's CREATE_PLANNED_ABODE).
  static PlannedAbode* CreateForTown(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle,
                                     float scale);
  // The plan of a built abode: its place, kind, angle and scale, whether it
  // was built at creation, and its footpath link (moved to the plan); the
  // plan joins the abode's town. A town centre leaves a town centre's plan.
  static PlannedAbode* CreateFromAbode(Abode* abode);

  // Builds where the plan's place is clear (null otherwise).
  MultiMapFixed* TryBuild(float progress) override;
  // The abode under construction in the plan's place (food and wood 0);
  // the plan removes itself. Null when nothing was made.
  Abode* BuildAbode(float progress);
  MultiMapFixed* Build() override;
  // Leaves its town's plan list and lets its footpath link go, then goes as a
  // thing with a position.
  void Remove(bool deleteNow) override;
  const char* GetDebugName() override { return "Planned Abode"; }
  int32_t GetSaveType() override { return kSaveType; }
  Town* GetTown() override;
  void TownGone() override { town = nullptr; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  // CREATE_PLANNED_ABODE: its town's number, position, name, angle and scale
  // in thousandths, food and wood 0; once per writing pass (1 when written).
  int WriteSetupLine(std::string* out, const MapCoords* offset);

  TownStandIn* town = nullptr;
  GFootpathLink* footpathLink = nullptr;

 protected:
  // The building the plan puts up in its place, under construction.
  virtual Abode* MakeBuilding(GAbodeInfo* record);

 private:
  // Removes the link the plan holds (a building that took it holds it no more).
  void ReleaseFootpathLink();
};

class PlannedTownCentre : public PlannedAbode {
 public:
  static constexpr int32_t kSaveType = 98;
  PlannedTownCentre() = default;  // the save-game factory's form
  using PlannedAbode::PlannedAbode;
  // A plan on its town's plan list.
  static PlannedTownCentre* CreateForTown(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle,
                                          float scale);
  const char* GetDebugName() override { return "PlannedTownCentre:"; }
  int32_t GetSaveType() override { return kSaveType; }

 protected:
  // The town's centre, whatever kind the record names.
  Abode* MakeBuilding(GAbodeInfo* record) override;
};
