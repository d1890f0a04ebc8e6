// The sub-actions that take things into the creature's hand, use what it
// holds, put it down, throw it and make piles that it then carries.
#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturephysique.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/pot.h"
#include "game/world/trees/tree.h"

namespace {

constexpr int32_t kPickUpAnimation = kBodyStatePickUp;  // 14
constexpr int32_t kActionHurl = 15;
constexpr uint16_t kBeingPickedUp = 0x0020;
constexpr float kFlightFactor = 0.10193679f;

// The pick-up update on a thing: the grasp's outcome once the body is free.
int32_t PickUpUpdateOn(Creature& c, GameThing* thing) {
  if (thing == nullptr) return SUB_STATE_FAILURE;
  if (c.body.objectActionStatus == 3) {
    // Grasped: no longer being picked up (the flag a load clears too); a
    // lifted villager is told it is held.
    if (auto* object = dynamic_cast<Object*>(thing))
      object->mapFlags = static_cast<uint16_t>(object->mapFlags & ~kBeingPickedUp);
    if (auto* villager = dynamic_cast<Villager*>(thing)) villager->mapFlags |= kMapFlagHeld;
  }
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  switch (c.body.objectActionStatus) {
    case 1:
    case 3:
      return SUB_STATE_DONE;
    case 2:
      return SUB_STATE_ABORT;
    default:
      return SUB_STATE_FAILURE;
  }
}

// The pick-up start on a thing: walk near, then reach for it.
int32_t PickUpStartOn(Creature& c, GameThing* target) {
  Object* thing = LiveObject(target);
  if (thing == nullptr) return SUB_STATE_FAILURE;
  if (AskSuitability(Suitability::kCanBePickedUpBy, thing, &c) == 0 ||
      (thing->IsInMap() == 0 && thing != c.body.heldObject)) {
    CreatureMarkBeliefUsed(c, thing);
    CreatureStopWith(c, "Stopping pickup because object not in map");
    return SUB_STATE_FAILURE;
  }
  if (!CreatureIsNearObject(c, thing)) {
    const float arrival = 2.0f * (c.GetRadius() + thing->GetRadius());
    const int32_t r = CreatureMoveTo(c, ThingWorldPoint(thing), arrival, 0.0f);
    if (r == 0 || r == 2) {
      CreatureMarkBeliefUsed(c, thing);
      CreatureAddFailedDestination(c, thing);
      CreatureStopWith(c, "Stopping because navigation failed");
      return SUB_STATE_FAILURE;
    }
    if (r != 3) return SUB_STATE_CONTINUE;
  }
  TW3DVector standAt{};
  int32_t grab = CreatureGetGrabPosition(c, thing, kPickUpAnimation, &standAt);
  if (grab == 1) {
    // At the spot already: the reach is tried from here.
    const int32_t r = CreatureMoveTo(c, standAt, 0.5f, 0.0f);
    if (r == 3) grab = 0;
    if (r == 0 || r == 2) {
      CreatureMarkBeliefUsed(c, thing);
      CreatureAddFailedDestination(c, thing);
      CreatureStopWith(c, "Stopping because navigation failed");
      return SUB_STATE_FAILURE;
    }
  }
  switch (grab) {
    case 0: {
      const float h = thing->position.height - c.position.height;
      if (h > 5.0f && MapDistance(thing->position, c.position) < h) return SUB_STATE_FAILURE;
      if (c.body.IsMoving()) c.body.Reset(1, 0);
      if (!CreatureStartReach(c, thing, kPickUpAnimation)) return SUB_STATE_CONTINUE;
      thing->mapFlags |= kBeingPickedUp;
      // Lifting strengthens: the Hurl row's strength change, in proportion to
      // the thing's mass against the creature's.
      if (thing->IsActive() != 0) {
        const float own = c.GetMass();
        const float ratio = own > 0.0f ? std::clamp(thing->GetMass() / own, 0.0f, 1.0f) : 0.0f;
        c.physique.AddStrength(c, CreatureActionCostsOf(kActionHurl).strength * ratio);
      }
      return SUB_STATE_DONE;
    }
    case 1:
      return SUB_STATE_CONTINUE;
    case 2:
      CreatureMarkBeliefUsed(c, thing);
      CreatureAddFailedDestination(c, thing);
      CreatureStopWith(c, "Stopping because 3d pickup failed");
      return SUB_STATE_FAILURE;
    default:
      return SUB_STATE_FAILURE;
  }
}

// The flight time of a throw at the point.
float FlightTime(Creature& c, const TW3DVector& aim) {
  return std::sqrt(HorizontalDistance(c.body.position, aim) * kFlightFactor);
}

// The amount of the slot's float a pot takes from the target (capped at what it holds).
float CappedAmount(GameThing* target, float amount) {
  if (auto* pot = dynamic_cast<Pot*>(target)) {
    const float held = pot->GetResourceAmount();
    return amount < held ? amount : held;
  }
  return amount;
}

// What a pile of the pot kind holds at most (0 for a kind outside the table).
float HandfulCapacity(int32_t entry) {
  return entry >= 0 && entry < kPotInfoCount ? PotInfoTable()[entry].Capacity() : 0.0f;
}

// The fruit a tree bears is grown out of it: a handful costs the tree that
// much of its wood, and a tree never gives so much that nothing of it would
// stand (its last unit stays).
float TreeFruit(Tree& tree) { return std::max(0.0f, static_cast<float>(tree.GetWoodAmount()) - 1.0f); }

// What a source gives up for a handful of `wanted`: a pile what it holds, a
// field what its crop's harvest yields, a tree its fruit; anything else
// nothing, for a handful is never made from nothing.
float HandfulFrom(GameThing* source, float wanted) {
  if (!(wanted > 0.0f) || source == nullptr) return 0.0f;
  if (auto* pot = dynamic_cast<Pot*>(source)) return std::min(wanted, pot->GetResourceAmount());
  if (auto* field = dynamic_cast<Field*>(source)) return field->HarvestYield(wanted);
  if (Tree* tree = source->AsTree()) return std::min(std::trunc(wanted), TreeFruit(*tree));
  return 0.0f;
}

// Takes a handful of `amount` out of its source at the grasp: what the
// source gave (less when it lost some since the handful was made).
// A storage pit's handful comes out of its pile of the resource: the food
// pot, or the first wood pile (which fills first); none for another kind.
GameThing* HandfulSource(GameThing* source, int32_t resource) {
  auto* pit = dynamic_cast<StoragePit*>(source);
  return pit != nullptr ? pit->GetPile(resource, 0) : source;
}

float TakeHandful(GameThing* source, float amount) {
  if (auto* pot = dynamic_cast<Pot*>(source)) return pot->TakeAmount(pot->GetResourceKind(), amount, nullptr);
  if (auto* field = dynamic_cast<Field*>(source)) return field->Harvest(amount);
  if (Tree* tree = source->AsTree()) {
    const float given = std::min(std::trunc(amount), TreeFruit(*tree));
    const float wood = tree->GetWoodValue();
    if (!(given > 0.0f) || !(wood > 0.0f)) return 0.0f;
    tree->ShrinkBy(tree->GetScale() * given / wood);
    return given;
  }
  return 0.0f;
}

}  // namespace

