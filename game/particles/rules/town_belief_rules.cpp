/*
 * Lays out the player symbols above a totem statue from the town's belief figures. The first step
 * that finds a target takes the town centre from it and makes the symbols; that step and the later
 * ones then move them. Each symbol's belief and rank are read anew every step, while its angles
 * and fight timers carry over in its atom's data. The eye is kept in file globals, so it must be
 * set before the step that is to use it.
 */
#include "game/particles/rules/town_belief_rules.h"

#include <cmath>

#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/psys_maths.h"
#include "game/particles/render_particle.h"
#include "game/particles/target_list.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"
#include "game/world/things/displayobject.h"

namespace {

// The whole turn the orbits wrap at (the float nearest 2 pi above it).
constexpr float kFullTurn = 6.2831854820251465f;
constexpr int32_t kPlayersChecked = 8;

// g_eye counts only while g_hasEye is true; clearing the eye leaves the old place in it.
bool g_hasEye = false;
TW3DVector g_eye{0, 0, 0};

// Written as a negated test so that a NaN comes out as 0 and never reaches the sizes and
// positions.
float Clamp01(float x) {
  if (!(x > 0.0f)) return 0.0f;
  return x < 1.0f ? x : 1.0f;
}

float Lerp(float at0, float at1, float b) { return at0 + (at1 - at0) * b; }

// The point the symbols gather about: the statue's shown place (or its map
// place), raised by its drawn height.
TW3DVector CentrePoint(TotemStatue* statue, float raise) {
  TW3DVector o{0, 0, 0};
  if (DisplayObject* display = statue->GetDisplayObject()) {
    o = {display->matrix.t[0], display->matrix.t[1], display->matrix.t[2]};
  } else {
    o = TargetWorldPosition(statue);
  }
  o.y += statue->GetDisplayHeight() + raise;
  return o;
}

}  // namespace

// The vector is copied, so the caller's need not outlive the call; null turns the eye off.
void SetTownBeliefEye(const TW3DVector* eye) {
  g_hasEye = eye != nullptr;
  if (eye != nullptr) g_eye = *eye;
}

UR_TownCentreBelief::UR_TownCentreBelief(PersistentOwner* owner) : AtomCreateRule(owner) {
  // An empty display stays alive, but not once its effect closes down.
  kindFlags &= ~kRuleKeepsClosingAlive;
}

void UR_TownCentreBelief::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("RadiusAt0", &radiusAt0, 0, 10);
  map.AddFloatProperty("RadiusAt1", &radiusAt1, 0, 10);
  map.AddFloatProperty("SpeedAt0", &speedAt0, 0, 10);
  map.AddFloatProperty("SpeedAt1", &speedAt1, 0, 10);
  map.AddFloatProperty("AngleSpeedPhaseSpeed", &angleSpeedPhaseSpeed, 0, 10);
  map.AddFloatProperty("ScaleAt0", &scaleAt0, 0, 10);
  map.AddFloatProperty("ScaleAt1", &scaleAt1, 0, 10);
  map.AddFloatProperty("HeightAt0", &heightAt0, 0, 10);
  map.AddFloatProperty("HeightAt1", &heightAt1, 0, 10);
  map.AddFloatProperty("HeightPerLevel", &heightPerLevel, 0, 10);
  map.AddFloatProperty("FixedScale", &fixedScale, 0, 2);
  map.AddBoolProperty("UseFixedScale", &useFixedScale);
  map.AddFloatProperty("TimeBetweenFightsAt0", &timeBetweenFightsAt0, 0, 10);
  map.AddFloatProperty("TimeBetweenFightsAt1", &timeBetweenFightsAt1, 0, 10);
  map.AddFloatProperty("FightDurationAt0", &fightDurationAt0, 0, 2);
  map.AddFloatProperty("FightDurationAt1", &fightDurationAt1, 0, 2);
  map.AddFloatProperty("SpeedUpDuringFight", &speedUpDuringFight, 1, 4);
  map.AddFloatProperty("FightFracWhenEmitting", &fightFracWhenEmitting, 0, 1);
  map.AddIntegerProperty("GroupFightSparkle", &groupFightSparkle, -1, 24);
  map.AddIntegerProperty("GroupPlayerSymbol", &groupPlayerSymbol, -1, 24);
}

std::string UR_TownCentreBelief::Validate() const {
  std::string f = AtomCreateRule::Validate();
  if (f.empty()) f = CheckGroup("GroupFightSparkle", groupFightSparkle);
  if (f.empty()) f = CheckGroup("GroupPlayerSymbol", groupPlayerSymbol);
  return f;
}

// Runs once per collection, for the players in use at that moment. The random starting angles keep
// the symbols from moving in step with each other.
void UR_TownCentreBelief::MakeSymbols(AtomCollection* c) {
  for (int32_t n = 0; n < kPlayersChecked; ++n) {
    if (!PSysGame().GamePlayerInUse(n) || !MayAddAtom(c)) continue;
    AtomCore* atom = AtomCore::NewAtom();
    if (atom == nullptr) return;
    atom->scale = 1.5f;
    c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
    AtomData* d = FindOrMakeAtomData<AtomData>(atom, this);
    if (d == nullptr) continue;
    d->player = n;
    atom->renderParticle = PSYS_NEW ParticlePlayerSymbol(n);
    d->tilt = PSysRandFloat(kFullTurn);
    d->orbit = PSysRandFloat(kFullTurn);
  }
}

