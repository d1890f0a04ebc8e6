/*
 * Runs glowing points along the ground from carriers queued on the manager's target list. Each
 * step ApplyToCollection empties that list, MakePoint turns a carrier into an atom with its whole
 * path worked out in AtomData, and MovePoint then places the atom. A position is computed afresh
 * from the atom's age and never accumulated, so the path data stay fixed after MakePoint. Only
 * progress changes, and it carries the decision to remove an atom from one step to the next.
 */
#include "game/particles/rules/mana_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/landscapequery.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/render_particle.h"
#include "game/particles/target_list.h"
#include "game/particles/utilities.h"

namespace {

TW3DVector Add(const TW3DVector& a, const TW3DVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Scaled(const TW3DVector& a, float k) { return {a.x * k, a.y * k, a.z * k}; }

// Ten world units are 65536 map units, so 25.0 becomes 163840. The negated range test also catches
// NaN, and it must come before the cast, which is undefined for values that do not fit.
int32_t MapUnits(float world) {
  const double v = static_cast<double>(world) * 6553.6;
  if (!(v > -2147483648.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

void SpellPointInf::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Field(colour);
  ar.Vector(start);
  ar.Vector(end);
  ar.Field(value);
}

void UR_ManaPathNew::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("GlowPosSpeed", &glowPosSpeed, 0, 1);
  map.AddFloatProperty("GlowLength", &glowLength, 0, 20);
  map.AddFloatProperty("NoiseFrequency", &noiseFrequency, 0, 10);
  map.AddFloatProperty("NoiseAmplitude", &noiseAmplitude, 0, 10);
  map.AddFloatProperty("Gain", &gain, 0, 1);
  map.AddBoolProperty("UseConstantSpeed", &useConstantSpeed);
  map.AddFloatProperty("Height", &height, 0, 2);
  map.AddFloatProperty("TimeToTravel", &timeToTravel, 0, 2);
}

void UR_ManaPathNew::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Vector(end);
  ar.Vector(start);
  ar.Vector(side);
  ar.Vector(a);
  ar.Vector(b);
  ar.Vector(c);
  ar.Vector(d);
  ar.Field(groundLength);
  ar.Field(amplitude);
  ar.Field(frequency);
  ar.Field(noisePhase);
  ar.Field(progress);
}

float UR_ManaPathNew::Envelope(float q) {
  // The ramps meet the plateau without a jump: q = 0.1 and q = 0.9 both give 0.5, while 0.2 and
  // 0.8 give 1.
  if (q < 0.0f || q > 1.0f) return 0.0f;
  if (q < 0.2f) return 5.0f * q;
  if (q <= 0.8f) return 1.0f;
  return 1.0f - 5.0f * (q - 0.8f);
}

bool UR_ManaPathNew::ApplyToCollection(AtomCollection* c) {
  // Leaves before the list is touched, so the carriers stay queued while there is no creator.
  if (creator == nullptr) return false;
  PSysManager* m = c->manager;
  if (m != nullptr) {
    while (m->targets.ObjectCount() > 0) {
      auto* carrier = dynamic_cast<SpellPointInf*>(m->targets.PopObject());
      if (carrier == nullptr) continue;
      if (c->atomCount < kMostPoints) MakePoint(c, *carrier);
      carrier->Delete();
    }
  }
  for (AtomCore* a = c->atoms; a != nullptr;) {
    // Read first, because RemoveAtom may end the life of the current atom.
    AtomCore* following = a->next;
    AtomData* d = FindOrMakeAtomData<AtomData>(a, this);
    if (d != nullptr) {
      // This is the progress MovePoint stored in the previous step, so a point is placed once more
      // beyond 1 before it goes.
      if (d->progress > 1.0f) c->RemoveAtom(a);
      else MovePoint(a, d);
    }
    a = following;
  }
  return true;
}

void UR_ManaPathNew::MakePoint(AtomCollection* c, const SpellPointInf& carrier) {
  AtomCore* atom = MayAddAtom(c) ? AtomCore::NewAtom() : nullptr;
  if (atom == nullptr) return;
  c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
  atom->renderParticle = creator->CreateRenderParticle(atom);
  AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
  if (d == nullptr) return;
  d->frequency = (0.6f + PSysRandFloat(0.8f)) * noiseFrequency;
  d->amplitude = (0.6f + PSysRandFloat(0.8f)) * noiseAmplitude;
  d->noisePhase = PSysRandFloat(1.0f) * 256.0f;
  const TW3DVector s = carrier.start, e = carrier.end;
  d->start = s;
  d->end = e;
  // Keeps the atom's alpha byte and takes only RGB from the carrier: 0x80FFFFFF with 0x112233
  // gives 0x80112233.
  atom->colour = (atom->colour & 0xFF000000u) | (static_cast<uint32_t>(carrier.colour) & 0x00FFFFFFu);
  float dx = e.x - s.x, dz = e.z - s.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  // With equal ground positions dx and dz stay 0, which avoids the division and leaves side a zero
  // vector.
  if (length > 0.0f) {
    dx /= length;
    dz /= length;
  }
  d->groundLength = length;
  d->side = {dz, 0.0f, -dx};
  // The tangent at both ends lies along the path, so the timed run stays on
  // the line from the start to the end; only its pace follows the cubic.
  const TW3DVector span = Sub(e, s);
  const float span2 = span.x * span.x + span.y * span.y + span.z * span.z;
  const TW3DVector t = span2 > 0.0f ? Scaled(span, timeToTravel * glowPosSpeed / std::sqrt(span2)) : TW3DVector{0, 0, 0};
  // Cubic Hermite coefficients with the same tangent t at both ends. For s = 0, e = 10 and t = 0.4
  // they are -19.2, 28.8, 0.4 and 0, which sum to 10 at the end of the run.
  d->a = Add(Scaled(Sub(s, e), 2.0f), Scaled(t, 2.0f));
  d->b = Sub(Scaled(Sub(e, s), 3.0f), Scaled(t, 3.0f));
  d->c = t;
  d->d = s;
  atom->SetRotationY(PSysAtan2(dz, dx) + kPSysHalfPi);
  // A point with nowhere to go on the ground goes at once.
  if (std::fabs(length) < 0.01f) c->RemoveAtom(atom);
}

void UR_ManaPathNew::MovePoint(AtomCore* atom, AtomData* d) const {
  const float age = atom->GetAge();
  float p = 0.0f;
  // A length or travel time of zero gives 2, which is past the end, so the next step removes the
  // atom. At speed 0.2 over length 10, age 25 gives 0.5.
  if (useConstantSpeed) p = d->groundLength > 0.0f ? age * glowPosSpeed / d->groundLength : 2.0f;
  else p = timeToTravel > 0.0f ? age / timeToTravel : 2.0f;
  d->progress = p;
  TW3DVector at;
  float q = p;
  if (useConstantSpeed) {
    q = std::clamp(p, 0.0f, 1.0f);
    at = Add(d->start, Scaled(Sub(d->end, d->start), q));
  } else {
    at = Add(Add(Add(Scaled(d->a, q * q * q), Scaled(d->b, q * q)), Scaled(d->c, q)), d->d);
  }
  // Ground length scales the noise argument, so a longer path gets more wiggles, not wider ones.
  // The envelope is 0 at both ends, which pins the point to its start and end.
  const float w = ValueNoise1Cubic(d->frequency * d->groundLength * q + d->noisePhase) * Envelope(q) * d->amplitude;
  at.x += w * d->side.x;
  at.z += w * d->side.z;
  // Must follow the sideways shift, since the height is read under the final x and z. The y
  // interpolated along the path is overwritten here.
  at.y = LandscapeHeightAt(MapUnits(at.x), MapUnits(at.z)) + height;
  atom->position = at;
}
