/*
 * Draws beams by bending a spline between two points and laying a row of joint atoms along it. Two
 * create rules share this: one takes targets from the manager and follows them, the other turns
 * queued carriers into arcs that fade and expire. Both make a parent atom with one sub-collection
 * per strand. Each update sets the knots, prepares the spline and then places the joints, in that
 * order, because evaluation reads what preparation computes. End points are kept in world space on
 * the parent atom, while knots are converted to each sub-collection's frame.
 */
#include "game/particles/rules/beam_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/landscapequery.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/render_particle.h"
#include "game/particles/save.h"
#include "game/particles/target_list.h"
#include "game/particles/utilities.h"
#include "game/particles/rules/event_conditions.h"
#include "game/world/things/object.h"

namespace {

// A hostile saved spline cannot make a step allocate without bound.
constexpr int32_t kMostKnots = 64;

TW3DVector Add(const TW3DVector& a, const TW3DVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Scaled(const TW3DVector& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Length(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The parameter of point i of n; a single point sits at the start.
float Param(int32_t i, int32_t n) { return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f; }

// A parabola that is 0 at both ends and 1 in the middle: t = 0.25 gives e = -0.5 and a result of
// 0.75. Outside 0..1 it goes negative, so callers keep t in that range.
float Envelope(float t) {
  const float e = 2.0f * t - 1.0f;
  return 1.0f - e * e;
}

// The centre of a positioned thing: its ground point raised by half its
// drawn height (the display height is the game's record of it).
TW3DVector CentreOf(GameThing* thing) {
  TW3DVector p = TargetWorldPosition(thing);
  // Only an Object has a display height; other things keep their ground point. A height of 3 puts
  // the aim 1.5 above the ground.
  if (auto* o = dynamic_cast<Object*>(thing)) p.y += 0.5f * o->GetDisplayHeight();
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// CubicVectorSpline

void CubicVectorSpline::SetKnot(int32_t i, float t, const TW3DVector& value) {
  // An index outside the array is ignored and the array does not grow, so Resize has to come
  // before SetKnot.
  if (i < 0 || i >= Count()) return;
  knots[static_cast<std::size_t>(i)].t = t;
  knots[static_cast<std::size_t>(i)].value = value;
}

// Finds the second derivative at each knot by solving a tridiagonal system, one axis at a time.
// Call it after the last SetKnot and before Evaluate. Knot times must rise strictly, because their
// differences are used as divisors.
void CubicVectorSpline::Prepare() {
  const int32_t n = Count();
  for (Knot& k : knots) k.second = {0, 0, 0};
  if (n < 2) return;
  // The slope doubles as a mode switch. A value above kNaturalEnd means a free end with no
  // curvature; otherwise it is the slope to hold, here 0. Both ends share the one choice.
  const float slope0 = clampedEnds != 0 ? 0.0f : 1.0e30f;
  const float slopeN = slope0;
  std::vector<TW3DVector> u(static_cast<std::size_t>(n));
  auto at = [this](int32_t i) -> Knot& { return knots[static_cast<std::size_t>(i)]; };
  auto comp = [](TW3DVector& v, int c) -> float& { return c == 0 ? v.x : c == 1 ? v.y : v.z; };
  for (int c = 0; c < 3; ++c) {
    if (slope0 > kNaturalEnd) {
      comp(at(0).second, c) = 0.0f;
      comp(u[0], c) = 0.0f;
    } else {
      const float h = at(1).t - at(0).t;
      comp(at(0).second, c) = -0.5f;
      comp(u[0], c) = (3.0f / h) * ((comp(at(1).value, c) - comp(at(0).value, c)) / h - slope0);
    }
    for (int32_t i = 1; i < n - 1; ++i) {
      // During this sweep second holds elimination factors, not derivatives yet. With evenly
      // spaced knots sig is 0.5, so after a natural start the first inner knot gets p = 2 and a
      // factor of -0.25.
      const float sig = (at(i).t - at(i - 1).t) / (at(i + 1).t - at(i - 1).t);
      const float p = sig * comp(at(i - 1).second, c) + 2.0f;
      comp(at(i).second, c) = (sig - 1.0f) / p;
      float d = (comp(at(i + 1).value, c) - comp(at(i).value, c)) / (at(i + 1).t - at(i).t) -
                (comp(at(i).value, c) - comp(at(i - 1).value, c)) / (at(i).t - at(i - 1).t);
      d = (6.0f * d / (at(i + 1).t - at(i - 1).t) - sig * comp(u[static_cast<std::size_t>(i - 1)], c)) / p;
      comp(u[static_cast<std::size_t>(i)], c) = d;
    }
    // Left at zero for a natural end, which makes the last second derivative zero as well.
    float qn = 0.0f, un = 0.0f;
    if (!(slopeN > kNaturalEnd)) {
      const float h = at(n - 1).t - at(n - 2).t;
      qn = 0.5f;
      un = (3.0f / h) * (slopeN - (comp(at(n - 1).value, c) - comp(at(n - 2).value, c)) / h);
    }
    comp(at(n - 1).second, c) =
        (un - qn * comp(u[static_cast<std::size_t>(n - 2)], c)) / (qn * comp(at(n - 2).second, c) + 1.0f);
    // Runs from the end to the start because each value needs the finished one after it. This
    // turns the stored factors into real second derivatives.
    for (int32_t k = n - 2; k >= 0; --k)
      comp(at(k).second, c) = comp(at(k).second, c) * comp(at(k + 1).second, c) + comp(u[static_cast<std::size_t>(k)], c);
  }
}

// Leaves *out untouched when there are no knots or when the chosen pair share one time, so the
// caller must put a usable value there first, as PlaceJoints does with the joint's own position.
void CubicVectorSpline::Evaluate(float t, TW3DVector* out) const {
  const int32_t n = Count();
  if (n == 0) return;
  if (n == 1) {
    *out = knots[0].value;
    return;
  }
  int32_t lo = 0, hi = n - 1;
  if (n > 2) {
    // Bisects for the two knots around t, relying on rising times. With knots at 0, 0.25, 0.5,
    // 0.75 and 1, t = 0.6 first moves lo to 2, then hi to 3. A t beyond either end uses the
    // outermost pair.
    while (hi - lo > 1) {
      const int32_t k = (hi + lo) / 2;
      if (knots[static_cast<std::size_t>(k)].t > t) hi = k;
      else lo = k;
    }
  }
  const Knot& a0 = knots[static_cast<std::size_t>(lo)];
  const Knot& b0 = knots[static_cast<std::size_t>(hi)];
  const float h = b0.t - a0.t;
  if (h == 0.0f) return;
  const float a = (b0.t - t) / h, b = (t - a0.t) / h;
  // Both cubic terms vanish at the knots, where a and b are 0 or 1, so the curve passes through
  // the knot values and the second derivatives only shape it in between.
  const float ka = (a * a * a - a) * h * h / 6.0f, kb = (b * b * b - b) * h * h / 6.0f;
  *out = Add(Add(Scaled(a0.value, a), Scaled(b0.value, b)), Add(Scaled(a0.second, ka), Scaled(b0.second, kb)));
}

void CubicVectorSpline::Archive(GameArchive& ar) {
  ar.Field(clampedEnds);
  auto n = Count();
  ar.Count(n, kMostKnots, "a beam's spline knots");
  // A count that fails to load gives an empty spline, so the loop below has nothing to read.
  if (ar.Reading()) Resize(ar.Ok() ? n : 0);
  for (Knot& k : knots) {
    ar.Field(k.t);
    ar.Vector(k.value);
    // The derivatives are saved too, so a loaded spline can be evaluated without calling Prepare
    // again.
    ar.Vector(k.second);
  }
}

void BeamPathData::Archive(GameArchive& ar) {
  // The same calls serve loading and saving, so their order is the save layout; moving one would
  // misread existing saves.
  BaseCollectionModifierData::Archive(ar);
  spline.Archive(ar);
  ar.Field(beamIndex);
  ar.Field(beamCount);
}

// ---------------------------------------------------------------------------
// The shared shape

void BeamShape::Wiggle(TW3DVector* p, float t, float s, int32_t beamIndex) const {
  const float env = Envelope(t);
  // The index shifts each strand to its own stretch of the noise. With t = 0.5 and wiggleFreq = 4,
  // beam 0 starts from 2 and beam 1 from 3, so strands of one bundle do not coincide.
  const float base = t * wiggleFreq + static_cast<float>(beamIndex);
  const float wa = ValueNoise1Cubic(s + base);
  // The phase runs at 0.7 and 1.3 times the x rate for the other axes, which keeps them from
  // moving in step.
  const float wb = ValueNoise1Cubic(0.7f * s + base);
  const float wc = ValueNoise1Cubic(1.3f * s + base);
  p->x += wa * randomFrac * env;
  p->z += wb * randomFrac * env;
  // Noise from -1 to 1 is mapped to 0 to 1 here, so height is only ever raised: -1 adds nothing
  // and 1 adds randomFrac * env.
  p->y += (wc + 1.0f) * randomFrac * env * 0.5f;
}

void BeamShape::PlaceJoints(AtomCollection* s, const CubicVectorSpline& spline, float lo, float hi) {
  const int32_t count = s->atomCount;
  int32_t k = 0;
  for (AtomCore* a = s->atoms; a != nullptr; a = a->next, ++k) {
    // Joints are spread by their order in the list: five get 0, 0.25, 0.5, 0.75 and 1. A lone
    // joint goes to the middle, which also avoids dividing by zero.
    const float u = count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.5f;
    TW3DVector p = a->position;
    spline.Evaluate(u, &p);
    a->position = p;
    // The ends get lo and the middle gets hi. With lo = 1 and hi = 3, a joint at u = 0.25 gets 1 +
    // 0.75 * 2 = 2.5.
    a->baseScale = lo + Envelope(u) * (hi - lo);
  }
}

// ---------------------------------------------------------------------------
// UR_SimpleBeam

UR_SimpleBeam::UR_SimpleBeam(PersistentOwner* owner) : AtomCreateRule(owner) { kindFlags &= ~kRuleKeepsClosingAlive; }

void UR_SimpleBeam::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("BeamGroup", &beamGroup, -1, 25);
  map.AddIntegerProperty("MaxJointsPerFork", &maxJointsPerFork, 1, 20);
  map.AddIntegerProperty("NumSplinePoints", &numSplinePoints, 1, 10);
  map.AddIntegerProperty("NumBeams", &numBeams, 1, 10);
  map.AddFloatProperty("WiggleFreq", &shape.wiggleFreq, 0, 10);
  map.AddFloatProperty("WiggleSpeed", &wiggleSpeed, 0, 10);
  map.AddFloatProperty("SpeedV", &speedV, 0, 1);
  map.AddFloatProperty("MinHeight", &minHeight, 0, 5);
  map.AddFloatProperty("RandomFrac", &shape.randomFrac, 0, 0.2f);
  map.AddFloatProperty("ForkScaleMin", &forkScaleMin, 0, 5);
  map.AddFloatProperty("ForkScaleMax", &forkScaleMax, 0, 5);
}

// Each check runs only while no fault has been found, so the first one is reported. The limits
// also bound the work per target: at most 10 strands of 20 joints.
std::string UR_SimpleBeam::Validate() const {
  std::string f = AtomCreateRule::Validate();
  if (f.empty()) f = CheckGroup("BeamGroup", beamGroup);
  if (f.empty() && (numBeams < 0 || numBeams > 10)) f = "NumBeams must be 0..10";
  if (f.empty() && (maxJointsPerFork < 0 || maxJointsPerFork > 20)) f = "MaxJointsPerFork must be 0..20";
  if (f.empty() && (numSplinePoints < 0 || numSplinePoints > 10)) f = "NumSplinePoints must be 0..10";
  return f;
}

void UR_SimpleBeam::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(stamp);
  ParticleRef(ar, target);
  ar.Vector(targetPosition);
  ar.Vector(origin);
}

// New beams are made before the update loop, so they are shaped in the same step. After the
// close-down signal no more targets are taken, but existing beams go on being updated.
bool UR_SimpleBeam::ApplyToCollection(AtomCollection* c) {
  PSysManager* m = c->manager;
  if (m != nullptr && !m->HasSignal(kSignalCloseDown)) {
    // This loop ends because MakeBeamAtom pops a target on every call, even when it makes no atom.
    while (m->targets.Count() > 0) {
      if (!MakeBeamAtom(c)) return false;
    }
  }
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) UpdateBeams(c, a);
  return true;
}

bool UR_SimpleBeam::MakeBeamAtom(AtomCollection* c) {
  PSysManager* m = c->manager;
  // The target first, so that a target is taken even when no atom can be.
  GameThing* object = nullptr;
  // The collection's own origin is the fallback when the popped object has no position and no
  // plain position is queued.
  TW3DVector position = c->GetOrigin();
  if (m->targets.ObjectCount() > 0) {
    GameThing* first = m->targets.PopObject();
    if (dynamic_cast<GameThingWithPos*>(first) != nullptr) object = first;
    else if (m->targets.PositionCount() > 0) position = m->targets.PopPositionOnly();
  } else {
    position = m->targets.PopPositionOnly();
  }
  // The limit is tested before anything is allocated. Having no atom is not a failure: the target
  // is used up and the rule carries on.
  AtomCore* atom = MayAddAtom(c) ? AtomCore::NewAtom() : nullptr;
  if (atom == nullptr) return true;
  // One entry per strand, all in the same group: three beams in group 4 give {4, 4, 4}. The max
  // keeps a negative count from turning into a huge unsigned size.
  const std::vector<int32_t> groups(static_cast<std::size_t>(std::max(numBeams, 0)), beamGroup);
  c->AddAtomWithSubCollections(atom, groups.data(), static_cast<int32_t>(groups.size()));
  AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
  const TW3DVector origin = c->GetOrigin();
  if (d != nullptr) {
    d->origin = origin;
    if (object != nullptr) {
      d->target = object;
      d->stamp = PSysGame().GameTurn();
      d->targetPosition = CentreOf(object);
    } else {
      d->targetPosition = position;
    }
  }
  // The atom's position is in the collection's frame, while the end points in its data stay in
  // world space.
  atom->position = c->WorldToFrame(origin);
  ParticleChainCreator* cc = creator != nullptr ? creator->AsChainCreator() : nullptr;
  int32_t j = 0;
  for (AtomCollection* s = atom->subCollections; s != nullptr; s = s->next, ++j) {
    if (BeamPathData* p = FindOrMakeCollectionData<BeamPathData>(s, this, kPathSaveType)) {
      p->beamIndex = j;
      p->beamCount = numBeams;
    }
    if (cc != nullptr) {
      delete s->chain;
      s->chain = cc->CreateChain(maxJointsPerFork);
      // Ends the rule's whole step, since ApplyToCollection passes the false on and leaves later
      // targets in the list.
      if (s->chain == nullptr) return false;
      s->chain->scrollSpeed = speedV;
    }
    for (int32_t k = 0; k < maxJointsPerFork && MayAddAtom(s); ++k) {
      AtomCore* joint = AtomCore::NewAtom();
      if (joint == nullptr) break;
      s->AddAtomWithSubCollection(joint, -1);
      if (cc != nullptr) joint->renderParticle = cc->CreateChainJoint(joint, s->chain, k);
      else if (creator != nullptr) joint->renderParticle = creator->CreateRenderParticle(joint);
    }
  }
  return true;
}

// Rebuilds every knot from the current end points, so a beam follows both a moving effect and a
// moving target.
void UR_SimpleBeam::UpdateBeams(AtomCollection* c, AtomCore* atom) {
  AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
  if (d == nullptr) return;
  if (d->target != nullptr) {
    if (d->target->IsActive() == 1) {
      d->stamp = PSysGame().GameTurn();
      d->targetPosition = CentreOf(d->target);
    } else {
      // An inactive target is let go, but targetPosition keeps its last value, so the beam stays
      // aimed at where the target was.
      d->target = nullptr;
    }
  }
  const TW3DVector origin = c->GetOrigin();
  d->origin = origin;
  const float phase = c->GetAge() * wiggleSpeed;
  const float strength = c->manager != nullptr ? c->manager->strength : 1.0f;
  for (AtomCollection* s = atom->subCollections; s != nullptr; s = s->next) {
    BeamPathData* p = FindOrMakeCollectionData<BeamPathData>(s, this, kPathSaveType);
    if (p == nullptr) continue;
    const int32_t n = std::max(numSplinePoints, 0);
    p->spline.Resize(n);
    for (int32_t i = 0; i < n; ++i) {
      const float t = Param(i, n);
      TW3DVector at = Add(origin, Scaled(Sub(d->targetPosition, origin), t));
      // The two ends stay exact, so a beam of two knots is straight. Points between them are kept
      // at least minHeight above the land: with land at 10 and minHeight 2, a point at 11 is
      // lifted to 12.
      if (i > 0 && i < n - 1) {
        shape.Wiggle(&at, t, phase, p->beamIndex);
        const float ground = LandscapeHeightAt(ConditionMapUnits(at.x), ConditionMapUnits(at.z)) + minHeight;
        if (at.y < ground) at.y = ground;
      }
      p->spline.SetKnot(i, t, s->WorldToFrame(at));
    }
    p->spline.Prepare();
    BeamShape::PlaceJoints(s, p->spline, strength * forkScaleMin, strength * forkScaleMax);
  }
}

// ---------------------------------------------------------------------------
// UR_PlasmaInf

void UR_PlasmaInf::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Vector(start);
  ar.Vector(end);
  ar.Vector(startDirection);
  ar.Vector(startDirection);
  ar.Vector(endDirection);
  ar.Field(duration);
  ar.Field(speedFactor);
  ar.Field(intensity);
}

// ---------------------------------------------------------------------------
// UR_Plasma

UR_Plasma::UR_Plasma(PersistentOwner* owner) : AtomCreateRule(owner) { kindFlags &= ~kRuleKeepsClosingAlive; }

void UR_Plasma::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("ScaleTangents", &scaleTangents, 0, 5);
  map.AddFloatProperty("RandomTangents", &randomTangents, 0, 0.8f);
  map.AddIntegerProperty("JointsPerArc", &jointsPerArc, 5, 20);
  map.AddPointerProperty("ChainCreator", &chainCreator);
  map.AddIntegerProperty("MaxAlpha", &maxAlpha, 50, 255);
  map.AddIntegerProperty("BeamGroup", &beamGroup, -1, 25);
  map.AddIntegerProperty("NumSplinePoints", &numSplinePoints, 1, 10);
  map.AddIntegerProperty("NumBeams", &numBeams, 1, 10);
  map.AddFloatProperty("WiggleFreq", &shape.wiggleFreq, 0, 10);
  map.AddFloatProperty("WiggleSpeed", &wiggleSpeed, 0, 10);
  map.AddFloatProperty("SpeedV", &speedV, 0, 1);
  map.AddFloatProperty("RandomFrac", &shape.randomFrac, 0, 0.2f);
  map.AddFloatProperty("ForkScaleMin", &forkScaleMin, 0, 5);
  map.AddFloatProperty("ForkScaleMax", &forkScaleMax, 0, 5);
}

