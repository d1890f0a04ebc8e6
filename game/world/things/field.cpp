/*
 * Runs a farm field from preparation through growth to harvest, with three values carrying its
 * state: prepared counts work steps, growth measures ripeness and food holds the crop. Grow raises
 * growth and food together on one turn in ten, and farmers, hand and creature take food out
 * through Harvest or TakeCrop. Emptying a ripe field sets all three back to zero, so the cycle
 * starts again with preparation. A field is listed in its town and in a global list, and
 * LeaveLists takes it out of both. Changes that matter to the town's workers are signalled through
 * the town's fieldStateChanged.
 */
#include "game/world/things/field.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/balance/tribes.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/people/villager.h"
#include "game/world/things/creaturenotices.h"
#include "game/world/things/globallists.h"
#include "game/world/weather/climate.h"

namespace {

// Map units in one world unit.
constexpr float kMapUnitsPerWorldUnit = 6553.6f;
// Half the side of a field (world units).
constexpr int32_t kHalfSide = 32768;  // 5 world units
constexpr int32_t kGrowthPeriod = 10;
// What a creature's player is told of a spell on a field.
constexpr int32_t kNoticeSpellOnField = 33;

float Truncated(float v) { return std::trunc(v); }

}  // namespace

// A record of another type leaves fieldType null; the methods below test for that and treat such a
// field as one that needs no preparing and does not ripen.
Field::Field(const MapCoords& at, GObjectInfo* record, TownStandIn* home, float newAngle, float newScale,
             float progress, int startAsSite)
    : Abode(at, record, home, newAngle, newScale, progress, startAsSite),
      fieldType(dynamic_cast<GFieldTypeInfo*>(record)) {
  TheGlobalLists().nodes[kGlobalListField].PushFront(this);
}

Field* Field::Create(const MapCoords& at, GFieldTypeInfo* record, TownStandIn* home, float angle, float progress,
                     int startAsSite) {
  if (record == nullptr) return nullptr;
  auto* field = new (__FILE__, __LINE__) Field(at, record, home, angle, 1.0f, progress, startAsSite);
  if (field == nullptr) return nullptr;
  if (home != nullptr) {
    home->fields.push_back(field);
    home->AddBuilding(field);
  }
  // A random offset spreads the fields' growth over different turns, so they do not all grow on
  // the same one. It is a game random draw, so its place in the sequence matters.
  field->growthOffset = static_cast<int32_t>(GameRand(kGrowthPeriod, __FILE__, __LINE__));
  field->InitDisplay(at);
  field->food = 0.0f;
  field->stock[0] = field->stock[1] = 0.0f;
  if (field->IsBuilt() == 1) field->JoinTown(home);
  return field;
}

// Taking out an absent entry changes nothing, so this can run from EvictAllInhabitants and again
// from Delete.
void Field::LeaveLists() {
  if (town != nullptr) {
    auto& list = town->fields;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  TheGlobalLists().nodes[kGlobalListField].RemoveAll(this);
}

void Field::EvictAllInhabitants() {
  std::vector<Living*> sent;
  // The list is emptied first, so whatever SetState does to farmers cannot disturb the loop over
  // sent.
  sent.swap(farmers);
  if (!CurrentGame().World().GameResetting()) {
    for (Living* farmer : sent) {
      if (farmer == nullptr || (farmer->flags & kThingRemoved) != 0) continue;
      // The target is cleared before the change of state, so the villager does not go idle still
      // pointing at this field.
      if (auto* v = dynamic_cast<Villager*>(farmer); v != nullptr && v->StateTarget() == this) v->StateTarget() = nullptr;
      farmer->SetState(kVillagerStateIdle);
    }
  }
  LeaveLists();
}

void Field::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Abode::Remove(deleteNow);
}

void Field::Delete() {
  // A refused load deletes its records: the town and farmers it read are
  // records of the same load (maybe gone already), never to be told.
  if (GameOSFile::Discarding() || GameOSFile::Loading()) {
    // With town null, LeaveLists skips the town's list and leaves just the global one.
    town = nullptr;
    farmers.clear();
  }
  LeaveLists();
  Abode::Delete();
}

