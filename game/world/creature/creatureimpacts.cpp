// Things thrown at, past and into the creature: a thrown thing that hits it,
// the catch of a thing in flight (every creature of the game asked), what it
// accepts from a player's hand and does with it, and the thing it picks to
// play with on its way.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creaturefight.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/creature/creatures.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/things/physicsconstants.h"
#include "game/world/things/physicsobject.h"
#include "tw3dlib/physics/physics_body.h"

namespace {

constexpr const char* kSource = "Creature";
// The effect row of an impact.
constexpr int32_t kImpactRow = 3;
constexpr int32_t kActionCatch = 237;
constexpr int32_t kActionTakeObjectFromHand = 142;
constexpr int32_t kActionHoldObject = 64;
constexpr int32_t kActionExamineByLooking = 20;
constexpr int32_t kActionThrowAround = 263;
constexpr int32_t kActionKick = 236;
constexpr int32_t kCatchAnimation = 225;
constexpr int32_t kSubActionConsiderCompleted = 97;
constexpr int32_t kDesireCatch = 3;
constexpr int32_t kDesireExamine = 6;
constexpr int32_t kDesirePlay = 24;
constexpr int32_t kKindNoGifts = 13;
// The smallest impact factor that harms.
constexpr float kImpactHarms = 0.005f;

// The flying thing's point as a map position and its height above the ground.
void MapPoint(const Object& thing, MapCoords* at, float* height) {
  *at = thing.position;
  *height = thing.position.height;
}

bool OwnsOrAllied(GPlayer* owner, GPlayer* other) {
  return owner != nullptr && other != nullptr && (owner == other || CurrentGame().World().PlayersAllied(owner, other) != 0);
}

}  // namespace

void Creature::SetupPhysicsBody(TW3DPhysicsBody* physics) {
  if (physics == nullptr) return;
  TW3DVector centre{};
  float radius = 0.0f;
  body.GetBoundingSphere(&centre, &radius);
  constexpr float kCreaturePhysicsMass = 1000.0f;
  physics->SetParameters(kCreaturePhysicsMass, PhysicsConstantsRow(IsPhysical()), 0);
  // Stand-in: the physics body keeps no link to the drawn body, its bone-reference data or its form mesh; its
  // points start at the bones' places. Replaced by: the drawn creature body's physics link.
  physics->points.assign(static_cast<std::size_t>(body.BoneCount()), TW3DPhysicsPoint{});
  for (int32_t i = 0; i < body.BoneCount(); ++i) {
    TW3DPhysicsPoint& p = physics->points[static_cast<std::size_t>(i)];
    p.worldPosition = p.anchor = body.GetBonePosition(i);
  }
}

float Creature::GetImpactFactor(float impactSpeed) {
  float f = impactSpeed / (GetMass() * 9.81f);
  if (!(f <= 100.0f)) f = 100.0f;  // a NaN too
  return f * 0.01f;
}

void Creature::HitBy(PhysicsObject* record, int /*how*/) {
  if (record == nullptr) return;
  Object* flying = record->object;
  if (flying == nullptr || flying->IsCreatureToy() != 0) return;
  const TW3DVector velocity = flying->GetVelocity();
  body.ApplyPush(CreatureWorldPoint(flying->position), velocity);
  GPlayer* thrower = PhysicsObject::GetThrowerPlayer(record);
  if ((mapFlags & kCreatureLockedFlag) != 0 && CreatureIsLocalPlayers(*this)) return;
  EffectValues effect(kImpactRow, flying, thrower);
  const float a = GetImpactFactor(record->impactSpeed);
  effect.Scale(a);
  if (!(a > kImpactHarms)) return;
  MapCoords at;
  float height = 0.0f;
  MapPoint(*flying, &at, &height);
  SetCreatureImpactFlag(1);
  ApplyCreatureEffect(effect, 0, at, height);
  SetCreatureImpactFlag(0);
  // The owner's hit is noted as feedback by the mind (its mood and attitude
  // to the player) and nothing more: the whole reaction to a slap (the stop,
  // the lesson credited to a recent deed) belongs to the hand's slap, and a
  // thing merely thrown at the creature must not stop what it is doing.
  if (thrower != nullptr && thrower == Owner()) mind.learning.UpdateFeedbackMood(*this, -a);
  CreatureRaiseHurtDesires(*this, a);
}

