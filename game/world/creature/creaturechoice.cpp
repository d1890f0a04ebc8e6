// The creature mind's choice of what to do for a desire: the target among
// the beliefs of list 0, the action among the desire's 30 candidates (the
// later of equal products winning), the object among the target's children
// or both belief lists, the second object, and the priority.
#include "game/world/creature/creaturechoice.h"

#include <algorithm>

#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creatureactionspartner.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creatureagenda.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturelearning.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/people/town.h"
#include "game/world/things/object.h"

namespace {

// Stand-in: the creature kinds' balance records carry no held-object score and no novelty horizon: a held thing
// scores 1 for distance and the novelty of an action fills in 1200 turns. (The far distance is the creature's
// far exploring distance.) Replaced by: CreatureInfo's held-object score and novelty horizon.
constexpr float kHeldObjectScore = 1.0f;
constexpr int32_t kNoveltyHorizon = 1200;

bool NeedsTarget(int32_t d) {
  return d >= 0 && d < kCreatureDesireCount &&
         CreatureInitialDesireInfoTable()[d].own.I32(desirebalance::kNeedsTarget) != 0;
}

float DistanceWeight(int32_t d) {
  return d >= 0 && d < kCreatureDesireCount ? CreatureInitialDesireInfoTable()[d].own.F32(desirebalance::kDistanceWeight)
                                            : 0.0f;
}

int32_t Candidate(int32_t d, int32_t i) { return CreatureDesireActionTable()[d].own.I32(static_cast<uint32_t>(i) * 4u); }

int32_t SatisfiedDesire(int32_t action) {
  return IsCreatureAction(action) ? CreatureActionInfoTable()[action].own.I32(desirebalance::kActionDesire) : kNoDesire;
}

bool NeedsSecond(int32_t action) { return CreatureActionTableRow(action).needsSecondObject != 0; }

bool IsOutsideArea(const Creature& c, const MapCoords& at) {
  return const_cast<Creature&>(c).IsHeldToAllowedArea() && MapDistance(at, c.confinementCentre) > c.confinementRadius;
}

bool SamePlayer(GameThing* thing, Creature* c) {
  return thing != nullptr && c->Owner() != nullptr && thing->GetPlayer() == c->Owner();
}

bool IsTownOfOtherPlayer(GameThing* thing, Creature* c) {
  return BeliefTypeOf(thing) == kBeliefTown && thing->GetPlayer() != nullptr && thing->GetPlayer() != c->Owner();
}

GameThingWithPos* Pos(GameThing* t) { return dynamic_cast<GameThingWithPos*>(t); }

// The desires' filters, as the things answer them.
bool FilterAccepts(DesireFilter filter, Creature* c, CreatureBelief* b, bool target) {
  GameThingWithPos* x = b->thing;
  if (x == nullptr) return false;
  switch (filter) {
    case DesireFilter::kNone:
      // A desire without a target filter takes no target; without an
      // object filter it takes any object.
      return !target;
    case DesireFilter::kCreature:
      return x->AsCreature() != nullptr;
    case DesireFilter::kDesire0Target:
      // Stand-in: the town's belief in its players is not compared: a town of another player is a target. Replaced by: the town's belief against the other players' highest.
      return IsTownOfOtherPlayer(x, c);
    case DesireFilter::kDesire1Target:
      return BeliefTypeOf(x) == kBeliefTown;
    case DesireFilter::kDesire2Target: {
      const int32_t t = BeliefTypeOf(x);
      if (Creature* other = x->AsCreature()) return other != c && other->IsDead() == 0;
      if (t == kBeliefCitadel) return x->GetPlayer() != c->Owner();
      if (t == kBeliefTown) return x->GetPlayer() == nullptr || x->GetPlayer() != c->Owner();
      return false;
    }
    case DesireFilter::kDesire2Object:
      if (Creature* other = x->AsCreature()) return other != c && other->IsDead() == 0;
      return AskSuitability(Suitability::kIsLivingThing, x, c) != 0;
    case DesireFilter::kDesire3Object:
      return AskSuitability(Suitability::kIsToy, x, c) != 0;
    case DesireFilter::kDesire6Object:
      return AskSuitability(Suitability::kCanBeExaminedByLooking, x, c) != 0;
    case DesireFilter::kTall: {
      auto* o = dynamic_cast<Object*>(x);
      return o != nullptr && AskSuitability(Suitability::kIsLivingThing, x, c) == 0 && o->GetDisplayHeight() > 1.5f;
    }
    case DesireFilter::kPickUpThing:
      return AskSuitability(Suitability::kCanBePickedUpBy, x, c) != 0;
    case DesireFilter::kDesire34Object: {
      const int32_t t = BeliefTypeOf(x);
      return t == 18 || t == kBeliefMobileObject;
    }
    default:
      // Stand-in: the object filters of desires 0, 1, 5, 8 and 16 are not specified by a thing query of their
      // own here: every thing passes them. Replaced by: their thing queries.
      return true;
  }
}

bool InTried(const int32_t* tried, int32_t n, int32_t action) {
  for (int32_t i = 0; i < n; ++i)
    if (tried[i] == action) return true;
  return false;
}

void Unmark(CreaturePlan& plan) {
  for (CreatureBelief* b : {plan.targetBelief, plan.objectBelief, plan.secondBelief})
    if (b != nullptr && plan.desire >= 0 && plan.desire < kBeliefDesireMarks) b->ClearMark(plan.desire);
}

void Mark(CreaturePlan& plan) {
  for (CreatureBelief* b : {plan.targetBelief, plan.objectBelief, plan.secondBelief})
    if (b != nullptr && plan.desire >= 0 && plan.desire < kBeliefDesireMarks) b->SetMark(plan.desire);
}

// Scores: 0 target, 1 object, 2 second object, 3 action, 4 priority.
float& TargetScoreOf(CreaturePlan& p) { return p.priorities[0]; }
float& ObjectScoreOf(CreaturePlan& p) { return p.priorities[1]; }
float& SecondScoreOf(CreaturePlan& p) { return p.priorities[2]; }
float& ActionScoreOf(CreaturePlan& p) { return p.priorities[3]; }

void ClearPlan(CreaturePlan& p) {
  const int32_t desire = p.desire;
  p = CreaturePlan{};
  p.desire = desire;
}

void ClearActionPart(CreaturePlan& p) {
  p.action = 0;
  ActionScoreOf(p) = 0.0f;
}

// ---- desire 1's town desire ----

constexpr int32_t kTownDesireCount = 17;
constexpr int32_t kTownDesireRows = kCreatureCompassionForTownActionCount;

int32_t TownRowAction(int32_t townDesire, int32_t i) {
  if (townDesire < 0 || townDesire >= kTownDesireRows) return 0;
  return CreatureCompassionForTownActionTable()[townDesire].own.I32(static_cast<uint32_t>(i) * 4u);
}

Town* TargetTown(const CreaturePlan& plan) {
  return plan.targetBelief != nullptr && plan.targetBelief->GetType() == kBeliefTown
             ? dynamic_cast<Town*>(plan.targetBelief->thing)
             : nullptr;
}

// The desires the town wants, in the town's order: those with a row of
// actions, up to the first whose value is exactly nothing.
int32_t WantedTownDesires(Town& town, int32_t* out) {
  int32_t n = 0;
  for (int32_t k = 0; k < kTownDesireCount; ++k) {
    const int32_t i = town.desires.GetEntryByTotal(k).index;
    if (i < 0 || i >= kTownDesireRows || TownRowAction(i, 0) == 0) continue;
    if (town.desires.Total(i) == 0.0f) break;
    out[n++] = i;
  }
  return n;
}

void ChooseTownDesire(Creature* c, Town& town, int32_t position) {
  int32_t wanted[kTownDesireCount];
  const int32_t n = WantedTownDesires(town, wanted);
  CreatureMind& m = c->mind;
  if (n == 0) {
    m.townDesire = -1;
    m.townDesireValue = 0.0f;
    return;
  }
  m.townDesirePosition = position >= n ? 0 : position;
  m.townDesire = wanted[m.townDesirePosition];
  m.townDesireValue = 0.85f * town.desires.Total(m.townDesire);
}

// Every 31 turns or more, while desire 1 is the strongest and not running,
// its town's next wanted desire is taken.
void RefreshTownDesire(Creature* c, const CreaturePlan& plan) {
  Town* town = TargetTown(plan);
  CreatureMind& m = c->mind;
  if (town == nullptr || m.townDesireTracking == 0 || m.plan.desire == 1) return;
  const CreatureDesires& desires = m.desires;
  for (int32_t d = 0; d < kCreatureDesireCount; ++d)
    if (desires.IsActivated(d) && desires.value[d] > desires.value[1]) return;
  const int32_t now = CurrentGameTurn();
  if (now - m.plans.townRefreshTurn <= 30) return;
  m.plans.townRefreshTurn = now;
  m.townDesireRepeats = 0;
  ChooseTownDesire(c, *town, m.townDesirePosition + 1);
}

}  // namespace

