/*
 * Holds three rules that create or alter a collection's atoms each step. UR_Trail makes its atoms
 * on its first step, then records its parent's place, scale and orientation in a ring and spreads
 * the atoms over that history. UR_WillowWisp adds up fractions of atoms owed by time or by
 * movement, and emits the whole ones along the path the origin covered since the last step.
 * LightningForkFlicker gives all atoms one random alpha level and draws when to change it next.
 * What must last between steps sits in each rule's collection data and is archived with it.
 */
#include "game/particles/rules/trail_rules.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/manager.h"
#include "game/particles/pool.h"
#include "game/particles/psys_maths.h"
#include "game/particles/render_particle.h"
#include "game/particles/target_list.h"

namespace {

// The ring's greatest size (the property's range), a guard on loaded counts.
constexpr int32_t kMostTrailRecords = 40;

float Distance(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Negative and NaN input gives 0 and the top is capped at 255, since converting a float outside
// the byte's range is undefined. Fractions are cut off: 63.75 becomes 63.
uint8_t AlphaByte(float a) {
  if (!(a > 0.0f)) return 0;
  return static_cast<uint8_t>(std::min(a, 255.0f));
}

// One routine serves both reading and writing, so the order of these calls is the saved layout of
// a record.
void ArchiveRecord(GameArchive& ar, UR_Trail::Record& r) {
  ar.Vector(r.position);
  ar.Field(r.value);
  ar.Fields(r.orientation.m);
}

}  // namespace

// ---------------------------------------------------------------------------
// UR_Trail

void UR_Trail::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("MaxTrailLength", &maxTrailLength, 0, 50);
  map.AddIntegerProperty("NumAtoms", &numAtoms, 0, 40);
  map.AddIntegerProperty("NumGameTurnsToSpreadOver", &numGameTurnsToSpreadOver, 0, 40);
  map.AddIntegerProperty("HeadGroup", &headGroup, -1, 24);
  map.AddIntegerProperty("TrailGroup", &trailGroup, -1, 24);
  map.AddBoolProperty("UseNonLinearSpacing", &useNonLinearSpacing);
  map.AddBoolProperty("UseAlpha", &useAlpha);
  map.AddBoolProperty("UseScaling", &useScaling);
  map.AddBoolProperty("InitTrailUsingVelocity", &initTrailUsingVelocity);
  map.AddFloatProperty("FadeTailAlpha", &fadeTailAlpha, 0, 1);
  map.AddFloatProperty("FadeTailScale", &fadeTailScale, 0, 1);
  map.AddBoolProperty("ModifyAlpha", &modifyAlpha);
  map.AddBoolProperty("ModifyScaling", &modifyScaling);
  map.AddBoolProperty("UseCombinedParentScale", &useCombinedParentScale);
  map.AddBoolProperty("UseParentAlpha", &useParentAlpha);
  map.AddBoolProperty("ScaleMaxTrailLengthWithParent", &scaleMaxTrailLengthWithParent);
  map.AddBoolProperty("UseParentsDrawOffset", &useParentsDrawOffset);
}

std::string UR_Trail::Validate() const {
  std::string f = AtomCreateRule::Validate();
  if (f.empty()) f = CheckGroup("HeadGroup", headGroup);
  if (f.empty()) f = CheckGroup("TrailGroup", trailGroup);
  if (f.empty()) f = CheckRange("NumAtoms", numAtoms, 0, 40);
  // The limit is the same constant Archive holds a loaded capacity to, so a ring of a size
  // accepted here can also be loaded again.
  if (f.empty()) f = CheckRange("NumGameTurnsToSpreadOver", numGameTurnsToSpreadOver, 0, kMostTrailRecords);
  return f;
}

