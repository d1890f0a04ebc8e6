// The world's side of the body's actions with things: where the action's
// target is, what picking it up, dropping, eating or throwing it does to
// it, a kick's push, a thing in flight caught, and the place tests of the
// catch's side step, and the blows of its limbs, feet and kicks on
// buildings, rocks and other creatures.
#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturebody.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/forests/deadtree.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/rocks/rock.h"
#include "game/world/things/abode.h"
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

// The magic-effect row of a kicked creature's knock.
constexpr int32_t kKnockRow = 3;
// The general effect row of a breaking blow's damage to a building.
constexpr int32_t kBreakingBlowRow = 3;

// The smash samples of stomped rocks take turns, one count for every body
// of the game.
struct StompSounds {
  int32_t next = 0;
};
const PerGame<StompSounds> kStompSounds;

// Rocks, bonfires and fragments split under a foot; a dead tree is a rock
// of its own kind that does not.
Rock* StompedRock(Object* thing) {
  auto* rock = dynamic_cast<Rock*>(thing);
  return rock != nullptr && dynamic_cast<DeadTree*>(thing) == nullptr ? rock : nullptr;
}

}  // namespace

// Stand-in: a building's fragment set takes a blow's point and push, not its force: the set is cut by the plane
// through the point facing the push. Replaced by: the fragment sets' blow force.
int32_t CreatureBody::StrikeBuilding(Abode* building, const TW3DVector* points, const TW3DVector* pushes,
                                     int32_t blows) {
  if (creature_ == nullptr || Gone(building)) return 0;
  TownSystem& towns = CurrentGame().Towns();
  const bool madeNow = building->fragmentSet == nullptr;
  int32_t pieces = 0;
  for (int32_t i = 0; i < blows; ++i)
    pieces += towns.BreakBuildingFragments(building, &building->fragmentSet, points[i], pushes[i]);
  if (pieces == 0) {
    // Nothing came off: a set made for these blows alone is whole, and goes.
    if (madeNow && building->fragmentSet != nullptr) {
      towns.FreeFragmentSet(building->fragmentSet);
      building->fragmentSet = nullptr;
    }
    return 0;
  }
  // The damage of a breaking blow, on behalf of the creature's player: the
  // building loses what the broken part held of its life.
  EffectValues damage(kBreakingBlowRow, creature_, creature_->GetPlayer());
  damage.Scale(std::max(0.0f, building->GetLife() - building->GetIntegrity()));
  building->ApplyEffect(damage);
  return pieces;
}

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
// one whose state refuses to be left is not taken. A tree pulled up from
// where it stands creaks (one of three samples, a look drawn from the quick
// generator).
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
  if (thing->IsTreeLike() != 0 && (thing->mapFlags & kMapFlagInFlight) == 0) PlayTreeSound(position);
  SetHeldObject(thing);
  return 1;
}

void CreatureBody::PlayTreeSound(const TW3DVector& at) {
  CurrentGame().Sound().PlaySampleAt(1, 136 + static_cast<int32_t>(GameQuickRand(3)), &at);
}

// A foot comes down on the target. A building is crushed from its top as
// deep as the stomp reaches (3.75 x the size): the plane at that depth cuts
// the top off, and it falls from rest. A rock (a bonfire, a fragment)
// splits in two with a smash.
// Stand-in: no impact sound plays at a stomped building. Replaced by: the game's animation sound effects.
void CreatureBody::StompTarget() {
  Object* thing = actionTarget;
  if (Gone(thing)) return;
  if (Abode* building = thing->AsAbode()) {
    TW3DVector at{};
    building->position.ToWorld(&at);
    const float ground = GroundHeight(at.x, at.z);
    const float top = ground + building->GetDisplayHeight();
    const TW3DVector point{at.x, std::max(ground, top - 3.75f * userSize), at.z};
    const TW3DVector push{0.0f, 0.01f, 0.0f};
    StrikeBuilding(building, &point, &push, 1);
    return;
  }
  if (Rock* rock = StompedRock(thing)) {
    StompSounds& sounds = *kStompSounds;
    CurrentGame().Sound().PlaySampleAtThing(1, 139 + sounds.next, rock);
    sounds.next = (sounds.next + 1) & 3;
    rock->Split();
    // The split stone leaves the game at the blow: the stomp has done what
    // it set out to do, so its steps and plan let go of the stone (as any
    // step that spends its thing does) rather than end on a thing gone.
    if (creature_ != nullptr && rock->IsActive() == 0) CreatureLetGoOfSpentThing(*creature_, rock);
  }
}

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

// Stand-in: the hand lets a gift go when the take starts (Creature::Receive answers the hand's pop), not at the
// take time, and the mind is not told which player gave it (it keeps no such record): the thing taken is the
// action's target. Replaced by: the mind's record of a gift from a player's hand.
bool CreatureBody::TakeTargetFromHand() {
  if (Gone(actionTarget)) return false;
  SetHeldObject(actionTarget);
  return true;
}

// A kick breaks two pieces off a building (at random heights up to the
// foot's, the second turned a little off the heading), sends a throwable
// thing that is not fixed in place flying along the kick, and knocks
// another creature, harder the taller the kicker is beside it. It does so
// headless too: what happens to things is game state, so it may not hang on
// whether a camera exists.
// Stand-in: no impact sound plays (a kicked tree that stands creaks). Replaced by: the game's animation sound
// effects.
void CreatureBody::KickTarget(const TW3DVector& point, const TW3DVector& direction) {
  Object* thing = actionTarget;
  if (Gone(thing)) return;
  if (thing->IsTreeLike() != 0 && (thing->mapFlags & kMapFlagInFlight) == 0) PlayTreeSound(point);
  if (Abode* building = thing->AsAbode()) {
    if (creature_ == nullptr) return;
    TW3DVector mid{(position.x + point.x) * 0.5f, (position.y + point.y) * 0.5f, (position.z + point.z) * 0.5f};
    const float ground = GroundHeight(mid.x, mid.z);
    mid.y = std::max(mid.y, ground);
    const float h = std::min(mid.y - ground, 3.75f * userSize);
    const float a = (static_cast<float>(GameRand(11, __FILE__, __LINE__)) - 5.0f) * 0.1f;
    const float r2 = static_cast<float>(GameRand(100, __FILE__, __LINE__)) * 0.01f;
    const float r3 = static_cast<float>(GameRand(100, __FILE__, __LINE__)) * 0.01f;
    float s = 0.0f, c = 0.0f;
    GameSinCos(heading + a * 1.5707964f, &s, &c);
    const TW3DVector points[2] = {{mid.x, ground + h * r2, mid.z}, {mid.x, ground + h * r3, mid.z}};
    const TW3DVector pushes[2] = {{2.0f * direction.x, 2.0f * direction.y, 2.0f * direction.z},
                                  {2.0f * s, 0.0f, -2.0f * c}};
    StrikeBuilding(building, points, pushes, 2);
    return;
  }
  if (auto* other = dynamic_cast<Creature*>(thing)) {
    if (other == creature_ || other->IsActive() == 0) return;
    const float theirs = other->GetDisplayHeight();
    const float mine = creature_ != nullptr ? creature_->GetDisplayHeight() : 0.0f;
    const float r = theirs > 0.0f ? std::clamp(mine / theirs, 0.0f, 1.0f) : 1.0f;
    EffectValues knock(&MagicEffectInfoTable()[kKnockRow], creature_,
                       creature_ != nullptr ? creature_->GetPlayer() : nullptr);
    knock.Scale((1.0f + r) * 0.1f);
    other->ApplyEffect(knock);
    return;
  }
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
