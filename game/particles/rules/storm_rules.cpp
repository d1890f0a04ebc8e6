/*
 * Blows atoms along on the wind, forms a turning cloud of puffs with its lightning and weather
 * storm, and spins a ring of atoms that closes, spreads and fades. Each rule finds or makes its
 * data on the collection at every update, and does its setup once under firstUpdate. The cloud's
 * update emits puffs, moves and shades them, may strike lightning, adds the base height, then
 * makes or moves the storm. A loaded cloud knows its storm only by a place in the storm list, so
 * ResolveLoadedCloudWeather must run after the storms are loaded and before the cloud's next
 * update.
 */
#include "game/particles/rules/storm_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/render_particle.h"
#include "game/particles/save.h"
#include "game/particles/sound.h"
#include "game/particles/target_list.h"
#include "game/particles/rules/event_conditions.h"
#include "game/particles/rules/shield_rules.h"
#include "game/world/weather/storm.h"

namespace {

float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

float Ground(float x, float z) { return LandscapeHeightAt(ConditionMapUnits(x), ConditionMapUnits(z)); }

// A missing provider counts as 0. UR_CloudGather::ApplyToCollection returns before using its three
// providers if one is missing.
float Value(const FloatProvider* p) { return p != nullptr ? p->value : 0.0f; }

// The loaded clouds whose storm is still to be found, per game.
struct PendingClouds {
  // Linked through the clouds' own pendingNext. The list owns nothing, so a cloud has to leave it
  // before it is destroyed.
  UR_CloudGather::CollectionData* head = nullptr;
};
const PerGame<PendingClouds> kPending;

// Walks the links themselves rather than the nodes, so the head needs no case of its own. A cloud
// that is not in the list is left as it is, apart from its cleared pendingNext.
void Unpend(UR_CloudGather::CollectionData* d) {
  for (UR_CloudGather::CollectionData** at = &kPending->head; *at != nullptr; at = &(*at)->pendingNext) {
    if (*at == d) {
      *at = d->pendingNext;
      break;
    }
  }
  d->pendingNext = nullptr;
}

// Each value is cut to its low byte, not clamped: 256 becomes 0. Alpha 255 with grey 128 gives
// 0xFF808080.
uint32_t Grey(int32_t alpha, int32_t grey) {
  const auto a = static_cast<uint32_t>(alpha) & 0xFFu, g = static_cast<uint32_t>(grey) & 0xFFu;
  return (a << 24) | (g << 16) | (g << 8) | g;
}

// The specular of a puff that no lightning lights: top byte full, the colour bytes 0.
constexpr uint32_t kUnlit = 0xFF000000u;

}  // namespace

// Turns each pending cloud's saved place into a storm pointer. With 3 storms, place 2 is taken,
// place 3 fails the load and -1 means the cloud had none. A bad place does not stop the loop, so
// the list is empty afterwards in every case. The result is also false if the archive had failed
// before.
bool ResolveLoadedCloudWeather(GameArchive& ar) {
  const int32_t storms = TW3DStorm::Count();
  bool ok = true;
  while (UR_CloudGather::CollectionData* d = kPending->head) {
    kPending->head = d->pendingNext;
    d->pendingNext = nullptr;
    if (d->loadedWeatherPlace >= storms) ok = false;
    else if (d->loadedWeatherPlace >= 0) d->weather = TW3DStorm::At(d->loadedWeatherPlace);
    d->loadedWeatherPlace = -1;
  }
  if (!ok) ar.Fail("a storm cloud's weather names no storm");
  return ar.Ok();
}

// Empties the list without looking at any storm. The clouds keep the null weather that Archive
// gave them.
void ForgetLoadedCloudWeather() {
  while (UR_CloudGather::CollectionData* d = kPending->head) {
    kPending->head = d->pendingNext;
    d->pendingNext = nullptr;
    d->loadedWeatherPlace = -1;
  }
}

// ---------------------------------------------------------------------------
// The wind mover

void UR_CloudMoverNew::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(firstUpdate);
}

void UR_CloudMoverNew::DeclareProperties(PropertyMap& map) {
  AtomCollectionModifier::DeclareProperties(map);
  map.AddFloatProperty("WindDamping", &windDamping, 0, 1);
  map.AddFloatProperty("WindMagnification", &windMagnification, 0, 250);
  map.AddFloatProperty("DelayBeforeMove", &delayBeforeMove, 0, 10);
}

