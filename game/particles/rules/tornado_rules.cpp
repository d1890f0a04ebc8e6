/*
 * Drives a tornado: a wandering funnel, the sprites and objects whirling round it, the dust at its
 * foot and its spinning meshes. Each update ApplyToCollection has MoveFunnel work out the foot,
 * top, velocities and fades in the shared collection data, and then passes that data to the
 * collections under the head atom, chosen by group. The flying atoms are steered by the funnel's
 * shape, which RadiusAt, AxisAt and AngularSpeed give for a height fraction from 0 at the foot to
 * 1 at the top. MoveFunnel must run first, since everything else reads what it wrote.
 */
#include "game/particles/rules/tornado_rules.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/render_particle.h"
#include "game/particles/save.h"
#include "game/particles/target_list.h"
#include "game/particles/utilities.h"
#include "game/particles/rules/event_conditions.h"
#include "game/particles/rules/float_providers.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"

namespace {

// The dust group gets no new atom while it holds this many.
constexpr int32_t kMostDust = 50;
// Vertical pull per second towards an atom's target height. At 20 units below its target a carried
// object rises at 2 units a second, any other flying atom at 6.
constexpr float kSpringCarried = 0.1f;
constexpr float kSpringOther = 0.3f;

float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

float Ground(float x, float z) { return LandscapeHeightAt(ConditionMapUnits(x), ConditionMapUnits(z)); }

float Noise(float x) { return ValueNoise1Cubic(x); }

MapCoords MapOf(const TW3DVector& p) { return MapCoords(ConditionMapUnits(p.x), ConditionMapUnits(p.z), 0.0f); }

// The atom returned is already in the collection. Null means the atom limit refused it or none
// could be made.
AtomCore* NewFlyingAtom(AtomCollection* f, const std::vector<int32_t>& groups) {
  if (!MayAddAtom(f)) return nullptr;
  AtomCore* a = AtomCore::NewAtom();
  if (a == nullptr) return nullptr;
  f->AddAtomWithSubCollections(a, groups.data(), static_cast<int32_t>(groups.size()));
  return a;
}

// Out of the flying group: to the first collection of the group, or gone.
void Hand(AtomCore* a, int32_t group) {
  // Either way the atom leaves the list being walked, so the caller must have read its next
  // pointer beforehand.
  if (group == -1) {
    if (a->collection != nullptr) a->collection->RemoveAtom(a);
  } else {
    a->MoveToCollection(group);
  }
}

}  // namespace

float TornadoBias(float x, float b) {
  if (!(x > 0.0f)) return 0.0f;
  return PSysPow(x, PSysLog(b) / PSysLog(0.5f));
}

// Two bias curves, the second mirrored, meeting at 0.5. With g = 0.75, t = 0.25 gives 0.125 and t
// = 0.75 gives 0.875, so the ends are flat and the middle steep; g = 0.5 is a straight line.
float TornadoGain(float t, float g) {
  if (t < 0.5f) return TornadoBias(2.0f * t, 1.0f - g) * 0.5f;
  return 1.0f - TornadoBias(2.0f - 2.0f * t, 1.0f - g) * 0.5f;
}

// ---------------------------------------------------------------------------
// The saved data

void UR_Tornado::CollectionData::Archive(GameArchive& ar) {
  // The same calls read and write, so their order is the save layout.
  BaseCollectionModifierData::Archive(ar);
  ar.Field(firstUpdate);
  ar.Vector(foot);
  ar.Vector(top);
  ar.Vector(footVelocity);
  ar.Vector(topVelocity);
  ar.Vector(spare);
  ar.Field(scale);
  ar.Field(strength);
  ar.Field(alpha);
  ar.Field(closeFade);
  ar.Field(closing);
}

void UR_Tornado::DebrisCollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(emitted);
  ar.Field(budget);
}

void UR_Tornado::FlyingAtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(kind);
  ar.Field(heightTarget);
  ar.Field(speedFactor);
  // Kind 0 is a carried object, 1 is pretend debris and 2 a funnel sprite. UpdateFlying chooses
  // its motion by this, so a save with another value is refused.
  if (ar.Reading() && (kind < 0 || kind > 2)) ar.Fail("a tornado's flying atom of no kind");
}

// ---------------------------------------------------------------------------
// Properties and the funnel

