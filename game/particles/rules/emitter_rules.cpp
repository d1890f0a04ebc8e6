/*
 * Decides when a collection gains atoms, where they start and, for some rules, how they grow and
 * die. Two schedules are in use: the plain emitters and the flashing one keep the time of the next
 * emission and push it on by an interval, while the parent, target and pickup rules add rate times
 * step to a running debt and compare it with a count. The rules with a debt then walk their atoms
 * to shape, move or remove them. Schedule state sits in collection or atom data, so one rule can
 * drive several collections without mixing them.
 */
#include "game/particles/rules/emitter_rules.h"

#include <cmath>

#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/rules/create_rules.h"
#include "game/particles/rules/event_conditions.h"
#include "game/particles/save.h"
#include "game/particles/target_list.h"
#include "game/core/kernel/landscapequery.h"

namespace {

// Emissions one collection may catch up in one step (a long-full collection
// owes many; they are counted, not made, past this).
constexpr int32_t kMaxCatchUp = 10000;

}  // namespace

// ---------------------------------------------------------------------------
// The shared schedule

void EmitterRule::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("EmissionFreq", &emissionFreq, 0, 10);
  map.AddIntegerProperty("MaxAtoms", &maxAtoms, 0, 500);
  map.AddIntegerProperty("MaxTotalAtomsToEmit", &maxTotalAtomsToEmit, 0, 500);
  map.AddBoolProperty("InitiallyVisible", &initiallyVisible);
  map.AddBoolProperty("Randomise", &randomise);
  map.AddBoolProperty("AllowMultipleEmits", &allowMultipleEmits);
  map.AddSoundActionProperty("SoundEmission", &soundEmission);
}

std::string EmitterRule::Validate() const {
  std::string f = AtomCreateRule::Validate();
  // The negated test refuses NaN as well as negative numbers, while 0 passes. A message from the
  // base check takes precedence over this one.
  if (f.empty() && !(emissionFreq >= 0.0f)) f = "EmissionFreq must not be negative";
  return f;
}

// A true answer has already counted the emission and moved the schedule on, so the caller should
// ask only when it is ready to make the atom. An atom that then fails is not owed again.
bool EmitterRule::ShouldEmit(AtomCollection* c) {
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return false;
  if (d->first != 0) {
    d->first = 0;
    // Starts the schedule at the present age, so the first emission falls due in this very step,
    // however old the collection is.
    d->nextTime = c->GetAge();
  }
  // Only -1 lifts the total limit; a total of 0 emits nothing.
  if (maxTotalAtomsToEmit != -1 && d->emitted >= maxTotalAtomsToEmit) return false;
  // Looks one step ahead, so an emission due before the end of this step is made now instead of
  // one step late.
  if (!(c->GetAge() + PSysStepSeconds() > d->nextTime)) return false;
  // Leaves before nextTime moves, so a full collection builds up overdue emissions that can follow
  // once there is room. A negative maxAtoms switches the check off.
  if (maxAtoms >= 0 && c->atomCount > maxAtoms) return false;
  // A frequency of 4 gives 0.25 seconds. A frequency of 0 gives an infinite interval, so the first
  // emission is made and no other ever falls due.
  float interval = 1.0f / emissionFreq;
  // The factor runs from 0.5 to 1, so it only shortens the wait: the average is 0.75, which makes
  // emissions about a third more frequent than the set frequency.
  if (randomise) interval *= 0.5f + PSysRandFloat(0.5f);
  ++d->emitted;
  // Added to the planned time, not to the present age, so the lateness of one emission does not
  // delay those after it.
  d->nextTime += interval;
  return true;
}

// The first flag is saved with the schedule; without it a loaded collection would begin its
// schedule again at its present age.
void EmitterRule::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(nextTime);
  ar.Field(emitted);
  ar.Field(first);
}

void EmitterRuleSimple::DeclareProperties(PropertyMap& map) {
  EmitterRule::DeclareProperties(map);
  map.AddFloatProperty("Speed", &speed, 0, 10);
  map.AddBoolProperty("OrientWithParent", &orientWithParent);
}

