/*
 * Four rules that move or turn the atoms of one collection, taking the atom list's order as the
 * order along the chain or ring. Flocking and the rope steer velocities and then move the atoms;
 * the articulated chain pushes its inner atoms towards a straight line; the ring spin sets
 * matrices only, from the collection's age. Where atoms depend on one another, the new velocities
 * or pushes are worked out from the old positions before the atoms move. The static buffers are
 * scratch space refilled in each use, while what must last between steps sits in the collection
 * data and is archived.
 */
#include "game/particles/rules/chain_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/target_list.h"

namespace {

TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Add(const TW3DVector& a, const TW3DVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TW3DVector Scaled(const TW3DVector& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Dot(const TW3DVector& a, const TW3DVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// `v` over its length; the zero vector stays zero.
TW3DVector Unit(const TW3DVector& v) {
  const float l2 = Dot(v, v);
  // Written as a negated test so that a NaN length also gives the zero vector.
  if (!(l2 > 0.0f)) return {0, 0, 0};
  return Scaled(v, 1.0f / std::sqrt(l2));
}

// A random point of the unit ball, by the step's source.
TW3DVector InBall() {
  TW3DVector v{0, 0, 0};
  PSysRandInUnitSphere(&v);
  return v;
}

// Shared by every rope: one place per atom, grown to the longest rope seen
// and never shrunk, so that a steady rope allocates nothing a step.
std::vector<TW3DVector>& Scratch() {
  static std::vector<TW3DVector> places;
  return places;
}

}  // namespace

// ---------------------------------------------------------------------------
// UR_Flocking

void UR_Flocking::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("K_VelocityMatching", &kVelocityMatching, 0, 5);
  map.AddFloatProperty("K_CentralAttraction", &kCentralAttraction, 0, 5);
  map.AddFloatProperty("K_NeighbourAvoidance", &kNeighbourAvoidance, 0, 5);
  map.AddFloatProperty("K_NeighbourAccn", &kNeighbourAccn, 0, 5);
  map.AddFloatProperty("K_Damping", &kDamping, 0, 5);
  map.AddFloatProperty("K_FlockDamping", &kFlockDamping, 0, 5);
  map.AddFloatProperty("K_IdealVel", &kIdealVel, 0, 5);
  map.AddFloatProperty("F_MaxAccn", &maxAccn, 0, 20);
  map.AddFloatProperty("F_MaxVel", &maxVel, 0, 100);
  map.AddFloatProperty("ScaleModifier", &scaleModifier, 0, 10);
  map.AddBoolProperty("NeighbourAccnInvert", &neighbourAccnInvert);
  // The three law selectors keep only the laws there are (0, 1, 2).
  auto law = [&map](const char* name, int32_t* value) {
    // Both lambdas hold the member's address by value, so they outlive this call but must not
    // outlive the rule. A selector outside 0 to 2 is ignored and the old one stays.
    map.AddGetSetIntegerProperty(
        name, [value] { return *value; },
        [value](int32_t x) {
          if (x >= 0 && x <= 2) *value = x;
        },
        "FLOAT");
  };
  law("AxisChosen", &axisChosen);
  law("NeghbourAccnType", &neighbourAccnType);
  map.AddBoolProperty("F_InvertAccn", &invertAccn);
  map.AddFloatProperty("GravityForBanking", &gravityForBanking, 0, 20);
  map.AddFloatProperty("ReducePitchBy", &reducePitchBy, 0, 5);
  map.AddBoolProperty("SpriteRotation", &spriteRotation);
  law("IdealVelAccnType", &idealVelAccnType);
  map.AddBoolProperty("F_InvertAccnIdealVel", &invertAccnIdealVel);
  map.AddPointerProperty("LocalScaleFP", &localScale);
}

void UR_Flocking::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(firstUpdate);
  ar.Vector(drift);
}

// The strength for a distance: constant, linear or square by `law`, growing when `direct` and
// falling off otherwise. Distance 2 at scale 1 under law 2 gives 4 direct and 0.25 inverse. The
// floor of 0.01 keeps the inverse finite for atoms at one place: at most 10,000 there.
float UR_Flocking::Law(int32_t law, bool direct, float d, float scale) {
  const float x = std::max(d, 0.01f) * scale;
  const float v = law == 0 ? 1.0f : law == 1 ? x : x * x;
  if (direct) return v;
  // A scale of 0 makes every distance 0: no finite strength, so none.
  return v > 0.0f ? 1.0f / v : 0.0f;
}

bool UR_Flocking::ApplyToCollection(AtomCollection* c) {
  int32_t n = 0;
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) ++n;
  if (n == 0) return true;
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return true;
  const float dt = PSysStepSeconds();
  const TW3DVector oldDrift = d->drift;
  const TW3DVector origin = c->GetOriginInFrame();
  TW3DVector meanV{0, 0, 0}, meanP{0, 0, 0};
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
    meanV = Add(meanV, a->velocity);
    meanP = Add(meanP, a->position);
  }
  const float share = 1.0f / static_cast<float>(n);
  meanV = Scaled(meanV, share);
  meanP = Scaled(meanP, share);
  const TW3DVector toOrigin = Sub(origin, meanP);
  // The invert flag is passed as `direct`: set, the pull grows with the distance from the origin;
  // clear, it falls off. The other two invert flags work the same way.
  const float pull = Law(idealVelAccnType, invertAccnIdealVel, std::sqrt(Dot(toOrigin, toOrigin)), scaleModifier) *
                     kIdealVel;
  // The drift is the flock's common velocity. It loses a share to damping and gains a pull towards
  // the collection's origin, which is zero when the mean position is already there.
  d->drift = Add(Scaled(oldDrift, 1.0f - dt * kFlockDamping), Scaled(Unit(toOrigin), dt * pull));
  const float s = localScale != nullptr ? localScale->value : 1.0f;
  // A lone atom has no neighbour to steer by, and `nearest` would stay null below. It keeps its
  // velocity and still moves in the last loop.
  if (n > 1) {
    for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
      TW3DVector neighbours{0, 0, 0};
      const AtomCore* nearest = nullptr;
      float nearest2 = 0.0f;
      for (const AtomCore* b = c->atoms; b != nullptr; b = b->next) {
        if (b == a) continue;
        const TW3DVector to = Sub(b->position, a->position);
        const float d2 = Dot(to, to);
        neighbours = Add(neighbours, Scaled(Unit(to), Law(neighbourAccnType, neighbourAccnInvert, s * std::sqrt(d2),
                                                          scaleModifier)));
        if (nearest == nullptr || d2 < nearest2) {
          nearest = b;
          nearest2 = d2;
        }
      }
      neighbours = Scaled(neighbours, kNeighbourAccn * share);
      const TW3DVector toNearest = Sub(nearest->position, a->position);
      const TW3DVector avoid =
          Scaled(Unit(toNearest), kNeighbourAvoidance * Law(2, false, s * std::sqrt(nearest2), scaleModifier));
      const TW3DVector toCentre = Sub(meanP, a->position);
      const TW3DVector centre = Scaled(
          Unit(toCentre), kCentralAttraction * Law(axisChosen, invertAccn, std::sqrt(Dot(toCentre, toCentre)),
                                                   scaleModifier));
      // Stored velocities include the drift added last step. It is taken off here so that damping
      // acts on the atom's own motion, and the new drift is added back once.
      const TW3DVector own = Sub(a->velocity, oldDrift);
      const TW3DVector match = Scaled(Sub(meanV, own), kVelocityMatching * s);
      TW3DVector acc = Add(Add(Sub(centre, avoid), match), neighbours);
      const float acc2 = Dot(acc, acc);
      if (acc2 > maxAccn * maxAccn) acc = Scaled(acc, maxAccn / std::sqrt(acc2));
      TW3DVector v = Add(Add(Scaled(own, 1.0f - dt * kDamping), Scaled(acc, dt)), d->drift);
      const float v2 = Dot(v, v);
      // The limit comes after the drift is added, so it holds for the whole velocity: at maxVel 10
      // a speed of 25 is scaled by 0.4.
      if (v2 > maxVel * maxVel) v = Scaled(v, maxVel / std::sqrt(v2));
      // A sprite is turned when drawn, from its velocity and the view.
      if (!spriteRotation) Bank(a, v, dt > 0.0f ? Scaled(Sub(v, a->velocity), 1.0f / dt) : TW3DVector{0, 0, 0});
      // Stored only after Bank, whose acceleration is the change from the old velocity. Writing it
      // inside the loop is harmless to later atoms, which read the others' positions and the means
      // taken beforehand, not their velocities.
      a->velocity = v;
    }
  }
  // Moving the atoms in a loop of their own keeps the distances above independent of the list
  // order.
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) a->position = Add(a->position, Scaled(a->velocity, dt));
  return true;
}

