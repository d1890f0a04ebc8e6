// The workshop: its wood, its work on one scaffold at a time, its three
// scaffold spots and the scaffolds standing on them.
#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/systems/fire.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/people/showneeds.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/pot.h"

namespace {

// SpotPosition and CreateWoodStore give Beside offsets in world units, while MapCoords counts in
// map units, so each offset is scaled by this before it is added.
constexpr float kMapUnitsPerWorldUnit = 6553.6f;
constexpr int32_t kWorkSoundTag = 74;
constexpr int32_t kWoodNeedRecord = 3;

bool IsLive(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// A point beside the workshop, turned with it.
MapCoords Beside(Workshop& w, float side, float along) {
  // The offset is rotated by the workshop's angle. At angle 0 the sine is 0, so side moves along x
  // and along moves along z. A side of 1 then adds 6553 map units, the cast dropping the fraction.
  float s = 0.0f, c = 1.0f;
  GameSinCos(w.GetAngle(), &s, &c);
  const float dx = (c * side - s * along) * kMapUnitsPerWorldUnit;
  const float dz = (s * side + c * along) * kMapUnitsPerWorldUnit;
  return MapCoords(w.position.x + static_cast<int32_t>(dx), w.position.z + static_cast<int32_t>(dz),
                   w.position.height);
}

}  // namespace

bool Workshop::ShowsNeeds() {
  if ((flags & kThingRemoved) != 0 || IsActive() == 0 || IsBuilt() != 1) return false;
  // Strictly above: a workshop whose life equals the repair threshold shows no needs.
  if (!(GetLifeValue() > GetRepairThreshold())) return false;
  // A fire at or below its burn level leaves the indicator shown.
  return fire == nullptr || CurrentGame().Fire().FireTemperature(fire) <= CurrentGame().Fire().FireThreshold(fire);
}

Workshop* Workshop::Create(const MapCoords& at, GAbodeInfo* record, TownStandIn* home, float angle, float scale,
                           float progress, int startAsSite) {
  auto* w = new (__FILE__, __LINE__) Workshop(at, record, home, angle, scale, progress, startAsSite);
  if (w == nullptr) return nullptr;
  w->InitDisplay(at);
  w->CreateWoodStore();
  return w;
}

// While the game is discarding everything, other things are left untouched. Otherwise the display
// still linked here loses its owner link before it goes, so it cannot reach back into a workshop
// being destroyed. Remove nulls the same pointer, so this matters when deletion comes without it.
Workshop::~Workshop() {
  if (GameOSFile::Discarding()) return;
  if (ShowNeedsVisuals* shown = woodNeedDisplay) {
    woodNeedDisplay = nullptr;
    if (IsLive(shown)) {
      shown->owner = nullptr;
      shown->Remove(true);
    }
  }
}

float Workshop::ScaffoldWoodCost() { return static_cast<float>(ScaffoldInfoTable()[0].WoodCost()); }

int32_t Workshop::BuildTurns() {
  auto* record = dynamic_cast<GMultiMapFixedInfo*>(info);
  return record != nullptr ? std::max(0, record->BlockBuildTime()) : 0;
}

// Work in progress already counts as a taken spot, which keeps one free for FinishScaffold. With
// one scaffold standing and one being built, 3 - 1 - 1 leaves 1.
int32_t Workshop::GetFreeCapacity() const { return kSpots - scaffoldCount - (buildCountdown != 0 ? 1 : 0); }

// Wood to fill every open spot, less what is in stock. If a scaffold cost 100, two open spots and
// 50 in stock would give 150.
float Workshop::GetWoodWanted() const {
  const int32_t capacity = GetFreeCapacity();
  if (capacity <= 0) return 0.0f;
  const float wanted = static_cast<float>(capacity) * ScaffoldWoodCost() - GetWood();
  return wanted > 0.0f ? wanted : 0.0f;
}

// The missing share of one scaffold's cost, from 0 to 1. At a cost of 100 and 25 in stock it is
// about 0.75. The small term on both sides keeps the division defined when the cost is 0, and the
// need then comes out as 0.
float Workshop::GetWoodNeed() const {
  return 1.0f - std::min(1.0f, (GetWood() + 0.0001f) / (ScaffoldWoodCost() + 0.0001f));
}

// Even with no spot open, wood is wanted until the stock covers one more scaffold.
bool Workshop::WantsWood() const { return GetFreeCapacity() != 0 || GetWoodNeed() > 0.0f; }

// ---- wood ----

void Workshop::TellTown() {
  if (auto* t = dynamic_cast<Town*>(town)) {
    t->changed = 1;
    t->changedLastTurn = 0;
  }
}

int Workshop::AddResource(int32_t kind, float amount) {
  if (kind != 1 && kind != -2) return Abode::AddResource(kind, amount);
  // While a building site is attached, wood goes to the site and the workshop's own stock stays as
  // it was.
  if (buildingSite != nullptr) {
    buildingSite->AddResource(1, amount);
    return 1;
  }
  // Written as a negation so that a NaN amount is refused along with zero and negative ones.
  if (!(amount > 0.0f)) return 0;
  // Must come before the stock is raised: the town is told only when wood arrives at an empty
  // workshop.
  if (GetWood() <= 0.0f) TellTown();
  CreateWoodStore();
  stock[1] += amount;
  OnStockChanged();
  return 1;
}

void Workshop::OnStockChanged() {
  if (!IsLive(woodStore)) return;
  // The pot shows whole units and the stock keeps the fraction: 12.7 in stock shows as 12. The
  // clamp matters because converting a negative float to an unsigned integer is undefined.
  woodStore->amount = static_cast<uint32_t>(std::max(0.0f, stock[1]));
  woodStore->UpdateSize();
}

// Does nothing if a store is already linked, so AddResource can call it on each delivery to
// replace a pot that has gone.
void Workshop::CreateWoodStore() {
  if (woodStore != nullptr || (flags & kThingRemoved) != 0) return;
  woodStore = Pot::Create(Beside(*this, 0.0f, -(GetRadius() + 1.0f)), kPotFreeWood, 0.0f, this, nullptr, 0, 0.0f,
                          1.0f, false);
  if (woodStore != nullptr) woodStore->SetContainer(this);
}

void Workshop::OnAttachedRemoved(GameThing* thing) {
  // Clearing the link lets the next delivery make a new pot.
  if (thing == woodStore) woodStore = nullptr;
  Abode::OnAttachedRemoved(thing);
}

// ---- the work ----

void Workshop::StartScaffold() {
  const float cost = ScaffoldWoodCost();
  if (GetWood() < cost) return;
  // The whole cost is paid at the start; the countdown then runs without looking at the stock
  // again.
  TakeResource(1, cost);
  buildCountdown = BuildTurns();
  CurrentGame().Sound().SoundTag(kWorkSoundTag, position);
}

void Workshop::FinishScaffold() {
  const int32_t spot = FirstFreeSpot();
  float spotAngle = 0.0f;
  const MapCoords at = SpotPosition(spot, &spotAngle);
  if (Object* scaffold = CurrentGame().Towns().MakeScaffold(at, spotAngle, this)) {
    // The scaffold list and the spot list run in parallel: entry i of one belongs to entry i of
    // the other. Any insert or erase has to be made at the same place in both, with scaffoldCount
    // kept in step.
    scaffolds.insert(scaffolds.begin(), scaffold);
    scaffoldSpots.insert(scaffoldSpots.begin(), spot);
    ++scaffoldCount;
    spotState[spot] = kSpotHeld;
  }
  buildCountdown = 0;
}

int Workshop::ProcessTurn() {
  if (IsActive() != 0 && IsBuilt() != 0) {
    if (buildCountdown != 0) {
      // The turn that starts the work does not count down. A build time of 5 finishes on the fifth
      // turn after it, when the old value is 1, and the next scaffold can start one turn later at
      // the earliest.
      const int32_t was = buildCountdown--;
      if (was == 1) FinishScaffold();
    } else if (GetFreeCapacity() != 0 && GetWood() >= ScaffoldWoodCost()) {
      StartScaffold();
    }
  }
  // RemoveScaffold erases from the member list, so the loop walks a copy.
  const std::vector<Object*> list = scaffolds;
  for (Object* s : list)
    if (!IsLive(s) || !IsAtWorkshop(s->position)) RemoveScaffold(s);
  if (IsLive(woodNeedDisplay)) woodNeedDisplay->SetValue(GetWoodNeed());
  return Abode::ProcessTurn();
}

// ---- spots and scaffolds ----

MapCoords Workshop::SpotPosition(int32_t spot, float* spotAngle) {
  if (spotAngle != nullptr) *spotAngle = GetAngle();
  const float side = GetRadius() + 1.5f;
  // The three spots stand in a row beside the workshop, 2.5 units apart: spots 0, 1 and 2 lie at
  // -2.5, 0 and 2.5. A number out of range is clamped, so -1 gives the place of spot 0.
  return Beside(*this, side, 2.5f * static_cast<float>(std::clamp(spot, 0, kSpots - 1) - 1));
}

// The answer 0 also stands for no free spot, so callers make sure of capacity first.
int32_t Workshop::FirstFreeSpot() const {
  for (int32_t s = 0; s < kSpots; ++s)
    if (spotState[s] == kSpotFree) return s;
  return 0;
}

void Workshop::FreeSpot(int32_t spot) {
  if (spot >= 0 && spot < kSpots) spotState[spot] = kSpotFree;
}

int32_t Workshop::SpotOf(const Object* scaffold) const {
  for (size_t i = 0; i < scaffolds.size(); ++i)
    if (scaffolds[i] == scaffold) return scaffoldSpots[i];
  return -1;
}

// A claimed spot is not free, so no new scaffold is put there, and the scaffold stays listed and
// counted. PlaceScaffold turns the spot back to held.
void Workshop::ClaimScaffoldSpot(Object* scaffold) {
  const int32_t spot = SpotOf(scaffold);
  if (spot >= 0) spotState[spot] = kSpotClaimed;
}

bool Workshop::IsAtWorkshop(const MapCoords& at) {
  // Beyond 50 units the answer is no and under 10 it is yes; between the two, a spot nearer than 5
  // units decides.
  if (at.Distance(position) > 50.0f) return false;
  if (at.Distance(position) < 10.0f) return true;
  for (int32_t s = 0; s < kSpots; ++s)
    if (at.Distance(SpotPosition(s, nullptr)) < 5.0f) return true;
  return false;
}

void Workshop::PlaceScaffold(Object* scaffold, int32_t spot) {
  float spotAngle = 0.0f;
  const MapCoords at = SpotPosition(spot, &spotAngle);
  const bool mapped = scaffold->IsInMap() != 0;
  // Taken out of the map before the position changes and put back after, so that it is filed under
  // the cell it now stands in. The spot must be 0 to 2, since it indexes spotState unclamped
  // below.
  if (mapped) scaffold->RemoveFromMap();
  scaffold->position = at;
  scaffold->SetAngle(spotAngle);
  if (mapped) scaffold->InsertInMap();
  spotState[spot] = kSpotHeld;
}

bool Workshop::TakeBackScaffold(Object* scaffold) {
  if (!IsLive(scaffold)) return false;
  bool near = false;
  for (int32_t s = 0; s < kSpots && !near; ++s) near = scaffold->position.Distance(SpotPosition(s, nullptr)) < 2.0f;
  if (!near) return false;
  // A scaffold already listed here only snaps back to its own spot. One from elsewhere needs
  // capacity and is listed first, so that the SpotOf call below finds it.
  if (SpotOf(scaffold) < 0) {
    if (GetFreeCapacity() <= 0) return false;
    // Off its old workshop's list first.
    if (auto* t = dynamic_cast<Town*>(town))
      for (GameThing* other : t->workshops)
        if (auto* w = dynamic_cast<Workshop*>(other); w != nullptr && w != this) w->RemoveScaffold(scaffold);
    const int32_t spot = FirstFreeSpot();
    scaffolds.insert(scaffolds.begin(), scaffold);
    scaffoldSpots.insert(scaffoldSpots.begin(), spot);
    ++scaffoldCount;
  }
  PlaceScaffold(scaffold, SpotOf(scaffold));
  return true;
}

void Workshop::RemoveScaffold(Object* scaffold) {
  for (size_t i = 0; i < scaffolds.size(); ++i) {
    if (scaffolds[i] != scaffold) continue;
    // Read before the count drops: the town is told only when a full workshop gets room again.
    const bool wasFull = scaffoldCount >= kSpots;
    FreeSpot(scaffoldSpots[i]);
    scaffolds.erase(scaffolds.begin() + static_cast<std::ptrdiff_t>(i));
    scaffoldSpots.erase(scaffoldSpots.begin() + static_cast<std::ptrdiff_t>(i));
    --scaffoldCount;
    if (wasFull) TellTown();
    return;
  }
}

// ---- as an abode ----

void Workshop::InitDisplay(const MapCoords& at) {
  if (woodNeedDisplay == nullptr && (flags & kThingRemoved) == 0)
    woodNeedDisplay = ShowNeedsVisuals::Create(position, this, kWoodNeedRecord);
  Abode::InitDisplay(at);
}

void Workshop::JoinTown(TownStandIn* home) {
  Abode::JoinTown(home);
  if (auto* t = dynamic_cast<Town*>(town)) {
    TellTown();
    t->AddWorkshop(this);
  }
}

void Workshop::EvictAllInhabitants() {
  // The scaffolds are only forgotten here, not removed from the world.
  if (auto* t = dynamic_cast<Town*>(town)) t->RemoveWorkshop(this);
  scaffolds.clear();
  scaffoldSpots.clear();
  scaffoldCount = 0;
  for (uint8_t& s : spotState) s = kSpotFree;
  Abode::EvictAllInhabitants();
}

void Workshop::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  EvictAllInhabitants();
  if (Pot* store = woodStore) {
    // The link is cleared before the pot is removed, so a removal notice for it no longer matches
    // woodStore.
    woodStore = nullptr;
    if (IsLive(store)) {
      store->SetContainer(nullptr);
      store->amount = 0;
      store->Remove(false);
    }
  }
  if (ShowNeedsVisuals* shown = woodNeedDisplay) {
    woodNeedDisplay = nullptr;
    if (IsLive(shown)) shown->Remove(false);
  }
  Abode::Remove(deleteNow);
}

