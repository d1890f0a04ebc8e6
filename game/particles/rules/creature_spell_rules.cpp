/*
 * Ties particle effects to a creature: one rule makes an atom that refers to it, and the others
 * run on the collections beneath that atom and place their own atoms about its body. Those lower
 * rules look the body up again on every step through FindCreatureSpellBody, which reads the
 * creature kept in the upper rule's collection data, so the upper rule has to take its target
 * first. A lower rule returns false as soon as that link is broken. Birth counts and budgets live
 * in the saved collection data, not in the rule, because one rule can serve several collections.
 */
#include "game/particles/rules/creature_spell_rules.h"

#include <cmath>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamething.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/render_particle.h"
#include "game/particles/save.h"
#include "game/particles/psys_maths.h"
#include "game/particles/rules/event_conditions.h"
#include "game/particles/target_list.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/creature/creature.h"
#include "tw3dlib/maths/fast_inv_sqrt.h"

UR_CreatureSpell::UR_CreatureSpell(PersistentOwner* owner) : AtomCreateRule(owner) {
  kindFlags &= ~kRuleKeepsClosingAlive;
  soundCreatureSpell.sample = 78;
  soundCreatureSpell.flags = SoundAction::kLooping | SoundAction::kSoftRelease;
}

void UR_CreatureSpell::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddSoundActionProperty("SoundCreatureSpell", &soundCreatureSpell);
  map.AddSoundActionProperty("SoundCreatureSpellCast", &soundCreatureSpellCast);
}

// The order of these calls is the order of the saved record, so moving or inserting a field
// changes the layout. The creature is a pointer and goes through ParticleRef instead of being
// stored as a plain field.
void UR_CreatureSpell::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(firstStep);
  ar.Field(creatureStamp);
  ParticleRef(ar, creature);
}

// Returns false when the first step yields no creature. Losing the creature later still returns
// true: the rule stays, and the lower rules find no body and give up by themselves.
bool UR_CreatureSpell::ApplyToCollection(AtomCollection* c) {
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return false;
  PSysManager* m = c->manager;
  if (d->firstStep != 0) {
    // The flag falls before the target is looked for, so there is a single attempt: a target that
    // arrives on a later step is not picked up.
    d->firstStep = 0;
    GameThing* target = m != nullptr && m->targets.ObjectCount() > 0 ? m->targets.PopObject() : nullptr;
    if (target != nullptr && target->AsCreature() != nullptr) {
      d->creature = target;
      d->creatureStamp = PSysGame().GameTurn();
    }
    if (d->creature == nullptr) return false;
    AtomCore* atom = AtomCore::NewAtom();
    if (atom == nullptr) return false;
    c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
    atom->renderParticle = PSYS_NEW RenderParticleCreatureRef(d->creature);
    TW3DVector at{0, 0, 0};
    // If the creature reports no position, the atom keeps the one it already has instead of
    // jumping to the zero vector.
    if (d->creature->GetWorldPosition(&at) != 0) atom->position = at;
    atom->AddSound(soundCreatureSpell);
    if (m != nullptr && !m->IsSpellOfNeutralPlayer()) {
      // Works on a copy, because writing the sample into the member would change the property for
      // every later use of this rule.
      SoundAction cast = soundCreatureSpellCast;
      if (m->IsSpellCasterFlagSet()) cast.sample = kCreatureCastSample;
      atom->AddSound(cast);
    }
  }
  if (d->creature != nullptr) {
    // The stamp moves on with each active step. Once the pointer is cleared nothing sets it again,
    // since the first step has passed.
    if (d->creature->IsActive() == 1) {
      d->creatureStamp = PSysGame().GameTurn();
    } else {
      d->creature = nullptr;
    }
  }
  if (m != nullptr && m->HasSignal(kSignalCloseDown)) {
    for (AtomCore* a = c->atoms; a != nullptr; a = a->next) a->DetachAllSounds();
  }
  return true;
}

