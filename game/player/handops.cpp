#include "game/player/handops.h"

#include <map>

#include "game/core/kernel/mapcoords.h"
#include "game/player/handthrow.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"

namespace {

// Ordered by type: looked up, never iterated.
std::map<int32_t, const HandOperations*>& TypeTables() {
  static std::map<int32_t, const HandOperations*> tables;
  return tables;
}

int LivingCanPickUp(Object* thing, GInterfaceStatus*) { return thing->IsAlive() != 0 ? 1 : 0; }
int LivingIsThrowable(Object*) { return 1; }
int LivingCanApplyAt(Object*, GInterfaceStatus*, const MapCoords& point) { return point.IsOnMap() != 0 ? 1 : 0; }
int32_t LivingApplyAt(Object* held, GInterfaceStatus* status, const MapCoords& point, const uint8_t*) {
  return ApplyThrowImpact(held, status, point, false);
}

// Villager-class: a living thing is picked up, thrown and put down.
const HandOperations kLivingOperations = [] {
  HandOperations o;
  o.canPickUp = &LivingCanPickUp;
  o.isThrowable = &LivingIsThrowable;
  o.canApplyAt = &LivingCanApplyAt;
  o.applyAt = &LivingApplyAt;
  return o;
}();

const HandOperations* OperationsOf(Object* thing) {
  if (thing == nullptr) return nullptr;
  const auto& tables = TypeTables();
  if (thing->info != nullptr) {
    const auto it = tables.find(thing->GetObjectType());
    if (it != tables.end()) return it->second;
  }
  if (thing->AsLiving() != nullptr) return &kLivingOperations;
  return nullptr;
}

}  // namespace

void SetHandOperationsForType(int32_t objectType, const HandOperations* operations) {
  if (operations == nullptr) {
    TypeTables().erase(objectType);
  } else {
    TypeTables()[objectType] = operations;
  }
}

int HandIsBusy(Object* thing) { return thing != nullptr && (thing->mapFlags & kHandFlagBusy) != 0 ? 1 : 0; }

int HandIsActive(Object* thing) {
  return thing != nullptr && (thing->flags & kThingRemoved) == 0 && thing->IsActive() != 0 ? 1 : 0;
}

int HandCanPickUp(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->canPickUp != nullptr ? o->canPickUp(thing, status) : 0;
}

int HandPickUp(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->pickUp != nullptr ? o->pickUp(thing, status) : 1;
}

int HandCanInteract(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->canInteract != nullptr ? o->canInteract(thing, status) : 0;
}

int HandInteract(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->interact != nullptr ? o->interact(thing, status) : 1;
}

int HandIsThrowable(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->isThrowable != nullptr ? o->isThrowable(thing) : 0;
}

int HandCanApplyAt(Object* held, GInterfaceStatus* status, const MapCoords& point) {
  const HandOperations* o = OperationsOf(held);
  return o != nullptr && o->canApplyAt != nullptr ? o->canApplyAt(held, status, point) : 0;
}

int32_t HandApplyAt(Object* held, GInterfaceStatus* status, const MapCoords& point, const uint8_t* record) {
  const HandOperations* o = OperationsOf(held);
  return o != nullptr && o->applyAt != nullptr ? o->applyAt(held, status, point, record) : 0;
}

int HandCanApplyTo(Object* held, GInterfaceStatus* status, Object* target) {
  const HandOperations* o = OperationsOf(held);
  return o != nullptr && o->canApplyTo != nullptr ? o->canApplyTo(held, status, target) : 0;
}

int32_t HandApplyTo(Object* held, GInterfaceStatus* status, Object* target, const uint8_t* record) {
  const HandOperations* o = OperationsOf(held);
  return o != nullptr && o->applyTo != nullptr ? o->applyTo(held, status, target, record) : 0;
}

int HandAcceptsFromHand(Object* receiver, GInterfaceStatus* status, Object* held) {
  const HandOperations* o = OperationsOf(receiver);
  return o != nullptr && o->acceptsFromHand != nullptr ? o->acceptsFromHand(receiver, status, held) : 0;
}

int32_t HandReceive(Object* receiver, GInterfaceStatus* status, Object* held) {
  const HandOperations* o = OperationsOf(receiver);
  return o != nullptr && o->receive != nullptr ? o->receive(receiver, status, held) : kHandResultPop;
}

int HandCanSelectLock(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->canSelectLock != nullptr ? o->canSelectLock(thing, status) : 0;
}

int HandNeedsInfluence(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->needsInfluence != nullptr ? o->needsInfluence(thing) : 1;
}

int HandIsSprinkled(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->isSprinkled != nullptr ? o->isSprinkled(thing) : 0;
}

int HandNeedsLockToApply(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->needsLockToApply != nullptr ? o->needsLockToApply(thing, status) : 0;
}

int HandIsHandTarget(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->isHandTarget != nullptr ? o->isHandTarget(thing) : 0;
}

int HandIsReward(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->isReward != nullptr ? o->isReward(thing) : 0;
}

int HandPrepareLock(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->prepareLock != nullptr ? o->prepareLock(thing) : 1;
}

int HandOnLock(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->onLock != nullptr ? o->onLock(thing, status) : 1;
}

int HandBeginLockedUse(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->beginLockedUse != nullptr ? o->beginLockedUse(thing) : 1;
}

int HandCheckBodyState(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->checkBodyState != nullptr ? o->checkBodyState(thing) : 1;
}

int HandEndLockedUse(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->endLockedUse != nullptr ? o->endLockedUse(thing) : 1;
}

int HandOnUnlock(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->onUnlock != nullptr ? o->onUnlock(thing, status) : 1;
}

int HandEndLockedApply(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->endLockedApply != nullptr ? o->endLockedApply(thing, status) : 1;
}

int HandKeepsLock(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->keepsLock != nullptr ? o->keepsLock(thing, status) : 1;
}

int HandIsSpellSeed(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->isSpellSeed != nullptr ? o->isSpellSeed(thing) : 0;
}

int HandSpellNeedsAiming(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->spellNeedsAiming != nullptr ? o->spellNeedsAiming(thing) : 0;
}

int HandUpdateInHand(Object* thing, GInterfaceStatus* status) {
  const HandOperations* o = OperationsOf(thing);
  return o != nullptr && o->updateInHand != nullptr ? o->updateInHand(thing, status) : 1;
}

int HandCanStayInHand(Object* thing) {
  const HandOperations* o = OperationsOf(thing);
  if (o != nullptr && o->canStayInHand != nullptr) return o->canStayInHand(thing);
  return HandIsActive(thing);
}