void UR_Tornado::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("TopHeight", &topHeight, 0, 250);
  map.AddIntegerProperty("WiggleCount", &wiggleCount, 1, 25);
  map.AddFloatProperty("WiggleAmplitude", &wiggleAmplitude, 0, 25);
  map.AddFloatProperty("BaseRadius", &baseRadius, 0, 10);
  map.AddFloatProperty("FadeOutTime", &fadeOutTime, 0, 20);
  map.AddFloatProperty("FadeInTime", &fadeInTime, 0, 20);
  map.AddFloatProperty("TopRadius", &topRadius, 0, 100);
  map.AddFloatProperty("BaseScale", &baseScale, 0, 5);
  map.AddFloatProperty("TopScale", &topScale, 0, 10);
  map.AddFloatProperty("BaseThetaDot", &baseThetaDot, 0, 10);
  map.AddFloatProperty("TopThetaDot", &topThetaDot, 0, 10);
  map.AddFloatProperty("ThetaBias", &thetaBias, 0, 1);
  map.AddFloatProperty("FunnelBendParameter", &funnelBendParameter, 0, 1);
  map.AddFloatProperty("MaxSearchDistance", &maxSearchDistance, 0, 100);
  map.AddFloatProperty("MaxSearchDistanceWhenNoTargets", &maxSearchDistanceWhenNoTargets, 0, 100);
  map.AddFloatProperty("LocalSearchDistance", &localSearchDistance, 0, 100);
  map.AddFloatProperty("PauseBeforeAffectsGameObjects", &pauseBeforeAffectsGameObjects, 0, 10);
  map.AddBoolProperty("UseTornadoStrength", &useTornadoStrength);
  map.AddIntegerProperty("NumAtomsToCreate", &numAtomsToCreate, 10, 200);
  map.AddIntegerProperty("GroupToMoveToOnceDone", &groupToMoveToOnceDone, -1, 24);
  map.AddIntegerProperty("GroupToMoveToOnCloseDown", &groupToMoveToOnCloseDown, -1, 24);
  map.AddIntegerProperty("GroupMesh", &groupMesh, -1, 24);
  map.AddIntegerProperty("GroupDebris", &groupDebris, -1, 24);
  map.AddIntegerProperty("GroupFlying", &groupFlying, -1, 24);
  map.AddFloatProperty("K1_Accn", &k1Accn, 0, 1);
  map.AddBoolProperty("ShowVelocityField", &showVelocityField);
  map.AddFloatProperty("ScaleWhipUp", &scaleWhipUp, 0, 1);
  map.AddFloatProperty("TopMoveFreq", &topMoveFreq, 0, 2);
  map.AddFloatProperty("TopMoveAmp", &topMoveAmp, 0, 50);
  map.AddPointerProperty("TornadoScaleFloatProvider", &tornadoScale);
  map.AddFloatProperty("DebrisSpeed", &debrisSpeed, 0, 50);
  map.AddFloatProperty("DebrisEmitRate", &debrisEmitRate, 0, 15);
  // Both spread angles are measured from the vertical, so half pi lets atoms leave level with the
  // ground.
  map.AddFloatProperty("DebrisSpreadAngle", &debrisSpreadAngle, 0, kPSysHalfPi);
  map.AddFloatProperty("DebrisRadius", &debrisRadius, 0, 50);
  map.AddFloatProperty("DebrisHeight", &debrisHeight, 0, 50);
  map.AddFloatProperty("PretendSpeed", &pretendSpeed, 0, 50);
  map.AddFloatProperty("PretendEmitRate", &pretendEmitRate, 0, 15);
  map.AddFloatProperty("PretendSpreadAngle", &pretendSpreadAngle, 0, kPSysHalfPi);
  map.AddFloatProperty("PretendRadius", &pretendRadius, 0, 50);
  map.AddFloatProperty("PretendHeight", &pretendHeight, 0, 50);
  map.AddFloatProperty("PretendGravity", &pretendGravity, 0, 10);
  map.AddFloatProperty("PretendBlendTime", &pretendBlendTime, 0, 10);
  map.AddFloatProperty("DelayBeforeMove", &delayBeforeMove, 0, 50);
  map.AddFloatProperty("Damping", &damping, 0, 1);
  map.AddPointerProperty("SpriteCreator", &spriteCreator);
  map.AddPointerProperty("DebrisSpriteCreator", &debrisSpriteCreator);
  map.AddPointerProperty("PretendObjectCreatorSmall", &pretendSmall);
  map.AddPointerProperty("PretendObjectCreatorMedium", &pretendMedium);
  map.AddPointerProperty("PretendObjectCreatorLarge", &pretendLarge);
  map.AddFloatProperty("MeshThetaDot", &meshThetaDot, 0, 10);
  map.AddSoundActionProperty("SoundTornado", &soundTornado);
  map.AddFloatProperty("ResourceAmountRemoveMin", &resourceAmountRemoveMin, 0, 100);
  map.AddFloatProperty("ResourceAmountRemoveMax", &resourceAmountRemoveMax, 0, 200);
}

