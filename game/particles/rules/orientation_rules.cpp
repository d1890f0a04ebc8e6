/*
 * Turns, scales and moves atoms from their velocity, their age or a curve over time. Rules that
 * need memory keep it in a per-atom data object, whose first flag makes them capture their
 * starting values once; the Archive methods store those values so that a loaded atom carries on.
 * Effects that depend on the camera are worked out in AdjustDrawnAtom, which changes only the
 * drawing adjustment and not the atom. The spin and timed-change bases hold the timing and hand
 * the actual write to a virtual method of the subclass. KeyPointCurve prepares its spline when
 * set, so evaluating it is a search and one cubic.
 */
#include "game/particles/rules/orientation_rules.h"

#include <cmath>

#include "game/particles/collection.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/save.h"
#include "game/particles/target_list.h"

namespace {

// A value that is not a number fails both tests and comes back unchanged.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Rotates the three rows and the translation of m in the plane of axes (i, j):
// (r_i, r_j) = (c r_i + s r_j, c r_j - s r_i).
void TurnRows(TW3DMatrix& m, int i, int j, float c, float s) {
  for (int row = 0; row < 4; ++row) {
    float* r = &m.m[row * 3];
    // The old pair is copied because both results need both values. Note that the cosine comes
    // before the sine in this parameter list.
    const float a = r[i], b = r[j];
    r[i] = c * a + s * b;
    r[j] = c * b - s * a;
  }
}

}  // namespace

void UR_OrientWithVelocity::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddIntegerProperty("AlignAxis", &alignAxis, 0, 2);
  map.AddFloatProperty("SpinSpeed", &spinSpeed, 0, 2);
  map.AddFloatProperty("SmoothFactor", &smoothFactor, 0, 1);
  map.AddFloatProperty("ProportionDefault", &proportionDefault, 0, 1);
}

void UR_OrientWithVelocity::ApplyToAtom(AtomCore* atom) {
  AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
  if (d == nullptr) return;
  const TW3DVector& v = atom->velocity;
  if (d->first != 0) {
    d->first = 0;
    // Starting from the present velocity avoids a swing up from zero on the first step; the blend
    // below then changes nothing.
    d->smoothed = v;
    d->phase = PSysRandFloat(6.2831855f);
  }
  // Blends by a fixed share per update, whatever the step length. From 0 towards 8 with a factor
  // of 0.25 it gives 2, then 3.5. A factor of 0 keeps the first velocity, 1 follows at once.
  d->smoothed.Set(d->smoothed.x + smoothFactor * (v.x - d->smoothed.x),
                  d->smoothed.y + smoothFactor * (v.y - d->smoothed.y),
                  d->smoothed.z + smoothFactor * (v.z - d->smoothed.z));
  // Points against the motion, with an upward bias. At rest only the bias is left, so the atom
  // stands upright; velocity (3, 0, 0) with a bias of 1 gives (-3, 1, 0).
  TW3DVector dir{-d->smoothed.x, proportionDefault - d->smoothed.y, -d->smoothed.z};
  // No direction, nothing to normalise: the atom keeps its last matrix.
  if (dir.x == 0.0f && dir.y == 0.0f && dir.z == 0.0f) return;
  dir.Normalise();
  // Built afresh from the identity on each update, so rounding errors do not pile up.
  TW3DMatrix m{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  float s, c;
  // This turn and the heading turn after it bring the Y row onto dir. For dir (0.6, 0.8, 0) the
  // tilt alone gives a Y row of (0.6, 0.8, 0), and the heading is 0.
  PSysSinCos(1.5707964f - PSysAtan2(dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z)), &s, &c);
  for (int row = 0; row < 4; ++row) {
    float* r = &m.m[row * 3];
    const float x = r[0], y = r[1];
    r[0] = c * x + s * y;
    r[1] = c * y - s * x;
  }
  PSysSinCos(PSysAtan2(dir.z, dir.x), &s, &c);
  for (int row = 0; row < 4; ++row) {
    float* r = &m.m[row * 3];
    const float x = r[0], z = r[2];
    r[0] = c * x - s * z;
    r[2] = s * x + c * z;
  }
  const float phi = std::fmod(atom->GetAge() * spinSpeed + d->phase, 6.2831855f);
  PSysSinCos(phi, &s, &c);
  // Mixes rows 0 and 2 where the loops above mixed columns, so the atom spins about its own Y row
  // and that row stays on dir.
  for (int i = 0; i < 3; ++i) {
    const float x = m.m[i], z = m.m[6 + i];
    m.m[i] = c * x + s * z;
    m.m[6 + i] = c * z - s * x;
  }
  atom->SetMatrixRaw(m);
}

