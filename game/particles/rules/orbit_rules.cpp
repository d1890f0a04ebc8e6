/*
 * Computes where orbiting atoms stand directly from age and stored random phases, so a position
 * never builds on the one before it. The two orbit rules share one path: fetch the atom's data,
 * get a point from OrbitPoint, then let MoveTo derive the velocity and store the position. The
 * tracer works atom by atom, while the forest rule first evaluates its curves once for the whole
 * collection. The vapour rule instead builds up a turn in the atom's orientation from step to
 * step, and needs its first update to set the starting direction.
 */
#include "game/particles/rules/orbit_rules.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/particles/atom.h"
#include "game/particles/caches.h"
#include "game/particles/collection.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"

namespace {

// Where an atom's orbit puts it at its age: the offset on the ellipsoid of
// radius r, around the origin when the collection is in world space (a
// hierarchical collection's frame already sits on its parent atom). The
// atom's phases are drawn at its first update.
struct SurfacePoint {
  TW3DVector position;
  float theta;
  float phi;
};

SurfacePoint OrbitPoint(AtomCore* atom, AtomCollection* c, OrbitAtomData* d, float r, float thetaSpeed,
                        float phiSpeed, float sx, float sy, float sz) {
  // The flag and the phases are both archived, so a loaded atom goes on along its old course
  // without drawing again. The number and order of the draws matter, because later draws of the
  // step follow them.
  if (d->firstUpdate != 0) {
    d->firstUpdate = 0;
    for (float& p : d->phase) p = PSysRandFloat(kPSysTwoPi);
  }
  const float age = atom->GetAge();
  // Wrapping keeps the angle small at great ages. Age 4 at speed 2 with phase 1 gives 9, which
  // wraps to about 2.717. A negative speed gives a negative angle, which sine and cosine take
  // equally well.
  const float theta = std::fmod(age * thetaSpeed + d->phase[0], kPSysTwoPi);
  const float phi = std::fmod(age * phiSpeed + d->phase[1], kPSysTwoPi);
  float st, ct, sp, cp;
  PSysSinCos(theta, &st, &ct);
  PSysSinCos(phi, &sp, &cp);
  // Theta is the heading about the Y axis and phi the elevation. Both at 0 give (r * sx, 0, 0);
  // phi at a quarter turn gives the pole (0, r * sy, 0). Phi runs through a full circle, so a
  // course passes over both poles.
  TW3DVector p{r * cp * ct * sx, r * sp * sy, r * cp * st * sz};
  if (c != nullptr && c->IsWorldSpace()) {
    const TW3DVector o = c->GetOrigin();
    p = {p.x + o.x, p.y + o.y, p.z + o.z};
  }
  return {p, theta, phi};
}

// The atom moved to `p`, its velocity the step's move over the step.
void MoveTo(AtomCore* atom, const TW3DVector& p) {
  const float inv = PSysStepInverse();
  // Must come before the position is overwritten, or the velocity would be zero. A move from 1 to
  // 1.5 with an inverse step of 10 gives 5. On the first update this includes the jump from the
  // atom's starting place to its orbit.
  atom->velocity = {(p.x - atom->position.x) * inv, (p.y - atom->position.y) * inv, (p.z - atom->position.z) * inv};
  atom->position = p;
}

// Rows and translation of `m` turned in one plane: (a, b) becomes
// (c·a - s·b, s·a + c·b) for the components `ia` and `ib`.
void TurnRows(TW3DMatrix& m, int ia, int ib, float s, float c) {
  for (int row = 0; row < 4; ++row) {
    float* r = &m.m[row * 3];
    // Both components are copied first because the second result needs the old value of the first.
    // Row 3 is the translation, so it swings round with the axes.
    const float a = r[ia], b = r[ib];
    r[ia] = c * a - s * b;
    r[ib] = s * a + c * b;
  }
}

// The squared length, enough for tests against zero and cheaper than a root.
float Length2(const TW3DVector& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace

void OrbitAtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(firstUpdate);
  for (float& p : phase) ar.Field(p);
}

// ---------------------------------------------------------------------------
// UR_SphereSurfaceTracer

void UR_SphereSurfaceTracer::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("ThetaSpeed", &thetaSpeed, -5, 5);
  map.AddFloatProperty("PhiSpeed", &phiSpeed, -5, 5);
  map.AddFloatProperty("SphereRadius", &sphereRadius, 5, 50);
  map.AddPointerProperty("ScaleSphereRadius", &scaleSphereRadius);
  map.AddPointerProperty("ScaleAlpha", &scaleAlpha);
  map.AddIntegerProperty("Alpha", &alpha, 0, 255);
  map.AddFloatProperty("ScaleX", &scaleX, 0, 10);
  map.AddFloatProperty("ScaleY", &scaleY, 0, 10);
  map.AddFloatProperty("ScaleZ", &scaleZ, 0, 10);
  map.AddBoolProperty("OrientToSurface", &orientToSurface);
}