std::string UR_Plasma::Validate() const {
  std::string f = AtomCreateRule::Validate();
  if (f.empty()) f = CheckGroup("BeamGroup", beamGroup);
  if (f.empty() && (numBeams < 0 || numBeams > 10)) f = "NumBeams must be 0..10";
  if (f.empty() && (jointsPerArc < 0 || jointsPerArc > 20)) f = "JointsPerArc must be 0..20";
  if (f.empty() && (numSplinePoints < 0 || numSplinePoints > 10)) f = "NumSplinePoints must be 0..10";
  return f;
}

void UR_Plasma::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Vector(start);
  ar.Vector(end);
  ar.Vector(startDirection);
  ar.Vector(endDirection);
  ar.Field(duration);
  ar.Field(speedFactor);
  ar.Field(intensity);
}

// The constant is 1/255, which brings the product of two 0..255 values back into that range.
// Intensity 200, most 100 and f = 0.25 give 200 * 100 * 0.75 / 255 = 58.8, cut to 58. Clamping f
// keeps the envelope from going negative, so an arc past its duration has alpha 0.
uint8_t UR_Plasma::ArcAlpha(uint8_t intensity, int32_t most, float f) {
  f = std::clamp(f, 0.0f, 1.0f);
  const float a = static_cast<float>(intensity) * static_cast<float>(most) * Envelope(f) * 0.003921569f;
  return static_cast<uint8_t>(std::clamp(a, 0.0f, 255.0f));
}