void UR_OrientWithVelocity::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Vector(smoothed);
  ar.Field(phase);
  ar.Field(first);
}

void UR_OrientSpriteWithVelocity::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("SmoothFactor", &smoothFactor, 0, 1);
  map.AddFloatProperty("ProportionDefault", &proportionDefault, 0, 1);
}

void UR_OrientSpriteWithVelocity::ApplyToAtom(AtomCore* atom) {
  AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
  if (d == nullptr) return;
  const TW3DVector& v = atom->velocity;
  if (d->first != 0) {
    d->first = 0;
    d->smoothed = v;
    d->second = 1;
    // Chosen so that a step of 0.1 seconds blends by exactly smoothFactor. A factor of 0.5 gives a
    // rate of about 6.93, so 0.1 seconds closes half the gap and 0.2 seconds three quarters. At 1
    // or more the logarithm has no usable value, and the huge rate stands for following at once.
    // The rate is fixed here, so a later change of the factor does not reach this atom.
    d->rate = smoothFactor < 1.0f ? -10.0f * PSysLog(1.0f - smoothFactor) : 1e30f;
  }
  const float k = 1.0f - PSysExp(-d->rate * PSysStepSeconds());
  d->smoothed.Set(d->smoothed.x + (v.x - d->smoothed.x) * k, d->smoothed.y + (v.y - d->smoothed.y) * k,
                  d->smoothed.z + (v.z - d->smoothed.z) * k);
}

bool UR_OrientSpriteWithVelocity::AdjustDrawnAtom(const AtomCollection&, const AtomCore& atom,
                                                  const PSysDrawView& view, PSysDrawAdjust* adjust) const {
  // Looks the data up without making any, since drawing must not alter the atom. Until the first
  // update has run there is no smoothed velocity and the sprite is drawn unadjusted.
  const auto* d = dynamic_cast<const AtomData*>(atom.FindAtomData(this));
  if (d == nullptr || d->first != 0) return false;
  // The smoothed velocity seen on the screen: the sprite turns along it.
  const TW3DVector dir{-d->smoothed.x, proportionDefault - d->smoothed.y, -d->smoothed.z};
  // Only the rotation part of the view is applied, because a direction has no position to
  // translate.
  const float sx = dir.x * view.view.m[0] + dir.y * view.view.m[3] + dir.z * view.view.m[6];
  const float sy = dir.x * view.view.m[1] + dir.y * view.view.m[4] + dir.z * view.view.m[7];
  adjust->turned = true;
  // A direction straight up the screen (0, 1) gives an angle of 0, and one along +X (1, 0) gives a
  // quarter turn.
  adjust->rotationY = PSysAtan2(-sy, sx) + 1.5707964f;
  return true;
}

void UR_OrientSpriteWithVelocity::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(first);
  ar.Vector(smoothed);
  ar.Field(rate);
  ar.Field(second);
}

void UR_OrientSpriteWithRandomAngle::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("RandomAngle", &randomAngle, 0, 3.1415927f);
  map.AddFloatProperty("DefaultAngle", &defaultAngle, -3.1415927f, 3.1415927f);
}

bool UR_OrientSpriteWithRandomAngle::ApplyToCollection(AtomCollection* c) {
  for (AtomCore* atom = c->atoms; atom != nullptr; atom = atom->next) {
    AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
    if (d == nullptr) continue;
    if (d->first != 0) {
      d->first = 0;
      // The bracket maps a draw from 0 to 2 onto 1 to -1, so the angle lies within randomAngle
      // either side of the default. With a default of 0, a randomAngle of 0.5 and a draw of 0.4,
      // it is 0.3.
      d->angle = defaultAngle + randomAngle * (1.0f - PSysRandFloat(2.0f));
    }
    // Set again on each update from the stored angle, so the sprite returns to it if something
    // else turned it.
    atom->SetRotationY(d->angle);
  }
  return true;
}