// The first UR_CreatureSpell in the holder's rules settles the answer: if it has no creature the
// result is null, and later rules are not tried. Callers must therefore expect null on any step.
CreatureBody* FindCreatureSpellBody(AtomCollection* c) {
  AtomCore* parent = c->parentAtom;
  AtomCollection* holder = parent != nullptr ? parent->collection : nullptr;
  if (holder == nullptr) return nullptr;
  for (AtomCollectionModifier* rule : holder->rules) {
    if (auto* base = dynamic_cast<UR_CreatureSpell*>(rule)) {
      // If the upper rule has not run yet, this makes its record with no creature and the
      // first-step flag still up, so the result is null and that rule can still take its target
      // afterwards.
      auto* d = FindOrMakeCollectionData<UR_CreatureSpell::CollectionData>(holder, base);
      Creature* creature = d != nullptr && d->creature != nullptr ? d->creature->AsCreature() : nullptr;
      return creature != nullptr ? creature->Get3DCreature() : nullptr;
    }
  }
  return nullptr;
}

void UR_CreatureSpellItch::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("NumAtoms", &numAtoms, 0, 40);
  map.AddFloatProperty("PauseBeforeGotoCreature", &pauseBeforeGotoCreature, 0, 10);
  map.AddFloatProperty("OrbitSpeed", &orbitSpeed, 0, 5);
}

void UR_CreatureSpellItch::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(firstStep);
}

// Makes its atoms once, then gives them all one shared position on each step. With the bones at
// (2,1,0) and (-2,1,0), mid is (0,1,0), r is (3,0,0) and q is (0,0,-3), so angle 0 gives (3,1,0)
// and a quarter turn gives (0,1,-3).
bool UR_CreatureSpellItch::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return false;
  if (d->firstStep != 0) {
    for (int32_t i = 0; i < numAtoms; ++i) {
      AtomCore* atom = MayAddAtom(c) ? AtomCore::NewAtom() : nullptr;
      if (atom == nullptr) break;
      c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
      atom->renderParticle = creator->CreateRenderParticle(atom);
    }
    // Cleared even when the loop stopped early, so atoms that could not be made on the first step
    // are not tried again.
    d->firstStep = 0;
  }
  const CreatureBody* body = FindCreatureSpellBody(c);
  if (body == nullptr) return false;
  const int32_t n = body->keys.itchBone;
  const TW3DVector a = body->GetBonePosition(n);
  const TW3DVector b = body->GetBonePosition(body->GetMirrorBone(n));
  const TW3DVector mid{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
  const TW3DVector r{1.5f * (a.x - mid.x), 1.5f * (a.y - mid.y), 1.5f * (a.z - mid.z)};
  // This is r turned a quarter about the vertical axis: it lies flat, and its dot product with r
  // is r.z * r.x - r.x * r.z = 0.
  TW3DVector q{r.z, 0.0f, -r.x};
  // The orbit's second axis is as long as its first.
  const float rLength = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  const float qLength = std::sqrt(q.x * q.x + q.z * q.z);
  // When one bone is straight above the other, q has no length. The guard avoids dividing by zero,
  // and the path becomes a swing up and down along r.
  if (qLength > 0.0f) q = {q.x * rLength / qLength, 0.0f, q.z * rLength / qLength};
  const float age = c->GetAge();
  TW3DVector at = c->manager != nullptr ? c->manager->GetCastPosition() : TW3DVector{0, 0, 0};
  if (age > pauseBeforeGotoCreature) {
    // The angle counts from the collection's birth, not from the end of the pause: with the
    // defaults of 5 seconds and 1 radian a second the atoms join the orbit at about 5 radians.
    const float w = std::fmod(age * orbitSpeed, 6.2831854820251465f);
    const float cw = PSysCos(w);
    const float sw = PSysSin(w);
    at = {mid.x + r.x * cw + q.x * sw, mid.y + r.y * cw + q.y * sw, mid.z + r.z * cw + q.z * sw};
  }
  for (AtomCore* atom = c->atoms; atom != nullptr; atom = atom->next) atom->position = at;
  return true;
}

