/*
 * Chooses the spoken hints and help texts a player hears in answer to game events and regular
 * checks, and drives a heartbeat whose rate follows the player's situation. A handler asks whether
 * its kind of hint is due, works out a line number, then hands it to PlayLine for a sound or to
 * Say for help text. Both write the kind's turn stamp, which the next IsDue reads, so speaking is
 * what holds back the next hint of that kind. World facts, random draws and output go through the
 * surroundings given to Init, which must run first; Free drops them.
 */
#include "game/help/guidance.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gdata.h"

namespace {

constexpr float kPi = 3.14159265f;

// The row number is the kind. The columns are the base interval in turns, the least help level,
// and whether the kind may speak on the first land. An interval of 0 makes a kind due again one
// turn after its stamp.
constexpr GuidanceKindRow kKinds[kGuidanceKinds] = {
    {50, 1, false},    {25, 1, false},   {40, 1, true},     {50, 1, false},    {0, 0, true},    {30, 1, true},
    {0, 1, true},      {0, 1, true},     {100, 1, true},    {1000, 2, false},  {1500, 2, false}, {2000, 3, false},
    {1000, 2, false},  {1000, 3, true},  {2500, 3, false},  {2500, 3, false},  {1000, 4, false}, {2500, 2, false},
    {3000, 3, false},  {1000, 2, false}, {1000, 2, false},  {200, 1, true},    {1000, 2, false}, {1000, 2, false},
    {500, 2, false},   {5000, 2, true},  {5000, 2, true},   {600, 1, false},   {10000, 2, false}, {10000, 2, false},
    {1000, 3, true},   {0, 0, true},     {0, 0, true},
};

// Callers pick a row by its position (CheckFullMoon uses 5), so the order must stay. The second
// column is the chance of being said: 0.1 is about one try in ten.
constexpr GuidanceOneOff kOneOffs[kGuidanceOneOffs] = {
    {3308, 0.02f}, {3317, 0.0002f}, {3318, 0.01f}, {3321, 0.01f}, {3325, 0.05f}, {3326, 0.1f}, {3328, 0.025f},
};

// Town-need lines by desire: strength >= 0.85, >= 0.65, >= 0.45.
struct NeedLines {
  int32_t desire;
  int32_t lines[3];
};
// Desire numbers of the town's desires (Food 0, Wood 1, Protection 2,
// Mercy 3, Abodes 4, Civic_Buildings 5, For_Children 6) and the temple's
// two needs (17, 18).
constexpr NeedLines kNeedLines[] = {
    {0, {4967, 4968, 4969}}, {1, {4964, 4965, 4966}}, {2, {4983, 4984, 4985}}, {3, {4977, 4978, 4979}},
    {4, {4973, 4973, 4973}}, {5, {4980, 4981, 4982}}, {6, {4974, 4975, 4976}}, {17, {4992, 4993, 4994}},
    {18, {4996, 4997, 4998}},
};

// Indexed by landing kind. A 0 means that landing is silent; kind 10 has its own lines in
// GuidanceLandingLine.
constexpr int32_t kLandingLines[10] = {0, 4863, 4865, 4868, 4867, 4869, 0, 4870, 4864, 4866};

constexpr const char* kTalk = "MultiHelpJustTalkWithText";
constexpr const char* kTalkNoText = "MultiHelpJustTalkWithNoText";

}  // namespace

// An out-of-range kind gets row 3 instead of reading past the table.
const GuidanceKindRow& GuidanceKind(int32_t kind) { return kKinds[kind >= 0 && kind < kGuidanceKinds ? kind : 3]; }

const GuidanceOneOff& GuidanceOneOffRow(int32_t index) {
  return kOneOffs[index >= 0 && index < kGuidanceOneOffs ? index : 2];
}

