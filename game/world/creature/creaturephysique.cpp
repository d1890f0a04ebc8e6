/*
 * Keeps a creature's bodily values from birth through its turns, and passes them on to the body
 * and to a file. Init sets the start values and DrawBirth then varies two of them, so they run in
 * that order. Update changes the values in numbered steps that build on each other: the new age
 * feeds growth and exhaustion, and the energy just drained decides starvation. SetStrength and
 * AddStrength also refresh the body's morph weight, while the scale that growth raises reaches the
 * body through Creature::UpdateDisplayScale.
 */
#include "game/world/creature/creaturephysique.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/gdata.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creaturefile.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/creaturepen.h"
#include "game/world/weather/climate.h"

namespace {
constexpr char kPhysiqueMagic[4] = {'V', 'C', 'P', 'F'};
constexpr char kSource[] = "creaturephysique.cpp";
// The actions that rest the creature (slower energy drain) and that sleep it
// (faster growth).
constexpr int32_t kActionSleepAtHome = 17;
constexpr int32_t kActionRestToGetBetter = 59;
constexpr int32_t kActionSleepByObject = 78;

// NaN fails both comparisons and comes back unchanged, so the clamp does not stop it.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

bool BodyIsMoving(const Creature& c) { return c.body.moveState == kBodyMoving; }
}  // namespace

// Only the morph's base strength is read from the kind; the other fields keep the defaults of the
// struct.
CreaturePhysiqueKind CreaturePhysiqueKindOf(const CreatureInfo* kind) {
  CreaturePhysiqueKind k;
  k.morphBaseStrength = CreatureKindValuesOf(kind).strengthBase;
  return k;
}

CreatureActionCosts CreatureActionCostsOf(int32_t /*action*/) { return {}; }

// Assigning a fresh object first also clears what the kind does not set, such as the held thing,
// the age and the turns lived.
void CreaturePhysique::Init(const CreaturePhysiqueKind& kind, int32_t birthValue) {
  *this = CreaturePhysique{};
  temperature = kind.startTemperature;
  energy = kind.startEnergy;
  strength = kind.baseStrength;
  fatness = startingFatness = displayedFatness = kind.baseFatness;
  birth = birthValue;
  for (int32_t i = 0; i < 3; ++i) effectLevels[i] = kind.effectLevels[i];
  scale = kind.startSize;
}

void CreaturePhysique::DrawBirth(const CreaturePhysiqueKind& kind) {
  strength = kind.baseStrength + GameFloatRand(0.2f, kSource, __LINE__) - 0.1f;
  fatness = kind.baseFatness + GameFloatRand(0.2f, kSource, __LINE__) - 0.1f;
  // Init set both copies from the undrawn base, so they have to follow the drawn fatness here.
  startingFatness = displayedFatness = fatness;
}

float CreaturePhysique::StrengthMorph(const CreaturePhysiqueKind& kind) const {
  // With a base of 0.5, strength 0.5 gives 0 and strength 1 gives (0.1 + 0.8) x 2 - 1 = 0.8.
  return std::clamp((kind.morphBaseStrength * 0.2f + strength * 0.8f) * 2.0f - 1.0f, -1.0f, 1.0f);
}

void CreaturePhysique::SetStrength(Creature& c, float v) {
  // A value outside 0 to 1 stays until the next AddStrength or the decay in Update clamps it.
  strength = v;
  c.body.morphWeightC = StrengthMorph(CreaturePhysiqueKindOf(c.Kind()));
}

void CreaturePhysique::AddStrength(Creature& c, float d) {
  strength = Clamp01(strength + d);
  c.body.morphWeightC = StrengthMorph(CreaturePhysiqueKindOf(c.Kind()));
}

int32_t CreaturePhysique::ViewSquareCells(float height) {
  const float root = std::sqrt(height * 60.0f + 160.0f);
  int32_t n = static_cast<int32_t>(root);
  // Makes the side odd, so the square has a middle cell: height 0 gives a root of 12.6, then 12,
  // then 13, hence 169 cells. An odd root stays as it is.
  n = (n / 2) * 2 + 1;
  return n * n;
}