bool UR_Plasma::ApplyToCollection(AtomCollection* c) {
  // MakeArcAtom uses creator without testing it, so this check has to come first.
  if (creator == nullptr) return false;
  PSysManager* m = c->manager;
  if (m != nullptr) {
    while (m->targets.ObjectCount() > 0) {
      // The object is popped before its type is tested, so one of another kind is dropped and
      // cannot stall the loop. Plain positions stay in the list.
      auto* carrier = dynamic_cast<UR_PlasmaInf*>(m->targets.PopObject());
      if (carrier == nullptr) continue;
      MakeArcAtom(c, *carrier);
      // The carrier can go now because MakeArcAtom has copied its values into the atom's own data.
      carrier->Delete();
    }
  }
  for (AtomCore* a = c->atoms; a != nullptr;) {
    // Read before the body runs, because removing the atom makes its next link unusable.
    AtomCore* following = a->next;
    AtomData* d = FindOrMakeAtomData<AtomData>(a, this);
    if (d != nullptr) {
      // The parent outlives its duration by kLinger before it is removed together with its
      // strands.
      if (a->GetAge() > d->duration + kLinger) {
        c->RemoveAtom(a);
      } else {
        for (AtomCollection* s = a->subCollections; s != nullptr; s = s->next) UpdateArc(s, *d, s->GetAge());
      }
    }
    a = following;
  }
  return true;
}

