/*
 * Chooses when help should speak and turns that choice into a help script with text ids. Idle
 * remarks come from DidYouKnowTurn, things in view are gathered by ConsiderObjectInView and raised
 * later by RaiseCandidate, and ExplainHandTarget answers for the hand. Events go through
 * RaiseEvent, which looks up the table row, updates the times and counts in the shared record and
 * starts the script; IsEventAllowed later reads that history. CanStartHelp guards the script
 * starts and stops running help scripts when it agrees, so it is asked last.
 */
#include "game/help/helpevents.h"

#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamething.h"
#include "game/help/guidance.h"
#include "game/help/helpprofile.h"
#include "game/help/helpsystem.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/people/towndesireflags.h"
#include "game/world/things/abode.h"
#include "game/world/things/object.h"
#include "tw3dlib/maths/vector.h"

namespace {

// The saved-thing type of a plain home (the other abodes are its kinds of
// building).
constexpr int32_t kHomeSaveType = 7;

constexpr const char* kTalk = "MultiHelpJustTalkWithText";
constexpr const char* kBanter = "MultiBanter";
constexpr const char* kMaybeSpirits = "HelpJustTalkMaybeWithSpirits";

// The constructor fills the rows in order and Set checks no bounds, so indices must stay within 0
// to 151. A later Set replaces an earlier one for the same row.
struct EventTable {
  HelpEventRow rows[kHelpEventRows];

  void Set(int32_t e, int32_t lo, int32_t hi, int32_t kind, int32_t group, const char* script) {
    rows[e] = HelpEventRow{lo, hi, kind, group, script};
  }

