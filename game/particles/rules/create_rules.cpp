/*
 * Fills collections with new atoms, setting their place, speed, scale or sound, and holds a few
 * rules that turn, regroup or extend atoms already there. DeclareProperties binds named settings
 * to a rule's fields, Validate returns the first fault as text or an empty string, and the Apply
 * methods do the work. An Apply on a collection answers with a bool: the fused burst gives true
 * while it waits, and the object rule gives true on every call because it keeps following its
 * objects. A null atom ends a creating loop, and the atoms made before it stay. Random draws feed
 * synchronised game state, so their number and order matter.
 */
#include "game/particles/rules/create_rules.h"

#include <cmath>

#include "game/core/kernel/valuenoise.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/render_particle.h"
#include "game/particles/rules/motion_rules.h"
#include "game/particles/save.h"
#include "game/particles/target_list.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/things/object.h"

namespace {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Changes its own copy, so the rule's stored sound keeps its attribute for the next use.
SoundAction WithAttribute(SoundAction s, int32_t attribute) {
  s.words[1] = attribute;
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------

void CreateRuleSphere::DeclareProperties(PropertyMap& map) {
  OnceOnlyCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("NumAtoms", &numAtoms, 0, 20);
  map.AddFloatProperty("Radius", &radius, 0, 20);
  map.AddSoundActionProperty("SoundOfCreate", &soundOfCreate);
  map.AddBoolProperty("SetInitFrameFromIndex", &setInitFrameFromIndex);
  map.AddPointerProperty("InitScaleFP", &initScaleFP);
  map.AddPointerProperty("RadiusScaleFP", &radiusScaleFP);
}

// A fault found by the base rule comes first; the count is looked at only when there is none. The
// limit is kMaxAtomsPerRun, not the 0 to 20 handed to the property map.
std::string CreateRuleSphere::Validate() const {
  std::string f = OnceOnlyCreateRule::Validate();
  return f.empty() ? CheckRange("NumAtoms", numAtoms, 0, kMaxAtomsPerRun) : f;
}

bool CreateRuleSphere::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  // Read once before the loop, so the whole ball shares one radius, while initScaleFP is read
  // again for each atom.
  float r = radius;
  if (radiusScaleFP != nullptr) r *= radiusScaleFP->value;
  for (int32_t i = 0; i < numAtoms; ++i) {
    AtomCore* atom = MakeAtom(c, false);
    if (atom == nullptr) break;
    if (initScaleFP != nullptr) atom->scale *= initScaleFP->value;
    if (setInitFrameFromIndex) {
      // Frames count down through the ball and wrap at the atom's frame count: 5 atoms with 4
      // frames get 0, 3, 2, 1, 0. An atom with no frames is taken to have one, or the remainder
      // would divide by zero.
      const int32_t n = atom->frameCount > 0 ? atom->frameCount : 1;
      atom->SetFrame(static_cast<float>((numAtoms - i - 1) % n));
    }
    TW3DVector offset{0, 0, 0};
    // A zero radius takes no random draw and so leaves the sequence untouched for whatever draws
    // next.
    if (r != 0.0f) {
      PSysRandInUnitSphere(&offset);
      offset.Set(offset.x * r, offset.y * r, offset.z * r);
    }
    atom->position.AddInPlace(offset);
    OnNewAtom(atom, i, numAtoms);
    // Only the first atom carries the sound, so a ball sounds once however many atoms it has.
    if (i == 0) atom->AddSound(soundOfCreate);
  }
  return false;
}

void CreateRuleAnAtom::DeclareProperties(PropertyMap& map) {
  OnceOnlyCreateRule::DeclareProperties(map);
  map.AddFloatProperty("OffsetX", &offsetX, -50, 50);
  map.AddFloatProperty("OffsetY", &offsetY, -50, 50);
  map.AddFloatProperty("OffsetZ", &offsetZ, -50, 50);
  map.AddSoundActionProperty("SoundOfCreate", &soundOfCreate);
  map.AddPointerProperty("SoundRadiusFP", &soundRadiusFP);
  map.AddFloatProperty("SoundRadiusSmall", &soundRadiusSmall, 0, 1000);
  map.AddFloatProperty("SoundRadiusMedium", &soundRadiusMedium, 0, 1000);
  map.AddFloatProperty("SoundRadiusLarge", &soundRadiusLarge, 0, 1000);
  map.AddPointerProperty("InitScaleFP", &initScaleFP);
}

bool CreateRuleAnAtom::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  AtomCore* atom = MakeAtom(c, false);
  if (atom == nullptr) return false;
  if (initScaleFP != nullptr) atom->scale *= initScaleFP->value;
  atom->position.AddInPlace({offsetX, offsetY, offsetZ});
  if (soundRadiusFP != nullptr) {
    const float v = soundRadiusFP->value;
    // A smaller radius picks a higher attribute. With the default limits of 200 and 500, a value
    // of 150 gives 3, 300 gives 2 and 500 gives 1, since both tests are strict.
    atom->AddSound(WithAttribute(soundOfCreate, v < soundRadiusSmall ? 3 : (v < soundRadiusMedium ? 2 : 1)));
  } else {
    atom->AddSound(soundOfCreate);
  }
  return false;
}

