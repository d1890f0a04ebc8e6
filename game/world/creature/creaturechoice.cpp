// The creature's choice of what to do next while its mind is not built: one
// of the table's rows whose start handler exists (idle, wander by its home,
// follow its player's hand), chosen by the synchronised generator among those
// the creature may do now, aimed at the creature itself.
#include "game/core/kernel/gdata.h"
#include "game/world/creature/creature.h"

namespace {

// The desire the chosen plans serve.
constexpr int32_t kChoiceDesire = 0;

// Stand-in: the mind chooses among the rows idle (161), hang around at home (165) and go to the hand (89),
// each with equal chance among those the creature may do now and whose target test the creature passes.
// Replaced by: the creature mind's decision (Creature::Decide, Creature::ChooseActionForPlan).
constexpr int32_t kChoiceRows[] = {kActionBeIdle, kActionHangAroundAtHome, kActionGoToHand};

}  // namespace

void Creature::ChooseActionForPlan(CreaturePlan* plan) {
  int32_t candidates[sizeof kChoiceRows / sizeof kChoiceRows[0]];
  uint32_t count = 0;
  for (const int32_t row : kChoiceRows) {
    if (!CreatureAgenda::HandlerBuilt(row) || GetActionPreference(row) <= 0.0f) continue;
    CreaturePlan candidate = *plan;
    candidate.action = row;
    candidate.target = mind.selfBelief;
    if (!CreatureCanDoAction(this, candidate, row)) continue;
    if (!CreatureActionTargetFits(this, row, this)) continue;
    candidates[count++] = row;
  }
  if (count == 0) return;
  plan->action = candidates[GameRand(count, "CreatureChoice", __LINE__)];
  plan->target = mind.selfBelief;
}

void Creature::DecideAction() {
  if (mind.plan.IsValid() && agenda.current < agenda.count && agenda.part < 3) return;
  CreaturePlan plan(kChoiceDesire, kActionUndefined, mind.selfBelief, nullptr, nullptr, 1.0f);
  ChooseActionForPlan(&plan);
  if (!plan.IsValid()) return;
  if (StartPlanQuietly(plan, 1) != 0) actions.acting = 1;
}
