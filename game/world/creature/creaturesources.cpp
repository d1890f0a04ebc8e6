// The desire sources: the records each desire keeps of the sources its
// balance record lists, their per-turn levels (read from the creature where
// a source has a reader), the rise they give through the response curve,
// and the creature room's description of a desire.
#include <string>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturedesires.h"

namespace {

constexpr const char* kSource = "CreatureSources";
constexpr int32_t kComputerPlayerKind = 2;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

const CreatureDesireSourceTable& SourceRecord(int32_t s) { return CreatureDesireSourcesTable()[s]; }
// SourceRecord does not check its index, so a number from outside has to pass this first.
bool ValidSource(int32_t s) { return s >= 0 && s < kDesireSourceKinds; }

float InitialFor(CreatureInitialSourceInfo* table, int32_t s, int32_t kind) {
  // Each source row holds one four-byte float per creature kind, so kind 2 is read at byte 8.
  return table[s].own.F32(4u * static_cast<uint32_t>(kind));
}

// Stages outside the table use its nearest end: -1 reads the first row, and one past the end reads
// the last.
float RoamDistance(int32_t stage) {
  if (stage < 0) stage = 0;
  if (stage >= kCreatureDevelopmentPhaseCount) stage = kCreatureDevelopmentPhaseCount - 1;
  return CreatureDevelopmentPhaseTable()[stage].own.F32(desirebalance::kStageRoamDistance);
}

}  // namespace

int32_t CreatureDesiresOwnDesire(int32_t source) {
  return ValidSource(source) ? SourceRecord(source).own.I32(desirebalance::kSourceOwnDesire) : kDesireNone;
}

void CreatureDesires::BuildSources(bool randomise) {
  for (int32_t d = 0; d < kDesires; ++d) {
    // Starting from 0 makes a rebuild replace the old records. Skipped entries leave no gaps, so
    // the first sourceCount[d] records are the ones in use.
    sourceCount[d] = 0;
    const CreatureInitialDesireInfo& r = CreatureInitialDesireInfoTable()[d];
    for (uint32_t i = 0; i < static_cast<uint32_t>(kSourcesPerDesire); ++i) {
      const int32_t s = r.own.I32(desirebalance::kSources + 4u * i);
      if (!ValidSource(s)) continue;  // 61: none (and any other number no source has)
      CreatureDesireSource rec;
      rec.source = s;
      rec.level = InitialFor(CreatureInitialSourceValueTable(), s, kindIndex_);
      rec.threshold = InitialFor(CreatureInitialSourceThresholdTable(), s, kindIndex_);
      if (randomise) {
        const float lj = SourceRecord(s).own.F32(desirebalance::kSourceLevelJitter);
        // Drawing over twice the jitter and taking the jitter off centres the result: with 0.1, a
        // level of 0.5 lands between about 0.4 and 0.6, and the clamp keeps it within 0 to 1.
        rec.level = Clamp01(rec.level + GameFloatRand(2.0f * lj, kSource, __LINE__) - lj);
        const float tj = SourceRecord(s).own.F32(desirebalance::kSourceThresholdJitter);
        rec.threshold = Clamp01(rec.threshold + GameFloatRand(2.0f * tj, kSource, __LINE__) - tj);
      }
      sources[d][sourceCount[d]++] = rec;
    }
  }
}

void CreatureDesires::RefreshSources() {
  for (int32_t d = 0; d < kDesires; ++d)
    for (int32_t i = 0; i < sourceCount[d]; ++i) {
      CreatureDesireSource& rec = sources[d][i];
      float level = 0.0f;
      if (ReadSource(rec.source, &level)) rec.level = level;
      // A source with a reader gets a fresh level each time, so its weight applies once. Without a
      // reader the stored level is multiplied again on each refresh: a weight of 0.9 takes 1 to
      // 0.9, then 0.81.
      rec.level *= SourceRecord(rec.source).own.F32(desirebalance::kSourceWeight);
    }
  // Fades by one percent per refresh, after source 1 has read it; about 37 percent is left after
  // 100 refreshes.
  eventLevel *= 0.99f;
}

// Not a plain query: each call adds to the accumulated responses that DominantSource compares, so
// an extra call in a turn counts that turn twice.
float CreatureDesires::Rise(int32_t d) {
  if (!Valid(d)) return 0.0f;
  float sum = 0.0f;
  for (int32_t i = 0; i < sourceCount[d]; ++i) {
    CreatureDesireSource& rec = sources[d][i];
    const float response = rec.level <= 0.0f ? 0.0f : ResponseCurve41(rec.threshold, rec.level);
    rec.accumulated += response;
    sum += response;
  }
  // An increase time of no length (a missing record) fills nothing rather
  // than dividing by zero.
  const float turns = static_cast<float>(DesireTurnsPerSecond()) * increaseTime[d];
  // With 10 turns per second and an increase time of 20, a summed response of 1 gives 1 / 200 =
  // 0.005 per call.
  return turns > 0.0f ? sum / turns : 0.0f;
}

