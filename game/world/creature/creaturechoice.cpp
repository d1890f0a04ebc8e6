// The scoring of one desire: the plan of the best action of the desire's
// row for the creature, its priority the desire's value by the action's
// score.
#include "game/core/balance/inforecords_creature.h"
#include "game/world/creature/creature.h"

namespace {

constexpr uint32_t kDesireActions = 30;

}  // namespace

// Stand-in: a desire's plan aims at the creature itself (no beliefs are scored), and its candidates are the
// actions of the desire's row whose start handler exists, each scored by the creature's preference for it
// (ties go to the later); the desire's target and object filters and object multiplier are not applied.
// Replaced by: the plan evaluation of the creature mind (CreatureMental::EvaluateDesire with its beliefs,
// decision trees, distance factor and novelty).
void Creature::ChooseActionForPlan(CreaturePlan* plan) {
  const int32_t desire = plan->desire;
  if (desire < 0 || desire >= kCreatureDesireActionCount) return;
  const CreatureDesireActionEntry& row = CreatureDesireActionTable()[desire];
  int32_t bestAction = kActionUndefined;
  float bestScore = 0.0f;
  for (uint32_t i = 0; i < kDesireActions; ++i) {
    const int32_t action = row.own.I32(i * 4u);
    if (action == 0) break;
    if (!CreatureAgenda::HandlerBuilt(action)) continue;
    const float score = GetActionPreference(action);
    if (score <= 0.0f) continue;
    CreaturePlan candidate = *plan;
    candidate.action = action;
    candidate.target = mind.selfBelief;
    if (!CreatureCanDoAction(this, candidate, action)) continue;
    if (!CreatureActionTargetFits(this, action, this)) continue;
    if (score >= bestScore) {
      bestScore = score;
      bestAction = action;
    }
  }
  if (bestAction == kActionUndefined) return;
  plan->action = bestAction;
  plan->target = mind.selfBelief;
  plan->priorities[1] = bestScore;
}

CreaturePlan Creature::EvaluateDesire(int32_t desire) {
  CreaturePlan plan;
  plan.desire = desire;
  const CreatureDesires& desires = mind.desires;
  if (!desires.IsActivated(desire) || desires.IsInhibited(desire) || !DesirePossibleNow(this, desire)) return plan;
  const float value = desires.value[desire];
  if (value <= 0.0f) return plan;
  plan.desireObject = mind.selfBelief;
  ChooseActionForPlan(&plan);
  if (plan.action == kActionUndefined) return plan;
  // The priority is a single-precision product.
  const float priority = value * plan.priorities[1];
  for (float& p : plan.priorities) p = priority;
  plan.priority = priority;
  return plan;
}
