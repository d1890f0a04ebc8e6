/*
 * Treats a rock's scale as its store of resource and breaks rocks into two smaller ones. Deposits
 * and withdrawals turn amounts into scale through ResourcePerScale, so no separate amount is kept.
 * SmashedByHand and a hard enough HitBy both end in Split, which passes motion and fire to two
 * children before removing the parent.
 */
#include "game/world/rocks/rock.h"

#include <cmath>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/fire.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/physicsobject.h"

namespace {

// The players a rock may name: the seven and the neutral one.
constexpr int32_t kPlayerRecords = 8;

struct RockState {
  int32_t smashSample = 0;  // 0..3: the next smash sample
};
const PerGame<RockState> kRocks;

}  // namespace

Rock::Rock(const MapCoords& at, GObjectInfo* record, GameThing* newOwner, GPlayer* newPlayer, float newAngle,
           float newScale)
    : MobileStatic(at, record, newOwner, newAngle, newScale) {
  player = newPlayer != nullptr ? newPlayer : GameThing::GetPlayer();
}

// The kind's value per unit of scale stands for its resource: the balance
// tables give rocks no field of their own for it, nor a largest pile.
float Rock::ResourcePerScale() { return info != nullptr ? info->ValueFactor() : 0.0f; }

// Rounded to a whole amount: scale 1.5 at 33 per unit is 49.5 and counts as 50.
float Rock::GetResourceAmount() { return std::round(scale * ResourcePerScale()); }

int32_t Rock::DepositResource(int32_t kind, int32_t amount) {
  const float per = ResourcePerScale();
  if (kind != GetResourceKind() || !(per > 0.0f)) return 0;
  const int32_t before = static_cast<int32_t>(GetResourceAmount());
  SetScale(static_cast<float>(amount + before) / per);
  // Measured again after the scale is set, so the caller learns what the rock really gained,
  // rounding included.
  return static_cast<int32_t>(GetResourceAmount()) - before;
}

int32_t Rock::WithdrawResource(int32_t kind, int32_t amount) {
  if (kind != GetResourceKind()) return 0;
  const int32_t held = static_cast<int32_t>(GetResourceAmount());
  const float per = ResourcePerScale();
  if (amount < held && per > 0.0f) {
    const float old = scale;
    const float shrunk = static_cast<float>(held - amount) / per;
    // The height shrinks in step with the scale, using the old scale read before SetScale. Taking
    // 25 of 100 turns a height of 0.4 into 0.3.
    if (old > 0.0f) position.height *= shrunk / old;
    SetScale(shrunk);
    return amount;
  }
  // A request for all that is held, or more, uses up the rock, and the result may be less than was
  // asked for.
  Remove(false);
  return held;
}

int Rock::SmashedByHand(GPlayer* /*holder*/) {
  Split();
  RockState& own = *kRocks;
  // Split normally removes this rock first, so Remove(false) must leave the object readable for
  // this call. The samples run 130, 131, 132, 133 and then 130 again.
  CurrentGame().Sound().PlaySampleAtThing(1, 130 + own.smashSample, this);
  own.smashSample = (own.smashSample + 1) & 3;
  return 1;
}