int32_t SubPickupStart(Creature& c) {
  GameThing* target = CurrentSlot(c).object;
  if (target == nullptr || target->IsActive() == 0 || dynamic_cast<Object*>(target) == nullptr)
    return SUB_STATE_FAILURE;
  return PickUpStartOn(c, target);
}

int32_t SubPickupUpdate(Creature& c) { return PickUpUpdateOn(c, SlotThing(c)); }

int32_t SubDiscardStart(Creature& c) {
  if (c.physique.held == nullptr) return SUB_STATE_FAILURE;
  const int32_t animation = CurrentSlot(c).integer != 0 ? CurrentSlot(c).integer : kBodyPutDownAnim;
  if (c.body.StartUseHeldObject(animation) != 0) {
    c.sub.lastReleased = c.physique.held;
    return SUB_STATE_DONE;
  }
  return BodyBusy(c) ? SUB_STATE_CONTINUE : SUB_STATE_FAILURE;
}

int32_t SubDiscardUpdate(Creature& c) {
  if (c.body.heldObject != nullptr) return SUB_STATE_CONTINUE;
  c.physique.held = nullptr;
  return SUB_STATE_DONE;
}

int32_t SubHeldObjectActionStart(Creature& c) {
  if (c.body.StartHeldObjectAction(CurrentSlot(c).integer) != 0) return SUB_STATE_DONE;
  return BodyBusy(c) ? SUB_STATE_CONTINUE : SUB_STATE_FAILURE;
}

int32_t SubThrowStart(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  if (c.physique.held == nullptr) return SUB_STATE_FAILURE;
  Object* target = SlotObject(c);
  if (target == nullptr) return SUB_STATE_FAILURE;
  // The aim led by the target's motion over the flight, twice.
  TW3DVector aim = ThingWorldPoint(target);
  for (int i = 0; i < 2; ++i) {
    const float t = FlightTime(c, aim);
    aim = CreatureBody::GetLeadPoint(target, t);
  }
  if (c.body.StartThrowAtPos(aim, FlightTime(c, aim)) == 0) return SUB_STATE_FAILURE;
  c.sub.lastReleased = c.physique.held;
  c.physique.held = nullptr;
  return SUB_STATE_DONE;
}

