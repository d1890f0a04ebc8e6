// The towns provider's answers about pots and piles: the hand's takes, the
// building sites' wood piles, the food pots of fields and fish farms and the
// crop a hand takes from a field.
#include <algorithm>

#include "game/core/balance/inforecords_world.h"
#include "game/core/state/statetowns.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/pot.h"

namespace {

Pot* AsPot(Object* thing) { return dynamic_cast<Pot*>(thing); }

}  // namespace

// The leading :: is needed because inside the class the plain name means this method. A thing that
// is no pile gives -1, since 0 is food.
int32_t StateTowns::PileResource(Object* thing) {
  auto* pile = dynamic_cast<::PileResource*>(thing);
  return pile != nullptr ? pile->resourceKind : -1;
}

// Asks a pot first, then an abode; other things hold 0. The fraction is dropped, so 7.9 reads as 7
// and 0.6 as 0, and a negative amount reads as 0.
int32_t StateTowns::ResourceAmount(Object* thing, int32_t resource) {
  float held = 0.0f;
  if (Pot* pot = AsPot(thing)) held = pot->AmountOf(resource);
  else if (auto* abode = dynamic_cast<Abode*>(thing)) held = abode->GetResourceAmountOf(resource);
  return held > 0.0f ? static_cast<int32_t>(held) : 0;
}

void StateTowns::TakeResource(Object* thing, int32_t resource, int32_t amount) {
  // Keeps a negative amount from reaching the pot or abode, where taking it could act as adding.
  if (amount <= 0) return;
  if (Pot* pot = AsPot(thing)) pot->TakeAmount(resource, static_cast<float>(amount), nullptr);
  else if (auto* abode = dynamic_cast<Abode*>(thing)) abode->WithdrawResource(resource, static_cast<float>(amount), nullptr);
}

// Resource 0 makes a food pile and 1 a wood pile; another resource, or an amount of 0 or less,
// makes nothing.
Object* StateTowns::CreatePile(int32_t resource, int32_t amount, const MapCoords& at) {
  if ((resource != 0 && resource != 1) || amount <= 0) return nullptr;
  return Pot::Create(at, resource == 0 ? kPotFoodPile : kPotWoodPile, static_cast<float>(amount), nullptr, nullptr, 0,
                     0.0f, 1.0f, true);
}

// The pile starts empty and is tied to its owner as container; an owner that is no Object leaves
// it with none.
Object* StateTowns::CreateSiteWoodPile(const MapCoords& at, float angle, GameThing* owner) {
  Pot* pile = Pot::Create(at, kPotFreeWood, 0.0f, nullptr, nullptr, 0, angle, 1.0f, false);
  if (pile != nullptr) pile->SetContainer(dynamic_cast<Object*>(owner));
  return pile;
}

float StateTowns::PileAmount(Object* pile, int32_t resource) {
  Pot* pot = AsPot(pile);
  return pot != nullptr ? pot->AmountOf(resource) : 0.0f;
}

float StateTowns::PileAdd(Object* pile, int32_t resource, float amount) {
  Pot* pot = AsPot(pile);
  // Naming Pot:: skips virtual dispatch, so Pot's own version runs even if the pile is of a
  // derived class. PileTake does the same.
  return pot != nullptr ? pot->Pot::AddAmount(resource, amount, false) : 0.0f;
}

float StateTowns::PileTake(Object* pile, int32_t resource, float amount) {
  Pot* pot = AsPot(pile);
  return pot != nullptr ? pot->Pot::TakeAmount(resource, amount, nullptr) : 0.0f;
}

void StateTowns::PilePostReaction(Object* pile) {
  Pot* pot = AsPot(pile);
  if (pot == nullptr) return;
  // The pile leaves its container before the reaction is posted, so PostReaction sees it as
  // free-standing.
  pot->SetContainer(nullptr);
  pot->PostReaction();
}

float StateTowns::FoodPotPortion() { return potinfo::Portion(kPotFoodPile); }

float StateTowns::FoodPotHandPortion() {
  GPotInfo* r = potinfo::Record(kPotFoodPile);
  return r != nullptr ? r->HandPortion() : 0.0f;
}

float StateTowns::FoodPotScoopAmount(int32_t turnsHeld) { return potinfo::ScoopAmount(kPotFoodPile, turnsHeld); }

float StateTowns::PotRoomLeft(Object* pot) {
  Pot* held = AsPot(pot);
  return held != nullptr ? held->RoomLeft() : 0.0f;
}

void StateTowns::CreditPot(Object* pot, GPlayer* player) {
  // A null player is stored as well and clears the credit.
  if (auto* structure = dynamic_cast<PotStructure*>(pot)) structure->player = player;
}

Object* StateTowns::MakeCropFoodPile(FieldCrop* crop) {
  if (crop == nullptr) return nullptr;
  // At least one unit, even if the record's portion is smaller: 0.4 becomes 1, while 50 stays 50.
  const float portion = std::max(1.0f, potinfo::Portion(kPotFoodPile));
  return Pot::Create(crop->position, kPotFoodPile, portion, nullptr, nullptr, 0, 0.0f, 1.0f, true);
}

bool StateTowns::IsPileResource(Object* thing) { return dynamic_cast<::PileResource*>(thing) != nullptr; }

bool StateTowns::IsField(Object* thing) { return dynamic_cast<Field*>(thing) != nullptr; }

float StateTowns::FieldCropAmount(Object* field) {
  auto* f = dynamic_cast<Field*>(field);
  return f != nullptr && f->food > 0.0f ? f->food : 0.0f;
}

// The cast drops any fraction of what TakeCrop returns.
int32_t StateTowns::FieldTakeCrop(Object* field, int32_t amount) {
  auto* f = dynamic_cast<Field*>(field);
  return f != nullptr ? static_cast<int32_t>(f->TakeCrop(amount)) : 0;
}
