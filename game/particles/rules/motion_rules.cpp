/*
 * Moves atoms once per step: by gravity, damping and wind, by bouncing off the landscape, along a
 * timed line, to a forced height, or after a parent, the cast position or a game object. Simple
 * rules work on one atom in ApplyToAtom, while rules that create or remove atoms, or fix settings
 * for the step, take the whole collection. Atom positions are in the collection's frame, but
 * landscape, wind and targets are in world space, so much of the code converts one to the other
 * and back. Memory between steps, such as a followed target or the last ripple, lives in data
 * attached to the atom or the collection.
 */
#include "game/particles/rules/motion_rules.h"

#include <cmath>

#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/render_particle.h"
#include "game/particles/rules/event_conditions.h"
#include "game/particles/rules/shield_rules.h"
#include "game/particles/save.h"
#include "game/particles/target_list.h"
#include "game/particles/utilities.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "game/world/things/object.h"

namespace {

// NaN fails the first comparison and so gives 0.
float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// The upper 16 bits of the result are the landscape cell and the lower 16 the place within it:
// 25.0 becomes 163840, which is cell 2 and a half. NaN and values out of range give INT32_MIN,
// which IsWaterAt then finds off the map.
int32_t MapUnits(float world) {
  const double v = static_cast<double>(world) * 6553.6;
  if (!(v > -2147483648.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

float GroundAt(float x, float z) { return LandscapeHeightAt(MapUnits(x), MapUnits(z)); }

// The ground's unit normal from the heights one unit either side.
TW3DVector GroundNormal(float x, float z) {
  const float dx = GroundAt(x - 1.0f, z) - GroundAt(x + 1.0f, z);
  const float dz = GroundAt(x, z - 1.0f) - GroundAt(x, z + 1.0f);
  // The 2 is the distance between the two samples on each axis, and it keeps the vector from ever
  // having zero length. Ground rising by 1 per unit along x gives (-2, 2, 0), a normal leaning
  // back at 45 degrees.
  TW3DVector n{dx, 2.0f, dz};
  n.Normalise();
  return n;
}

bool IsWaterAt(const TW3DVector& p) {
  const int32_t x = MapUnits(p.x), z = MapUnits(p.z);
  const uint32_t row = static_cast<uint32_t>(x) >> 16, column = static_cast<uint32_t>(z) >> 16;
  // Everything off the map counts as water. The unsigned cast turns a negative coordinate into a
  // large index, -1 into 65535, so one comparison covers both edges.
  if (row >= 512 || column >= 512) return true;
  LandscapeCell cell;
  if (!LandscapeCellAt(row, column, &cell)) return true;
  return (cell.flags & kLandCellWater) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Gravity

void UpdateRuleGravity::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("MaxSpeed", &maxSpeed, 0, 20);
  map.AddFloatProperty("Damping", &damping, 0, 1);
  map.AddBoolProperty("UseDamping", &useDamping);
  map.AddGetSetFloatProperty(
      "Gravity", [this] { return gravity; }, [this](float g) { gravity = g; }, 0, 20);
  // UpdateRuleGravityWithFloor inherits these settings and settles the wind and the two NonHuman
  // switches once per step in BeginAtomWalk.
  map.AddBoolProperty("UseWind", &useWind);
  map.AddFloatProperty("WindMagnification", &windMagnification, 0, 100);
  map.AddBoolProperty("DisableDampingForNonHuman", &disableDampingForNonHuman);
  map.AddBoolProperty("DisableWindForNonHuman", &disableWindForNonHuman);
}

bool UpdateRuleGravity::ApplyToCollection(AtomCollection* collection) {
  // The qualified call is bound to this class, so an override of ApplyToAtom further down would
  // not be reached from here.
  return ApplyToAdmittedAtoms(collection, [this](AtomCore* atom) { UpdateRuleGravity::ApplyToAtom(atom); });
}

void UpdateRuleGravity::ApplyToAtom(AtomCore* atom) {
  const float dt = PSysStepSeconds();
  TW3DVector v = atom->velocity;
  if (useDamping) {
    const float k = 1.0f - dt * damping;
    v.Set(v.x * k, v.y * k, v.z * k);
  }
  // The clamp fades gravity out over the last unit of speed before maxSpeed. With maxSpeed 10, a
  // fall at 9.4 gets 0.6 of the pull and at 10 none. An atom already falling faster is not slowed
  // by this.
  v.y -= dt * gravity * atom->gravityScale * Clamp01(v.y + maxSpeed);
  atom->velocity = v;
  // Uses the velocity just updated, so this step's damping and gravity already count in the move.
  atom->position.AddInPlace({dt * v.x, dt * v.y, dt * v.z});
}

void UpdateRuleGravityWithFloor::DeclareProperties(PropertyMap& map) {
  UpdateRuleGravity::DeclareProperties(map);
  map.AddFloatProperty("DampingHorozontalBounce", &dampingHorizontalBounce, 0, 1);
  map.AddFloatProperty("DampingVerticalBounce", &dampingVerticalBounce, 0, 1);
  map.AddFloatProperty("GroundDrag", &groundDrag, 0, 10);
  map.AddFloatProperty("ImpactSpeedSmall", &impactSpeedSmall, 0, 10);
  map.AddFloatProperty("ImpactSpeedMedium", &impactSpeedMedium, 0, 30);
  map.AddFloatProperty("ImpactSpeedLarge", &impactSpeedLarge, 0, 60);
  map.AddSoundActionProperty("ImpactSound", &impactSound);
  map.AddPointerProperty("ImpactSoundCondition", &impactSoundCondition);
  map.AddBoolProperty("UseSurfaceForBounce", &useSurfaceForBounce);
  map.AddBoolProperty("CheckShieldDeflections", &checkShieldDeflections);
  map.AddIntegerProperty("MinAlphaForImpactSoundOrRipple", &minAlphaForImpactSoundOrRipple, 0, 255);
}

// Plays the impact sound and, over water, adds a ripple. The ripple comes after all the sound
// tests, so an atom too faint or too slow, or one whose sample is still playing, makes no ripple
// either.
void UpdateRuleGravityWithFloor::Impact(AtomCore* atom, const TW3DVector& position, float speed) {
  // WalkAtom passes the speed along the normal, which is negative on the way into the ground.
  const float s = std::fabs(speed);
  if (static_cast<int32_t>(atom->Alpha()) < minAlphaForImpactSoundOrRipple) return;
  if (!impactSound.HasSample()) return;
  if (s < impactSpeedSmall) return;
  if (atom->IsSoundPlaying(impactSound.sample)) return;
  if (impactSoundCondition != nullptr && !impactSoundCondition->Admits(atom)) return;
  // A copy, because the strength written below belongs to this impact and impactSound is shared by
  // all atoms of the rule.
  SoundAction sound = impactSound;
  // Harder impacts get lower numbers. With medium at 5 and large at 20, a speed of 3 gives 3, 5
  // gives 2 and 20 gives 1.
  sound.words[1] = s < impactSpeedMedium ? 3 : (s >= impactSpeedLarge ? 1 : 2);
  atom->AddSound(sound);
  const TW3DVector world = atom->LocalToWorld(position);
  if (!IsWaterAt(world)) return;
  AtomDataRipple* data = FindOrMakeAtomData<AtomDataRipple>(atom, this);
  if (data == nullptr) return;
  const float dx = world.x - data->lastRipple.x, dz = world.z - data->lastRipple.z;
  // Squared ground distance: an atom must be more than 2 units from its last ripple to make
  // another. Offsets of 1.5 and 1.5 give 4.5 and pass.
  if (dx * dx + dz * dz > 4.0f) {
    data->lastRipple = world;
    PSysGame().AddWaterRipple(world, 4.0f * atom->GetRadius());
  }
}

bool UpdateRuleGravityWithFloor::SharesAtomWalk(AtomWalkTerms* terms) const {
  // Impacts make and play sounds and ripples; shield tests ask the game.
  if (impactSound.HasSample() || checkShieldDeflections) terms->effects = kAtomWorkPool | kAtomWorkGame;
  // The same reach that ApplyToCollection gives to ForEachAtom; keep the two in step.
  terms->reach = AtomReach::kRules;
  return true;
}

// Fills walk_ with what is the same for all atoms in this step. It has to run before the first
// WalkAtom, which reads nothing but walk_ for these values.
void UpdateRuleGravityWithFloor::BeginAtomWalk(AtomCollection* c) {
  const PSysManager* m = c->manager;
  // Without a manager the spell counts as not the player's, so the two NonHuman switches take
  // effect.
  const bool fromPlayer = m != nullptr && m->IsSpellFromPlayer();
  walk_.dt = PSysStepSeconds();
  walk_.dampingOn = useDamping && (!disableDampingForNonHuman || fromPlayer);
  walk_.windOn = useWind && (!disableWindForNonHuman || fromPlayer);
  walk_.worldSpace = c->IsWorldSpace();
}

bool UpdateRuleGravityWithFloor::ApplyToCollection(AtomCollection* c) {
  BeginAtomWalk(c);
  c->ForEachAtom<AtomCollection::Successor::kTakenBefore, AtomReach::kRules>(
      [this](AtomCore* atom) { WalkAtom(atom); });
  return true;
}

// One step of one atom: wind or damping, then the move, then the ground test. Gravity is added
// only in the air, and a bounce is worked out only on contact.
void UpdateRuleGravityWithFloor::WalkAtom(AtomCore* atom) {
  const float dt = walk_.dt;
  // The collection's frame is the world's: positions need no conversion.
  const bool worldSpace = walk_.worldSpace;
  static constexpr float kSurface[9] = {1, 1, 1, 1, 1, 1, 0.2f, 0.2f, 1};
  // An atom is skipped when the test result equals invertResponse: a failed test skips it
  // normally, a passed one when inverted. Conditions that are not atom conditions are ignored
  // here.
  if (condition != nullptr && condition->IsAtomCondition() && condition->TestAtom(atom) == condition->invertResponse)
    return;
  TW3DVector v = atom->velocity;
  // Must be taken before the move below; the wind is sampled here and the shield test needs the
  // point the atom came from.
  const TW3DVector before = worldSpace ? atom->position : atom->GetWorldPosition();
  if (walk_.windOn) {
    const TW3DVector w = PSysGame().WindAt(before);
    // Wind takes the place of damping: the velocity closes the share dt * damping of its gap to
    // the scaled wind. With dt 0.1, damping 0.5, magnification 10 and wind 4, an atom at rest
    // reaches 0.2. Zero damping means no wind effect.
    const float k = dt * damping;
    const float f = 0.1f * windMagnification;
    v.Set(v.x + k * (f * w.x - v.x), v.y + k * (f * w.y - v.y), v.z + k * (f * w.z - v.z));
  } else if (walk_.dampingOn) {
    const float k = 1.0f - dt * damping;
    v.Set(v.x * k, v.y * k, v.z * k);
  }
  atom->velocity = v;
  atom->position.AddInPlace({dt * v.x, dt * v.y, dt * v.z});
  // Read after the move, so the ground test sees the new position. Elements 9 to 11 are the
  // translation.
  const TW3DMatrix world = atom->GetWorldMatrix();
  TW3DVector p{world.m[9], world.m[10], world.m[11]};
  const float ground = GroundAt(p.x, p.z);
  // The lowest point of the drawn particle touches the ground, not its centre; without a render
  // particle the position itself does.
  const float bottom = atom->renderParticle != nullptr ? atom->renderParticle->GetBottomHeight(world) : p.y;
  if (!(bottom < ground)) {
    // The position has already moved, so this change of velocity first shows in the next step's
    // move.
    v.y -= dt * gravity * atom->gravityScale * Clamp01(v.y + maxSpeed);
  } else {
    // Lifts the atom by exactly the depth it has sunk: a bottom at 4.7 over ground at 5 raises it
    // by 0.3.
    p.y += ground - bottom;
    atom->position = worldSpace ? p : atom->WorldToLocal(p);
    const TW3DVector n = GroundNormal(p.x, p.z);
    const float s = n.Dot(v);
    // Bounces only when moving into the surface. An atom already leaving it keeps its velocity, so
    // it is not turned back into the ground.
    if (s < 0.0f) {
      Impact(atom, atom->position, s);
      // Splits the velocity into a part along the normal and a part along the surface, since drag
      // and bounce treat them differently.
      const TW3DVector vn{s * n.x, s * n.y, s * n.z};
      TW3DVector vt{v.x - vn.x, v.y - vn.y, v.z - vn.z};
      TW3DVector dir{1, 0, 0};
      float length = 0.0001f;
      const float vt2 = vt.Dot(vt);
      // A slide this slow has no usable direction. The defaults then stand, which avoids a
      // division by zero and limits the drag to 0.0001.
      if (!(vt2 < 0.0001f)) {
        length = std::sqrt(vt2);
        dir.Set(vt.x / length, vt.y / length, vt.z / length);
      }
      const float f = dt * groundDrag;
      // Drag is capped at the sliding speed, so it can stop the slide but never reverse it. With
      // dt 0.1 and groundDrag 5, a slide of 2 drops to 1.5 and one of 0.3 to 0.
      const float amount = f > 0.0f ? (f < length ? f : length) : 0.0f;
      vt.Set(vt.x - amount * dir.x, vt.y - amount * dir.y, vt.z - amount * dir.z);
      float kh = dampingHorizontalBounce;
      if (useSurfaceForBounce) {
        int32_t type = PSysGame().AmbientSoundType(MapCoords(MapUnits(p.x), MapUnits(p.z), 0.0f));
        // Keeps the index inside kSurface; an unknown type falls back to entry 0, which changes
        // nothing. Types 6 and 7 keep only a fifth of the horizontal speed.
        if (type < 0 || type > 8) type = 0;
        kh *= kSurface[type];
      }
      // Subtracting the normal part turns it round: -4 into flat ground with a vertical factor of
      // 0.5 leaves as +2.
      v.Set(kh * vt.x - dampingVerticalBounce * vn.x, kh * vt.y - dampingVerticalBounce * vn.y,
            kh * vt.z - dampingVerticalBounce * vn.z);
    }
  }
  atom->velocity = v;
  // Comes last because the velocity and position must already be those after the ground contact.
  if (checkShieldDeflections) ShieldDeflectionTest(atom, before);
}

void UpdateRuleGravityWithFloor::AtomDataRipple::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Vector(lastRipple);
}

// Only integrates; the velocity itself has to come from other rules or from the atom's creation.
void UR_UpdatePosnFromVelocity::ApplyToAtom(AtomCore* atom) {
  const float dt = PSysStepSeconds();
  atom->position.AddInPlace({dt * atom->velocity.x, dt * atom->velocity.y, dt * atom->velocity.z});
}

void UR_GustyWind::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("NoiseFreq", &noiseFreq, 0, 10);
  map.AddFloatProperty("WindSpeed", &windSpeed, 0, 10);
  map.AddFloatProperty("Damping", &damping, 0, 10);
  map.AddBoolProperty("SimWind", &simWind);
}

void UR_GustyWind::ApplyToAtom(AtomCore* atom) {
  const float dt = PSysStepSeconds();
  const TW3DVector q{noiseFreq * atom->position.x, noiseFreq * atom->position.y, noiseFreq * atom->position.z};
  const float nx = ValueNoise3Cubic(q.x, q.y, q.z);
  // The same noise field with the axes rotated, which gives z a gust of its own. The noise depends
  // on position alone, so an atom that stays put feels a steady wind.
  const float nz = ValueNoise3Cubic(q.y, q.z, q.x);
  const float wx = windSpeed * nx, wz = windSpeed * nz;
  TW3DVector& v = atom->velocity;
  // With simWind the atom is dragged towards the wind's speed; otherwise the wind is a plain
  // acceleration and damping plays no part. For dt 0.1, damping 2, wind 3 and speed 1, the results
  // are 1.4 and 1.3.
  if (simWind) {
    v.x += dt * damping * (wx - v.x);
    v.z += dt * damping * (wz - v.z);
  } else {
    v.x += dt * wx;
    v.z += dt * wz;
  }
  atom->position.AddInPlace({dt * v.x, dt * v.y, dt * v.z});
}

void UR_MoveAtom::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddFloatProperty("StartTime", &startTime, 0, 10);
  map.AddFloatProperty("StopTime", &stopTime, 0, 10);
  map.AddBoolProperty("MoveSmoothly", &moveSmoothly);
  map.AddGetSetFloatProperty("StartX", [this] { return start.x; }, [this](float v) { start.x = v; }, 0, 20);
  map.AddGetSetFloatProperty("StartY", [this] { return start.y; }, [this](float v) { start.y = v; }, 0, 20);
  map.AddGetSetFloatProperty("StartZ", [this] { return start.z; }, [this](float v) { start.z = v; }, 0, 20);
  map.AddGetSetFloatProperty("StopX", [this] { return stop.x; }, [this](float v) { stop.x = v; }, 0, 20);
  map.AddGetSetFloatProperty("StopY", [this] { return stop.y; }, [this](float v) { stop.y = v; }, 0, 20);
  map.AddGetSetFloatProperty("StopZ", [this] { return stop.z; }, [this](float v) { stop.z = v; }, 0, 20);
}

void UR_MoveAtom::ApplyToAtom(AtomCore* atom) {
  const float a = atom->GetAge();
  // Outside the time window the atom is left where it is, free for other rules to move.
  if (a < startTime || a > stopTime) return;
  float t = 1.0f;
  // The last step inside the window goes straight to t = 1, so the atom ends exactly on stop. This
  // also avoids a division by zero when both times are equal.
  if (!(stopTime <= a + PSysStepSeconds())) t = (a - startTime) / (stopTime - startTime);
  // Eases in and out while keeping both ends: t = 0.25 becomes 0.15625, and 0 and 1 stay the same.
  if (moveSmoothly) t = t * t * (3.0f - 2.0f * t);
  atom->position.Set(start.x + t * (stop.x - start.x), start.y + t * (stop.y - start.y),
                     start.z + t * (stop.z - start.z));
}

void HeightRule::ApplyToAtom(AtomCore* atom) {
  TW3DVector w = atom->GetWorldPosition();
  const float ground = GroundAt(w.x, w.z);
  float y = 0.0f;
  // The derived rule decides here: it gets the ground height and the atom's world height, and
  // returns false to leave the atom alone. Only y changes in world space.
  if (!Height(ground, w.y, &y)) return;
  w.y = y;
  atom->position = atom->WorldToLocal(w);
}

void ForceConstantAltitude::DeclareProperties(PropertyMap& map) {
  HeightRule::DeclareProperties(map);
  map.AddFloatProperty("Altitude", &altitude, 0, 200);
}

void ForceConstantHeight::DeclareProperties(PropertyMap& map) {
  HeightRule::DeclareProperties(map);
  map.AddFloatProperty("Height", &height, 0, 200);
}

void ForceMinimumHeight::DeclareProperties(PropertyMap& map) {
  HeightRule::DeclareProperties(map);
  map.AddFloatProperty("MinHeight", &minHeight, 0, 200);
}

// ---------------------------------------------------------------------------
// Followers

void FollowOrigin::ApplyToAtom(AtomCore* atom) {
  const PSysManager* m = atom->GetManager();
  if (m != nullptr) atom->position = m->position;
}

void UR_FollowParent::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddBoolProperty("UseParentsDrawOffset", &useParentsDrawOffset);
}