void UR_Plasma::MakeArcAtom(AtomCollection* c, const UR_PlasmaInf& carrier) {
  AtomCore* atom = MayAddAtom(c) ? AtomCore::NewAtom() : nullptr;
  if (atom == nullptr) return;
  const std::vector<int32_t> groups(static_cast<std::size_t>(std::max(numBeams, 0)), beamGroup);
  c->AddAtomWithSubCollections(atom, groups.data(), static_cast<int32_t>(groups.size()));
  // The parent is drawn by creator, while the joints below come from chainCreator; the beam rule
  // gives its parent no particle.
  atom->renderParticle = creator->CreateRenderParticle(atom);
  if (AtomData* d = FindOrMakeAtomData<AtomData>(atom, this)) {
    d->start = carrier.start;
    d->end = carrier.end;
    d->startDirection = carrier.startDirection;
    d->endDirection = carrier.endDirection;
    d->duration = carrier.duration;
    d->speedFactor = carrier.speedFactor;
    d->intensity = carrier.intensity;
  }
  atom->position = c->WorldToFrame(carrier.start);
  ParticleChainCreator* cc = chainCreator != nullptr ? chainCreator->AsChainCreator() : nullptr;
  PSysManager* m = c->manager;
  GPlayer* player = m != nullptr ? m->player : nullptr;
  // White stands in when there is no player or the player is the neutral one.
  const uint32_t colour =
      player != nullptr && player != PSysGame().NeutralPlayer() ? PSysGame().PlayerColourValue(player) : 0xFFFFFFFFu;
  int32_t j = 0;
  for (AtomCollection* s = atom->subCollections; s != nullptr; s = s->next, ++j) {
    if (cc == nullptr) continue;
    if (BeamPathData* p = FindOrMakeCollectionData<BeamPathData>(s, this, kPathSaveType)) {
      p->beamIndex = j;
      p->beamCount = numBeams;
    }
    delete s->chain;
    s->chain = cc->CreateChain(jointsPerArc);
    // A missing chain costs only this strand, where MakeBeamAtom gives up altogether.
    if (s->chain == nullptr) continue;
    s->chain->scrollSpeed = carrier.speedFactor * speedV;
    for (int32_t k = 0; k < jointsPerArc && MayAddAtom(s); ++k) {
      AtomCore* joint = AtomCore::NewAtom();
      if (joint == nullptr) break;
      s->AddAtomWithSubCollection(joint, -1);
      joint->renderParticle = cc->CreateChainJoint(joint, s->chain, k);
      // Only the colour bits are replaced and the joint keeps its own alpha byte: 0x80FFFFFF with
      // a colour of 0xFF102030 becomes 0x80102030.
      joint->colour = (joint->colour & 0xFF000000u) | (colour & 0x00FFFFFFu);
    }
  }
}