bool UR_CloudMoverNew::ApplyToCollection(AtomCollection* c) {
  PSysManager* m = c->manager;
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (m == nullptr || d == nullptr) return true;
  if (d->firstUpdate != 0) {
    d->firstUpdate = 0;
    // Atoms start at the effect's position wherever they were made. This stands before the delay
    // test so that they wait there.
    for (AtomCore* a = c->atoms; a != nullptr; a = a->next) a->position = c->WorldToFrame(m->position);
  }
  if (m->age < delayBeforeMove) return true;
  const float dt = PSysStepSeconds();
  // For a neutral player's spell the wind counts as zero, so the damping brings a moving atom to
  // rest.
  const bool calm = m->IsSpellOfNeutralPlayer();
  GameThing* spell = m->GetSpell();
  const bool shielded = m->GetSpellMagicKind() == 1;
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
    // Taken before the move, because the shield test needs both ends of the step.
    const TW3DVector before = c->FrameToWorld(a->position);
    const TW3DVector w = calm ? TW3DVector{0, 0, 0} : PSysGame().WindAt(before);
    TW3DVector& v = a->velocity;
    const float k = windDamping * dt, g = windMagnification * 0.1f;
    // The velocity closes a share k of its gap to the magnified wind. WindDamping 0.5 with a step
    // of 0.1 s gives k = 0.05, so 5% of the gap goes per update; WindMagnification 10 makes the
    // goal the wind itself. The goal's height part is 0, so wind never lifts an atom.
    v.Set(v.x + (g * w.x - v.x) * k, v.y + (g * 0.0f - v.y) * k, v.z + (g * w.z - v.z) * k);
    a->position.AddInPlace({v.x * dt, v.y * dt, v.z * dt});
    // Each atom sets the spell's place in turn; with several atoms the last in the list decides
    // it.
    if (spell != nullptr) PSysGame().SetSpellMapPosition(spell, c->FrameToWorld(a->position));
    if (shielded) ShieldDeflectionTest(a, before);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The cloud's saved data

UR_CloudGather::CollectionData::CollectionData(AtomCollectionModifier* owningRule)
    : BaseCollectionModifierData(owningRule) {}

// Leaves the pending list first, so that no link to freed memory stays there. The lightning
// collection is deleted only when released: while it hangs on a puff it is not the data's to
// delete. The storm may have ended by itself, so it is looked up among the active ones before it
// is finished.
UR_CloudGather::CollectionData::~CollectionData() {
  Unpend(this);
  if (lightningCollection != nullptr && lightningReleased != 0) delete lightningCollection;
  lightningCollection = nullptr;
  if (weather != nullptr) {
    if (TW3DStorm* live = TW3DStorm::FindActive(weather)) TW3DStorm::Finish(live);
  }
  weather = nullptr;
}

// Drops the pointers without deleting the lightning or finishing the storm, so the destructor then
// finds nothing to free.
void UR_CloudGather::CollectionData::ForgetLinks() {
  BaseCollectionModifierData::ForgetLinks();
  Unpend(this);
  lightningCollection = nullptr;
  lightningAtom = nullptr;
  weather = nullptr;
}

void UR_CloudGather::CollectionData::Archive(GameArchive& ar) {
  // Reading and writing share these calls, so their order is the save format.
  BaseCollectionModifierData::Archive(ar);
  ar.Vector(emitDirection);
  ar.Field(emitBudget);
  ar.Field(emittedCount);
  ar.Field(firstUpdate);
  ar.Field(emitRate);
  ar.Field(nextLightningAge);
  ar.Field(lightningEndAge);
  ar.Field(spinDirection);
  ParticleRef(ar, lightningCollection);
  ParticleRef(ar, lightningAtom);
  ar.Field(lightningReleased);
  ar.Field(hasSpell);
  ar.Field(formed);
  ar.Field(makesWeather);
  // The storm the cloud keeps is the storm list's (saved with it): its place
  // there, so a loaded cloud keeps it rather than making a second one.
  if (ar.Since(kSaveFormatStormClouds)) {
    // Looked up among the active storms first, since the kept pointer may be to one that has
    // ended.
    int32_t place = ar.Reading() ? -1 : TW3DStorm::PlaceOf(TW3DStorm::FindActive(weather));
    ar.Field(place);
    if (ar.Reading() && ar.Ok()) {
      // -1 is a cloud without a storm and anything lower is damage. The upper end is tested in
      // ResolveLoadedCloudWeather, against the number of storms.
      if (place < -1) {
        ar.Fail("a storm cloud's weather place is " + std::to_string(place));
        return;
      }
      weather = nullptr;
      loadedWeatherPlace = place;
      if (place >= 0 && pendingNext == nullptr && kPending->head != this) {
        pendingNext = kPending->head;
        kPending->head = this;
      }
    }
  }
  // The flag decides whether the destructor deletes the lightning collection, so a loaded value
  // other than 0 or 1 is refused.
  if (ar.Reading() && ar.Ok() && lightningReleased > 1) ar.Fail("a storm cloud's lightning flag is damaged");
}

void UR_CloudGather::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(radius);
  ar.Field(angle);
  ar.Field(spare);
  ar.Field(lit);
  ar.Field(litAge);
  ar.Field(heightVary);
}