// Strength picks the column, strongest first: desire 0 at 0.7 gives 4968. Below 0.45, or for a
// desire with no row, the answer is 0, which callers treat as nothing to say.
int32_t GuidanceTownNeedLine(int32_t desire, float strength) {
  const int32_t column = strength >= 0.85f ? 0 : strength >= 0.65f ? 1 : strength >= 0.45f ? 2 : -1;
  if (column < 0) return 0;
  for (const NeedLines& n : kNeedLines)
    if (n.desire == desire) return n.lines[column];
  return 0;
}

int32_t GuidanceLandingLine(int32_t kind, int32_t alignmentClass, uint32_t coin) {
  // The low bit of the coin picks one of two neighbouring lines: 4861 or 4862 for alignment class
  // 2, otherwise 4859 or 4860.
  if (kind == 10) return (alignmentClass == 2 ? 4861 : 4859) + static_cast<int32_t>(coin & 1u);
  return kind >= 0 && kind < 10 ? kLandingLines[kind] : 0;
}

// Answers the index of the largest positive value among 0, 1, 2 and 4, or -1 when none is above
// zero. On a tie the lower index wins.
int32_t GuidanceMainImpression(const float (&values)[7]) {
  int32_t best = -1;
  float top = 0.0f;
  for (int32_t i = 0; i < 7; ++i) {
    if (i == 3 || i >= 5) continue;
    // Value 0 is on a larger scale, so it is brought down to the others before comparing: 500
    // becomes 0.5, and 1000 or more becomes 1.
    const float v = i == 0 ? std::min(values[0] * 0.001f, 1.0f) : values[i];
    if (v > top) {
      top = v;
      best = i;
    }
  }
  return best;
}

uint32_t GuidanceSurroundings::QuickRand(uint32_t n) { return GameQuickRand(n); }
float GuidanceSurroundings::QuickFloat(float x) { return GameQuickFloatRand(x); }

void GGuidance::Init(GuidanceSurroundings* s) {
  s_ = s;
  request_ = GuidanceRequest{};
  const uint32_t now = s_ != nullptr ? s_->GameTurn() : 0;
  for (int32_t k = 0; k < kGuidanceKinds; ++k) {
    // Back-dating each stamp by a random part of its interval keeps the kinds from falling due
    // together. Early in a game the subtraction would wrap below zero, so the stamp is then 0.
    const uint32_t wait = s_ != nullptr && kKinds[k].interval > 0 ? s_->QuickRand(kKinds[k].interval) : 0;
    stamps_[k] = now > wait ? now - wait : 0;
  }
  noticed_.clear();
  lastTownNeed_ = lastRivalry_ = 0;
  heartbeat_ = pulse_ = previousPulse_ = phase_ = forcedRate_ = drift_ = 0.0f;
  smoothedShare_ = smoothedStanding_ = 0.0f;
  // 30 is the rate a heartbeat of 0 settles at, so the beat starts at rest.
  rate_ = 30.0f;
  std::fill(std::begin(oneOffs_), std::end(oneOffs_), false);
  moonCountdown_ = 0;
  creatureInTemple_ = true;
}

void GGuidance::Free() {
  noticed_.clear();
  s_ = nullptr;
}

// The wait is drawn afresh on each call, so asking twice in one turn can give different answers. A
// true answer changes no stamp; the caller must speak to start the next wait.
bool GGuidance::IsDue(int32_t kind) {
  if (s_ == nullptr || kind < 0 || kind >= kGuidanceKinds) return false;
  const GuidanceKindRow& row = kKinds[kind];
  if (!row.firstLand && s_->OnFirstLand()) return false;
  if (s_->HelpLevel() < row.level) return false;
  const float u = s_->QuickFloat(1.0f);
  // The cube keeps the spread wide for most draws. With interval 50 and u = 0.5 it is 250 * 0.875
  // = 218 turns, added at random to the 50.
  const uint32_t spread = static_cast<uint32_t>(5.0f * static_cast<float>(row.interval) * (1.0f - u * u * u));
  const uint32_t wait = row.interval + (spread > 0 ? s_->QuickRand(spread) : 0u);
  return s_->GameTurn() - stamps_[kind] > wait;
}