// Ranges are recorded, not enforced; the groups must name groups and the
// sprites made at once are bounded.
std::string UR_Tornado::Validate() const {
  std::string f = AtomCreateRule::Validate();
  for (const auto& [name, value] : {std::pair<const char*, int32_t>{"GroupToMoveToOnceDone", groupToMoveToOnceDone},
                                    {"GroupToMoveToOnCloseDown", groupToMoveToOnCloseDown},
                                    {"GroupMesh", groupMesh},
                                    {"GroupDebris", groupDebris},
                                    {"GroupFlying", groupFlying}}) {
    // The first complaint is kept and later names are not checked.
    if (f.empty()) f = CheckGroup(name, value);
  }
  // Zero passes and simply makes no funnel sprites.
  if (f.empty()) f = CheckRange("NumAtomsToCreate", numAtomsToCreate, 0, 10000);
  return f;
}

// Widens with the square of the height, so the funnel stays narrow low down: base 2, top 10 and
// scale 1 give 4 at half height, not 6.
float UR_Tornado::RadiusAt(const CollectionData& d, float t) const {
  t = Clamp(t, 0.0f, 1.0f);
  return (baseRadius + (topRadius - baseRadius) * t * t) * d.scale;
}

// Follows the same squared curve as the radius, so sprites grow as the funnel widens.
float UR_Tornado::SpriteSizeAt(const CollectionData& d, float t) const {
  t = Clamp(t, 0.0f, 1.0f);
  return (baseScale + (topScale - baseScale) * t * t) * d.scale;
}

// Sideways the axis follows the gain curve, while its height stays linear in t; UpdateFlying
// relies on that when it turns an atom's height back into a fraction. The wiggle is a circle
// making wiggleCount half turns from foot to top, so a count of 4 is two full turns. At t = 0 it
// already shifts the axis along x by the full amplitude.
TW3DVector UR_Tornado::AxisAt(const CollectionData& d, float t) const {
  t = Clamp(t, 0.0f, 1.0f);
  const float m = TornadoGain(t, funnelBendParameter);
  const float angle = m * static_cast<float>(wiggleCount) * kPSysPi;
  const float k = d.scale * wiggleAmplitude;
  return TW3DVector{d.foot.x + (d.top.x - d.foot.x) * m + PSysCos(angle) * k, d.foot.y + (d.top.y - d.foot.y) * t,
                    d.foot.z + (d.top.z - d.foot.z) * m + PSysSin(angle) * k};
}

// Radians a second, from the base speed at the foot to the top speed, shaped by thetaBias. Base 1,
// top 3 and bias 0.5 give 2 at half height. The bias is clamped in the rule itself, which is why
// this method is not const.
float UR_Tornado::AngularSpeed(const CollectionData& d, float t, float speedFactor) {
  thetaBias = Clamp(thetaBias, 0.0f, 1.0f);
  return (TornadoBias(Clamp(t, 0.0f, 1.0f), thetaBias) * (topThetaDot - baseThetaDot) + baseThetaDot) * speedFactor *
         d.strength;
}

// ---------------------------------------------------------------------------
// The update

