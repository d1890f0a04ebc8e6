// The world's side of the body's actions with things: where the action's
// target is, what picking it up, dropping, eating or throwing it does to
// it, a kick's push, a thing in flight caught, and the place tests of the
// catch's side step.
#include <cmath>

#include "game/core/kernel/gamething.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturebody.h"
#include "game/world/things/living.h"
#include "game/world/things/mobilewallhug.h"
#include "game/world/things/object.h"
#include "game/world/things/physicsobject.h"

namespace {

bool Gone(Object* thing) { return thing == nullptr || (thing->flags & kThingRemoved) != 0; }

// A living thing other than a creature: what the creature's hand holds as
// a hand holds it.
Living* HeldLiving(Object* thing) {
  return thing != nullptr && thing->AsCreature() == nullptr ? thing->AsLiving() : nullptr;
}

// Out of the hand's keeping (a creature carried keeps its own marks): a
// thing let go flies or lands by its own rules, which ask of a thing held
// whether it may be lifted (a villager held may not) and put back in the map
// only one that is no longer kept out of it.
void ClearHoldMarks(Object* thing) {
  if (thing->AsCreature() != nullptr) {
    thing->mapFlags = static_cast<uint16_t>(thing->mapFlags & ~kObjectKeptOut);
    return;
  }
  thing->mapFlags = static_cast<uint16_t>(thing->mapFlags & ~(kObjectKeptOut | kMapFlagHeld));
}

}  // namespace

void CreatureBody::DropLostThings() {
  if (actionTarget != nullptr && Gone(actionTarget)) actionTarget = nullptr;
  if (heldObject != nullptr && Gone(heldObject)) {
    heldObject = nullptr;
    hasHeldObject = 0;
    if (creature_ != nullptr) creature_->physique.held = nullptr;
  }
}

bool CreatureBody::ActionTargetPoint(TW3DVector* at, float* speed, float* walkHeading) {
  if (Gone(actionTarget)) return false;
  actionTarget->position.ToWorld(at);
  // A walker's speed is its pace whether or not it walks: only one under way
  // moves on while the hand comes down.
  auto* walker = dynamic_cast<MobileWallHug*>(actionTarget);
  auto* living = dynamic_cast<Living*>(actionTarget);
  const bool underWay = walker != nullptr && (living == nullptr || living->IsMoving() != 0);
  *speed = underWay ? walker->GetSpeed() : 0.0f;
  *walkHeading = actionTarget->GetAngle();
  return true;
}

void CreatureBody::SetHeldObject(Object* thing) {
  // A thing in the creature's hand is kept out of the map, so that a loaded
  // game does not put it back on the ground.
  if (thing != nullptr && dynamic_cast<Creature*>(thing) == nullptr)
    thing->mapFlags = static_cast<uint16_t>(thing->mapFlags | kObjectKeptOut);
  heldObject = thing;
  hasHeldObject = thing != nullptr ? 1 : 0;
  if (creature_ != nullptr) creature_->physique.held = thing;
}

void CreatureBody::ReleaseHeldObject() {
  // Out of the hand: back in the map's keeping, and a thing other than a
  // creature no longer held (a villager held would take no turns).
  if (heldObject != nullptr && !Gone(heldObject)) ClearHoldMarks(heldObject);
  heldObject = nullptr;
  hasHeldObject = 0;
  heldCreature = nullptr;
  if (creature_ != nullptr) creature_->physique.held = nullptr;
}

// A living thing taken up is held as a hand holds it (its held state, 24);
// one whose state refuses to be left is not taken.
// Stand-in: the tree's sound is not played. Replaced by: the game's sound tags.
int CreatureBody::PickUpTarget() {
  Object* thing = actionTarget;
  if (Gone(thing)) return 0;
  if (auto* other = dynamic_cast<Creature*>(thing)) {
    if (other == creature_ || other->body.SetCarried(true) == 0) return 0;
    other->carriedBy = creature_;
    heldCreature = other;
    SetHeldObject(thing);
    return 1;
  }
  if (Living* living = HeldLiving(thing); living != nullptr && living->TakeHeldState() == 0) return 0;
  thing->RemoveFromMap();
  SetHeldObject(thing);
  return 1;
}

// Stand-in: a stomp breaks nothing (no building fragments or damage, no rock split). Replaced by: the
// building's fragment set and damage by a creature and the rock's split.
void CreatureBody::StompTarget() {}