void UR_FollowParent::ApplyToAtom(AtomCore* atom) {
  AtomCollection* c = atom->collection;
  if (c == nullptr) return;
  atom->position = c->GetOrigin();
  atom->velocity = c->GetParentVelocity();
  AtomCore* parent = c->parentAtom;
  // The parent's draw offset is taken over only while the atom has none of its own, so this
  // happens once it becomes available and not on every step.
  if (useParentsDrawOffset && atom->drawOffset == nullptr && parent != nullptr && parent->drawOffset != nullptr) {
    if (parent->collection != nullptr) {
      // Copies just the interpolation bit from the parent's collection and keeps the other flags,
      // so both are drawn by the same scheme.
      c->collectionFlags = static_cast<uint8_t>((c->collectionFlags & ~kCollectionInterpolate) |
                                                (parent->collection->collectionFlags & kCollectionInterpolate));
    }
    atom->SetDrawOffset(parent->drawOffset);
  }
}

void UR_FollowCastPosn::ApplyToAtom(AtomCore* atom) {
  const PSysManager* m = atom->GetManager();
  AtomCollection* c = atom->collection;
  if (m == nullptr || c == nullptr) return;
  const TW3DVector cast = c->WorldToFrame(m->GetCastPosition());
  atom->position = cast;
  if (m->IsSpellHeld()) {
    // While the spell is held, interpolation is off for the whole collection and the draw offset
    // is set to the cast position instead. The offset object is made on the first such step and
    // reused afterwards.
    c->collectionFlags &= static_cast<uint8_t>(~kCollectionInterpolate);
    if (atom->drawOffset == nullptr) {
      if (DrawOffsetLT* offset = PSYS_NEW DrawOffsetLT()) atom->SetDrawOffset(offset);
    }
    if (atom->drawOffset != nullptr) atom->drawOffset->Set(cast, 1.0f);
  }
}