int32_t GGuidance::PlayLine(bool positional, int32_t line, int32_t owner, int32_t kind, int32_t volume, int32_t pitch,
                            int32_t pan, const MapCoords* at, float maxDistance, bool text) {
  if (s_ == nullptr) return kind;
  // Works on a copy of request_, so settings held there, such as the bank UpdateHeartBeat sets,
  // apply while per-line values do not leak into the next line.
  GuidanceRequest r = request_;
  r.volume = volume;
  r.pitch = pitch;
  r.pan = pan;
  r.sample = text ? s_->SpokenSample(line) : line;
  r.owner = owner;
  bool play = true;
  if (positional) {
    r.positional = true;
    if (at == nullptr) {
      // A positional line without a position plays nothing, yet its kind is still stamped below.
      play = false;
    } else {
      r.position = *at;
      r.maxDistance = maxDistance;
      r.minDistance = maxDistance * 0.333f;
    }
  }
  // A line whose spoken row holds no sample stays silent; its kind is
  // stamped all the same.
  if (play && r.sample != 0) s_->PlaySample(r);
  if (kind < kGuidanceKinds) stamps_[kind] = s_->GameTurn();
  return kind;
}

// A text id of 0, as PickLine gives for an empty record, says nothing but still stamps the kind
// and the shared gate, so the turn's chance is used up.
void GGuidance::Say(int32_t textId, int32_t kind) {
  if (s_ == nullptr) return;
  if (textId != 0) s_->SayHelp(textId, kind == 31 ? kTalkNoText : kTalk);
  const uint32_t now = s_->GameTurn();
  if (kind >= 0 && kind <= kGuidanceOneOffKind) stamps_[kind] = now;
  stamps_[kGuidanceGate] = now;
}

int32_t GGuidance::PickLine(int32_t record) { return PickLineUpTo(record, 1.0f); }

// Picks at random from the leading part of a record, whose ids end at the first 0. With 8 ids and
// fraction 0.5 only the first 4 can come up; a fraction too small for one id gives the first.
int32_t GGuidance::PickLineUpTo(int32_t record, float fraction) {
  if (s_ == nullptr || record < 0 || record >= kGuidanceRecords) return 0;
  const int32_t* ids = s_->Record(record);
  if (ids == nullptr) return 0;
  int32_t count = 0;
  while (count < kGuidanceRecordIds - 1 && ids[count] != 0) ++count;
  const float f = std::clamp(fraction, 0.0f, 1.0f);
  const int32_t n = static_cast<int32_t>(static_cast<float>(count) * f);
  if (n <= 0) return count > 0 ? ids[0] : 0;
  return ids[s_->QuickRand(static_cast<uint32_t>(n))];
}

void GGuidance::TryOneOffGuidance(int32_t index) {
  if (s_ == nullptr || index < 0 || index >= kGuidanceOneOffs || oneOffs_[index]) return;
  if (s_->QuickFloat(1.0f) <= kOneOffs[index].chance) Say(kOneOffs[index].textId, kGuidanceOneOffKind);
  // Marked as done even when the draw fails, so each one-off gets a single try until the next
  // Init.
  oneOffs_[index] = true;
}

// Starts a clock when a thing is first seen and answers its age in turns. Past 600 turns the clock
// restarts and the thing counts as new. Needs s_ set, as does Score.
float GGuidance::TurnsSinceNoticed(uintptr_t thing) {
  const uint32_t now = s_->GameTurn();
  for (Noticed& n : noticed_) {
    if (n.thing != thing) continue;
    if (now - n.turn > 600) {
      n.turn = now;
      return 0.0f;
    }
    return static_cast<float>(now - n.turn);
  }
  noticed_.insert(noticed_.begin(), Noticed{thing, now});
  return 0.0f;
}