// Asks the schedule once, so at most one atom is made in a step. A step without an emission still
// returns true; only a missing creator returns false.
bool EmitterRuleSimple::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  if (!ShouldEmit(c)) return true;
  AtomCore* atom = MakeAtom(c, true);
  if (atom == nullptr) return true;
  if (speed != 0.0f) {
    TW3DVector d{0, 0, 0};
    PSysRandInUnitSphere(&d);
    // The zero vector has no direction and is left as it is, which gives an atom with no velocity.
    // Otherwise the draw supplies the direction alone, and the speed is drawn separately between 0
    // and the set value.
    if (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f) d.Normalise();
    const float q = PSysRandFloat(speed);
    atom->velocity.Set(d.x * q, d.y * q, d.z * q);
  }
  // Taken once at birth; this rule does not turn the atom again if the parent turns later.
  if (orientWithParent && c->parentAtom != nullptr) atom->SetMatrixRaw(c->parentAtom->orientation);
  if (initiallyVisible) {
    atom->atomFlags |= kAtomInUse;
  } else {
    atom->atomFlags &= static_cast<uint8_t>(~kAtomInUse);
  }
  return true;
}

void DiskEmitter::DeclareProperties(PropertyMap& map) {
  EmitterRule::DeclareProperties(map);
  map.AddFloatProperty("Radius", &radius, 0, 100);
  map.AddFloatProperty("Height", &height, 0, 100);
}

bool DiskEmitter::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  if (!ShouldEmit(c)) return true;
  AtomCore* atom = MakeAtom(c, false);
  if (atom == nullptr) return true;
  float u = 0, w = 0;
  // Draws in the square and rejects what lies outside the unit circle, about a fifth of the draws,
  // because the corners would otherwise favour the diagonals. The bound of 64 keeps the loop
  // finite, and even a rejected last draw still serves as a direction.
  for (int tries = 0; tries < 64; ++tries) {
    u = PSysRandFloat(2.0f) - 1.0f;
    w = PSysRandFloat(2.0f) - 1.0f;
    if (!(u * u + w * w > 1.0f)) break;
  }
  // The distance is even along the radius, not over the area, so atoms crowd the centre: half of
  // them fall within half the radius, which is a quarter of the disk.
  const float r = PSysRandFloat(radius);
  if (u != 0.0f || w != 0.0f) {
    const float l = std::sqrt(u * u + w * w);
    u /= l, w /= l;
  }
  // Added to the position MakeAtom gave, not put in its place. If both u and w are 0, the atom
  // sits on the axis.
  atom->position.AddInPlace({r * u, height, r * w});
  return true;
}

void SpreadingDiskEmitter::DeclareProperties(PropertyMap& map) {
  EmitterRule::DeclareProperties(map);
  map.AddFloatProperty("StartRadius", &startRadius, 0, 50);
  map.AddFloatProperty("StopRadius", &stopRadius, 0, 50);
  map.AddFloatProperty("StartTime", &startTime, 0, 20);
  map.AddFloatProperty("StopTime", &stopTime, 0, 20);
  map.AddFloatProperty("Height", &height, 0, 100);
}

bool SpreadingDiskEmitter::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  EmitLoop(c, [&] {
    AtomCore* atom = MakeAtom(c, true);
    // Leaves only this one emission; the loop around the lambda is not ended by it.
    if (atom == nullptr) return;
    // The distance is even between the two radii, so equal values place every atom on a single
    // ring.
    const float r = PSysRandRange(startRadius, stopRadius);
    float s, co;
    PSysSinCos(PSysRandFloat(6.2831855f), &s, &co);
    atom->position.AddInPlace({co * r, height, s * r});
  });
  return true;
}

void EmitterRuleConical::DeclareProperties(PropertyMap& map) {
  EmitterRule::DeclareProperties(map);
  map.AddFloatProperty("Speed", &speed, 0, 10);
  map.AddFloatProperty("Spread", &spread, 0, 1.5707964f);
  map.AddFloatProperty("Radius", &radius, 0, 20);
}