void UR_OrientSpriteWithRandomAngle::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(first);
  ar.Field(angle);
}

// ---------------------------------------------------------------------------
// Spins

void SpinRule::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("ScaleAngularVelocity", &scaleAngularVelocity, 0, 1);
  map.AddFloatProperty("TimeToFade", &timeToFade, 0, 1);
  map.AddFloatProperty("MaxAngularVelocity", &maxAngularVelocity, 0, 1);
}

void SpinRule::ApplyToAtom(AtomCore* atom) {
  AtomData* d = DataOf(atom);
  if (d == nullptr) return;
  const PSysManager* m = atom->GetManager();
  if (d->first != 0) {
    // The first flag stays set, so the speed is captured on a later update, once there is a
    // manager with a player.
    if (m == nullptr || m->player == nullptr) return;
    float w = Clamp(m->GetParamValue() * scaleAngularVelocity, -maxAngularVelocity, maxAngularVelocity);
    // Softens small inputs and keeps both the sign and the full speed: with a maximum of 2, an
    // input of 1 becomes 0.25 and 2 stays 2. The zero test guards the division.
    if (Cubic()) w = maxAngularVelocity != 0.0f ? w * (w / maxAngularVelocity) * (w / maxAngularVelocity) : 0.0f;
    d->w = w;
    d->first = 0;
  }
  // The share of the spin already lost. A timeToFade of 0 or less counts as fully faded, so the
  // atom does not turn at all.
  const float f = timeToFade > 0.0f ? Clamp(atom->GetAge() / timeToFade, 0.0f, 1.0f) : 1.0f;
  // For w = 4 at a quarter of the fade, the speed is 3, which over 0.1 seconds turns the atom by
  // 0.3.
  Turn(atom, (d->w - f * d->w) * PSysStepSeconds());
}

void SpinRule::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(w);
  ar.Field(first);
}

// Each spin rule supplies its own data class, while SpinRule works on the common base part.
SpinRule::AtomData* UR_SideSpin::DataOf(AtomCore* atom) { return FindOrMakeAtomData<SideData>(atom, this); }
SpinRule::AtomData* UR_InitialSpin::DataOf(AtomCore* atom) { return FindOrMakeAtomData<InitialData>(atom, this); }

// Bends the flight path about the vertical. The vertical speed and the total speed stay the same.
void UR_SideSpin::Turn(AtomCore* atom, float theta) {
  float s, c;
  PSysSinCos(theta, &s, &c);
  TW3DVector& v = atom->velocity;
  const float x = v.x, z = v.z;
  v.x = c * x - s * z;
  v.z = c * z + s * x;
}

// Mixes the X and Z rows, so the atom spins about its own Y axis wherever that points. Row 3, the
// translation, is not touched.
void UR_InitialSpin::Turn(AtomCore* atom, float theta) {
  float s, c;
  PSysSinCos(theta, &s, &c);
  float* m = atom->orientation.m;
  for (int i = 0; i < 3; ++i) {
    const float x = m[i], z = m[6 + i];
    m[i] = c * x + s * z;
    m[6 + i] = c * z - s * x;
  }
}

void UpdateRuleRotatePrincipalAxis::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("AngularVel", &angularVel, 0, 10);
  map.AddGetSetIntegerProperty(
      "AxisChosen", [this] { return axisChosen; },
      [this](int32_t v) {
        // A value outside 0 to 2 is ignored and the earlier axis stays.
        if (v >= 0 && v <= 2) axisChosen = v;
      },
      "FLOAT");
}

void UpdateRuleRotatePrincipalAxis::ApplyToAtom(AtomCore* atom) {
  float s, c;
  PSysSinCos(PSysStepSeconds() * angularVel, &s, &c);
  switch (axisChosen) {
    case 0: TurnRows(atom->orientation, 1, 2, c, s); break;
    // The sine is negated so that a positive speed turns in the same sense about Y as the other
    // two cases do about X and Z.
    case 1: TurnRows(atom->orientation, 0, 2, c, -s); break;
    default: TurnRows(atom->orientation, 0, 1, c, s); break;
  }
}

