/*
 * Puts defensive spheres around effects, draws sparks where they are hit and turns atoms back from
 * them. The sphere rule keeps one shield per collection in saved data and updates its radius. The
 * spark rule empties the manager's target list, makes an atom for a hit and bends that atom's
 * sub-collection into a waving arc towards it. Deflection has two entries, a rule testing an
 * atom's present position and a function testing its last move; both record the hit, then let a
 * spell event veto the reflection.
 */
#include "game/particles/rules/shield_rules.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/save.h"
#include "game/particles/shield.h"
#include "game/particles/target_list.h"

namespace {

constexpr float kPi = 3.1415927f;

// The kind-4 event of a hit: a non-zero answer stops the deflection.
int AskShield(PSysManager* m, DefensiveShield* shield, const TW3DVector& at, const TW3DVector& motion) {
  // With no manager there is nobody to object, so the answer is 0 and the deflection goes ahead.
  if (m == nullptr) return 0;
  PSysSpellEvent event;
  event.kind = 4;
  event.position = at;
  event.direction = motion;
  event.value = 1.0f;
  event.extra = shield->GetSpell();
  return m->SendSpellEvent(event);
}

// Every row and the translation turned in the (first, second) plane.
void Turn(TW3DMatrix& m, int first, int second, float c, float s, bool forward) {
  for (int row = 0; row < 4; ++row) {
    float* r = &m.m[row * 3];
    // Both values are copied first, because the first write would otherwise spoil the second
    // result. The two directions are opposite rotations, so the same angle applied forward and
    // then back cancels out.
    const float a = r[first], b = r[second];
    if (forward) {
      r[first] = c * a + s * b;
      r[second] = c * b - s * a;
    } else {
      r[first] = c * a - s * b;
      r[second] = s * a + c * b;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// UR_AddDefensiveSphere

void UR_AddDefensiveSphere::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddPointerProperty("SphereRadius", &sphereRadius);
  map.AddBoolProperty("IsMagical", &isMagical);
}

bool UR_AddDefensiveSphere::ApplyToCollection(AtomCollection* c) {
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return true;
  // Without a radius the sphere has none (it stops nothing).
  const float radius = sphereRadius != nullptr ? sphereRadius->value : 0.0f;
  // The flag is cleared before the sphere is made, so creation is tried once. Later updates change
  // only the radius and leave the position alone.
  if (d->firstUpdate != 0) {
    d->firstUpdate = 0;
    d->sphere = CreateDefensiveSphere(c->manager, c->GetOrigin(), radius);
  } else if (d->sphere != nullptr) {
    d->sphere->radius = radius;
  }
  return true;
}

UR_AddDefensiveSphere::CollectionData::~CollectionData() {
  // The data owns the shield, so the sphere lasts as long as this object. It is null if the rule
  // never ran on the collection.
  if (sphere != nullptr) DeleteDefensiveShield(sphere);
  sphere = nullptr;
}

void UR_AddDefensiveSphere::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  // Flag and shield reference are saved together; a loaded effect with a cleared flag keeps its
  // sphere instead of making a second.
  ar.Field(firstUpdate);
  ParticleRef(ar, sphere);
}

// ---------------------------------------------------------------------------
// UpdateRuleShieldSpark

void UpdateRuleShieldSpark::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddPointerProperty("SphereRadius", &sphereRadius);
  map.AddFloatProperty("SparkLife", &sparkLife, 0, 5);
  map.AddFloatProperty("WiggleAmpl", &wiggleAmpl, 0, 1);
  map.AddIntegerProperty("MaxNumAtomsForCollection", &maxNumAtomsForCollection, -1, 10);
  map.AddSoundActionProperty("SoundSpark", &soundSpark);
}

bool UpdateRuleShieldSpark::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  PSysManager* m = c->manager;
  // Each pass pops a hit before any test, so hits over the atom limit are dropped rather than left
  // for a later update. A limit of -1 means none.
  while (m != nullptr && m->targets.Count() > 0) {
    const TW3DVector hit = m->targets.PopPosition();
    if (maxNumAtomsForCollection != -1 && c->atomCount >= maxNumAtomsForCollection) continue;
    const TW3DVector p = c->WorldToFrame(hit);
    AtomCore* atom = AtomCore::NewAtom();
    if (atom == nullptr) continue;
    c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
    atom->renderParticle = creator->CreateRenderParticle(atom);
    atom->position = p;
    atom->AddSound(soundSpark);
    if (AtomData* d = FindOrMakeAtomData<AtomData>(atom, this)) {
      for (float& phase : d->phases) phase = PSysRandFloat(2.0f * kPi);
      // The cast drops the fraction: a draw of 3.7 gives 5 waves. A whole number is needed for the
      // arc's end to stay in place.
      d->waveCount = static_cast<int32_t>(PSysRandFloat(4.0f) + 2.0f);
      TW3DMatrix f{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
      // The angle between the hit direction and straight up. This turn and the next bring the
      // frame's y row onto that direction: a hit at (0, 0, 2) gives (1, 0, 0) after the first and
      // (0, 0, 1) after the second.
      const float e = kPi / 2.0f - PSysAtan2(p.y, std::sqrt(p.x * p.x + p.z * p.z));
      Turn(f, 0, 1, PSysCos(e), PSysSin(e), true);
      const float h = PSysAtan2(p.z, p.x);
      Turn(f, 0, 2, PSysCos(h), PSysSin(h), false);
      d->frame = f;
    }
  }
  for (AtomCore* atom = c->atoms; atom != nullptr;) {
    // Read before the atom may be removed, since its link cannot be relied on afterwards.
    AtomCore* following = atom->next;
    AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
    if (atom->GetAge() > sparkLife) {
      c->RemoveAtom(atom);
    } else if (d != nullptr && atom->subCollections != nullptr) {
      UpdateChain(atom, atom->subCollections, *d);
    }
    atom = following;
  }
  return true;
}

void UpdateRuleShieldSpark::UpdateChain(AtomCore* spark, AtomCollection* chain, const AtomData& d) const {
  // The count test also protects the division by n below.
  if (sphereRadius == nullptr || chain->atoms == nullptr || chain->atomCount <= 0) return;
  const float a = spark->GetAge();
  const float c = d.phases[2];
  const float len = sphereRadius->value;
  const int32_t n = chain->atomCount;
  const float size = 0.04f * len * (1.5f + 0.4f * (1.0f + PSysSin(c - 6.0f * a)));
  // Doubling 255 and clamping keeps the chain opaque for half its life. With a life of 2, age 1
  // gives 255 and age 1.5 gives 127.
  const float fade = sparkLife > 0.0f ? (1.0f - a / sparkLife) * 510.0f : 0.0f;
  const auto alpha = static_cast<int32_t>(std::clamp(fade, 0.0f, 255.0f));
  const float k = PSysStepInverse();
  const float m = static_cast<float>(d.waveCount);
  const float* x = &d.frame.m[0];
  const float* y = &d.frame.m[3];
  const float* z = &d.frame.m[6];
  int32_t index = n;
  for (AtomCore* atom = chain->atoms; atom != nullptr; atom = atom->next, --index) {
    // Runs from 1 at the first atom down to 1/n at the last. Both sines below vanish at t = 1, so
    // the first atom stays on the hit direction at the full radius while the others sway.
    const float t = static_cast<float>(index) / static_cast<float>(n);
    const float u = wiggleAmpl * PSysSin(m * kPi * t) * PSysSin(4.0f * a + c);
    const float w = wiggleAmpl * PSysSin((m + 1.0f) * kPi * t) * PSysSin(2.0f * a + c);
    const float lx = len * u, ly = len * t, lz = len * w;
    const TW3DVector p{lx * x[0] + ly * y[0] + lz * z[0], lx * x[1] + ly * y[1] + lz * z[1],
                       lx * x[2] + ly * y[2] + lz * z[2]};
    atom->baseScale = size;
    // Must come before the position is overwritten, as it is the step's displacement turned into a
    // speed.
    atom->velocity.Set((p.x - atom->position.x) * k, (p.y - atom->position.y) * k, (p.z - atom->position.z) * k);
    atom->position = p;
    atom->SetAlpha(alpha);
  }
}

void UpdateRuleShieldSpark::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Fields(phases);
  ar.Field(waveCount);
  ar.Fields(frame.m);
}