int32_t SubThrowAtPosStart(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  if (c.physique.held == nullptr) return SUB_STATE_FAILURE;
  const TW3DVector aim = CurrentSlot(c).point;
  return c.body.StartThrowAtPos(aim, FlightTime(c, aim)) != 0 ? SUB_STATE_DONE : SUB_STATE_FAILURE;
}

// Stand-in: no building offers a drop point: a pile is thrown at the middle of the building. Replaced by:
// the multi-map building's drop point for the slot's integer.
// The pile is the building the step names; a step naming none throws at the
// plan's object. The plan's object alone would not do: the theft of an
// animal is planned on the animal and throws it at its town's centre.
int32_t SubThrowInPileStart(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  GameThing* building = SlotThing(c);
  if (building == nullptr || building->AsMultiMapFixed() == nullptr) building = c.mind.plan.target;
  if (c.physique.held == nullptr || building == nullptr || building->AsMultiMapFixed() == nullptr)
    return SUB_STATE_FAILURE;
  // The throw carries the held thing's middle to the aim: raised by its
  // radius, the thing comes down onto the pile's ground, not a radius short
  // of it (a big handful aimed at the ground strikes the land on the way).
  TW3DVector aim = ThingWorldPoint(building);
  if (auto* held = dynamic_cast<Object*>(c.physique.held)) aim.y += std::max(0.0f, held->GetRadius());
  if (c.body.StartThrowAtPos(aim, FlightTime(c, aim)) == 0) return SUB_STATE_FAILURE;
  c.sub.thrownIntoPile = c.physique.held;
  // What is thrown into a store is the store's: landing there it leaves the
  // game, and the plan that fetched it has done its work.
  CreatureLetGoOfSpentThing(c, c.sub.thrownIntoPile);
  return SUB_STATE_DONE;
}