int Creature::CanCatch(Object* /*object*/) {
  if ((mapFlags & kCreatureInHandInteraction) != 0 || CurrentAction() == kActionFight || IsFighting() != 0 ||
      (mapFlags & kCreatureLockedFlag) != 0 || CurrentAction() == kActionCatch)
    return 0;
  // Stand-in: the mind has no reaction test: a creature with no only-desire set may react. Replaced by: the
  // mind's reaction test.
  constexpr bool kReactionAllows = true;
  if (!kReactionAllows && mind.onlyDesire == kNoDesire) return 0;
  return 1;
}

int Creature::CanReachInFlight(Object* object, PhysicsObject* flight) {
  if (flight == nullptr || object == nullptr) return 0;
  GPlayer* thrower = PhysicsObject::GetThrowerPlayer(flight);
  // Its own throw (the flight ignores the thing that let it go).
  if (flight->ignoredObject == this) return 0;
  if (thrower != nullptr && !OwnsOrAllied(Owner(), thrower))
    if (GameRand(100, kSource, __LINE__) > 2) return 0;
  const TW3DVector v = object->GetVelocity();
  const float c = v.x * v.x + v.z * v.z;
  if (c < 1.0f) return 0;
  const TW3DVector o = CreatureWorldPoint(object->position);
  const float t = -((o.x - body.position.x) * v.x + (o.z - body.position.z) * v.z) / c;
  if (t > 5.0f) return 0;
  // The catch animation's pace at this size (never 0 or below: a body of the
  // largest sizes would divide by nothing).
  const float k = std::max(1.6f - 0.425f * body.userSize, 0.05f) * 1000.0f;
  const float lead = t - static_cast<float>(body.keys.catchTime) / k;
  if (lead < 0.05f) return 0;
  const float length = static_cast<float>(body.AnimationLength(kCatchAnimation));
  if (!(length > 0.0f)) return 0;
  const float reach = CreatureCatchReach(*this);
  const float px = o.x + v.x * t - body.position.x, pz = o.z + v.z * t - body.position.z;
  const float closest = std::sqrt(px * px + pz * pz);
  const float span = length / k;
  return -(reach * body.worldScale) / span * (span * 0.5f + lead) > closest ? 1 : 0;
}

void Creature::CatchThrownObject(Object* object, PhysicsObject* flight) {
  Creatures* all = BoundCreatures();
  if (all == nullptr || object == nullptr) return;
  const std::vector<Creature*> list = all->List();
  for (Creature* c : list) {
    if (c->CanCatch(object) == 0 || (c->mapFlags & kCreatureInHandInteraction) != 0) continue;
    if (!(c->GetMass() > object->GetMass())) continue;
    // Stand-in: the catchable test is the thing's throwable answer, and no living thing is caught (a villager
    // has no side of being caught by a creature: it would be left without a state). Replaced by: the thing's
    // own catchable test and the villager's state of being caught.
    if (AskSuitability(Suitability::kIsThrowable, object, c) == 0 ||
        AskSuitability(Suitability::kIsLivingThing, object, c) != 0)
      continue;
    if (c->CanReachInFlight(object, flight) == 0) continue;
    c->body.Reset(1, 1);
    c->StartPlan(CreaturePlan(kDesireCatch, kActionCatch, c, object, nullptr, 1.0f), 1, 1);
  }
}

int Creature::CanReceiveFromHand(GPlayer* giver, Object* object) {
  if (!OwnsOrAllied(Owner(), giver) || object == nullptr || object->AsOneOffSpellSeed() != nullptr ||
      CreatureKindValuesOf(Kind()).kindNumber == kKindNoGifts)
    return 0;
  if (AskSuitability(Suitability::kCanBePickedUpBy, object, this) != 0) return 1;
  CreatureGiveHelp(*this, 37, 7);
  return 0;
}

int Creature::AcceptsFromHand(GInterfaceStatus* status, Object* held) {
  return CanReceiveFromHand(CurrentGame().Creatures().HandStatusPlayer(status), held);
}