// ---------------------------------------------------------------------------

void CreateWithInitialDirection::DeclareProperties(PropertyMap& map) {
  OnceOnlyCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("NumAtoms", &numAtoms, 0, 20);
  map.AddSoundActionProperty("SoundOfCreate", &soundOfCreate);
  map.AddFloatProperty("Elevation", &elevation, 0, 0.7853982f);
  map.AddFloatProperty("PredictFraction", &predictFraction, 0, 2);
  map.AddBoolProperty("Elevate", &elevate);
  map.AddBoolProperty("PredictStartPos", &predictStartPos);
  map.AddFloatProperty("V_In_0", &vIn[0], 0, 100);
  map.AddFloatProperty("V_In_1", &vIn[1], 0, 100);
  map.AddFloatProperty("V_In_2", &vIn[2], 0, 100);
  map.AddFloatProperty("V_Out_0", &vOut[0], 0, 100);
  map.AddFloatProperty("V_Out_1", &vOut[1], 0, 100);
  map.AddFloatProperty("V_Out_2", &vOut[2], 0, 100);
  map.AddFloatProperty("VerticalScatterAtMinSpeed", &verticalScatterAtMinSpeed, 0, 0.7853982f);
  map.AddFloatProperty("VerticalScatterAtMaxSpeed", &verticalScatterAtMaxSpeed, 0, 0.7853982f);
  map.AddFloatProperty("HorozScatterAtMinSpeed", &horizScatterAtMinSpeed, 0, 0.7853982f);
  map.AddFloatProperty("HorozScatterAtMaxSpeed", &horizScatterAtMaxSpeed, 0, 0.7853982f);
  map.AddFloatProperty("SpeedRandomFrac", &speedRandomFrac, 0, 0.5f);
  map.AddPointerProperty("InitScaleFP", &initScaleFP);
}

std::string CreateWithInitialDirection::Validate() const {
  std::string f = OnceOnlyCreateRule::Validate();
  return f.empty() ? CheckRange("NumAtoms", numAtoms, 0, kMaxAtomsPerRun) : f;
}