// Two rules share this record, and its layout depends on the save type given at construction. A
// record built with the wrong type would read budget and births from the wrong place.
void CreatureSpellBirthData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(firstStep);
  // The freezing rule's record holds its flag twice; the second copy is the
  // one kept.
  if (saveType_ == UR_CreatureSpellFreeze::kDataSaveType) ar.Field(firstStep);
  ar.Field(budget);
  ar.Field(births);
}

namespace {

// The body's scale: the size the creature is shown at (1 the species' own).
float BodyScale(const CreatureBody& body) { return body.userSize; }

// Grows the budget by `rate` births a second for this step; false (the
// budget kept) for a rate that is no positive number.
bool GrowBirthBudget(CreatureSpellBirthData* d, float rate) {
  if (!(rate > 0.0f)) return false;
  d->budget += rate * PSysStepSeconds();
  return true;
}

// Whether the rule may bear one more atom in `c` this step.
bool MayBear(const CreatureSpellBirthData* d, const AtomCollection* c, int32_t maxAtoms) {
  // Whole births are compared with a fractional budget, so any budget above 0 allows the first
  // one. Growing by 0.4 a step, births fall on steps 1, 3 and 6. While maxAtoms holds births back
  // the budget still grows, and the debt is paid once there is room.
  return static_cast<float>(d->births) < d->budget && c->atomCount < maxAtoms;
}

void RemoveOlderThan(AtomCollection* c, float age) {
  for (AtomCore* atom = c->atoms; atom != nullptr;) {
    // Read before the removal, after which the atom's own link can no longer be relied on.
    AtomCore* next = atom->next;
    if (atom->GetAge() > age) c->RemoveAtom(atom);
    atom = next;
  }
}

TW3DVector Scaled(const TW3DVector& v, float k) { return {v.x * k, v.y * k, v.z * k}; }
TW3DVector Sum(const TW3DVector& a, const TW3DVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

TW3DVector RandomInBall(float radius) {
  TW3DVector p;
  PSysRandInUnitSphere(&p);
  return Scaled(p, radius);
}

constexpr float kTwoPi = 6.2831854820251465f;
// Just under 0.3: how far about its bone a frost atom is born, times the body's scale.
constexpr float kFreezeSpread = 0.29999998f;

}  // namespace

void CreatureSpellBirthRule::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("MaxAtoms", &maxAtoms, 0, 100);
  map.AddFloatProperty("DieAge", &dieAge, 0, 10);
  map.AddFloatProperty("InitSpeed", &initSpeed, 0, 10);
}

// Callers need to test only the returned data: it is non-null only when the body was found too.
// The save type passed on keeps the records of the two derived rules apart.
CreatureSpellBirthData* CreatureSpellBirthRule::Prepare(AtomCollection* c, const CreatureBody** body) {
  if (creator == nullptr) return nullptr;
  auto* d = FindOrMakeCollectionData<CreatureSpellBirthData>(c, this, dataSaveType_);
  if (d == nullptr) return nullptr;
  d->firstStep = 0;
  *body = FindCreatureSpellBody(c);
  return *body != nullptr ? d : nullptr;
}