bool EmitterRuleConical::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  EmitLoop(c, [&] {
    AtomCore* atom = MakeAtom(c, false);
    if (atom == nullptr) return;
    const float tilt = PSysRandFloat(spread);
    const float heading = PSysRandFloat(6.2831855f);
    // Gives between 0.66 and 0.99 of the set speed: a speed of 10 yields 6.6 to 9.9.
    const float q = PSysRandFloat(0.33f * speed) + 0.66f * speed;
    float st, ct, sh, ch;
    PSysSinCos(tilt, &st, &ct);
    PSysSinCos(heading, &sh, &ch);
    // The cone stands on the vertical axis: a tilt of 0 sends the atom straight up at (0, q, 0),
    // and a tilt of a quarter turn sends it out level. The heading chooses the side.
    atom->velocity.Set(ch * st * q, ct * q, sh * st * q);
    // With no radius the two draws below are skipped, so changing it from 0 also shifts the random
    // numbers that later code receives.
    if (radius != 0.0f) {
      float sb, cb;
      PSysSinCos(PSysRandFloat(6.2831855f), &sb, &cb);
      const float e = PSysRandFloat(radius);
      atom->position.AddInPlace({cb * e, 0.0f, sb * e});
    }
    if (initiallyVisible) {
      atom->atomFlags |= kAtomInUse;
    } else {
      atom->atomFlags &= static_cast<uint8_t>(~kAtomInUse);
    }
    atom->AddSound(soundEmission);
  });
  return true;
}

// ---------------------------------------------------------------------------
// The flashing emitter

void EmitterRuleLightningSprite::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("SpecLife", &specLife, 0, 1);
  map.AddFloatProperty("EmissionFreq", &emissionFreq, 0, 10);
  map.AddIntegerProperty("MaxAtoms", &maxAtoms, 0, 500);
  map.AddIntegerProperty("MaxTotalAtomsToEmit", &maxTotalAtomsToEmit, 0, 500);
  map.AddBoolProperty("Randomise", &randomise);
}

std::string EmitterRuleLightningSprite::Validate() const {
  std::string f = AtomCreateRule::Validate();
  if (f.empty() && !(emissionFreq >= 0.0f)) f = "EmissionFreq must not be negative";
  return f;
}

// Keeps the same kind of schedule as EmitterRule, but in the record that also holds the flash,
// which the caller has already checked for null.
bool EmitterRuleLightningSprite::ShouldEmit(AtomCollection* c, CollectionData* d) {
  if (d->first != 0) {
    d->first = 0;
    d->nextTime = c->GetAge();
  }
  if (maxTotalAtomsToEmit != -1 && d->emitted >= maxTotalAtomsToEmit) return false;
  if (!(c->GetAge() + PSysStepSeconds() > d->nextTime)) return false;
  if (maxAtoms >= 0 && c->atomCount > maxAtoms) return false;
  float interval = 1.0f / emissionFreq;
  // A wider spread than in EmitterRule: the factor runs from 0.25 to 1 and averages 0.625, so
  // emissions come about 1.6 times as often as the set frequency.
  if (randomise) interval *= 0.25f + PSysRandFloat(0.75f);
  ++d->emitted;
  d->nextTime += interval;
  return true;
}

bool EmitterRuleLightningSprite::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return true;
  if (ShouldEmit(c, d)) {
    // Set before the atom is made and whatever comes of it, so the flash runs even if no atom
    // could be added. An emission during a flash starts the fade again from full.
    d->flashing = 1;
    d->flashStart = c->GetAge();
    MakeAtom(c, true);
  }
  if (d->flashing != 0) {
    const float t = c->GetAge() - d->flashStart;
    // The colour written on the step that ends the flash. After that the flag is down and this
    // rule leaves the parent's specular alone until the next emission.
    uint32_t colour = 0xFF000000u;
    if (t > specLife) {
      d->flashing = 0;
    } else {
      // Fades linearly to 0 at specLife; the guard covers a specLife of 0, where an age of exactly
      // 0 would divide zero by zero.
      const float f = specLife > 0.0f ? (1.0f - t / specLife) * 255.0f : 0.0f;
      const uint32_t v = f > 0.0f ? static_cast<uint32_t>(f) : 0;
      // Packs alpha, red, green and blue from the top byte down, with red and green weaker than
      // blue. Halfway through, f is 127.5 and v is 127, which gives 126, 99, 99 and 126.
      colour = ((255 * v) >> 8) << 24 | ((200 * v) >> 8) << 16 | ((200 * v) >> 8) << 8 | ((255 * v) >> 8);
    }
    if (c->parentAtom != nullptr) c->parentAtom->specular = colour;
  }
  return true;
}

void EmitterRuleLightningSprite::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(flashStart);
  ar.Field(flashing);
  ar.Field(nextTime);
  ar.Field(emitted);
  ar.Field(first);
}

// ---------------------------------------------------------------------------
// Populations on parents and targets