void CreatureTownDesireOnComplete(Creature* c, const CreaturePlan& plan) {
  if (plan.desire != 1) return;
  Town* town = TargetTown(plan);
  CreatureMind& m = c->mind;
  if (town == nullptr || m.townDesireTracking == 0 || m.townDesire < 0 || m.townDesire >= kTownDesireCount) return;
  m.plans.townRefreshTurn = CurrentGameTurn();
  if (town->desires.Total(m.townDesire) > m.townDesireValue && m.townDesire != 15 &&
      m.townDesireRepeats <= 2u + GameRand(2, "CreatureChoice", __LINE__)) {
    ++m.townDesireRepeats;
    return;
  }
  m.townDesireRepeats = 0;
  ChooseTownDesire(c, *town, m.townDesirePosition + 1);
}

namespace {

// The candidates of the desire, in table order (at most 30, up to the first
// 0; numbers past the table skipped). Desire 1's come from the town desire
// its target town wants (none for any other target).
int32_t Candidates(Creature* c, const CreaturePlan& plan, int32_t* out) {
  const int32_t d = plan.desire;
  int32_t n = 0;
  if (d == 1) {
    Town* town = TargetTown(plan);
    if (town == nullptr) return 0;
    // Stand-in: the practice of the heal miracle is not kept, so the heal-first candidate is never offered (and
    // nothing is drawn for it). Replaced by: the practice count of magic type 10 and the town's injured count.
    int32_t wanted[kTownDesireCount];
    const int32_t count = WantedTownDesires(*town, wanted);
    bool listed = false;
    for (int32_t k = 0; k < count; ++k) listed = listed || wanted[k] == c->mind.townDesire;
    if (!listed) ChooseTownDesire(c, *town, 0);
    for (int32_t i = 0; i < kChoiceCandidates; ++i) {
      const int32_t a = TownRowAction(c->mind.townDesire, i);
      if (a == 0) break;
      if (a < 0 || a >= kCreatureActionCount) continue;
      out[n++] = a;
    }
    return n;
  }
  for (int32_t i = 0; i < kChoiceCandidates; ++i) {
    const int32_t a = Candidate(d, i);
    if (a == 0) break;
    if (a < 0 || a >= kCreatureActionCount) continue;
    out[n++] = a;
  }
  return n;
}

void NoteCandidate(Creature* c, int32_t d, int32_t i, float score, float novelty, int32_t considered) {
  CreatureChoiceState::Candidate& slot = c->mind.choice.candidates[d][i];
  slot.actionScore = score;
  slot.novelty = novelty;
  slot.considered = considered;
}

// Chooses the action for the plan's object (when it has one) among the
// candidates not tried; false when none is taken.
bool ChooseAction(Creature* c, CreaturePlan* plan, const int32_t* tried, int32_t triedCount, bool objectUsersOnly) {
  const int32_t d = plan->desire;
  int32_t candidates[kChoiceCandidates];
  const int32_t n = Candidates(c, *plan, candidates);
  bool taken = false;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t a = candidates[i];
    if (InTried(tried, triedCount, a) || !CreatureCanDoAction(c, *plan, a)) continue;
    if (objectUsersOnly && !CreatureActionUsesObject(a)) continue;
    if (plan->objectBelief != nullptr && !CreatureObjectSuitsAction(c, plan->objectBelief->thing, a)) continue;
    const float score = c->GetActionPreference(a);
    const float novelty = CreatureNoveltyBonus(*c, a);
    NoteCandidate(c, d, i, score, novelty, 1);
    const float objectScore = plan->objectBelief != nullptr ? CreatureObjectScore(c, plan->objectBelief, d) : 0.1f;
    CreatureBelief* second = nullptr;
    float secondScore = 0.1f;
    if (NeedsSecond(a) && !CreatureFindSecondObject(c, d, a, plan->objectBelief, &second, &secondScore)) continue;
    if (NeedsSecond(a)) secondScore = 0.1f;
    const float held = SecondScoreOf(*plan) * ObjectScoreOf(*plan) * ActionScoreOf(*plan);
    const float offered = secondScore * objectScore * (score + novelty);
    if (taken && held > offered) continue;
    plan->action = a;
    ActionScoreOf(*plan) = score + novelty;
    ObjectScoreOf(*plan) = objectScore;
    SecondScoreOf(*plan) = secondScore;
    plan->secondBelief = second;
    taken = true;
  }
  return taken;
}