// ---------------------------------------------------------------------------
// The cloud

void UR_CloudGather::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("WindMaxSpeed", &windMaxSpeed, 0, 250);
  map.AddFloatProperty("WindMinSpeed", &windMinSpeed, 0, 250);
  map.AddFloatProperty("MagnitudeForWindMaxSpeed", &magnitudeForWindMaxSpeed, 0, 250);
  map.AddFloatProperty("MagnitudeForWindMinSpeed", &magnitudeForWindMinSpeed, 0, 250);
  map.AddFloatProperty("MaxRadius", &maxRadius, 0, 250);
  map.AddIntegerProperty("NumAtoms", &numAtoms, 1, 25);
  map.AddFloatProperty("TimeToForm", &timeToForm, 5, 25);
  map.AddFloatProperty("MaxAngularSpeed", &maxAngularSpeed, 0, 1);
  map.AddFloatProperty("FracToMaxSize", &fracToMaxSize, 0, 1);
  map.AddIntegerProperty("MaxColor", &maxColor, 0, 255);
  map.AddIntegerProperty("MinColor", &minColor, 0, 255);
  map.AddPointerProperty("RadiusFloatProvider", &radiusProvider);
  map.AddPointerProperty("ScaleFloatProvider", &scaleProvider);
  map.AddPointerProperty("CloudHeight", &cloudHeight);
  map.AddFloatProperty("MinScaleFactor", &minScaleFactor, 0, 1);
  map.AddFloatProperty("MaxScaleFactor", &maxScaleFactor, 0, 1);
  map.AddIntegerProperty("MinAlpha", &minAlpha, 0, 255);
  map.AddIntegerProperty("MaxAlpha", &maxAlpha, 0, 255);
  map.AddFloatProperty("SpecLife", &specLife, 0, 1);
  map.AddIntegerProperty("LightningGroup", &lightningGroup, -1, 24);
  map.AddIntegerProperty("TornadoGroup", &tornadoGroup, -1, 24);
  map.AddFloatProperty("LightningLife", &lightningLife, 0, 1);
  map.AddFloatProperty("LightningDelay", &lightningDelay, 0, 10);
  map.AddFloatProperty("SwitchLife", &switchLife, 0, 1);
  map.AddBoolProperty("CreateAllAtOnce", &createAllAtOnce);
  map.AddFloatProperty("HeightVaryAmount", &heightVaryAmount, 0, 10);
  map.AddFloatProperty("CloudRatioMaxCollection", &cloudRatioMaxCollection, 0, 10);
  map.AddFloatProperty("CollectionRadiusInitialScale", &collectionRadiusInitialScale, 0, 10);
  map.AddFloatProperty("MaxCloudRatio", &maxCloudRatio, 0, 10);
  map.AddFloatProperty("MinCloudRatio", &minCloudRatio, 0, 10);
  map.AddSoundActionProperty("SoundLightning", &soundLightning);
  map.AddFloatProperty("MaxRadiusSmallSound", &maxRadiusSmallSound, 10, 100);
  map.AddFloatProperty("MaxRadiusMediumSound", &maxRadiusMediumSound, 10, 100);
}

// Ranges are recorded, not enforced; the groups must name groups, and a
// puff's life and the puff count must be usable (they divide and bound).
std::string UR_CloudGather::Validate() const {
  std::string f = AtomCreateRule::Validate();
  if (f.empty()) f = CheckGroup("LightningGroup", lightningGroup);
  if (f.empty()) f = CheckGroup("TornadoGroup", tornadoGroup);
  // Written as a negation so that a NaN is refused too.
  if (f.empty() && !(timeToForm > 0.0f)) f = "TimeToForm must be above 0";
  if (f.empty() && (numAtoms < 0 || numAtoms > 10000)) f = "NumAtoms must lie in 0..10000";
  return f;
}

