/*
 * Decides whether a piece of advice about the creature is refused, shown at once or kept for
 * later, and turns a shown one into a text number and a script start on the adviser. GiveHelp is
 * the gate: it checks the row, the owner and the current state, then calls Wait to store the
 * request or RunHandler to show it. ShowQueuedHelp and CheckProblemsForHelp both feed GiveHelp,
 * the first from stored requests and the second from the creature's condition. The queues in the
 * creature's help state also serve as the history of what was shown, while the adviser and the
 * last help turn are kept per game.
 */
#include "game/world/creature/creaturehelp.h"

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturesubactionhandlers.h"

namespace {

constexpr const char* kPoint = "HelpForCreaturePointAtCreature";
constexpr const char* kText = "HelpForCreatureJustText";
// Both ends belong to the range: GiveHelp treats rows 12 to 25 as stage advice, but only 13 to 24
// have an entry in kStageScripts.
constexpr int32_t kStageFirst = 12, kStageLast = 25;
constexpr int32_t kRowCurrentDesire = 41;
constexpr int32_t kRowMentalProblem = 30;
constexpr int32_t kRowCurrentSource = 28;
constexpr int32_t kSourceNone = 61;
constexpr uint16_t kInHandFlag = 0x0010;
constexpr uint16_t kLockedFlag = 0x0400;
// Whole seconds during which the same advice is not repeated; row 41 uses the shorter
// kCurrentDesireSeconds instead.
constexpr int32_t kShownSeconds = 60;
constexpr int32_t kCurrentDesireSeconds = 5;
// Stand-in: the creature kind's help values are fixed here (the kind values keep none): the physical check
// every 30 seconds and the mental one every 60, energy and life problems below 0.3 and 0.15, exhaustion and
// dehydration problems above 0.7 and 0.85, and the current desire explained while the player's watched
// average is at least 0.25. Replaced by: the creature balance record's help values.
constexpr int32_t kPhysicalCheckSeconds = 30;
constexpr int32_t kMentalCheckSeconds = 60;
constexpr float kLowFirst = 0.3f, kLowSecond = 0.15f, kHighFirst = 0.7f, kHighSecond = 0.85f;
constexpr float kExplainDesireLevel = 0.25f;

// The position in the table is the row number that RunHandler and the kRow constants use, so a row
// inserted in the middle would shift every later one. The columns follow CreatureHelpRow: label,
// level, range, inViewCondition, queued, single. The range is exclusive: row 28 has 12 and takes
// arguments 0 to 11.
const CreatureHelpRow kRows[kCreatureHelpRows] = {
    {"LessonDecreaseSource", 3, 61, false, true, false},
    {"LessonIncreaseDesire", 3, 61, false, true, false},
    {"LessonDecreaseDesire", 3, 40, false, true, false},
    {"LessonIncreaseOpinion", 3, 40, false, true, false},
    {"LessonDecreaseOpinion", 3, 40, false, true, false},
    {"LessonNormalAction", 3, 40, false, true, false},
    {"LessonMagicAction", 2, 6, false, true, false},
    {"NearlyLearntNormalAction", 2, 42, false, true, false},
    {"NearlyLearntMagicAction", 2, 6, false, true, false},
    {"CantLearnNormalActionYet", 2, 42, false, true, false},
    {"CantLearnMagicActionYet", 4, 6, true, false, false},
    {"DevelopmentStageInitial", 4, 2, true, false, false},
    {"DevelopmentStageLearnToEat", 1, 1, false, true, false},
    {"DevelopmentStagePunishment", 1, 1, false, true, false},
    {"DevelopmentStageLeashPullAndPickup", 1, 1, false, true, false},
    {"DevelopmentStageLeashAttachToHouse", 1, 1, false, true, false},
    {"DevelopmentStageMeetGuide", 1, 1, false, true, false},
    {"DevelopmentStageFriendsWithGuide", 1, 1, false, true, false},
    {"DevelopmentStageGuideExplainsHistory", 1, 1, false, true, false},
    {"DevelopmentStageLearnSpell", 1, 1, false, true, false},
    {"DevelopmentStageLearnToImpressTown", 1, 1, false, true, false},
    {"DevelopmentStageLearnToFight", 1, 1, false, true, false},
    {"DevelopmentStageLearnToHelpTown", 1, 1, false, true, false},
    {"DevelopmentStageLeashGoodAndEvil", 1, 1, false, true, false},
    {"DevelopmentStageFullyMature", 1, 1, false, true, false},
    {"ReceivedSpell", 1, 1, false, true, false},
    {"FinishedReceivingSpell", 1, 16, false, true, false},
    {"Tutorial", 1, 16, false, true, false},
    {"CurrentSource", 1, 12, true, true, false},
    {"PhysicalProblem", 4, 61, false, false, false},
    {"MentalProblem", 2, 8, false, true, false},
    {"PromptHasntLearntNormalAction", 2, 1, false, true, false},
    {"TownAttitudeToCreature", 2, 6, true, true, false},
    {"CannotLearnActionInThisDevelopmentPhase", 2, 5, true, false, false},
    {"ShowDevelopmentCriteria", 2, 14, true, true, false},
    {"SomethingInterestingOffScreen", 2, 14, true, true, false},
    {"MiscellaneousStacked", 1, 328, false, false, true},
    {"MiscellaneousUnStacked", 1, 99, false, true, false},
    {"MessedUpAction", 1, 99, false, false, false},
    {"FailureExplanation", 1, 7, false, true, false},
    {"CurrentDesire", 3, 9, true, false, false},
    {"CurrentDesire", 2, 40, false, false, true},
};

// The scripts of the development stages' rows 13..24.
const char* const kStageScripts[] = {"CreatureDevLearnToEat",      "CreatureDevPunishment",
                                     "CreatureDevLeashIntro",      "CreatureDevLeashAttachToHouse",
                                     "MeetTheGuide",               "CreatureDevFriendsWithGuide",
                                     "CreatureDevExplainsPast",    "CreatureDevTeachesSpells",
                                     "CreatureDevImpressTown",     "CreatureDevGuideTeachesFight",
                                     "CreatureDevHelpTown",        "CreatureDevLeashGoodAndEvil"};

// The adviser of a world without one: nobody's creature is the local
// player's, so no advice is given.
class NoAdviser final : public CreatureHelpAdviser {
 public:
  bool SpiritBusy() override { return false; }
  bool CreatureHelpOn() override { return false; }
  bool InsideTemple() override { return false; }
  bool Multiplayer() override { return false; }
  int32_t LandNumber() override { return 0; }
  // GiveHelp refuses negative owner numbers before it compares, so a creature without an owner
  // does not match this -1.
  int32_t LocalPlayer() override { return -1; }
  void ResetStack() override {}
  void Push(float /*value*/) override {}
  void StartScript(const char* /*name*/) override {}
};

// The adviser is borrowed and never deleted here. The none member gives CreatureHelpAdviserInUse
// something to refer to while no adviser is set.
struct HelpRecord {
  int32_t lastHelpTurn = 0;
  CreatureHelpAdviser* adviser = nullptr;
  NoAdviser none;
};
const PerGame<HelpRecord> kRecord;

int32_t Now() { return CurrentGameTurn(); }
// Rounds down to whole seconds, so a test for more than 30 first passes once 31 full seconds have
// gone by.
int32_t Seconds(int32_t turns) { return turns / kCreatureTurnsPerSecond; }
bool StageRow(int32_t n) { return n >= kStageFirst && n <= kStageLast; }

// Magic type a's nearly-learnt or cannot-learn-yet text, as its effect row
// names it (0: none).
int32_t LearningText(int32_t a, bool nearlyLearnt) {
  // The argument indexes the effect table directly, so it is checked against the table's size
  // first; 0 makes the caller show nothing.
  if (a < 0 || a >= kMagicEffectInfoCount) return 0;
  const GMagicEffectInfo& effect = MagicEffectInfoTable()[a];
  return nearlyLearnt ? effect.NearlyLearntHelpText() : effect.CantLearnHelpText();
}

// The script stack starts empty for every piece of advice, so a row that
// leaves its number behind (row 31 starts no script) never piles numbers up.
void Say(const char* script, int32_t text) {
  // The order matters: the number has to be on the emptied stack before the script that uses it
  // starts. The text numbers are small enough for a float to hold exactly.
  CreatureHelpAdviser& a = CreatureHelpAdviserInUse();
  a.ResetStack();
  a.Push(static_cast<float>(text));
  a.StartScript(script);
}

void Stacked(Creature& c, int32_t text) {
  CreatureHelpAdviser& a = CreatureHelpAdviserInUse();
  a.ResetStack();
  a.Push(static_cast<float>(text));
  a.StartScript(kText);
  // The flag is raised only outside multiplayer; the advice itself is shown either way.
  if (!a.Multiplayer()) c.help.stackedShown = 1;
}

// Turns a row and argument into a text number, mostly by adding the argument to the row's base:
// row 0 with argument 5 gives text 467. GiveHelp has already checked both against the table, so no
// range is tested again here.
void RunHandler(Creature& c, int32_t n, int32_t a) {
  CreatureHelpAdviser& adviser = CreatureHelpAdviserInUse();
  if (n >= 13 && n <= 24) {
    adviser.ResetStack();
    // Row 13 is the first with a script, hence the offset: row 16 starts entry 3,
    // "CreatureDevLeashAttachToHouse".
    adviser.StartScript(kStageScripts[n - 13]);
    // From here on GiveHelp makes every row outside the stage range wait or drops it, until the
    // flag is 0 again, as InitHelpState leaves it.
    c.help.stageHelp = 1;
    return;
  }
  switch (n) {
    case 0: Say(kPoint, 462 + a); return;
    case 1: Say(kPoint, 523 + a); return;
    case 2: Say(kPoint, 664 + a); return;
    case 3: Say(kPoint, 704 + a); return;
    case 4: Say(kPoint, 744 + a); return;
    case 5: Say(kPoint, 784 + a); return;
    // Argument 0 has no text in this row, so arguments 1 to 5 give texts 877 to 881. Rows 8 and 32
    // skip 0 in the same way.
    case 6: if (a != 0) Say(kPoint, 876 + a); return;
    case 7: if (const int32_t t = LearningText(a, true); t != 0) Say(kPoint, t); return;
    case 8: if (a != 0) Say(kPoint, 882 + a); return;
    case 9: if (const int32_t t = LearningText(a, false); t != 0) Say(kPoint, t); return;
    case 10: Say(kText, 894 + a); return;
    case 11: Say(kText, 900 + a); return;
    case 12: return;
    case 25:
      adviser.ResetStack();
      // Only land 1 raises stageHelp for this row; on other lands later advice is not held back by
      // it.
      if (adviser.LandNumber() == 1) {
        adviser.StartScript("TheStorm");
        c.help.stageHelp = 1;
      } else {
        adviser.Push(4095.0f);
        adviser.Push(4095.0f);
        adviser.StartScript("HelpForCreatureMoveToNewDevelopmentPhase");
      }
      return;
    case 26: Say(kPoint, 1046 + a); return;
    case 27: Say(kPoint, 1062 + a); return;
    case 28: Say(kText, 1084 + a); return;
    case 29:
      Say(kText, 401 + a);
      if (!adviser.Multiplayer()) c.help.stackedShown = 1;
      return;
    case 30: Say(kText, 868 + a); return;
    case 31:
      adviser.ResetStack();
      adviser.Push(static_cast<float>(1078 + a));
      return;
    case 32: if (a != 0) Say(kText, 888 + a); return;
    case 33: Say(kText, 1079 + a); return;
    case 34: Say(kText, 989 + a); return;
    case 35: Say(kText, 1009 + a); return;
    case 36: Stacked(c, 624 + a); return;
    // Argument 7 is the one exception to the base: it gives 4322 where the sum would be 1112, the
    // first text of row 38.
    case 37: Say(kText, a == 7 ? 4322 : 1105 + a); return;
    case 38: Say(kText, 1112 + a); return;
    case 39: Say(kPoint, 1113 + a); return;
    case 40: Say(kText, 1096 + a); return;
    case 41: Stacked(c, 624 + a); return;
    default: return;
  }
}

// The row's entry for the argument (a single row's first entry); null: none.
CreatureHelpEntry* FindEntry(Creature& c, int32_t n, int32_t a) {
  // The pointer leads into the row's vector, so it is good only until something is added to or
  // cleared from that queue. The row must be valid, as it is not checked here.
  std::vector<CreatureHelpEntry>& q = c.help.queues[n];
  if (kRows[n].single) return q.empty() ? nullptr : &q.front();
  for (CreatureHelpEntry& e : q)
    if (e.argument == a) return &e;
  return nullptr;
}

bool ShownRecently(const CreatureHelpEntry& e, int32_t seconds) {
  // A shownTurn of 0 means never shown, which is why showings on turn 0 are recorded as turn 1.
  return e.shownTurn != 0 && Seconds(Now() - e.shownTurn) < seconds;
}

// Stores a request for ShowQueuedHelp to try later. Rows that are not queued lose the request, and
// so does advice shown within the last 60 seconds. Asking again for the same argument updates the
// existing entry, so a row holds no duplicates.
void Wait(Creature& c, int32_t n, int32_t a, GameThing* p, const MapCoords* q) {
  if (!kRows[n].queued) return;
  CreatureHelpEntry* e = FindEntry(c, n, a);
  if (e == nullptr) {
    CreatureHelpEntry fresh;
    fresh.argument = a;
    fresh.pointer = p;
    fresh.hasPosition = q != nullptr;
    // The position is copied, so the caller's coordinates need not outlive the call; the thing is
    // kept as a bare pointer.
    if (q != nullptr) fresh.position = *q;
    fresh.pending = 1;
    c.help.queues[n].push_back(fresh);
    return;
  }
  if (ShownRecently(*e, kShownSeconds)) return;
  e->argument = a;
  e->pointer = p;
  e->hasPosition = q != nullptr;
  if (q != nullptr) e->position = *q;
  e->pending = 1;
}

bool Sleeping(const Creature& c) {
  const int32_t a = c.mind.plan.action;
  return a == 9 || a == 17 || a == 78 || a == 85;
}

// Tells whether one of the kCreatureProblemChecks conditions is true now. The index is also the
// argument given to row 28, so the order of the cases decides which text is shown.
bool ProblemHolds(Creature& c, int32_t i) {
  const int32_t highest = c.mind.desires.HighestDesire(kDesireNone);
  switch (i) {
    case 0: case 2: case 5: case 9: return true;
    case 1: return c.developmentStage > 2;
    case 3: return false;
    case 4: case 6: return highest == 12;
    case 7: case 8: return c.physique.held != nullptr;
    case 10: return highest == 14;
    case 11: return highest == 7;
    default: return false;
  }
}

// Answers 0 to 7, or -1 for no problem: even numbers are the first threshold, odd ones the second.
// Energy 0.2 gives 0 and energy 0.1 gives 1, while exactly 0.3 is no problem. The first failing
// value wins, so energy 0.25 with life 0.1 still gives 0.
int32_t PhysicalProblem(Creature& c) {
  const float life = c.GetLife();
  if (c.physique.energy < kLowFirst) return c.physique.energy < kLowSecond ? 1 : 0;
  if (life < kLowFirst) return life < kLowSecond ? 3 : 2;
  if (c.physique.exhaustion > kHighFirst) return c.physique.exhaustion > kHighSecond ? 5 : 4;
  if (c.physique.dehydration > kHighFirst) return c.physique.dehydration > kHighSecond ? 7 : 6;
  return -1;
}

}  // namespace

