// Questions scripts ask of things: where a living is going and where the
// creature's body parts are, what a thing holds and what a house or town
// has room for, whether it burns, is poisoned or shows its bones, how far a
// fade, a walk along a track or the creature's animation has got, and where
// a player's temple and its door stand. None of them changes the world but
// the resource natives, which give or take what a store holds.
// GAME STATE: every answer is computed from the turn's own state, alike on
// every machine; none reads the local player, the camera or the clock.
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/player/player.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/creature/creature.h"
#include "game/world/features/feature.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/temple.h"
#include "game/world/things/abode.h"
#include "game/world/things/fixed.h"
#include "game/world/things/living.h"
#include "game/world/things/mist.h"
#include "game/world/things/object.h"
#include "game/world/things/pot.h"
#include "tw3dlib/maths/vector.h"

namespace {

GameThingWithPos* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }

void PushBool(bool on) { ScriptPush(on ? 1u : 0u, VM_BOOL); }

// The thing's world position; (0, 0, 0) for none.
TW3DVector WorldOf(GameThingWithPos* thing) {
  TW3DVector at{};
  if (thing != nullptr) thing->GetWorldPosition(&at);
  return at;
}

bool IsPoisoned(GameThingWithPos* thing) {
  auto* living = dynamic_cast<Living*>(thing);
  return living != nullptr && (living->livingFlags & kLivingPoisoned) != 0;
}

// The player a temple native names (n is player n - 1, 0 the neutral
// player); null for a number that names no player.
GPlayer* PopTemplePlayer(int32_t* number) {
  *number = ScriptPopWhole();
  if (*number < 0 || *number > 8) return nullptr;
  return CurrentGame().World().PlayerRecord(*number == 0 ? 7 : *number - 1);
}

// A number that names no player stops the task, once its results are on
// the stack (the stack goes with the task).
void StopForNoPlayer(const char* native, int32_t number) {
  char text[160];
  std::snprintf(text, sizeof text, "%s: player %d is no player of the game", native, number);
  ScriptNativeStop(text);
}

Citadel* TempleOf(const GPlayer* player) {
  const Temples* temples = BoundTemples();
  return player != nullptr && temples != nullptr ? temples->Of(player->number) : nullptr;
}

}  // namespace

// ---- positions ----

void Native_GET_OBJECT_DESTINATION() {
  TW3DVector at{};
  if (auto* living = dynamic_cast<Living*>(PopThing())) living->GetTargetPoint().ToWorld(&at);
  ScriptPushPosition(at);
}

// The creature's body keeps its bones' places in the world (the turn's
// pose); any other thing answers its own position.
void Native_GET_ARSE_POSITION() {
  GameThingWithPos* thing = PopThing();
  Creature* creature = thing != nullptr ? thing->AsCreature() : nullptr;
  ScriptPushPosition(creature != nullptr ? creature->Get3DCreature()->GetArsePosition() : WorldOf(thing));
}

void Native_GET_BELLY_POSITION() {
  GameThingWithPos* thing = PopThing();
  Creature* creature = thing != nullptr ? thing->AsCreature() : nullptr;
  if (creature == nullptr) {
    ScriptPushPosition(WorldOf(thing));
    return;
  }
  CreatureBody* body = creature->Get3DCreature();
  ScriptPushPosition(body->GetBonePosition(body->keys.bellyBone));
}

void Native_GET_TEMPLE_POSITION() {
  int32_t number = 0;
  GPlayer* player = PopTemplePlayer(&number);
  ScriptPushPosition(WorldOf(TempleOf(player)));
  if (player == nullptr) StopForNoPlayer("GET_TEMPLE_POSITION", number);
}

// Stand-in: the temple's doorway (dummy point 15 of its display object) is
// not kept by the game's things, so the temple's own position answers, as
// it does for a temple without a display object. Replaced by: the temple's
// display dummies.
void Native_GET_TEMPLE_ENTRANCE_POSITION() {
  (void)ScriptPopFloat();  // the height
  (void)ScriptPopFloat();  // the distance
  int32_t number = 0;
  GPlayer* player = PopTemplePlayer(&number);
  ScriptPushPosition(WorldOf(TempleOf(player)));
  if (player == nullptr) StopForNoPlayer("GET_TEMPLE_ENTRANCE_POSITION", number);
}

// ---- contents and capacities ----

void Native_GET_RESOURCE() {
  auto* object = dynamic_cast<Object*>(PopThing());
  const int32_t kind = ScriptPopWhole();
  ScriptPushFloat(object != nullptr ? object->GetResourceOfKind(kind) : 0.0f);
}

void Native_ADD_RESOURCE() {
  auto* object = dynamic_cast<Object*>(PopThing());
  const int32_t amount = ScriptPopWhole();
  const int32_t kind = ScriptPopWhole();
  // Nothing is added by a negative amount (that would be a removal the
  // store never agreed to).
  float added = 0.0f;
  if (object != nullptr && amount > 0) added = static_cast<float>(object->AddResource(kind, static_cast<float>(amount)));
  ScriptPushFloat(added);
}

