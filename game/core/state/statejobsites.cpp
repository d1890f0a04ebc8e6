#include "game/core/state/statejobsites.h"

#include "game/core/kernel/gdata.h"
#include "game/world/people/town.h"
#include "game/world/things/field.h"
#include "game/world/things/fishfarm.h"
#include "game/world/things/globallists.h"

namespace {

Field* AsField(GameThing* thing) { return dynamic_cast<Field*>(thing); }
FishFarm* AsFarm(GameThing* thing) { return dynamic_cast<FishFarm*>(thing); }

template <class T>
std::vector<GameThing*> Listed(const std::vector<MultiMapFixed*>& list) {
  std::vector<GameThing*> out;
  for (MultiMapFixed* m : list)
    if (auto* t = dynamic_cast<T*>(m); t != nullptr && (t->flags & kThingRemoved) == 0) out.push_back(t);
  return out;
}

}  // namespace

// ---- fields ----

std::vector<GameThing*> StateJobSites::TownFields(Town* town) {
  return town != nullptr ? Listed<Field>(town->fields) : std::vector<GameThing*>{};
}

float StateJobSites::FieldWorth(GameThing* field) {
  Field* f = AsField(field);
  return f != nullptr ? f->GetWorkDesirability() : 0.0f;
}

bool StateJobSites::FieldListed(GameThing* field) {
  Field* f = AsField(field);
  return f != nullptr && TheGlobalLists().nodes[kGlobalListField].Contains(f);
}

int32_t StateJobSites::FieldWorkKind(GameThing* field, int32_t /*asked*/) {
  Field* f = AsField(field);
  if (f == nullptr) return 0;
  switch (f->GetWorkState()) {
    case 1: return 1;
    case 2: return f->IsRipe() ? 2 : 0;
    default: return 0;
  }
}

MapCoords StateJobSites::FieldDoor(GameThing* field) {
  Field* f = AsField(field);
  return f != nullptr ? f->position : MapCoords();
}

void StateJobSites::FieldTakeWorkSpot(GameThing* field, int32_t spot[3]) {
  Field* f = AsField(field);
  if (f == nullptr) return;
  const MapCoords at = f->GetRandomWorkPoint();
  spot[0] = at.x;
  spot[1] = at.z;
}

bool StateJobSites::FieldHarvestSpot(GameThing* field) {
  Field* f = AsField(field);
  return f != nullptr && f->IsRipe();
}

bool StateJobSites::FieldAddSowing(GameThing* field) {
  Field* f = AsField(field);
  return f != nullptr && f->Prepare();
}

bool StateJobSites::FieldWantsSowing(GameThing* field) {
  Field* f = AsField(field);
  return f != nullptr && f->NeedsPreparing();
}

int32_t StateJobSites::FieldHarvest(GameThing* field, int32_t most) {
  Field* f = AsField(field);
  return f != nullptr ? static_cast<int32_t>(f->Harvest(static_cast<float>(most))) : 0;
}

void StateJobSites::FieldAddFarmer(GameThing* field, Living* farmer) {
  if (Field* f = AsField(field)) f->AddFarmer(farmer);
}

void StateJobSites::FieldRemoveFarmer(GameThing* field, Living* farmer) {
  if (Field* f = AsField(field)) f->RemoveFarmer(farmer);
}

// ---- fish farms ----

std::vector<GameThing*> StateJobSites::TownFishFarms(Town* town) {
  return town != nullptr ? Listed<FishFarm>(town->fishFarms) : std::vector<GameThing*>{};
}

float StateJobSites::FishFarmWorth(GameThing* farm) {
  FishFarm* f = AsFarm(farm);
  return f != nullptr ? f->GetFishingDesirability() : 0.0f;
}

MapCoords StateJobSites::FishFarmDoor(GameThing* farm) {
  FishFarm* f = AsFarm(farm);
  return f != nullptr ? f->position : MapCoords();
}

// A point within the farm's radius (two draws).
MapCoords StateJobSites::FishingSpot(GameThing* farm) {
  FishFarm* f = AsFarm(farm);
  if (f == nullptr) return MapCoords();
  const float reach = f->GetRadius();
  MapCoords at = f->position;
  at.x += static_cast<int32_t>((GameFloatRand(2.0f * reach, __FILE__, __LINE__) - reach) * 6553.6f);
  at.z += static_cast<int32_t>((GameFloatRand(2.0f * reach, __FILE__, __LINE__) - reach) * 6553.6f);
  return at;
}

int32_t StateJobSites::FishermanCount(GameThing* farm) {
  FishFarm* f = AsFarm(farm);
  return f != nullptr ? static_cast<int32_t>(f->fishermen.size()) : 0;
}

bool StateJobSites::IsFisherman(GameThing* farm, Living* fisherman) {
  FishFarm* f = AsFarm(farm);
  return f != nullptr && f->IsFisherman(fisherman);
}

void StateJobSites::AddFisherman(GameThing* farm, Living* fisherman) {
  if (FishFarm* f = AsFarm(farm)) f->AddFisherman(fisherman);
}

void StateJobSites::RemoveFisherman(GameThing* farm, Living* fisherman) {
  if (FishFarm* f = AsFarm(farm)) f->RemoveFisherman(fisherman);
}