float GGuidance::Score(uintptr_t thing, float distance, float level, int32_t line) {
  const uint32_t now = s_->GameTurn();
  const float q = std::min(static_cast<float>(now - stamps_[0]) / 50.0f, 1.0f);
  // With TurnsSinceNoticed this lets a thing fade out over 300 turns, stay at score 0 until turn
  // 600, then count as new.
  const float e = std::min(TurnsSinceNoticed(thing) / 300.0f, 1.0f);
  const float g = std::min(distance / 200.0f, 1.0f);
  const float v = std::min(level, 1.0f);
  const float z = line == lastTownNeed_ ? q * q * q : 1.0f;
  // The factors multiply, so any one near 0 silences the line; the top score is 2. A new thing at
  // distance 100 with level 0.8, all else full, scores 0.75 * 0.512 * 2 = 0.77.
  return q * (1.0f - e * e * e) * (1.0f - g * g) * v * v * v * z * 2.0f;
}

void GGuidance::ProcessTownNeeds() {
  if (s_ == nullptr || s_->GameTurn() % 10 != 0 || !IsDue(0)) return;
  float best = 0.0f;
  int32_t bestLine = 0;
  MapCoords at;
  GuidanceTownView town;
  if (s_->NearestTown(&town) && town.distance < 200.0f) {
    for (int32_t d = 0; d < 17; ++d) {
      const float s = town.strength[d];
      // Taking off up to a third varies the wording: a strength of 0.9 is looked up as 0.6 to 0.9
      // and can reach any of the three columns.
      const int32_t line = GuidanceTownNeedLine(d, s - s_->QuickFloat(s / 3.0f));
      if (line == 0) continue;
      const float score = Score(town.thing, town.distance, town.level[d], line);
      if (score > best) {
        best = score;
        bestLine = line;
        at = town.position;
      }
    }
  }
  const GuidanceTempleView site = s_->NearestTempleSite();
  if (site.present && site.distance < 200.0f) {
    const float a = site.siteNeed, b = std::min(site.templeNeed, 1.0f);
    const int32_t c = GuidanceTownNeedLine(17, a), d = GuidanceTownNeedLine(18, b);
    const float sc = c != 0 ? Score(site.thing, site.distance, a, c) : 0.0f;
    const float sd = d != 0 ? Score(site.thing, site.distance, b, d) : 0.0f;
    if (sd > 0.0f) {
      best = sd;
      bestLine = d;
      at = site.position;
    } else if (sc > 0.0f) {
      best = sc;
      bestLine = c;
      at = site.position;
    }
  }
  // Leaving here writes no stamp, so the need is looked at again ten turns later.
  if (best <= 0.3f) return;
  const float r = s_->QuickFloat(best * 0.5f);
  // The score also sets how far the line carries: 0.8 gives a reach between 80 and 160.
  PlayLine(true, bestLine, s_->PlayerNumber(), 0, 127, 100, 90, &at, (best - r) * 200.0f, true);
  lastTownNeed_ = bestLine;
}

void GGuidance::OnResourceBrought(const MapCoords& at, int32_t type, float level) {
  if (s_ == nullptr || type < 1 || type > 3 || !IsDue(1)) return;
  int32_t base = 0;
  // Levels from 0.25 up to 0.5 are unremarkable and leave base at 0, so nothing is said and kind 1
  // stays due.
  if (type == 1) base = level >= 0.5f ? 4946 : level < 0.25f ? 4955 : 0;
  if (type == 2 && (level >= 0.5f || level < 0.25f)) base = 4949;
  if (type == 3 && (level >= 0.5f || level < 0.25f)) base = 4952;
  if (base == 0) return;
  PlayLine(true, base + static_cast<int32_t>(s_->QuickRand(3)), s_->PlayerNumber(), 1, 127, 100, 90, &at, 200.0f, true);
}

int32_t GGuidance::AlignmentClass(float a) { return a > 0.55f ? 1 : a < -0.55f ? 2 : 0; }

void GGuidance::OnObjectLanded(int32_t landingKind) {
  if (s_ == nullptr || !IsDue(4)) return;
  const int32_t line = GuidanceLandingLine(landingKind, AlignmentClass(s_->Alignment()), s_->QuickRand(2));
  if (line == 0) return;
  PlayLine(false, line, s_->PlayerNumber(), 4, 85, 100, 90, nullptr, 0.0f, true);
}

