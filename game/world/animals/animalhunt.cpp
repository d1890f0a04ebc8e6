// Hunting and fleeing: the stalk and the chase of a hunter, its attack and
// pounce, giving up, and the prey's side: fleeing a predator and the
// reactions an animal takes up or ignores.
#include <cstdint>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/animations.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animalrecord.h"
#include "game/world/animals/flock.h"
#include "game/world/things/livingreaction.h"
#include "tw3dlib/maths/vector.h"

namespace {

constexpr float kTurnSeconds = 0.1f;       // a game turn's length
constexpr int32_t kPounceCone = 128;       // of 2048: how far off the heading a pounce may aim
constexpr float kCatchDistance = 1.0f;
constexpr float kFleeDistance = 10.0f;
constexpr int32_t kKindFlyingObject = 9;
constexpr int32_t kKindFleeFromPredator = 28;

constexpr float kWorldToMapUnits = 6553.6f;

int32_t Delta(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

int32_t TurnNow() {
  GData* d = GetGameData();
  return d != nullptr ? d->gameTurn : 0;
}

bool IsActiveThing(GameThing* thing) {
  return thing != nullptr && (thing->flags & kThingRemoved) == 0 && thing->IsActive() != 0;
}

int32_t HeadingGap(int32_t a, int32_t b) { return ((a - b + 1024) & 0x7FF) - 1024; }

int32_t BearingTo(const MapCoords& from, const MapCoords& to) {
  return AngleFromDelta(to.x - from.x, to.z - from.z) & 0x7FF;
}

bool IsCaught(Object* thing) {
  Living* living = thing != nullptr ? thing->AsLiving() : nullptr;
  return living != nullptr && (living->livingFlags & kLivingCaught) != 0;
}

// The stride of the hunter's chase animation at its size (world units).
float ChaseReach(Animal* a) {
  return a->GetScale() * CurrentGame().Animations().AnimationStride(a->ChaseAnimation());
}

}  // namespace

// ---- the hunter ----

int32_t Animal::StepStalk() {
  GAnimalInfo* k = Kind();
  Object* prey = target;
  if (k == nullptr || !IsActiveThing(prey) ||
      ((prey->mapFlags & kMapFlagTakenByScript) != 0 && (mapFlags & kMapFlagHeld) == 0)) {
    GiveUpHunt();
    return 0;
  }
  const int32_t step = FollowTargetObject(nullptr);
  if (step == 38) {
    GiveUpHunt();
    return 0;
  }
  if (TurnNow() - huntStart >= animalrecord::HuntTime(*k) || CanTarget(prey) == 0) {
    GiveUpHunt();
    return 0;
  }
  const float d = position.Distance(prey->position);
  const float pounce = d >= animalrecord::StalkNear(*k) ? 0.5f : ChaseReach(this) * 0.5f;
  if (d <= pounce) {
    const int32_t gap = HeadingGap(BearingTo(position, prey->position), heading);
    if ((gap < 0 ? -gap : gap) <= kPounceCone) {
      SetState(kAnimalStateChase);
      target = prey;
      return 1;
    }
    GiveUpHunt();
    return 0;
  }
  if (d < animalrecord::StalkNear(*k)) {
    SetSpeedMapUnits(animalrecord::NearApproachSpeed(*k));
  } else if (d < animalrecord::StalkFar(*k)) {
    SetSpeedMapUnits(animalrecord::FarApproachSpeed(*k));
  } else if (d < animalrecord::GiveUpDistance(*k)) {
    SetSpeedMapUnits(TurnNow() % 100 > 32 ? animalrecord::RunSpeed(*k) : animalrecord::FarApproachSpeed(*k));
  } else {
    GiveUpHunt();
    return 0;
  }
  RefreshAnimationInTurn(false);
  return step;
}

// The run at the prey: caught within 1.0; the run lasts while the chase
// animation's reach is ahead of the way run so far, then the pounce (or,
// when the prey got away, the attack again).
int32_t Animal::StepChase() {
  if (target != nullptr && !IsActiveThing(target)) {
    target = nullptr;
    foodPlace = MapCoords();
  }
  Object* prey = target;
  if (prey != nullptr) SetDestination(prey->position);
  HugStep();
  if (prey == nullptr) {
    StepWander();
    return 0;
  }
  if (position.Distance(prey->position) <= kCatchDistance && !IsCaught(prey)) {
    if (Living* living = prey->AsLiving()) {
      living->livingFlags = static_cast<uint16_t>(living->livingFlags | kLivingCaught);
      living->SetState(kAnimalStateCaught);
    }
  }
  const float frame = static_cast<float>(stateRecord[4] | (stateRecord[5] << 8));
  const float run = static_cast<float>(speed) * 100.0f / 65536.0f * kTurnSeconds * frame;
  if (ChaseReach(this) > run) return 1;
  if (IsCaught(prey)) {
    Pounce(prey);
  } else {
    Attack(prey);
  }
  return 1;
}

void Animal::Attack(Object* prey) {
  if (prey == nullptr) return;
  SetHeadingIndex(BearingTo(position, prey->position));
  target = prey;
  if (!IsCaught(prey)) {
    // Straight into the stalk (no check stands between), walking at the prey.
    SetStateByte(0, static_cast<uint8_t>(kAnimalStateStalk));
    SetDestination(prey->position);
    return;
  }
  Pounce(prey);
  if (GAnimalInfo* k = Kind()) SetSpeedMapUnits(animalrecord::RunSpeed(*k));
  RefreshAnimationInTurn(false);
}

// Fed: it walks up to the prey (short of it by its own size) to eat.
void Animal::Pounce(Object* prey) {
  hunger = 0;
  target = nullptr;
  foodPlace = MapCoords();
  if (GAnimalInfo* k = Kind()) SetSpeedMapUnits(animalrecord::WalkSpeed(*k));
  if (prey == nullptr) return;
  const float dx = MapUnitsToWorld(Delta(prey->position.x, position.x));
  const float dz = MapUnitsToWorld(Delta(prey->position.z, position.z));
  const float length2 = dx * dx + dz * dz;
  MapCoords to = prey->position;
  if (length2 > 0.0f) {
    const float inv = TableInvSqrt(length2) * GetScale();
    to.x -= static_cast<int32_t>(dx * inv * kWorldToMapUnits);
    to.z -= static_cast<int32_t>(dz * inv * kWorldToMapUnits);
  }
  WalkTo(to, kAnimalStateStartEating);
  if (IsActiveThing(prey)) meal = prey;
}

// ---- the prey ----

int32_t Animal::StepFlee() {
  auto* source = dynamic_cast<Object*>(reactingTo);
  if (source == nullptr) return 0;
  auto* record = dynamic_cast<ReactionRecord*>(currentReaction);
  const float d = position.Distance(source->position);
  if (!IsActiveThing(source) || (record != nullptr && d > record->Range())) {
    EndReaction();
    return 1;
  }
  const MapCoords away = FleePoint(source, kFleeDistance);
  if (away.IsOnMap() != 0) {
    if (GAnimalInfo* k = Kind()) SetSpeedMapUnits(animalrecord::FleeSpeed(*k));
    WalkTo(away, kAnimalStateReactKeepAway);
  }
  return 1;
}

MapCoords Animal::FleePoint(Object* subject, float distance) {
  return livingreaction::FleePoint(this, subject, distance);
}

// The kinds an animal takes no notice of.
int Animal::CanReact(int32_t kind) {
  switch (kind) {
    case 2: case 4: case 5: case 8: case 37:
      return 0;
    default:
      break;
  }
  if (kind >= 11 && kind <= 26) return 0;
  return Living::CanReact(kind);
}

// The kinds an animal answers itself: keeping away from a creature, a thing
// flying close by, a fire and a falling tree, and fleeing a predator.
int Animal::ReactsAtOnce(int32_t kind) {
  return kind == 6 || kind == kKindFlyingObject || kind == 10 || kind == 27 || kind == kKindFleeFromPredator ? 1 : 0;
}

void Animal::ReactAtOnce(GameThing* reaction, int32_t /*flag*/) {
  auto* record = dynamic_cast<ReactionRecord*>(reaction);
  if (record == nullptr) return;
  const int32_t kind = record->ReactionKind();
  GameThing* subject = record->ReactionObject();
  if (subject == this) return;
  auto* object = dynamic_cast<Object*>(subject);
  if (kind == kKindFleeFromPredator) {
    Living* predator = object != nullptr ? object->AsLiving() : nullptr;
    if (PredatorReactionPriority(predator) == 0) return;
    livingreaction::Join(this, reaction, kAnimalStateFlee);
    reactingTo = subject;
    return;
  }
  if (kind == kKindFlyingObject) {
    if (object == nullptr) return;
    TW3DVector centre;
    float radius = 0.0f;
    object->GetBoundingSphere(&centre, &radius);
    if (position.Distance(object->position) > 2.0f * radius) return;
  }
  // Keeping away: the reaction made current in ReactKeepAway.
  livingreaction::Join(this, reaction, kAnimalStateReactKeepAway);
  reactingTo = subject;
}

// A predator that is an animal alarms only while it runs faster than its
// far approach speed.
int32_t Animal::PredatorReactionPriority(Living* predator) {
  const int32_t priority = ReactionKindRowOf(kKindFleeFromPredator).priority & 0xFF;
  Animal* hunter = AsAnimal(predator);
  if (hunter != nullptr && hunter->Kind() != nullptr &&
      static_cast<int32_t>(hunter->speed) <= animalrecord::FarApproachSpeed(*hunter->Kind()))
    return 0;
  return priority;
}
