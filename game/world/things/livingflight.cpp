// A living thing as a projectile: the hull its physics body is built from.
#include <cmath>

#include "game/world/things/living.h"
#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamearc.h"
#include "game/core/kernel/gameutil.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/objecteffect.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/physicsconstants.h"
#include "tw3dlib/physics/physics_body.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/temple/worshiptotem.h"

namespace {

// The single-precision cosine and sine of pi/2: the quarter turn every
// hull point takes about the vertical axis (fixed, alike on every machine).
constexpr float kQuarterCos = -4.37113883e-08f;
constexpr float kQuarterSin = 1.0f;

// Twenty faces over the twelve points (three rings of four).
constexpr uint32_t kHullFaces[20][3] = {{1, 2, 0},   {0, 3, 1},  {5, 1, 3},   {7, 5, 3},   {7, 3, 0},
                                        {4, 7, 0},   {6, 4, 0},  {2, 6, 0},   {6, 2, 1},   {5, 6, 1},
                                        {9, 5, 7},   {11, 9, 7}, {11, 7, 4},  {8, 11, 4},  {10, 8, 4},
                                        {6, 10, 4},  {10, 6, 5}, {9, 10, 5},  {11, 10, 9}, {8, 10, 11}};

}  // namespace

void Living::SetupLivingHull(TW3DPhysicsBody* body, int32_t bodyKind, float mass, float h, float w, float s) {
  body->SetParameters(mass < 0.01f ? 0.01f : mass, PhysicsConstantsRow(bodyKind), 1);
  // A villager is wide across x, an animal long along z.
  const bool animal = bodyKind == kLivingBodyAnimal;
  const float ax = animal ? 0.25f : 0.8f, az = animal ? 0.8f : 0.32f;
  const float mx = animal ? 0.3f : 0.9f, mz = animal ? 0.9f : 0.32f;
  const float ring[4][2] = {{1.0f, 1.0f}, {-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}};
  body->points.assign(12, TW3DPhysicsPoint{});
  body->radius = 0.0f;
  for (int i = 0; i < 12; ++i) {
    const int level = i / 4;  // top, middle, bottom
    const float* sign = ring[i % 4];
    const float x = sign[0] * w * (level == 1 ? mx : ax);
    const float z = sign[1] * w * (level == 1 ? mz : az);
    const float y = level == 0 ? h * 0.5f : (level == 1 ? 0.0f : -h * 0.5f);
    TW3DPhysicsPoint& p = body->points[static_cast<size_t>(i)];
    p.local = TW3DVector{x * kQuarterCos - z * kQuarterSin, y, x * kQuarterSin + z * kQuarterCos};
    const float len = std::sqrt(p.local.Dot(p.local));
    if (len > body->radius) body->radius = len;
  }
  body->faces.assign(20, TW3DPhysicsFace{});
  for (int f = 0; f < 20; ++f) {
    body->faces[static_cast<size_t>(f)].a = kHullFaces[f][0];
    body->faces[static_cast<size_t>(f)].b = kHullFaces[f][1];
    body->faces[static_cast<size_t>(f)].c = kHullFaces[f][2];
  }
  body->centreOfMass = TW3DVector{0.0f, h * 0.5f / (s != 0.0f ? s : 1.0f), 0.0f};
  body->ComputeInertia();
  // Twice the material's wind resistance: a flailing body drags more.
  body->drag *= 2.0f;
  body->SyncFromObject();
}

void Living::SetupPhysicsBody(TW3DPhysicsBody* body) {
  SetupLivingHull(body, IsPhysical(), GetMass(), GetDisplayHeight(), GetRadius(), GetScale());
}

// ---- thrown, landing, hit, killed and sacrificed ----

namespace {

constexpr float kPi = 3.14159265f;
// The living block's worship value in our balance sources (its 35th word).
constexpr uint32_t kWorshipValueOffset = 136;

float HeadingOf(float x, float z, bool turned) {
  float a = GameAtan2(z, x);
  if (turned) a = a > 0.0f ? a - kPi : a + kPi;
  return a;
}

}  // namespace

void Living::SetInHand(bool on) {
  Object::SetInHand(on);
  if (on) TakeHeldState();
}

int Living::TakeHeldState() {
  if (stateRecord[0] != kStateHeld) RememberState(stateRecord[0]);
  return SetState(kStateHeld) == 1 ? 1 : 0;
}