void GGuidance::OnBehindLeader(const MapCoords& at, float x, int32_t type, float distance) {
  if (s_ == nullptr || !IsDue(5)) return;
  const float y = x - s_->QuickFloat(x / 3.0f);
  if (type != 1 && type != 2) type = 1 + static_cast<int32_t>(s_->QuickRand(2));
  const int32_t base = type == 1 ? 4942 : 4945;
  // Each type has three lines in a row, the strongest lowest: type 1 runs from 4940 at 0.7 or more
  // to 4942 just above 0.05.
  const int32_t line = y >= 0.7f ? base - 2 : y >= 0.4f ? base - 1 : y > 0.05f ? base : 0;
  if (line == 0) return;
  // Uses the stamp of kind 0, not 5, so a town-need line spoken moments ago holds this one back.
  const float q = std::min(static_cast<float>(s_->GameTurn() - stamps_[0]) / 50.0f, 1.0f);
  const float g = std::min(distance / 200.0f, 1.0f);
  float c = q * (1.0f - g * g);
  // Cubing makes a repeat harder: with q at 1, a new line passes the 0.3 test out to a distance of
  // about 167, the same line again only to about 115.
  if (line == lastRivalry_) c *= c * c;
  if (c <= 0.3f) return;
  PlayLine(true, line, s_->PlayerNumber(), 5, 127, 100, 90, &at, 200.0f, true);
  lastRivalry_ = line;
}

void GGuidance::OnVillagerEvent() {
  if (s_ == nullptr || !IsDue(7)) return;
  PlayLine(false, 5720 + static_cast<int32_t>(s_->QuickRand(5)), s_->PlayerNumber(), 7, 127, 100, 90, nullptr, 0.0f,
           true);
}

void GGuidance::OnTownImpressed(const GuidanceDeedView& deed) {
  if (s_ == nullptr) return;
  const int32_t local = s_->PlayerNumber();
  if (deed.hasVillagers && IsDue(2)) {
    const int32_t main = GuidanceMainImpression(deed.values);
    if (main >= 0) {
      // Ten lines of any deed, ten more of a fiery one, and the one line the
      // thing that did it answers, ten times over.
      const int32_t doer = deed.doerLines != 0 ? deed.doerLines + static_cast<int32_t>(s_->QuickRand(10)) : 0;
      const uint32_t count = 10u + (main == 0 ? 10u : 0u) + (doer != 0 ? 10u : 0u);
      // The draw covers only the groups present, so a pick past the first two always means a
      // doer's line exists and line is never 0 here.
      const uint32_t pick = s_->QuickRand(count);
      int32_t line = doer;
      if (pick < 10u) line = 4890 + static_cast<int32_t>(pick);
      else if (main == 0 && pick < 20u) line = 4900 + static_cast<int32_t>(pick - 10u);
      // Reach grows with the impression from 200 to at most 400; an impression of 2 gives 280.
      const float reach = (1.0f + std::min(0.2f * std::max(deed.impression, 0.0f), 1.0f)) * 200.0f;
      PlayLine(true, line, local, 2, 127, 100, 90, &deed.position, reach, true);
    }
  }
  if (deed.townOwner == local && deed.player >= 0 && deed.player != local && deed.hasVillagers && IsDue(9) &&
      deed.impression > 1.0f)
    Say(PickLine(0), 9);
  if (deed.byCreature && creatureInTemple_) OfferHelpSprite(11);
  if (deed.player == local && deed.townOwner != local && deed.hasVillagers) OfferHelpSprite(13);
}