void CreatureBody::LetGoHeld(const TW3DVector& at, const TW3DVector& velocity, bool eaten) {
  Object* thing = heldObject;
  if (Gone(thing)) {
    ReleaseHeldObject();
    return;
  }
  if (auto* other = dynamic_cast<Creature*>(thing)) {
    other->carriedBy = nullptr;
    other->body.SetCarried(false);
    other->body.position = at;
    other->SetPositionInCell(MapCoords::FromWorldWithHeight(at));
  } else if (!eaten) {
    ClearHoldMarks(thing);
    thing->SetPosition(MapCoords::FromWorldWithHeight(at));
    const float v[3] = {velocity.x, velocity.y, velocity.z};
    const float spin[3] = {0.0f, 1.0f, 0.0f};
    thing->StartFlight(v, spin, creature_, 1, nullptr);
  }
  ReleaseHeldObject();
}

PhysicsThrower* CreatureBody::PlayerThrower() const {
  return creature_ != nullptr ? PhysicsThrowerOnBehalfOf(creature_->GetPlayer()) : nullptr;
}

void CreatureBody::ThrowHeld(const TW3DVector& at, const TW3DVector& velocity) {
  Object* thing = heldObject;
  if (!Gone(thing) && dynamic_cast<Creature*>(thing) == nullptr) {
    ClearHoldMarks(thing);
    thing->SetPosition(MapCoords::FromWorldWithHeight(at));
    const float v[3] = {velocity.x, velocity.y, velocity.z};
    const float spin[3] = {0.0f, 0.0f, 0.0f};
    thing->StartFlight(v, spin, creature_, 1, PlayerThrower());
  }
  ReleaseHeldObject();
}

// A living thing in the hand may be thrown, as from a player's hand: its own
// test of whether it may be thrown says no to any thing held.
bool CreatureBody::HeldRefusesThrow() {
  if (Gone(heldObject)) return true;
  if (HeldLiving(heldObject) != nullptr) return false;
  return dynamic_cast<Creature*>(heldObject) == nullptr && heldObject->CanBeThrown() == 0;
}

// Stand-in: no player's hand gives the creature things: the thing taken is the action's target, and no hand is
// emptied. Replaced by: the hand's give road (the giving player's hand and interface).
bool CreatureBody::TakeTargetFromHand() {
  if (Gone(actionTarget)) return false;
  SetHeldObject(actionTarget);
  return true;
}

// A kick sends a throwable thing that is not fixed in place flying along the
// kick. It does so headless too: what happens to things is game state, so it
// may not hang on whether a camera exists.
// Stand-in: a kicked building takes no fragments or damage, a kicked creature no knock, and no sound plays.
// Replaced by: the building's fragment set and damage, the creature's effect of magic row 3, the impact sounds.
void CreatureBody::KickTarget(const TW3DVector& /*point*/, const TW3DVector& direction) {
  Object* thing = actionTarget;
  if (Gone(thing) || dynamic_cast<Creature*>(thing) != nullptr) return;
  if (thing->CanBeThrown() == 0 || (thing->mapFlags & 0x1000u) != 0) return;
  const float k = 45.0f * userSize;
  const float v[3] = {direction.x * k, direction.y * k, direction.z * k};
  if (PhysicsObject* record = PhysicsObject::FindForObject(thing)) {
    record->body.velocity = {v[0], v[1], v[2]};
    return;
  }
  const float spin[3] = {0.0f, 0.0f, 0.0f};
  thing->StartFlight(v, spin, creature_, 1, PlayerThrower());
}

bool CreatureBody::FlyingTarget(TW3DVector* at, TW3DVector* velocity) {
  if (Gone(actionTarget) || (actionTarget->mapFlags & kMapFlagInFlight) == 0) return false;
  PhysicsObject* record = PhysicsObject::FindForObject(actionTarget);
  if (record == nullptr) return false;
  *at = record->body.Position();
  *velocity = record->body.velocity;
  return true;
}

int CreatureBody::CatchTarget() {
  Object* thing = actionTarget;
  if (Gone(thing)) return 0;
  Object* caught = PhysicsObject::StopForObject(thing, 0, 0);
  if (caught == nullptr) return 0;
  // A living thing caught is held as one picked up (its state may refuse:
  // it is held all the same).
  if (Living* living = HeldLiving(caught)) living->TakeHeldState();
  caught->RemoveFromMap();
  SetHeldObject(caught);
  actionTarget = nullptr;
  return 1;
}

bool CreatureBody::IsOwnPlaceValid(const TW3DVector& point) {
  return CreatureIsPositionClear(point, kCreatureBodyPlaceRadius);
}

void CreatureBody::MoveToNearestValidPlace() {
  TW3DVector free{};
  if (CreatureFindNearestValidPosition(position, &free)) position = free;
}
