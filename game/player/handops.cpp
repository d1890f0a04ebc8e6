/*
 * Routes each question or action of the hand to the code that answers for the thing concerned. The
 * usual path asks OperationsOf for a table, calls that table's entry if it is set, and otherwise
 * calls the matching Object method, or gives a fixed answer when there is no thing. Tables come
 * from a registry keyed by object type, with a built-in one for living things whose type has none.
 * The registry is shared state, so SetHandOperationsForType changes what later calls answer.
 */
#include "game/player/handops.h"

#include <map>

#include "game/core/kernel/mapcoords.h"
#include "game/player/handthrow.h"
#include "game/player/interfacestatus.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"
#include "game/world/things/physicsobject.h"

namespace {

// Ordered by type: looked up, never iterated.
std::map<int32_t, const HandOperations*>& TypeTables() {
  // Built on the first call, so a registration made during another file's static initialisation
  // finds a ready map.
  static std::map<int32_t, const HandOperations*> tables;
  return tables;
}

int LivingCanPickUp(Object* thing, GInterfaceStatus*) { return thing->IsAlive() != 0 ? 1 : 0; }
int LivingIsThrowable(Object*) { return 1; }
// Neither the held thing nor the status is asked; only whether the point lies on the map counts.
int LivingCanApplyAt(Object*, GInterfaceStatus*, const MapCoords& point) { return point.IsOnMap() != 0 ? 1 : 0; }
// Thrown, it flies through the hand's sink. Set down, it leaves the hand at
// the point and lands there: placed as a loose thing is, a living would keep
// the hand's state (24) for good and a villager would never take the role
// of what it was set down beside.
int32_t LivingApplyAt(Object* held, GInterfaceStatus* status, const MapCoords& point, const uint8_t*) {
  // With gently false the motion record decides. A fast release returns 22 with the thing already
  // popped, a slow one returns 23 with it still held, and a null status returns 5.
  const int32_t r = ApplyThrowImpact(held, status, point, false);
  Living* living = held->AsLiving();
  // Only a slow release of the very thing the status holds goes on. A null status gave 5 above, so
  // the first test returns before status is used.
  if (r != kHandResultPlace || living == nullptr || status->GetHeldObject() != held) return r;
  HandThrowRecord* hand = HandReleaseRecord(held, status);
  // The pop comes before the placing, as it comes before the sink call in a throw, so the living
  // is out of the status when it is set down.
  status->PopHeld();
  living->position = point;
  // The record is null under the null sink, and the living is then set down with no player.
  living->SetDownByHand(hand != nullptr ? hand->GetThrowerPlayer() : nullptr);
  // The living is already at the point, so the answer is 22 as for a throw; 23 would ask the
  // interface to place it again.
  return kHandResultPop;
}

// Villager-class: a living thing is picked up, thrown and put down.
const HandOperations kLivingOperations = [] {
  // Entries left unset fall through to the thing's own methods: pickUp is null here, so HandPickUp
  // calls thing->PickUp.
  HandOperations o;
  o.canPickUp = &LivingCanPickUp;
  o.isThrowable = &LivingIsThrowable;
  o.canApplyAt = &LivingCanApplyAt;
  o.applyAt = &LivingApplyAt;
  return o;
}();

// Picks the table that answers for a thing, or null when its own methods do. A registered table
// replaces kLivingOperations and is not merged with it, so an entry it leaves null goes to the
// Object method even for a living.
const HandOperations* OperationsOf(Object* thing) {
  if (thing == nullptr) return nullptr;
  const auto& tables = TypeTables();
  // The type is looked up only with an info record; a thing without one can still match as a
  // living below.
  if (thing->info != nullptr) {
    const auto it = tables.find(thing->GetObjectType());
    if (it != tables.end()) return it->second;
  }
  // A creature answers for itself (the hand never lifts one).
  if (thing->AsLiving() != nullptr && thing->AsCreature() == nullptr) return &kLivingOperations;
  return nullptr;
}

}  // namespace

// Registering a type again replaces its table, and removing an unregistered type does nothing.
// Only the pointer is stored, so later changes to the table itself show in the next call.
void SetHandOperationsForType(int32_t objectType, const HandOperations* operations) {
  if (operations == nullptr) {
    TypeTables().erase(objectType);
  } else {
    TypeTables()[objectType] = operations;
  }
}

