// Ending the creature's actions: the complete stop every change of activity
// goes through, the failure of a walk without a route, the body's timing
// after a stop, the release of the creature's dancing villagers and of what it holds.
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"

// Stand-in: of the mind's part of a stop only what the creature keeps is done: there are no received-spell group, per-action repeat values of the plan's
// desire, running spell, dance leader, fight partner, smoke plume, stop partner or hand records to clear. Replaced
// by: the creature mind's desires, received spells and fights.
void Creature::StopAction(int stopBody, int freeAnimations) {
  // A body lying on the ground gets up.
  if (body.IsInPhysicalState36()) body.GetUp();
  // The physique's record of its held thing follows the body's hand.
  if (physique.held != nullptr && body.hasHeldObject == 0) physique.held = nullptr;
  mind.plan.desire = kNoDesire;
  // The current sub-action's interrupt, then the agenda emptied; the
  // partner of a joint action is stopped with this one.
  InterruptSubAction();
  agenda.stopWords[0] = 0;
  agenda.stopWords[1] = 0;
  Creature* partner = agenda.partner != nullptr && agenda.partner->IsActive() != 0 ? agenda.partner->AsCreature() : nullptr;
  agenda.partner = nullptr;
  agenda.Clear();
  // A joint action stopped halfway lets go of the partner it held still (and
  // of this creature, held by its partner): else that mind would never
  // decide again.
  sub.stayPut = 0;
  if (partner != nullptr) partner->sub.stayPut = 0;
  if (partner != nullptr && partner->agenda.partner == this) {
    partner->agenda.partner = nullptr;
    partner->SetActivityText("Stopping because my partner told me to", 1, 1);
  }
  ReleaseHeldThings();
  // A spell taken from a totem statue and not yet given to its new town
  // goes back to the town it was taken from.
  if (mind.plans.totemTown != nullptr) CreatureGiveTotemSpell(*this, dynamic_cast<Town*>(mind.plans.totemTown));
  if (owner_ == nullptr || CurrentGame().World().PlayerKind(owner_) != 2)
    body.SetRequiredSpeed(CreatureKindValuesOf(kind_).walkingSpeed);
  body.Reset(stopBody, freeAnimations);
  ReleaseDancers();
  if (currentReaction != nullptr) EndReaction();
  leashState = 0;
  mind.teleportControl = 0;
  mind.forced = 0;
  mind.forcedBeside = 0;
  ResetBodyTiming();
  returning = 0;
  holdSwitch = 0;
  stopConfinement = 0;
}

void Creature::CannotFindRoute() {
  mind.repeatValue = 0;
  SetActivityText("Cannot find route", 1, 1);
  // The body's cue of a failed walk.
  body.QueueCue(0.0f, 56, 0, false);
}

void Creature::ResetBodyTiming() {
  body.timing = 5000;
  body.timingMode = 2;
  float blend = 1.0f - 2.0f * physique.exhaustion;
  body.timingBlend = blend < -1.0f ? -1.0f : (blend > 0.73f ? 0.73f : blend);
}

// Each dancing villager leaves the creature's followers and its group and goes back to its own life (163).
void Creature::ReleaseDancers() {
  // Only the recruit adds followers and it sets the count, so a creature that never recruited asks nothing.
  if (dancerCount == 0) return;
  CreatureSystem& creatures = CurrentGame().Creatures();
  // (A follower the list cannot give up ends the walk rather than hold it.)
  while (GameThing* dancer = creatures.FollowerAt(this, 0)) {
    if (creatures.RemoveFollower(dancer) == 0) break;
    auto* living = dynamic_cast<Living*>(dancer);
    if (living == nullptr || living->IsActive() == 0) continue;
    if (living->group != nullptr) living->LeaveGroup();
    living->livingFlags = static_cast<uint16_t>(living->livingFlags & ~kLivingFollowingCreature);
    living->SetState(kVillagerStateIdle);
  }
  dancerCount = 0;
}

// What a stop lets go of is the cast: the thing in the body's hand stays
// there, so an action stopped part way (by a stroke, a new plan, a restart)
// leaves its food or toy in the hand for the next one, whose handlers look
// at the hand before they queue a pick-up.
void Creature::ReleaseHeldThings() { ReleaseCasting(); }