// Works out one unit direction d and one speed s for the whole volley, then gives each atom that
// aim or a scattered copy of it. A player's spell is aimed by the manager's target direction and
// distance; any other is solved as a throw under gravity toward the manager's position.
bool CreateWithInitialDirection::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  PSysManager* m = c->manager;
  if (m == nullptr) return false;
  TW3DVector start = m->GetCastPosition();
  TW3DVector d{0, 0, 0};
  float s = 0.0f;
  if (m->IsSpellFromPlayer()) {
    const TW3DVector& u = m->targetDirection;
    // Lifts the player's aim by 0.3 radians, about 17 degrees, but no further than straight up.
    // Past that the cosine of the pitch would turn negative and the volley would fly backwards.
    const float pitch = Clamp(PSysAtan2(u.y, std::sqrt(u.x * u.x + u.z * u.z)) + 0.3f, -1.5707964f, 1.5707964f);
    const float heading = PSysAtan2(u.z, u.x);
    float sp, cp, sh, ch;
    PSysSinCos(pitch, &sp, &cp);
    PSysSinCos(heading, &sh, &ch);
    d.Set(ch * cp, sp, sh * cp);
    const float length = m->targetDistance;
    // Speed follows distance in three pieces that meet at their ends: the distance itself below
    // 50, then a line from 50 up to 200 at distance 450, then a flat 200. A distance of 250 gives
    // 50 + 200 * 150 / 400 = 125.
    s = length >= 450.0f ? 200.0f : (length < 50.0f ? length : 50.0f + (length - 50.0f) * 150.0f / 400.0f);
  } else {
    float g = 30.0f;
    // The throw must be solved with the gravity the atoms will fall under, so the first gravity
    // rule of this collection supplies it; 30 stands in when there is none.
    for (AtomCollectionModifier* rule : c->rules) {
      if (auto* gravity = dynamic_cast<UpdateRuleGravity*>(rule)) {
        g = gravity->gravity;
        break;
      }
    }
    TW3DVector target = m->position;
    const float hx = target.x - start.x, hz = target.z - start.z;
    // A target almost straight above or below leaves no heading to throw along, so it is replaced
    // by a point slightly to the side at the start's own height.
    if (hx * hx + hz * hz < 0.1f) target = {start.x + 0.1f, start.y, start.z + 0.1f};
    // The throw is solved for a point 0.8 of the way to the target, in height as well as along the
    // ground.
    const TW3DVector delta{0.8f * (target.x - start.x), 0.8f * (target.y - start.y), 0.8f * (target.z - start.z)};
    const float h = std::sqrt(delta.x * delta.x + delta.z * delta.z);
    // Flight time is 0.025 a unit of ground distance, a ground speed of 40, but at least 0.5,
    // which is reached at h = 20. The 0.5 * g * t added to the rise makes up for the fall during
    // the flight, so the path passes through delta at time t.
    float t = 0.025f * h;
    if (t < 0.5f) t = 0.5f;
    TW3DVector v{delta.x / t, delta.y / t + 0.5f * g * t, delta.z / t};
    constexpr float kTan30 = 0.5774899f;  // tan(0.5237035)
    const float vh = std::sqrt(v.x * v.x + v.z * v.z);
    // A launch steeper than 30 degrees is solved again with the time that gives exactly that
    // slope: t squared = 2 * (h * tan 30 - delta.y) / g. With h = 100, level ground and g = 30, t
    // drops from 2.5 to about 1.96 and the ground speed rises from 40 to about 51.
    if (v.Dot(v) > 0.01f && vh > 0.0f && v.y / vh > kTan30 && g != 0.0f) {
      float t2 = (-2.0f / g) * (delta.y - h * kTan30);
      // Negative when the point lies above the 30 degree line, where no such throw exists; a short
      // fixed time keeps the square root real.
      if (t2 < 0.0f) t2 = 0.1f;
      t = std::sqrt(t2);
      v.Set(delta.x / t, delta.y / t + 0.5f * g * t, delta.z / t);
    }
    s = std::sqrt(v.Dot(v));
    // With no speed there is no direction, and dividing by it would put NaN into every atom.
    if (s > 0.0f) {
      d.Set(v.x / s, v.y / s, v.z / s);
    } else {
      d.Set(0, 0, 0);
    }
  }
  // The share of full speed, 200, reached by the throw. It picks the sound attribute here (speed
  // 100 gives 0.5 and so 2) and the width of the scatter below.
  const float f = Clamp(s / 200.0f, 0.0f, 1.0f);
  const SoundAction sound = WithAttribute(soundOfCreate, f > 0.6f ? 1 : (f > 0.3f ? 2 : 3));
  // Moves the start after the aim is settled, so direction and speed still belong to the unmoved
  // start.
  if (predictStartPos) {
    const float k = predictFraction * PSysStepSeconds();
    start.Set(start.x + k * m->target.x, start.y + k * m->target.y, start.z + k * m->target.z);
  }
  for (int32_t i = 0; i < numAtoms; ++i) {
    TW3DVector e = d;
    float q = s;
    AtomCore* atom = MakeAtom(c, false);
    if (atom == nullptr) break;
    if (initScaleFP != nullptr) atom->scale *= initScaleFP->value;
    // Only this branch scatters; without it all atoms leave with the same velocity. Atom 0 keeps
    // the true aim and the others are spaced evenly round it: with 5 atoms, atoms 1 to 4 stand at
    // 0, 90, 180 and 270 degrees of an ellipse.
    if (elevate) {
      float heading = PSysAtan2(e.z, e.x);
      float pitch = PSysAtan2(e.y, std::sqrt(e.x * e.x + e.z * e.z));
      if (i >= 1 && numAtoms > 1) {
        const float a = static_cast<float>(i - 1) * 6.2831855f / static_cast<float>(numAtoms - 1);
        float sa, ca;
        PSysSinCos(a, &sa, &ca);
        // The ellipse's half height and half width slide from their minimum speed values to their
        // maximum speed values as f goes from 0 to 1.
        pitch += sa * (verticalScatterAtMinSpeed + f * (verticalScatterAtMaxSpeed - verticalScatterAtMinSpeed));
        heading += ca * (horizScatterAtMinSpeed + f * (horizScatterAtMaxSpeed - horizScatterAtMinSpeed));
        if (speedRandomFrac != 0.0f) q = (1.0f - PSysRandFloat(speedRandomFrac)) * s;
      }
      pitch = Clamp(pitch, -1.5707964f, 1.5707964f);
      float sp, cp, sh, ch;
      PSysSinCos(pitch, &sp, &cp);
      PSysSinCos(heading, &sh, &ch);
      e.Set(cp * ch, sp, cp * sh);
    }
    // Set outright, not added as in the sphere rule, so the volley leaves from the cast position
    // and not from where the atom was made.
    atom->position = start;
    atom->velocity.Set(e.x * q, e.y * q, e.z * q);
    // For a held spell the atom is drawn displaced to the hand, while its real position stays at
    // the start and the flight is unaffected.
    if (m->IsSpellHeld()) {
      const TW3DVector hand = m->GetHandPosition();
      DrawOffsetDecay* offset = PSYS_NEW DrawOffsetDecay(TW3DVector{hand.x - start.x, hand.y - start.y, hand.z - start.z});
      if (offset != nullptr) atom->SetDrawOffset(offset);
    }
    atom->AddSound(sound);
  }
  return false;
}