// ---- the turn ----

void Field::ProcessFieldTurn() {
  MultiMapFixed::ProcessTurn();
  GData* data = GetGameData();
  Grow(data != nullptr ? data->gameTurn : 0);
}

void Field::Grow(int32_t turn) {
  // With offset 3 the field grows on turns 7, 17, 27 and so on.
  if (fieldType == nullptr || (turn + growthOffset) % kGrowthPeriod != 0) return;
  if (IsOnFire() != 0 || NeedsPreparing()) return;
  const float ripe = fieldType->RipeGrowth();
  // Tested before the gain, so the last step may overshoot: with ripe 100 and gain 4, growth 98
  // becomes 102 and then stops. Food can pass FullFood by the same share.
  if (growth > ripe) return;
  const bool wasRipe = IsRipe();
  // 1 on evil land, 2 on neutral, 3 on good.
  const float alignment = std::clamp(CurrentGame().Alignment().LandAlignmentAt(position), -1.0f, 1.0f);
  const float base = (alignment * 0.5f + 1.0f) * 2.0f;
  TW3DVector at;
  position.ToWorld(&at);
  const bool rain = GClimate::IsRainingAt(at);
  const bool late = growth >= fieldType->SecondStageGrowth();
  // The rate index is 0 for dry first stage, 1 for dry second stage, 2 for rain in the first and 3
  // for rain in the second.
  const float gain = base * fieldType->GrowthRate((rain ? 2 : 0) + (late ? 1 : 0));
  growth += gain;
  // A kind without a ripe growth gives no food (rather than infinite).
  if (ripe > 0.0f) food += gain * fieldType->FullFood() / ripe;
  // Signalled just on the step that crosses into ripeness, not on later ones.
  if (!wasRipe && IsRipe() && town != nullptr) town->fieldStateChanged = 1;
}

// ---- the farmers' questions ----

void Field::AddFarmer(Living* villager) {
  // Null and repeated villagers are ignored, so the list size is a true head count. The kind's
  // maximum is not enforced here; GetWorkDesirability drops to 0 once it is reached.
  if (villager == nullptr || std::find(farmers.begin(), farmers.end(), villager) != farmers.end()) return;
  farmers.push_back(villager);
}

void Field::RemoveFarmer(Living* villager) {
  farmers.erase(std::remove(farmers.begin(), farmers.end(), villager), farmers.end());
  if (auto* v = dynamic_cast<Villager*>(villager); v != nullptr && v->StateTarget() == this) v->StateTarget() = nullptr;
}

bool Field::NeedsPreparing() const {
  return fieldType != nullptr && static_cast<float>(prepared) < fieldType->StepsNeeded();
}

bool Field::Prepare() {
  if (!NeedsPreparing()) return false;
  ++prepared;
  return true;
}

// May exceed 1, since SpellHit stores one step more than needed: 5 of 4 steps gives 1.25. A kind
// that needs no steps counts as fully prepared.
float Field::GetPreparedFraction() const {
  const float steps = fieldType != nullptr ? fieldType->StepsNeeded() : 0.0f;
  return steps > 0.0f ? static_cast<float>(prepared) / steps : 1.0f;
}

// 1 means the ground still needs preparing, 2 that the crop is in its second stage, 0 that it is
// in its first and offers no work.
int32_t Field::GetWorkState() const {
  if (GetPreparedFraction() < 1.0f) return 1;
  if (fieldType != nullptr && growth >= fieldType->SecondStageGrowth()) return 2;
  return 0;
}

float Field::GetWorkDesirability() {
  if (IsOnFire() != 0 || IsServiceable() == 0) return 0.0f;
  const int32_t most = fieldType != nullptr ? fieldType->MaxFarmers() : 0;
  // A kind that allows no farmers counts as full, which makes the desirability 0.
  const float taken =
      most > 0 ? std::min(1.0f, static_cast<float>(farmers.size()) / static_cast<float>(most)) : 1.0f;
  const float free = 1.0f - taken;
  // With 1 of 4 places taken, free is 0.75: a ripe field scores 0.75, a half-prepared one 0.42 x
  // 0.5 = 0.21. Cubing makes preparation lose its pull quickly as farmers arrive.
  switch (GetWorkState()) {
    case 2: return IsRipe() ? free : 0.0f;
    case 1: return free * free * free * (1.0f - GetPreparedFraction());
    default: return 0.0f;
  }
}