void UR_SphereSurfaceTracer::ApplyToAtom(AtomCore* atom) {
  // The save type is passed in because both orbit rules share the data class: 203 here, 205 for
  // UR_ForestPath.
  auto* d = FindOrMakeAtomData<OrbitAtomData>(atom, this, kDataSaveType);
  if (d == nullptr) return;
  float r = sphereRadius;
  if (scaleSphereRadius != nullptr) r *= scaleSphereRadius->value;
  const SurfacePoint s = OrbitPoint(atom, atom->collection, d, r, thetaSpeed, phiSpeed, scaleX, scaleY, scaleZ);
  MoveTo(atom, s.position);
  int32_t a = alpha;
  if (scaleAlpha != nullptr) {
    // The product is clamped, then cut to a whole number: 0.5 of 255 is 127.5 and gives 127, while
    // 1.5 of 255 gives 255. Without a provider alpha is passed on as it is.
    a = static_cast<int32_t>(std::clamp(scaleAlpha->value * static_cast<float>(alpha), 0.0f, 255.0f));
  }
  atom->SetAlpha(a);
  if (orientToSurface) {
    // Tilt first, heading second; the two turns do not commute. The second uses the same sense as
    // OrbitPoint, so theta at a quarter turn carries +X to +Z, where the atom then stands.
    atom->SetRotationZ(kPSysHalfPi - s.phi);
    float st, ct;
    PSysSinCos(s.theta, &st, &ct);
    TurnRows(atom->orientation, 0, 2, st, ct);
  }
}

// ---------------------------------------------------------------------------
// UR_ForestPath

void UR_ForestPath::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("ThetaSpeed", &thetaSpeed, -5, 5);
  map.AddFloatProperty("PhiSpeed", &phiSpeed, -5, 5);
  map.AddFloatProperty("SphereRadius", &sphereRadius, 5, 50);
  map.AddPointerProperty("ScaleSphereRadius", &scaleSphereRadius);
  map.AddFloatProperty("ScaleX", &scaleX, 0, 10);
  map.AddFloatProperty("ScaleY", &scaleY, 0, 10);
  map.AddFloatProperty("ScaleZ", &scaleZ, 0, 10);
  map.AddFloatArrayProperty(
      "RadiusSpline", [this] { return radiusSpline.Get(); },
      [this](const std::vector<float>& v) { radiusSpline.Set(v); });
  map.AddFloatArrayProperty(
      "HeightSpline", [this] { return heightSpline.Get(); },
      [this](const std::vector<float>& v) { heightSpline.Set(v); });
}

std::string UR_ForestPath::Validate() const {
  std::string f = UpdateRule::Validate();
  // The first complaint wins: the base, then the radius curve, then the height curve.
  if (f.empty()) f = radiusSpline.Check("RadiusSpline");
  if (f.empty()) f = heightSpline.Check("HeightSpline");
  return f;
}