// ---------------------------------------------------------------------------

void CreateRuleFusedSphericalExplode::DeclareProperties(PropertyMap& map) {
  OnceOnlyCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("NumAtoms", &numAtoms, 0, 20);
  map.AddFloatProperty("FuseTime", &fuseTime, 0, 20);
  map.AddFloatProperty("ScaleYSpeed", &scaleYSpeed, 0, 2);
  map.AddBoolProperty("OnlyHemisphere", &onlyHemisphere);
  map.AddPointerProperty("MinSpeed", &minSpeed);
  map.AddPointerProperty("MaxSpeed", &maxSpeed);
  map.AddSoundActionProperty("SoundExplode", &soundExplode);
  map.AddBoolProperty("DisableParent", &disableParent);
}

std::string CreateRuleFusedSphericalExplode::Validate() const {
  std::string f = OnceOnlyCreateRule::Validate();
  return f.empty() ? CheckRange("NumAtoms", numAtoms, 0, kMaxAtomsPerRun) : f;
}

bool CreateRuleFusedSphericalExplode::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr || minSpeed == nullptr || maxSpeed == nullptr) return false;
  // True with nothing made leaves the burst for a later call; false comes only once it has gone
  // off.
  if (c->GetAge() < fuseTime) return true;
  // One draw for the whole burst, so its atoms fly out as a single shell and not at mixed speeds.
  const float speed = minSpeed->value + PSysRandFloat(maxSpeed->value - minSpeed->value);
  for (int32_t i = 0; i < numAtoms; ++i) {
    AtomCore* atom = MakeAtom(c, true);
    if (atom == nullptr) break;
    TW3DVector d{0, 0, 0};
    // A zero vector has no direction to normalise, so it is drawn again, with a bound so that the
    // loop is sure to end.
    for (int tries = 0; tries < 64; ++tries) {
      PSysRandInUnitSphere(&d);
      if (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f) break;
    }
    // Folds the lower half of the ball onto the upper one, so no draw is wasted.
    if (onlyHemisphere) d.y = std::fabs(d.y);
    d.Normalise();
    // The vertical scale comes after normalising, so it really flattens or stretches the shell: at
    // 0.5 an atom going straight up has half the speed of one going sideways.
    atom->velocity.Set(d.x * speed, d.y * speed * scaleYSpeed, d.z * speed);
    if (i == 0) atom->AddSound(soundExplode);
  }
  // Clears only the in-use bit and leaves the parent's other flags alone. The cast brings the
  // complement, which is an int, back to the width of the flags.
  if (disableParent && c->parentAtom != nullptr) c->parentAtom->atomFlags &= static_cast<uint8_t>(~kAtomInUse);
  return false;
}