void UR_BankedTurningAtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(flag);
}

// ---------------------------------------------------------------------------
// Timed changes

void TimedChangeRule::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("StartTime", &startTime, 0, 10);
  map.AddFloatProperty("StopTime", &stopTime, 0, 10);
}

void TimedChangeRule::ApplyToAtom(AtomCore* atom) {
  const float a = atom->GetAge();
  if (a < startTime) return;
  if (a <= stopTime) {
    // Equal start and stop times would divide zero by zero, so the change is then taken as
    // finished.
    Write(atom, stopTime > startTime ? (a - startTime) / (stopTime - startTime) : 1.0f);
    return;
  }
  const float before = a - PSysStepSeconds();
  // Writes the final value once, on the step that passes the stop time, and then leaves the atom
  // free for others. With a stop of 5 and steps of 0.1, age 5.05 writes because 4.95 is before the
  // stop; 5.15 does not. StopWrittenAtEqual decides whether an atom that landed exactly on the
  // stop gets one more write.
  if (StopWrittenAtEqual() ? before <= stopTime : before < stopTime) Write(atom, 1.0f);
}

void UR_ChangeScale::DeclareProperties(PropertyMap& map) {
  TimedChangeRule::DeclareProperties(map);
  map.AddFloatProperty("StartScale", &startScale, 0, 10);
  map.AddFloatProperty("StopScale", &stopScale, 0, 10);
}
void UR_ChangeScale::Write(AtomCore* atom, float u) {
  // The end value is taken as it is, not through the blend, so rounding cannot leave it slightly
  // off.
  atom->baseScale = u >= 1.0f ? stopScale : startScale + u * (stopScale - startScale);
}

void UR_ChangeStretchHeight::DeclareProperties(PropertyMap& map) {
  TimedChangeRule::DeclareProperties(map);
  map.AddFloatProperty("StartStretch", &startStretch, 0, 10);
  map.AddFloatProperty("StopStretch", &stopStretch, 0, 10);
}
void UR_ChangeStretchHeight::Write(AtomCore* atom, float u) {
  atom->heightStretch = u >= 1.0f ? stopStretch : startStretch + u * (stopStretch - startStretch);
}

void UR_ChangeScaleXYZ::DeclareProperties(PropertyMap& map) {
  TimedChangeRule::DeclareProperties(map);
  map.AddFloatProperty("StartScaleXZ", &startScaleXZ, 0, 10);
  map.AddFloatProperty("StopScaleXZ", &stopScaleXZ, 0, 10);
  map.AddFloatProperty("StartScaleY", &startScaleY, 0, 10);
  map.AddFloatProperty("StopScaleY", &stopScaleY, 0, 10);
}
void UR_ChangeScaleXYZ::Write(AtomCore* atom, float u) {
  const float xz = u >= 1.0f ? stopScaleXZ : startScaleXZ + u * (stopScaleXZ - startScaleXZ);
  const float y = u >= 1.0f ? stopScaleY : startScaleY + u * (stopScaleY - startScaleY);
  atom->baseScale = xz;
  // The stretch is relative to baseScale, so the wanted height is divided by it: 2 across and 3
  // high gives 1.5. A width near zero would blow the quotient up, so the stretch is then 0.
  atom->heightStretch = xz > 0.0001f ? y / xz : 0.0f;
}

void UR_ScaleByCameraDist::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("CameraDistMin", &cameraDistMin, 0, 100);
  map.AddFloatProperty("CameraDistMax", &cameraDistMax, 0, 100);
  map.AddFloatProperty("ScaleAtCameraDistMin", &scaleAtCameraDistMin, 0, 10);
  map.AddFloatProperty("ScaleAtCameraDistMax", &scaleAtCameraDistMax, 0, 10);
}