// Searches only the desire the source's balance record names as its own; a copy listed under
// another desire is not found. The pointer refers into the sources array, so it should not be kept
// across BuildSources.
CreatureDesireSource* CreatureDesires::FindSource(int32_t s) {
  if (!ValidSource(s)) return nullptr;
  const int32_t d = SourceRecord(s).own.I32(desirebalance::kSourceOwnDesire);
  if (!Valid(d)) return nullptr;
  for (int32_t i = 0; i < sourceCount[d]; ++i)
    if (sources[d][i].source == s) return &sources[d][i];
  return nullptr;
}

void CreatureDesires::SetSource(int32_t s, float level) {
  CreatureDesireSource* rec = FindSource(s);
  if (rec == nullptr) return;
  rec->level = Clamp01(level);
  // The creature's own value has to change too, or the next RefreshSources would read the old one
  // back over this level.
  WriteSource(s, level);
}

void CreatureDesires::AddToSource(int32_t s, float amount) {
  // Changes the record alone, so for a source with a reader the amount lasts only until the next
  // refresh.
  if (CreatureDesireSource* rec = FindSource(s)) rec->level = Clamp01(rec->level + amount);
}

void CreatureDesires::FillSources(int32_t d) {
  if (!Valid(d)) return;
  for (int32_t i = 0; i < sourceCount[d]; ++i) {
    const int32_t s = sources[d][i].source;
    // Filling source 33 would write life as 1 - 1 = 0, so it is left out along with source 9.
    if (s != 9 && s != 33) SetSource(s, 1.0f);
  }
}

// Only sources flagged in the balance data drop to 0, and only in their records; the creature
// values behind them stay as they are.
void CreatureDesires::ResetSources(int32_t d) {
  if (!Valid(d)) return;
  for (int32_t i = 0; i < sourceCount[d]; ++i)
    if (SourceRecord(sources[d][i].source).own.I32(desirebalance::kSourceReset) != 0) sources[d][i].level = 0.0f;
}

int32_t CreatureDesires::DominantSource(int32_t d) const {
  if (!Valid(d)) return kDesireSourceNone;
  int32_t best = kDesireSourceNone;
  float bestValue = 0.0f;
  for (int32_t i = 0; i < sourceCount[d]; ++i)
    if (sources[d][i].accumulated > bestValue) {
      best = sources[d][i].source;
      bestValue = sources[d][i].accumulated;
    }
  return best;
}

void CreatureDesires::ClearAccumulated(int32_t d) {
  if (!Valid(d)) return;
  for (int32_t i = 0; i < sourceCount[d]; ++i) sources[d][i].accumulated = 0.0f;
}

// Sums how far this creature's thresholds lie from its kind's starting ones; without randomising
// the sum is 0 as built.
float CreatureDesires::ThresholdShift(int32_t d) const {
  if (!Valid(d)) return 0.0f;
  float shift = 0.0f;
  for (int32_t i = 0; i < sourceCount[d]; ++i)
    shift += sources[d][i].threshold -
             InitialFor(CreatureInitialSourceThresholdTable(), sources[d][i].source, kindIndex_);
  return shift;
}

int32_t CreatureDesires::DescribeDesireText(int32_t d) const {
  if (!Valid(d)) return 1120;
  if (d != 5 && d != 8) {
    float x = ThresholdShift(d);
    x = x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
    // The product is zero or negative, so subtracting it below counts upwards: a shift of -1 gives
    // text 1120 and a shift of 0 gives 1125.
    const int32_t n = static_cast<int32_t>((x + 1.0f) * -5.0f);
    return 1120 - n;
  }
  // An inhibited desire is described as if its value were 0, which gives text 1129.
  const float v = inhibition[d] > 0 ? 0.0f : value[d];
  const float r = maximum[d] > 0.0f ? Clamp01(v / maximum[d]) : 0.0f;
  int32_t n = static_cast<int32_t>(r * 10.0f);
  // A full desire would reach step 10; the cap keeps the lowest text at 1120. A ratio of 0.35 is
  // step 3, text 1126.
  if (n > 9) n = 9;
  return 1129 - n;
}

std::u16string CreatureDesires::DescribeDesire(int32_t d) const {
  // Stand-in: the game's text table is not built: the creature room's text is the text's number. Replaced
  // by: the game text table's entry of that number (the table's first text for a number outside it).
  const std::string number = std::to_string(DescribeDesireText(d));
  // Decimal digits have the same codes in UTF-16, so widening one character at a time is enough.
  return std::u16string(number.begin(), number.end());
}

// ---- the readers and writers of the sources ----

