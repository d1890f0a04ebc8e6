// Graveyards: a town building whose graves grow with its burials (up to 50),
// and the town's current graveyard that passes on when one leaves.
// Contract: main (game) thread only. GAME STATE: a town's graveyard list
// keeps the order graveyards joined it.
//
// Stand-ins: Abode and Town carry only what a graveyard and the footpaths
// ask of them (the town's graveyard list and current graveyard, an abode's
// town; a town's place, centre, buildings and planned buildings) until the
// towns and their buildings exist.
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/things/fixed.h"

class Graveyard;

class TownStandIn : public GameThing {
 public:
  const char* GetDebugName() override { return "Town:"; }
  void AddGraveyard(Graveyard* yard);
  void RemoveGraveyard(Graveyard* yard);
  Graveyard* currentGraveyard = nullptr;
  static constexpr int32_t kMaxGraveyards = 16;
  Graveyard* graveyards[kMaxGraveyards] = {};
  int32_t graveyardCount = 0;

  // What the footpaths ask of a town (footpath.cpp):
  // lays a footpath between the centre and every other building of the town.
  void BuildFootpaths(MultiMapFixed* centreBuilding);
  MapCoords position;
  MultiMapFixed* centre = nullptr;  // the town centre building
  // Its abodes, the buildings of its other lists, its worship site and its
  // tribe's two buildings, in that order.
  std::vector<MultiMapFixed*> buildings;
  std::vector<MultiMapFixed*> plannedBuildings;
  int32_t listsLocked = 0;
};

class Abode : public MultiMapFixed {
 public:
  Abode() = default;
  Abode(const MapCoords& at, GObjectInfo* record, TownStandIn* home, float newAngle, float newScale)
      : MultiMapFixed(at, record, newAngle, newScale, 1.0f, 0), town(home) {}
  Abode* AsAbode() override { return this; }
  const char* GetDebugName() override { return "Abode:"; }
  int32_t IsBuilt() override { return (stateFlags & kFixedBuilt) != 0 ? 1 : 0; }
  int32_t IsUndamaged() override { return GetLife() >= 1.0f ? 1 : 0; }
  virtual void JoinTown(TownStandIn* home) { town = home; }
  virtual void EvictAllInhabitants() {}
  TownStandIn* town = nullptr;
};

inline constexpr uint32_t kMaxBurials = 50;

class Graveyard : public Abode {
 public:
  Graveyard() = default;
  // The town is joined by Create, after the display set-up.
  Graveyard(const MapCoords& at, GObjectInfo* record, TownStandIn*, float newAngle, float newScale)
      : Abode(at, record, nullptr, newAngle, newScale) {}
  // Allocates, constructs and sets up the display; joins the town when given.
  static Graveyard* Create(const MapCoords& at, GObjectInfo* record, TownStandIn* home, float angle, float scale);

  const char* GetDebugName() override { return "GraveYard:"; }
  int32_t GetSaveType() override { return 81; }
  void InitDisplay(const MapCoords& at) override;
  void JoinTown(TownStandIn* home) override;
  // One more grave (not beyond 50) for a graveyard of a town that is alive;
  // the display shows round(count x 0.18), at least 1.
  void AddBurial();
  // Leaves the town: the current-graveyard role passes to the first other
  // live graveyard of the town whose record has flag 0x004 or 0x200.
  void Evict();
  void Remove(bool deleteNow) override;
  MapCoords GetPosition() override { return position; }
  int Load(GameOSFile* file) override;
  int Save(GameOSFile* file) override;

  uint32_t burialCount = 0;
};

// The record flags a graveyard must carry to take over (first object value).
int32_t GraveyardRecordFlags(GObjectInfo* record);