void UR_CloudGather::InitCloudAtom(AtomCore* a, AtomData* d) const {
  d->radius = (PSysRandRange(0.7f, 1.0f) + 0.7f) * Value(radiusProvider);
  d->angle = PSysRandFloat(kPSysTwoPi);
  a->SetAge(0.0f);
  d->lit = 0;
  d->heightVary = PSysRandFloat(heightVaryAmount);
  a->specular = kUnlit;
}

AtomCore* UR_CloudGather::MakePuff(AtomCollection* c, CollectionData* d) {
  // Counted before the tests, so a refused puff uses up its share of the emission budget and is
  // not owed again.
  ++d->emittedCount;
  if (!MayAddAtom(c)) return nullptr;
  AtomCore* a = AtomCore::NewAtom();
  if (a == nullptr) return nullptr;
  c->AddAtomWithSubCollection(a, -1);
  a->renderParticle = creator->CreateRenderParticle(a);
  if (AtomData* e = FindOrMakeAtomData<AtomData>(a, this)) InitCloudAtom(a, e);
  return a;
}

void UR_CloudGather::CreateAllAtoms(AtomCollection* c, CollectionData* d) {
  for (int32_t i = 0; i < numAtoms; ++i) {
    // Random ages spread the puffs over their whole life. With equal ages they would all move
    // inward and restart together.
    if (AtomCore* a = MakePuff(c, d)) a->SetAge(PSysRandFloat(timeToForm));
  }
}