CreatureHelpAdviser& CreatureHelpAdviserInUse() {
  HelpRecord& r = *kRecord;
  return r.adviser != nullptr ? *r.adviser : r.none;
}

// Null brings back the adviser that gives no advice. Ownership stays with the caller, who can pass
// the returned pointer back later to restore the earlier one.
CreatureHelpAdviser* SetCreatureHelpAdviser(CreatureHelpAdviser* adviser) {
  CreatureHelpAdviser* before = kRecord->adviser;
  kRecord->adviser = adviser;
  return before;
}

// A row outside the table answers row 0, so the reference is always valid.
const CreatureHelpRow& CreatureHelpRowOf(int32_t row) { return kRows[row >= 0 && row < kCreatureHelpRows ? row : 0]; }

namespace creaturehelp {

void InitHelpState(Creature& c) { c.help = CreatureHelpState{}; }

void GiveHelp(Creature& c, int32_t n, int32_t a, GameThing* p, const MapCoords* q, bool force) {
  // A row's argument picks a text of its range: one outside it names no text.
  if (n < 0 || n >= kCreatureHelpRows || a < 0 || a >= kRows[n].range) return;
  CreatureHelpAdviser& adviser = CreatureHelpAdviserInUse();
  const CreatureHelpRow& row = kRows[n];
  // These refusals are final: nothing is queued. They hold for stage rows and forced advice as
  // well.
  if (c.help.level < row.level || adviser.InsideTemple() || c.OwnerNumber() < 0 ||
      c.OwnerNumber() != adviser.LocalPlayer())
    return;
  const bool stage = StageRow(n);
  // Stage rows skip this block, so they are given at any development stage, with creature help
  // switched off and during sleep.
  if (!stage) {
    if (c.developmentStage < 13 || !adviser.CreatureHelpOn()) return;
    if ((n < 34 || n > 40) && c.developmentStage < 3) return;
    if (!force && Sleeping(c)) return;
  }
  const int32_t now = Now();
  // These conditions pass with time, so the request waits. Force lifts only the in-hand one. The
  // same-turn test leaves out turn 0 because lastHelpTurn starts at 0 and would read as advice
  // already given.
  if (adviser.SpiritBusy() || ((c.mapFlags & kInHandFlag) != 0 && !force) ||
      (kRecord->lastHelpTurn == now && now != 0 && !stage) || (c.mapFlags & kLockedFlag) != 0 ||
      (c.help.stageHelp == 1 && !stage) || (c.scriptWords.inDevelopmentScript != 0 && !stage)) {
    Wait(c, n, a, p, q);
    return;
  }
  // A creature out of the player's view drops the request without queueing it.
  if (row.inViewCondition && c.IsPlayerLookingAtMe() == nullptr) return;
  CreatureHelpEntry* e = FindEntry(c, n, a);
  const int32_t within = n == kRowCurrentDesire ? kCurrentDesireSeconds : kShownSeconds;
  if (e != nullptr && ShownRecently(*e, within) && !force) {
    // Wait leaves things as they are here: row 41 is not queued, and for the other rows it applies
    // the same 60 seconds.
    Wait(c, n, a, p, q);
    return;
  }
  if (e == nullptr) {
    // Rows that are not queued get an entry too, since it records when the advice was shown.
    // Finding the entry again by back() is needed because adding may move the vector's contents.
    c.help.queues[n].push_back(CreatureHelpEntry{});
    e = &c.help.queues[n].back();
  }
  e->argument = a;
  e->pointer = p;
  e->hasPosition = q != nullptr;
  if (q != nullptr) e->position = *q;
  // A turn-0 showing counts from turn 1 so that it reads as shown.
  e->shownTurn = now != 0 ? now : 1;
  e->pending = 0;
  kRecord->lastHelpTurn = now;
  RunHandler(c, n, a);
}

// Tries at most one stored request per call, lowest row first. Whatever GiveHelp decides, the
// entry ends up stamped and no longer pending, so one request cannot block those behind it.
void ShowQueuedHelp(Creature& c) {
  if (CreatureHelpAdviserInUse().SpiritBusy()) return;
  for (int32_t n = 0; n < kCreatureHelpRows; ++n)
    for (size_t i = 0; i < c.help.queues[n].size(); ++i) {
      CreatureHelpEntry& e = c.help.queues[n][i];
      if (e.pending == 0) continue;
      // GiveHelp gets a pointer to the position, so it must point into this copy: the queue's own
      // entry could move while GiveHelp runs.
      const CreatureHelpEntry copy = e;
      e.pending = 0;
      GiveHelp(c, n, copy.argument, copy.pointer, copy.hasPosition ? &copy.position : nullptr, false);
      // (GiveHelp may have added to the queue: the entry is found again.)
      CreatureHelpEntry& after = c.help.queues[n][i];
      after.shownTurn = Now() != 0 ? Now() : 1;
      after.pending = 0;
      return;
    }
}

// Tries three sources in order and stops at the first that applies: a physical problem, the
// current desire, then the problem checks. While the desire's conditions hold, the problem checks
// are not reached.
void CheckProblemsForHelp(Creature& c) {
  const int32_t now = Now();
  if (Seconds(now - c.help.lastPhysicalCheck) > kPhysicalCheckSeconds) {
    const int32_t problem = PhysicalProblem(c);
    if (problem >= 0) {
      GiveHelp(c, kRowMentalProblem, problem, nullptr, nullptr, false);
      // The timer restarts only when a problem was found, even if GiveHelp refused it. A healthy
      // creature is therefore tested again at each call once the interval is over.
      c.help.lastPhysicalCheck = now;
      return;
    }
  }
  CreatureHelpAdviser& adviser = CreatureHelpAdviserInUse();
  const int32_t desire = c.mind.plan.desire;
  if (c.watchedAverage >= kExplainDesireLevel && c.mind.plan.IsValid() && !adviser.SpiritBusy() &&
      c.mind.desires.DominantSource(desire) != kSourceNone) {
    GiveHelp(c, kRowCurrentDesire, desire, nullptr, nullptr, false);
    c.help.alternation ^= 1;
    return;
  }
  if (Seconds(now - c.help.lastProblemHelp) <= kMentalCheckSeconds) return;
  int32_t best = -1;
  int64_t bestElapsed = -1;
  for (int32_t i = 0; i < kCreatureProblemChecks; ++i) {
    if (c.help.problemDone[i] != 0 || !ProblemHolds(c, i)) continue;
    // Picks the condition explained longest ago. Check 0 goes first while it has no recorded time;
    // the others count from turn 0. At turn 2000 with times 1000 for check 0 and 400 for check 2,
    // the waits are 1000 and 1600, so check 2 wins. Equal waits go to the lower index.
    const int64_t elapsed = c.help.problemTimes[i] == 0 && i == 0 ? INT64_MAX : now - c.help.problemTimes[i];
    if (elapsed > bestElapsed) {
      best = i;
      bestElapsed = elapsed;
    }
  }
  // The INT64_MAX test comes first so that this value is never narrowed to 32 bits.
  if (best < 0 || !(bestElapsed == INT64_MAX || Seconds(static_cast<int32_t>(bestElapsed)) > kMentalCheckSeconds)) return;
  GiveHelp(c, kRowCurrentSource, best, nullptr, nullptr, false);
  c.help.lastProblemHelp = now;
  c.help.problemTimes[best] = now;
}

void ClearHelpQueue(Creature& c, int32_t row) {
  // Clearing also forgets when the row's advice was shown, so the same advice can be shown again
  // without the 60-second wait.
  if (row >= 0 && row < kCreatureHelpRows) c.help.queues[row].clear();
}

void ClearAllHelpQueues(Creature& c) {
  for (auto& q : c.help.queues) q.clear();
}

int32_t LastHelpTurn() { return kRecord->lastHelpTurn; }

}  // namespace creaturehelp