void ParentAtomEmitter::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("MaxAtoms", &maxAtoms, 0, 100);
  map.AddIntegerProperty("MaxAlpha", &maxAlpha, 0, 255);
  map.AddFloatProperty("PulseMagnitude", &pulseMagnitude, 0, 1);
  map.AddFloatProperty("PulseSpeed", &pulseSpeed, 0, 1);
  map.AddFloatProperty("AtomAgeMaxSize", &atomAgeMaxSize, 0, 5);
  map.AddFloatProperty("AtomAgeZeroSize", &atomAgeZeroSize, 0, 5);
}

std::string ParentAtomEmitter::Validate() const {
  std::string f = AtomCreateRule::Validate();
  if (f.empty()) f = CheckRange("MaxAtoms", maxAtoms, 0, kMaxAtomsPerRun);
  return f;
}

// Size climbs from 0 to full at atomAgeMaxSize, then falls to 0 at atomAgeZeroSize, and a pulse is
// laid over it. With ages of 1 and 3, an atom is at half size at 0.5 seconds and again at 2
// seconds, before the pulse.
void ParentAtomEmitter::LifetimeShape(AtomCore* atom) const {
  const float a = atom->GetAge();
  // The cosine is halved, so a magnitude of 1 swings the size between 0.5 and 1.5, once every 1 /
  // pulseSpeed seconds.
  float pulse = PSysCos(a * pulseSpeed * 6.2831855f) * pulseMagnitude * 0.5f + 1.0f;
  if (pulse < 0.0f) pulse = 0.0f;
  float grow = 0.0f;
  // When atomAgeMaxSize is 0 no age is below it, so the division is never reached and an atom
  // starts at full size.
  if (a < atomAgeMaxSize) {
    grow = a / atomAgeMaxSize;
  } else {
    const float span = atomAgeZeroSize - atomAgeMaxSize;
    // If the two ages are equal there is no time to shrink, and the size drops straight to 0.
    grow = span != 0.0f ? 1.0f - (a - atomAgeMaxSize) / span : 0.0f;
  }
  if (!(grow > 0.0f)) grow = 0.0f;
  if (grow >= 1.0f) grow = 1.0f;
  atom->baseScale = grow * pulse;
}

void ParentAtomEmitter::ScheduleData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(first);
  ar.Field(due);
  ar.Field(emitted);
}

// The rate is chosen so that births balance deaths at maxAtoms: 20 atoms living 4 seconds give 5
// births a second, and 5 times 4 is 20. A lifetime or maxAtoms of 0 leaves no rate and returns
// false.
bool ER_BurstFromParentAtom::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr || c->parentAtom == nullptr) return false;
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return true;
  d->first = 0;
  const float rate = atomAgeZeroSize > 0.0f ? static_cast<float>(maxAtoms) / atomAgeZeroSize : 0.0f;
  if (!(rate > 0.0f)) return false;
  d->due += rate * PSysStepSeconds();
  TW3DVector point{0, 0, 0};
  // The debt grows even while the collection is full, so births resume as soon as old atoms go.
  // The n bound limits how much of a large debt a single step may pay.
  for (int32_t n = 0; static_cast<float>(d->emitted) < d->due && c->atomCount < maxAtoms && n < kMaxCatchUp; ++n) {
    ++d->emitted;
    AtomCore* atom = MakeAtom(c, false);
    if (atom == nullptr) break;
    c->parentAtom->GetRandomSurfacePoint(&point);
    atom->position = c->WorldToFrame(point);
  }
  for (AtomCore* atom = c->atoms; atom != nullptr;) {
    // Taken before the atom can be removed, since its link can't be relied on afterwards.
    AtomCore* nextAtom = atom->next;
    LifetimeShape(atom);
    atom->SetAlpha(maxAlpha);
    if (atom->GetAge() > atomAgeZeroSize) c->RemoveAtom(atom);
    atom = nextAtom;
  }
  return true;
}

void ER_EmitFromParentAtom::DeclareProperties(PropertyMap& map) {
  ParentAtomEmitter::DeclareProperties(map);
  map.AddPointerProperty("EmitConditionOfParent", &emitConditionOfParent);
  map.AddBoolProperty("DoScaling", &doScaling);
  map.AddBoolProperty("DeleteAtoms", &deleteAtoms);
  map.AddBoolProperty("EmitOnlyAboveLandscape", &emitOnlyAboveLandscape);
}