// The best action by its score alone among the candidates not tried.
bool ChooseBestAction(Creature* c, CreaturePlan* plan, const int32_t* tried, int32_t triedCount) {
  const int32_t d = plan->desire;
  int32_t candidates[kChoiceCandidates];
  const int32_t n = Candidates(c, *plan, candidates);
  bool taken = false;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t a = candidates[i];
    if (!CreatureCanDoAction(c, *plan, a)) {
      NoteCandidate(c, d, i, 0.0f, 0.0f, 0);
      continue;
    }
    if (InTried(tried, triedCount, a)) continue;
    const float score = c->GetActionPreference(a);
    const float novelty = CreatureNoveltyBonus(*c, a);
    NoteCandidate(c, d, i, score, novelty, 1);
    if (score + novelty >= ActionScoreOf(*plan)) {
      plan->action = a;
      ActionScoreOf(*plan) = score + novelty;
      taken = true;
    }
  }
  return taken;
}

void ChooseTarget(Creature* c, CreaturePlan* plan) {
  const int32_t d = plan->desire;
  if (!NeedsTarget(d)) return;
  const DesireFilter filter = DesireCallbacks(d).targetFilter;
  for (CreatureBelief* b = c->mind.beliefs->List(0).head; b != nullptr; b = b->next) {
    if (b->thing == c || !CreatureIsMindTarget(c, d, b->thing) || !FilterAccepts(filter, c, b, true)) continue;
    const float score = CreatureDistanceFactor(c, b, d) * CreatureTargetScore(c, b, d);
    if (score > TargetScoreOf(*plan)) {
      TargetScoreOf(*plan) = score;
      plan->targetBelief = b;
    }
  }
}