// ---------------------------------------------------------------------------
// CheckShieldDeflections

void CheckShieldDeflections::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddIntegerProperty("GroupToMoveToIfDeflected", &groupToMoveToIfDeflected, -1, 24);
  map.AddBoolProperty("CloseDownSpellIfDeflected", &closeDownSpellIfDeflected);
  map.AddBoolProperty("SetDeflectedWhenDeflected", &setDeflectedWhenDeflected);
  map.AddBoolProperty("CheckMovementOnly", &checkMovementOnly);
}

std::string CheckShieldDeflections::Validate() const {
  const std::string f = UpdateRule::Validate();
  // A message from the base class wins; the group is checked only when there is none.
  return f.empty() ? CheckGroup("GroupToMoveToIfDeflected", groupToMoveToIfDeflected) : f;
}

void CheckShieldDeflections::ApplyToAtom(AtomCore* atom) {
  const TW3DVector w = atom->GetWorldPosition();
  if ((atom->atomFlags & kAtomDeflected) != 0) return;
  DefensiveShield* shield = FindShieldContaining(w, 0.0f);
  if (shield == nullptr) return;
  // Recorded before the event is sent, so a vetoed deflection still leaves its hit point.
  shield->AddHitPoint(w);
  PSysManager* m = atom->GetManager();
  if (AskShield(m, shield, w, atom->GetMotionDelta()) != 0) return;
  shield->Reflect(w, &atom->velocity);
  // Makes the early return above skip this atom on later updates, even if it is still inside the
  // shield.
  if (setDeflectedWhenDeflected) atom->atomFlags |= kAtomDeflected;
  if (groupToMoveToIfDeflected != -1) atom->MoveToCollection(groupToMoveToIfDeflected);
  if (closeDownSpellIfDeflected && m != nullptr) m->Signal(kSignalCloseDown);
}

void CheckShieldDeflections::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(flag);
  ar.Vector(vector);
}

void ShieldDeflectionTest(AtomCore* atom, const TW3DVector& before) {
  const TW3DVector w = atom->GetWorldPosition();
  // The atom's reach grows with both scales: 2 and 0.5 give 1.25.
  const float r = 1.25f * atom->scale * atom->baseScale;
  DefensiveShield* shield = FindShieldEntered(before, w, r);
  if (shield == nullptr) return;
  // Starts at the present position, which stands if Intersect writes nothing.
  TW3DVector p = w;
  shield->Intersect(before, w, r, &p);
  shield->AddHitPoint(p);
  if (AskShield(atom->GetManager(), shield, p, atom->GetMotionDelta()) != 0) return;
  // Puts the atom back at the hit point, converted because position is local while the test used
  // world coordinates.
  atom->position = atom->WorldToLocal(p);
  shield->Reflect(p, &atom->velocity);
}
