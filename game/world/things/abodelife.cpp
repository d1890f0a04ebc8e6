// The abode's life: its turn (decay of an empty building, the age counter),
// damage and repair, construction and repair done, being hit and burnt, the
// repair priority and worth, a villager's question of it, its gifts of food
// and wood, its record values and what a load rebuilds.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/tribes.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/statistics.h"
#include "game/world/gmap.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/things/buildingsite.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/displayobject.h"
#include "game/world/mapsearch.h"
#include "game/world/things/creaturenotices.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/plannedabode.h"

// ---- the record's values ----

namespace {

GAbodeInfo* AbodeRecord(GObjectInfo* info) { return dynamic_cast<GAbodeInfo*>(info); }

}  // namespace

int32_t AbodeMaxAdults(GObjectInfo* info) {
  GAbodeInfo* r = AbodeRecord(info);
  return r != nullptr ? r->MaxAdults() : 0;
}
int32_t AbodeMaxChildren(GObjectInfo* info) {
  GAbodeInfo* r = AbodeRecord(info);
  return r != nullptr ? r->MaxChildren() : 0;
}
float AbodeDecayDamage(GObjectInfo* info) {
  GAbodeInfo* r = AbodeRecord(info);
  return r != nullptr ? r->DecayDamage() : 0.0f;
}
float AbodeDamagedThreshold(GObjectInfo* info) {
  GAbodeInfo* r = AbodeRecord(info);
  return r != nullptr ? r->DamagedThreshold() : 0.0f;
}
float AbodeAdultQuota(GObjectInfo* info) {
  GAbodeInfo* r = AbodeRecord(info);
  return r != nullptr ? r->AdultQuota() : 0.0f;
}

GAbodeInfo* FindAbodeInfoByType(int32_t tribe, int32_t kindNumber) {
  // Only the tribes' records have a place among sixteen: a record past them
  // (the pitch, the windmill) is never the store or any other tribe's kind.
  if (tribe < 0 || tribe >= kTribeCount || kindNumber < 0 || kindNumber >= kAbodeRecordsPerTribe) return nullptr;
  return &AbodeInfoTable()[tribe * kAbodeRecordsPerTribe + kindNumber];
}

namespace {

// A hard hit breaks the building along the flier's way: the plane through
// the flier, facing where it flies, cuts off what lies ahead, and the
// pieces fly on with the flier's velocity. True when any piece flew off.
bool BreakFragments(Abode* abode, Object* flier, float /*energy*/) {
  TW3DVector at{0.0f, 0.0f, 0.0f};
  if (flier->GetWorldPosition(&at) == 0) flier->position.ToWorld(&at);
  const TW3DVector v = flier->GetVelocity();
  if (!(v.x * v.x + v.y * v.y + v.z * v.z > 0.0f)) return false;
  return CurrentGame().Towns().BreakBuildingFragments(abode, &abode->fragmentSet, at, v) > 0;
}

// The town's repair site for a damaged building: marked as one the town
// started, so that its repair work finds it.
BuildingSite* MakeRepairSite(Town* town, Abode* abode) {
  BuildingSite* site = town->StartBuildingSiteFor(abode);
  if (site != nullptr) site->startMark = 1;
  return site;
}

// The town's desire for a kind (0 food, else wood) as its store has it now:
// read before and after a gift, it tells how much of the want the gift met.
float TownDesireFor(Town* town, int32_t kind) {
  return town->desires.PresentResourceDesire(kind == 0 ? kDesireFood : kDesireWood);
}

// A gift (amount above 0) or a withdrawal moves the player's alignment by the
// change of the town's desire at the town kind's giving or taking value.
void RecordResourceGift(GPlayer* player, Town* town, float change, float amount) {
  const GTownInfo* kind = town->Kind();
  if (player == nullptr || kind == nullptr) return;
  CurrentGame().Alignment().ResourceGiftChange(player, change, amount, kind->GiftGiving(), kind->GiftTaking());
}

}  // namespace

// ---- the player and town ----

GPlayer* Abode::GetPlayer() {
  if (town != nullptr) return town->GetPlayer();
  return GameThing::GetPlayer();
}

