// The creature's side of a fight: the fight health its life's changes move,
// the fight's result, the fight command and the lessons it gives, and the
// fighters' set-up the fight's start handler asks for.
#include "game/world/creature/creaturefight.h"

#include <algorithm>

#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/leash.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatures.h"

namespace {

struct FightCommandState {
  int32_t flag = 0;
};
const PerGame<FightCommandState> kFightCommand;

constexpr int32_t kDesireFightCommand = 2;

Creature* OwnerOf(TW3DBodyCore* body) {
  auto* b = dynamic_cast<CreatureBody*>(body);
  return b != nullptr ? b->GetCreature() : nullptr;
}

}  // namespace

int32_t CreatureFightCommandFlag() { return kFightCommand->flag; }
void SetCreatureFightCommandFlag(int32_t on) { kFightCommand->flag = on; }

int32_t CreatureWinnerAction(float alignmentWeight) {
  return alignmentWeight < kFightWinnerPooBelow ? kActionPoo : kActionShowImpressive;
}

void CreatureMarkFightStart(Creature& c) {
  c.fightStartMarks[0] = 1;
  c.fightStartMarks[1] = 1;
}

void CreatureSetFightStance(Creature& c) {
  if (c.fixedFightStance == 0) c.mindFightStance = -c.alignment.value;
  c.body.fight.stance = c.mindFightStance;
}

void CreaturePrepareFighter(Creature& c) {
  CreatureFightState& f = c.body.fight;
  f.health = std::min((c.GetLife() + 1.0f) * 0.5f, 1.0f);
  // Stand-in: the physique keeps no stamina: it counts as full (1). Replaced by: the physique's stamina.
  constexpr float kStamina = 1.0f;
  f.second = std::clamp(kStamina - c.physique.exhaustion, 0.0f, 1.0f);
  f.control = CreatureOwnerIsHuman(c) ? kFightControlPlayer : kFightControlComputer;
}

void CreatureDecideFight(Creature& loser) {
  if (Creature* winner = OwnerOf(loser.body.fightOpponent)) {
    // The plan names the loser itself (the winner's belief about it is found from the thing).
    const CreaturePlan plan(kDesireForced, CreatureWinnerAction(winner->body.morphWeightA), &loser, &loser, nullptr,
                            1.0f);
    winner->StartPlan(plan, 1, 1);
    winner->mind.forced = 1;
    ++winner->battlesWon;
    winner->fightOver = 1;
  }
  loser.fightOver = 1;
  loser.Die();
  // The loser falls out of the fight (it faints, it does not play the
  // fight's end), so its body lets go of the opponent here: else it would
  // count as fighting for good after the fight was decided.
  loser.body.fightOpponent = nullptr;
  loser.body.fight.control = kFightControlNone;
}

bool CreatureFightCommandAllowed(Creature& creature, int32_t sender) {
  // Only the sender's own creature: a player starts and stops the fights of
  // the creature it owns, never another player's.
  return sender >= 0 && creature.OwnerNumber() == sender;
}

// ---- the life's changes ----

float Creature::ReduceLife(float amount, GPlayer* player) {
  if (body.fightOpponent != nullptr) {
    body.fight.health = std::max(body.fight.health - amount, 0.0f);
    if (!(body.fight.health > 0.0f)) CreatureDecideFight(*this);
  }
  return Living::ReduceLife(amount, player);
}

float Creature::AddLife(float amount) {
  if (body.fightOpponent != nullptr) body.fight.health = std::min(body.fight.health + amount, 1.0f);
  return Living::AddLife(amount);
}

// ---- the fight command ----

void Creature::FightCommand() {
  if (Owner() != nullptr) CurrentGame().Leash().DetachCreature(this);
  if (Creature* other = OwnerOf(body.fightOpponent)) {
    for (CreatureBody* b : {&body, &other->body})
      if (b->IsInPhysicalState36()) b->GetUp();
    SetActivityText("fight aborted by user", 1, 1);
    return;
  }
  Creatures* all = BoundCreatures();
  if (all == nullptr) return;
  Creature* nearest = nullptr;
  float best = 0.0f;
  for (Creature* c : all->List()) {
    if (c == this) continue;
    const float d = position.DistanceSquared(c->position);
    if (nearest == nullptr || d < best) {
      nearest = c;
      best = d;
    }
  }
  if (nearest == nullptr) return;
  LearnEverything();
  nearest->LearnEverything();
  SetCreatureFightCommandFlag(1);
  // The plan names the creatures themselves (the beliefs about each other are found from them).
  ForceAction(kDesireFightCommand, nearest, kActionFight, nearest, nullptr, 1, 1);
  mind.forced = 1;
}

void Creature::LearnEverything() {
  // No advice either way: the fight command teaches at once.
  for (int32_t i = 0; i < CreatureActionsKnownAbout::kSkills; ++i) mind.learning.LearnKnown(*this, 0, i, false);
  for (int32_t i = 0; i < CreatureActionsKnownAbout::kMagicTypes; ++i) mind.learning.LearnKnown(*this, 1, i, false);
}
