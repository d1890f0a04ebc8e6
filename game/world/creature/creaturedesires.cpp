/*
 * Holds the strengths of a creature's desires and the rules that switch them on, hold them back
 * and choose between them. Create fills the rates and limits from the balance tables,
 * ActivateStage decides which desires take part, and Update then raises or decays the activated
 * values within their limits. Lessons, finished actions and the start of a desire adjust the same
 * arrays, and the selection methods read them to find the strongest or weakest. A fixed callback
 * table supplies each desire's test, animation and filters. Archive saves the state and rejects
 * loaded numbers the turn could not work with.
 */
#include "game/world/creature/creaturedesires.h"

#include <cmath>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatures.h"

namespace {

constexpr const char* kSource = "CreatureDesires";

// Null for a desire out of range. The callers here do not test for it, because they have already
// checked the number or are looping over 0 to kDesires - 1.
const CreatureInitialDesireInfo* DesireRecord(int32_t d) {
  return CreatureDesires::Valid(d) ? &CreatureInitialDesireInfoTable()[d] : nullptr;
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
float ClampTo(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool Randomising() {
  const Creatures* list = BoundCreatures();
  return list == nullptr || list->randomising != 0;
}

// The desire callback table (the program's own, not the balance data's).
CreatureDesireCallbacks MakeRow(int32_t test, int32_t animation, int32_t throughTarget, DesireFilter target,
                                DesireFilter object, DesireObjectMultiplier multiplier = DesireObjectMultiplier::kNone) {
  CreatureDesireCallbacks r;
  r.possibleTest = test;
  r.animation = animation;
  r.actsThroughTarget = throughTarget;
  r.targetFilter = target;
  r.objectFilter = object;
  r.multiplier = multiplier;
  return r;
}

// Where a row has a test number it equals the row's own index, and DesirePossibleNow switches on
// it; -1 means no test. An animation of -1 keeps the desire out of HighestAnimatedDesire. Rows not
// assigned here keep the defaults of CreatureDesireCallbacks.
struct CallbackTable {
  CreatureDesireCallbacks rows[kDesires];
  CallbackTable() {
    using F = DesireFilter;
    const F n = F::kNone;
    rows[0] = MakeRow(-1, 52, 0, F::kDesire0Target, F::kDesire0Object);
    rows[1] = MakeRow(-1, 64, 0, F::kDesire1Target, F::kDesire1Object);
    rows[2] = MakeRow(-1, 70, 1, F::kDesire2Target, F::kDesire2Object);
    rows[3] = MakeRow(-1, 67, 1, n, F::kDesire3Object, DesireObjectMultiplier::kFavouriteOrToy);
    rows[4] = MakeRow(-1, 54, 1, n, n);
    rows[5] = MakeRow(-1, 61, 1, n, F::kDesire5Object);
    rows[6] = MakeRow(-1, 63, 1, n, F::kDesire6Object, DesireObjectMultiplier::kShowsUnknownAction);
    rows[7] = MakeRow(-1, 66, 1, n, F::kTall);
    rows[8] = MakeRow(-1, 57, 1, n, F::kDesire8Object);
    rows[9] = MakeRow(-1, 67, 1, n, n);
    rows[10] = MakeRow(10, -1, 1, n, n);
    rows[13] = MakeRow(-1, -1, 1, n, F::kPickUpThing);
    rows[14] = MakeRow(-1, 58, 1, n, n);
    rows[16] = MakeRow(-1, 55, 0, F::kCreature, F::kDesire16Object);
    rows[17] = MakeRow(17, 72, 1, n, n);
    rows[19] = MakeRow(19, 59, 1, n, n);
    rows[20] = MakeRow(20, 58, 1, n, n);
    rows[22] = MakeRow(22, -1, 1, n, n);
    rows[23] = MakeRow(23, 57, 1, n, F::kDesire8Object);
    rows[26] = MakeRow(-1, -1, 0, F::kCreature, n);
    rows[27] = MakeRow(-1, 56, 1, n, n);
    rows[30] = MakeRow(-1, 67, 1, n, n);
    rows[31] = MakeRow(-1, -1, 0, F::kCreature, F::kDesire16Object);
    rows[32] = MakeRow(-1, -1, 0, F::kCreature, F::kDesire16Object);
    rows[33] = MakeRow(33, -1, 1, n, n);
    rows[34] = MakeRow(-1, -1, 1, n, F::kDesire34Object);
    rows[35] = MakeRow(35, -1, 1, n, n);
    rows[37] = MakeRow(-1, 56, 0, F::kCreature, F::kDesire16Object);
    rows[39] = MakeRow(-1, 67, 0, n, n);
  }
};

}  // namespace

int32_t DesireTurnsPerSecond() { return kCreatureTurnsPerSecond; }

// A desire whose test number has no case is possible. The two temperature cases are opposites: 19
// passes at -0.3 or below, 20 at 0.3 or above, and between them neither does. Case 10 refuses only
// when the stage is above 5 and exhaustion is at least 0.8 together.
bool DesirePossibleNow(Creature* creature, int32_t d) {
  const CreatureAttitudeToPlayer& attitude = creature->mind.attitude;
  switch (DesireCallbacks(d).possibleTest) {
    case 10: return !(creature->developmentStage > 5 && creature->physique.exhaustion >= 0.8f);
    case 17: return attitude.ignoredTurns > 120 * DesireTurnsPerSecond();
    case 19: return creature->physique.temperature <= -0.3f;
    case 20: return creature->physique.temperature >= 0.3f;
    case 22: return attitude.niceness < 0.0f;
    case 23: return true;
    case 33:
      // Stand-in: the desires' test does not read the mimicry's record of a player action to copy. Replaced
      // by: the mimicry's copy record.
      return false;
    case 35: return MapDistance(creature->position, creature->homePoint) < 60.0f;
    default: return true;
  }
}

const CreatureDesireCallbacks& DesireCallbacks(int32_t d) {
  static const CallbackTable table;
  static const CreatureDesireCallbacks none;
  return CreatureDesires::Valid(d) ? table.rows[d] : none;
}

// ---- birth ----

void CreatureDesires::SetOwner(Creature* owner, const CreatureInfo* kind, int32_t kindIndex) {
  owner_ = owner;
  kind_ = kind;
  // A negative index becomes 0, because Create casts it to unsigned and turns it into a byte
  // offset, where -1 would point outside the kinds' values.
  kindIndex_ = kindIndex < 0 ? 0 : kindIndex;
}

float CreatureDesires::KindValue(uint32_t offset) const { return kind_ != nullptr ? kind_->own.F32(offset) : 0.0f; }

// With draw false each rate takes its plain balance value, the decay its minimum. With draw true
// the decay is drawn between its bounds even when Randomising is off, while the increase time also
// needs that switch.
void CreatureDesires::Create(Creature* owner, const CreatureInfo* kind, int32_t kindIndex, bool draw) {
  *this = CreatureDesires{};
  // Must follow the reset, which would undo it, and precede the loop, which uses kindIndex_ to
  // pick the increase time.
  SetOwner(owner, kind, kindIndex);
  const bool randomise = draw && Randomising();
  for (int32_t d = 0; d < kDesires; ++d) {
    const CreatureInitialDesireInfo* r = DesireRecord(d);
    const float lo = r->own.F32(desirebalance::kDecayMin);
    const float hi = r->own.F32(desirebalance::kDecayMax);
    decay[d] = draw ? lo + GameFloatRand(hi - lo, kSource, __LINE__) : lo;
    float v = r->own.F32(desirebalance::kIncreaseTime + 4u * static_cast<uint32_t>(kindIndex_));
    if (randomise) v = v + GameFloatRand(0.4f * v, kSource, __LINE__) - 0.2f * v;
    increaseTime[d] = v;
    maximum[d] = r->own.F32(desirebalance::kMaximum);
    period[d] = r->own.F32(desirebalance::kPeriod);
  }
  BuildSources(randomise);
}

void CreatureDesires::DrawCharacter(bool draw) {
  const bool randomise = draw && Randomising();
  for (int32_t i = 0; i < kCharacterValues; ++i) {
    const float base = KindValue(desirebalance::kKindCharacter + 4u * static_cast<uint32_t>(i));
    if (!randomise) {
      character[i] = base;
      continue;
    }
    // The full width of the spread, centred on the base: a base of 0.5 at width 0.2 runs from 0.4
    // to 0.6. The wide ones need Clamp01, since 0.2 at width 0.8 could reach -0.2.
    const float spread = i < 5 ? 0.2f : (i == 5 ? 0.6f : 0.8f);
    character[i] = Clamp01(base + GameFloatRand(spread, kSource, __LINE__) - 0.5f * spread);
  }
}

// ---- activation, inhibition ----

bool CreatureDesires::IsActivated(int32_t d) const {
  if (!Valid(d)) return false;
  if (activated[d] != 0) return true;
  // The gathering flag: every desire counts as activated.
  return CurrentGame().World().InfluenceEverywhere();
}

void CreatureDesires::SetActivated(int32_t d, bool on) {
  if (Valid(d)) activated[d] = on ? 1 : 0;
}

void CreatureDesires::ClearDesireChanges() {
  for (int32_t& n : inhibition) n = 0;
}

void CreatureDesires::ClearInhibition(int32_t d) {
  if (Valid(d)) inhibition[d] = 0;
}

void CreatureDesires::Inhibit(int32_t d, float seconds) {
  if (!Valid(d) || !std::isfinite(seconds)) return;
  const float turns = static_cast<float>(DesireTurnsPerSecond()) * seconds;
  // An inhibition is only ever lengthened here: with 500 turns left, a request for 300 changes
  // nothing and leaves the plan alone. Zero or negative seconds stop here too.
  if (turns <= static_cast<float>(inhibition[d])) return;
  inhibition[d] = turns >= 2.0e9f ? 2000000000 : static_cast<int32_t>(turns);
  if (owner_ != nullptr) owner_->ClearDesirePlan(d);
}

// Replays the stages from 0 up to the given one, so a later stage can undo an earlier one, and
// within a stage deactivation wins. A stage past the end uses the last; a negative one leaves all
// flags off. SetActivated ignores table entries that are not valid desires.
void CreatureDesires::ActivateStage(int32_t stage) {
  ClearDesireChanges();
  for (int32_t& on : activated) on = 0;
  if (stage >= kCreatureDevelopmentPhaseCount) stage = kCreatureDevelopmentPhaseCount - 1;
  const CreatureDevelopmentPhaseEntry* table = CreatureDevelopmentPhaseTable();
  for (int32_t k = 0; k <= stage; ++k) {
    for (uint32_t i = 0; i < 10; ++i) SetActivated(table[k].own.I32(desirebalance::kStageActivate + 4u * i), true);
    for (uint32_t i = 0; i < 4; ++i) SetActivated(table[k].own.I32(desirebalance::kStageDeactivate + 4u * i), false);
  }
}

// ---- the turn ----

float CreatureDesires::Clamp(int32_t d, float v) const {
  const float lo = KindValue(desirebalance::kKindLowestDesire);
  const float hi = Valid(d) ? maximum[d] : 1.0f;
  if (v > hi) v = hi;
  if (v < lo) v = lo;
  return v;
}

// Desires that are not activated are frozen: their value does not decay and their inhibition does
// not count down.
void CreatureDesires::Update() {
  RefreshSources();
  activatedSum = 0.0f;
  for (int32_t d = 0; d < kDesires; ++d) {
    if (!IsActivated(d)) continue;
    // Counts down before the test below, so an inhibition of 1 reaches 0 and the desire can rise
    // in this same turn; while it stays above 0 the value decays.
    if (inhibition[d] > 0) --inhibition[d];
    const float r = Rise(d);
    if (r > 0.0f && inhibition[d] == 0)
      value[d] += r;
    else
      value[d] *= decay[d];
    value[d] = Clamp(d, value[d]);
    activatedSum += value[d];
  }
}

// ---- changes of value ----

void CreatureDesires::MakeDominant(int32_t d, float factor) {
  if (!Valid(d) || factor == 0.0f) return;
  // Read before the loop, which would shrink the top value too. With a top of 0.4 and a factor of
  // 2, the others are halved and this desire goes to 0.8, within its limits.
  const int32_t top = HighestDesire(-1);
  const float topValue = value[top];
  for (int32_t i = 0; i < kDesires; ++i)
    if (i != d) value[i] = Clamp(i, value[i] / factor);
  value[d] = Clamp(d, factor * topValue);
}

void CreatureDesires::SetDominant(int32_t d) {
  if (!IsActivated(d)) return;
  const float lo = KindValue(desirebalance::kKindLowestDesire);
  for (int32_t i = 0; i < kDesires; ++i) value[i] = lo;
  value[d] = maximum[d];
}

void CreatureDesires::RaiseToMaximum(int32_t d) {
  if (!IsActivated(d)) return;
  value[d] = maximum[d];
  FillSources(d);
}

void CreatureDesires::Suppress(int32_t d, float factor) {
  if (!Valid(d) || factor == 0.0f) return;
  // With the lowest value at 0.2 and a factor of 4 the result is 0.05, unless the kind's lowest
  // value is higher.
  value[d] = Clamp(d, value[LowestDesire()] / factor);
}

void CreatureDesires::ScaleValue(int32_t d, float factor) {
  if (Valid(d)) value[d] = Clamp(d, value[d] * factor);
}

void CreatureDesires::ScaleIncreaseTime(int32_t d, float factor) {
  if (!Valid(d) || factor == 0.0f) return;
  increaseTime[d] = ClampTo(increaseTime[d] / factor, KindValue(desirebalance::kKindIncreaseTimeMin),
                            KindValue(desirebalance::kKindIncreaseTimeMax));
}

void CreatureDesires::SatisfyByAction(int32_t action) {
  if (action < 0 || action >= kCreatureActionInfoCount) return;
  const CreatureActionInfo& info = CreatureActionInfoTable()[action];
  const int32_t d = info.own.I32(desirebalance::kActionDesire);
  if (!IsActivated(d)) return;
  if (info.own.I32(desirebalance::kActionSatisfyForce) == 0 && satisfied == 0) return;
  value[d] = Clamp(d, value[d] * info.own.F32(desirebalance::kActionSatisfyFactor));
}

// Asking advances the counter, so a period of 3 gives true on every third call. The fraction is
// dropped: 3.9 behaves as 3.
bool CreatureDesires::PeriodDue(int32_t d) {
  if (!Valid(d)) return false;
  ++periodCounter[d];
  if (periodCounter[d] < static_cast<int32_t>(period[d])) return false;
  periodCounter[d] = 0;
  return true;
}

void CreatureDesires::AdjustFromFeedback(int32_t d, int32_t source, float amount) {
  // A lesson's amount comes from the network: a value that is not a number
  // would poison every bound below.
  if (!IsActivated(d) || !std::isfinite(amount)) return;
  const CreatureInitialDesireInfo* r = DesireRecord(d);
  const float c = r->own.F32(desirebalance::kFeedbackFactor);
  // The factor on the increase times: c at 1.25 with an amount of 1 gives 0.8, so a time of 100
  // becomes 80, and an amount of -1 gives 1.2. A c of 0 or less leaves the times unscaled.
  const float e = c > 0.0f ? (1.0f / c - 1.0f) * amount + 1.0f : 1.0f;
  const float tMin = KindValue(desirebalance::kKindIncreaseTimeMin);
  const float tMax = KindValue(desirebalance::kKindIncreaseTimeMax);
  // 1. The increase time.
  increaseTime[d] = ClampTo(increaseTime[d] * e, tMin, tMax);
  // 2. The source's threshold.
  if (source >= 0 && source < kDesireSourceKinds) {
    const CreatureSourceBoundsInfo& b = CreatureSourceBoundsInfoTable()[source];
    for (int32_t i = 0; i < sourceCount[d]; ++i) {
      CreatureDesireSource& s = sources[d][i];
      if (s.source != source) continue;
      s.threshold = ClampTo(s.threshold - amount * b.own.F32(desirebalance::kBoundsStep),
                            b.own.F32(desirebalance::kBoundsMin), b.own.F32(desirebalance::kBoundsMax));
      break;
    }
  }
  // 3. The maximum, within 0.2 of the balance maximum (and 0..2).
  const float base = r->own.F32(desirebalance::kMaximum);
  // The range comes from the balance value and not the current one, so repeated lessons cannot
  // drift past it: 0.1 allows 0 to 0.3, and 1.9 allows 1.7 to 2.0.
  const float lo = base - 0.2f > 0.0f ? base - 0.2f : 0.0f;
  const float hi = base + 0.2f < 2.0f ? base + 0.2f : 2.0f;
  maximum[d] = ClampTo(maximum[d] + amount * KindValue(desirebalance::kKindMaximumGain), lo, hi);
  // 4. The period.
  if (r->own.I32(desirebalance::kPeriodFeedback) != 0)
    period[d] = ClampTo(period[d] + amount * (r->own.F32(desirebalance::kPeriod) / 3.0f), 1.0f, 8.0f);
  // 5. The decay.
  decay[d] = ClampTo(decay[d] + 0.001f * amount, r->own.F32(desirebalance::kDecayMin),
                     r->own.F32(desirebalance::kDecayMax));
  // 6. The coupled desires' increase times.
  const CreatureDesireDependency& row = CreatureDesireDependencyTable()[d];
  // Guards the division below. Only the sign of a weight counts, not its size: with e at 0.8, a
  // positive one takes a time of 100 to 80 and a negative one to 125.
  if (e == 0.0f) return;
  for (int32_t i = 0; i < kDesires; ++i) {
    const float w = row.own.F32(static_cast<uint32_t>(i) * 4u);
    if (w > 0.0f)
      increaseTime[i] = ClampTo(increaseTime[i] * e, tMin, tMax);
    else if (w < 0.0f)
      increaseTime[i] = ClampTo(increaseTime[i] / e, tMin, tMax);
  }
}

void CreatureDesires::StartEffects(int32_t d) {
  if (!Valid(d)) return;
  const CreatureDesireDependency& row = CreatureDesireDependencyTable()[d];
  for (int32_t i = 0; i < kDesires; ++i) {
    const float w = row.own.F32(static_cast<uint32_t>(i) * 4u);
    // Positive weights have no effect here. A weight of -0.5 inhibits for 120 seconds, and Inhibit
    // ignores it if a longer time is already running.
    if (w < 0.0f) Inhibit(i, -240.0f * w);
  }
}

// ---- selections ----

int32_t CreatureDesires::HighestDesire(int32_t except) const {
  // With no activated desire above zero the answer is desire 0, not kDesireNone: usable as an
  // index, but the same as when desire 0 really is highest. Ties go to the lower number.
  int32_t best = 0;
  float bestValue = 0.0f;
  for (int32_t d = 0; d < kDesires; ++d)
    if (d != except && IsActivated(d) && value[d] > bestValue) {
      best = d;
      bestValue = value[d];
    }
  return best;
}

int32_t CreatureDesires::HighestAnimatedDesire(int32_t except) const {
  int32_t best = kDesireNone;
  float bestValue = 0.0f;
  for (int32_t d = 0; d < kDesires; ++d)
    if (d != except && IsActivated(d) && DesireCallbacks(d).animation >= 0 && value[d] > bestValue) {
      best = d;
      bestValue = value[d];
    }
  return best;
}

int32_t CreatureDesires::HighestGrowthDesire() const {
  int32_t best = kDesireNone;
  float bestValue = 0.0f;
  for (int32_t d = 0; d < kDesires; ++d)
    if (IsActivated(d) && inhibition[d] == 0 && DesireRecord(d)->own.I32(desirebalance::kGrowth) != 0 &&
        value[d] > bestValue) {
      best = d;
      bestValue = value[d];
    }
  return best;
}

float CreatureDesires::GrowthDesireValue() const {
  const int32_t d = HighestGrowthDesire();
  return Valid(d) ? value[d] : 0.0f;
}

int32_t CreatureDesires::LowestDesire() const {
  int32_t best = 0;
  float bestValue = 2.0f;
  for (int32_t d = 0; d < kDesires; ++d)
    if (IsActivated(d) && value[d] < bestValue) {
      best = d;
      bestValue = value[d];
    }
  return best;
}

// Gives a rank: 0 means no activated desire is stronger. Equal values do not count, so among 0.9,
// 0.5 and 0.5 both of the lower two get 1.
int32_t CreatureDesires::CountAbove(int32_t d) const {
  if (!Valid(d)) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < kDesires; ++i)
    if (IsActivated(i) && value[i] > value[d]) ++n;
  return n;
}

// ---- saving ----

void CreatureDesires::Archive(GameArchive& ar) {
  // The field order is the saved layout, so reordering these calls changes the format. The owner
  // and kind are not part of it; SetOwner sets them without disturbing the values.
  ar.Fields(activated);
  ar.Fields(inhibition);
  ar.Fields(value);
  ar.Fields(increaseTime);
  ar.Fields(decay);
  ar.Fields(maximum);
  ar.Fields(period);
  ar.Fields(periodCounter);
  ar.Fields(pullCounter);
  for (int32_t d = 0; d < kDesires && ar.Ok(); ++d) {
    ar.Count(sourceCount[d], kSourcesPerDesire, "creature desire sources");
    for (int32_t i = 0; i < sourceCount[d] && ar.Ok(); ++i) {
      CreatureDesireSource& s = sources[d][i];
      ar.Field(s.level);
      ar.Field(s.threshold);
      ar.Field(s.accumulated);
      ar.Field(s.source);
      if (ar.Reading() && (s.source < 0 || s.source >= kDesireSourceKinds)) {
        ar.Fail("creature desire source " + std::to_string(s.source) + " is not 0..60");
        return;
      }
    }
  }
  ar.Field(satisfied);
  ar.Field(activatedSum);
  ar.Field(eventLevel);
  ar.Fields(character);
  if (!ar.Reading() || !ar.Ok()) return;
  for (int32_t d = 0; d < kDesires; ++d) {
    // Update counts down only above 0 and lets a desire rise only at exactly 0, so a negative
    // number would leave it decaying turn after turn.
    if (inhibition[d] < 0) {
      ar.Fail("creature desire inhibition is negative");
      return;
    }
    // The turn divides by the increase time and multiplies by the decay.
    for (const float v : {value[d], increaseTime[d], decay[d], maximum[d], period[d]})
      if (!std::isfinite(v)) {
        ar.Fail("creature desire " + std::to_string(d) + " is not a number");
        return;
      }
  }
}