void Rock::Split() {
  // Drawn before the flight check, so a split that is given up below still uses one random number.
  const float a = GameFloatRand(6.2831853f, __FILE__, __LINE__);
  const float childScale = scale * kSplitScale;
  // The children stand on opposite sides of the parent's centre, along one random direction.
  const MapCoords offset = MapOffsetByAngle(a, GetRadius() * kSplitScale);
  TW3DVector velocity{0.0f, 0.0f, 0.0f}, spin{0.0f, 0.0f, 0.0f};
  if ((mapFlags & kMapFlagInFlight) != 0) {
    const PhysicsObject* record = PhysicsObject::FindForObject(this);
    // In flight without a body: nothing to split from.
    if (record == nullptr) return;
    velocity = record->body.velocity;
    spin = record->body.angularMomentum;
    // Each child gets half the spin, so the two together carry the parent's angular momentum,
    // while both keep its full velocity.
    spin.Set(spin.x * 0.5f, spin.y * 0.5f, spin.z * 0.5f);
  }
  const float v[3] = {velocity.x, velocity.y, velocity.z};
  const float w[3] = {spin.x, spin.y, spin.z};
  for (const MapCoords& at : {position.Plus(offset), position.Minus(offset)}) {
    auto* child = new (__FILE__, __LINE__) Rock(at, info, owner, player, angle, childScale);
    if (child == nullptr) continue;
    child->position.height = position.height;
    child->InitDisplay(at);
    child->life = 1.0f;
    FlightResult flight = child->StartFlight(v, w, nullptr, 1, nullptr);
    // Writes the halved momentum straight into the body, replacing whatever StartFlight made of w.
    if (flight.record != nullptr) flight.record->body.angularMomentum = spin;
    if (fire != nullptr) CurrentGame().Fire().PassFire(this, child);
  }
  // Comes after the loop, which still reads the parent's position, owner, player and fire.
  Remove(false);
}

// Starts a flight without speed or spin and takes one physics step at once; keepResting of 0 adds
// a collision with the ground before that step.
void Rock::Settle(int keepResting) {
  const float zero[3] = {0.0f, 0.0f, 0.0f};
  FlightResult flight = StartFlight(zero, zero, nullptr, 1, nullptr);
  if (flight.record == nullptr) return;
  if (keepResting == 0) flight.record->body.CollideWithLandscape(0, 1);
  PhysicsObject::Step(flight.record);
}

void Rock::MoveInMap(const MapCoords& to) {
  MobileStatic::MoveInMap(to);
  // The base call changes the position first, and the matrix is then rebuilt from it.
  if (display != nullptr) BuildDisplayMatrix(&display->matrix);
}

void Rock::HitBy(PhysicsObject* record, int how) {
  MobileStatic::HitBy(record, how);
  if (record == nullptr || (flags & kThingRemoved) != 0) return;
  const float mass = GetMassFactor();
  if (!(mass > 0.0f)) return;
  // Divides by the rock's weight, so a heavier rock needs a harder blow for the same effect.
  const float impact = record->impactSpeed / (mass * 9.81f);
  Object* hitter = record->collided != nullptr ? record->collided->object : nullptr;
  const bool held = hitter != nullptr && (hitter->mapFlags & kObjectInHand) != 0;
  if (impact <= 4.0f || !IsBreakable() || held) return;
  // Only the part above 4 hurts: an impact of 24 costs 0.1 life, and one of 204 costs 1.0, enough
  // to split a rock with the life of 1 that Split gives its children.
  life -= (impact - 4.0f) * 0.005f;
  if (life < 0.01f) Split();
}

void Rock::Archive(GameArchive& ar) {
  MobileStatic::Archive(ar);
  ar.FieldSince(kSaveFormatRocks, savedInt);
  ar.FieldSince(kSaveFormatRocks, savedFloat);
  if (ar.Since(kSaveFormatRocks)) {
    // The player by its number (-1: none); the players are the game's own.
    int32_t number = -1;
    if (!ar.Reading())
      for (int32_t n = 0; n < kPlayerRecords && number < 0; ++n)
        if (player != nullptr && CurrentGame().World().PlayerRecord(n) == player) number = n;
    ar.Field(number);
    // A number outside 0 to 7, including the -1 written when no record matched, gives null, which
    // the last step replaces with the default player.
    if (ar.Reading()) player = number >= 0 && number < kPlayerRecords ? CurrentGame().World().PlayerRecord(number) : nullptr;
  }
  // Files from before a rock kept its player: the neutral player's.
  if (ar.Reading() && player == nullptr) player = GameThing::GetPlayer();
}