bool UR_ForestPath::ApplyToCollection(AtomCollection* c) {
  // The curves run on the collection's age, the angles on each atom's own age. With the default
  // curves and radius, age 0 gives a radius of 0.2 and a height of -1, and age 5 gives 1 and 6.
  const float age = c->GetAge();
  const float k = radiusSpline.Evaluate(age);
  const float height = heightSpline.Evaluate(age);
  float r = sphereRadius * k;
  if (scaleSphereRadius != nullptr) r *= scaleSphereRadius->value;
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
    auto* d = FindOrMakeAtomData<OrbitAtomData>(a, this, kDataSaveType);
    if (d == nullptr) continue;
    SurfacePoint s = OrbitPoint(a, c, d, r, thetaSpeed, phiSpeed, scaleX, scaleY, scaleZ);
    // Added before MoveTo so that the rise and fall also show in the velocity.
    s.position.y += height;
    MoveTo(a, s.position);
  }
  return true;
}

// ---------------------------------------------------------------------------
// UR_VapourEndEffect

void UR_VapourEndEffect::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddPointerProperty("ScaleFactor", &scaleFactor);
}

void UR_VapourEndEffect::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(firstUpdate);
}

void UR_VapourEndEffect::ApplyToAtom(AtomCore* atom) {
  AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
  // Without a provider the atom is left untouched and the first-update flag stays set, so the
  // starting turn is still made once one is present.
  if (d == nullptr || scaleFactor == nullptr) return;
  AtomCollection* c = atom->collection;
  if (c == nullptr) return;
  TW3DMatrix m = atom->orientation;
  const TW3DVector o = c->GetOrigin();
  if (d->firstUpdate != 0) {
    d->firstUpdate = 0;
    // The Y row tipped down from the vertical to the origin's elevation, then
    // swung round to its heading.
    float s, k;
    // Worked example: origin (3, 4, 0) has s = 0.6 and k = 0.8, so a Y row of (0, 1, 0) becomes
    // (0.6, 0.8, 0), the origin's own direction.
    PSysSinCos(kPSysHalfPi - PSysAtan2(o.y, std::sqrt(o.x * o.x + o.z * o.z)), &s, &k);
    TurnRows(m, 1, 0, s, k);
    PSysSinCos(PSysAtan2(o.z, o.x), &s, &k);
    TurnRows(m, 0, 2, s, k);
  } else {
    // Turned with the origin's direction since the last step. An origin of
    // no length has no direction, and opposite directions no single axis:
    // then the atom keeps its turn.
    const float dt = PSysStepSeconds();
    const TW3DVector v = c->GetParentVelocity();
    // The earlier origin is not stored but worked back from the parent's velocity over one step.
    const TW3DVector o0{o.x - dt * v.x, o.y - dt * v.y, o.z - dt * v.z};
    const bool moved = std::fabs(o0.x - o.x) > 0.0001f || std::fabs(o0.y - o.y) > 0.0001f ||
                       std::fabs(o0.z - o.z) > 0.0001f;
    const float lengths = Length2(o0) * Length2(o);
    const TW3DVector axis{o0.y * o.z - o0.z * o.y, o0.z * o.x - o0.x * o.z, o0.x * o.y - o0.y * o.x};
    if (moved && lengths > 0.0f && Length2(axis) > 0.0f) {
      // Rounding can push the quotient just past 1, hence the clamp. From (4, 3, 0) to (5, 0, 0)
      // it is 20 / 25 = 0.8, the sine is 0.6 and the angle about 0.644.
      const float cosine = std::clamp((o0.x * o.x + o0.y * o.y + o0.z * o.z) / std::sqrt(lengths), -1.0f, 1.0f);
      const float angle = PSysAtan2(std::sqrt(std::max(0.0f, 1.0f - cosine * cosine)), cosine);
      m.PostMultiply(AxisAngleToMatrix(angle, axis));
    }
  }
  // Written directly, so unlike MoveTo this leaves the velocity alone.
  atom->position = o;
  atom->SetMatrixRaw(m);
  atom->baseScale = scaleFactor->value;
  atom->SetAlpha(static_cast<int32_t>(std::clamp(atom->GetAge() * 30.0f, 0.0f, 255.0f)));
}