bool UR_Tornado::ApplyToCollection(AtomCollection* c) {
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return true;
  // Read again at each update, so a changing provider resizes the whole funnel as it runs.
  d->scale = tornadoScale != nullptr ? tornadoScale->value : 1.0f;
  d->strength = 1.0f;
  MoveFunnel(c, d);
  if (d->firstUpdate != 0) {
    // Leaves firstUpdate set, so the next call tries the first update again.
    if (creator == nullptr) return false;
    if (MayAddAtom(c)) {
      if (AtomCore* head = AtomCore::NewAtom()) {
        // The loop below tells these three collections apart by the same group numbers.
        const int32_t groups[3] = {groupFlying, groupDebris, groupMesh};
        c->AddAtomWithSubCollections(head, groups, 3);
        head->renderParticle = creator->CreateRenderParticle(head);
        head->AddSound(soundTornado);
        head->position = c->WorldToFrame(d->foot);
      }
    }
  }
  // The atom this collection hangs under is carried along with the foot, put into the frame of its
  // own collection.
  if (c->parentAtom != nullptr && c->parentAtom->collection != nullptr)
    c->parentAtom->position = c->parentAtom->collection->WorldToFrame(d->foot);
  // Only the head atom counts here: the funnel's parts are the collections under it.
  if (AtomCore* first = c->atoms) {
    first->position = c->WorldToFrame(d->foot);
    for (AtomCollection* s = first->subCollections; s != nullptr;) {
      AtomCollection* following = s->next;
      if (s->group == groupFlying) UpdateFlying(s, d);
      else if (s->group == groupMesh) SpinMeshes(s, d);
      else if (s->group == groupDebris) EmitDebris(s, d);
      s = following;
    }
  }
  // Cleared last, because MoveFunnel and UpdateFlying both test it during this same update.
  d->firstUpdate = 0;
  return true;
}

void UR_Tornado::MoveFunnel(AtomCollection* c, CollectionData* d) const {
  PSysManager* m = c->manager;
  d->closeFade = 1.0f;
  // Once set, closing stays set, even if the signal is no longer there.
  if (m != nullptr && m->HasSignal(kSignalCloseDown)) d->closing = 1;
  if (d->closing != 0 && m != nullptr) {
    const float s = m->age - m->closeDownAge;
    // Falls in a straight line from 1 to 0 over fadeOutTime: 1 second into a 4 second fade gives
    // 0.75.
    d->closeFade = s < 0.0f ? 1.0f : (s > fadeOutTime ? 0.0f : 1.0f - s / fadeOutTime);
  }
  const float age = c->GetAge();
  const float fadeIn = fadeInTime > 0.0f ? Clamp(age / fadeInTime, 0.0f, 1.0f) : 1.0f;
  // The smaller fade wins, so a tornado closed while still forming does not brighten first: fade
  // in 0.5 and close fade 0.8 give 127.
  d->alpha = static_cast<uint8_t>(255.0f * Clamp(std::min(fadeIn, d->closeFade), 0.0f, 1.0f));
  // Until delayBeforeMove has passed the top is not taken from the collection's origin, so both
  // ends need a start here.
  if (d->firstUpdate != 0 && m != nullptr) d->top = d->foot = m->position;
  const TW3DVector footBefore = d->foot, topBefore = d->top;
  if (age >= delayBeforeMove) d->top = c->GetOrigin();
  // The foot is set afresh from the top, and the noise below is an offset from it.
  d->foot = d->top;
  const float u = age * topMoveFreq;
  const float k = d->scale * topMoveAmp;
  // A slow wander plus one twice as fast at half strength. The z line uses other rates, so the
  // foot does not just slide along a diagonal.
  d->foot.x += (Noise(2.0f * u) * 0.5f + Noise(u)) * k;
  d->foot.z += (Noise(2.6f * u) * 0.5f + Noise(1.3f * u)) * k;
  // Sampled after the sideways shift, so the foot stands on the ground where it has ended up.
  d->foot.y = Ground(d->foot.x, d->foot.z);
  if (m != nullptr) m->SetPosition(d->foot);
  // Measured from the ground under the foot, so the funnel keeps its height over hills: ground 12,
  // topHeight 100 and scale 1 put the top at 112.
  d->top.y = d->scale * topHeight + d->foot.y;
  const float inv = PSysStepInverse();
  // There is no earlier position to measure from on the first update, so the velocities start at
  // zero. Afterwards they are the distance moved divided by the step.
  if (d->firstUpdate != 0) {
    d->footVelocity.Set(0, 0, 0);
    d->topVelocity.Set(0, 0, 0);
  } else {
    d->footVelocity.Set((d->foot.x - footBefore.x) * inv, (d->foot.y - footBefore.y) * inv,
                        (d->foot.z - footBefore.z) * inv);
    d->topVelocity.Set((d->top.x - topBefore.x) * inv, (d->top.y - topBefore.y) * inv, (d->top.z - topBefore.z) * inv);
  }
  // The spell is told the foot's place and velocity at each update until the tornado closes.
  if (d->closing == 0 && m != nullptr) {
    PSysSpellEvent e;
    e.kind = 2;
    e.position = d->foot;
    e.direction = d->footVelocity;
    e.value = 1.0f;
    m->SendSpellEvent(e);
  }
}