int HandIsBusy(Object* thing) { return thing != nullptr && (thing->mapFlags & kHandFlagBusy) != 0 ? 1 : 0; }

// The removed flag overrides whatever IsActive says. Null gives 0, so HandCanStayInHand can pass
// its argument on unchecked.
int HandIsActive(Object* thing) {
  return thing != nullptr && (thing->flags & kThingRemoved) == 0 && thing->IsActive() != 0 ? 1 : 0;
}

// The wrappers below share this shape. OperationsOf gives null for a null thing, so a table entry
// is never called without the thing it answers for.
int HandCanPickUp(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->canPickUp != nullptr) return o->canPickUp(thing, status);
  return thing != nullptr ? thing->CanPickUp(status) : 0;
}

int HandMayTakeUp(Object* thing, GInterfaceStatus* status) {
  // Either bit of the mask refuses: held is 0x0004 and no-hand 0x0020, so mapFlags 0x0020 alone is
  // enough. Flying (0x0040) is not in the mask, so a thing in flight can still be taken.
  if (thing == nullptr || HandIsActive(thing) == 0 || (thing->mapFlags & (kHandFlagHeld | kHandFlagNoHand)) != 0 ||
      (thing->flags & kThingNotPlaced) != 0 || HandIsBusy(thing) != 0)
    return 0;
  return HandCanPickUp(thing, status) != 0 ? 1 : 0;
}

// Does not ask HandMayTakeUp; a caller that needs those checks makes them first.
int HandPickUp(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->pickUp != nullptr) return o->pickUp(thing, status);
  return thing != nullptr ? thing->PickUp(status) : 1;
}

int HandCanInteract(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->canInteract != nullptr) return o->canInteract(thing, status);
  return thing != nullptr ? thing->CanInteract(status) : 0;
}

int HandInteract(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->interact != nullptr) return o->interact(thing, status);
  return thing != nullptr ? thing->Interact(status) : 1;
}

// This is only a question: ApplyThrowImpact goes by speed and does not consult it.
int HandIsThrowable(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->isThrowable != nullptr) return o->isThrowable(thing);
  return thing != nullptr ? thing->IsThrowable() : 0;
}

// The built-in living table sets no entry for this, so a living answers through its own
// CanDropAtPoint, not through the on-map test HandCanApplyAt uses.
int HandCanDropAtPoint(Object* held, GInterfaceStatus* status, const MapCoords& point) {
  const HandOperations* o = OperationsOf(held);
  if (o != nullptr && o->canDropAtPoint != nullptr) return o->canDropAtPoint(held, status, point);
  return held != nullptr ? held->CanDropAtPoint(status, point) : 0;
}

// Applying a held thing at a point of the land is setting it down there: the
// thing answers through the player's hand record.
int HandCanApplyAt(Object* held, GInterfaceStatus* status, const MapCoords& point) {
  // The fallback uses HandRecordOf, which takes the record as it stands; HandReleaseRecord would
  // pass release values to the sink for a mere question.
  const HandOperations* o = OperationsOf(held);
  if (o != nullptr && o->canApplyAt != nullptr) return o->canApplyAt(held, status, point);
  return held != nullptr ? held->CanBePutDownAt(HandRecordOf(status), point) : 0;
}

// A table entry receives the raw record, while the Object path takes the release motion from the
// status instead. A null held thing gives 0, which is none of the named hand results.
int32_t HandApplyAt(Object* held, GInterfaceStatus* status, const MapCoords& point, const uint8_t* record) {
  const HandOperations* o = OperationsOf(held);
  if (o != nullptr && o->applyAt != nullptr) return o->applyAt(held, status, point, record);
  // The apply record's place and gesture concern spells, which answer
  // through their own table; a thing set down takes no command value.
  return held != nullptr ? held->PutDown(HandReleaseRecord(held, status), point, 0) : 0;
}

// The held thing decides here, and target is passed on as it is, null included. The receiving side
// has its own say in HandAcceptsFromHand.
int HandCanApplyTo(Object* held, GInterfaceStatus* status, Object* target) {
  const HandOperations* o = OperationsOf(held);
  if (o != nullptr && o->canApplyTo != nullptr) return o->canApplyTo(held, status, target);
  return held != nullptr ? held->CanApplyTo(status, target) : 0;
}