float CreaturePhysique::GrowthStep(const CreaturePhysiqueKind& kind, int32_t action) const {
  const float p = kind.growthPeriod;
  const float c = p / 60.0f;
  const float a = static_cast<float>(static_cast<uint32_t>(age));
  // Full speed lasts for the first three quarters of c, then falls to nothing. With a period of
  // 3600, c is 60: d is 2 up to age 45, 1 at 52.5 and 0 from 60 on.
  const float d = c > 0.0f ? std::clamp((1.0f - std::min(a, c) / c) * 8.0f, 0.0f, 2.0f) : 0.0f;
  const float e = Clamp01(energy - exhaustion);
  float g = p > 0.0f ? d * e / (p * 600.0f) : 0.0f;
  // The negated test also replaces NaN by the minimum. The tripling comes afterwards, so a sleeper
  // grows by at least three times the minimum.
  if (!(g >= kCreatureMinimumGrowth)) g = kCreatureMinimumGrowth;
  if (action == kActionSleepAtHome || action == kActionSleepByObject) g *= 3.0f;
  return g;
}

void CreaturePhysique::Update(Creature& c, const CreaturePhysiqueKind& kind) {
  const int32_t action = c.CurrentAction();
  const int32_t stage = c.developmentStage;
  const bool moving = BodyIsMoving(c);
  // 1. Age.
  const int32_t period = static_cast<int32_t>(static_cast<float>(kCreatureTurnsPerSecond) * kind.agePeriod);
  // The turn counter is advanced elsewhere. A counter of 0 also passes the test, so a creature
  // updated at turn 0 ages at once.
  if (period > 0 && turnsUpdated % period == 0) ++age;
  // 2. Carrying makes the creature stronger.
  if (held != nullptr && held->IsActive() != 0 && moving) {
    float r = 0.0f;
    const float own = c.GetMass();
    // A massless body would divide by zero, so it gains nothing; a held thing that is not an
    // Object also counts as 0.
    if (own != 0.0f) {
      Object* thing = dynamic_cast<Object*>(held);
      r = Clamp01(thing != nullptr ? thing->GetMass() / own : 0.0f);
    }
    // A load as heavy as the creature or heavier gives the most, 0.5 / 600 or about 0.00083 a turn
    // at a gain scale of 1.
    if (kind.strengthGainScale != 0.0f) AddStrength(c, r * 0.5f / (kind.strengthGainScale * 600.0f));
  }
  // 3. Growth, only while standing still and past the second stage.
  if (!moving && stage > 2) scale = std::clamp(scale + GrowthStep(kind, action), 0.0f, kCreatureMaximumSize);
  // 4.
  strength = Clamp01(strength * kind.strengthDecay);
  // 5. Energy.
  if (stage >= 1) {
    // Taller creatures drain more slowly: height 1 divides the drain by 1.5, and by 4.5 while
    // resting. Sleeping by an object triples growth but does not slow the drain.
    float f = std::clamp(1.0f + 0.5f * std::clamp(c.GetDisplayHeight(), 0.0f, 2.0f), 1.0f, 2.0f);
    if (action == kActionSleepAtHome || action == kActionRestToGetBetter) f += 3.0f;
    energy = Clamp01(energy - kind.energyDrain / f);
  }
  // 6. Starvation.
  if (energy < 0.5f) fatness = Clamp01(fatness - kind.fatnessLoss);
  // 7. Exhaustion.
  if (moving) {
    // The young tire faster: the factor is 4 at age 0, 2.5 at age 10 and stays at 1 from age 20.
    const float h = std::max(4.0f - 0.15f * static_cast<float>(age), 1.0f) * kind.exhaustionRate;
    exhaustion += h;
    if (energy < kind.fastExhaustionEnergy) exhaustion += 0.3f * h;
    exhaustion = Clamp01(exhaustion);
  }
  // 8. Dehydration.
  if (stage >= 3) {
    const int32_t turns = static_cast<int32_t>(static_cast<float>(kCreatureTurnsPerSecond) * kind.dehydrationTime);
    if (turns > 0) dehydration = Clamp01(dehydration + 1.0f / static_cast<float>(turns));
  }
  // 9. The temperature felt.
  const float t = static_cast<float>(GClimate::GetTemperatureAt(c.body.position)) - kind.preferredTemperature;
  // The curve gives the size of a step, not the feeling itself, so the feeling drifts towards hot
  // or cold over many turns. A difference of 20 enters the curve as 0.5.
  const float h = ResponseCurve41(0.6f, std::fabs(t) * 0.025f);
  temperature = std::clamp(t > 0.0f ? temperature + h : temperature - h, -1.0f, 1.0f);
}