// New atoms are made before the loop and so move in this same step. For each atom the loop finds
// its height in the funnel, picks a point further round and nearer the wall, and turns that into a
// wanted velocity; the kind decides how strongly the atom obeys.
void UR_Tornado::UpdateFlying(AtomCollection* f, CollectionData* d) {
  f->alpha = d->alpha;
  if (d->firstUpdate != 0) MakeFunnelSprites(f, d);
  EmitPretendDebris(f, d);
  SnatchObject(f, d);
  const float dt = PSysStepSeconds();
  const float span = d->top.y - d->foot.y;
  for (AtomCore* a = f->atoms; a != nullptr;) {
    // Read now, since the atom may be handed on or removed below.
    AtomCore* following = a->next;
    FlyingAtomData* e = FindOrMakeAtomData<FlyingAtomData>(a, this);
    if (e == nullptr) {
      a = following;
      continue;
    }
    const TW3DVector p = f->FrameToWorld(a->position);
    const float h = span != 0.0f ? Clamp((p.y - d->foot.y) / span, 0.0f, 1.0f) : 0.0f;
    // Objects and pretend debris are let go when the tornado closes or once they pass nine tenths
    // of its height. Funnel sprites stay until the closing fade ends.
    if (e->kind == 0 || e->kind == 1) {
      if (d->closing != 0) {
        Hand(a, groupToMoveToOnCloseDown);
        a = following;
        continue;
      }
      // The target climbs by a tenth of the funnel each second, so one starting at 0.5 reaches the
      // top after 5 seconds and draws the atom out.
      e->heightTarget = Clamp(e->heightTarget + 0.1f * dt, 0.0f, 1.0f);
      if (h > 0.9f) {
        Hand(a, groupToMoveToOnceDone);
        a = following;
        continue;
      }
    }
    const TW3DVector axis = AxisAt(*d, h);
    const float dx = p.x - axis.x, dz = p.z - axis.z;
    const float r = std::sqrt(dx * dx + dz * dz);
    const float wall = RadiusAt(*d, h);
    const float e0 = r - wall;
    // Second order step of a decay towards the wall at rate 0.5, from either side. An atom 10
    // units outside moves in by 0.4875 in a step of 0.1 seconds.
    const float r1 = r + dt * (-0.5f * e0 + 0.125f * e0 * dt);
    float w = AngularSpeed(*d, h, e->speedFactor);
    // Beyond the wall the turning slows with distance, so the sideways speed does not grow with
    // it: a wall of 10 and r1 of 19.9 halve it.
    if (r1 > wall) w = w * wall / (r1 + 0.1f);
    const float turn = PSysAtan2(dz, dx) + w * dt;
    const TW3DVector goal{axis.x + r1 * PSysCos(turn), 0.0f, axis.z + r1 * PSysSin(turn)};
    const float spring = e->kind == 0 ? kSpringCarried : kSpringOther;
    const float vy = -(p.y - (d->foot.y + span * e->heightTarget)) * spring;
    // The funnel's own motion at this height, blended from foot to top, so atoms travel along with
    // it.
    const TW3DVector field{d->footVelocity.x + (d->topVelocity.x - d->footVelocity.x) * h,
                           d->footVelocity.y + (d->topVelocity.y - d->footVelocity.y) * h,
                           d->footVelocity.z + (d->topVelocity.z - d->footVelocity.z) * h};
    const float inv = PSysStepInverse();
    // The sideways part is the velocity that would reach the goal in exactly one step.
    const TW3DVector want{(goal.x - p.x) * inv + field.x, vy + field.y, (goal.z - p.z) * inv + field.z};
    TW3DVector& v = a->velocity;
    if (e->kind == 1) {
      const float b = pretendBlendTime > 0.0f ? Clamp(a->GetAge() / pretendBlendTime, 0.0f, 1.0f) : 1.0f;
      const float g = -pretendGravity;
      // Pretend debris starts as a free throw under gravity and is taken over by the funnel as b
      // grows. At b = 0 only gravity acts; at b = 1 gravity cancels out and the velocity becomes
      // the wanted one.
      const TW3DVector accel{b * ((want.x - v.x) * inv), g + b * ((want.y - v.y) * inv - g), b * ((want.z - v.z) * inv)};
      v.Set(v.x + accel.x * dt, v.y + accel.y * dt, v.z + accel.z * dt);
    } else if (showVelocityField) {
      v = want;
    } else {
      // Closes only a part of the gap each step, so heavier-looking motion lags behind the funnel;
      // a damping of 0 would leave the velocity unchanged.
      v.Set(v.x + dt * damping * (want.x - v.x), v.y + dt * damping * (want.y - v.y), v.z + dt * damping * (want.z - v.z));
    }
    a->position.AddInPlace({v.x * dt, v.y * dt, v.z * dt});
    if (e->kind == 2) {
      // Removed once nearly faded out; until then the sprite shrinks with the close fade.
      if (d->closeFade < 0.0001f) {
        f->RemoveAtom(a);
      } else {
        a->baseScale = SpriteSizeAt(*d, h) * d->closeFade;
      }
    }
    a = following;
  }
}