bool ER_EmitFromParentAtom::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr || c->parentAtom == nullptr) return false;
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return true;
  d->first = 0;
  const float rate = atomAgeZeroSize > 0.0f ? static_cast<float>(maxAtoms) / atomAgeZeroSize : 0.0f;
  if (!(rate > 0.0f)) return false;
  // While the parent is refused, the debt does not grow, so no burst follows when it is admitted
  // again. Atoms already born still go through the loop below.
  if (emitConditionOfParent == nullptr || emitConditionOfParent->Admits(c->parentAtom)) {
    d->due += rate * PSysStepSeconds();
    TW3DVector point{0, 0, 0};
    for (int32_t n = 0; static_cast<float>(d->emitted) < d->due && n < kMaxCatchUp; ++n) {
      if (c->atomCount >= maxAtoms) break;
      // Counted before the land test, so a point at or under the ground uses up its emission. This
      // also keeps the loop from drawing points without end when the whole parent is below the
      // land.
      ++d->emitted;
      c->parentAtom->GetRandomSurfacePoint(&point);
      if (emitOnlyAboveLandscape &&
          !(LandscapeHeightAt(ConditionMapUnits(point.x), ConditionMapUnits(point.z)) < point.y)) {
        continue;
      }
      AtomCore* atom = MakeAtom(c, false);
      if (atom == nullptr) break;
      atom->position = c->WorldToFrame(point);
    }
  }
  for (AtomCore* atom = c->atoms; atom != nullptr;) {
    AtomCore* nextAtom = atom->next;
    if (doScaling) LifetimeShape(atom);
    // With deleteAtoms off this rule removes nothing, so once maxAtoms are alive it bears no more
    // until something else takes atoms away.
    if (deleteAtoms && atom->GetAge() > atomAgeZeroSize) c->RemoveAtom(atom);
    atom = nextAtom;
  }
  return true;
}

void ER_GlintsOnTarget::DeclareProperties(PropertyMap& map) {
  ParentAtomEmitter::DeclareProperties(map);
  map.AddIntegerProperty("GlintGroup", &glintGroup, -1, 24);
  map.AddPointerProperty("GlintCreator", &glintCreator);
}

std::string ER_GlintsOnTarget::Validate() const {
  std::string f = ParentAtomEmitter::Validate();
  return f.empty() ? CheckGroup("GlintGroup", glintGroup) : f;
}

// Takes at most one target a step and gives it an atom of its own, whose sub-collection holds that
// target's glints. The walk below then drops the atoms whose target is gone.
bool ER_GlintsOnTarget::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  PSysManager* m = c->manager;
  if (m != nullptr && m->targets.ObjectCount() > 0) {
    if (GameThingWithPos* target = m->targets.PopObjectWithPosition()) {
      if (MayAddAtom(c)) {
        if (AtomCore* parent = AtomCore::NewAtom()) {
          parent->renderParticle = creator->CreateRenderParticle(parent);
          c->AddAtomWithSubCollection(parent, glintGroup);
          if (ParentAtomData* d = FindOrMakeAtomData<ParentAtomData>(parent, this)) {
            d->target = target;
            d->lastActiveTurn = PSysGame().GameTurn();
          }
        }
      }
    }
  }
  for (AtomCore* atom = c->atoms; atom != nullptr;) {
    AtomCore* nextAtom = atom->next;
    // An atom without a record gets an empty one here, so its target is null and it is removed.
    // Atoms put into this collection by other means therefore do not last.
    ParentAtomData* d = FindOrMakeAtomData<ParentAtomData>(atom, this);
    if (d == nullptr || d->target == nullptr) {
      c->RemoveAtom(atom);
    } else if (d->target->IsActive() == 1) {
      d->lastActiveTurn = PSysGame().GameTurn();
      if (atom->subCollections != nullptr) UpdateGlints(d, atom->subCollections);
    } else {
      d->target = nullptr;
      c->RemoveAtom(atom);
    }
    atom = nextAtom;
  }
  return true;
}

