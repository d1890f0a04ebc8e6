// A fish farm: a fishing ground on the coast that belongs to the nearest
// town. It breeds fish up to its record's capacity, the town's fishermen
// work it, the hand takes food pots from it, and it keeps a school of fish
// swimming in the open water near it.
// Contract: main (game) thread only. GAME STATE: the farm breeds in the
// turn (the fish farms' list, 13); its school swims in the turn as every
// school does (game/world/fish) and is saved with the farm, so that a loaded
// game draws from the synchronized generator as the saved one would have.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/things/fixed.h"

class GFishFarmInfo;
class GInterfaceStatus;
class Living;
class TownStandIn;
struct FishSchool;

class FishFarm : public MultiMapFixed {
 public:
  FishFarm() = default;  // the save-game factory's form: on no list
  // At the position (already a cell's centre), angle 0, scale 1, built: on
  // the game's list of fish farms and its nearest town's (any player, any
  // distance), full.
  FishFarm(const MapCoords& at, GFishFarmInfo* record);
  ~FishFarm() override;
  // The position moved to the centre of its cell; placed. The town given is
  // not used (the nearest town takes the farm). Null when the heap is full
  // or no record is given.
  static FishFarm* Create(const MapCoords& at, GFishFarmInfo* record, TownStandIn* town);
  // On the coast and no fish farm in its cell.
  static bool CanPlaceAt(const MapCoords& at);
  // The nearest farm closer than `distance` (world units), or null.
  static FishFarm* FindNearest(const MapCoords& at, float distance);
  // The farm whose school swims under a point: the school that
  // FishSchool::FindNear finds there (a shown fish within 2 world units in x
  // and z), when a farm keeps it; null otherwise. The hand's pick on the
  // water asks it, since a school stands in no map cell.
  static FishFarm* FindBySchoolNear(const MapCoords& point);

  const char* GetDebugName() override { return "FishFarm:"; }
  int32_t GetSaveType() override { return 91; }
  GPlayer* GetPlayer() override;
  Town* GetTown() override;
  TownStandIn* GetTownStandIn() const { return town; }

  // ---- the fishermen ----
  void AddFisherman(Living* villager);  // no check for duplicates
  void RemoveFisherman(Living* villager);
  int32_t GetFreeFishermanPlaces() const;
  // 1 while nobody fishes here, else 0.
  float GetFishingDesirability() const;
  bool IsFisherman(Living* villager) const;

  // ---- the fish ----
  // The amount when the stock holds it; else the stock's whole fish, and
  // the stock is emptied.
  float TakeFish(float amount);
  // Food (kind 0) through TakeFish; any other kind gives nothing.
  float WithdrawResource(int32_t kind, float amount);
  // The record's capacity for its resource kind or kind 3, while that kind
  // has one of its two lowest bits set; else 0.
  float ResourceCapacity(int32_t kind) const;
  // Breeding: one fish on every turns-per-fish turn, held within 0 and the
  // capacity; the school shows the stock's share.
  int ProcessTurn() override;
  void Breed(int32_t turn);

  // ---- the hand (the farm itself is never held) ----
  int CanPickUp(GInterfaceStatus* status) override;
  // A pot of the food pot's portion for the town goes into the hand; the
  // stock does not change.
  int PickUp(GInterfaceStatus* status) override;
  // A pot of the smaller of the hand portion and the capacity is made at
  // the hand for the farm's player; the stock does not change. The amount.
  int32_t TakeHandful(GInterfaceStatus* status, const MapCoords& hand);
  // The scoop amount (capped by the capacity and the pot's room) is taken
  // from the stock into the held pot; 0 stops the scoop.
  int32_t ScoopInto(Object* heldPot, int32_t turnsHeld);

  // ---- other answers ----
  float GetRadius() override { return 5.0f; }
  MapCoords* GetPositionInto(MapCoords* out) override {
    *out = position;
    return out;
  }
  void GetAccessPosition(MapCoords* out) override { *out = position; }
  int32_t GetInteraction(GameThing* other, Living* living) override;
  int NeedsRepair() override { return 0; }
  // Its one cell, then the school in the nearest open water.
  void InitDisplay(const MapCoords& at) override;
  // The fishermen sent off, off the town's, the map's and the game's lists.
  void Remove(bool deleteNow) override;
  void Delete() override;

  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  // CREATE_TOWN_FISH_FARM (town, position, record) with a town that has a
  // set-up number, else CREATE_FISH_FARM (position, record); once a pass.
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;

  GFishFarmInfo* Kind() const;
  FishSchool* School() const { return school; }

  std::vector<Living*> fishermen;
  TownStandIn* town = nullptr;
  float spareFloat = 1.0f;  // saved and restored; nothing reads it
  float stock = 0.0f;

 private:
  void Release();
  void FindSchoolWater();
  FishSchool* school = nullptr;
};

// The game's fish farms, newest first (the fish farms' list, 13).
std::vector<FishFarm*> GameFishFarms();