bool UR_ScaleByCameraDist::ApplyToCollection(AtomCollection* c) {
  // Touches no atom; it only reports whether the rule has a usable distance range and a player.
  return cameraDistMin != cameraDistMax && c->manager != nullptr && c->manager->player != nullptr;
}

bool UR_ScaleByCameraDist::AdjustDrawnAtom(const AtomCollection&, const AtomCore& atom, const PSysDrawView& view,
                                           PSysDrawAdjust* adjust) const {
  // Equal distances leave no range to divide by, so the rule does nothing.
  if (cameraDistMin == cameraDistMax) return false;
  const TW3DVector p = atom.GetWorldPosition();
  const TW3DVector& eye = view.eye;
  const float d =
      std::sqrt((p.x - eye.x) * (p.x - eye.x) + (p.y - eye.y) * (p.y - eye.y) + (p.z - eye.z) * (p.z - eye.z));
  float scale = 0.0f;
  if (d < cameraDistMin) {
    scale = scaleAtCameraDistMin;
  } else if (d > cameraDistMax) {
    scale = scaleAtCameraDistMax;
  } else {
    // With distances 10 and 30 and scales 1 and 3, an atom 15 away gets 1.5.
    scale = scaleAtCameraDistMin +
            (d - cameraDistMin) / (cameraDistMax - cameraDistMin) * (scaleAtCameraDistMax - scaleAtCameraDistMin);
  }
  // Multiplied in, so it combines with a scale set by an earlier adjustment.
  adjust->scale *= scale;
  return true;
}

// ---------------------------------------------------------------------------
// Key points

void KeyPointCurve::Set(const std::vector<float>& pairs) {
  knots_.clear();
  // Values are read as time and value pairs, and an odd last value is dropped. Knots that break
  // the rules are kept, so that Check can name the fault.
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) knots_.push_back({pairs[i], pairs[i + 1], 0.0f});
  const std::size_t n = knots_.size();
  if (n < 2) return;
  for (std::size_t i = 1; i < n; ++i) {
    if (!(knots_[i].x > knots_[i - 1].x)) return;  // refused by Check; never evaluated
  }
  // The cubic spline with both end slopes 0.
  std::vector<float> u(n, 0.0f);
  // Forward sweep of a tridiagonal system. Until the back pass, y2 holds the elimination factors
  // and u the right-hand sides, so neither means anything on its own yet.
  knots_[0].y2 = -0.5f;
  u[0] = (3.0f / (knots_[1].x - knots_[0].x)) * ((knots_[1].y - knots_[0].y) / (knots_[1].x - knots_[0].x));
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const float sig = (knots_[i].x - knots_[i - 1].x) / (knots_[i + 1].x - knots_[i - 1].x);
    const float p = sig * knots_[i - 1].y2 + 2.0f;
    knots_[i].y2 = (sig - 1.0f) / p;
    const float d = (knots_[i + 1].y - knots_[i].y) / (knots_[i + 1].x - knots_[i].x) -
                    (knots_[i].y - knots_[i - 1].y) / (knots_[i].x - knots_[i - 1].x);
    u[i] = (6.0f * d / (knots_[i + 1].x - knots_[i - 1].x) - sig * u[i - 1]) / p;
  }
  const float h = knots_[n - 1].x - knots_[n - 2].x;
  const float qn = 0.5f;
  const float un = (3.0f / h) * (0.0f - (knots_[n - 1].y - knots_[n - 2].y) / h);
  knots_[n - 1].y2 = (un - qn * u[n - 2]) / (qn * knots_[n - 2].y2 + 1.0f);
  // Goes from the last knot but one down to the first, as each result needs the finished one above
  // it. For knots (0, 0) and (1, 1) the second derivatives come out as 6 and -6.
  for (std::size_t k = n - 1; k-- > 0;) knots_[k].y2 = knots_[k].y2 * knots_[k + 1].y2 + u[k];
}

std::vector<float> KeyPointCurve::Get() const {
  std::vector<float> out;
  for (const Knot& k : knots_) {
    out.push_back(k.x);
    out.push_back(k.y);
  }
  return out;
}