bool Field::IsRipe() const { return fieldType != nullptr && growth >= fieldType->RipeGrowth(); }

float Field::GetFoodFraction() const {
  const float full = fieldType != nullptr ? fieldType->FullFood() : 0.0f;
  return full > 0.0f ? food / full : 0.0f;
}

bool Field::GetHarvestPoint(MapCoords* out) {
  // An unripe field leaves out untouched and draws no random number.
  if (!IsRipe()) return false;
  *out = GetRandomWorkPoint();
  return true;
}

MapCoords Field::GetRandomWorkPoint() {
  MapCoords at = position;
  // Two separate draws, x before z; their order is part of the game's random sequence, which must
  // run alike on every machine.
  const float dx = 5.0f - GameFloatRand(10.0f, __FILE__, __LINE__);
  const float dz = 5.0f - GameFloatRand(10.0f, __FILE__, __LINE__);
  at.x += static_cast<int32_t>(dx * kMapUnitsPerWorldUnit);
  at.z += static_cast<int32_t>(dz * kMapUnitsPerWorldUnit);
  return at;
}

bool Field::ContainsPoint(const MapCoords& at) const {
  // Widened to 64 bits so the difference of two far-apart coordinates cannot overflow. The lower
  // edge belongs to the field and the upper does not: -32768 is inside, 32768 is outside.
  const int64_t dx = static_cast<int64_t>(at.x) - position.x;
  const int64_t dz = static_cast<int64_t>(at.z) - position.z;
  return dx >= -kHalfSide && dx < kHalfSide && dz >= -kHalfSide && dz < kHalfSide;
}

// The harvest of x: nothing without food or before the field is prepared;
// a ripe field loses what it gives, an unripe one wastes x x the kind's
// waste factor more. The last of the crop empties it: a ripe field gives
// what it held and is reset, an unripe one gives only the waste's share
// and keeps its preparation and growth.
float Field::Harvest(float amount) {
  if (food <= 0.0f || NeedsPreparing() || fieldType == nullptr) return 0.0f;
  const float n = Truncated(amount);
  const bool ripe = IsRipe();
  // Asking 10 of an unripe field with waste 0.5 costs 15 food and still returns 10.
  const float lost = ripe ? n : Truncated(n + amount * fieldType->UnripeWaste());
  // Strictly less: a harvest that costs exactly what is left counts as the last of the crop and
  // goes on to empty the field.
  if (lost < food) {
    food -= lost;
    return n;
  }
  SetTemperature(0.0f, nullptr);
  if (town != nullptr) town->fieldStateChanged = 1;
  if (ripe) {
    // A ripe field holding 12.7 that is asked for 20 gives 12; the fraction is dropped with the
    // reset.
    const float got = Truncated(food);
    food = 0.0f;
    prepared = 0;
    growth = 0.0f;
    return got;
  }
  food = 0.0f;
  return Truncated(amount * fieldType->UnripeWaste());
}

// Takes whole units without the waste of Harvest and without asking for preparation. From 7.9 food
// a request for 10 gives 7; the 0.9 left is below one unit, so the field is emptied and, if ripe,
// reset.
float Field::TakeCrop(int32_t amount) {
  if (amount <= 0 || !(food > 0.0f)) return 0.0f;
  const float given = std::min(static_cast<float>(amount), Truncated(food));
  if (given <= 0.0f) return 0.0f;
  food -= given;
  if (food >= 1.0f) return given;
  food = 0.0f;
  SetTemperature(0.0f, nullptr);
  if (town != nullptr) town->fieldStateChanged = 1;
  if (IsRipe()) {
    prepared = 0;
    growth = 0.0f;
  }
  return given;
}

