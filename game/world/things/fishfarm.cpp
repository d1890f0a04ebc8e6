/*
 * Keeps the farms' stock, fishermen and school of fish in step with the towns, the hand and the
 * save game. Create builds a farm on its cell's centre: the constructor enters it on the game's
 * list and its town's, then InitDisplay looks for water for the school, which needs the position
 * and stock already set. Each turn Breed refills the stock and passes its share to the school,
 * while TakeFish is what lowers it. Remove and Delete both go through Release, which undoes the
 * list entries and frees the fishermen.
 */
#include "game/world/things/fishfarm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/fish/fishschool.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/globallists.h"

namespace {

// Offsets are scaled by this and then cut to whole map units: 2 world units become 13107.
constexpr float kMapUnitsPerWorldUnit = 6553.6f;
// The open water a school looks for: radii 2, 4, ... below 50, 32 headings.
constexpr int32_t kSchoolHeadings = 32;
constexpr float kSchoolSearchStep = 2.0f;
constexpr float kSchoolSearchLimit = 50.0f;
// The resource kind the hand takes from a farm.
constexpr int32_t kFishKind = 3;

// Cuts toward zero, so that food is handed out in whole units: 2.9 gives 2.
float Truncated(float v) { return std::trunc(v); }

}  // namespace

FishFarm::FishFarm(const MapCoords& at, GFishFarmInfo* record)
    : MultiMapFixed(at, record, 0.0f, 1.0f, 1.0f, 0) {
  TheGlobalLists().nodes[kGlobalListFishFarm].PushFront(this);
  Town* nearest = FindNearestTown(at, 1.0e9f, -1);
  town = nearest;
  // The town holds a plain pointer to the farm; Release must take it out again before the farm's
  // memory goes.
  if (town != nullptr) town->fishFarms.push_back(this);
  stock = record != nullptr ? record->Capacity() : 0.0f;
}

FishFarm::~FishFarm() {
  delete school;
  school = nullptr;
}

FishFarm* FishFarm::Create(const MapCoords& at, GFishFarmInfo* record, TownStandIn* /*town*/) {
  if (record == nullptr) return nullptr;
  MapCoords centre;
  centre.SetToCellCentre(at.CellRow(), at.CellColumn());
  auto* farm = new (__FILE__, __LINE__) FishFarm(centre, record);
  if (farm == nullptr) return nullptr;
  farm->InitDisplay(centre);
  return farm;
}

// Compares cells, not exact positions, because Create moves a farm to its cell's centre: two
// points in one cell would give two farms on the same spot.
bool FishFarm::CanPlaceAt(const MapCoords& at) {
  if (at.IsCoast() == 0) return false;
  for (FishFarm* f : GameFishFarms())
    if (f->position.CellRow() == at.CellRow() && f->position.CellColumn() == at.CellColumn()) return false;
  return true;
}

// The limit is exclusive, and of two farms equally far the one met first stays, which is the
// newer.
FishFarm* FishFarm::FindNearest(const MapCoords& at, float distance) {
  FishFarm* best = nullptr;
  float bestDistance = distance;
  for (FishFarm* f : GameFishFarms()) {
    const float d = MapDistance(at, f->position);
    if (d < bestDistance) {
      best = f;
      bestDistance = d;
    }
  }
  return best;
}

FishFarm* FishFarm::FindBySchoolNear(const MapCoords& point) {
  TW3DVector at;
  point.ToWorld(&at);
  const FishSchool* school = FishSchool::FindNear(at);
  if (school == nullptr) return nullptr;
  for (FishFarm* f : GameFishFarms())
    if (f->school == school) return f;
  return nullptr;
}

GFishFarmInfo* FishFarm::Kind() const { return dynamic_cast<GFishFarmInfo*>(info); }

GPlayer* FishFarm::GetPlayer() { return town != nullptr ? town->GetPlayer() : nullptr; }

Town* FishFarm::GetTown() { return town != nullptr ? town->GetTown() : nullptr; }

// ---- the fishermen ----

void FishFarm::AddFisherman(Living* villager) {
  if (villager != nullptr) fishermen.push_back(villager);
}