bool UR_CloudGather::ApplyToCollection(AtomCollection* c) {
  if (radiusProvider == nullptr || scaleProvider == nullptr || cloudHeight == nullptr) return false;
  PSysManager* m = c->manager;
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (m == nullptr || d == nullptr) return true;
  const bool closing = m->HasSignal(kSignalCloseDown);
  if (closing) {
    if (d->weather != nullptr) {
      if (TW3DStorm* live = TW3DStorm::FindActive(d->weather)) TW3DStorm::Finish(live);
    }
    // With makesWeather cleared as well, the end of this method does not replace the storm just
    // finished.
    d->weather = nullptr;
    d->makesWeather = 0;
  }
  const TW3DVector o = c->GetOrigin();
  const int32_t k = m->GetSpellMagicKind();
  const float dt = PSysStepSeconds();
  if (d->firstUpdate != 0) {
    if (creator == nullptr) return false;
    d->hasSpell = k != -1 ? 1 : 0;
    d->formed = 1;
    d->makesWeather = 0;
    d->emitDirection = m->GetEmitDirection();
    // Only a cloud under the first atom of the parent collection makes weather, so sibling clouds
    // under the other atoms do not each add a storm.
    if (c->parentAtom != nullptr && c->parentAtom->GetIndexInCollection() == 0) {
      d->makesWeather = 1;
      if (k == 1) c->parentAtom->CreateSubCollection(tornadoGroup);
    }
    // Puffs per second: 10 atoms with a TimeToForm of 5 give 2, so the count is reached in about
    // one puff life.
    d->emitRate = static_cast<float>(numAtoms) / timeToForm;
    d->spinDirection = PSysRandFloat(1.0f) < 0.5f ? -1.0f : 1.0f;
    d->nextLightningAge = PSysRandRange(0.5f, 1.0f) * switchLife + lightningDelay;
    if (createAllAtOnce) CreateAllAtoms(c, d);
  }
  // Emission: due puffs while the cloud is short of its count.
  d->emitBudget += dt * d->emitRate;
  // The budget carries fractions over: with 1 emitted and a budget of 1.2 one puff is made, and
  // the next waits until the budget passes 2. The budget goes on growing while the cloud is full,
  // so a puff lost later is replaced without delay.
  while (static_cast<float>(d->emittedCount) < d->emitBudget && c->atomCount < numAtoms) {
    if (MakePuff(c, d) == nullptr) break;
  }
  const float age = c->GetAge();
  // The end of a lightning: the collection leaves its puff and is the data's.
  if (d->lightningAtom != nullptr && age > d->lightningEndAge) {
    if (d->lightningCollection != nullptr) d->lightningCollection->SetParentAtom(nullptr);
    d->lightningAtom = nullptr;
    // From here the destructor must delete the collection, unless another Strike hangs it on a
    // puff again.
    d->lightningReleased = 1;
  }
  // A young cloud is wider and its puffs taller, easing to 1 over 10 s.
  const float s = Clamp(age * 0.1f, 0.0f, 1.0f);
  // Smoothstep, flat at both ends. At age 2.5 s is 0.25 and e about 0.16, so a
  // cloudRatioMaxCollection of 3 has come down to about 2.69.
  const float e = s * s * (3.0f - 2.0f * s);
  const float ratioScale = cloudRatioMaxCollection + (1.0f - cloudRatioMaxCollection) * e;
  const float radiusScale = collectionRadiusInitialScale + (1.0f - collectionRadiusInitialScale) * e;
  std::vector<AtomCore*> candidates;
  candidates.reserve(static_cast<size_t>(c->atomCount));
  const float scaleNow = Value(scaleProvider), heightNow = Value(cloudHeight);
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
    AtomData* p = FindOrMakeAtomData<AtomData>(a, this);
    if (p == nullptr) continue;
    float pa = a->GetAge();
    // A puff past its life begins again in place instead of being removed, so the count holds
    // without new emission.
    if (pa > timeToForm) {
      InitCloudAtom(a, p);
      pa = a->GetAge();
    }
    const float f = pa / timeToForm;
    // Lightning picks among puffs in the later half of their life, which have drawn in to less
    // than half of their start radius.
    if (f > 0.5f) candidates.push_back(a);
    const float mid = 2.0f * f - 1.0f;
    // The turning speed follows a parabola over the life: 0 at both ends, full at the middle, and
    // 0.75 of MaxAngularSpeed at f = 0.25.
    p->angle = std::fmod(p->angle + d->spinDirection * maxAngularSpeed * (1.0f - mid * mid) * dt, kPSysTwoPi);
    // A slow ripple between 0.7 and 1.3 that differs by angle, so the outline is not a plain
    // circle.
    const float g = PSysCos(age * 0.1f + p->angle) * 0.3f + 1.0f;
    // The puff is drawn from its start radius to the cloud's origin as it ages: radius 60 at f =
    // 0.75 leaves 15, before ripple and radiusScale.
    const float r = (1.0f - f) * p->radius * g * radiusScale;
    const float x = o.x + PSysCos(p->angle) * r, z = o.z + PSysSin(p->angle) * r;
    // t rises from 0 to 1 at FracToMaxSize and falls back to 0 at the end of life. With 0.2 it is
    // 0.5 both at f = 0.1 and at f = 0.6. The tests on 0 and 1 keep either slope from dividing by
    // zero.
    float t = 1.0f;
    if (f < fracToMaxSize) t = fracToMaxSize > 0.0f ? f / fracToMaxSize : 1.0f;
    else if (fracToMaxSize < 1.0f) t = 1.0f - (f - fracToMaxSize) / (1.0f - fracToMaxSize);
    const auto grey = static_cast<int32_t>(static_cast<float>(maxColor) + static_cast<float>(minColor - maxColor) * f);
    const auto alpha = static_cast<int32_t>(static_cast<float>(minAlpha) + static_cast<float>(maxAlpha - minAlpha) * t);
    a->colour = Grey(alpha, grey);
    a->baseScale = (minScaleFactor + (maxScaleFactor - minScaleFactor) * t) * scaleNow;
    a->heightStretch = (maxCloudRatio + (minCloudRatio - maxCloudRatio) * f) * ratioScale;
    // Uses the baseScale set just above, so that must come first. The height is still without the
    // cloud's base, which the later pass adds.
    a->position = c->WorldToFrame(TW3DVector{x, a->scale * p->heightVary * a->baseScale + heightNow, z});
    if (p->lit != 0 && pa - p->litAge > specLife) {
      p->lit = 0;
      a->specular = kUnlit;
    }
    if (p->lit != 0) {
      const float lifeLeft = specLife > 0.0f ? 1.0f - (pa - p->litAge) / specLife : 0.0f;
      const auto v = static_cast<uint32_t>(static_cast<int32_t>(lifeLeft * 255.0f)) & 0xFFu;
      // The flash fades over SpecLife with a tint, its lowest byte stronger than the two above it.
      // Halfway v is 127, which gives 126 for ab and 99 for rg.
      const uint32_t ab = (v * 255u) >> 8, rg = (v * 200u) >> 8;
      a->specular = (ab << 24) | (rg << 16) | (rg << 8) | ab;
    }
  }
  // Without a candidate the strike stays due, and comes at the first update that has one.
  if (d->hasSpell != 0 && !candidates.empty() && age > d->nextLightningAge && !closing) Strike(c, d, candidates);
  // The cloud's base: a tornado's cloud rides on the effect's height, any
  // other on the mean ground under it.
  float h = 0.0f;
  if (k == 1) {
    h = m->position.y;
  } else {
    // The mean of nine points on a 3 by 3 grid, so one peak or hole moves the cloud little. A
    // provider value of 60 sets the points 19.8 apart.
    const float step = 0.33f * Value(radiusProvider);
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j)
        h += Ground(o.x + static_cast<float>(i) * step, o.z + static_cast<float>(j) * step);
    h /= 9.0f;
  }
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
    // The base is a height along the world's y, so each atom goes to world space and back.
    TW3DVector p = c->FrameToWorld(a->position);
    p.y += h;
    a->position = c->WorldToFrame(p);
  }
  // The weather storm: made when missing, kept over the cloud's origin; one
  // that ended by itself is made again at the next update.
  if (d->weather == nullptr && d->makesWeather != 0) {
    TW3DStormParams block;
    TW3DStormParams::Init(&block);
    FillWeatherParams(&block, c, *d, o);
    d->weather = TW3DStorm::Create(block);
  }
  if (d->weather != nullptr) {
    d->weather = TW3DStorm::FindActive(d->weather);
    if (d->weather != nullptr) d->weather->params.position = o;
  }
  d->firstUpdate = 0;
  return true;
}