// t = 0 gives the newer record and t = 1 the older: values 1 and 2 at t = 0.25 give 1.25. The
// first nine orientation numbers are mixed one by one without renormalising, and the last three
// are taken from the older record as they are.
UR_Trail::Record UR_Trail::Blend(const Record& newer, const Record& older, float t) {
  Record r;
  r.position = {newer.position.x + t * (older.position.x - newer.position.x),
                newer.position.y + t * (older.position.y - newer.position.y),
                newer.position.z + t * (older.position.z - newer.position.z)};
  r.value = newer.value + t * (older.value - newer.value);
  for (int i = 0; i < 9; ++i) r.orientation.m[i] = newer.orientation.m[i] + t * (older.orientation.m[i] - newer.orientation.m[i]);
  for (int i = 9; i < 12; ++i) r.orientation.m[i] = older.orientation.m[i];
  return r;
}

// A newest of -1 makes the first Push land on slot 0. A negative size is treated as an empty ring.
void UR_Trail::CollectionData::Reset(int32_t size) {
  entries.assign(static_cast<std::size_t>(std::max(size, 0)), Record{});
  count = 0;
  newest = -1;
}

// i counts back from the newest record, which is 0, and must be below count; an empty ring would
// divide by zero here. The remainder is taken twice because % keeps the sign: with capacity 4,
// newest 1 and i = 3, -2 becomes 2.
const UR_Trail::Record& UR_Trail::CollectionData::At(int32_t i) const {
  const auto capacity = static_cast<int32_t>(entries.size());
  return entries[static_cast<std::size_t>(((newest - i) % capacity + capacity) % capacity)];
}

// Once the ring is full the new record overwrites the oldest and count stays at capacity. With no
// capacity nothing is stored, so count remains 0.
void UR_Trail::CollectionData::Push(const Record& r) {
  const auto capacity = static_cast<int32_t>(entries.size());
  if (capacity == 0) return;
  newest = (newest + 1) % capacity;
  if (count < capacity) ++count;
  entries[static_cast<std::size_t>(newest)] = r;
}

void UR_Trail::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(firstUpdate);
  int32_t n = count;
  auto capacity = static_cast<int32_t>(entries.size());
  ar.Field(n);
  ar.Field(capacity);
  if (ar.Reading()) {
    // The counts are checked before any memory is sized by them, and a refused history leaves the
    // present ring untouched.
    if (capacity < 0 || capacity > kMostTrailRecords || n < 0 || n > capacity) {
      ar.Fail("a trail's history holds " + std::to_string(n) + " of " + std::to_string(capacity) + " records");
      return;
    }
    std::vector<Record> read(static_cast<std::size_t>(n));
    for (Record& r : read) ArchiveRecord(ar, r);
    Reset(capacity);
    // Records are saved newest first, so they are pushed back in reverse: C, B, A in the file are
    // pushed as A, B, C and At(0) is C again. The slots may differ from those before saving, but
    // At gives the same order.
    for (auto it = read.rbegin(); it != read.rend(); ++it) Push(*it);
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    Record r = At(i);
    ArchiveRecord(ar, r);
  }
}

// The first step only builds the atoms; recording and placing start on the second. The flag is
// archived, so a loaded trail does not build its atoms twice.
bool UR_Trail::ApplyToCollection(AtomCollection* c) {
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return true;
  if (d->firstUpdate != 0) {
    d->firstUpdate = 0;
    SetUp(c, d);
    return true;
  }
  Update(c, d);
  return true;
}