// While the countdown runs s is 0. After that s follows a parabola over the fight: a quarter of
// the way through f = 0.25 gives 1 - 0.25 = 0.75, halfway gives 1. When the time passes the
// duration, a new pause and length are drawn and f falls to 0, so s ends at 0 without a jump.
// Fresh data has a duration of 0, so the first step draws a pause instead of starting a fight.
float UR_TownCentreBelief::StepFight(AtomData& d, float b, float dt) const {
  if (d.fightCountdown > 0.0f) {
    d.fightCountdown -= dt;
    return 0.0f;
  }
  d.fightTime += dt;
  if (d.fightTime > d.fightDuration) {
    d.fightCountdown = PSysRandRange(0.5f, 1.5f) * Lerp(timeBetweenFightsAt0, timeBetweenFightsAt1, b);
    d.fightDuration = PSysRandRange(0.5f, 1.5f) * Lerp(fightDurationAt0, fightDurationAt1, b);
    d.fightTime = 0.0f;
  }
  const float f = d.fightDuration > 0.0f ? Clamp01(d.fightTime / d.fightDuration) : 0.0f;
  return 1.0f - (2.0f * f - 1.0f) * (2.0f * f - 1.0f);
}

bool UR_TownCentreBelief::ApplyToCollection(AtomCollection* c) {
  auto* data = FindOrMakeCollectionData<CollectionData>(c, this);
  if (data == nullptr) return true;
  PSysManager* m = c->manager;
  // The flag drops only once a target is there, so an empty list is tried again on the next step.
  if (data->firstUpdate != 0 && m != nullptr && m->targets.ObjectCount() > 0) {
    data->firstUpdate = 0;
    data->centre = dynamic_cast<TownCentre*>(m->targets.PopObjectWithPosition());
    MakeSymbols(c);
  }
  TownCentre* centre = data->centre;
  Town* town = centre != nullptr ? centre->GetTown() : nullptr;
  TotemStatue* statue = centre != nullptr ? centre->statue : nullptr;
  if (town == nullptr || statue == nullptr) return true;

  const TW3DVector o = CentrePoint(statue, heightAt1);
  float k = 1.0f;
  if (useFixedScale) {
    k = 1.0f;
    if (g_hasEye) {
      const float dx = o.x - g_eye.x, dy = o.y - g_eye.y, dz = o.z - g_eye.z;
      k = std::sqrt(dx * dx + dy * dy + dz * dz) * fixedScale;
    }
    // The spread grows with distance from the eye but stays within 1 to 10: with a fixedScale of
    // 1, a distance of 4 gives 4 and a distance of 25 gives 10.
    k = k <= 1.0f ? 1.0f : (k >= 10.0f ? 10.0f : k);
  }
  const float dt = PSysStepSeconds();
  for (AtomCore* a = c->atoms; a != nullptr;) {
    AtomCore* following = a->next;
    AtomData* d = FindOrMakeAtomData<AtomData>(a, this);
    if (d == nullptr) {
      a = following;
      continue;
    }
    const float b = Clamp01(town->GetBeliefIn(d->player));
    const int32_t rank = town->GetBeliefRank(d->player);
    float radius = 0.0f, omega = 0.0f, s = 0.0f;
    if (rank != 0) {
      radius = Lerp(radiusAt0, radiusAt1, b);
      // Speed along the circle divided by radius gives radians per second: the defaults give 2 /
      // 10 = 0.2 at belief 0 and 10 / 2 = 5 at belief 1. Rank 0 keeps radius and omega at 0, so it
      // rests at the centre.
      omega = radius > 0.0f ? Lerp(speedAt0, speedAt1, b) / radius : 0.0f;
    }
    const float size = b == 0.0f ? 0.0f : Lerp(scaleAt0, scaleAt1, b);
    if (rank == 1) {
      s = StepFight(*d, b, dt);
      omega *= (speedUpDuringFight - 1.0f) * s + 1.0f;
    }
    const float h = static_cast<float>(rank) * heightPerLevel;
    d->speedPhase = std::fmod(d->speedPhase + dt * angleSpeedPhaseSpeed, kFullTurn);
    // The bracket swings between 0.5 and 1 with the speed phase, so the tilt turns slower than the
    // orbit and at a varying rate, and the path does not simply repeat.
    d->tilt = std::fmod(d->tilt + ((PSysCos(d->speedPhase) + 1.0f) * 0.25f + 0.5f) * omega * dt * 0.846f, kFullTurn);
    d->orbit = std::fmod(d->orbit + omega * dt, kFullTurn);
    float st = 0, ct = 0, sp = 0, cp = 0;
    PSysSinCos(d->orbit, &st, &ct);
    PSysSinCos(d->tilt, &sp, &cp);
    a->position = {o.x + k * radius * ct * cp, o.y + k * ((1.0f - s) * h + radius * sp), o.z + k * radius * st * cp};
    a->baseScale = size;
    for (AtomCollection* sub = a->subCollections; sub != nullptr; sub = sub->next) {
      if (sub->group != groupFightSparkle) continue;
      // The glow peaks at s = 0.5 and is 0 at both s = 0 and s = 1, so the sparkle flares as the
      // symbol drops and again as it rises. At s = 0.2 it is 1 - 0.36 = 0.64, an alpha of 163.
      const float glow = 1.0f - (2.0f * s - 1.0f) * (2.0f * s - 1.0f);
      sub->alpha = static_cast<uint8_t>(glow * 255.0f);
      if (s > fightFracWhenEmitting) {
        sub->collectionFlags |= kCollectionEmitting;
      } else {
        sub->collectionFlags &= static_cast<uint8_t>(~kCollectionEmitting);
      }
    }
    a = following;
  }
  return true;
}