PhysicsObject* Living::Drop(const ReleaseRecord& release) {
  GPlayer* releasedBy = release.thrower != nullptr ? release.thrower->GetThrowerPlayer() : nullptr;
  LeaveGroup();
  if (stateRecord[0] != kStateHeld) RememberState(stateRecord[0]);
  PhysicsObject* record = Object::Drop(release);
  const bool villager = IsPhysical() == kLivingBodyVillager;
  if (record == nullptr) {
    // No flight: the thing is back where it was (a living already flying
    // keeps its flight and its record).
    if ((mapFlags & kMapFlagInFlight) == 0) {
      Land(nullptr, 1);
      if (villager && (flags & kThingRemoved) == 0) CurrentGame().Towns().ReapplyVillagerRole(this, releasedBy);
    }
    return nullptr;
  }
  if (record->object == this && (record->flags & kPhysicsTestRestOnLand) == 0) SetState(kStateFlying);
  if (villager && record->object == this) CurrentGame().Towns().ReapplyVillagerRole(this, releasedBy);
  return record;
}

void Living::SetDownByHand(GPlayer* by) {
  if ((flags & kThingRemoved) != 0 || (mapFlags & kMapFlagInFlight) != 0) return;
  LeaveGroup();
  Land(nullptr, 1);
  if (IsPhysical() == kLivingBodyVillager && (flags & kThingRemoved) == 0)
    CurrentGame().Towns().ReapplyVillagerRole(this, by);
}

FlightResult Living::StartFlight(const float* velocity, const float* spin, Object* holder, int startPhysics,
                                 PhysicsThrower* thrower) {
  if (stateRecord[0] != kStateFlying) {
    if (stateRecord[0] != kStateHeld) RememberState(stateRecord[0]);
    if (SetState(kStateFlying) != 1) return FlightResult{};
  }
  if (IsPhysical() == kLivingBodyVillager) CurrentGame().Towns().VillagerFlightHook(this);
  return Object::StartFlight(velocity, spin, holder, startPhysics, thrower);
}

Object* Living::Land(PhysicsObject* record, int insert) {
  if (IsPhysical() == kLivingBodyAnimal) return LandAsAnimal(record, insert);
  int32_t side = kLandedNoRecord;
  GPlayer* thrower = record != nullptr ? PhysicsObject::GetThrowerPlayer(record) : nullptr;
  if (record != nullptr) {
    // The body's axes: its first, second and third direction vectors.
    const float* m = record->body.world.m;
    const float tilt = m[7];
    float facing = angle;
    int32_t kind = 1;
    float amount = 0.1f;
    if (tilt >= -0.5f && tilt <= 0.5f) {
      side = kLandedUpright;
      facing = HeadingOf(m[6], m[8], true);
    } else if (tilt > 0.5f) {
      side = 2;
      facing = HeadingOf(m[3], m[5], true);
      kind = 2;
      amount = 0.5f;
    } else {
      side = 1;
      facing = HeadingOf(m[3], m[5], false);
      kind = 2;
      amount = 0.5f;
    }
    if (thrower != nullptr) CurrentGame().Creatures().CreatureDesire(thrower, kind, amount, position);
    angle = facing;
  }
  const bool wasAlive = IsAlive() != 0;
  const bool wasDead = (livingFlags & kLivingDead) != 0;
  Object* result = Object::Land(record, insert);
  if ((flags & kThingRemoved) != 0) return result;
  const auto sideBits = static_cast<uint16_t>(side << 4);
  livingFlags = static_cast<uint16_t>((livingFlags & ~kLivingLandingSide) | sideBits);
  position.height = 0.0f;
  if (position.IsAboveSeaLevel() == 0) {
    if (wasAlive) {
      countdown = kDrowningTurns;
      SetState(kStateDrowning);
    } else if (!wasDead) {
      SetState(kStateDying);
      countdown = kDyingInWaterTurns;
    } else {
      countdown = 0;
      Kill();
    }
    return result;
  }
  if (wasAlive) {
    SetState(kStateLanded);
    // Nothing remembered (the state it was lifted from is never kept):
    // it stays landed and its kind decides from there, rather than going
    // into state 0, which no update ever leaves.
    const int32_t remembered = stateRecord[2];
    if (remembered != 0 &&
        ((mapFlags & kObjectInHand) != 0 || CurrentGame().Towns().ReturnsAfterLanding(this, remembered))) {
      SetState(remembered);
    }
  } else {
    if (wasDead) {
      SetState(kStateDead);
    } else {
      Kill();
    }
    livingFlags = static_cast<uint16_t>((livingFlags & ~kLivingLandingSide) | sideBits);
  }
  return result;
}