void UR_Flocking::Bank(AtomCore* atom, const TW3DVector& v, const TW3DVector& a) const {
  const float yaw = PSysAtan2(v.z, v.x);
  const float h = std::sqrt(v.x * v.x + v.z * v.z);
  const float pitch = PSysAtan2(v.y, h) * reducePitchBy;
  // The part of the acceleration across the horizontal heading. For v = (10, 0, 0) and a = (0, 0,
  // 5) it is 5, and with a gravity of 5 the bank is 45 degrees. Straight up or down there is no
  // heading and so no side.
  const float side = h > 0.0f ? (a.z * v.x - a.x * v.z) / h : 0.0f;
  // atan(side / g), with no gravity a full quarter turn to the side.
  const float bank = PSysAtan2(side, gravityForBanking);
  // A quarter turn first: the atom's Z axis along x, its X axis along -z.
  TW3DMatrix m{{0, 0, -1, 0, 1, 0, 1, 0, 0, 0, 0, 0}};
  // The order matters. The atom's Z axis starts along x, so the turn about x rolls it about its
  // own heading; the turn about z then raises the nose and the one about y swings it round. With
  // reducePitchBy at 1, Z ends up along the velocity.
  float sn, cs;
  PSysSinCos(bank, &sn, &cs);
  for (int row = 0; row < 3; ++row) {
    float* r = &m.m[row * 3];
    const float y = r[1], z = r[2];
    r[1] = y * cs + z * sn;
    r[2] = z * cs - y * sn;
  }
  PSysSinCos(-pitch, &sn, &cs);
  for (int row = 0; row < 3; ++row) {
    float* r = &m.m[row * 3];
    const float x = r[0], y = r[1];
    r[0] = x * cs + y * sn;
    r[1] = y * cs - x * sn;
  }
  PSysSinCos(yaw, &sn, &cs);
  for (int row = 0; row < 3; ++row) {
    float* r = &m.m[row * 3];
    const float x = r[0], z = r[2];
    r[0] = x * cs - z * sn;
    r[2] = x * sn + z * cs;
  }
  atom->SetMatrixRaw(m);
}