void GGuidance::OnAlignmentChange(float change) {
  if (s_ == nullptr) return;
  // A fading sum: a steady change of 0.01 per call builds towards 0.2, so lasting drift counts for
  // more than a single small deed.
  drift_ = drift_ * 0.95f + change;
  if (std::fabs(drift_) <= 2.0f * s_->AlignmentThreshold()) return;
  const float a = s_->Alignment();
  // True when the drift deepens the present alignment. That needs a stronger alignment (0.75) to
  // be remarked on than a drift against it (0.4).
  const bool with = (drift_ > 0.0f) == (a > 0.0f);
  if (std::fabs(a) <= (with ? 0.75f : 0.4f)) return;
  const int32_t kind = with ? (a > 0.0f ? 29 : 28) : (a > 0.0f ? 25 : 26);
  if (IsDueWithGate(kind)) Say(PickLine(kind - 9), kind);
}

void GGuidance::OfferHelpSprite(int32_t kind, float fraction) {
  if (kind < 10 || kind > 30 || !IsDueWithGate(kind)) return;
  // Kinds 10 to 30 use records 1 to 21, hence the offset of 9. A negative fraction means the whole
  // record.
  Say(fraction >= 0.0f ? PickLineUpTo(kind - 9, fraction) : PickLine(kind - 9), kind);
}

void GGuidance::CheckFullMoon() {
  if (s_ == nullptr) return;
  // Counts calls, not turns, and goes down even when the function leaves early.
  const int32_t before = moonCountdown_--;
  if (before > 1 || !s_->SkyAtNight()) return;
  const float theta = s_->MoonPhase() - kPi;
  if (s_->LocalNightTime() && std::fabs(theta) < 0.15f) {
    TryOneOffGuidance(5);
    moonCountdown_ = 600000;
    return;
  }
  // After the full phase the wait grows with the cube of the angle: 1 radian gives 12000 calls.
  // Before it the result is negative, so the next call looks again.
  moonCountdown_ = static_cast<int32_t>(theta * theta * theta * 12000.0f);
}

void GGuidance::UpdateHeartBeat(bool local) {
  if (s_ == nullptr) return;
  const uint32_t now = s_->GameTurn();
  const HeartbeatView view = now % 10 == 0 || local ? s_->Heartbeat() : HeartbeatView{};
  if (now % 10 == 0) {
    float h = view.protection;
    const float p = view.populationShare, r = view.standingRatio;
    // Each term rises when the current value falls below its running average: a share dropping
    // from 0.5 to 0.25 adds about 1. The 0.001 avoids dividing by zero. The averages are updated
    // afterwards, so the drop is measured against the past.
    h += (smoothedStanding_ + 0.001f) / (r + 0.001f) - 1.0f + (smoothedShare_ + 0.001f) / (p + 0.001f) - 1.0f;
    smoothedShare_ += (p - smoothedShare_) * 0.1f;
    smoothedStanding_ += (r - smoothedStanding_) * 0.1f;
    h += view.creatureThreat;
    heartbeat_ = std::clamp(h, 0.0f, 1.0f);
  }
  if (forcedRate_ != 0.0f) rate_ = 40.0f * forcedRate_;
  else rate_ += (heartbeat_ * 70.0f + 30.0f - rate_) * 0.1f;
  // A rate of 40 is one beat per second, which makes forcedRate_ a count of beats per second.
  phase_ += rate_ * 0.025f * static_cast<float>(s_->TurnLengthMs()) * 0.001f;
  while (phase_ > 1.0f) phase_ -= 1.0f;
  previousPulse_ = pulse_;
  // Turns the phase into a smooth swell: 0 at the start of a beat, 1 halfway, back to 0 at the
  // end.
  pulse_ = (1.0f - std::cos(2.0f * kPi * phase_)) / 2.0f;
  if (local && view.heartActive) {
    // PlayLine has no bank argument, so the bank is set in request_ and put back afterwards;
    // otherwise later lines would also ask for bank 1.
    const GuidanceRequest saved = request_;
    request_.bank = 1;
    PlayLine(true, kHeartbeatSample, s_->PlayerNumber(), 6, 127, static_cast<int32_t>(rate_), 90, &view.temple, 500.0f,
             false);
    request_ = saved;
    s_->SetSamplePitch(1, s_->PlayerNumber(), kHeartbeatSample, static_cast<int32_t>(rate_));
  }
}
