// The sub-actions of plain animations, waits, the rows that steer the agenda
// and its action, and the one-step actions on things in the world.
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/rocks/rock.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"

namespace {

constexpr int32_t kExhaustionAnimation = 38;

// Stand-in: the kind's recovery offset is 0.01 (the kind's balance record). Replaced by: CreatureInfo.
constexpr float kRecoveryOffset = 0.01f;

}  // namespace

// ---- animations ----

int32_t SubStaticActionStart(Creature& c) {
  if (c.body.StartStaticAnimation(CurrentSlot(c).integer) == 0) return SUB_STATE_CONTINUE;
  c.sub.countdown = static_cast<int16_t>(SecondsToTurns(CurrentSlot(c).value));
  return SUB_STATE_DONE;
}

int32_t SubStaticActionUpdate(Creature& c) {
  if (CurrentSlot(c).integer == kExhaustionAnimation) {
    float x = c.physique.exhaustion - 0.2f * kRecoveryOffset;
    c.physique.exhaustion = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
  }
  --c.sub.countdown;
  if (c.sub.countdown > 0) return SUB_STATE_CONTINUE;
  c.body.FinishStaticAnimation();
  return SUB_STATE_DONE;
}

int32_t SubIndividualActionStart(Creature& c) {
  return c.body.StartObjectRemoveAnimation(CurrentSlot(c).integer) != 0 ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

// ---- waiting ----

int32_t SubWaitUpdate(Creature& c) {
  if (BodyBusy(c) && c.body.moveState != kBodyStateFainted) return SUB_STATE_CONTINUE;
  --CurrentSlot(c).integer;
  return CurrentSlot(c).integer > 0 ? SUB_STATE_CONTINUE : SUB_STATE_DONE;
}

int32_t SubWaitForObjectUpdate(Creature& c) {
  Object* thing = SlotObject(c);
  return thing == nullptr || thing->HasMoved() == 0 ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

int32_t SubWaitForObjectToBeInMapUpdate(Creature& c) {
  Object* thing = SlotObject(c);
  if (thing == nullptr) return SUB_STATE_FAILURE;
  return thing->IsInMap() != 0 ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

// Every spell on the creature and on the plan's creature ends; done once none acts on either.
int32_t SubWaitForSpellsToWearOffUpdate(Creature& c) {
  GameThing* target = c.mind.plan.target;
  Creature* other = target != nullptr ? target->AsCreature() : nullptr;
  if (other == nullptr) return SUB_STATE_CONTINUE;
  const int32_t mine = c.receivedSpells.EndAll();
  const int32_t theirs = other->receivedSpells.EndAll();
  return mine != 0 && theirs != 0 ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

int32_t SubContinueForever(Creature& /*c*/) { return SUB_STATE_CONTINUE; }

// ---- steering the agenda and the action ----

int32_t SubLoopUpdate(Creature& c) {
  c.agenda.startPending = 1;
  c.agenda.current = 0;
  c.agenda.ResetPart();
  return SUB_STATE_CONTINUE;
}

int32_t SubLoopActionUpdate(Creature& c) {
  const CreaturePlan plan = c.mind.plan;
  c.StartPlan(plan, 0, 0);
  return SUB_STATE_CONTINUE;
}

int32_t SubConsiderActionCompletedUpdate(Creature& c) {
  c.OnLastSubActionFinished();
  return SUB_STATE_DONE;
}

int32_t SubFailUpdate(Creature& /*c*/) { return SUB_STATE_FAILURE; }

int32_t SubCheckValueUpdate(Creature& c) {
  if (CurrentSlot(c).integer == 1) return SUB_STATE_DONE;
  c.SetActivityText("", 1, 1);
  return SUB_STATE_FAILURE;
}

int32_t SubApplyDesireToObjectUpdate(Creature& c) {
  c.PursueDesire(CurrentSlot(c).integer, SlotThing(c));
  return SUB_STATE_CONTINUE;
}

// Stand-in: the kind's scale factor of a reduced desire is 0.5 (the desire's balance value). Replaced by: the
// factor of CreatureDesires::ScaleValue's record.
int32_t SubReduceDesireUpdate(Creature& c) {
  c.mind.desires.ScaleValue(CurrentSlot(c).integer, 0.5f);
  return SUB_STATE_DONE;
}

int32_t SubStopReactingUpdate(Creature& c) {
  c.EndReaction();
  return SUB_STATE_DONE;
}

int32_t SubDemobiliseObjectUpdate(Creature& c) {
  if (Creature* other = SlotThing(c) != nullptr ? SlotThing(c)->AsCreature() : nullptr) other->sub.stayPut = 1;
  return SUB_STATE_DONE;
}

int32_t SubRemobiliseObjectUpdate(Creature& c) {
  if (Creature* other = SlotThing(c) != nullptr ? SlotThing(c)->AsCreature() : nullptr) other->sub.stayPut = 0;
  return SUB_STATE_DONE;
}

int32_t SubRequestCreatureDoSomethingUpdate(Creature& c) {
  GameThing* target = c.mind.plan.target;
  Creature* other = target != nullptr && target->IsActive() != 0 ? target->AsCreature() : nullptr;
  // Stand-in: the other creature's request operation is its pursuit of the desire of the current plan with
  // the object to use. Replaced by: the creature's request operation (Creature::RequestDoSomething).
  if (other != nullptr && c.actions.objectToUse != nullptr) other->PursueDesire(c.mind.plan.desire, c.actions.objectToUse);
  return SUB_STATE_DONE;
}

// ---- acting on things ----

int32_t SubRepairUpdate(Creature& c) {
  if (Object* thing = SlotObject(c)) {
    if (thing->AddLife(0.2f) >= 1.0f || thing->GetLife() >= 1.0f) c.mind.desires.satisfied = 1;
  }
  return SUB_STATE_DONE;
}

int32_t SubDestroyObjectUpdate(Creature& c) {
  if (GameThing* thing = SlotThing(c)) {
    thing->Remove(false);
    CreatureLetGoOfSpentThing(c, thing);
  }
  return SUB_STATE_DONE;
}

int32_t SubStartFireUpdate(Creature& c) {
  CreatureApplyHit(c, SlotObject(c), 2, 1.0f);
  return SUB_STATE_DONE;
}

// Stand-in: the water effect row of the creature (effect kind 4) is a plain douse of the thing's heat.
// Replaced by: EffectValues of effect kind 4 scaled for the creature, applied through Object::ApplyEffect.
int32_t SubPutOutFireUpdate(Creature& c) {
  if (Object* thing = SlotObject(c)) {
    thing->AddHeat(-8.0f);
    if (thing->IsOnFire() == 0) c.mind.desires.satisfied = 1;
  }
  return SUB_STATE_DONE;
}

int32_t SubAddReactionToObjectUpdate(Creature& c) {
  if (GameThing* thing = SlotThing(c)) CurrentGame().Reactions().CreateReaction(thing, CurrentSlot(c).integer, c.Owner());
  return SUB_STATE_DONE;
}

int32_t SubShatterRockUpdate(Creature& c) {
  auto* rock = dynamic_cast<Rock*>(SlotObject(c));
  if (rock == nullptr) return SUB_STATE_ABORT;
  rock->Split();
  // The rock is spent on purpose: its removal does not end the action.
  if (rock->IsActive() == 0) CreatureLetGoOfSpentThing(c, rock);
  return SUB_STATE_DONE;
}

// Stand-in: a building site's build step is the builders' own (the wood it holds is used by villagers only).
// Replaced by: the abode's building site using its wood for one build step.
int32_t SubBuildUpdate(Creature& /*c*/) { return SUB_STATE_DONE; }

// Stand-in: the creature keeps no list of home things and no practice of skills. Replaced by: the creature's
// home list and CreatureMental::PractiseAction (list 0).
int32_t SubAddToHomeUpdate(Creature& /*c*/) { return SUB_STATE_DONE; }

// Stand-in: the footprint caster of the landscape is the display's (no footprint object is kept in the
// game state). Replaced by: TW3DLandscape::AddStaticCaster of the creature's footprint.
int32_t SubCreateFootPrintUpdate(Creature& /*c*/) { return SUB_STATE_DONE; }

int32_t SubRenderImmobileFinish(Creature& c) {
  auto* living = dynamic_cast<Living*>(SlotObject(c));
  if (living == nullptr) return SUB_STATE_DONE;
  if (living->state == 10) return SUB_STATE_CONTINUE;
  living->EnterState(14);
  return SUB_STATE_DONE;
}

int32_t SubDoneAtOnce(Creature& /*c*/) { return SUB_STATE_DONE; }