void CreateRuleMakeChain::DeclareProperties(PropertyMap& map) {
  OnceOnlyCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("NumAtoms", &numAtoms, 0, 20);
}

std::string CreateRuleMakeChain::Validate() const {
  std::string f = OnceOnlyCreateRule::Validate();
  return f.empty() ? CheckRange("NumAtoms", numAtoms, 0, kMaxAtomsPerRun) : f;
}

bool CreateRuleMakeChain::ApplyToCollection(AtomCollection* c) {
  ParticleChainCreator* chainCreator = creator != nullptr ? creator->AsChainCreator() : nullptr;
  if (chainCreator == nullptr) return false;
  // The collection holds one chain at a time, so an earlier one is freed before its pointer is
  // replaced; deleting null does nothing.
  delete c->chain;
  c->chain = chainCreator->CreateChain(numAtoms);
  for (int32_t i = 0; i < numAtoms; ++i) {
    // Asked before the atom is allocated, so a refusal leaves no atom without a collection.
    if (!MayAddAtom(c)) break;
    AtomCore* atom = AtomCore::NewAtom();
    if (atom == nullptr) break;
    c->AddAtomWithSubCollection(atom, -1);
    atom->renderParticle = chainCreator->CreateChainJoint(atom, c->chain, i);
  }
  return false;
}

// ---------------------------------------------------------------------------

void UR_FireWorkSimple::DeclareProperties(PropertyMap& map) {
  OnceOnlyCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("BangGroup", &bangGroup, -1, 24);
  map.AddIntegerProperty("NumAtomsMin", &numAtomsMin, 0, 20);
  map.AddIntegerProperty("NumAtomsMax", &numAtomsMax, 0, 20);
  map.AddFloatProperty("FuseTimeMin", &fuseTimeMin, 0.1f, 5);
  map.AddFloatProperty("FuseTimeMax", &fuseTimeMax, 0.1f, 5);
  map.AddFloatProperty("SpeedMin", &speedMin, 2, 20);
  map.AddFloatProperty("SpeedMax", &speedMax, 2, 20);
  map.AddFloatProperty("PhiMin", &phiMin, -1.5707964f, 1.5707964f);
  map.AddFloatProperty("PhiMax", &phiMax, -1.5707964f, 1.5707964f);
  map.AddFloatProperty("ThetaRandomness", &thetaRandomness, 0, 1);
  map.AddFloatProperty("FracParentsVelocity", &fracParentsVelocity, 0, 1);
  map.AddSoundActionProperty("SoundExplode", &soundExplode);
}

