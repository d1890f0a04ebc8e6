/*
 * Turns the captures waiting in the manager's target list into atoms, then moves the collection's
 * atoms one step along a funnel round the manager's position. AddVortexCapture fills that list
 * from outside; ApplyToCollection empties it through TakeCapture before it steps the atoms. The
 * height and velocity an atom starts with stay in its AtomData, so that its own flight can be
 * blended into the spiral.
 */
#include "game/particles/rules/vortex_rules.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/landscapequery.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/interface.h"
#include "game/particles/manager.h"
#include "game/particles/property.h"
#include "game/particles/psys_maths.h"
#include "game/particles/render_particle.h"
#include "game/particles/save.h"
#include "game/particles/target_list.h"
#include "game/particles/rules/event_conditions.h"
#include "game/world/things/object.h"

namespace {

float Ground(float x, float z) { return LandscapeHeightAt(ConditionMapUnits(x), ConditionMapUnits(z)); }

float Clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

}  // namespace

// Returns false, with nothing queued, when the effect is no RZPSysInterface, has no manager or the
// capture names no object.
bool AddVortexCapture(GameThing* effect, const VortexCapture& capture) {
  auto* e = dynamic_cast<RZPSysInterface*>(effect);
  if (e == nullptr || e->manager == nullptr || capture.object == nullptr) return false;
  auto* info = new (__FILE__, __LINE__) VortexObjectInfo(capture);
  if (info == nullptr) return false;
  e->AddTargetObject(info);
  return true;
}

void UR_VortexAttract::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(startHeight);
  ar.Vector(startVelocity);
  ar.Field(giveBack);
  ar.Field(savedFlagA);
  ar.Field(savedFlagB);
  ar.Field(savedValue);
  ParticleRef(ar, thrower);
}

// A failed load calls this on the objects it built before deleting them, so thrower must not keep
// pointing at one of them.
void UR_VortexAttract::AtomData::ForgetLinks() {
  BaseAtomModifierData::ForgetLinks();
  thrower = nullptr;
}

void UR_VortexAttract::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("RadialSpeed", &radialSpeed, 0, 25);
  map.AddFloatProperty("ThetaSpeed", &thetaSpeed, 0, 25);
  map.AddFloatProperty("DeletionRadius", &deletionRadius, 0, 25);
  map.AddFloatProperty("BlendTime", &blendTime, 0, 25);
  map.AddFloatProperty("BlendTimeVel", &blendTimeVel, 0, 25);
  map.AddFloatProperty("MinRadius", &minRadius, 0, 25);
  map.AddFloatProperty("YParam_YOffset", &yOffset, 0, 25);
  map.AddFloatProperty("YParam_RZeroHeight", &rZeroHeight, 0, 25);
}

// Stand-in: a thing caught in flight is taken as it is (the physics' in-flight
// impact test is not asked), and its carry is the carried mark and its
// leaving the map's cells (no carry flight is started); the display object's
// flags and setting are not saved or changed (the state holds no display
// object). Replaced by: the physics' flights and the display objects.
void UR_VortexAttract::TakeCapture(AtomCollection* c, const VortexCapture& capture) {
  GameThing* thing = capture.object;
  // The mark set below makes a second capture of the same thing do nothing. A capture refused here
  // or for want of an atom leaves the thing untouched.
  if (thing == nullptr || thing->IsActive() != 1 || (thing->flags & kThingNotPlaced) != 0) return;
  if (!MayAddAtom(c)) return;
  AtomCore* a = AtomCore::NewAtom();
  if (a == nullptr) return;
  if (capture.giveBack == 0 && capture.vortex != nullptr) capture.vortex->TakeObject(thing);
  thing->flags |= kThingNotPlaced;
  if (auto* o = dynamic_cast<Object*>(thing)) o->RemoveFromMap();
  auto* carried = PSYS_NEW RenderParticleGameObject();
  c->AddAtom(a);
  if (carried != nullptr) {
    carried->Attach(a, thing);
    carried->giveBack = 0;
    a->renderParticle = carried;
  }
  const float* m = capture.matrix;
  a->SetMatrix(TW3DMatrix{{m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]}});
  if (AtomData* d = FindOrMakeAtomData<AtomData>(a, this)) {
    d->startVelocity = capture.velocity;
    // Kept relative to the ground: y 130 over ground at 100 gives 30, which is added to the ground
    // under each later place.
    const TW3DVector p = c->FrameToWorld(a->position);
    d->startHeight = p.y - Ground(p.x, p.z);
    d->giveBack = capture.giveBack;
  }
}

