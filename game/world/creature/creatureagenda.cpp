// The agenda's plans: their reset, the queue of desires to score and the
// test of an action done enough to count.
#include "game/world/creature/creature.h"

void CreatureAgenda::RefillQueue() {
  CreatureAgendaPlans& p = creature_->mind.plans;
  const CreatureDesires& desires = creature_->mind.desires;
  p.queueCount = 0;
  // Counting down puts the highest-numbered desire first; with 3, 7 and 12 eligible the queue
  // holds 12, 7, 3.
  for (int32_t d = kDesires - 1; d >= 0; --d)
    if (desires.IsActivated(d) && !desires.IsInhibited(d)) p.queue[p.queueCount++] = d;
}

// Of the step agenda only the turn count is cleared; its slots, current step and final mark stay.
void CreatureAgenda::Reset() {
  CreatureAgendaPlans& p = creature_->mind.plans;
  p.bestIndex = kDesireNone;
  p.currentDesire = kDesireNone;
  RefillQueue();
  creature_->mind.plan = CreaturePlan{};
  creature_->actions.restartPending = 0;
  creature_->actions.obedience = 0;
  p.playerAction = 0;
  p.moveTarget = TW3DVector{};
  creature_->agenda.turns = 0;
  creature_->actions.idleTurns = 0;
  p.sufficientlyCompleted = 0;
  p.totemTown = nullptr;
}

bool CreatureAgenda::IsSufficientlyCompleted() {
  CreatureSubActionAgenda& queue = creature_->agenda;
  // A mark past the end is pulled back to the last step: 5 with three steps becomes 2.
  if (queue.finalIndex >= queue.count) {
    queue.finalIndex = queue.count - 1;
    if (queue.count == 0) return false;
  }
  // An empty agenda already marked -1 skips the block above; without this test, 0 >= -1 would
  // count as completed.
  if (queue.count == 0) return false;
  return queue.current >= queue.finalIndex || creature_->mind.plans.sufficientlyCompleted != 0;
}

void CreatureAgenda::CountTurn() { ++creature_->agenda.turns; }