// ---- the hand ----

float Field::HarvestYield(float amount) const {
  if (food <= 0.0f || NeedsPreparing() || fieldType == nullptr) return 0.0f;
  const float n = std::trunc(amount);
  const bool ripe = IsRipe();
  const float lost = ripe ? n : std::trunc(n + amount * fieldType->UnripeWaste());
  if (lost < food) return n;
  return ripe ? std::trunc(food) : std::trunc(amount * fieldType->UnripeWaste());
}

int Field::CanPickUp(GInterfaceStatus* /*status*/) { return HasCropToGrab() ? 1 : 0; }

int Field::PickUp(GInterfaceStatus* status) {
  const float portion = fieldType != nullptr ? Truncated(fieldType->HandPortion()) : 0.0f;
  const float yield = HarvestYield(portion);
  if (yield <= 0.0f) return 0;
  TownSystem& towns = CurrentGame().Towns();
  Object* pot = towns.CreatePile(0, static_cast<int32_t>(yield), position);
  if (pot == nullptr) return 0;
  CurrentGame().World().HandPicksUp(status, pot);
  // Cut only once the pot exists, so a refused pot costs the field nothing.
  Harvest(portion);
  return 0;
}

int32_t Field::TakeHandful(GInterfaceStatus* status, const MapCoords& hand) {
  TownSystem& towns = CurrentGame().Towns();
  auto amount = static_cast<int32_t>(std::min(towns.FoodPotHandPortion(), food));
  // A ripe field gives half: portion 100 with 300 food left yields 50. An unripe one is asked for
  // the full portion but pays the waste on top.
  if (IsRipe()) amount /= 2;
  if (amount <= 0) return 0;
  const auto yield = static_cast<int32_t>(HarvestYield(static_cast<float>(amount)));
  if (yield <= 0) return 0;
  Object* pot = towns.CreatePile(0, yield, hand);
  if (pot == nullptr) return 0;
  Harvest(static_cast<float>(amount));
  CurrentGame().World().HandPicksUp(status, pot);
  towns.CreditPot(pot, CurrentGame().World().PlayerRecord(CurrentGame().World().DominantPlayerAt(position)));
  return yield;
}

int32_t Field::ScoopInto(Object* heldPot, int32_t turnsHeld) {
  if (heldPot == nullptr || (flags & kThingRemoved) != 0) return 0;
  TownSystem& towns = CurrentGame().Towns();
  float amount = Truncated(std::min(towns.FoodPotScoopAmount(turnsHeld), food));
  // Limited by the scoop, the food and the pot's room, then halved if ripe: scoop 40, food 90 and
  // room 25 give 25, then 12.
  amount = std::min(amount, Truncated(towns.PotRoomLeft(heldPot)));
  auto whole = static_cast<int32_t>(amount);
  if (IsRipe()) whole /= 2;
  if (whole <= 0) return 0;
  // The pot already exists here, so the crop can be cut first and the actual yield added.
  const auto got = static_cast<int32_t>(Harvest(static_cast<float>(whole)));
  if (got > 0) heldPot->AddResource(0, static_cast<float>(got));
  return got;
}

// ---- other things done to it ----

void Field::SpellHit(GPlayer* creaturePlayer, Object* creature) {
  // Sent before the fire test, so the creature's mind hears of the spell even when the field is
  // burning and nothing grows.
  if (creaturePlayer != nullptr) TheCreatureNotices().NoticeAction(creaturePlayer, creature, kNoticeSpellOnField, this, 0);
  if (IsOnFire() != 0 || fieldType == nullptr) return;
  const float steps = fieldType->StepsNeeded();
  // One spell either completes the preparation or adds growth, not both. With 4 steps needed,
  // prepared 4 becomes 5 and the next spell is the first to grow the crop. The clamp keeps the
  // value within a byte.
  if (static_cast<float>(prepared) <= steps) {
    prepared = static_cast<uint8_t>(std::clamp(steps + 1.0f, 0.0f, 255.0f));
    return;
  }
  const float ripe = fieldType->RipeGrowth();
  if (growth > ripe) return;
  growth += fieldType->SpellGrowth();
  if (ripe > 0.0f) food += fieldType->SpellGrowth() * fieldType->FullFood() / ripe;
}