Town* Abode::GetTown() { return dynamic_cast<Town*>(town); }

GTribeInfo* Abode::GetTribeInfo() {
  if (town == nullptr || town->tribe < 0) return nullptr;
  return ::GetTribeInfo(town->tribe);
}

void Abode::CountSettled(GPlayer* player) {
  if (player != nullptr && age >= kAbodeSettledAge) CurrentGame().Statistics().CountBuildingDestroyed(*player);
}

// ---- the turn ----

int Abode::ProcessTurn() {
  MultiMapFixed::ProcessTurn();
  auto* t = dynamic_cast<Town*>(town);
  const bool habitable = t == nullptr || t->uninhabitable == 0;
  if (GetOccupancyRatio() == 0.0f && GetSecondRatio() == 0.0f && IsBuilt() == 1 && IsScriptHeld() == 0 &&
      habitable) {
    decay += kAbodeDecayStep;
    if (decay >= 1.0f) {
      ReduceLife(AbodeDecayDamage(info), nullptr);
      decay = 0.0f;
    }
  }
  if (age < kAbodeSettledAge) age = static_cast<uint8_t>(age + 1);
  return 1;
}

// ---- damage and repair ----

float Abode::ReduceLife(float amount, GPlayer* player) {
  const float before = GetLife();
  const float threshold = AbodeDamagedThreshold(info);
  const float now = MultiMapFixed::ReduceLife(amount, player);
  if (now >= 1.0f) return now;
  BringInhabitantsOut();
  if (before > threshold && now <= threshold) {
    CountSettled(player);
    if (ReportsDamage() != 0)
      if (auto* t = dynamic_cast<Town*>(town)) t->NoteHit();
  }
  if (buildingSite == nullptr) {
    // The town's repair site for the abode (none without a town).
    if (auto* t = dynamic_cast<Town*>(town); t != nullptr && (flags & kThingRemoved) == 0) {
      if (BuildingSite* site = MakeRepairSite(t, this)) SetBuildingSite(site);
    }
    if (buildingSite == nullptr) return now;
  }
  if (IsBuilt() == 1) buildingSite->repairBaseline = now * 1.1f - 0.1f;
  return now;
}

float Abode::AddLife(float amount) {
  const float before = GetLife();
  const float threshold = AbodeDamagedThreshold(info);
  const float now = Object::AddLife(amount);
  if (before <= threshold && now > threshold) OnRepaired();
  return now;
}

int Abode::CompleteConstruction() {
  MultiMapFixed::CompleteConstruction();
  if (town != nullptr) {
    if (GPlayer* player = town->GetPlayer()) CurrentGame().Statistics().CountBuildingBuilt(*player, this);
  }
  JoinTown(town);
  return 1;
}

int Abode::CompleteRepair() {
  MultiMapFixed::CompleteRepair();
  DropFragments();
  if (town != nullptr) JoinTown(town);
  return 1;
}

float Abode::GetIntegrity() { return fragmentSet != nullptr ? 0.0f : 1.0f; }

float Abode::DropFragments() {
  const float integrity = GetIntegrity();
  if (fragmentSet != nullptr) {
    CurrentGame().Towns().FreeFragmentSet(fragmentSet);
    fragmentSet = nullptr;
  }
  return integrity;
}

int32_t Abode::GetBuildingType() {
  GAbodeInfo* r = AbodeRecord(info);
  return r != nullptr ? r->GetBuildingType() : MultiMapFixed::GetBuildingType();
}

float Abode::GetRepairPriority() {
  if (GetLife() > GetRepairThreshold()) return 0.0f;
  if ((GetBuildingType() & 2) != 0 && inhabitants.empty()) return 0.0f;
  GAbodeInfo* r = AbodeRecord(info);
  const float weight = r != nullptr ? r->RepairWeight() : 1.0f;
  return std::min(1.0f, ((1.0f - GetLife()) * 0.5f + 0.5f) * weight);
}

float Abode::GetWorth() {
  GAbodeInfo* r = AbodeRecord(info);
  const float weight = r != nullptr ? r->WorthWeight() : 1.0f;
  return GetLife() * GetScale() * GetBuildProgress() * weight * static_cast<float>(adults + children + 1);
}