bool TargetValid(const CreaturePlan& p) { return p.desire >= 0 && p.desire < 40 && (!NeedsTarget(p.desire) || p.targetBelief != nullptr); }

void ChooseActionAndObjects(Creature* c, CreaturePlan* plan) {
  const int32_t d = plan->desire;
  int32_t tried[kChoiceCandidates] = {};
  int32_t triedCount = 0;
  // A desire that finds its objects through its target but needs none and
  // has none would never act: it looks for its objects as a desire that
  // acts alone does.
  const bool throughTarget = DesireCallbacks(d).actsThroughTarget != 0 || plan->targetBelief == nullptr;
  if (!throughTarget) {
    CreatureBelief* target = plan->targetBelief;
    if (target != nullptr && target->GetType() == kBeliefCreature) {
      plan->objectBelief = target;
      ObjectScoreOf(*plan) = TargetScoreOf(*plan);
    }
    while (triedCount < kChoiceCandidates) {
      if (!ChooseAction(c, plan, tried, triedCount, false)) break;
      float score = 0.0f;
      CreatureBelief* object = target != nullptr ? CreatureFindBestChild(c, target, d, plan->action, &score) : nullptr;
      if (object != nullptr) {
        plan->objectBelief = object;
        ObjectScoreOf(*plan) = 0.1f;
        return;
      }
      tried[triedCount++] = plan->action;
      ClearActionPart(*plan);
    }
  } else if (plan->targetBelief != nullptr) {
    float score = 0.0f;
    CreatureBelief* object = CreatureFindBestChild(c, plan->targetBelief, d, 0, &score);
    if (object != nullptr) {
      plan->objectBelief = object;
      ObjectScoreOf(*plan) = score;
      ChooseAction(c, plan, tried, 0, false);
      return;
    }
  } else {
    while (triedCount < kChoiceCandidates) {
      if (!ChooseBestAction(c, plan, tried, triedCount)) break;
      CreatureBelief* second = nullptr;
      float secondScore = 0.1f;
      if (CreatureFindObjectForPlan(c, plan, kBeliefTypeAny) &&
          CreatureFindSecondObject(c, d, plan->action, plan->objectBelief, &second, &secondScore)) {
        plan->secondBelief = second;
        SecondScoreOf(*plan) = secondScore;
        return;
      }
      tried[triedCount++] = plan->action;
      plan->objectBelief = nullptr;
      ActionScoreOf(*plan) = 0.0f;
    }
  }
  if (!plan->IsValid()) ClearActionPart(*plan);
}

}  // namespace

// ---- the tests ----

bool CreatureActionUsesObject(int32_t action) {
  // Stand-in: the action balance records' uses-an-object flag is not read: an action uses an object when its
  // table row tests its object. Replaced by: CreatureActionInfo's uses-an-object flag.
  return IsCreatureAction(action) && CreatureActionTableRow(action).targetTest != Suitability::kNone;
}

bool CreatureIsMindTarget(Creature* c, int32_t desire, GameThing* thing) {
  if (thing == nullptr || thing == c) return false;
  if (desire == 2 && c->mind.spareOwnThings != 0 && SamePlayer(thing, c)) return false;
  // Stand-in: no thing class answers its may-be-targeted query yet: every thing the mind believes in may be a
  // target. Replaced by: GameThingWithPos::IsCreatureTarget.
  return true;
}

bool CreatureObjectSuitsAction(Creature* c, GameThing* thing, int32_t action) {
  GameThingWithPos* x = Pos(thing);
  if (x == nullptr) return false;
  return CreatureActionTargetFits(c, action, x);
}

bool CreatureSecondSuitsAction(Creature* c, GameThing* thing, int32_t action) {
  GameThingWithPos* x = Pos(thing);
  return x != nullptr && CreatureActionSecondObjectFits(c, action, x);
}

bool CreatureIsUsableObject(Creature* c, CreatureBelief* b, int32_t desire) {
  if (b == nullptr || b->thing == nullptr) return false;
  if (b->WasRecentlyUsed() || IsOutsideArea(*c, b->remembered)) return false;
  if ((b->thing->flags & kThingRemoved) != 0) return false;
  if (desire == 4 && b->GetType() == kBeliefVillager) {
    GameThing* town = b->thing->GetTown();
    CreatureBelief* tb = town != nullptr ? CreatureFindBelief(*c, town) : nullptr;
    if (tb != nullptr && CreatureTargetScore(c, tb, 1) > 0.1f) return false;
  }
  return FilterAccepts(DesireCallbacks(desire).objectFilter, c, b, false);
}

bool CreatureIsUsableSecondObject(Creature* c, CreatureBelief* b, int32_t action) {
  if (b == nullptr || b->thing == nullptr) return false;
  if (b->WasRecentlyUsed() || IsOutsideArea(*c, b->remembered)) return false;
  return CreatureSecondSuitsAction(c, b->thing, action);
}