std::string UR_FireWorkSimple::Validate() const {
  std::string f = OnceOnlyCreateRule::Validate();
  if (f.empty()) f = CheckGroup("BangGroup", bangGroup);
  if (f.empty()) f = CheckRange("NumAtomsMin", numAtomsMin, 0, kMaxAtomsPerRun);
  // The upper count is checked against the lower one, which keeps the difference used for the
  // random count from being negative.
  if (f.empty()) f = CheckRange("NumAtomsMax", numAtomsMax, numAtomsMin, kMaxAtomsPerRun);
  return f;
}

void UR_FireWorkSimple::ApplyToAtom(AtomCore* atom) {
  if (creator == nullptr) return;
  // The fuse comes from the atom's own byte and not from a fresh draw, so each call finds the same
  // fuse without storing it. With fuses of 2 to 4, a p of 51 gives 2 + 2 * 51 / 255 = 2.4.
  const float p = static_cast<float>(ValueNoise::Permutation(atom->randomByte));
  const float fuse = fuseTimeMin + (fuseTimeMax - fuseTimeMin) * p / 255.0f;
  if ((atom->atomFlags & kAtomInUse) == 0 || atom->GetAge() < fuse) return;
  // Taking the atom out of use is also what keeps it from bursting again, since the test above
  // then returns early.
  atom->atomFlags &= static_cast<uint8_t>(~kAtomInUse);
  atom->CreateSubCollection(bangGroup);
  atom->AddSound(soundExplode);
  AtomCollection* burst = atom->subCollections;
  // Without a burst collection there are no sparks, but the atom is already spent and its sound
  // already added.
  if (burst == nullptr) return;
  const TW3DVector& v = atom->velocity;
  // Heading h and angle from the vertical t describe the flight; the sparks are laid out about a
  // local y axis that is turned onto it further down.
  const float h = PSysAtan2(v.z, v.x);
  const float t = 1.5707964f - PSysAtan2(v.y, std::sqrt(v.x * v.x + v.z * v.z));
  float sh, ch, st, ct;
  PSysSinCos(h, &sh, &ch);
  PSysSinCos(t, &st, &ct);
  const float speed = speedMin + PSysRandFloat(speedMax - speedMin);
  int32_t n = numAtomsMin;
  if (numAtomsMax != numAtomsMin) n += PSysRandInt(numAtomsMax - numAtomsMin);
  static constexpr uint32_t kBurstColours[6] = {0xEB02FF, 0xFFFFFF, 0xF4FF20, 0xFF5050, 0xFF8D3A, 0xFC97FF};
  // One colour for the whole burst; each spark keeps its own alpha in the top byte.
  const uint32_t colour = kBurstColours[PSysRandInt(6)];
  for (int32_t i = 0; i < n; ++i) {
    AtomCore* spark = MakeAtom(burst, true);
    if (spark == nullptr) break;
    spark->colour = (spark->colour & 0xFF000000u) | colour;
    // The test for a lone spark avoids dividing by zero.
    float theta = n > 1 ? static_cast<float>(i) * 6.2831855f / static_cast<float>(n - 1) : 0.0f;
    if (thetaRandomness != 0.0f) theta += PSysRandFloat(thetaRandomness * 6.2831855f);
    const float phi = phiMin != phiMax ? phiMin + PSysRandFloat(phiMax - phiMin) : phiMin;
    float sf, cf, sth, cth;
    PSysSinCos(phi, &sf, &cf);
    PSysSinCos(theta, &sth, &cth);
    const float x = cf * cth, y = sf, z = cf * sth;
    // Turns the local y axis onto the direction of flight. For an atom flying along +x, h is 0 and
    // t a quarter turn, so local (0, 1, 0) becomes (1, 0, 0). A phi of 0 therefore gives a ring
    // across the flight, and a positive phi tilts the sparks forward.
    TW3DVector d{ch * ct * x + ch * st * y - sh * z, -st * x + ct * y, sh * ct * x + sh * st * y + ch * z};
    spark->velocity.Set(d.x * speed, d.y * speed, d.z * speed);
    if (fracParentsVelocity != 0.0f) {
      spark->velocity.AddInPlace({fracParentsVelocity * v.x, fracParentsVelocity * v.y, fracParentsVelocity * v.z});
    }
  }
}