void UR_CloudGather::Strike(AtomCollection* c, CollectionData* d, const std::vector<AtomCore*>& candidates) {
  PSysManager* m = c->manager;
  const float age = c->GetAge();
  float delay = PSysRandRange(0.5f, 1.0f) * switchLife;
  if (GameThing* spell = m->GetSpell()) delay /= std::max(1.0f, PSysGame().SpellPowerFactor(spell));
  // Set before anything can fail, so a strike that yields no lightning also waits its turn. A
  // SwitchLife of 1 with a roll of 0.8 and a power factor of 2 gives 0.4 s; a factor below 1 does
  // not lengthen the wait.
  d->nextLightningAge = age + delay;
  AtomCore* a = candidates[static_cast<size_t>(PSysRandInt(static_cast<int32_t>(candidates.size())))];
  d->lightningAtom = nullptr;
  // The collection is made once and then moved from puff to puff. A new one is expected at the
  // head of the puff's list, and the group test turns down any other found there. With
  // LightningGroup -1 there is neither lightning nor thunder.
  if (d->lightningCollection == nullptr) {
    a->CreateSubCollection(lightningGroup);
    d->lightningCollection = a->subCollections != nullptr && a->subCollections->group == lightningGroup &&
                                     lightningGroup != -1
                                 ? a->subCollections
                                 : nullptr;
    d->lightningReleased = 0;
  }
  if (d->lightningCollection == nullptr) return;
  AtomData* p = FindOrMakeAtomData<AtomData>(a, this);
  a->DetachAllSounds();
  // A copy, so that the choice made below does not change the rule's own sound.
  SoundAction thunder = soundLightning;
  const float roll = PSysRandFloat(1.0f);
  thunder.words[1] = roll < 0.33f ? 3 : (roll < 0.66f ? 2 : 1);
  thunder.flags |= kSoundDelayed | kSoundAtLandHeight;
  a->AddSound(thunder);
  d->lightningAtom = a;
  d->lightningCollection->SetParentAtom(a);
  d->lightningReleased = 0;
  // Measured in the collection's age, as ApplyToCollection tests it; litAge below is in the puff's
  // own age.
  d->lightningEndAge = age + PSysRandRange(0.5f, 1.0f) * lightningLife;
  if (p != nullptr) {
    p->lit = 1;
    p->litAge = a->GetAge();
  }
}