void UR_FollowLocalHand::DeclareProperties(PropertyMap& map) {
  UpdateRule::DeclareProperties(map);
  map.AddBoolProperty("UseGraspPos", &useGraspPos);
}

void UR_FollowLocalHand::ApplyToAtom(AtomCore* atom) {
  const PSysManager* m = atom->GetManager();
  if (m == nullptr || atom->collection == nullptr) return;
  const TW3DVector c = atom->collection->WorldToFrame(m->GetCastPosition());
  const float k = PSysStepInverse();
  // The velocity is the jump to the cast position divided by the step, so it must be computed
  // before the position is overwritten. A jump of 0.5 in a step of 0.1 gives 5.
  atom->velocity.Set((c.x - atom->position.x) * k, (c.y - atom->position.y) * k, (c.z - atom->position.z) * k);
  atom->position = c;
}

void UR_FollowTargets::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddBoolProperty("RemoveTargetFromManager", &removeTargetFromManager);
  map.AddBoolProperty("RemoveAtomWhenTargetDies", &removeAtomWhenTargetDies);
  map.AddBoolProperty("UseTWPointTargets", &useTWPointTargets);
  map.AddBoolProperty("SoundOneOnly", &soundOneOnly);
  map.AddSoundActionProperty("SoundCreate", &soundCreate);
}