// The yield is discarded: the trampled share is lost. Going through Harvest means an unripe field
// loses the waste as well and a last loss empties it.
float Field::Trample(float share) {
  Harvest(share * (fieldType != nullptr ? fieldType->FullFood() : 0.0f));
  return 1.0f;
}

// The amount of damage does not matter; any call destroys the whole crop and the preparation.
void Field::TakeFireDamage(float /*damage*/, GPlayer* /*player*/) { BurnDown(); }

void Field::BurnDown() {
  prepared = 0;
  growth = 0.0f;
  food = 0.0f;
  SetTemperature(0.0f, nullptr);
}

// A field loses no life; the current value is returned as it stands.
float Field::ReduceLife(float /*amount*/, GPlayer* /*player*/) { return GetLife(); }

int32_t Field::GetInteraction(GameThing* other, Living* living) {
  // Another player's field offers nothing. The test is skipped when either side is null.
  if (other != nullptr && living != nullptr && other->GetPlayer() != living->GetPlayer()) return 0;
  return IsBuilt() == 1 ? 1 : 4;
}

// ---- saving ----

void Field::Archive(GameArchive& ar) {
  Abode::Archive(ar);
  // Older saves hold no field data beyond the abode's, so the type is taken from the abode's
  // record and the rest keeps its starting values. The order of the calls below is the save
  // layout.
  if (!ar.Since(kSaveFormatFields)) {
    if (ar.Reading()) fieldType = dynamic_cast<GFieldTypeInfo*>(info);
    return;
  }
  ar.Info(fieldType, "field type");
  ar.Field(spareWord);
  ar.Field(food);
  // The town is named again by the town that lists the field (as for every
  // abode): a read drops the reference, so a refused load's field never
  // reaches into a town that was not fixed up.
  TownStandIn* savedTown = ar.Reading() ? nullptr : town;
  ar.Thing(savedTown);
  ar.Field(growthOffset);
  ar.Field(prepared);
  ar.Field(growth);
  int32_t n = static_cast<int32_t>(farmers.size());
  ar.Count(n, ar.EntryLimit(4), "field farmers");
  if (ar.Reading()) farmers.clear();
  for (int32_t i = 0; i < n && ar.Ok(); ++i) {
    Living* farmer = ar.Reading() ? nullptr : farmers[static_cast<std::size_t>(i)];
    ar.Thing(farmer);
    // References that read back as null are dropped, so the loaded list can be shorter than the
    // saved count.
    if (ar.Reading() && ar.Ok() && farmer != nullptr) farmers.push_back(farmer);
  }
  ar.Field(spareByte);
  // Grow's turn test relies on an offset of 0..9, so a save with another value is refused.
  if (ar.Reading() && ar.Ok() && (growthOffset < 0 || growthOffset >= kGrowthPeriod))
    ar.Fail("a field's growth offset " + std::to_string(growthOffset) + " is not 0..9");
}

void Field::AfterLoad() {
  Abode::AfterLoad();
  if (fieldType == nullptr) fieldType = dynamic_cast<GFieldTypeInfo*>(info);
}

// The index is the record's place in the type table; -1 stands for no record or one outside it,
// and WriteSetupLine then writes nothing.
int32_t Field::KindIndex() const {
  if (fieldType == nullptr) return -1;
  const std::ptrdiff_t index = fieldType - FieldTypeInfoTable();
  return index >= 0 && index < kFieldTypeInfoCount ? static_cast<int32_t>(index) : -1;
}