// Fills the funnel in one go, on its first update, with sprites placed on the wall at random
// angles.
void UR_Tornado::MakeFunnelSprites(AtomCollection* f, CollectionData* d) {
  if (spriteCreator == nullptr) return;
  const int32_t n = numAtomsToCreate;
  for (int32_t i = 0; i < n; ++i) {
    AtomCore* a = NewFlyingAtom(f, nextGroups);
    if (a == nullptr) return;
    a->renderParticle = spriteCreator->CreateRenderParticle(a);
    FlyingAtomData* e = FindOrMakeAtomData<FlyingAtomData>(a, this);
    if (e == nullptr) continue;
    e->kind = 2;
    e->speedFactor = 0.5f + PSysRandFloat(1.0f);
    // Spreads the targets evenly from the top down: four sprites get 1, 0.75, 0.5 and 0.25.
    e->heightTarget = static_cast<float>(n - i) / static_cast<float>(n);
    const float theta = PSysRandFloat(kPSysTwoPi);
    const TW3DVector axis = AxisAt(*d, e->heightTarget);
    const float r = RadiusAt(*d, e->heightTarget);
    a->position = f->WorldToFrame(TW3DVector{axis.x + r * PSysCos(theta), axis.y, axis.z + r * PSysSin(theta)});
  }
}

void UR_Tornado::EmitPretendDebris(AtomCollection* f, CollectionData* d) {
  if (pretendSmall == nullptr || pretendMedium == nullptr || pretendLarge == nullptr) return;
  FlyingCollectionData* e = FindOrMakeCollectionData<FlyingCollectionData>(f, this);
  // Nothing is thrown up until the funnel has almost fully faded in, nor while it closes.
  if (e == nullptr || d->closing != 0 || d->alpha <= 250) return;
  // The budget grows only over land. At rate 5, scale 1 and a step of 0.1 seconds it gains 0.5, so
  // an atom comes every second step.
  if (MapOf(d->foot).IsAboveSeaLevel() != 0) e->budget += PSysStepSeconds() * d->scale * pretendEmitRate;
  while (e->budget > e->emitted) {
    // Counted before the atom is made, so a refused one is dropped rather than owed.
    e->emitted += 1.0f;
    if (!MayAddAtom(f)) break;
    AtomCore* a = AtomCore::NewAtom();
    if (a == nullptr) break;
    f->AddAtom(a);
    const float pick = PSysRandFloat(1.0f);
    ParticleCreator* made = pick < 0.33f ? pretendSmall : (pick < 0.66f ? pretendMedium : pretendLarge);
    a->renderParticle = made->CreateRenderParticle(a);
    // A small tornado shrinks its debris, but a large one does not enlarge it.
    if (d->scale < 1.0f) a->scale *= d->scale;
    const float x = PSysRandRange(-pretendRadius, pretendRadius), z = PSysRandRange(-pretendRadius, pretendRadius);
    a->position = f->WorldToFrame(TW3DVector{d->foot.x + d->scale * x, d->foot.y, d->foot.z + d->scale * z});
    const float theta = PSysRandFloat(pretendSpreadAngle), phi = PSysRandFloat(kPSysTwoPi);
    const float s = pretendSpeed * PSysRandRange(0.33f, 0.66f);
    // Thrown upwards within the spread angle of the vertical, at 0.33 to 0.66 of the set speed, on
    // top of the foot's own velocity so that it keeps up with the tornado.
    a->velocity.Set(d->footVelocity.x + d->scale * PSysCos(phi) * s * PSysSin(theta),
                    d->footVelocity.y + d->scale * s * PSysCos(theta),
                    d->footVelocity.z + d->scale * PSysSin(phi) * s * PSysSin(theta));
    if (FlyingAtomData* data = FindOrMakeAtomData<FlyingAtomData>(a, this)) {
      data->speedFactor = 0.5f + PSysRandFloat(1.0f);
      data->heightTarget = 1.0f;
      data->kind = 1;
    }
  }
}