void Native_REMOVE_RESOURCE() {
  GameThingWithPos* thing = PopThing();
  const int32_t amount = ScriptPopWhole();
  const int32_t kind = ScriptPopWhole();
  float taken = 0.0f;
  if (amount > 0) {
    const auto want = static_cast<float>(amount);
    // Each store takes out in its own way; what it gave up is the answer.
    if (MultiMapFixed* building = thing != nullptr ? thing->AsMultiMapFixed() : nullptr) {
      taken = building->TakeResourceWithOwner(kind, want, nullptr, 0);
    } else if (auto* pot = dynamic_cast<Pot*>(thing)) {
      bool variety = false;
      taken = pot->TakeAmount(kind, want, &variety);
    } else if (auto* villager = dynamic_cast<Villager*>(thing)) {
      taken = static_cast<float>(villager->TakeResource(kind, amount));
    }
  }
  ScriptPushFloat(taken);
}

void Native_ID_ADULT_SIZE() {
  GameThingWithPos* thing = PopThing();
  float n = 0.0f;
  if (auto* town = dynamic_cast<Town*>(thing))
    n = static_cast<float>(town->stats.adults);
  else if (Abode* abode = thing != nullptr ? thing->AsAbode() : nullptr)
    n = static_cast<float>(abode->adults);
  ScriptPushFloat(n);
}

void Native_OBJECT_CAPACITY() {
  GameThingWithPos* thing = PopThing();
  float n = 0.0f;
  if (auto* town = dynamic_cast<Town*>(thing))
    n = static_cast<float>(town->stats.adultCapacity + town->stats.childCapacity);
  else if (Abode* abode = thing != nullptr ? thing->AsAbode() : nullptr)
    n = static_cast<float>(AbodeMaxAdults(abode->info) + AbodeMaxChildren(abode->info));
  ScriptPushFloat(n);
}

void Native_OBJECT_ADULT_CAPACITY() {
  GameThingWithPos* thing = PopThing();
  float n = 0.0f;
  if (auto* town = dynamic_cast<Town*>(thing))
    n = static_cast<float>(town->stats.adultCapacity);
  else if (Abode* abode = thing != nullptr ? thing->AsAbode() : nullptr)
    n = static_cast<float>(AbodeMaxAdults(abode->info));
  ScriptPushFloat(n);
}

// ---- conditions ----

void Native_IS_ON_FIRE() {
  auto* object = dynamic_cast<Object*>(PopThing());
  PushBool(object != nullptr && object->IsOnFire() != 0);
}

void Native_IS_POISONED() { PushBool(IsPoisoned(PopThing())); }

void Native_ID_POISONED_SIZE() {
  GameThingWithPos* thing = PopThing();
  std::vector<Living*> members;
  int32_t n = 0;
  if (thing != nullptr && ScriptGroupMembers(thing, &members))
    for (Living* l : members) n += IsPoisoned(l) ? 1 : 0;
  ScriptPushFloat(static_cast<float>(n));
}

// Only a living can be shown as its skeleton.
void Native_IS_SKELETON() {
  GameThingWithPos* thing = PopThing();
  auto* living = dynamic_cast<Living*>(thing);
  PushBool(living != nullptr && living->IsSkeleton());
}

void Native_SEX_IS_MALE() {
  auto* villager = dynamic_cast<Villager*>(PopThing());
  PushBool(villager == nullptr || villager->IsFemale() == 0);
}

// ---- progress ----

// A mist's fade: the share of it run (1.0 once done or when none has
// started); every other thing is fully shown.
void Native_GET_OBJECT_FADE() {
  auto* mist = dynamic_cast<Mist*>(PopThing());
  float fade = 1.0f;
  if (mist != nullptr && (mist->fadeFlags & 1) != 0 && mist->fadeLength > 0.0f) fade = mist->GetFadeProgress();
  ScriptPushFloat(fade);
}

void Native_OBJECT_INFO_BITS() {
  auto* statue = dynamic_cast<AnimatedStatic*>(PopThing());
  ScriptPushFloat(statue != nullptr ? static_cast<float>(statue->GetPieceBits()) : 0.0f);
}

void Native_GET_SLOWEST_SPEED() {
  GameThingWithPos* thing = PopThing();
  std::vector<Living*> members;
  float slowest = FLT_MAX;
  bool any = false;
  if (thing != nullptr && ScriptGroupMembers(thing, &members))
    for (Living* l : members) {
      any = true;
      if (l->GetSpeed() < slowest) slowest = l->GetSpeed();
    }
  // A group with no members has no slowest member: 0, not the largest float.
  ScriptPushFloat(any ? slowest : 0.0f);
}

void Native_GET_WALK_PATH_PERCENTAGE() {
  auto* living = dynamic_cast<Living*>(PopThing());
  ScriptPushFloat(living != nullptr && living->dataPath != nullptr ? living->GetDataPathProgress() : 1.0f);
}

void Native_PLAYED_PERCENTAGE() {
  GameThingWithPos* thing = PopThing();
  Creature* creature = thing != nullptr ? thing->AsCreature() : nullptr;
  ScriptPushFloat(creature != nullptr ? creature->Get3DCreature()->GetActionProgress() : 1.0f);
}