// Takes out every entry of the villager, since AddFisherman can enter one twice; a villager not on
// the list changes nothing.
void FishFarm::RemoveFisherman(Living* villager) {
  fishermen.erase(std::remove(fishermen.begin(), fishermen.end(), villager), fishermen.end());
}

bool FishFarm::IsFisherman(Living* villager) const {
  return std::find(fishermen.begin(), fishermen.end(), villager) != fishermen.end();
}

// Goes below zero when more were added than the record allows, as AddFisherman checks no limit: 4
// fishermen with a maximum of 3 give -1.
int32_t FishFarm::GetFreeFishermanPlaces() const {
  const GFishFarmInfo* kind = Kind();
  return (kind != nullptr ? kind->MaxFishermen() : 0) - static_cast<int32_t>(fishermen.size());
}

// The cut to a whole number makes this all or nothing: with a maximum of 4, one fisherman gives 1
// - 0.25 = 0.75, cut to 0. A missing record or a maximum of 0 counts as fully taken.
float FishFarm::GetFishingDesirability() const {
  const GFishFarmInfo* kind = Kind();
  const int32_t most = kind != nullptr ? kind->MaxFishermen() : 0;
  const float taken =
      most > 0 ? std::min(1.0f, static_cast<float>(fishermen.size()) / static_cast<float>(most)) : 1.0f;
  return Truncated(1.0f - taken);
}

// ---- the fish ----

float FishFarm::TakeFish(float amount) {
  if (amount <= stock) {
    stock -= amount;
    return amount;
  }
  // The fraction of a fish is lost here: asked for 5 with a stock of 3.7, the farm gives 3 and is
  // left with 0.
  const float got = Truncated(stock);
  stock = 0.0f;
  return got;
}

float FishFarm::WithdrawResource(int32_t kind, float amount) { return kind == 0 ? TakeFish(amount) : 0.0f; }

// Tells what the record can hold, not what is in stock, so an emptied farm still answers its full
// capacity. With a record of kind 1, asking for 1 or 3 gives the capacity and asking for 2 gives
// 0.
float FishFarm::ResourceCapacity(int32_t kind) const {
  const GFishFarmInfo* record = Kind();
  if (record == nullptr) return 0.0f;
  const int32_t own = record->ResourceKind();
  if ((own & 3) == 0 || (kind != own && kind != 3)) return 0.0f;
  return record->Capacity();
}

int FishFarm::ProcessTurn() {
  GData* data = GetGameData();
  // Without game data the turn counts as 0, which every breeding time divides.
  Breed(data != nullptr ? data->gameTurn : 0);
  return 1;
}

void FishFarm::Breed(int32_t turn) {
  const GFishFarmInfo* kind = Kind();
  if (kind == nullptr) return;
  // The farm's age plays no part: with a breeding time of 20, fish come on turns 20, 40 and 60 for
  // all farms of the record.
  const int32_t every = kind->TurnsPerFish();
  // A record without a breeding time breeds nothing (never a modulo by 0).
  if (every > 0 && turn % every == 0) stock += 1.0f;
  // The upper bound is held at 0 or more because std::clamp is undefined when its bounds are
  // crossed.
  stock = std::clamp(stock, 0.0f, std::max(kind->Capacity(), 0.0f));
  // Skips the division for a record with no capacity; the share stays within 0 and 1 since the
  // stock was clamped just before.
  if (school != nullptr) school->fraction = kind->Capacity() > 0.0f ? stock / kind->Capacity() : 0.0f;
}

// ---- the hand ----

// The hand asks for fish (kind 3).
int FishFarm::CanPickUp(GInterfaceStatus* /*status*/) { return ResourceCapacity(kFishKind) > 0.0f ? 1 : 0; }

// The 0 returned does not mean failure: the pot is already in the hand by then, and the answer is
// the same when none could be made.
int FishFarm::PickUp(GInterfaceStatus* status) {
  if (ResourceCapacity(kFishKind) <= 0.0f) return 0;
  TownSystem& towns = CurrentGame().Towns();
  const auto amount = static_cast<int32_t>(Truncated(towns.FoodPotPortion()));
  if (amount <= 0) return 0;
  if (Object* pot = towns.CreatePile(0, amount, position)) CurrentGame().World().HandPicksUp(status, pot);
  return 0;
}