void UR_Trail::SetUp(AtomCollection* c, CollectionData* d) {
  d->Reset(numGameTurnsToSpreadOver);
  for (int32_t i = 0; i < numAtoms; ++i) {
    // A refused atom ends the chain early. Update spaces by the collection's atomCount and not by
    // numAtoms, so a shorter chain still covers the whole trail.
    AtomCore* a = MayAddAtom(c) ? AtomCore::NewAtom() : nullptr;
    if (a == nullptr) return;
    // The first index is tested before the last, so a trail of one atom gets the head group only.
    if (i == 0) c->AddAtomWithSubCollection(a, headGroup);
    else if (i == numAtoms - 1) c->AddAtomWithSubCollection(a, trailGroup);
    else c->AddAtomWithSubCollections(a, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
    if (creator != nullptr) a->renderParticle = creator->CreateRenderParticle(a);
    // An atom that already has a draw offset, for instance from its creator, keeps it.
    if (useParentsDrawOffset && a->drawOffset == nullptr && c->parentAtom != nullptr &&
        c->parentAtom->drawOffset != nullptr)
      a->SetDrawOffset(c->parentAtom->drawOffset);
  }
}

void UR_Trail::Update(AtomCollection* c, CollectionData* d) const {
  AtomCore* parent = c->parentAtom;
  // Without a parent there is nothing to record, and the atoms stay where they were.
  if (parent == nullptr) return;
  Record now;
  now.position = parent->position;
  now.value = parent->baseScale * (useCombinedParentScale ? parent->scale : 1.0f);
  now.orientation = parent->orientation;
  const auto capacity = static_cast<int32_t>(d->entries.size());
  if (initTrailUsingVelocity && d->count == 0) {
    const float dt = PSysStepSeconds();
    const TW3DVector step{dt * parent->velocity.x, dt * parent->velocity.y, dt * parent->velocity.z};
    Record r = now;
    const auto k = static_cast<float>(capacity);
    // Starts capacity steps behind the parent and moves forward one step before each push, so the
    // last record falls on the parent's present place. A capacity of 4 gives places 3, 2, 1 and 0
    // steps behind, and the trail has its length at once.
    r.position = {r.position.x - k * step.x, r.position.y - k * step.y, r.position.z - k * step.z};
    for (int32_t i = 0; i < capacity; ++i) {
      r.position = {r.position.x + step.x, r.position.y + step.y, r.position.z + step.z};
      d->Push(r);
    }
  } else {
    d->Push(now);
  }
  const int32_t count = d->count;
  const float maxLen = maxTrailLength * (scaleMaxTrailLengthWithParent ? now.value : 1.0f);
  // The share of the history the trail covers: up to where its length
  // reaches MaxTrailLength.
  float f = 1.0f;
  float walked = 0.0f;
  for (int32_t g = 0; g + 1 < count; ++g) {
    const float step = Distance(d->At(g).position, d->At(g + 1).position);
    if (walked + step > maxLen) {
      // The last stretch counts in part: with maxLen 10, walked 8, step 4, g = 2 and count 5, f is
      // (2 + 0.5) / 5 = 0.5. For a maxLen of 0 or more, walked never passes it, so step is above 0
      // here and the division holds.
      f = (static_cast<float>(g) + (maxLen - walked) / step) / static_cast<float>(count);
      break;
    }
    walked += step;
  }
  const int32_t n = c->atomCount;
  const float span = f * static_cast<float>(count - 1);
  const float half = static_cast<float>((n - 1) * (n - 1)) / 2.0f;
  int32_t k = 0;
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next, ++k) {
    float x = 0.0f;
    if (useNonLinearSpacing) {
      // The list's first atom takes the oldest end and the last one the newest, with gaps widening
      // towards the head. For n = 5 and span 8 the places are 8, 7.5, 6, 3.5 and 0. A single atom
      // makes half 0 and is put at span.
      x = half > 0.0f ? span * (half - static_cast<float>(k * k) / 2.0f) / half : span;
    } else {
      // Even spacing: four atoms over a span of 8 take 8, 6, 4 and 2.
      x = span * static_cast<float>(n - k) / static_cast<float>(n);
    }
    const auto j = static_cast<int32_t>(std::floor(x));
    const float t = x - static_cast<float>(j);
    Record q;
    // The last record is taken whole, because At(j + 1) would wrap past the end of the history. An
    // index outside the history leaves q a default Record.
    if (j >= 0 && j < count && t >= 0.0f && t <= 1.0f)
      q = j == count - 1 ? d->At(count - 1) : Blend(d->At(j), d->At(j + 1), t);
    a->position = q.position;
    a->baseScale = q.value;
    a->SetMatrixRaw(q.orientation);
    if (useParentAlpha) {
      const uint32_t own = parent->Alpha();
      const uint32_t together = parent->collection != nullptr ? parent->collection->alpha : 255u;
      // Dividing by 256 with the shift loses a little: two full alphas of 255 give 254.
      a->SetAlpha(static_cast<int32_t>((own * together) >> 8));
    } else if (modifyAlpha) {
      // The fade below multiplies the atom's present alpha, so it is set back to full each step;
      // otherwise the fade would compound and the trail would vanish.
      a->SetAlpha(255);
    }
  }
  // The fade: 0 at the tail, 1 at the head.
  k = 0;
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next, ++k) {
    const float r = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 1.0f;
    // UseScaling replaces the recorded scale with the fade, while ModifyScaling multiplies it. The
    // loop above writes baseScale afresh each step, so the product does not build up.
    if (useScaling) a->baseScale = r * fadeTailScale;
    else if (modifyScaling) a->baseScale = a->baseScale * fadeTailScale * r;
    // The last atom is held to full alpha, and FadeTailAlpha dims only those behind it. With five
    // atoms and 0.5, the middle one gets 0.5 * 127.5, which is 63, and the head 255.
    const float a0 = k == n - 1 ? 255.0f : fadeTailAlpha * 255.0f;
    if (useAlpha) a->SetAlpha(AlphaByte(r * a0));
    else if (modifyAlpha) a->SetAlpha(AlphaByte(r * a0 * static_cast<float>(a->Alpha()) / 255.0f));
    const auto u = static_cast<uint32_t>(r * 255.0f);
    uint32_t spec = 0;
    // Each byte of the parent's specular is scaled on its own so that no channel carries into the
    // next: 255 at u = 127 gives 126.
    for (int shift = 0; shift < 32; shift += 8) spec |= ((((parent->specular >> shift) & 0xFFu) * u) >> 8) << shift;
    a->specular = spec;
  }
}