void CreatureSpellBirthRule::BearAndAge(AtomCollection* c, CreatureSpellBirthData* d, const CreatureBody& body) {
  const float k = BodyScale(body);
  // The test of dieAge comes first so that the division never sees 0. With the defaults, 20 atoms
  // over 5 seconds give 4 births a second. The budget also grows while the effect closes, though
  // nothing is born then.
  const bool bearing = dieAge > 0.0f && GrowBirthBudget(d, static_cast<float>(maxAtoms) / dieAge);
  const bool closing = c->manager != nullptr && c->manager->HasSignal(kSignalCloseDown);
  while (bearing && !closing && MayBear(d, c, maxAtoms)) {
    // Counted before the atom is made, so a failed birth is spent and not owed again on the next
    // step.
    ++d->births;
    AtomCore* atom = MakeAtom(c, false);
    if (atom == nullptr) break;
    atom->scale *= k;
    // StartPoint answers in world space, while the atom's position is held in the collection's
    // frame.
    atom->position = c->WorldToFrame(StartPoint(c, body));
    atom->velocity = RandomInBall(initSpeed * k);
  }
  // Runs outside the birth conditions, so atoms already alive still die of age while the effect
  // closes down.
  RemoveOlderThan(c, dieAge);
}

void UR_CreatureSpellFreeze::DeclareProperties(PropertyMap& map) {
  CreatureSpellBirthRule::DeclareProperties(map);
  map.AddFloatProperty("MinHeight", &minHeight, 0, 10);
}

TW3DVector UR_CreatureSpellFreeze::StartPoint(AtomCollection*, const CreatureBody& body) {
  // Drawn anew for each atom, so both bones are in use at the same time. At a body scale of 2 the
  // atom starts within about 0.6 of the chosen bone.
  const int32_t bone = PSysRandFloat(1.0f) >= 0.5f ? body.GetMirrorBone(body.keys.freezeBone) : body.keys.freezeBone;
  return Sum(body.GetBonePosition(bone), RandomInBall(kFreezeSpread * BodyScale(body)));
}

bool UR_CreatureSpellFreeze::ApplyToCollection(AtomCollection* c) {
  const CreatureBody* body = nullptr;
  CreatureSpellBirthData* d = Prepare(c, &body);
  if (d == nullptr) return false;
  // Births come before the height pass, so an atom born too low is lifted in the same step.
  BearAndAge(c, d, *body);
  // The frost is held above the land.
  const float lowest = minHeight * BodyScale(*body);
  for (AtomCore* atom = c->atoms; atom != nullptr; atom = atom->next) {
    TW3DVector w = atom->GetWorldPosition();
    const float ground = LandscapeHeightAt(ConditionMapUnits(w.x), ConditionMapUnits(w.z));
    // With minHeight 5 and a body scale of 0.5 the margin is 2.5, so over ground at 10 an atom at
    // 11 is raised to 12.5. Velocity is left alone, so a sinking atom is lifted again on each
    // step.
    if (w.y - ground < lowest) {
      w.y = ground + lowest;
      atom->position = atom->WorldToLocal(w);
    }
  }
  return true;
}

TW3DVector UR_CreatureSpellCompassion::StartPoint(AtomCollection* c, const CreatureBody&) {
  TW3DVector start = c->GetParentAtomWorldPosition();
  // The parent atom needs no test here: Prepare succeeds only if FindCreatureSpellBody has already
  // gone through it.
  c->parentAtom->GetRandomSurfacePoint(&start);
  return start;
}

bool UR_CreatureSpellCompassion::ApplyToCollection(AtomCollection* c) {
  const CreatureBody* body = nullptr;
  CreatureSpellBirthData* d = Prepare(c, &body);
  // No atoms to bear: the rule has nothing to do here.
  if (d == nullptr || maxAtoms <= 0) return false;
  BearAndAge(c, d, *body);
  return true;
}

void UR_CreatureSpellGeneric::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("NumAtoms", &numAtoms, 0, 10);
  map.AddFloatProperty("ThetaSpeed", &thetaSpeed, 0, 10);
  map.AddFloatProperty("PhiSpeed", &phiSpeed, 0, 10);
  map.AddFloatProperty("DelayBeforeEmit", &delayBeforeEmit, 0, 10);
  map.AddFloatProperty("EmitDuration", &emitDuration, 0, 10);
  map.AddFloatProperty("TaperFrac", &taperFrac, 0, 10);
}

