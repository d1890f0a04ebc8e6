// PlannedMultiMapFixed: the plan of a multi-cell thing (a building, a
// citadel part, a feature, a worship site) before it stands on the map: where
// it will stand, its angle, scale and kind, and the building site villagers
// work on. It is not an Object and is in no map cell; when the site is done
// the subclass builds the real thing (Build), hands the site over
// (HandOverSite) and removes the plan. The base class builds nothing.
//
// Contract: main (game) thread. GAME STATE: plans live in the game heap,
// held by the code that orders them (towns, citadels); they are saved as
// class 56 with their site and info. The town a plan belongs to registers
// the finished building through TownSystem (a stand-in until towns
// exist).
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"

class BuildingSite;
class GObjectInfo;
class MultiMapFixed;
class Object;
class Town;

inline constexpr int32_t kPlannedMultiMapFixedSaveType = 56;
// The building flag a plan copies from a building's state flags.
inline constexpr uint8_t kPlannedFromFlaggedBuilding = 0x08;

class PlannedMultiMapFixed : public GameThingWithPos {
 public:
  // The factory's load form.
  PlannedMultiMapFixed() = default;
  // A plan at a position for a kind; the creation turn is the current turn.
  PlannedMultiMapFixed(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale);
  // A plan of an existing building: its position, angle, scale and kind;
  // the building flag from its state flag 0x08.
  explicit PlannedMultiMapFixed(MultiMapFixed* building);
  ~PlannedMultiMapFixed() override;

  // The thing the plan becomes (null here: each subclass builds its own).
  virtual MultiMapFixed* Build() { return nullptr; }
  // The thing placed at once, under construction with the built fraction
  // given, for a site to raise; null when it cannot be placed (the base
  // class places nothing).
  virtual MultiMapFixed* TryBuild(float /*builtFraction*/) { return nullptr; }
  // Its town is going: a plan that names one forgets it.
  virtual void TownGone() {}
  virtual GameThing* PlanHook1() { return nullptr; }
  // The building takes the plan's site (deleting a site it had); the plan's
  // town, when it has one, registers the building.
  virtual void HandOverSite(MultiMapFixed* building);
  virtual int PlanHook2() { return 0; }
  virtual int PlanHook3() { return 1; }
  // The kind's capacity factor when the plan came from a flagged building,
  // else 0.
  virtual float GetFlaggedInfoValue();
  virtual void PlanHook4() {}

  const char* GetDebugName() override { return "PlannedMultiMapFixed:"; }
  int32_t GetSaveType() override { return kPlannedMultiMapFixedSaveType; }
  void Archive(GameArchive& ar) override;
  float GetScale() override { return scale; }
  void SetScale(float newScale) override { scale = newScale; }
  // The kind's name ("" without a kind).
  virtual const char* GetName();
  virtual int PlanQuery() { return 0; }
  // A standard building site for this plan; null when the heap refuses.
  virtual BuildingSite* CreateBuildingSite();

  float angle = 0.0f;
  float scale = 1.0f;
  int32_t buildingFlag = 0;
  int32_t spareValue = 0;
  BuildingSite* site = nullptr;  // owned until handed over
  int32_t creationTurn = 0;
  GObjectInfo* info = nullptr;
};