// ---------------------------------------------------------------------------
// UR_WillowWisp

void UR_WillowWisp::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddBoolProperty("AddCastVelToInitPos", &addCastVelToInitPos);
  map.AddBoolProperty("DoDrawOffsets", &doDrawOffsets);
  map.AddFloatProperty("Speed", &speed, 0, 10);
  map.AddFloatProperty("MaxSpeed", &maxSpeed, 0, 100);
  map.AddFloatProperty("RandomSpeed", &randomSpeed, 0, 10);
  map.AddFloatProperty("SmoothingValue", &smoothingValue, 0, 1);
  map.AddFloatProperty("AccelerationForCast", &accelerationForCast, 0, 10);
  map.AddBoolProperty("RandomiseInitOrientation", &randomiseInitOrientation);
  map.AddIntegerProperty("MaxAtoms", &maxAtoms, 0, 200);
  map.AddFloatProperty("DieAge", &dieAge, 0, 10);
  map.AddBoolProperty("InitiallyVisible", &initiallyVisible);
  map.AddBoolProperty("DrawOnFirstUpdate", &drawOnFirstUpdate);
  map.AddSoundActionProperty("SoundEmission", &soundEmission);
  map.AddPointerProperty("EmitConditionOfParent", &emitConditionOfParent);
  map.AddPointerProperty("AdjustInitialScale", &adjustInitialScale);
  map.AddPointerProperty("AdjustInitialRandomVel", &adjustInitialRandomVel);
  map.AddFloatProperty("EmitDueToMovingMaxRate", &emitDueToMovingMaxRate, 0, 10);
  map.AddFloatProperty("EmitDueToMovingDist", &emitDueToMovingDist, 0, 10);
  map.AddBoolProperty("EmitDueToMoving", &emitDueToMoving);
  map.AddFloatProperty("RandomRadiusMin", &randomRadiusMin, 0, 10);
  map.AddFloatProperty("RandomRadiusMax", &randomRadiusMax, 0, 10);
  map.AddBoolProperty("UseParentScale", &useParentScale);
  map.AddBoolProperty("DeleteAtomsAtDieAge", &deleteAtomsAtDieAge);
}