void UR_CloudGather::FillWeatherParams(TW3DStormParams* block, AtomCollection* c, const CollectionData& d,
                                       const TW3DVector& o) const {
  PSysManager* m = c->manager;
  const float r = Value(radiusProvider);
  // The inner radius is at least 60 and the outer at least 20 beyond it: a provider value of 20
  // gives 60 and 80, 40 gives 60 and 100, 100 gives 100 and 250.
  const float inner = r > 60.0f ? r : 60.0f;
  float outer = 2.5f * r;
  if (inner + 20.0f > outer) outer = inner + 20.0f;
  if (!(outer > 80.0f)) outer = 80.0f;
  const float strength = m != nullptr ? m->strength : 1.0f;
  const float scale = m != nullptr ? m->params.scale : 1.0f;
  const float span = magnitudeForWindMaxSpeed - magnitudeForWindMinSpeed;
  // Where the strength lies between the two magnitudes, held to 0..1. Magnitudes 1 and 3 with
  // strength 2 give 0.5, so at scale 1 speeds of 10 and 30 give 20. Equal magnitudes would divide
  // by zero and take the least speed instead.
  const float mix = span != 0.0f ? Clamp((strength - magnitudeForWindMinSpeed) / span, 0.0f, 1.0f) : 0.0f;
  const float speed = scale * windMinSpeed + mix * (scale * windMaxSpeed - scale * windMinSpeed);
  // Rounded, within what a signed byte holds (a full +128 would wrap round
  // to a wind the other way).
  auto windByte = [](float v) { return static_cast<int8_t>(std::lround(Clamp(v, -128.0f, 127.0f))); };
  block->position = o;
  block->innerRadius = inner;
  block->outerRadius = outer;
  block->fadeTime = timeToForm * 0.5f;
  // Long enough that in practice the cloud ends the storm, on close-down or in its destructor.
  block->lifetime = 1.0e9f;
  block->intensity = 1.0f;
  block->cloudCount = 0;
  block->cloudHeight = Value(cloudHeight);
  int32_t second = 0;
  if (d.formed != 0) {
    // A formed cloud has at least 100 here; the spell's value counts only when larger, so 120
    // stays and 40 becomes 100.
    second = 100;
    float weatherValue = 0.0f;
    if (m != nullptr && m->GetSpell() != nullptr && PSysGame().StormWeatherValue(m->GetSpell(), &weatherValue)) {
      second = static_cast<int32_t>(scale * weatherValue) & 0xFF;
      if (second <= 100) second = 100;
    }
  }
  block->weatherTemplate[0] = 20;
  block->weatherTemplate[1] = static_cast<int8_t>(second);
  block->weatherTemplate[2] = 0;
  block->weatherTemplate[3] = 80;
  block->weatherTemplate[4] = windByte(d.emitDirection.x * speed);
  block->weatherTemplate[5] = windByte(d.emitDirection.z * speed);
  block->weatherTemplate[6] = 0;
}

// ---------------------------------------------------------------------------
// The storm cast's ring

void UR_StormCast::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("NumAtoms", &numAtoms, 10, 50);
  map.AddFloatProperty("ThetaDotMaxRadius", &thetaDotMaxRadius, 0, 10);
  map.AddFloatProperty("ThetaDotMinRadius", &thetaDotMinRadius, 0, 10);
  map.AddFloatProperty("MaxRadius", &maxRadius, 0, 10);
  map.AddFloatProperty("MinRadius", &minRadius, 0, 10);
  map.AddFloatProperty("RadiusDot", &radiusDot, 0, 10);
  map.AddFloatProperty("InitHeight", &initHeight, 0, 10);
  map.AddFloatProperty("ThetaDotSpread", &thetaDotSpread, 0, 1);
  map.AddFloatProperty("InitScaleSpread", &initScaleSpread, 0, 1);
  map.AddFloatProperty("InitRadiusSpread", &initRadiusSpread, 0, 1);
  map.AddFloatProperty("DispersalAge", &dispersalAge, 0, 10);
  map.AddFloatProperty("AccnStartTime", &accnStartTime, 0, 10);
  map.AddFloatProperty("AccnEndTime", &accnEndTime, 0, 10);
  map.AddFloatProperty("FadeOutTime", &fadeOutTime, 0, 10);
  map.AddFloatProperty("MaxSpeed", &maxSpeed, 0, 50);
}

void UR_StormCast::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(firstUpdate);
  ar.Vector(velocity);
  ar.Field(radius);
}

void UR_StormCast::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(angle);
  ar.Field(angularFactor);
  ar.Field(radiusFactor);
}