bool UR_Flocking::AdjustDrawnAtom(const AtomCollection& collection, const AtomCore& atom, const PSysDrawView& view,
                                  PSysDrawAdjust* adjust) const {
  // A lone atom is never steered, so never turned.
  if (!spriteRotation || collection.atoms == nullptr || collection.atoms->next == nullptr) return false;
  const TW3DVector& v = atom.velocity;
  const float x = v.x * view.view.m[0] + v.y * view.view.m[3] + v.z * view.view.m[6];
  const float y = v.x * view.view.m[1] + v.y * view.view.m[4] + v.z * view.view.m[7];
  adjust->turned = true;
  // Motion along the view's +y gives -90 + 90 = 0 degrees, so the sprite is unturned; motion along
  // +x gives a quarter turn.
  adjust->rotationY = PSysAtan2(-y, x) + kPSysHalfPi;
  return true;
}

// ---------------------------------------------------------------------------
// UR_Rope

void UR_Rope::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("RopeLength", &ropeLength, 0, 100);
  map.AddFloatProperty("Stiffness", &stiffness, 0, 2);
  map.AddFloatProperty("Damping", &damping, 0, 2);
  map.AddFloatProperty("Gravity", &gravity, 0, 10);
  map.AddFloatProperty("AverageDirections", &averageDirections, 0, 1);
  map.AddFloatProperty("TimeSlowdown", &timeSlowdown, 0, 10);
}

// The value is used as a blend weight beside 1 minus itself, so it must stay within 0 to 1.
void UR_Rope::AfterLoad() { averageDirections = std::clamp(averageDirections, 0.0f, 1.0f); }

void UR_Rope::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  // Saved so that a loaded rope is not scattered again and keeps its rest direction.
  ar.Field(firstUpdate);
  ar.Vector(rest);
}