std::string KeyPointCurve::Check(const char* property) const {
  if (knots_.size() < 2) return std::string(property) + " needs at least two key points";
  for (std::size_t i = 1; i < knots_.size(); ++i) {
    // The negated test refuses equal times and values that are not numbers as well as falling
    // ones.
    if (!(knots_[i].x > knots_[i - 1].x)) return std::string(property) + " times must rise";
  }
  return std::string();
}

float KeyPointCurve::Evaluate(float x) const {
  const int32_t n = Count();
  if (n < 2) return n == 1 ? knots_[0].y : 0.0f;
  int32_t lo = 0, hi = n - 1;
  // Bisection to the segment around x; an x exactly on an inner knot takes the segment that starts
  // there. Outside the knots the end segment's cubic is carried on, not held at the end value.
  while (hi - lo > 1) {
    const int32_t k = (hi + lo) / 2;
    if (knots_[static_cast<std::size_t>(k)].x > x) {
      hi = k;
    } else {
      lo = k;
    }
  }
  const Knot& a = knots_[static_cast<std::size_t>(lo)];
  const Knot& b = knots_[static_cast<std::size_t>(hi)];
  const float h = b.x - a.x;
  if (h == 0.0f) return a.y;
  const float A = (b.x - x) / h, B = (x - a.x) / h;
  // Linear blend plus the cubic correction, which vanishes at both knots. For knots (0, 0) and (1,
  // 1), x = 0.25 gives 0.25 - 0.09375 = 0.15625.
  return A * a.y + B * b.y + ((A * A * A - A) * a.y2 + (B * B * B - B) * b.y2) * h * h * 0.16666667f;
}

void UR_KPStretchHeight::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("StartTime", &startTime, 0, 10);
  map.AddFloatProperty("StopTime", &stopTime, 0, 10);
  map.AddFloatArrayProperty(
      "KeyPoints", [this] { return keyPoints.Get(); }, [this](const std::vector<float>& v) { keyPoints.Set(v); });
}

std::string UR_KPStretchHeight::Validate() const {
  std::string f = UpdateRule::Validate();
  return f.empty() ? keyPoints.Check("KeyPoints") : f;
}

void UR_KPStretchHeight::ApplyToAtom(AtomCore* atom) {
  const float a = atom->GetAge();
  if (a < startTime || a > stopTime) return;
  // If the next step would pass the stop time, the curve is read at the stop now, so the atom ends
  // on the final value. With a stop of 2 and steps of 0.1, age 1.95 reads the curve at 2.
  const float x = a + PSysStepSeconds() > stopTime ? stopTime : a;
  atom->heightStretch = keyPoints.Evaluate(x);
}

void UR_KPMoveAtoms::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("StartTime", &startTime, 0, 10);
  map.AddFloatProperty("StopTime", &stopTime, 0, 10);
  map.AddBoolProperty("MovePropAtomIndex", &movePropAtomIndex);
  map.AddFloatArrayProperty(
      "KeyPointsY", [this] { return keyPointsY.Get(); }, [this](const std::vector<float>& v) { keyPointsY.Set(v); });
}

std::string UR_KPMoveAtoms::Validate() const {
  std::string f = UpdateRule::Validate();
  return f.empty() ? keyPointsY.Check("KeyPointsY") : f;
}

bool UR_KPMoveAtoms::ApplyToCollection(AtomCollection* c) {
  const int32_t n = c->atomCount;
  int32_t i = 0;
  // The index advances in the loop header, so atoms skipped for their age still count and the
  // others keep their share.
  for (AtomCore* atom = c->atoms; atom != nullptr; atom = atom->next, ++i) {
    const float a = atom->GetAge();
    if (a < startTime || a > stopTime) continue;
    const float x = a + PSysStepSeconds() > stopTime ? stopTime : a;
    float y = keyPointsY.Evaluate(x);
    // One atom (n - 1 = 0) takes the whole curve value.
    if (movePropAtomIndex && n > 1) y = y * static_cast<float>(i) / static_cast<float>(n - 1);
    const TW3DVector o = c->GetOrigin();
    // Replaces the whole position: the atom stands straight above or below the origin, and
    // sideways movement from other rules is lost. The velocity is not updated.
    atom->position.Set(o.x, o.y + y, o.z);
  }
  return true;
}