int32_t FishFarm::TakeHandful(GInterfaceStatus* status, const MapCoords& hand) {
  TownSystem& towns = CurrentGame().Towns();
  const auto amount = static_cast<int32_t>(Truncated(std::min(towns.FoodPotHandPortion(), ResourceCapacity(kFishKind))));
  if (amount <= 0) return 0;
  Object* pot = towns.CreatePile(0, amount, hand);
  if (pot == nullptr) return 0;
  CurrentGame().World().HandPicksUp(status, pot);
  // The player is null when the farm has no town.
  towns.CreditPot(pot, GetPlayer());
  return amount;
}

int32_t FishFarm::ScoopInto(Object* heldPot, int32_t turnsHeld) {
  if (heldPot == nullptr || (flags & kThingRemoved) != 0) return 0;
  TownSystem& towns = CurrentGame().Towns();
  // Both limits are cut to whole units before they are compared: a scoop of 2.8 with 1.9 units of
  // room asks the stock for 1.
  float amount = Truncated(std::min(towns.FoodPotScoopAmount(turnsHeld), ResourceCapacity(kFishKind)));
  amount = std::min(amount, Truncated(towns.PotRoomLeft(heldPot)));
  if (amount <= 0.0f || TakeFish(amount) <= 0.0f) return 0;
  heldPot->AddResource(0, amount);
  return static_cast<int32_t>(amount);
}

// ---- other answers ----

int32_t FishFarm::GetInteraction(GameThing* other, Living* living) {
  return other != nullptr && living != nullptr && other->GetPlayer() == living->GetPlayer() ? 3 : 0;
}

void FishFarm::InitDisplay(const MapCoords& at) {
  MultiMapFixed::InitDisplay(at);
  // A farm being loaded gets its school from Archive instead, and one placed again keeps the
  // school it has.
  if (school == nullptr && !GameOSFile::Loading()) FindSchoolWater();
}

// A heading wins when its points on two successive radii stand on ground of
// height exactly 0 (the sea); the first to win gets the school.
void FishFarm::FindSchoolWater() {
  // Counts, for each heading, the sea points met in a row. The radius is the outer loop, so the
  // nearest water wins, and at equal radius the lowest heading. Sea at 2 and 4 puts the school at
  // 4; land at 4 starts that heading's count again. When no heading wins, the farm has no school.
  uint8_t found[kSchoolHeadings] = {};
  for (float r = kSchoolSearchStep; r < kSchoolSearchLimit; r += kSchoolSearchStep) {
    for (int32_t k = 0; k < kSchoolHeadings; ++k) {
      float s = 0.0f, c = 0.0f;
      GameSinCos(static_cast<float>(k) * 6.2831855f / static_cast<float>(kSchoolHeadings), &s, &c);
      MapCoords point = position;
      point.x += static_cast<int32_t>(r * c * kMapUnitsPerWorldUnit);
      point.z += static_cast<int32_t>(r * s * kMapUnitsPerWorldUnit);
      if (point.GetWorldHeight() != 0.0f) {
        found[k] = 0;
        continue;
      }
      if (++found[k] < 2) continue;
      TW3DVector at;
      point.ToWorld(&at);
      school = new FishSchool(at);
      if (const GFishFarmInfo* kind = Kind(); kind != nullptr && kind->Capacity() > 0.0f)
        school->fraction = stock / kind->Capacity();
      return;
    }
  }
}