int32_t SubThrowInPileFinish(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  Object* thrown = LiveObject(c.sub.thrownIntoPile);
  return thrown == nullptr || (thrown->mapFlags & kMapFlagInFlight) == 0 ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

namespace {

int32_t WalkResult(Creature& c, int32_t r) {
  switch (r) {
    case 0:
    case 2:
      CreatureStopWith(c, "Stopping because navigation failed");
      return SUB_STATE_FAILURE;
    case 1:
      return SUB_STATE_CONTINUE;
    case 3:
    case 4:
      return SUB_STATE_DONE;
    default:
      return SUB_STATE_FAILURE;
  }
}

// The spot at `distance` from `from` on the line through the creature.
TW3DVector BackOff(Creature& c, const TW3DVector& from, float distance) {
  float dx = c.body.position.x - from.x, dz = c.body.position.z - from.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  if (d < 0.0001f) {
    dx = 1.0f;
    dz = 0.0f;
  } else {
    dx /= d;
    dz /= d;
  }
  return TW3DVector{from.x + dx * distance, from.y, from.z + dz * distance};
}

}  // namespace

int32_t SubMoveToThrowPosStart(Creature& c) {
  GameThing* target = SlotThing(c);
  if (target == nullptr) return SUB_STATE_FAILURE;
  const TW3DVector at = ThingWorldPoint(target);
  const float height = c.GetDisplayHeight();
  Object* thing = LiveObject(target);
  const float needed = CurrentSlot(c).value + (thing != nullptr ? thing->GetRadius() : 2.0f) + 2.0f * height;
  const float d = HorizontalDistance(c.body.position, at);
  if (d >= needed && d <= 3.5f * height) return SUB_STATE_DONE;
  if (d >= needed) return WalkResult(c, CreatureMoveTo(c, at, 3.5f * height, needed));
  TW3DVector spot = BackOff(c, at, needed);
  if (!CreatureIsPositionClear(spot, kCreaturePlaceRadius)) {
    TW3DVector valid{};
    if (!CreatureFindNearestValidPosition(spot, &valid) || HorizontalDistance(valid, spot) > 30.0f)
      return SUB_STATE_FAILURE;
    spot = valid;
  }
  return WalkResult(c, CreatureMoveTo(c, spot, 2.0f * height, 0.0f));
}

int32_t SubMoveToThrowAtPosStart(Creature& c) {
  const TW3DVector at = CurrentSlot(c).point;
  const float height = c.GetDisplayHeight();
  const float d = HorizontalDistance(c.body.position, at);
  if (d < CurrentSlot(c).value) return WalkResult(c, CreatureMoveTo(c, BackOff(c, at, CurrentSlot(c).value), 3.0f * height, 0.0f));
  if (d <= 8.0f * height) return SUB_STATE_DONE;
  return WalkResult(c, CreatureMoveTo(c, at, 3.0f * height, 8.0f * height));
}

int32_t SubCreatedHandObjectExNihiloUpdate(Creature& c) {
  const CreatureSubAction& slot = CurrentSlot(c);
  c.sub.createdObject = CreatureCreatePot(c, c.body.position, slot.integer, slot.value, c.body.userSize * 1.5f);
  return SUB_STATE_DONE;
}

int32_t SubCreateHandObjectFromObjectUpdate(Creature& c) {
  const CreatureSubAction& slot = CurrentSlot(c);
  GameThing* target = SlotThing(c);
  const float amount = CappedAmount(target, static_cast<float>(static_cast<int32_t>(slot.value)));
  GameThing* made = CreatureCreatePot(c, c.body.position, slot.integer, amount, c.body.userSize * 1.5f);
  if (auto* source = dynamic_cast<Pot*>(target); source != nullptr && made != nullptr)
    source->TakeAmount(source->GetResourceKind(), amount, nullptr);
  c.sub.createdObject = made;
  return SUB_STATE_DONE;
}

int32_t SubCreatePickUpThenRemoveStart(Creature& c) {
  const CreatureSubAction& slot = CurrentSlot(c);
  GameThing* target = SlotThing(c);
  const TW3DVector to = target != nullptr ? ThingWorldPoint(target) : c.body.position;
  const float reach = 0.95f * CreatureReachDistance(c, kPickUpAnimation);
  float dx = to.x - c.body.position.x, dz = to.z - c.body.position.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  if (d > 0.0001f) {
    dx /= d;
    dz /= d;
  }
  const TW3DVector at{c.body.position.x + dx * reach, c.body.position.y, c.body.position.z + dz * reach};
  // The actions that queue this give the pile's kind and no amount; a
  // handful of none would be an empty pile carried and thrown for nothing,
  // so without an amount the handful is as much as the kind's pile holds.
  float wanted = static_cast<float>(static_cast<int32_t>(slot.value * 1000.0f));
  if (!(wanted > 0.0f)) wanted = HandfulCapacity(slot.integer);
  // A bare field, an empty pile or a tree too small to bear fruit gives no handful.
  const int32_t resource = slot.integer >= 0 && slot.integer < kPotInfoCount ? PotInfoTable()[slot.integer].PotResource() : -1;
  const float amount = HandfulFrom(HandfulSource(target, resource), wanted);
  c.sub.createdObject = nullptr;
  if (!(amount > 0.0f)) return SUB_STATE_FAILURE;
  c.sub.createdObject = CreatureCreatePot(c, at, slot.integer, amount, c.body.userSize * 3.75f);
  c.agenda.onceWord = 0;
  return c.sub.createdObject != nullptr ? SUB_STATE_DONE : SUB_STATE_FAILURE;
}

int32_t SubCreatePickUpThenRemoveUpdate(Creature& c) { return PickUpStartOn(c, c.sub.createdObject); }

int32_t SubCreatePickUpThenRemoveFinish(Creature& c) {
  const int32_t result = PickUpUpdateOn(c, LiveObject(c.sub.createdObject));
  if (c.body.objectActionStatus == 3 && c.agenda.onceWord == 0) {
    auto* made = dynamic_cast<Pot*>(LiveObject(c.sub.createdObject));
    GameThing* source = SlotThing(c);
    if (made == nullptr || source == nullptr) return SUB_STATE_FAILURE;
    const float asked = made->GetResourceAmount();
    const float given = TakeHandful(HandfulSource(source, made->GetResourceKind()), asked);
    c.agenda.onceWord = 1;
    // A pile taken whole leaves the game: the handful is all there was.
    if (source->IsActive() == 0) CreatureLetGoOfSpentThing(c, source);
    if (!(given > 0.0f)) {
      // The source was emptied since the handful was made: there is no
      // handful, and the creature lets go of the empty one.
      if (c.physique.held == made) {
        c.body.ReleaseHeldObject();
        c.physique.held = nullptr;
      }
      made->Remove(false);
      c.sub.createdObject = nullptr;
      return SUB_STATE_FAILURE;
    }
    // Farmers, the hand or another creature took from the source since the
    // handful was made: it holds only what the source gave.
    if (given < asked) made->TakeAmount(made->GetResourceKind(), asked - given, nullptr);
  }
  return result;
}

int32_t SubPickupCreatedObjectUpdate(Creature& c) { return PickUpUpdateOn(c, LiveObject(c.sub.createdObject)); }

int32_t SubPickUpObjectCreatedByCreatureStart(Creature& c) {
  Creature* other = SlotThing(c) != nullptr ? SlotThing(c)->AsCreature() : nullptr;
  if (other == nullptr) return SUB_STATE_ABORT;
  CurrentSlot(c).object = other->sub.createdObject;
  return SubPickupStart(c);
}

int32_t SubDestroyCreatedObjectUpdate(Creature& c) {
  if (GameThing* made = LiveObject(c.sub.createdObject)) made->Remove(false);
  c.sub.createdObject = nullptr;
  return SUB_STATE_DONE;
}

// Stand-in: the creature's own choice of action for what it holds is not built: it keeps holding it.
// Replaced by: Creature::ActOnHeldObject; a spell seed's only desire by its main spell's effect row.
int32_t SubActOnObjectInHandUpdate(Creature& /*c*/) { return SUB_STATE_CONTINUE; }

int32_t SubHideObjectInHandUpdate(Creature& c) {
  GameThing* held = c.physique.held;
  c.body.ReleaseHeldObject();
  if (held != nullptr && held->IsActive() != 0) held->Remove(false);
  c.physique.held = nullptr;
  // The thing is used up on purpose: a plan that named it (a seed picked up
  // as the second object) names the creature instead, as a cleared object
  // does, so that the removed-things check does not end the action before
  // its cast.
  if (held != nullptr) {
    CreaturePlan& plan = c.mind.plan;
    for (GameThing** named : {&plan.desireObject, &plan.target, &plan.extra})
      if (*named == held) *named = c.mind.selfBelief;
    for (CreatureBelief** belief : {&plan.targetBelief, &plan.objectBelief, &plan.secondBelief})
      if (*belief != nullptr && (*belief)->thing == held) *belief = nullptr;
  }
  return SUB_STATE_DONE;
}

int32_t SubPickUpFromHandStart(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  // Only a thing a player's hand gave (Creature::TakeObjectFromHand names the player and the thing).
  if (c.agenda.offeringPlayer < 0) return SUB_STATE_FAILURE;
  if (c.body.StartTakeFromHand(c.body.actionTarget != nullptr) == 0) return SUB_STATE_FAILURE;
  c.sub.takenFromHand = 1;
  return SUB_STATE_DONE;
}

int32_t SubCatchUpdate(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  Object* thing = SlotObject(c);
  if (thing == nullptr) return SUB_STATE_FAILURE;
  c.body.SetActionTarget(thing);
  if (c.body.StartCatch() != 0) return SUB_STATE_DONE;
  c.body.SetActionTarget(nullptr);
  return SUB_STATE_FAILURE;
}

int32_t SubKickObjectUpdate(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  Object* thing = SlotObject(c);
  if (thing == nullptr || thing == c.physique.held || (thing->mapFlags & kCreatureLockedFlag) != 0)
    return SUB_STATE_FAILURE;
  c.body.SetActionTarget(thing);
  if (c.body.StartKick() != 0) return SUB_STATE_DONE;
  c.body.SetActionTarget(nullptr);
  return SUB_STATE_FAILURE;
}

int32_t SubWaitForCreatureToPickUpUpdate(Creature& c) {
  Creature* other = SlotThing(c) != nullptr ? SlotThing(c)->AsCreature() : nullptr;
  return other != nullptr && other->physique.held != nullptr ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

int32_t SubChooseObjectToHurlUpdate(Creature& c) {
  return c.actions.objectToUse != nullptr ? SUB_STATE_DONE : SUB_STATE_FAILURE;
}

int32_t SubMoveToDropPosUpdate(Creature& /*c*/) { return SUB_STATE_FAILURE; }

int32_t SubDestroyObjectToUseUpdate(Creature& c) {
  // The cleared object to use is the creature's belief about itself (the
  // creature: our beliefs are the things), never a thing to destroy.
  GameThing* use = c.actions.objectToUse;
  if (use != nullptr && use != &c && use != c.mind.selfBelief && use->IsActive() != 0) use->Remove(false);
  c.actions.objectToUse = nullptr;
  return SUB_STATE_DONE;
}

int32_t SubClearObjectToActOnUpdate(Creature& c) {
  c.mind.plan.target = c.mind.selfBelief;
  return SUB_STATE_DONE;
}

int32_t SubClearObjectToUseUpdate(Creature& c) {
  c.actions.objectToUse = c.mind.selfBelief;
  return SUB_STATE_DONE;
}