void UR_CreatureSpellGeneric::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(firstStep);
  ar.Vector12(bodyAtStart);
  ar.Vector12(castAtStart);
  // The flag again; the second copy is the one kept.
  ar.Field(firstStep);
  ar.Field(budget);
  ar.Field(births);
}

void UR_CreatureSpellGeneric::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(theta);
  ar.Field(phi);
  ar.Field(thetaSpeed);
  ar.Field(phiSpeed);
  ar.Field(initialScale);
}

namespace {

// The horizontal unit vector from `from` to `to`; false when they share x and z.
bool HorizontalDirection(const TW3DVector& from, const TW3DVector& to, float* x, float* z) {
  const float dx = to.x - from.x;
  const float dz = to.z - from.z;
  const float square = dx * dx + dz * dz;
  // Written as a negation so that a NaN distance is refused too. On false, x and z are left
  // unwritten.
  if (!(square > 0.0f)) return false;
  const float inverse = FastInvSqrt(square);
  *x = dx * inverse;
  *z = dz * inverse;
  return true;
}

// Stand-in: the creature keeps no action phase, so every creature reports the fraction of no phase (0).
// Replaced by: the fraction of the creature's current action phase (its start, hold and finish).
float CreatureActionPhaseFraction(const CreatureBody&) { return 0.0f; }

float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

}  // namespace