// The running totals are saved with the last origin, so a loaded effect goes on with the same
// fraction of an atom owed.
void UR_WillowWisp::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Vector(lastOrigin);
  ar.Field(accumulator);
  ar.Field(emitted);
  ar.Field(firstUpdate);
}

bool UR_WillowWisp::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return true;
  if (deleteAtomsAtDieAge) {
    for (AtomCore* a = c->atoms; a != nullptr;) {
      // The next atom is read before the removal, since the removed one can no longer be relied on
      // to lead to it.
      AtomCore* following = a->next;
      if (a->GetAge() > dieAge) c->RemoveAtom(a);
      a = following;
    }
  }
  const TW3DVector origin = c->GetOrigin();
  TW3DVector inherited = c->GetParentVelocity();
  inherited = {inherited.x * speed, inherited.y * speed, inherited.z * speed};
  const float length2 = inherited.x * inherited.x + inherited.y * inherited.y + inherited.z * inherited.z;
  if (length2 > maxSpeed * maxSpeed && length2 > 0.0f) {
    // Shortens the velocity without turning it: (6, 0, 8) under a MaxSpeed of 5 becomes (3, 0, 4).
    const float k = maxSpeed / std::sqrt(length2);
    inherited = {inherited.x * k, inherited.y * k, inherited.z * k};
  }
  // Without this the first step would measure movement from the data's initial lastOrigin and
  // could emit a burst.
  if (d->firstUpdate != 0) d->lastOrigin = origin;
  // The rate keeps about maxAtoms alive if each lasts dieAge: 20 atoms over 4 seconds is 5 a
  // second. A dieAge of 0 leaves movement as the only source.
  const float rate = dieAge > 0.0f ? static_cast<float>(maxAtoms) / dieAge : 0.0f;
  // Drawn toward the hand that holds the spell: the spell's own hand, the
  // same on every machine, since the offsets are saved with the atoms.
  PSysManager* m = c->manager;
  const bool offsets = doDrawOffsets && m != nullptr && m->GetSpell() != nullptr && m->IsSpellHeld();
  const bool admitted = emitConditionOfParent == nullptr ||
                        (c->parentAtom != nullptr && emitConditionOfParent->Admits(c->parentAtom));
  if (admitted) {
    const float dt = PSysStepSeconds();
    const float prev = d->accumulator;
    float amount = dt * rate;
    if (emitDueToMoving && emitDueToMovingDist != 0.0f) {
      float moved = Distance(origin, d->lastOrigin);
      if (adjustInitialScale != nullptr) moved *= adjustInitialScale->value;
      moved /= emitDueToMovingDist;
      // moved is now a number of atoms, capped as a rate. Travelling 6 at one atom per 2 gives 3;
      // in a step of 0.1 seconds with a maximum rate of 10, that falls to 1. A maximum of 0 means
      // no cap.
      if (emitDueToMovingMaxRate != 0.0f && dt > 0.0f) moved = std::min(moved / dt, emitDueToMovingMaxRate) * dt;
      // The larger of the two amounts counts, not their sum.
      if (moved >= amount) amount = moved;
    }
    const float acc = prev + amount;
    d->accumulator = acc;
    Emit(c, d, origin, inherited, prev, acc, offsets);
  }
  d->firstUpdate = 0;
  // Updated even when the parent's condition refuses emission, so ground covered meanwhile is not
  // paid out as atoms later.
  d->lastOrigin = origin;
  return true;
}