// Stand-in: a creature near the foot is passed by without its tornado
// reaction, and resource piles give nothing (neither the creature's reaction
// nor a pile's handing out of a taken amount is built); both are still
// passed over as the search goes on.
void UR_Tornado::SnatchObject(AtomCollection* f, CollectionData* d) {
  PSysManager* m = f->manager;
  // Searches on one game turn in three, once the funnel has formed and while it is not closing. A
  // call takes one object at most.
  if (f->GetAge() < fadeInTime || d->closing != 0 || PSysGame().GameTurn() % 3 != 0) return;
  float reach = RadiusAt(*d, 0.0f) + RadiusAt(*d, 1.0f);
  GameThing* spell = m != nullptr ? m->GetSpell() : nullptr;
  // A stronger spell reaches up to five times as far; a weak one never falls below the plain
  // reach.
  if (spell != nullptr) reach *= Clamp(PSysGame().SpellPowerFactor(spell), 1.0f, 5.0f);
  // Sets the length of the spiral walk: a reach of 34 gives n = 4 and so (4 + 2) squared = 36
  // cells.
  const auto n = static_cast<int32_t>(std::ceil(reach / 10.0f));
  GMap* map = TheGameMap();
  const MapCoords footCell = MapOf(d->foot);
  MapCoords current = footCell;
  int32_t turn = 1, leg = 1;
  // Objects must be smaller than both the foot's width and the top's radius: a base radius of 2
  // and a top radius of 10 allow radii under 4.
  const float smallest = std::min(2.0f * RadiusAt(*d, 0.0f), RadiusAt(*d, 1.0f));
  for (int32_t i = 0; i < (n + 2) * (n + 2) && map != nullptr; ++i) {
    MapCell* cell = current.IsOnMap() != 0 ? map->GetCell(current) : nullptr;
    for (int list = 0; cell != nullptr && list < 2; ++list) {
      for (Object* o = list == 0 ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell)) {
        // Considered only in the cell its position lies in, so an object listed in several cells
        // is not tried twice.
        if (o->position.IsInCell(current.CellRow(), current.CellColumn()) == 0 || o->IsActive() != 1) continue;
        if (!(o->position.Distance(footCell) < o->GetRadius() + reach)) continue;
        if (o->CanBeThrown() == 0 || (o->flags & kThingNotPlaced) != 0) continue;
        if (!(o->GetRadius() < smallest)) continue;
        PSysSpellEvent e;
        e.kind = 7;
        e.position = TargetWorldPosition(o);
        e.value = 1.0f;
        e.extra = o;
        // The spell must answer 1 to let the object go; otherwise the search moves on to the next
        // one.
        if (m != nullptr && m->SendSpellEvent(e) != 1) continue;
        AtomCore* a = NewFlyingAtom(f, nextGroups);
        if (a == nullptr) return;
        auto* carried = PSYS_NEW RenderParticleGameObject();
        a->renderParticle = carried;
        if (carried != nullptr) carried->Attach(a, o);
        // Carried, out of the map's cells: its atom moves it from now on.
        o->flags |= kThingNotPlaced;
        o->RemoveFromMap();
        DisplayMatrix dm;
        o->BuildDisplayMatrix(&dm);
        TW3DMatrix matrix{{dm.row[0][0], dm.row[0][1], dm.row[0][2], dm.row[1][0], dm.row[1][1], dm.row[1][2],
                           dm.row[2][0], dm.row[2][1], dm.row[2][2], dm.t[0], dm.t[1], dm.t[2]}};
        a->SetMatrix(matrix);
        // The matrix gives the atom the object's facing; the position is then set again in the
        // collection's own frame.
        a->position = f->WorldToFrame(TargetWorldPosition(o));
        if (FlyingAtomData* data = FindOrMakeAtomData<FlyingAtomData>(a, this)) {
          data->kind = 0;
          // Starts below the height at which UpdateFlying lets objects go, so the object circles
          // for a while first.
          data->heightTarget = PSysRandFloat(0.7f);
          data->speedFactor = 0.5f + PSysRandFloat(1.0f);
        }
        return;
      }
    }
    // Steps on even from a cell off the map, so a spiral that leaves the map can come back onto
    // it.
    const CellStep step = SpiralSearchStep(&turn, &leg);
    current.StepCell(MapCellStep{step.dx, step.dz});
  }
}