int Field::WriteSetupLine(std::string* out, const MapCoords* offset) {
  const int32_t kind = KindIndex();
  if (kind < 0 || MarkVisited() == 0) return 0;
  char line[256];
  // A field with a town is written with the town's number and its angle, one without just by
  // position and kind.
  if (town != nullptr && town->number >= 0) {
    std::snprintf(line, sizeof line, "CREATE_NEW_TOWN_FIELD(%d, %s, %d, %f)\n", town->number,
                  SetupPositionText(position, offset).c_str(), kind, static_cast<double>(GetAngle()));
  } else {
    std::snprintf(line, sizeof line, "CREATE_FIELD(%s, %d)\n", SetupPositionText(position, offset).c_str(), kind);
  }
  *out += line;
  MultiMapFixed::WriteSetupLine(out, offset);
  return 1;
}

// ---- the look of the crop ----

FieldCropLook LookOfCrop(Field& field, float foodPileHandPortion) {
  FieldCropLook look;
  const GFieldTypeInfo* kind = field.Kind();
  if (kind == nullptr) return look;
  const float second = kind->SecondStageGrowth();
  const float ripe = kind->RipeGrowth();
  const float full = kind->FullFood();
  // With a second stage at 40, the crop shows from growth 10, provided the food would fill at
  // least one hand portion.
  look.shown = field.growth >= 0.25f * second && field.food >= foodPileHandPortion;
  const float fraction = full > 0.0f ? std::clamp(field.food / full, 0.0f, 1.0f) : 0.0f;
  // 0 for a full crop, 1 for an empty one.
  look.sink = 1.0f - fraction;
  auto blend = [](const uint8_t from[3], const uint8_t to[3], float weight, uint8_t out[3]) {
    // The weight stays within 0..1, so the result fits a byte: 170 to 121 at weight 0.5 gives
    // 145.5, stored as 145.
    for (int i = 0; i < 3; ++i)
      out[i] = static_cast<uint8_t>(static_cast<float>(from[i]) + (static_cast<float>(to[i]) - from[i]) * weight);
  };
  static constexpr uint8_t kYoung[3] = {170, 212, 67};
  static constexpr uint8_t kGrown[3] = {121, 145, 25};
  static constexpr uint8_t kWhite[3] = {255, 255, 255};
  // The first stage is tinted by how much food there is, the second by how far growth has come
  // towards ripe. When both stages end together, the span is 0 and the weight 1 avoids a division
  // by zero.
  if (field.growth < second) {
    blend(kYoung, kGrown, fraction, look.tint);
  } else {
    const float span = ripe - second;
    const float w = span > 0.0f ? std::clamp((field.growth - second) / span, 0.0f, 1.0f) : 1.0f;
    blend(kGrown, kWhite, w, look.tint);
  }
  if (field.IsRipe()) {
    // A per-field variant (0..15) from its growth offset and place.
    static constexpr float kVariantX[16] = {1.00f, 0.96f, 1.04f, 0.98f, 1.02f, 0.94f, 1.06f, 1.00f,
                                            0.97f, 1.03f, 0.95f, 1.05f, 0.99f, 1.01f, 0.93f, 1.07f};
    static constexpr float kVariantZ[16] = {1.02f, 0.98f, 1.00f, 1.05f, 0.95f, 1.03f, 0.97f, 1.06f,
                                            0.94f, 1.00f, 1.04f, 0.96f, 1.01f, 0.99f, 1.07f, 0.93f};
    // Taken from the low four bits of the coordinates, so a field keeps its variant from frame to
    // frame. For x = 18 and z = 5 the XOR is 23, giving variant 7 with factors 1.00 and 1.06.
    const auto variant = static_cast<uint32_t>(field.position.x ^ field.position.z) & 15u;
    look.stretchX = 1.75f * field.GetScale() * kVariantX[variant];
    look.stretchZ = 1.75f * field.GetScale() * kVariantZ[variant];
  }
  return look;
}

// Returns a copy of the list, so later joins or removals do not change it; the pointers are not
// owned by the caller.
std::vector<Field*> GameFields() {
  std::vector<Field*> out;
  for (ThingListNode* n = TheGlobalLists().nodes[kGlobalListField].head; n != nullptr; n = n->next)
    if (auto* f = dynamic_cast<Field*>(static_cast<GameThing*>(n->thing))) out.push_back(f);
  return out;
}