int32_t Abode::GetInteraction(GameThing* other, Living* living) {
  const int32_t base = MultiMapFixed::GetInteraction(other, living);
  auto* v = dynamic_cast<Villager*>(living);
  auto* t = dynamic_cast<Town*>(town);
  if (base == 0 && v != nullptr && t != nullptr && t->uninhabitable == 0 && IsServiceable() != 0 &&
      v->GetPlayer() == GetPlayer() && GetOccupancyRatio() < 1.0f && v->home != this)
    return 10;  // may move in
  return base;
}

// ---- hits and fire ----

void Abode::HitBy(PhysicsObject* record, int how) {
  if (record == nullptr || record->object == nullptr) return;
  Object* flier = record->object;
  if (GPlayer* thrower = PhysicsObject::GetThrowerPlayer(record); thrower != nullptr && (how & 4) != 0)
    TheCreatureNotices().NoticeAction(thrower, nullptr, 16, this, 0);
  const bool damaging = dynamic_cast<MobileStatic*>(flier) != nullptr || flier->IsTreeLike() != 0;
  if (!damaging) return;
  const TW3DVector v = flier->GetVelocity();
  const float energy = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) * flier->GetMassFactor();
  if (energy > 2000.0f && IsBuilt() == 1 && BreakFragments(this, flier, energy)) {
    CurrentGame().Sound().PlaySampleAtThing(22, 9, this);
    return;
  }
  // The knock: variant 2 above 1000, 3 above 300.
  if (energy > 300.0f) CurrentGame().Sound().PlaySampleAtThing(22, 16, this);
}

void Abode::BurnOut(GPlayer* /*player*/, int /*flag*/) {
  if (IsScriptHeld() != 0) {
    // A building a script holds survives its fire.
    if (buildingSite == nullptr) {
      auto* t = dynamic_cast<Town*>(town);
      if (t == nullptr) return;
      if (BuildingSite* site = MakeRepairSite(t, this)) SetBuildingSite(site);
    }
    if (IsBuilt() == 0) SetLife(1.0f);
    return;
  }
  if (IsActive() != 0 || buildingSite != nullptr) Remove(false);
}

// ---- plans ----

GameThingWithPos* Abode::ReplaceWithPlan() {
  PlannedAbode* plan = PlannedAbode::CreateFromAbode(this);
  SetMarkFlag(1);  // the plan is made: the removal leaves no second one
  Remove(false);
  return plan;
}

// ---- gifts ----

void Abode::StockResource(int32_t kind, float amount, GameThing* giver) {
  auto* t = dynamic_cast<Town*>(town);
  const float before = giver != nullptr && t != nullptr ? TownDesireFor(t, kind) : 0.0f;
  AddResource(kind, amount);
  if (giver == nullptr || t == nullptr) return;
  const float change = before - TownDesireFor(t, kind);
  GPlayer* player = giver->GetPlayer();
  RecordResourceGift(player, t, change, amount);
  if (auto* giverObject = dynamic_cast<Object*>(giver)) OnResourceGiven(kind, giverObject);
}

float Abode::UnstockResource(int32_t kind, float amount, GameThing* taker) {
  auto* t = dynamic_cast<Town*>(town);
  // The desire before the take: the withdrawal is what raises it.
  const float before = taker != nullptr && t != nullptr ? TownDesireFor(t, kind) : 0.0f;
  const float taken = TakeResource(kind, amount);
  if (taker != nullptr && t != nullptr) RecordResourceGift(t->GetPlayer(), t, before - TownDesireFor(t, kind), -taken);
  return taken;
}

// ---- loading ----

void Abode::AfterLoad() {
  MultiMapFixed::AfterLoad();
  // Not in the record: the adult-men count and the couple entries follow the
  // list, as they would have been kept.
  RebuildCouple();
}

// ---- placement ----

namespace {

constexpr float kMapToWorld = 10.0f / 65536.0f;

}  // namespace