void UR_Plasma::UpdateArc(AtomCollection* s, const AtomData& d, float age) {
  // A duration of zero or less counts as finished, which avoids the division and gives alpha 0.
  const float f = d.duration > 0.0f ? age / d.duration : 1.0f;
  s->alpha = ArcAlpha(d.intensity, maxAlpha, f);
  const float span = Length(Sub(d.start, d.end));
  TW3DVector r0, r1;
  // Drawn afresh on each call, so with randomTangents above 0 the arc changes its bend every step.
  // Both draws come before the early return below, so the count of random numbers used does not
  // depend on the path data.
  PSysRandInUnitSphere(&r0);
  PSysRandInUnitSphere(&r1);
  // Scaling by the span makes short and long arcs bend alike: a unit direction, span 10 and
  // scaleTangents 0.5 give a tangent of length 5 before any random part.
  const TW3DVector t0 = Scaled(Add(d.startDirection, Scaled(r0, randomTangents)), span * scaleTangents);
  const TW3DVector t1 = Scaled(Add(d.endDirection, Scaled(r1, randomTangents)), span * scaleTangents);
  // Coefficients of a Hermite cubic, c3 * t^3 + c2 * t^2 + t0 * t + start. At t = 1 the terms add
  // up to end with slope t1, so the arc meets both end points whatever the tangents are.
  const TW3DVector c3 = Add(Add(Scaled(d.start, 2.0f), Scaled(d.end, -2.0f)), Add(t0, t1));
  const TW3DVector c2 = Sub(Add(Scaled(d.start, -3.0f), Scaled(d.end, 3.0f)), Add(Scaled(t0, 2.0f), t1));
  BeamPathData* p = FindOrMakeCollectionData<BeamPathData>(s, this, kPathSaveType);
  if (p == nullptr) return;
  const int32_t n = std::max(numSplinePoints, 0);
  p->spline.Resize(n);
  const float phase = s->GetAge() * d.speedFactor * wiggleSpeed;
  for (int32_t i = 0; i < n; ++i) {
    const float t = Param(i, n);
    TW3DVector at = Add(Add(Add(Scaled(c3, t * t * t), Scaled(c2, t * t)), Scaled(t0, t)), d.start);
    if (i > 0 && i < n - 1) shape.Wiggle(&at, t, phase, p->beamIndex);
    p->spline.SetKnot(i, t, s->WorldToFrame(at));
  }
  p->spline.Prepare();
  // The scales are used as they are, without the manager's strength that UpdateBeams multiplies
  // in.
  BeamShape::PlaceJoints(s, p->spline, forkScaleMin, forkScaleMax);
}