bool CreatureDesires::ReadSource(int32_t s, float* level) const {
  // False tells RefreshSources to keep the stored level, both here and for a source without a case
  // below.
  if (owner_ == nullptr) return false;
  Creature& c = *owner_;
  const CreaturePhysique& body = c.physique;
  const CreatureAttitudeToPlayer& attitude = c.mind.attitude;
  const float tps = static_cast<float>(DesireTurnsPerSecond());
  switch (s) {
    case 1: *level = eventLevel; return true;
    case 5: *level = character[0]; return true;
    case 11: *level = character[1]; return true;
    case 26: *level = character[2]; return true;
    case 35: *level = character[3]; return true;
    case 39: *level = character[4]; return true;
    case 10:
    case 16:
    case 25: {
      // FindSource is not const, hence the cast; the record is only read. These three sources copy
      // the level of source 48, or 0 when it has no record.
      const CreatureDesireSource* rec = const_cast<CreatureDesires*>(this)->FindSource(48);
      *level = rec != nullptr ? rec->level : 0.0f;
      return true;
    }
    case 14: *level = 1.0f - body.energy; return true;
    case 17:
    case 24:
      // Stand-in: the game's date keeps no night: it is always day. Replaced by: the game date's night test.
      *level = 0.0f;
      return true;
    case 21: *level = body.poo; return true;
    case 22: *level = body.exhaustion; return true;
    case 27: {
      GPlayer* player = c.Owner();
      // A creature owned by a computer player gets 0 here whatever its hand activity is.
      if (player != nullptr && CurrentGame().World().PlayerKind(player) == kComputerPlayerKind) {
        *level = 0.0f;
        return true;
      }
      const int32_t age = body.age;
      // Younger creatures react more strongly: an activity of 0.2 reads as 0.8 at age 5, 0.4 at
      // age 20 and 0.2 from age 40.
      const float factor = age < 10 ? 4.0f : (age < 40 ? 2.0f : 1.0f);
      *level = Clamp01(attitude.handActivity * factor);
      return true;
    }
    case 32: *level = body.dehydration; return true;
    case 33: *level = 1.0f - c.life; return true;
    // Turns become seconds, then a share of a minute: at 10 turns per second, 300 ignored turns
    // read as 0.5.
    case 36: *level = Clamp01(static_cast<float>(attitude.ignoredTurns) / tps / 60.0f); return true;
    case 37: *level = Clamp01(static_cast<float>(attitude.sinceInteractionTurns) / tps / 120.0f); return true;
    case 38: *level = Clamp01(activatedSum * (1.0f / 3.0f)); return true;
    // One signed temperature feeds two sources: -0.4 gives 0.4 here and 0 in source 41.
    case 40: *level = Clamp01(-body.temperature); return true;
    case 41: *level = Clamp01(body.temperature); return true;
    case 42: *level = body.fifthValue; return true;
    case 43: *level = Clamp01(-attitude.niceness); return true;
    case 49: {
      // Reaches 1 at the stage's roaming distance from the home point; a distance of 0 in the
      // table gives 1 outright and avoids a division by zero.
      const float roam = RoamDistance(c.developmentStage);
      *level = roam > 0.0f ? Clamp01(MapDistance(c.position, c.homePoint) / roam) : 1.0f;
      return true;
    }
    case 55:
    // The division is between integers, so 99 reads as 0 and 100 as 1.
    case 57: *level = static_cast<float>(attitude.eatenAlive / 100); return true;
    case 56: {
      // The counterpart of source 49, strongest at home: 25 away gives 0.75, and beyond 100 it
      // stays at 0.
      const float d = MapDistance(c.position, c.homePoint);
      *level = d > 100.0f ? 0.0f : 1.0f - 0.01f * d;
      return true;
    }
    case 58: *level = c.mind.attitudes.MissedFriends(); return true;
    default: return false;
  }
}

// Turns a level back into the creature value ReadSource takes it from. Sources worked out from
// position, such as 49 and 56, have no case, so a level set on them lasts until the next refresh.
void CreatureDesires::WriteSource(int32_t s, float level) {
  if (owner_ == nullptr) return;
  Creature& c = *owner_;
  CreatureAttitudeToPlayer& attitude = c.mind.attitude;
  const float tps = static_cast<float>(DesireTurnsPerSecond());
  // Held at two billion because converting a float beyond the int32_t range is undefined; zero and
  // negative times give 0 turns.
  auto turns = [](float t) { return t <= 0.0f ? 0 : (t >= 2.0e9f ? 2000000000 : static_cast<int32_t>(t)); };
  switch (s) {
    case 5: character[0] = level; break;
    case 11: character[1] = level; break;
    case 26: character[2] = level; break;
    case 35: character[3] = level; break;
    case 39: character[4] = level; break;
    case 14: c.physique.energy = Clamp01(1.0f - level); break;
    case 21: c.physique.poo = level; break;
    case 22: c.physique.exhaustion = level; break;
    case 27: attitude.handActivity = 0.0f; break;
    case 32: c.physique.dehydration = level; break;
    case 33: c.life = 1.0f - level; break;
    // Undoes the reader's scaling: 0.5 at 10 turns per second stores 300 turns, which read back as
    // 0.5.
    case 36: attitude.ignoredTurns = turns(level * 60.0f * tps); break;
    case 37: attitude.sinceInteractionTurns = turns(level * 120.0f * tps); break;
    case 55: attitude.eatenAlive = 100; break;
    default: break;
  }
}