// Each step works out every atom's place afresh from its two angles and its age, so only the
// angles accumulate. A missing body, manager, spell or spell record ends the rule with false.
bool UR_CreatureSpellGeneric::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  PSysManager* m = c->manager;
  const TW3DVector cast = m != nullptr ? m->GetCastPosition() : TW3DVector{0, 0, 0};
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return false;
  const CreatureBody* body = FindCreatureSpellBody(c);
  if (body == nullptr || m == nullptr || m->GetSpell() == nullptr) return false;
  int32_t kind = 0;
  float angleLimit = 0.0f;
  if (!PSysGame().CreatureSpellRecord(m->GetSpell(), &kind, &angleLimit) || kind == kKindUndressed) return false;
  if (d->firstStep != 0) {
    d->firstStep = 0;
    d->bodyAtStart = body->position;
    d->castAtStart = cast;
  }
  const float dt = PSysStepSeconds();
  const float most = static_cast<float>(numAtoms);
  if (c->GetAge() > delayBeforeEmit && d->budget < most) {
    // Births spread over the emit duration (all at once without one).
    const float grown = emitDuration > 0.0f ? d->budget + most * dt / emitDuration : most;
    // The budget never passes numAtoms, so that is the total for the collection's life and lost
    // atoms are not replaced. With 10 atoms over 2 seconds and a 0.1 second step it grows by 0.5 a
    // step.
    d->budget = grown < most ? grown : most;
  }
  while (static_cast<float>(d->births) < d->budget) {
    ++d->births;
    AtomCore* atom = MakeAtom(c, false);
    if (atom == nullptr) break;
    AtomData* a = FindOrMakeAtomData<AtomData>(atom, this);
    if (a == nullptr) break;
    a->initialScale = atom->scale;
    // Each atom gets between half and one and a half times the set speed, and about half of them
    // circle the other way. All start at angle 0, so these differences are what spreads them out.
    a->thetaSpeed = thetaSpeed * PSysRandRange(0.5f, 1.5f);
    if (PSysRandFloat(1.0f) >= 0.5f) a->thetaSpeed = -a->thetaSpeed;
    a->phiSpeed = phiSpeed * PSysRandRange(0.5f, 1.5f);
  }
  const bool closing = m->HasSignal(kSignalCloseDown);
  if (kind == kKindFadesWithAction && !closing) {
    c->alpha = static_cast<uint8_t>((1.0f - CreatureActionPhaseFraction(*body)) * 255.0f);
  }
  if (!closing && m->IsSpellCasterFlagSet()) {
    // A creature that has turned from the caster past the spell's limit ends it.
    float ux = 0, uz = 0, vx = 0, vz = 0;
    // Compares two bearings of the body as seen from the starting cast position, then and now.
    // With a limit of 60 degrees the cosine is 0.5, so a body that has moved a quarter way round
    // gives a dot product of 0 and ends the spell. If either bearing has no length, the test is
    // skipped.
    if (HorizontalDirection(d->castAtStart, d->bodyAtStart, &ux, &uz) &&
        HorizontalDirection(d->castAtStart, body->position, &vx, &vz) && PSysCos(angleLimit) > ux * vx + uz * vz) {
      PSysGame().EndSpell(m->GetSpell());
    }
  }
  // The box of the body's bones.
  const std::vector<TW3DMatrix>& bones = body->GetBoneMatrices();
  TW3DVector low = body->position;
  TW3DVector high = body->position;
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const TW3DVector p{bones[i].m[9], bones[i].m[10], bones[i].m[11]};
    // The first bone replaces the starting corners, so the body's own position counts only when
    // there are no bones; the box is then a point with no height or radius.
    if (i == 0) low = high = p;
    low = {std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z)};
    high = {std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z)};
  }
  const TW3DVector centre{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
  const float height = high.y - low.y;
  const float dx = high.x - low.x;
  const float dz = high.z - low.z;
  const float r = std::sqrt(dx * dx + dz * dz) * 0.5f;
  const float k = BodyScale(*body);
  for (AtomCore* atom = c->atoms; atom != nullptr; atom = atom->next) {
    AtomData* a = FindOrMakeAtomData<AtomData>(atom, this);
    if (a == nullptr) continue;
    a->theta = std::fmod(a->theta + dt * a->thetaSpeed, kTwoPi);
    a->phi = std::fmod(a->phi + dt * a->phiSpeed, kTwoPi);
    // Turns the angle into a height fraction from 0 to 1; an atom starts at angle 0, which is the
    // top. Above 0.7 the spiral narrows: with taperFrac 1, f = 0.85 gives over = 0.5 and a taper
    // of 0.75, and f = 1 closes it to the axis.
    const float f = (PSysCos(a->phi) + 1.0f) * 0.5f;
    const float over = (f - 0.7f) * 3.3333333f;
    const float taper = f < 0.7f ? 1.0f : 1.0f - over * over * taperFrac;
    const float age = atom->GetAge();
    const float q = age * wobbleSpeed;
    const float w = wobbleAmplitude * r;
    // Two sines of unequal rates on each axis keep the wobble from repeating soon. Each sum can
    // reach twice w, which is 0.4 of the radius at the default amplitude.
    const TW3DVector wobble{(PSysSin(q) + PSysSin(1.3f * q)) * w, (PSysSin(0.53f * q) + PSysSin(1.13f * q)) * w,
                            (PSysSin(2.72f * q) + PSysSin(0.9f * q)) * w};
    const float reach = taper * r * 1.2f;
    const TW3DVector target{centre.x + PSysCos(a->theta) * reach + wobble.x, low.y + f * height * 1.2f + wobble.y,
                            centre.z + PSysSin(a->theta) * reach + wobble.z};
    // The flight starts from this step's cast position, so atoms still on their way follow it if
    // it moves. With an approachTime of 2, an atom aged 1 second is halfway.
    const float out = approachTime > 0.0f ? Clamp01(age / approachTime) : 1.0f;
    const TW3DVector at{cast.x + (target.x - cast.x) * out, cast.y + (target.y - cast.y) * out,
                        cast.z + (target.z - cast.z) * out};
    atom->position = c->WorldToFrame(at);
    // Computed from the stored birth scale, because multiplying the current scale on each step
    // would compound it.
    atom->scale = a->initialScale * k;
    // Rises from 20 to 50 over the first half second, passing 35 at a quarter second, and then
    // stays there.
    atom->SetAlpha(static_cast<int32_t>(20.0f + 30.0f * Clamp01(age / 0.5f)));
  }
  return true;
}