bool UR_Rope::ApplyToCollection(AtomCollection* c) {
  AtomCore* parent = c->parentAtom;
  // The rope hangs from its parent atom and needs at least one link; this also keeps n - 1 above
  // zero in the segment length.
  if (parent == nullptr || c->atoms == nullptr || c->atoms->next == nullptr) return false;
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return true;
  if (d->firstUpdate != 0) {
    d->firstUpdate = 0;
    d->rest = InBall();
    for (AtomCore* a = c->atoms; a != nullptr; a = a->next) a->position = Add(a->position, Scaled(InBall(), 20.0f));
  }
  // A rope with time stopped holds still (its velocities would be moves
  // over no time).
  const float h = PSysStepSeconds() * timeSlowdown;
  if (!(h > 0.0f)) return true;
  const float inv = 1.0f / h;
  int32_t n = 0;
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) ++n;
  const float seg = ropeLength / static_cast<float>(n - 1);
  // The rest direction turned with the parent.
  const float* m = parent->orientation.m;
  TW3DVector dir{d->rest.x * m[0] + d->rest.y * m[3] + d->rest.z * m[6],
                 d->rest.x * m[1] + d->rest.y * m[4] + d->rest.z * m[7],
                 d->rest.x * m[2] + d->rest.y * m[5] + d->rest.z * m[8]};
  dir = Unit(dir);
  AtomCore* first = c->atoms;
  // The velocity is taken before the position is overwritten, since it is the parent's move over
  // the step.
  first->velocity = Scaled(Sub(parent->position, first->position), inv);
  first->position = parent->position;
  std::vector<TW3DVector>& before = Scratch();
  if (before.size() < static_cast<std::size_t>(n)) before.resize(static_cast<std::size_t>(n));
  int32_t i = 0;
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) before[static_cast<std::size_t>(i++)] = a->position;
  // Each atom is sprung towards a point one segment beyond its predecessor along `dir`. Only
  // velocities change here, so the links are still measured on the old positions, apart from the
  // first atom, which is already on the parent.
  for (AtomCore* u = first; u->next != nullptr; u = u->next) {
    AtomCore* a = u->next;
    const TW3DVector target = Add(u->position, Scaled(dir, seg));
    TW3DVector acc = Add(Scaled(a->velocity, -damping), Scaled(Sub(target, a->position), stiffness));
    acc.y -= gravity;
    a->velocity = Add(a->velocity, Scaled(acc, h));
    // The direction handed to the next link. At weight 0 the whole rope aims along the turned rest
    // direction; at 1 each link aims to carry on the line of the one before it.
    dir = Add(Scaled(Unit(Sub(a->position, u->position)), averageDirections), Scaled(dir, 1.0f - averageDirections));
  }
  for (AtomCore* a = first->next; a != nullptr; a = a->next) a->position = Add(a->position, Scaled(a->velocity, h));
  // Brings each link back to the segment length, keeping its direction. It must run from the first
  // atom down, because each atom is placed from a predecessor that is already corrected.
  for (AtomCore* u = first; u->next != nullptr; u = u->next) {
    AtomCore* a = u->next;
    a->position = Add(u->position, Scaled(Unit(Sub(a->position, u->position)), seg));
  }
  i = 1;
  // Velocities are rebuilt from the distance really moved, so the length correction counts in the
  // next step's damping and motion. The index starts at 1 because place 0 is the first atom's.
  for (AtomCore* a = first->next; a != nullptr; a = a->next)
    a->velocity = Scaled(Sub(a->position, before[static_cast<std::size_t>(i++)]), inv);
  return true;
}

// ---------------------------------------------------------------------------
// UR_Articulate

void UR_Articulate::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("K_Spring", &kSpring, 0, 5);
}

void UR_Articulate::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(firstUpdate);
}

// The turn between p to e and e to s: 0 for a straight run, pi for one folded back. From (0, 0, 0)
// by (1, 0, 0) to (1, 1, 0) it is a quarter turn. A link of no length counts as straight.
float UR_Articulate::BendAngle(const TW3DVector& p, const TW3DVector& e, const TW3DVector& s) {
  const TW3DVector in = Sub(e, p), out = Sub(s, e);
  const float lengths = Dot(in, in) * Dot(out, out);
  if (!(lengths > 0.0f)) return 0.0f;
  // Rounding can carry the quotient just past 1, which would put a negative number under the root
  // below.
  const float cosine = std::clamp(Dot(in, out) / std::sqrt(lengths), -1.0f, 1.0f);
  return PSysAtan2(std::sqrt(std::max(0.0f, 1.0f - cosine * cosine)), cosine);
}