  EventTable() {
    Set(0, 0, 0, kHelpEventRange, 0, kTalk);
    // Did-you-know remarks.
    static constexpr int32_t kDyk[kDidYouKnowEvents][2] = {
        {3187, 3190}, {3191, 3194}, {3195, 3198}, {3199, 3202}, {3203, 3204}, {3205, 3208}, {3209, 3213},
        {3214, 3217}, {3218, 3224}, {3225, 3229}, {3230, 3233}, {3234, 3238}, {3239, 3243}, {3244, 3245},
        {3246, 3251}, {3252, 3257}, {3258, 3262}, {3263, 3271}, {3272, 3277}, {3278, 3281}, {3282, 3285},
        {3286, 3288}, {3289, 3295}, {3296, 3298}, {3299, 3303}};
    // Pair i belongs to event i + 1, so event 3 speaks 3195 to 3198. DidYouKnowTurn relies on
    // these rows being consecutive from 1.
    for (int32_t i = 0; i < kDidYouKnowEvents; ++i) Set(1 + i, kDyk[i][0], kDyk[i][1], kHelpEventRange, 2, kBanter);
    Set(26, 3629, 3634, kHelpEventDrawOne, 3, kTalk);
    Set(27, 3641, 3646, kHelpEventDrawOne, 3, kTalk);
    Set(28, 3635, 3640, kHelpEventDrawOne, 3, kTalk);
    for (int32_t e = 29; e <= 32; ++e) Set(e, 0, 0, kHelpEventRange, 3, kTalk);
    Set(33, 2986, 2999, kHelpEventDrawOne, 5, kTalk);
    Set(34, 3000, 3004, kHelpEventDrawOne, 5, kTalk);
    Set(35, 3122, 3127, kHelpEventDrawOne, 5, kTalk);
    Set(36, 3347, 3348, kHelpEventRange, 4, kTalk);
    Set(37, 3349, 3358, kHelpEventDrawOne, 4, kTalk);
    // One fixed id per row: event 38 gives 3128 and event 46 gives 3136.
    for (int32_t e = 38; e <= 46; ++e) Set(e, 3128 + (e - 38), 3128 + (e - 38), kHelpEventRange, 5, kTalk);
    Set(47, 3000, 3000, kHelpEventRange, 4, kMaybeSpirits);
    for (int32_t e = 48; e <= 106; ++e) Set(e, 0, 0, kHelpEventObject, 4, kMaybeSpirits);
    // Row 97 lies inside the block just filled, so this line must follow the loop to replace the
    // object kind with its own fixed range.
    Set(97, 2813, 2814, kHelpEventRange, 4, kMaybeSpirits);
    // The ids are not in numeric order: row 113 takes 3183 and row 114 goes back to 3180. Row 109
    // is of the object kind, so RaiseEvent uses the object's text there instead of the id listed.
    static constexpr int32_t kRow107[] = {3174, 3175, 3176, 3177, 3178, 3179, 3183, 3180, 3181, 3182};
    for (int32_t i = 0; i < 10; ++i) Set(107 + i, kRow107[i], kRow107[i], i == 2 ? kHelpEventObject : kHelpEventRange, 1, kTalk);
    static constexpr int32_t kRow117[][2] = {{3147, 3147}, {3148, 3148}, {3149, 3149}, {3150, 3150}, {3151, 3152},
                                             {3153, 3154}, {3155, 3155}, {3156, 3156}, {3157, 3157}};
    for (int32_t i = 0; i < 9; ++i) Set(117 + i, kRow117[i][0], kRow117[i][1], kHelpEventRange, 1, kTalk);
    for (int32_t i = 0; i < 9; ++i) Set(126 + i, 3359 + i, 3359 + i, kHelpEventRange, 1, kTalk);
    // The kind is written as a plain number, 0 for the whole range and 1 for one drawn id. Rows
    // 140 and 147 are the drawn ones.
    struct R {
      int32_t lo, hi, kind;
    };
    static constexpr R kRow135[] = {{3160, 3161, 0}, {3159, 3159, 0}, {3343, 3343, 0}, {3346, 3346, 0}, {3164, 3164, 0},
                                    {3338, 3342, 1}, {3166, 3166, 0}, {3167, 3167, 0}, {3162, 3162, 0}, {3163, 3163, 0},
                                    {3165, 3165, 0}, {3344, 3345, 0}, {3168, 3173, 1}, {3138, 3138, 0}};
    for (int32_t i = 0; i < 14; ++i) Set(135 + i, kRow135[i].lo, kRow135[i].hi, kRow135[i].kind, 1, kTalk);
    Set(149, 3139, 3142, kHelpEventRange, 7, kTalk);
    Set(150, 0, 0, kHelpEventNoArgs, 6, "TotemGuide");
    Set(151, 0, 0, kHelpEventNoArgs, 6, "CitadelGuide");
  }
};

// The table is built on the first call and shared afterwards, so it does not depend on the order
// in which static objects are initialised.
const EventTable& Table() {
  static const EventTable table;
  return table;
}

// An object's help text id and parameter as the two ids a help script
// takes: a parameter below the id (most things give 0) would have the
// script refused as an empty range, so the text alone is spoken.
int32_t ObjectHighest(int32_t text, int32_t param) { return param < text ? text : param; }

// A help script's dialogue may be interrupted by help: its task type has
// bit 0x02 or 0x40.
constexpr uint32_t kTaskAllowsHelp = 0x02 | 0x40;

}  // namespace

const HelpEventRow& HelpEventTableRow(int32_t event) {
  return Table().rows[event >= 0 && event < kHelpEventRows ? event : 0];
}

// A xorshift generator giving 0 to n - 1. The seed must not be zero, since zero would stay zero
// for good. With n = 0 the answer is 0, but the seed still advances.
uint32_t GameHelpSystem::Draw(uint32_t n) {
  uint32_t& s = helpSeed_;
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return n == 0 ? 0 : s % n;
}

// Game turns are converted through the turn length, so 50 turns of 100 ms give 5 seconds. The
// surroundings must be present.
float GameHelpSystem::SecondsSinceTurn(int32_t turn) const {
  return static_cast<float>(surroundings_->GameTurn() - turn) * static_cast<float>(surroundings_->TurnLengthMs()) *
         0.001f;
}