// ---------------------------------------------------------------------------

void CreateRule_GameObjectRef::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddBoolProperty("DoShower", &doShower);
  map.AddIntegerProperty("Alpha", &alpha, 0, 255);
  map.AddFloatProperty("OffsetY", &offsetY, 0, 10);
}

// Takes at most one target off the manager's list in a call, so several targets are worked through
// over several calls, then moves the atoms to where their objects now stand.
bool CreateRule_GameObjectRef::ApplyToCollection(AtomCollection* c) {
  PSysManager* m = c->manager;
  if (m != nullptr && m->targets.ObjectCount() > 0) {
    // The target leaves the list before it is tested, so one that is no Object, or that comes when
    // no atom may be added, is dropped and not tried again.
    GameThingWithPos* target = m->targets.PopObjectWithPosition();
    auto* object = dynamic_cast<Object*>(target);
    if (object != nullptr && MayAddAtom(c)) {
      if (AtomCore* atom = AtomCore::NewAtom()) {
        atom->SetAlpha(alpha);
        if (doShower) {
          atom->renderParticle = PSYS_NEW RenderParticleGoldenShower(object);
        } else {
          atom->renderParticle = PSYS_NEW RenderParticleGameObjectRef(object);
        }
        c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
      }
    }
  }
  // Goes over all atoms of the collection, not just the new one; those whose render particle gives
  // no object with a position stay where they are.
  for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
    GameThing* thing = a->renderParticle != nullptr ? a->renderParticle->GetGameObject() : nullptr;
    auto* p = dynamic_cast<GameThingWithPos*>(thing);
    if (p == nullptr) continue;
    // Map x and z are fixed point, with 65536 standing for 10 world units, so 32768 becomes 5.
    // Height is the land under the object plus the object's own height plus the offset.
    a->position.Set(static_cast<float>(p->position.x) * 10.0f / 65536.0f,
                    LandscapeHeightAt(p->position.x, p->position.z) + p->position.height + offsetY,
                    static_cast<float>(p->position.z) * 10.0f / 65536.0f);
  }
  return true;
}

void CreateNewBaseAtom::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("BaseGroup", &baseGroup, -1, 24);
  map.AddSoundActionProperty("SoundCreation", &soundCreation);
}

std::string CreateNewBaseAtom::Validate() const {
  std::string f = AtomCreateRule::Validate();
  return f.empty() ? CheckGroup("BaseGroup", baseGroup) : f;
}

void CreateNewBaseAtom::ApplyToAtom(AtomCore* atom) {
  AtomData* data = FindOrMakeAtomData<AtomData>(atom, this);
  if (data == nullptr || data->done != 0) return;
  PSysManager* m = atom->GetManager();
  if (m == nullptr) return;
  AtomCore* n =
      m->CreateAtomInGroupWithSubCollections(baseGroup, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
  if (n == nullptr) return;
  if (creator != nullptr) n->renderParticle = creator->CreateRenderParticle(n);
  // The two atoms may sit in collections with different frames, so the place goes through world
  // space. The new atom must already be in its group for its local frame to apply.
  n->position = n->WorldToLocal(atom->GetWorldPosition());
  n->AddSound(soundCreation);
  // Set only once the copy exists, so a missing manager or a refused atom is tried again on the
  // next call.
  data->done = 1;
}

void CreateNewBaseAtom::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(done);
}