// Without a "PCreator" the ring's atoms have nothing to show: the ring still
// turns (its atoms are made without a render particle).
bool UR_StormCast::ApplyToCollection(AtomCollection* c) {
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  AtomCore* p0 = c->parentAtom;
  PSysManager* m = c->manager;
  if (d == nullptr || p0 == nullptr || m == nullptr) return true;
  const float dt = PSysStepSeconds();
  if (d->firstUpdate != 0) {
    d->firstUpdate = 0;
    d->radius = maxRadius;
    d->velocity = m->GetEmitDirection();
    const TW3DVector& v = d->velocity;
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Scales the direction to length MaxSpeed. A zero direction is left alone, so the cast stays
    // where it is. v refers to the vector being set, which works because all three arguments are
    // computed before the call.
    if (length > 0.0f) d->velocity.Set(v.x * maxSpeed / length, v.y * maxSpeed / length, v.z * maxSpeed / length);
    for (int32_t i = 0; i < numAtoms; ++i) {
      // At the atom limit the ring simply goes on with fewer atoms.
      if (!MayAddAtom(c)) break;
      AtomCore* a = AtomCore::NewAtom();
      if (a == nullptr) break;
      c->AddAtomWithSubCollections(a, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
      if (creator != nullptr) a->renderParticle = creator->CreateRenderParticle(a);
      AtomData* e = FindOrMakeAtomData<AtomData>(a, this);
      a->scale *= PSysRandRange(1.0f - initScaleSpread, 1.0f + initScaleSpread);
      if (e == nullptr) continue;
      e->angle = PSysRandFloat(kPSysTwoPi);
      e->angularFactor = PSysRandRange(-thetaDotSpread, thetaDotSpread) + 1.0f;
      // Never above 1, so d->radius is the ring's outer edge and the spread goes inward only.
      e->radiusFactor = PSysRandRange(1.0f - initRadiusSpread, 1.0f);
    }
    p0->baseScale = m->strength;
  }
  const float s = p0->baseScale;
  const float age = c->GetAge();
  const float span = accnEndTime - accnStartTime;
  // The share of full speed: start 1 and end 3 give 0.5 at age 2. With equal times it jumps from 0
  // to 1 at that age.
  const float a = span != 0.0f ? Clamp((age - accnStartTime) / span, 0.0f, 1.0f) : (age >= accnStartTime ? 1.0f : 0.0f);
  p0->position.AddInPlace({dt * d->velocity.x * a, dt * d->velocity.y * a, dt * d->velocity.z * a});
  const float step = dt * radiusDot;
  if (age < dispersalAge) {
    // The ring closes to MinRadius until DispersalAge; after that it widens at the same rate, with
    // no upper bound, while it fades.
    d->radius = std::max(d->radius - step, minRadius);
  } else {
    d->radius += step;
    const float u = age - dispersalAge;
    if (u > fadeOutTime) {
      while (c->atoms != nullptr) c->RemoveAtom(c->atoms);
      return false;
    }
    // A FadeOutTime of 2 gives alpha 191 half a second into the dispersal. A time of 0 goes
    // straight to 0 instead of dividing by it.
    c->alpha = static_cast<uint8_t>(static_cast<int32_t>(255.0f - 255.0f * (fadeOutTime > 0.0f ? u / fadeOutTime : 1.0f)));
  }
  const float range = maxRadius - minRadius;
  // Clamped because the dispersing ring can grow past MaxRadius; its turning speed then stays at
  // ThetaDotMaxRadius.
  const float b = range != 0.0f ? Clamp((d->radius - minRadius) / range, 0.0f, 1.0f) : 0.0f;
  const float w = thetaDotMinRadius + (thetaDotMaxRadius - thetaDotMinRadius) * b;
  for (AtomCore* atom = c->atoms; atom != nullptr; atom = atom->next) {
    AtomData* e = FindOrMakeAtomData<AtomData>(atom, this);
    if (e == nullptr) continue;
    e->angle += dt * e->angularFactor * w;
    const float r = e->radiusFactor * d->radius;
    TW3DVector q = c->FrameToWorld(TW3DVector{PSysCos(e->angle) * r, 0.0f, PSysSin(e->angle) * r});
    // Each atom takes the ground under itself, so the ring follows slopes. The height above it
    // grows with the parent's baseScale, set from the strength on the first update.
    q.y = Ground(q.x, q.z) + s * initHeight;
    atom->position = c->WorldToFrame(q);
  }
  return true;
}