// Without a profile the idle time is 0, so tests that need idle time fail.
float GameHelpSystem::ProfileIdleSeconds(int32_t counter) const {
  return profile != nullptr ? profile->SecondsSinceLastUse(counter) : 0.0f;
}

void GameHelpSystem::HelpEvent(int32_t event) {
  if (profile == nullptr) return;
  const bool blocked = surroundings_ != nullptr && (surroundings_->Paused() || HoldsInput());
  profile->RecordEvent(event, blocked);
}

// Decides from the event's history whether it may be raised for this object; it changes nothing
// except the random seed under rules 13 and 14. A rule outside the flag table that has no case of
// its own gives false.
bool GameHelpSystem::IsEventAllowed(GameThing* object, int32_t event, int32_t rule) {
  if (event < 0 || event >= kHelpEventRows || surroundings_ == nullptr) return false;
  const HelpSaveRecord& r = *record_;
  const int32_t count = r.eventCounts[event];
  const bool never = count == 0;
  const bool flag = rule >= 0 && rule < kHelpRuleCount && r.ruleFlags[rule] != 0;
  switch (rule) {
    case 3:
    case 8:
      return never;
    case 4:
      return object != nullptr && never && surroundings_->SeedSpellNotYetAvailable(object);
    case 5:
    case 6:
      return never && flag;
    case 9:
    case 10: {
      if (object == nullptr) return false;
      // The more often the event has been raised, the fewer objects pass: with a count of 4, an
      // owner word of 8 passes and 9 does not. Rule 10 stops the divisor at 15. A count of zero is
      // answered by never first, which avoids a division by zero.
      const uint32_t n = static_cast<uint32_t>(rule == 10 ? std::min(count, 15) : count);
      return never || surroundings_->ThingOwnerWord(object) % n == 0;
    }
    case 11:
      // 5760 seconds is 96 minutes. The count is not consulted, so an event never raised is judged
      // by its stored time as well.
      return SecondsSinceTurn(r.eventTimes[event]) > 5760.0f;
    case 12:
      return never || (SecondsSinceTurn(r.eventTimes[event]) > 1200.0f && ProfileIdleSeconds(kProfileHelpQuery) > 0.0f);
    case 13:
      // The draw is made anew whenever a thing is considered, so the odds of 1 in 20 apply to each
      // attempt, not to each thing.
      return Draw(20) == 0;
    case 14:
      return Draw(5) == 0;
    default:
      return flag;
  }
}

// More than a question: when the answer is true, the running help scripts have already been
// stopped. Call it only when about to start something, after the cheaper tests have passed.
bool GameHelpSystem::CanStartHelp() {
  if (!Exists()) return false;
  // Help scripts are refused in a networked game: a local idle time, camera
  // or hand must never start a script task on one machine alone.
  if (surroundings_->Networked()) return false;
  const HelpSaveRecord& r = *record_;
  // An owner of 0 means no dialogue is held. Otherwise the owning script's task type must have one
  // of the two permitting bits.
  if (r.dialogueOwner != 0 &&
      (surroundings_->ScriptTaskType(static_cast<uint32_t>(r.dialogueOwner)) & kTaskAllowsHelp) == 0)
    return false;
  surroundings_->StopHelpScripts();
  return true;
}

bool GameHelpSystem::StartHelpScript(int32_t lowest, int32_t highest, const char* script) {
  // The range is tested before CanStartHelp, so an empty one is refused without stopping help that
  // is already running.
  if (highest < lowest || script == nullptr || !CanStartHelp()) return false;
  const float args[2] = {static_cast<float>(lowest), static_cast<float>(highest)};
  return surroundings_->RunHelpScript(script, args, 2);
}

bool GameHelpSystem::StartHelpScriptNamed(const char* script) {
  if (script == nullptr || !CanStartHelp()) return false;
  return surroundings_->RunHelpScript(script, nullptr, 0);
}

void GameHelpSystem::SetGroupTime(int32_t group) {
  if (group >= 0 && group < kHelpGroupCount && surroundings_ != nullptr)
    record_->groupTimes[group] = surroundings_->GameTurn();
}