// An animal: the side from the tilt the other way round, its heading from
// the body's first axis turned about, no desires; stunned when alive, else
// killed (dead when it was dead already).
Object* Living::LandAsAnimal(PhysicsObject* record, int insert) {
  int32_t side = kLandedNoRecord;
  if (record != nullptr) {
    const float* m = record->body.world.m;
    const float tilt = m[7];
    side = tilt > 0.5f ? 1 : (tilt < -0.5f ? 2 : kLandedUpright);
    angle = HeadingOf(m[0], m[2], true);
  }
  const bool wasAlive = IsAlive() != 0;
  const bool wasDead = (livingFlags & kLivingDead) != 0;
  Object* result = Object::Land(record, insert);
  if ((flags & kThingRemoved) != 0) return result;
  const auto sideBits = static_cast<uint16_t>(side << 4);
  livingFlags = static_cast<uint16_t>((livingFlags & ~kLivingLandingSide) | sideBits);
  position.height = 0.0f;
  if (wasAlive) {
    SetState(kStateLanded);
    return result;
  }
  Kill();
  livingFlags = static_cast<uint16_t>((livingFlags & ~kLivingLandingSide) | sideBits);
  if (wasDead) SetState(kStateDead);
  return result;
}

void Living::GetBoundingSphere(TW3DVector* centre, float* radius) {
  TW3DVector at{};
  position.ToWorldFlat(&at);
  const float h = GetDisplayHeight();
  // The ground, the height above it, half the display height.
  at.y = position.GetWorldHeight() + h * 0.5f;
  *centre = at;
  const float r = GetRadius() * 0.5f, half = h * 0.5f;
  *radius = std::sqrt(r * r + half * half);
}

void Living::HitBy(PhysicsObject* record, int how) {
  if (record == nullptr) return;
  if (how != 0) {
    if ((mapFlags & kMapFlagInFlight) == 0) {
      const float up[3] = {0.0f, 30.0f, 0.0f};
      const float spin[3] = {1.0f, 0.0f, 1.0f};
      StartFlight(up, spin, nullptr, 1, nullptr);
    }
    return;
  }
  Object* flying = record->object;
  const float massValue = flying != nullptr ? flying->GetMassFactor() : 1.0f;
  // A hitter with no mass (a kind whose mass factor is 0) does no harm: the
  // ratio would be infinite, or NaN at rest, and either would leak into the
  // victim's life and break every machine's agreement on it.
  const float divisor = massValue * 9.81f;
  if (!(divisor > 0.0f)) return;
  const float x = record->impactSpeed / divisor;
  if (!(x > 2.0f) || !std::isfinite(x)) return;
  GPlayer* player = PhysicsObject::GetThrowerPlayer(record);
  Object* victim = AsEffectTarget(player);
  if (victim == nullptr) return;
  // Stand-in for effect kind 3 of the magic effects: plain damage.
  victim->ApplyEffect(EffectValues(kEffectDamage, (x - 2.0f) * 0.03f, flying, 1.0f, player));
}

int Living::KilledOnTheSpot() {
  if (IsActive() != 1) return 0;
  if (GPlayer* holder = CurrentGame().World().HoldingPlayer(this)) {
    CurrentGame().Creatures().CreatureSeesAction(holder, 21, this);
  }
  Kill();
  SetState(kStateDead);
  Remove(false);
  return 1;
}

float Living::SacrificeWorth() {
  GLivingInfo* kind = LivingInfo();
  const float worship = kind != nullptr ? kind->own.F32(kWorshipValueOffset) : 0.0f;
  return (0.5f * life + 0.5f) * worship * life;
}

int Living::CanApplyTo(GInterfaceStatus* /*status*/, Object* thing) {
  return thing != nullptr && thing != this && dynamic_cast<WorshipTotem*>(thing) != nullptr ? 1 : 0;
}

int32_t Living::ApplyTo(GInterfaceStatus* status, Object* thing, const uint8_t* /*record*/) {
  if ((flags & kThingRemoved) != 0 || CanApplyTo(status, thing) == 0) return 0;
  // A sacrifice has gone, so it leaves the hand (22); a totem that took
  // nothing leaves it held.
  constexpr int32_t kLeavesTheHand = 22;
  return SacrificeAtTotem(nullptr, thing) == 3 ? kLeavesTheHand : 0;
}

int Living::SacrificeAtTotem(GInterface* face, Object* totem) {
  if (totem == nullptr) return 0;
  const float v = SacrificeWorth();
  if (!CurrentGame().Towns().AddTotemWorship(totem, v)) return 0;
  // The god whose hand offers an animal answers for its death; a villager's
  // death is told by its own dying, to the god of its town.
  if (IsVillager() == 0)
    CurrentGame().Alignment().DeathChange(CurrentGame().World().HoldingPlayer(this), this, kDeathBySacrifice);
  life = 0.0f;
  if (face != nullptr) {
    CurrentGame().Sound().PlaySacrificeSample(face);
    CurrentGame().Display().ShowSacrificeValue(face, v);
  }
  Remove(false);
  return 3;
}

float Living::Closeness(Living* villager, const MapCoords& point, float m) {
  if (villager == nullptr || !(m > 0.0f)) return 0.0f;
  const float d = villager->position.Distance(point);
  return ResponseCurve41(0.5f, 1.0f - (d < m ? d : m) / m);
}