int32_t HandApplyTo(Object* held, GInterfaceStatus* status, Object* target, const uint8_t* record) {
  const HandOperations* o = OperationsOf(held);
  if (o != nullptr && o->applyTo != nullptr) return o->applyTo(held, status, target, record);
  return held != nullptr ? held->ApplyTo(status, target, record) : 0;
}

// Dispatches on the receiver, not on what is held, so a held living does not bring its table into
// play.
int HandAcceptsFromHand(Object* receiver, GInterfaceStatus* status, Object* held) {
  const HandOperations* o = OperationsOf(receiver);
  if (o != nullptr && o->acceptsFromHand != nullptr) return o->acceptsFromHand(receiver, status, held);
  return receiver != nullptr ? receiver->AcceptsFromHand(status, held) : 0;
}

// With no receiver the result is still kHandResultPop, so the held thing leaves the hand.
int32_t HandReceive(Object* receiver, GInterfaceStatus* status, Object* held) {
  const HandOperations* o = OperationsOf(receiver);
  if (o != nullptr && o->receive != nullptr) return o->receive(receiver, status, held);
  return receiver != nullptr ? receiver->Receive(status, held) : kHandResultPop;
}

int HandCanSelectLock(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->canSelectLock != nullptr) return o->canSelectLock(thing, status);
  return thing != nullptr ? thing->CanSelectLock(status) : 0;
}

// Null gives the stricter answer: influence is needed unless a thing says otherwise.
int HandNeedsInfluence(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->needsInfluence != nullptr) return o->needsInfluence(thing);
  return thing != nullptr ? thing->NeedsInfluence() : 1;
}

int HandIsSprinkled(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->isSprinkled != nullptr) return o->isSprinkled(thing);
  return thing != nullptr ? thing->IsSprinkled() : 0;
}

int HandNeedsLockToApply(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->needsLockToApply != nullptr) return o->needsLockToApply(thing, status);
  return thing != nullptr ? thing->NeedsLockToApply(status) : 0;
}

int HandIsHandTarget(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->isHandTarget != nullptr) return o->isHandTarget(thing);
  return thing != nullptr ? thing->IsHandTarget() : 0;
}

int HandTakesPluckPose(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->takesPluckPose != nullptr) return o->takesPluckPose(thing);
  return thing != nullptr ? thing->TakesPluckPose() : 1;
}

// No Object method stands behind this question, nor behind the keeps-lock, spell, totem and
// in-hand update ones below: without a table entry the fixed answer holds.
int HandIsReward(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->isReward != nullptr ? o->isReward(thing) : 0;
}

int HandOnLock(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->onLock != nullptr) return o->onLock(thing, status);
  return thing != nullptr ? thing->OnLock(status) : 1;
}

int HandCheckBodyState(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->checkBodyState != nullptr) return o->checkBodyState(thing);
  return thing != nullptr ? thing->CheckBodyState() : 1;
}

int HandOnUnlock(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->onUnlock != nullptr) return o->onUnlock(thing, status);
  return thing != nullptr ? thing->OnUnlock(status) : 1;
}

int HandEndLockedApply(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->endLockedApply != nullptr) return o->endLockedApply(thing, status);
  return thing != nullptr ? thing->EndLockedApply(status) : 1;
}

// The default is 1 even for null, so this question releases a lock only where a registered entry
// says so.
int HandKeepsLock(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->keepsLock != nullptr ? o->keepsLock(thing, status) : 1;
}

int HandIsSpellSeed(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->isSpellSeed != nullptr ? o->isSpellSeed(thing) : 0;
}

// Independent of HandIsSpellSeed: neither function checks the other's entry.
int HandSpellNeedsAiming(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->spellNeedsAiming != nullptr ? o->spellNeedsAiming(thing) : 0;
}

int HandAcceptsSpell(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->acceptsSpell != nullptr ? o->acceptsSpell(thing) : 0;
}

int HandIsWorshipTotem(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->isWorshipTotem != nullptr ? o->isWorshipTotem(thing) : 0;
}

int HandUpdateInHand(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->updateInHand != nullptr ? o->updateInHand(thing, status) : 1;
}

// Falls back to a rule of this file instead of an Object method: a null, removed or inactive thing
// may not stay held.
int HandCanStayInHand(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->canStayInHand != nullptr) return o->canStayInHand(thing);
  return HandIsActive(thing);
}