// The schedule is kept on the target's atom, so the counts of different targets stay apart.
// Without a glint creator or a positive rate it returns before the walk, and glints already there
// are neither resized nor removed.
void ER_GlintsOnTarget::UpdateGlints(ParentAtomData* d, AtomCollection* glints) {
  if (glintCreator == nullptr) return;
  d->first = 0;
  const float rate = atomAgeZeroSize > 0.0f ? static_cast<float>(maxAtoms) / atomAgeZeroSize : 0.0f;
  if (!(rate > 0.0f)) return;
  d->due += rate * PSysStepSeconds();
  // Mesh points of the target come with its display object; a target without
  // any grows no glints.
  const int32_t points = 0;
  if (points > 0) {
    for (int32_t n = 0; static_cast<float>(d->emitted) < d->due && glints->atomCount < maxAtoms && n < kMaxCatchUp;
         ++n) {
      ++d->emitted;
      AtomCore* glint = MakeAtom(glints, false, glintCreator);
      if (glint == nullptr) break;
      if (auto* p = dynamic_cast<GameThingWithPos*>(d->target)) glint->scale *= p->GetScale();
      if (AtomData* a = FindOrMakeAtomData<AtomData>(glint, this)) a->meshPoint = PSysRandInt(points);
    }
  }
  for (AtomCore* glint = glints->atoms; glint != nullptr;) {
    AtomCore* nextGlint = glint->next;
    LifetimeShape(glint);
    glint->SetAlpha(maxAlpha);
    if (glint->GetAge() > atomAgeZeroSize) glints->RemoveAtom(glint);
    glint = nextGlint;
  }
}

void ER_GlintsOnTarget::ParentAtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(first);
  ar.Field(emitted);
  ar.Field(lastActiveTurn);
  ParticleRef(ar, target);
}

void ER_GlintsOnTarget::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(meshPoint);
}

void ER_MultiPickup::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("EmitRate", &emitRate, 0, 10);
  map.AddFloatProperty("RaiseTime", &raiseTime, 0, 10);
  map.AddBoolProperty("RandomiseOrientations", &randomiseOrientations);
  map.AddFloatProperty("DefaultOrientation", &defaultOrientation, -3.1415927f, 3.1415927f);
}

std::string ER_MultiPickup::Validate() const {
  std::string f = AtomCreateRule::Validate();
  // raiseTime divides the age when the atoms are moved, so 0 must be refused here; the negated
  // test refuses NaN too.
  if (f.empty() && !(raiseTime > 0.0f)) f = "RaiseTime must be above 0";
  return f;
}

// Atoms rise from the land to the cast position in raiseTime seconds. New ones come only while the
// enabled signal is up, but those already born finish their rise after it drops.
bool ER_MultiPickup::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  PSysManager* m = c->manager;
  if (d == nullptr || m == nullptr) return true;
  const TW3DVector cast = m->GetCastPosition();
  if (m->HasSignal(kSignalEnabled)) {
    d->due += PSysStepSeconds() * emitRate;
    // No count of living atoms is checked here; the number alive settles at emitRate times
    // raiseTime, so 10 a second over 2 seconds keeps about 20.
    for (int32_t n = 0; static_cast<float>(d->emitted) < d->due && n < kMaxCatchUp; ++n) {
      ++d->emitted;
      AtomCore* atom = MakeAtom(c, false);
      if (atom == nullptr) break;
      if (randomiseOrientations) {
        atom->SetRandomOrientation();
      } else {
        atom->SetRotationY(defaultOrientation);
      }
      if (AtomData* a = FindOrMakeAtomData<AtomData>(atom, this)) {
        // The start is fixed at birth on the land below the cast position. The other end is read
        // on every step, so the path swings with the cast position if it moves.
        a->start.Set(cast.x, LandscapeHeightAt(ConditionMapUnits(cast.x), ConditionMapUnits(cast.z)), cast.z);
      }
    }
  }
  for (AtomCore* atom = c->atoms; atom != nullptr;) {
    AtomCore* nextAtom = atom->next;
    const float a = atom->GetAge();
    if (a > raiseTime) {
      c->RemoveAtom(atom);
    } else if (AtomData* data = FindOrMakeAtomData<AtomData>(atom, this)) {
      // Cannot exceed 1, as older atoms have just been removed. Starting at height 10 with the
      // cast at 30 and a raiseTime of 2, an atom aged 0.5 has f = 0.25 and stands at 15.
      const float f = a / raiseTime;
      const TW3DVector& s = data->start;
      const TW3DVector target{s.x + (cast.x - s.x) * f, s.y + (cast.y - s.y) * f, s.z + (cast.z - s.z) * f};
      const float k = PSysStepInverse();
      // Must come before the position is written, since it is the distance still to cover divided
      // by the step. Covering 0.2 in a 0.1 second step gives a velocity of 2; after the write it
      // would be 0.
      atom->velocity.Set((target.x - atom->position.x) * k, (target.y - atom->position.y) * k,
                         (target.z - atom->position.z) * k);
      atom->position = target;
    }
    atom = nextAtom;
  }
  return true;
}