void UR_Tornado::EmitDebris(AtomCollection* g, CollectionData* d) {
  if (debrisSpriteCreator == nullptr) return;
  g->alpha = d->alpha;
  DebrisCollectionData* e = FindOrMakeCollectionData<DebrisCollectionData>(g, this);
  if (e == nullptr) return;
  // Goes on growing while the group is full, so the dust held back follows as soon as there is
  // room.
  e->budget += PSysStepSeconds() * debrisEmitRate;
  if (d->closing != 0) return;
  // Starts as white, which leaves the dust's colour almost unchanged if no ground colour is filled
  // in.
  uint32_t light = 0, ground = 0xFFFFFFFFu;
  PSysGame().GroundColourAt(d->foot, &light, &ground);
  while (e->budget > e->emitted && g->atomCount < kMostDust) {
    e->emitted += 1.0f;
    if (!MayAddAtom(g)) break;
    AtomCore* a = AtomCore::NewAtom();
    if (a == nullptr) break;
    g->AddAtom(a);
    a->renderParticle = debrisSpriteCreator->CreateRenderParticle(a);
    const uint32_t c = a->colour;
    // Multiplies one channel by the ground's and puts it back in its place: 200 over a ground of
    // 128 gives 100. The dust's own alpha is kept.
    auto mix = [&](int shift) { return ((((c >> shift) & 0xFFu) * ((ground >> shift) & 0xFFu)) / 256u) << shift; };
    a->colour = (c & 0xFF000000u) | mix(16) | mix(8) | mix(0);
    const float x = PSysRandRange(-debrisRadius, debrisRadius), z = PSysRandRange(-debrisRadius, debrisRadius);
    const float y = PSysRandFloat(debrisHeight);
    a->position = g->WorldToFrame(
        TW3DVector{d->foot.x + d->scale * x, d->foot.y + d->scale * y, d->foot.z + d->scale * z});
    // Dust grows as well as shrinks with the funnel, unlike the pretend debris.
    a->scale *= d->scale;
    const float theta = PSysRandFloat(debrisSpreadAngle), phi = PSysRandFloat(kPSysTwoPi);
    const float s = debrisSpeed * PSysRandRange(0.33f, 0.66f);
    // Thrown like the pretend debris, but this group is not steered by UpdateFlying, so the
    // funnel's whirl does not take hold of it.
    a->velocity.Set(d->footVelocity.x + d->scale * PSysCos(phi) * s * PSysSin(theta),
                    d->footVelocity.y + d->scale * s * PSysCos(theta),
                    d->footVelocity.z + d->scale * PSysSin(phi) * s * PSysSin(theta));
  }
}

void UR_Tornado::SpinMeshes(AtomCollection* g, CollectionData* d) const {
  g->alpha = d->alpha;
  const float dt = PSysStepSeconds();
  int32_t k = 0;
  for (AtomCore* a = g->atoms; a != nullptr; a = a->next, ++k) {
    // Each mesh turns 13 percent of the base speed faster than the one before, so the third runs
    // at 1.26 times and they do not turn as one block.
    const float angle = meshThetaDot * d->strength * (1.0f + 0.13f * static_cast<float>(k)) * dt;
    const float c = PSysCos(angle), s = PSysSin(angle);
    TW3DMatrix& o = a->orientation;
    // Turns the orientation a little further about the vertical: x and z of each row are mixed and
    // y is left alone. Both are read first, as the first write would spoil the second.
    for (int row = 0; row < 3; ++row) {
      const float x = o.m[3 * row], z = o.m[3 * row + 2];
      o.m[3 * row] = c * x - s * z;
      o.m[3 * row + 2] = s * x + c * z;
    }
    // Meshes stand on the foot itself and take the funnel's scale, so they follow it without a
    // velocity.
    a->position = g->WorldToFrame(d->foot);
    a->baseScale = d->scale;
  }
}