// Adds at most one atom per step from the target list, then moves the atoms that have a living
// target. During close-down no atoms are added, but the existing ones still follow.
bool UR_FollowTargets::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  PSysManager* m = c->manager;
  if (m != nullptr && !m->HasSignal(kSignalCloseDown)) {
    GameThingWithPos* object = nullptr;
    bool havePosition = false;
    TW3DVector position{0, 0, 0};
    // Objects go before points: stored positions are looked at only when the list holds no objects
    // at all.
    if (m->targets.ObjectCount() > 0) {
      object = removeTargetFromManager ? m->targets.PopObjectWithPosition() : m->targets.FirstObjectWithPosition();
    } else if (useTWPointTargets && m->targets.PositionCount() > 0) {
      position = removeTargetFromManager ? m->targets.PopPosition() : m->targets.NextPosition();
      havePosition = true;
    }
    if ((object != nullptr || havePosition) && MayAddAtom(c)) {
      if (AtomCore* atom = AtomCore::NewAtom()) {
        atom->renderParticle = creator->CreateRenderParticle(atom);
        c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
        AtomData* data = FindOrMakeAtomData<AtomData>(atom, this);
        if (object != nullptr) {
          if (data != nullptr) {
            data->target = object;
            data->turn = PSysGame().GameTurn();
          }
          atom->baseScale = object->GetScale();
          // The new atom is already in the count, so a count above 1 means it is not the first.
          if (!(soundOneOnly && c->atomCount > 1)) atom->AddSound(soundCreate);
        } else {
          // An atom made from a point is placed once, here. It has no target, so the loop below
          // leaves it in place.
          atom->position = c->WorldToFrame(position);
        }
      }
    }
  }
  for (AtomCore* atom = c->atoms; atom != nullptr;) {
    AtomCore* nextAtom = atom->next;
    AtomData* data = FindOrMakeAtomData<AtomData>(atom, this);
    if (data != nullptr && data->target != nullptr) {
      if (data->target->IsActive() == 1) {
        // Holds the last game turn on which the target was seen active.
        data->turn = PSysGame().GameTurn();
      } else {
        // The pointer is dropped as soon as the target is inactive. If the atom is kept, it stays
        // at its last position and is never attached again.
        data->target = nullptr;
        if (removeAtomWhenTargetDies) {
          c->RemoveAtom(atom);
          atom = nextAtom;
          continue;
        }
      }
      if (data->target != nullptr) atom->position = c->WorldToFrame(TargetWorldPosition(data->target));
    }
    atom = nextAtom;
  }
  return true;
}