bool UR_Articulate::ApplyToCollection(AtomCollection* c) {
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return true;
  if (d->firstUpdate != 0) {
    d->firstUpdate = 0;
    for (AtomCore* a = c->atoms; a != nullptr; a = a->next) a->position = Add(a->position, Scaled(InBall(), 20.0f));
  }
  const float dt = PSysStepSeconds();
  struct Push {
    TW3DVector gradient;
    float rate;
  };
  // Every push is worked out before any atom moves.
  static std::vector<Push> pushes;
  pushes.clear();
  for (AtomCore* e = c->atoms; e != nullptr; e = e->next) {
    Push push{{0, 0, 0}, 0.0f};
    if (e->prev != nullptr && e->next != nullptr) {
      const TW3DVector p = e->prev->position, s = e->next->position;
      const float bend = BendAngle(p, e->position, s);
      float g[3];
      for (int k = 0; k < 3; ++k) {
        TW3DVector probe = e->position;
        (k == 0 ? probe.x : k == 1 ? probe.y : probe.z) += kProbe;
        // Positive where a small move along this axis lessens the bend, so the push straightens
        // the chain. The difference is not divided by kProbe, so changing the probe also changes
        // the strength of the push.
        g[k] = std::fabs(bend) - std::fabs(BendAngle(p, probe, s));
      }
      push.gradient = {g[0], g[1], g[2]};
      if (dt > 0.0f) {
        // The bend if this atom alone moved on for one step, with its neighbours held; the change
        // over dt is its bending rate.
        const float predicted = BendAngle(p, Add(e->position, Scaled(e->velocity, dt)), s);
        push.rate = std::fabs(bend - predicted) / dt;
      }
    }
    // The end atoms get a zero push as well, so that the index in the next loop stays in step with
    // the atoms.
    pushes.push_back(push);
  }
  std::size_t i = 0;
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next, ++i) {
    // The faster the bend changes, the less velocity is kept, down to none. At rate 0, as at the
    // ends, all of it is kept.
    const float w = std::clamp(1.0f - pushes[i].rate * kAngularDamping, 0.0f, 1.0f);
    a->velocity = Add(Scaled(a->velocity, w), Scaled(pushes[i].gradient, kSpring));
    a->position = Add(a->position, Scaled(a->velocity, dt));
  }
  return true;
}

// ---------------------------------------------------------------------------
// UR_RingSpin

void UR_RingSpin::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("AngularVelocity", &angularVelocity, 0, 1);
  map.AddFloatProperty("PercentToUse", &percentToUse, 0, 100);
  map.AddIntegerProperty("NRevols", &nRevols, 0, 10);
}

// Maps the cycle fraction p to an atom's share of the turning. In a full spread of three atoms the
// first has power 1 and the middle one g = 0.75 and power 2, so at p = 0.25 they stand at 0.25 and
// 0.125. The atoms meet at the start, at half and at the end of the cycle.
float UR_RingSpin::Eased(int32_t i, int32_t n, float q, float p) {
  const float g = n > 1 ? 0.5f * (1.0f + q * static_cast<float>(i) / static_cast<float>(n - 1)) : 0.5f;
  // The gain's power: 1 for the first atom, growing without bound as g
  // nears 1 (the last atom of a full spread waits, then jumps round at the
  // half-cycle).
  const float power = PSysLog(1.0f - g) / PSysLog(0.5f);
  auto raised = [power](float x) {
    if (!(x > 0.0f)) return 0.0f;
    if (x >= 1.0f) return 1.0f;
    return PSysPow(x, power);
  };
  return p < 0.5f ? 0.5f * raised(2.0f * p) : 1.0f - 0.5f * raised(2.0f - 2.0f * p);
}

bool UR_RingSpin::ApplyToCollection(AtomCollection* c) {
  // angularVelocity acts as seconds per turn: 2 turns at 0.5 make a cycle of 1 s, and at age 1.25
  // p is 0.25. As nRevols is whole, the wrap from the end of a cycle to its start leaves no
  // visible jump.
  const float period = static_cast<float>(nRevols) * angularVelocity;
  // No cycle (no turns or no time a turn): the ring stands at its start.
  const float p = period > 0.0f ? std::fmod(c->GetAge(), period) / period : 0.0f;
  const float q = std::clamp(percentToUse * 0.01f, 0.0f, 1.0f);
  int32_t n = 0;
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) ++n;
  int32_t i = 0;
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next, ++i) {
    const float angle = Eased(i, n, q, p) * static_cast<float>(nRevols) * kPSysTwoPi;
    float s, k;
    PSysSinCos(angle, &s, &k);
    // A turn about the y axis with k as the cosine; the atoms' positions are not touched.
    a->SetMatrixRaw(TW3DMatrix{{k, 0, s, 0, 1, 0, -s, 0, k, 0, 0, 0}});
  }
  return true;
}