void CreaturePhysique::AfterAction(Creature& c, int32_t action) {
  const CreatureActionCosts cost = CreatureActionCostsOf(action);
  // Comes before the stage test, so an action changes strength at stage 0 too, where energy and
  // exhaustion are left alone.
  AddStrength(c, cost.strength);
  if (c.developmentStage < 1) return;
  // Size shares out the cost: scale 0 pays it in full, scale 1 half and scale 2 a third.
  const float s = std::clamp(scale + 1.0f, 1.0f, 3.0f);
  energy = Clamp01(energy - cost.energy / s);
  exhaustion = std::min(exhaustion + cost.exhaustion / s, 1.0f);
}

bool CreaturePhysique::SavePhysique(const std::string& path) const {
  CreatureFileWriter out(kPhysiqueMagic);
  out.Int(age);
  for (float v : {strength, fatness, displayedFatness, energy, poo, exhaustion, dehydration, scale}) out.Float(v);
  // The later section: the feelings, the birth values and the turns lived.
  for (float v : {temperature, fifthValue, startingFatness, effectLevels[0], effectLevels[1], effectLevels[2],
                  animationSpeed})
    out.Float(v);
  out.Int(turnsUpdated);
  return out.WriteTo(path);
}

bool CreaturePhysique::LoadPhysique(const std::string& path) {
  CreatureFileReader in(path, kPhysiqueMagic);
  // Reading goes into a copy that replaces the creature's values only at the end, so a failed load
  // changes nothing. What the file does not hold, such as the held thing, keeps its current value.
  CreaturePhysique read = *this;
  read.age = in.Int();
  for (float* v : {&read.strength, &read.fatness, &read.displayedFatness, &read.energy, &read.poo, &read.exhaustion,
                   &read.dehydration, &read.scale})
    *v = in.Float();
  if (!in.Ok()) return false;
  // A file that ends after the first section is still accepted, and the later fields then keep
  // their current values.
  if (in.More()) {
    for (float* v : {&read.temperature, &read.fifthValue, &read.startingFatness, &read.effectLevels[0],
                     &read.effectLevels[1], &read.effectLevels[2], &read.animationSpeed})
      *v = in.Float();
    read.turnsUpdated = in.Int();
    if (!in.Ok()) return false;
  }
  for (float v : {read.strength, read.fatness, read.displayedFatness, read.energy, read.poo, read.exhaustion,
                  read.dehydration, read.scale, read.temperature, read.fifthValue, read.startingFatness,
                  read.animationSpeed})
    if (!std::isfinite(v)) return false;
  *this = read;
  return true;
}

// Stand-in: a pen answers its usable query when it is built. Replaced by: the temple room's pen query.
void Creature::UpdateDisplayScale() {
  float s = physique.scale;
  Citadel* temple = Owner() != nullptr ? GetCitadel() : nullptr;
  CreaturePen* pen = nullptr;
  if (temple != nullptr)
    for (GameThing* p : temple->pens)
      if ((pen = dynamic_cast<CreaturePen*>(p)) != nullptr) break;
  const float d = MapDistance(position, homePoint);
  if (pen != nullptr && pen->IsBuilt() != 0 && d <= 16.0f) {
    const float a = pen->GetAngle() + 3.83f;
    const TW3DVector p = CreatureWorldPoint(pen->position);
    const float dx = body.position.x - p.x, dz = body.position.z - p.z;
    const float b = a + 0.8975979f;
    // The two cross products hold when the body lies in the wedge between angles a and b, seen
    // from the pen. There the scale blends with the distance from the home point: the pen's scale
    // up to 14, the creature's own at 16, so nothing jumps at that edge. At 15 a scale of 1 shows
    // as 0.78 x 0.5 + 0.22 = 0.61.
    if (GameCos(a) * dz - GameSin(a) * dx >= 0.0f && GameSin(b) * dx - GameCos(b) * dz >= 0.0f)
      s = (physique.scale - kCreaturePenScale) * (std::clamp(d, 14.0f, 16.0f) - 14.0f) / 2.0f + kCreaturePenScale;
  }
  if (body.userSize == s) return;
  body.SetScale(s);
  // Reads the size back from the body, so it has to follow SetScale.
  StoreScale(body.userSize);
}

// The fields are passed without names, so their order decides which value goes where; moving one
// changes the saved layout.
void CreatureArchiveGrowth(Creature& c, GameArchive& ar) {
  CreaturePhysique& p = c.physique;
  ar.Field(p.startingFatness);
  ar.Field(p.birth);
  ar.Fields(p.effectLevels);
  ar.Field(p.spare);
  ar.Field(p.animationSpeed);
  ar.Field(p.strategyValue);
  ar.Field(p.highlight);
  c.mind.attitude.Archive(ar);
  c.mind.attitudes.Archive(ar);
  c.mind.exploration.Archive(ar);
}