void UR_FollowTargets::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(turn);
  ParticleRef(ar, target);
}

void UR_FollowTargets::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(flag);
}

void UR_AtomsAtEPTarget::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("NumExtraPoints", &numExtraPoints, 0, 10);
}

// Holds one target at a time for the whole collection. It takes a target and makes up to five
// atoms, keeps them on it while it is active, and removes them all once it is not. A later step
// can then take the next target.
bool UR_AtomsAtEPTarget::ApplyToCollection(AtomCollection* c) {
  CollectionData* data = FindOrMakeCollectionData<CollectionData>(c, this);
  if (data == nullptr) return true;
  PSysManager* m = c->manager;
  if (data->target == nullptr) {
    if (m != nullptr && m->targets.ObjectCount() > 0) {
      // The cast comes after the pop, so something that is not an Object has still left the list,
      // and the rule tries again next step.
      auto* object = dynamic_cast<Object*>(m->targets.PopObjectWithPosition());
      if (object != nullptr) {
        data->target = object;
        data->turn = PSysGame().GameTurn();
        // Effect points of display objects come with the engine's display
        // objects: without one the rule ends here.
        if (object->GetDisplayObject() == nullptr) return false;
        for (int32_t i = 0; i < 5 && MayAddAtom(c); ++i) {
          AtomCore* atom = AtomCore::NewAtom();
          if (atom == nullptr) break;
          // The creator is optional here: without one the atoms are still made, just with no
          // render particle.
          if (creator != nullptr) atom->renderParticle = creator->CreateRenderParticle(atom);
          c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
        }
      }
    }
    if (data->target == nullptr) return true;
  }
  if (data->target->IsActive() == 1) {
    data->turn = PSysGame().GameTurn();
    auto* object = dynamic_cast<Object*>(data->target);
    if (object == nullptr || object->GetDisplayObject() == nullptr) return false;
    const TW3DVector at = TargetWorldPosition(object);
    // All atoms share the target's one position, converted to the collection's frame.
    for (AtomCore* atom = c->atoms; atom != nullptr; atom = atom->next) atom->position = c->WorldToFrame(at);
    return true;
  }
  // Cleared first, so the next step looks for a new target. The loop then removes the head until
  // the list is empty, and relies on RemoveAtom to unlink it.
  data->target = nullptr;
  while (c->atoms != nullptr) c->RemoveAtom(c->atoms);
  return true;
}

void UR_AtomsAtEPTarget::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(turn);
  ParticleRef(ar, target);
}