void Workshop::Archive(GameArchive& ar) {
  Abode::Archive(ar);
  if (!ar.Since(kSaveFormatTownBuildings)) return;
  // The order of these calls is the save layout, so reading and writing must keep to it. Saves
  // from before this format stop above and leave these fields as they were.
  ar.Thing(woodStore);
  ar.Thing(woodNeedDisplay);
  ar.Field(buildCountdown);
  ar.Field(scaffoldCount);
  int32_t spots = kSpots;
  ar.Field(spots);
  if (ar.Reading() && ar.Ok() && spots != kSpots) {
    ar.Fail("a workshop's spot count " + std::to_string(spots) + " is not 3");
    return;
  }
  ar.Fields(spotState);
  int32_t listed = static_cast<int32_t>(scaffolds.size());
  ar.Count(listed, ar.EntryLimit(4), "workshop scaffolds");
  if (ar.Reading()) {
    scaffolds.clear();
    scaffoldSpots.clear();
  }
  for (int32_t i = 0; i < listed && ar.Ok(); ++i) {
    Object* s = ar.Reading() ? nullptr : scaffolds[static_cast<size_t>(i)];
    ar.Thing(s);
    // Entries that load as null are dropped, so the list may come out shorter than its saved
    // count.
    if (ar.Reading() && s != nullptr) scaffolds.push_back(s);
  }
  if (ar.Reading() && ar.Ok()) {
    // Its wood is what it builds scaffolds of: a store below nothing is damage.
    for (float held : stock)
      if (!(held >= 0.0f)) {
        ar.Fail("a workshop's stock " + std::to_string(held) + " is below 0");
        return;
      }
    if (buildCountdown < 0 || scaffoldCount < 0 || scaffoldCount > kSpots ||
        scaffolds.size() > static_cast<size_t>(kSpots)) {
      ar.Fail("a workshop holds more scaffolds than its spots");
      return;
    }
    for (uint8_t s : spotState)
      if (s > kSpotHeld) {
        ar.Fail("a workshop's spot state " + std::to_string(s) + " is not 0, 1 or 2");
        return;
      }
  }
}

void Workshop::AfterLoad() {
  Abode::AfterLoad();
  // Each scaffold takes the spot it stands nearest.
  scaffoldSpots.clear();
  // The spot list is not saved but rebuilt here, one entry per scaffold in list order. Distances
  // of 3.0, 0.5 and 2.0 pick spot 1; on a tie the lower number stays.
  for (Object* s : scaffolds) {
    int32_t best = 0;
    float bestDistance = 1.0e30f;
    for (int32_t spot = 0; spot < kSpots; ++spot) {
      const float d = s->position.Distance(SpotPosition(spot, nullptr));
      if (d < bestDistance) {
        best = spot;
        bestDistance = d;
      }
    }
    scaffoldSpots.push_back(best);
  }
  if (auto* t = dynamic_cast<Town*>(town); t != nullptr && IsBuilt() != 0) t->AddWorkshop(this);
}