// True means the event was accepted and recorded, not that its script started: the results of the
// script calls are not passed on. A refusal leaves the record untouched.
bool GameHelpSystem::RaiseEvent(int32_t event, bool hasObject, int32_t textId, int32_t param) {
  if (event < 0 || event >= kHelpEventRows || !CanStartHelp()) return false;
  HelpSaveRecord& r = *record_;
  const HelpEventRow& row = HelpEventTableRow(event);
  const int32_t turn = surroundings_->GameTurn();
  r.eventTimes[event] = turn;
  SetGroupTime(row.group);
  ++r.eventCounts[event];
  r.lastEvent = event;
  r.lastEventTurn = turn;
  if (profile != nullptr) profile->RecordEvent(kProfileHelpQuery);
  if (row.kind == kHelpEventNoArgs) {
    StartHelpScriptNamed(row.script);
    return true;
  }
  int32_t lo = row.lowest, hi = row.highest;
  if (row.kind == kHelpEventDrawOne) {
    // One id is drawn and used as both ends. Row 26 covers 3629 to 3634, so Draw(6) = 2 speaks
    // 3631 alone.
    lo = hi = row.lowest + static_cast<int32_t>(Draw(static_cast<uint32_t>(row.highest - row.lowest + 1)));
  } else if (row.kind == kHelpEventObject) {
    // An object with text 2900 and parameter 0 gives 2900 to 2900, and with parameter 2903 it
    // gives 2900 to 2903. Without an object both ends are 0.
    lo = hasObject ? textId : 0;
    hi = hasObject ? ObjectHighest(textId, param) : 0;
  }
  StartHelpScript(lo, hi, row.script);
  return true;
}

// Tries spells and seeds, then town desire flags, then buildings. Anything unmatched, including
// null, leaves event and rule at 0, which ConsiderObjectInView takes as nothing to say.
void HelpSurroundings::ThingHelpEvent(GameThing* thing, int32_t* event, int32_t* rule) {
  *event = *rule = 0;
  // A spell, or a seed of one, names the event of its kind's record.
  const GMagicEffectInfo* spellRecord = nullptr;
  if (auto* spell = dynamic_cast<Spell*>(thing)) spellRecord = spell->GetEffectInfo();
  if (auto* seed = dynamic_cast<SpellSeed*>(thing); seed != nullptr && seed->row != nullptr) {
    const int32_t type = seedinfo::GetMainSpell(*seed->row);
    // The seed's type indexes the effect table, so one outside it is ignored.
    if (type >= 0 && type < kMagicEffectInfoCount) spellRecord = &MagicEffectInfoTable()[type];
  }
  if (spellRecord != nullptr) {
    *event = spellRecord->InViewHelpEvent();
    *rule = spellRecord->InViewHelpRule();
    return;
  }
  // A town's desire flag names its desire's.
  if (auto* flag = dynamic_cast<TownDesireFlags*>(thing)) {
    if (flag->desire < 0 || flag->desire >= kTownDesireInfoCount) return;
    const GTownDesireInfo& record = TownDesireInfoTable()[flag->desire];
    *event = record.FlagInViewHelpEvent();
    *rule = record.FlagInViewHelpRule();
    return;
  }
  // Buildings and scenery name their kind's record's (scenery records hold
  // none: animated scenery raises nothing).
  auto* object = dynamic_cast<Object*>(thing);
  const auto* record = object != nullptr ? dynamic_cast<const GAbodeInfo*>(object->info) : nullptr;
  if (record == nullptr) return;
  *event = record->InViewHelpEvent();
  *rule = record->InViewHelpRule();
}

// An object that has no position still counts as an object, but with text and parameter 0.
bool GameHelpSystem::TriggerEvent(int32_t event, GameThing* object) {
  auto* placed = dynamic_cast<GameThingWithPos*>(object);
  const int32_t text = placed != nullptr ? placed->GetHelpTextId() : 0;
  const int32_t param = placed != nullptr ? placed->GetHelpTextParameter() : 0;
  return RaiseEvent(event, object != nullptr, text, param);
}