int32_t Creature::Receive(GInterfaceStatus* status, Object* /*held*/) {
  // The thing leaves the hand only for a creature that starts taking it;
  // else the hand keeps it (never lost between the two).
  constexpr int32_t kHandPop = 22, kHandKeep = 3;
  return TakeObjectFromHand(status) != 0 ? kHandPop : kHandKeep;
}

int Creature::TakeObjectFromHand(GInterfaceStatus* hand) {
  if ((mapFlags & kCreatureInHandInteraction) != 0) return 0;
  if (GetReaction() == nullptr) savedPlan = mind.plan;
  body.Reset(0, 1);
  giftHand = hand;
  Object* held = hand != nullptr ? CurrentGame().Creatures().HandStatusHeld(hand) : nullptr;
  if (hand != nullptr) {
    agenda.offeringPlayer = CurrentGame().World().PlayerNumber(CurrentGame().Creatures().HandStatusPlayer(hand));
    body.SetActionTarget(held);
  }
  // The creature's own plans name the creature itself as their desire's
  // object: a desire whose record asks for one would otherwise leave the
  // plan invalid and its steps would never run.
  const int started =
      StartPlan(CreaturePlan(kDesireExamine, kActionTakeObjectFromHand, this, this, nullptr, 1.0f), 1, 1);
  mind.forced = 1;
  handGift = 1;
  StoreWhatNext(CreatureWhatNext::kHeldObject, held, 0);
  return started;
}

void Creature::ActOnObjectInHand(Object* object) {
  if (object == nullptr) return;
  // The mind's choice for the held thing starts its plan itself (quietly).
  const CreaturePlan before = mind.plan;
  RunObjectInHand(object);
  const bool chosen = mind.plan.IsValid() &&
                      (mind.plan.action != before.action || mind.plan.target != before.target);
  if (!chosen) {
    const int32_t action =
        AskSuitability(Suitability::kCanBePickedUpBy, object, this) != 0 ? kActionHoldObject : kActionExamineByLooking;
    StartPlan(CreaturePlan(kDesireExamine, action, this, object, nullptr, 1.0f), 1, 1);
  }
  mind.forced = 1;
}

int32_t Creature::ChooseHeldObjectStep() {
  Object* held = body.heldObject;
  if (held != nullptr && AskSuitability(Suitability::kCanBePickedUpBy, held, this) != 0)
    return kSubActionConsiderCompleted;
  // Stand-in: the mind chooses no plan for a held thing without starting it: none is found. Replaced by:
  // CreatureMental::ChoosePlanForHeldObject.
  return kSubActionThrowInPile;
}

void Creature::PlayWithFoundObject(int32_t count, Object* const* objects) {
  if (playOnce != 0 || count <= 0 || objects == nullptr) return;
  const uint32_t r = GameRand(4, kSource, __LINE__);
  const uint32_t n = r != 0 && count > 2 ? 3u : static_cast<uint32_t>(count);
  Object* object = objects[GameRand(n, kSource, __LINE__)];
  const int32_t action = ChoosePlayAction(object);
  // The play names the creature itself as its desire's object, as its other
  // own plans do: without one the plan is never valid and the found thing
  // is never played with. An object nothing can be done with (action 0)
  // still leaves the plan invalid.
  const CreaturePlan plan(kDesirePlay, action, this, object, nullptr, 1.0f);
  if (plan.IsValid()) {
    StartPlan(plan, 1, 1);
    mind.forced = 1;
    StoreWhatNext(CreatureWhatNext::kWalkToPoint, nullptr, 0, body.WalkGoal());
  }
  playOnce = 1;
}

int32_t Creature::ChoosePlayAction(Object* object) {
  if (object == nullptr) return 0;
  // What rules out play: a creature, a living thing, a thing on fire.
  if (AskSuitability(Suitability::kIsCreature, object, this) != 0 ||
      AskSuitability(Suitability::kIsLivingThing, object, this) != 0 ||
      AskSuitability(Suitability::kIsOnFire, object, this) != 0)
    return 0;
  if (AskSuitability(Suitability::kCanBePickedUpBy, object, this) != 0) return kActionThrowAround;
  if (AskSuitability(Suitability::kCanBeKickedBy, object, this) != 0) return kActionKick;
  return CreatureFirstPlayMagicAction(*this);
}
