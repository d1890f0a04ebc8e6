#include "game/world/creature/creatureplans.h"

#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/gdata.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creaturedesires.h"

namespace {

// Whether a plan of the desire must name its desire object: the desire's own balance record says.
bool DesireNeedsObject(int32_t desire) {
  return CreatureInitialDesireInfoTable()[desire].own.I32(desirebalance::kNeedsTarget) != 0;
}

}  // namespace

bool CreaturePlan::IsValid() const {
  if (desire < 0 || desire >= kCreatureDesireCount) return false;
  if (DesireNeedsObject(desire) && desireObject == nullptr) return false;
  if (target == nullptr || action == kActionUndefined || !IsCreatureAction(action)) return false;
  return CreatureActionTableRow(action).needsSecondObject == 0 || extra != nullptr;
}

CreatureLearningRecord CreatureLearningRecord::Make(const int32_t context[5], int32_t feedback) {
  CreatureLearningRecord r;
  for (int i = 0; i < 5; ++i) r.words[i] = context[i];
  r.words[5] = feedback;
  return r;
}

void InitActionLiking(float* liking) {
  for (int32_t a = 0; a < kCreatureActionCount; ++a) liking[a] = ActionInitialLiking(a);
}

float GetDesireValueOfObject(Creature* creature, int32_t desire, GameThing* object) {
  if (object == nullptr || desire < 0 || desire >= kCreatureDesireCount) return 0.0f;
  // Stand-in: an object suits every desire fully at any distance. Replaced by: the mind's target score and
  // distance factor of its belief about the thing.
  const float suitability = 1.0f;
  const float strength = creature->mind.desires.value[desire];
  const float distanceWeight = 1.0f;
  const float v = suitability * strength * distanceWeight;
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// ---- the creature's side ----

int Creature::StartPlanQuietly(const CreaturePlan& plan, int learn) {
  mind.plan = plan;
  if (CreatureAgenda(this).StartAction(mind.plan.action) == 0) return 0;
  RecordLearningContext(learn);
  ApplyStartSuppression(mind.plan.desire);
  return 1;
}

int Creature::StartPlan(const CreaturePlan& plan, int learn, int tellPartner) {
  if (GetReaction() != nullptr) EndReaction();
  SetActivityText("stopping because new action forcing me", tellPartner, tellPartner);
  if (StartPlanQuietly(plan, learn) == 0) return 0;
  actions.acting = 1;
  return 1;
}

int Creature::ForceAction(int32_t desire, GameThing* desireObject, int32_t action, GameThing* targetObject,
                          GameThing* extra, int learn, int tellPartner) {
  const CreaturePlan plan(desire, action, desireObject, targetObject, extra, kForcedPlanPriority);
  return StartPlan(plan, learn, tellPartner);
}

int Creature::ForceActionAsOrder(int32_t desire, GameThing* desireObject, int32_t action, GameThing* targetObject,
                                 GameThing* extra) {
  const int started = ForceAction(desire, desireObject, action, targetObject, extra, 1, 1);
  mind.forced = 1;
  return started;
}

int Creature::PursueDesire(int32_t desire, GameThing* object) {
  SetActivityText("", 1, 1);
  FocusOnDesire(desire);
  CreaturePlan plan(desire, kActionUndefined, object, nullptr, nullptr, 0.0f);
  plan.priorities[0] = 1.0f;
  plan.priority = 1.0f;
  ChooseActionForPlan(&plan);
  if (!plan.IsValid()) return 0;
  StartPlanQuietly(plan, 0);
  return 1;
}

float Creature::GetActionPreference(int32_t action) const {
  if (!IsCreatureAction(action)) return 0.0f;
  if (IsHeldToAllowedArea() && actions.leftArea[action] != 0) return 0.0f;
  return (actions.liking[action] + 1.0f) * 0.5f * 0.005f + 0.5f;
}

bool Creature::IsHeldToAllowedArea() const {
  // Stand-in: a creature is held to its area whenever it has one (no leash slack is known yet). Replaced by:
  // the confinement test of the creature queries (radius, leash held and taut).
  return confinementRadius > 0.0f;
}

void Creature::RecordLearningContext(int learn) {
  // Stand-in: the learning context is the started plan's desire, action and learn flag. Replaced by: the
  // creature mind's learning context (Creature::RecordLearningContext).
  actions.learningContext[0] = mind.plan.desire;
  actions.learningContext[1] = mind.plan.action;
  actions.learningContext[2] = learn;
  actions.learningContext[3] = 0;
  actions.learningContext[4] = 0;
  // The deed the player's feedback may be credited to, under its desire's
  // dominant source (the desire's first source when none dominates; nothing
  // is recorded past the sources).
  const int32_t desire = mind.plan.desire;
  if (desire < 0 || desire >= kCreatureDesireCount) return;
  int32_t source = mind.desires.DominantSource(desire);
  if (source == kDesireSourceNone) source = CreatureInitialDesireInfoTable()[desire].own.I32(desirebalance::kSources);
  if (source >= 0 && source < kDesireSourceNone) CreatureRecordDecision(*this, source, 0);
}

void Creature::ApplyStartSuppression(int32_t desire) { mind.desires.StartEffects(desire); }