void Abode::InitDisplay(const MapCoords& at) {
  MultiMapFixed::InitDisplay(at);
  // The chimney's smoke plume is the drawing side's (none is made here).
  if (display == nullptr) return;
  float offset = -0.2f * GetRadius();
  if (offset > -0.8f) offset = -0.8f;
  const MeshBounds& box = display->Mesh();
  const float ground = LandscapeHeightAt(position.x, position.z);
  float lowest = 0.0f;
  bool first = true;
  for (int corner = 0; corner < 8; ++corner) {
    const float x = box.centre[0] + ((corner & 1) != 0 ? box.halfExtent[0] : -box.halfExtent[0]);
    const float y = box.centre[1] + ((corner & 2) != 0 ? box.halfExtent[1] : -box.halfExtent[1]);
    const float z = box.centre[2] + ((corner & 4) != 0 ? box.halfExtent[2] : -box.halfExtent[2]);
    float wx = 0.0f, wy = 0.0f, wz = 0.0f;
    display->matrix.Transform(x, y, z, &wx, &wy, &wz);
    const float under = LandscapeHeightAt(static_cast<int32_t>(wx / kMapToWorld), static_cast<int32_t>(wz / kMapToWorld)) - ground;
    if (first || under < lowest) lowest = under;
    first = false;
  }
  if (lowest > offset) offset = lowest;
  position.height = offset;
  BuildDisplayMatrix(&display->matrix);
}

void Windmill::InitDisplay(const MapCoords& at) {
  Abode::InitDisplay(at);
  if (!GameOSFile::Loading()) CurrentGame().Sound().SoundTag(13, position);
}

// ---- the hand ----

int32_t TopUpTownDisplayCountdown(int32_t countdown) {
  if (countdown == 0) return 8000;
  if (countdown >= 1000 && countdown <= 7000) return 7000;
  if (countdown > 0 && countdown < 1000) return 8000 - countdown;
  return countdown;
}

int Abode::CanInteract(GInterfaceStatus* /*status*/) { return 1; }

int Abode::Interact(GInterfaceStatus* /*status*/) {
  BringInhabitantsOut();
  return 1;
}

// ---- points and places ----

bool Abode::GetMarkedPoint(int32_t index, TW3DVector* out) {
  if (display == nullptr || out == nullptr || index < 0) return false;
  const MeshBounds& mesh = display->Mesh();
  if (index >= mesh.namedParts || index >= static_cast<int32_t>(sizeof mesh.partPoint / sizeof mesh.partPoint[0]))
    return false;
  const float* p = mesh.partPoint[index];
  display->matrix.Transform(p[0], p[1], p[2], &out->x, &out->y, &out->z);
  return true;
}

bool Abode::CanBuildAt(GAbodeInfo* record, const MapCoords& at, float angle, float scale) {
  return AbodeCanPlaceAt(record, at, angle, scale) != 0;
}

void Abode::FindWaterPoint() {
  GMap* map = TheGameMap();
  if (map == nullptr) return;
  constexpr int32_t kReach = 20;  // cells of 10 world units: 200 units
  // The map's rows run along x, its columns along z.
  const int32_t cx = position.CellRow();
  const int32_t cz = position.CellColumn();
  int32_t best = -1;
  for (int32_t dz = -kReach; dz <= kReach; ++dz) {
    for (int32_t dx = -kReach; dx <= kReach; ++dx) {
      const int32_t d = dx * dx + dz * dz;
      if (d > kReach * kReach || (best >= 0 && d >= best)) continue;
      const int32_t x = cx + dx, z = cz + dz;
      if (x < 0 || z < 0 || x >= static_cast<int32_t>(kMapSide) || z >= static_cast<int32_t>(kMapSide)) continue;
      MapCell* cell = map->GetCellAt(static_cast<uint32_t>(x), static_cast<uint32_t>(z));
      if (cell == nullptr || (cell->GetGroundFlags() & kGroundWater) == 0) continue;
      best = d;
      waterPoint = MapCoords(static_cast<int32_t>((static_cast<uint32_t>(x) << 16) + 0x8000u),
                             static_cast<int32_t>((static_cast<uint32_t>(z) << 16) + 0x8000u));
    }
  }
  if (best >= 0) abodeFlags = static_cast<uint8_t>(abodeFlags | kAbodeWaterFound);
}