void AddSubCollectionsToAtom::DeclareProperties(PropertyMap& map) {
  AtomCollectionModifier::DeclareProperties(map);
  // The callbacks hold this rule's address, so they may be used only while it lives. Setting the
  // size clears all elements to 0, and a negative size counts as 0, so the size has to be set
  // before the elements.
  map.AddIntegerArrayProperty(
      "NextGroups", -1, 24, [this] { return static_cast<int32_t>(nextGroups.size()); },
      [this](int32_t n) { nextGroups.assign(static_cast<std::size_t>(n < 0 ? 0 : n), 0); },
      [this](int32_t i) { return nextGroups[static_cast<std::size_t>(i)]; },
      [this](int32_t i, int32_t v) {
        if (i >= 0 && static_cast<std::size_t>(i) < nextGroups.size()) nextGroups[static_cast<std::size_t>(i)] = v;
      });
}

std::string AddSubCollectionsToAtom::Validate() const {
  std::string f = AtomCollectionModifier::Validate();
  if (!f.empty()) return f;
  if (nextGroups.size() > static_cast<std::size_t>(kPSysGroups)) return "NextGroups has more than 25 groups";
  for (int32_t g : nextGroups) {
    f = CheckGroup("NextGroups element", g);
    if (!f.empty()) return f;
  }
  return f;
}

void AddSubCollectionsToAtom::ApplyToAtom(AtomCore* atom) {
  AtomData* data = FindOrMakeAtomData<AtomData>(atom, this);
  if (data == nullptr || data->done != 0) return;
  // Set before the collections are made, so there is a single attempt for each atom, whatever
  // comes of it.
  data->done = 1;
  atom->CreateSubCollections(nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
}

void AddSubCollectionsToAtom::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  // The base's data goes first; this order is the layout in the save and has to stay the same for
  // writing and reading.
  ar.Field(done);
}

// Gives each atom its own random turn about the vertical axis by rotating the x and z of all four
// rows of its matrix; the y column is unchanged.
bool SetInitialRandomOrientations::ApplyToCollection(AtomCollection* c) {
  for (AtomCore* atom = c->atoms; atom != nullptr; atom = atom->next) {
    float s, co;
    PSysSinCos(PSysRandFloat(6.2831855f), &s, &co);
    for (int row = 0; row < 4; ++row) {
      float* r = &atom->orientation.m[row * 3];
      // Both values are copied first, because r[0] is overwritten before r[2] is worked out from
      // the old x.
      const float x = r[0], z = r[2];
      r[0] = co * x - s * z;
      r[2] = s * x + co * z;
    }
  }
  return false;
}

void UR_MoveAtomToBaseGroup::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddIntegerProperty("GroupToMoveTo", &groupToMoveTo, -1, 24);
}

std::string UR_MoveAtomToBaseGroup::Validate() const {
  std::string f = UpdateRule::Validate();
  return f.empty() ? CheckGroup("GroupToMoveTo", groupToMoveTo) : f;
}

void UR_MoveAtomToBaseGroup::ApplyToAtom(AtomCore* atom) {
  if (groupToMoveTo == -1) return;
  PSysManager* m = atom->GetManager();
  AtomCollection* to = m != nullptr ? m->FindCollection(groupToMoveTo) : nullptr;
  // An atom already in the group is left alone, so repeated calls do not move it again. When the
  // group has no collection the atom stays put and a later call can still move it.
  if (to != nullptr && to != atom->collection) atom->SetCollection(to);
}
