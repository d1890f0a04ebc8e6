// The mind's beliefs in the creature's saved record. Beliefs are named by
// their place in the store (fixed by the pools' order), so the plans, the
// lists and the parents read back exactly as they were written.
#include <cmath>
#include <string>

#include "game/core/kernel/gamearchive.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturebelief.h"

namespace {

void ArchivePlanBeliefs(CreatureBeliefs& store, GameArchive& ar, CreaturePlan& plan) {
  store.ArchiveRef(ar, plan.targetBelief);
  store.ArchiveRef(ar, plan.objectBelief);
  store.ArchiveRef(ar, plan.secondBelief);
  if (!ar.Reading() || !ar.Ok()) return;
  // A plan names only beliefs handed out.
  for (CreatureBelief** b : {&plan.targetBelief, &plan.objectBelief, &plan.secondBelief})
    if (*b != nullptr && (*b)->inUse == 0) {
      ar.Fail("creature plan names a belief not in use");
      return;
    }
}

}  // namespace

void CreatureChoiceState::Archive(GameArchive& ar) {
  ar.Fields(previousActions);
  for (auto& row : candidates)
    for (Candidate& k : row) {
      ar.Field(k.actionScore);
      ar.Field(k.novelty);
      ar.Field(k.considered);
    }
  if (!ar.Reading() || !ar.Ok()) return;
  for (const int32_t n : previousActions)
    if (n < 0) {
      ar.Fail("creature previous-action counter is negative");
      return;
    }
  for (const auto& row : candidates)
    for (const Candidate& k : row)
      if (!std::isfinite(k.actionScore) || !std::isfinite(k.novelty)) {
        ar.Fail("creature candidate score is not a number");
        return;
      }
}

void CreatureArchiveBeliefs(Creature& c, GameArchive& ar) {
  CreatureBeliefs& store = *c.mind.beliefs;
  store.Archive(ar);
  if (!ar.Ok()) return;
  ArchivePlanBeliefs(store, ar, c.mind.plan);
  for (CreaturePlan& plan : c.mind.plans.desirePlans) ArchivePlanBeliefs(store, ar, plan);
  ArchivePlanBeliefs(store, ar, c.mind.plans.secondPlan);
  ArchivePlanBeliefs(store, ar, c.savedPlan);
  c.mind.visionState.Archive(ar);
  c.mind.choice.Archive(ar);
}