void UR_WillowWisp::Emit(AtomCollection* c, CollectionData* d, const TW3DVector& origin, const TW3DVector& inherited,
                         float prev, float acc, bool offsets) {
  const float dt = PSysStepSeconds();
  PSysManager* m = c->manager;
  // Emits one atom for each whole number the total has passed. With emitted 2, prev 2.5 and acc
  // 4.5, atoms 3 and 4 are made, at w = 0.25 and 0.75 of the way from the last origin to the
  // present one, which spreads them along a fast path.
  while (acc - 1.0f > d->emitted) {
    d->emitted += 1.0f;
    AtomCore* a = MakeAtom(c, false);
    // The atom that could not be made is already counted as emitted; the rest stay owed for a
    // later step.
    if (a == nullptr) return;
    TW3DVector p = origin;
    if (acc != prev) {
      const float w = (d->emitted - prev) / (acc - prev);
      p = {d->lastOrigin.x + w * (origin.x - d->lastOrigin.x), d->lastOrigin.y + w * (origin.y - d->lastOrigin.y),
           d->lastOrigin.z + w * (origin.z - d->lastOrigin.z)};
      a->SetAge(w * dt);
    }
    if (randomRadiusMax > 0.0f) {
      const float angle = PSysRandFloat(kPSysTwoPi);
      const float rr = PSysRandRange(randomRadiusMin, randomRadiusMax);
      p.x += rr * PSysCos(angle);
      p.z += rr * PSysSin(angle);
    }
    TW3DVector v{0, 0, 0};
    PSysRandInUnitSphere(&v);
    float k = PSysRandFloat(randomSpeed);
    if (adjustInitialRandomVel != nullptr) k *= adjustInitialRandomVel->value;
    a->velocity = {inherited.x + v.x * k, inherited.y + v.y * k, inherited.z + v.z * k};
    if (addCastVelToInitPos) p = {p.x + dt * a->velocity.x, p.y + dt * a->velocity.y, p.z + dt * a->velocity.z};
    a->position = p;
    if (offsets && m != nullptr) {
      const TW3DVector hand = m->GetHandPosition();
      // Measured from the finished p, so that p plus the offset is the hand's place. Changes to p
      // must therefore come before this.
      a->SetDrawOffset(PSYS_NEW DrawOffsetDecay(TW3DVector{hand.x - p.x, hand.y - p.y, hand.z - p.z}));
    }
    if (randomiseInitOrientation) a->SetRandomOrientation();
    if (adjustInitialScale != nullptr) a->scale *= adjustInitialScale->value;
    if (useParentScale && c->parentAtom != nullptr) a->scale *= c->parentAtom->baseScale * c->parentAtom->scale;
    // Only the lowest bit is rewritten; the other flags keep what MakeAtom gave them.
    a->atomFlags = static_cast<uint8_t>((a->atomFlags & ~1u) | (drawOnFirstUpdate ? 1u : 0u));
    a->AddSound(soundEmission);
  }
}

// ---------------------------------------------------------------------------
// LightningForkFlicker

const uint8_t LightningForkFlicker::kAlphaLevels[LightningForkFlicker::kLevels] = {10, 30, 40, 200, 220, 255};

void LightningForkFlicker::DeclareProperties(PropertyMap& map) {
  AtomCollectionModifier::DeclareProperties(map);
  map.AddFloatProperty("FlickerFreq", &flickerFreq, 0, 10);
}

void LightningForkFlicker::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  // A moment on the manager's age and not a time remaining, so it is compared with age directly.
  ar.Field(nextChange);
}

bool LightningForkFlicker::ApplyToCollection(AtomCollection* c) {
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  PSysManager* m = c->manager;
  if (d == nullptr || m == nullptr) return true;
  // Between changes the atoms are left alone, so one added meanwhile keeps its own alpha until the
  // next change.
  if (!(m->age > d->nextChange)) return true;
  const uint8_t alpha = kAlphaLevels[PSysRandInt(kLevels)];
  // A frequency of 0 holds the level for good.
  const float draw = PSysRandFloat(1.0f);
  // The gap is random, up to 1 / flickerFreq: a frequency of 4 and a draw of 0.5 give 0.125.
  d->nextChange = flickerFreq > 0.0f ? draw / flickerFreq + m->age : FLT_MAX;
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) a->SetAlpha(alpha);
  return true;
}