// ---- the scores ----

float CreatureTargetScore(Creature* c, CreatureBelief* b, int32_t desire) {
  if (b == nullptr || b->thing == nullptr) return 0.0f;
  if (NeedsTarget(desire) && b->children.empty() && b->GetType() != kBeliefCreature) return 0.0f;
  // Stand-in: no leash ties the creature to a thing, so no belief is preferred as the leash's. Replaced by: the
  // active leash's anchor belief's parent.
  if (IsOutsideArea(*c, b->remembered) && desire != 35) return 0.0f;
  if (desire == 2 && b->GetType() == kBeliefCreature) {
    // Stand-in: the creatures keep no companion lists yet, so no two creatures are companions. Replaced by: the
    // companion lists of both creatures.
  }
  const CreatureLearningTree& tree = c->mind.learning.TargetTree(desire);
  return CreatureLearningTree::RatingToWeight(tree.Rate(b->attributes));
}

float CreatureObjectScore(Creature* c, CreatureBelief* b, int32_t desire) {
  if (b == nullptr || b->thing == nullptr || desire < 0 || desire >= kCreatureDesireCount) return 0.0f;
  if (IsOutsideArea(*c, b->remembered)) return 0.0f;
  float multiplier = 1.0f;
  switch (DesireCallbacks(desire).multiplier) {
    case DesireObjectMultiplier::kFavouriteOrToy:
      // Stand-in: no thing is the creature's favourite yet. Replaced by: IsDesire3Favourite.
      multiplier = AskSuitability(Suitability::kIsToy, b->thing, c) != 0 ? 3.0f : 1.0f;
      break;
    case DesireObjectMultiplier::kShowsUnknownAction:
      // Stand-in: no villager shows an action the creature does not know, and no kind is inspected yet.
      // Replaced by: ShowsUnknownAction and CreatureObjectsInspected.
      multiplier = 1.0f;
      break;
    case DesireObjectMultiplier::kNone:
      break;
  }
  const CreatureLearningTree& tree = c->mind.learning.ObjectTree(desire);
  const float weight = CreatureLearningTree::RatingToWeight(tree.Rate(b->attributes));
  return multiplier * CreatureDistanceFactor(c, b, desire) * weight;
}

float CreatureDistanceFactor(Creature* c, CreatureBelief* b, int32_t desire) {
  if (b->thing != nullptr && b->thing == c->physique.held) return kHeldObjectScore;
  // Stand-in: no interface leash is tied to an object, so distances are from the creature. Replaced by: the
  // position of the active leash's anchor object.
  const float d = MapDistance(b->remembered, c->position);
  const float far = c->exploreFar;
  const float w = DistanceWeight(desire);
  if (far > 0.0f && d <= far) return 1.0f - w * d / far;
  return 1.0f - w;
}

float CreatureNoveltyBonus(const Creature& c, int32_t action) {
  if (!IsCreatureAction(action)) return 0.0f;
  const int32_t counter = std::min(c.mind.choice.previousActions[action], kNoveltyHorizon);
  float n = static_cast<float>(counter) * 4.0f / static_cast<float>(kNoveltyHorizon);
  if (SatisfiedDesire(action) == 0) n *= 0.025f;
  return std::clamp(n, 0.0f, 0.01f);
}

float CreaturePlanPriority(const Creature& c, const CreaturePlan& plan) {
  if (!plan.IsValid()) return 0.0f;
  CreaturePlan& p = const_cast<CreaturePlan&>(plan);
  float v = std::min(ActionScoreOf(p), 0.01f);
  v *= ObjectScoreOf(p);
  v *= c.mind.desires.value[plan.desire];
  v *= plan.targetBelief != nullptr ? TargetScoreOf(p) : 0.1f;
  v *= plan.secondBelief != nullptr ? SecondScoreOf(p) : 0.1f;
  v *= kPlanPriorityScale;
  return v;
}

void CreatureNoticeTarget(Creature* c, CreatureBelief* b) {
  for (const int32_t s : {1, 3, 7}) {
    const int32_t d = CreatureDesiresOwnDesire(s);
    if (d < 0 || d >= kCreatureDesireCount) continue;
    if (CreatureTargetScore(c, b, d) > 0.1f) c->mind.desires.AddToSource(s, 0.5f);
  }
}

// ---- the choice ----

void CreatureSetPlanBeliefs(Creature* c, CreaturePlan* plan, CreatureBelief* target, CreatureBelief* object,
                            CreatureBelief* second) {
  plan->targetBelief = target;
  plan->objectBelief = object;
  plan->secondBelief = second;
  // The things beside them; a plan without a target is the creature's own.
  plan->desireObject = target != nullptr ? static_cast<GameThing*>(target->thing) : static_cast<GameThing*>(c);
  plan->target = object != nullptr ? object->thing : nullptr;
  plan->extra = second != nullptr ? second->thing : nullptr;
}