void GameHelpSystem::DidYouKnowTurn() {
  HelpSaveRecord& r = *record_;
  if (r.didYouKnow == 0 || r.helpLevel == 0) return;
  // While input is held the idle answer is kept from before, not measured again.
  if (!HoldsInput()) didYouKnowIdle_ = ProfileIdleSeconds(kHelpEventAllInterface) > kDidYouKnowIdleSeconds;
  // Idleness is tested first because CanStartHelp stops running help; in the other order each turn
  // would cut help short.
  if (!didYouKnowIdle_ || !CanStartHelp()) return;
  int32_t event = 1;
  if (didYouKnowUsed_ < kDidYouKnowEvents) {
    // Draws a position among the unused remarks and walks to it, skipping those already counted.
    // With 3 used, Draw(22) = 0 picks the first row whose count is zero.
    int32_t n = static_cast<int32_t>(Draw(static_cast<uint32_t>(kDidYouKnowEvents - didYouKnowUsed_)));
    for (int32_t e = 1; e <= kDidYouKnowEvents; ++e) {
      if (r.eventCounts[e] != 0) continue;
      if (n-- == 0) {
        event = e;
        break;
      }
    }
    ++didYouKnowUsed_;
  } else {
    // Once all 25 have been used their counts are cleared, and event 1 opens the next round.
    didYouKnowUsed_ = 0;
    for (int32_t e = 1; e <= kDidYouKnowEvents; ++e) r.eventCounts[e] = 0;
  }
  TriggerEvent(event, nullptr);
}

// Called for each thing drawn, it keeps the nearest one that passes every test until
// RaiseCandidate takes it. Distance is tested before the type lookups to keep the usual case
// cheap.
void GameHelpSystem::ConsiderObjectInView(GameThing* thing, float distance) {
  if (!Exists() || thing == nullptr) return;
  // A home drawn on the screen may bring the advisers' remark on homes (once
  // a turn, so the frame rate does not change its chance). Every thing drawn
  // passes here each frame: the turn is asked before the type.
  if (guidance != nullptr && surroundings_->GameTurn() != homeInViewTurn_) {
    if (auto* home = dynamic_cast<Abode*>(thing); home != nullptr && home->GetSaveType() == kHomeSaveType) {
      homeInViewTurn_ = surroundings_->GameTurn();
      guidance->OfferHelpSprite(30);
    }
  }
  if (record_->candidateLock != 0 || !(distance < info_.helpRange)) return;
  // Only a strictly nearer thing replaces the candidate, so on a tie the earlier one stays.
  if (candidate_.event != 0 && !(candidate_.distance > distance)) return;
  int32_t event = 0, rule = 0;
  surroundings_->ThingHelpEvent(thing, &event, &rule);
  if (event <= 0 || event >= kHelpEventRows || !IsEventAllowed(thing, event, rule)) return;
  TW3DVector at{}, eye{}, focus{};
  if (!surroundings_->ThingPosition(thing, &at) || !surroundings_->CameraEyeFocus(&eye, &focus)) return;
  const auto unit = [](float x, float y, float z, float out[3]) {
    const float l = std::sqrt(x * x + y * y + z * z);
    // A zero-length direction becomes a zero vector, whose dot product of 0 fails the cone test
    // instead of dividing by zero.
    out[0] = l > 0.0f ? x / l : 0.0f;
    out[1] = l > 0.0f ? y / l : 0.0f;
    out[2] = l > 0.0f ? z / l : 0.0f;
  };
  float view[3], to[3];
  unit(focus.x - eye.x, focus.y - eye.y, focus.z - eye.z, view);
  unit(at.x - eye.x, at.y - eye.y, at.z - eye.z, to);
  // Both vectors have unit length, so the sum is the cosine of the angle between them; 0.77 admits
  // things within about 40 degrees of the view direction.
  if (view[0] * to[0] + view[1] * to[1] + view[2] * to[2] <= kInViewCone) return;
  auto* placed = dynamic_cast<GameThingWithPos*>(thing);
  candidate_.event = event;
  candidate_.textId = placed != nullptr ? placed->GetHelpTextId() : 0;
  candidate_.param = placed != nullptr ? placed->GetHelpTextParameter() : 0;
  candidate_.distance = distance;
  record_->candidateDistance = distance;
}