bool UR_VortexAttract::ApplyToCollection(AtomCollection* c) {
  PSysManager* m = c->manager;
  if (m == nullptr) return true;
  const TW3DVector centre = m->position;
  while (m->targets.ObjectCount() > 0) {
    GameThing* popped = m->targets.PopObject();
    auto* info = dynamic_cast<VortexObjectInfo*>(popped);
    if (info == nullptr) continue;
    // Copied first, because Remove(true) ends info and the capture inside it.
    const VortexCapture capture = info->capture;
    info->Remove(true);
    TakeCapture(c, capture);
  }
  // Height over the ground tends to sqrt(r * k) + yOffset. With the defaults k is 80 * 80 / 10 =
  // 640, so r = 10 gives 80 - 80 = 0, level with the ground, and r = 3 gives about 43.8 - 80 =
  // -36.2. A zero rZeroHeight leaves yOffset alone.
  const float k = rZeroHeight != 0.0f ? yOffset * yOffset / rZeroHeight : 0.0f;
  const float dt = PSysStepSeconds();
  const float inv = PSysStepInverse();
  for (AtomCore* a = c->atoms; a != nullptr;) {
    AtomCore* following = a->next;
    AtomData* d = FindOrMakeAtomData<AtomData>(a, this);
    if (d == nullptr) {
      a = following;
      continue;
    }
    if (d->thrower != nullptr && d->thrower->IsActive() != 1) d->thrower = nullptr;
    const TW3DVector p = c->FrameToWorld(a->position);
    const float dx = p.x - centre.x, dz = p.z - centre.z;
    float r = std::sqrt(dx * dx + dz * dz);
    float theta = PSysAtan2(dz, dx);
    const float age = a->GetAge();
    const float blend = blendTime > 0.0f ? Clamp01(age / blendTime) : 1.0f;
    const float blendVel = blendTimeVel > 0.0f ? Clamp01(age / blendTimeVel) : 1.0f;
    // The radius loses a share of itself: at full blend, radialSpeed 1 and dt 0.1, 50 becomes 45.
    // minRadius is the floor, so it must lie below deletionRadius for the test below to remove an
    // atom.
    r = std::max(r - r * blend * radialSpeed * dt, minRadius);
    // Dividing by r holds the speed along the circle steady: at full blend and thetaSpeed 1 the
    // turn is 1 radian a second at r = 30 and 10 at r = 3.
    if (r > 0.0f) theta += blend * thetaSpeed * dt * 30.0f / r;
    if (r < deletionRadius && (blend >= 1.0f || (d->giveBack != 0 && blend >= 0.5f))) {
      c->RemoveAtom(a);
      a = following;
      continue;
    }
    const float gx = centre.x + r * PSysCos(theta), gz = centre.z + r * PSysSin(theta);
    const TW3DVector want{(gx - p.x) * inv, (centre.y - p.y) * inv, (gz - p.z) * inv};
    const TW3DVector& s = d->startVelocity;
    const TW3DVector v{s.x + blendVel * (want.x - s.x), s.y + blendVel * (want.y - s.y), s.z + blendVel * (want.z - s.z)};
    const float nx = p.x + v.x * dt, nz = p.z + v.z * dt;
    // Height is set from the ground at the new place, going from startHeight to the funnel's
    // height as blend goes from 0 to 1. The velocity is then worked out again from the whole move,
    // so that it agrees with the new position.
    const float ny = Ground(nx, nz) + d->startHeight + (std::sqrt(r * k) + yOffset - d->startHeight) * blend;
    a->velocity.Set((nx - p.x) * inv, (ny - p.y) * inv, (nz - p.z) * inv);
    a->position = c->WorldToFrame(TW3DVector{nx, ny, nz});
    a = following;
  }
  return true;
}