CreaturePlan CreatureEvaluateDesire(Creature* c, int32_t desire) {
  CreaturePlan plan = c->mind.plans.desirePlans[desire];
  plan.desire = desire;
  const CreatureDesires& desires = c->mind.desires;
  if (!desires.IsActivated(desire) || desires.IsInhibited(desire) || !DesirePossibleNow(c, desire)) {
    plan.priority = 0.0f;
    plan.priorities[4] = 0.0f;
    return plan;
  }
  Unmark(plan);
  ClearPlan(plan);
  CreatureSetPlanBeliefs(c, &plan, nullptr, nullptr, nullptr);
  ChooseTarget(c, &plan);
  if (TargetValid(plan)) {
    if (desire == 1) RefreshTownDesire(c, plan);
    ChooseActionAndObjects(c, &plan);
  }
  CreatureSetPlanBeliefs(c, &plan, plan.targetBelief, plan.objectBelief, plan.secondBelief);
  const float priority = CreaturePlanPriority(*c, plan);
  plan.priorities[4] = priority;
  plan.priority = priority;
  Mark(plan);
  return plan;
}

bool CreatureFindObjectForPlan(Creature* c, CreaturePlan* plan, int32_t type) {
  const int32_t a = plan->action;
  if (!CreatureActionUsesObject(a)) {
    plan->objectBelief = CreatureSelfBelief(c);
    ObjectScoreOf(*plan) = 0.1f;
    return plan->objectBelief != nullptr;
  }
  CreatureBelief* best = nullptr;
  float bestScore = 0.0f;
  for (int32_t l = 0; l < 2; ++l)
    for (CreatureBelief* b = c->mind.beliefs->List(l).head; b != nullptr; b = b->next) {
      if (b->thing == c || (type != kBeliefTypeAny && b->GetType() != type)) continue;
      if (!CreatureIsUsableObject(c, b, plan->desire) || !CreatureObjectSuitsAction(c, b->thing, a)) continue;
      const float s = CreatureObjectScore(c, b, plan->desire);
      if (s > bestScore) {
        bestScore = s;
        best = b;
      }
    }
  if (best == nullptr) return false;
  plan->objectBelief = best;
  ObjectScoreOf(*plan) = bestScore;
  return true;
}

bool CreatureFindSecondObject(Creature* c, int32_t desire, int32_t action, CreatureBelief* object,
                              CreatureBelief** out, float* score) {
  *out = nullptr;
  *score = 0.1f;
  if (!NeedsSecond(action)) return true;
  CreatureBelief* best = nullptr;
  float bestScore = 0.0f;
  for (CreatureBelief* b = c->mind.beliefs->List(1).head; b != nullptr; b = b->next) {
    if (b == object || !CreatureIsUsableSecondObject(c, b, action)) continue;
    const float s = std::clamp(0.1f * CreatureDistanceFactor(c, b, desire), 0.0f, 1.0f);
    if (s > bestScore) {
      bestScore = s;
      best = b;
    }
  }
  if (best == nullptr) return false;
  *out = best;
  *score = bestScore;
  return true;
}

void CreatureSwitchToPlan(Creature* c, const CreaturePlan& best) {
  CreatureAgendaPlans& plans = c->mind.plans;
  CreatureChoiceState& choice = c->mind.choice;
  // The turns the running plan took count for its desire's other actions.
  const CreaturePlan& running = c->mind.plan;
  if (running.IsValid() && running.desire >= 0 && running.desire < kCreatureDesireCount) {
    for (int32_t i = 0; i < kChoiceCandidates; ++i) {
      const int32_t a = Candidate(running.desire, i);
      if (a == 0 || a >= kCreatureActionCount) break;
      if (a != running.action && a > 0) choice.previousActions[a] += c->agenda.turns;
    }
  }
  const int32_t bestIndex = plans.bestIndex;
  c->SetActivityText("overriding action with new one", 1, 1);
  plans.bestIndex = bestIndex;
  if (best.IsValid()) {
    if (best.desire == 1 && best.targetBelief != nullptr && best.targetBelief->GetType() == kBeliefTown)
      plans.townRefreshTurn = CurrentGameTurn();
    if (c->StartPlanQuietly(best, 0) != 0) {
      c->actions.acting = 1;
      // The decision is recorded for learning as the plan starts (every start does it).
      if (IsCreatureAction(best.action)) choice.previousActions[best.action] = 0;
    }
    c->mind.desires.ClearAccumulated(best.desire);
  }
  plans.bestIndex = kDesireNone;
  plans.currentDesire = kDesireNone;
}