void GameHelpSystem::RaiseCandidate() {
  if (candidate_.event == 0) return;
  // The candidate is copied and cleared before raising, so the next search starts empty even if
  // the event is refused. It holds only ids and a distance, so the thing itself need not exist any
  // more.
  const Candidate c = candidate_;
  candidate_ = Candidate{};
  record_->candidateDistance = 0.0f;
  RaiseEvent(c.event, true, c.textId, c.param);
}

void GameHelpSystem::ExplainHandTarget() {
  if (!Exists() || HoldsInput()) return;
  const HandExplainTarget t = surroundings_->HandTarget();
  // Speaking through talk bypasses RaiseEvent, so no event count or time changes.
  const auto talk = [this](int32_t lo, int32_t hi) { StartHelpScript(lo, hi, kTalk); };
  // The first matching case wins, so a ground effect hides a marked cell, and both hide the
  // terrain's own text.
  if (t.kind == HandExplainTarget::kGround) {
    if (t.groundOrigin) {
      TriggerEvent(kEventNothingToExplain, nullptr);
    } else if (t.nearGroundEffect) {
      talk(kTextGroundEffect, kTextGroundEffect);
    } else if (t.markedLowCell) {
      talk(kTextMarkedCell, kTextMarkedCell);
    } else if (t.terrainText != 0) {
      talk(t.terrainText, ObjectHighest(t.terrainText, t.terrainParam));
    } else {
      TriggerEvent(kEventNothingToExplain, nullptr);
    }
    return;
  }
  if (t.kind == HandExplainTarget::kVillager) {
    if (t.takenByScript) {
      talk(kTextTakenVillager, kTextTakenVillager);
      return;
    }
    // A quiet villager skips these four special cases and falls through to its ordinary help text
    // below.
    if (!t.quietState) {
      if (t.outOfPlay) return talk(kTextOutOfPlay, kTextOutOfPlay);
      if (t.state08) return static_cast<void>(RaiseEvent(kEventVillagerState, false, 0, 0));
      if (t.homeless) return static_cast<void>(RaiseEvent(kEventHomelessVillager, false, 0, 0));
      if (t.otherPlayers) return static_cast<void>(RaiseEvent(kEventOtherPlayersThing, false, 0, 0));
    }
  } else if (t.ownedAbode && t.otherPlayers) {
    RaiseEvent(kEventOtherPlayersAbode, false, 0, 0);
    return;
  }
  if (t.helpText == 0) {
    RaiseEvent(kEventNothingToExplain, false, 0, 0);
  } else if (t.townCentreOrTotem) {
    StartHelpScript(t.helpText, ObjectHighest(t.helpText, t.helpParam), "HelpTown");
  } else if (t.townDesireFlag && t.flagHasTown) {
    // This script takes four arguments, which StartHelpScript cannot pass, so the gate is asked
    // here directly.
    if (!CanStartHelp()) return;
    // The desire level is capped at 1 and given as a percentage: 0.35 becomes 35 and 1.4 becomes
    // 100.
    const float args[4] = {t.flagValue, std::min(t.flagDesireLevel, 1.0f) * 100.0f, static_cast<float>(t.helpText),
                           static_cast<float>(t.helpParam)};
    surroundings_->RunHelpScript("HelpTownNeeds", args, 4);
  } else if (t.townDesireFlag) {
    // For a flag without a town, the flag's value is itself used as the text id.
    talk(static_cast<int32_t>(t.flagValue), static_cast<int32_t>(t.flagValue));
  } else {
    talk(t.helpText, ObjectHighest(t.helpText, t.helpParam));
  }
}