void FishFarm::Release() {
  std::vector<Living*> sent;
  // The list is emptied before the villagers change state, so a RemoveFisherman reached from
  // SetState cannot disturb the loop. It also makes a second Release, from Delete after Remove,
  // find nobody to send off.
  sent.swap(fishermen);
  if (!CurrentGame().World().GameResetting()) {
    for (Living* v : sent) {
      if (v == nullptr || (v->flags & kThingRemoved) != 0) continue;
      // Only a target that is this farm is cleared; a villager already aimed at something else
      // keeps it.
      if (auto* villager = dynamic_cast<Villager*>(v); villager != nullptr && villager->StateTarget() == this)
        villager->StateTarget() = nullptr;
      v->SetState(kVillagerStateIdle);
    }
  }
  if (town != nullptr) {
    auto& list = town->fishFarms;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  TheGlobalLists().nodes[kGlobalListFishFarm].RemoveAll(this);
}

void FishFarm::Remove(bool deleteNow) {
  // The farm is released once here, however often removal is asked for.
  if ((flags & kThingRemoved) != 0) return;
  Release();
  MultiMapFixed::Remove(deleteNow);
}

void FishFarm::Delete() {
  // A refused load's records (its town and fishermen among them) are
  // deleted without being told.
  if (GameOSFile::Loading() || GameOSFile::Discarding()) {
    town = nullptr;
    fishermen.clear();
  }
  Release();
  delete school;
  // Cleared because the destructor deletes the school too.
  school = nullptr;
  MultiMapFixed::Delete();
}

// ---- saving ----

namespace {

// Serves both saving and loading, so the order of these fields is the save format: moving or
// adding one makes older saves unreadable.
void ArchiveFish(GameArchive& ar, Fish& f) {
  ar.Vector(f.position);
  ar.Field(f.heading);
  ar.Field(f.speed);
  ar.Field(f.turnRate);
  ar.Field(f.clock);
  ar.Field(f.scare);
  ar.Field(f.frame);
  ar.Field(f.size);
  ar.Field(f.turn);
}

}  // namespace

void FishFarm::Archive(GameArchive& ar) {
  MultiMapFixed::Archive(ar);
  int32_t n = static_cast<int32_t>(fishermen.size());
  ar.Count(n, ar.EntryLimit(4), "fish farm fishermen");
  if (ar.Reading()) fishermen.clear();
  for (int32_t i = 0; i < n && ar.Ok(); ++i) {
    Living* v = ar.Reading() ? nullptr : fishermen[static_cast<std::size_t>(i)];
    ar.Thing(v);
    // An entry that reads back as null is dropped, so the list can end up shorter than the saved
    // count.
    if (ar.Reading() && ar.Ok() && v != nullptr) fishermen.push_back(v);
  }
  ar.Thing(town);
  ar.Field(spareFloat);
  ar.Field(stock);
  // The school swims on the synchronized generator: it goes with the farm.
  uint8_t hasSchool = school != nullptr ? 1 : 0;
  ar.Field(hasSchool);
  if (hasSchool == 0 || !ar.Ok()) return;
  if (ar.Reading() && school == nullptr) school = new FishSchool(TW3DVector{0.0f, 0.0f, 0.0f}, FishSchool::Restored{});
  // No number of fish is written: the school built on loading must hold as many as the saved one,
  // or all that follows is read out of place.
  for (Fish& f : school->fish) ArchiveFish(ar, f);
  ar.Vector(school->target);
  ar.Vector(school->centre);
  ar.Field(school->wanderTimer);
  ar.Field(school->wanderRadius);
  ar.Field(school->fraction);
}

void FishFarm::AfterLoad() { MultiMapFixed::AfterLoad(); }

int FishFarm::WriteSetupLine(std::string* out, const MapCoords* offset) {
  GFishFarmInfo* record = Kind();
  const std::ptrdiff_t index = record != nullptr ? record - FishFarmInfoTable() : -1;
  // The range check covers a record from outside the table. MarkVisited comes last, so a farm that
  // cannot be written is not marked as done.
  if (index < 0 || index >= kFishFarmInfoCount || MarkVisited() == 0) return 0;
  char line[256];
  if (town != nullptr && town->number >= 0) {
    std::snprintf(line, sizeof line, "CREATE_TOWN_FISH_FARM(%d, %s, %d)\n", town->number,
                  SetupPositionText(position, offset).c_str(), static_cast<int32_t>(index));
  } else {
    std::snprintf(line, sizeof line, "CREATE_FISH_FARM(%s, %d)\n", SetupPositionText(position, offset).c_str(),
                  static_cast<int32_t>(index));
  }
  *out += line;
  MultiMapFixed::WriteSetupLine(out, offset);
  return 1;
}

// Builds a fresh copy at each call: later changes to the list do not show in it, and its pointers
// hold only while the farms live.
std::vector<FishFarm*> GameFishFarms() {
  std::vector<FishFarm*> out;
  for (ThingListNode* n = TheGlobalLists().nodes[kGlobalListFishFarm].head; n != nullptr; n = n->next)
    if (auto* f = dynamic_cast<FishFarm*>(static_cast<GameThing*>(n->thing))) out.push_back(f);
  return out;
}