int32_t CreatureDesireForObject(Creature* c, CreatureBelief* b, const bool tried[40]) {
  int32_t chosen = kDesireNone;
  float held = 0.0f;
  const CreatureDesires& desires = c->mind.desires;
  for (int32_t d = 0; d < kCreatureDesireCount; ++d) {
    if ((tried != nullptr && tried[d]) || !desires.IsActivated(d) || desires.IsInhibited(d) ||
        !DesirePossibleNow(c, d) || !NeedsTarget(d))
      continue;
    if (!FilterAccepts(DesireCallbacks(d).targetFilter, c, b, true)) continue;
    const float score = CreatureDistanceFactor(c, b, d) * CreatureTargetScore(c, b, d);
    float weighted = score * desires.value[d];
    if (d == 2 && c->mind.spareOwnThings != 0 && SamePlayer(b->thing, c)) weighted = 0.0f;
    if (weighted > held) {
      held = score;
      chosen = d;
    }
  }
  return chosen;
}

bool CreatureChooseDesireForObject(Creature* c, CreatureBelief* target, CreatureBelief* object, CreaturePlan* plan) {
  // Stand-in: no leash is in its fight mode, so a creature close by is never fought at once. Replaced by: the
  // active leash's mode 1 forced fight.
  bool tried[kCreatureDesireCount] = {};
  const CreatureDesires& desires = c->mind.desires;
  for (int32_t attempt = 0; attempt < kChoiceAttempts; ++attempt) {
    ClearPlan(*plan);
    plan->desire = kDesireNone;
    float held = 0.0f;
    if (target != nullptr) {
      for (int32_t d = 0; d < kCreatureDesireCount; ++d) {
        if (tried[d] || !desires.IsActivated(d) || desires.IsInhibited(d) || !DesirePossibleNow(c, d) ||
            !NeedsTarget(d) || !FilterAccepts(DesireCallbacks(d).targetFilter, c, target, true))
          continue;
        const float score = CreatureDistanceFactor(c, target, d) * CreatureTargetScore(c, target, d);
        float weighted = score * desires.value[d];
        if (d == 2 && c->mind.spareOwnThings != 0 && SamePlayer(target->thing, c)) weighted = 0.0f;
        if (weighted > held) {
          held = score;
          plan->desire = d;
          plan->targetBelief = target;
        }
      }
    }
    for (int32_t d = 0; d < kCreatureDesireCount; ++d) {
      if (tried[d] || !desires.IsActivated(d) || desires.IsInhibited(d) || !DesirePossibleNow(c, d) || NeedsTarget(d))
        continue;
      if (DesireCallbacks(d).objectFilter == DesireFilter::kNone) continue;
      if (d == 9 && c->Owner() == nullptr) continue;
      const float score = 0.1f * desires.value[d];
      if (score > held) {
        held = score;
        plan->desire = d;
        plan->targetBelief = nullptr;
      }
    }
    if (plan->desire < 0 || plan->desire >= kCreatureDesireCount) return false;
    const int32_t d = plan->desire;
    TargetScoreOf(*plan) = held;
    if (TargetValid(*plan) && object != nullptr) {
      auto tryObject = [&](CreatureBelief* o) {
        if (!CreatureIsUsableObject(c, o, d) || CreatureObjectScore(c, o, d) <= 0.0f) return false;
        plan->objectBelief = o;
        ObjectScoreOf(*plan) = CreatureObjectScore(c, o, d);
        ChooseAction(c, plan, nullptr, 0, true);
        CreatureSetPlanBeliefs(c, plan, plan->targetBelief, plan->objectBelief, plan->secondBelief);
        return plan->IsValid();
      };
      if (tryObject(object)) return true;
      CreatureBelief* parent = CreatureGetBeliefForPlanObject(c, object);
      if (parent != nullptr && parent != object) {
        const std::vector<CreatureBelief*> children = parent->children;
        for (CreatureBelief* child : children)
          if (tryObject(child)) return true;
      }
    }
    tried[d] = true;
  }
  return false;
}

// ---- the creature's side ----

void Creature::ChooseActionForPlan(CreaturePlan* plan) {
  if (plan->desire < 0 || plan->desire >= kCreatureDesireCount) return;
  // The plan's given thing stands as its target when it is not the
  // creature itself; the choice then fills the rest.
  CreatureBelief* given = plan->desireObject != nullptr && plan->desireObject != this
                              ? CreatureGetBeliefAbout(this, plan->desireObject)
                              : nullptr;
  CreatureSetPlanBeliefs(this, plan, given, nullptr, nullptr);
  ChooseActionAndObjects(this, plan);
  CreatureSetPlanBeliefs(this, plan, plan->targetBelief, plan->objectBelief, plan->secondBelief);
}

CreaturePlan Creature::EvaluateDesire(int32_t desire) { return CreatureEvaluateDesire(this, desire); }

// ---- the mind's can-do tests ----

namespace {

constexpr int32_t kActionScratch = 75;
constexpr int32_t kActionSitDown = 81;

bool NotDoneLately(const Creature& c, int32_t action) {
  const int32_t n = c.mind.choice.previousActions[action];
  return n == 0 || n / DesireTurnsPerSecond() >= 2;
}

bool OwnerHandWithin(Creature& c, float distance) {
  MapCoords hand;
  if (c.OwnerNumber() < 0 || !CurrentGame().World().PlayerHandPoint(c.OwnerNumber(), &hand)) return false;
  hand.height = 0.0f;
  return MapDistance(c.position, hand) < distance;
}

// The nearest town's belief scores lower (or not) as a target of desire 1
// than of desire 2.
int NearestTownCompare(Creature* c, bool lower) {
  Town* town = FindNearestTown(c->position, 3.4028235e38f, -1);
  CreatureBelief* b = town != nullptr ? CreatureFindBelief(*c, town) : nullptr;
  if (b == nullptr) return 0;
  const float help = CreatureTargetScore(c, b, 1), harm = CreatureTargetScore(c, b, 2);
  return (lower ? help < harm : help >= harm) ? 1 : 0;
}

}  // namespace

int CreatureMindCanDo(Creature* c, const CreaturePlan& /*plan*/, int32_t action) {
  using P = ActionPrecondition;
  const CreatureDesires& d = c->mind.desires;
  const float niceness = c->mind.attitude.niceness;
  switch (CreatureActionTableRow(action).canDo) {
    case P::kIsNearHome:
      return c->GetCitadel() != nullptr && MapDistance(c->position, c->homePoint) < 1000.0f ? 1 : 0;
    case P::kIsOutOfOwnersView:
      return c->IsPlayerLookingAtMe() == nullptr ? 1 : 0;
    case P::kIsInOwnersView:
      return c->Owner() != nullptr && c->IsPlayerLookingAtMe() != nullptr ? 1 : 0;
    case P::kCanSleepHere:
      return c->IsOnLeash() || c->Owner() == nullptr || c->GetCitadel() == nullptr ||
                     MapDistance(c->position, c->homePoint) > 140.0f
                 ? 1
                 : 0;
    case P::kIsOwnerHandActive:
      return c->Owner() != nullptr && c->mind.attitude.handActivity > 0.0f ? 1 : 0;
    case P::kIsFitToFight:
      return c->GetLife() > 0.1f ? 1 : 0;
    case P::kHasNotShownOffRecently:
      // Stand-in: learning keeps no turn of the last impressive display, so none was shown lately. Replaced
      // by: the learning's impressive-display stamp.
      return 1;
    case P::kCanRunFromPlayer:
      return c->Owner() != nullptr && OwnerHandWithin(*c, 10.0f) && niceness < 0.0f ? 1 : 0;
    case P::kIsNotScratching:
      return NotDoneLately(*c, kActionScratch) ? 1 : 0;
    case P::kIsNotSitting:
      return NotDoneLately(*c, kActionSitDown) ? 1 : 0;
    case P::kIsAwayFromHome:
      return MapDistance(c->position, c->homePoint) > 20.0f ? 1 : 0;
    case P::kIsAtHome:
      return MapDistance(c->position, c->homePoint) <= 20.0f ? 1 : 0;
    case P::kIsDaytime:
      return IsNight() ? 0 : 1;
    case P::kIsNighttime:
      return IsNight() ? 1 : 0;
    case P::kIsHungry:
      return d.value[4] > 0.1f ? 1 : 0;
    case P::kIsThirsty:
      return d.value[14] > 0.1f ? 1 : 0;
    case P::kNeedsToPoo:
      return d.value[7] > 0.1f ? 1 : 0;
    case P::kIsTired:
      return d.value[8] > 0.1f ? 1 : 0;
    case P::kIsNotUnhappy: {
      const CreatureDesireSource* s = const_cast<CreatureDesires&>(d).FindSource(48);
      return s == nullptr || s->level < 0.1f ? 1 : 0;
    }
    case P::kCanSeeBeach: {
      MapCoords beach;
      return CreatureFindNearestExploredCell(*c, 5, c->position, &beach) ? 1 : 0;
    }
    case P::kIsCross:
      return niceness < -0.1f ? 1 : 0;
    case P::kDislikesNearestCreature:
      return NearestTownCompare(c, true);
    case P::kLikesNearestCreature:
      return NearestTownCompare(c, false);
    case P::kHeldSpellIsAggressive:
      return CreatureSeedIsOfKind(c->physique.held, CreatureSeedKind::kAggressive) ? 1 : 0;
    case P::kHeldSpellIsCompassionate:
      return CreatureSeedIsOfKind(c->physique.held, CreatureSeedKind::kCompassionate) ? 1 : 0;
    case P::kHeldSpellIsPlayful:
      return CreatureSeedIsOfKind(c->physique.held, CreatureSeedKind::kPlayful) ? 1 : 0;
    case P::kHeldSpellRestoresHealth:
      return CreatureSeedIsOfKind(c->physique.held, CreatureSeedKind::kRestoresHealth) ? 1 : 0;
    default:
      // Stand-in: the magic tests need the practice of each magic type and its cost, which are not kept (no type
      // is practised, so none is ready); no partner word, town attack record,
      // follow flag or fish farm search is kept. Replaced by: the known actions' practice counts,
      // the agenda's partner word, the town's last acting player, the actions' follow flag and FishFarm::FindNearest.
      return 0;
  }
}
