// The sub-actions of stomping, fighting and the joint actions of two
// creatures: partners, orders, kisses, inspections, arenas and mind swaps.
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturescript.h"
#include "game/world/creature/creatureactionspartner.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/features/arena.h"
#include "game/world/things/object.h"

namespace {

constexpr const char* kSource = "CreatureSubActions";
constexpr int32_t kStompAnimation = kBodyStateStomp;  // 16
constexpr int32_t kDesireObey = 26;
constexpr int32_t kActionObeyCreature = 124;

Creature* SlotCreature(Creature& c) {
  GameThing* thing = SlotThing(c);
  return thing != nullptr ? thing->AsCreature() : nullptr;
}

int32_t StompWalkFailed(Creature& c, GameThing* thing) {
  CreatureMarkBeliefUsed(c, thing);
  CreatureAddFailedDestination(c, thing);
  CreatureStopWith(c, "Stopping stomping cos navigation failed");
  return SUB_STATE_FAILURE;
}

}  // namespace

int32_t SubStompStart(Creature& c) {
  Object* thing = SlotObject(c);
  if (thing == nullptr || thing->IsInMap() == 0) {
    CreatureMarkBeliefUsed(c, CurrentSlot(c).object);
    CreatureStopWith(c, "Stopping stomping cos object isn't in the map");
    return SUB_STATE_FAILURE;
  }
  if (!CreatureIsNearObject(c, thing)) {
    const int32_t r = CreatureMoveTo(c, ThingWorldPoint(thing), 2.0f * (c.GetRadius() + thing->GetRadius()), 0.0f);
    return r == 0 || r == 2 ? StompWalkFailed(c, thing) : SUB_STATE_CONTINUE;
  }
  TW3DVector standAt{};
  switch (CreatureGetGrabPosition(c, thing, kStompAnimation, &standAt)) {
    case 0:
      c.sub.actionDone = 1;
      if (c.body.IsMoving()) c.body.Reset(1, 0);
      return CreatureStartReach(c, thing, kStompAnimation) ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
    case 1: {
      const int32_t r = CreatureMoveTo(c, standAt, 0.3f, 0.0f);
      return r == 0 || r == 2 ? StompWalkFailed(c, thing) : SUB_STATE_CONTINUE;
    }
    case 2:
      CreatureAddFailedDestination(c, thing);
      CreatureStopWith(c, "Stopping cos 3dstomping failed");
      return SUB_STATE_FAILURE;
    default:
      return SUB_STATE_FAILURE;
  }
}

int32_t SubStompUpdate(Creature& c) {
  Object* thing = SlotObject(c);
  if (BodyBusy(c)) {
    if (c.body.objectActionStatus == 3 && thing != nullptr && thing->IsInMap() != 0) {
      CreatureApplyHit(c, thing, 1, 1.0f);
      if (c.IsOnLastSubAction() != 0 && thing->GetLife() <= 0.0f) {
        thing->Remove(false);
        c.mind.desires.satisfied = 1;
      }
      // A thing the blow put out of the game (removed above, or ended by
      // the blow itself) is let go by this step, by its steps and by the
      // plan that named it: the queue ends an action whose steps still name
      // a thing gone from the game, and a plan whose thing is gone is given
      // up, while this step has done what it set out to do.
      if (thing->IsActive() == 0) CreatureLetGoOfSpentThing(c, thing);
    }
    return SUB_STATE_CONTINUE;
  }
  return c.body.objectActionStatus == 3 ? SUB_STATE_DONE : SUB_STATE_FAILURE;
}

// ---- fighting ----

int32_t SubFightStart(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  Creature* opponent = SlotCreature(c);
  if (opponent == nullptr) return SUB_STATE_FAILURE;
  c.sub.actionDone = 1;
  GameThing* ring = LiveThing(c.sub.arena) != nullptr ? c.sub.arena : LiveThing(opponent->sub.arena);
  const TW3DVector centre = ring != nullptr ? ThingWorldPoint(ring) : c.body.position;
  auto* arena = dynamic_cast<GArena*>(ring);
  const float radius = arena != nullptr && arena->GetRadius() > 0.0f ? arena->GetRadius() : 10.0f * c.body.userSize;
  if (c.body.StartFight(&opponent->body, centre, radius) == 0) return SUB_STATE_CONTINUE;
  CurrentGame().Reactions().CreateReaction(&c, 19, c.Owner());
  ++c.sub.fightsStarted;
  return SUB_STATE_DONE;
}

int32_t SubFightUpdate(Creature& c) {
  Creature* opponent = SlotCreature(c);
  const bool lives = opponent != nullptr && (opponent->GetLife() > 0.0f || (c.mapFlags & kCreatureLockedFlag) != 0);
  if (BodyBusy(c)) {
    if (lives && c.body.fightOpponent != nullptr) return SUB_STATE_CONTINUE;
    if (!lives) {
      CurrentGame().Reactions().CreateReaction(&c, 40, c.Owner());
      ++c.battlesWon;
    }
    c.body.EndFight();
    return SUB_STATE_DONE;
  }
  if (!lives && opponent != nullptr && c.body.fightOpponent == nullptr && c.agenda.stepTurns == 1) {
    // An opponent already beaten counts as a win at once.
    CurrentGame().Reactions().CreateReaction(&c, 40, c.Owner());
    ++c.battlesWon;
  }
  return SUB_STATE_DONE;
}

int32_t SubFightFinish(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  if (c.IsOnLastSubAction() != 0) c.mind.desires.satisfied = 1;
  return SUB_STATE_DONE;
}

int32_t SubRespondAfterFightStart(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  Creature* opponent = SlotCreature(c);
  const bool won = opponent != nullptr && opponent->GetLife() < c.GetLife();
  return c.body.StartObjectRemoveAnimation(won ? 55 : 56) != 0 ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

int32_t SubRespondAfterFightUpdate(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  Creature* opponent = SlotCreature(c);
  if (opponent == nullptr || opponent->GetLife() < c.GetLife()) return SUB_STATE_DONE;
  c.PursueDesire(5, opponent);
  return SUB_STATE_CONTINUE;
}

// The fight's ring: the partner's when it has one, else the arena found
// or made midway between the two bodies. Only the creature that made it
// keeps it: its partner finds it through the creature, and that is how the
// two take opposite sides of the ring (a partner that kept it too would
// walk to the maker's side, onto the maker, and the walk would fail).
int32_t SubCreateArenaUpdate(Creature& c) {
  Creature* partner = c.agenda.partner != nullptr ? c.agenda.partner->AsCreature() : nullptr;
  if (partner == nullptr || LiveThing(c.sub.arena) != nullptr) return SUB_STATE_DONE;
  if (GameThing* ring = LiveThing(partner->sub.arena)) {
    c.sub.arena = ring;
    return SUB_STATE_DONE;
  }
  MapCoords mid;
  mid.SetFromWorld(TW3DVector{(c.body.position.x + partner->body.position.x) * 0.5f, 0.0f,
                              (c.body.position.z + partner->body.position.z) * 0.5f});
  GArena* arena = GArena::FindOrCreate(mid, &c, partner, GArena::kMostFightRadius);
  if (arena == nullptr) return SUB_STATE_FAILURE;
  arena->StartFight(&c, partner);
  c.sub.arena = arena;
  return SUB_STATE_DONE;
}

int32_t SubPointAtArenaStart(Creature& c) {
  if (GameThing* ring = LiveThing(c.sub.arena); ring != nullptr && !BodyBusy(c)) {
    c.body.StartPointing(ThingWorldPoint(ring), false);
    c.sub.countdown = 20;
  }
  return SUB_STATE_DONE;
}

// ---- partners and joint actions ----

namespace {

// The ordered creature's running action cleared, not stopped: the current
// sub-action's interrupt, the agenda emptied and the plan's desire and the
// flags of the run cleared, the body's walk and actions ended. Unlike a stop
// it keeps what it holds (the fish or stone the order before made it take),
// its speed (the race's run) and the partnership with the creature giving
// the orders.
void ClearActionForOrder(Creature& ordered) {
  ordered.InterruptSubAction();
  ordered.agenda.Clear();
  ordered.mind.plan.desire = kNoDesire;
  ordered.mind.repeatValue = 0;
  ordered.mind.forced = 0;
  ordered.mind.forcedBeside = 0;
  ordered.mind.desires.satisfied = 0;
  ordered.actions.obedience = 0;
  ordered.mind.plans.playerAction = 0;
  ordered.body.Reset(1, 1);
}

}  // namespace

// The other creature answers the request by its partner-request checks
// (creatureactionspartner.h). A creature cannot be its own partner: asked of
// itself the request fails without an answer. On a refusal the action's
// block for leaving the area is lifted before the stop: the partner said no,
// not the area, so the mind may choose the action again.
int32_t SubRequestPartnerUpdate(Creature& c) {
  Creature* other = SlotCreature(c);
  if (other == nullptr || other == &c) return SUB_STATE_FAILURE;
  const int32_t answer = CreatureConsiderRequest(*other, c, CurrentSlot(c).integer);
  if (answer == kPartnerRefuses) {
    if (IsCreatureAction(c.CurrentAction())) c.actions.leftArea[c.CurrentAction()] = 0;
    CreatureStopWith(c, "Stopping because partner refused to agree to request");
    return SUB_STATE_FAILURE;
  }
  if (answer != kPartnerAgrees && answer != kPartnerAlready) return SUB_STATE_FAILURE;
  c.agenda.partner = other;
  other->agenda.partner = &c;
  return SUB_STATE_DONE;
}

int32_t SubWaitForCreatureToBeFreeStart(Creature& c) {
  c.sub.countdown = static_cast<int16_t>(CurrentSlot(c).integer);
  return SUB_STATE_DONE;
}

// The wait is for the creature the slot names (the partner given an order
// just before), not for the waiting creature's own body, which stands idle
// meanwhile. The partner is free once it has done the ordered step (it has
// come to the wait that closes every order) and its body is free: its body
// alone stands free for a turn between the parts of one step (a walk ended,
// the reach to follow in its own next turn), and an order given then would
// cut the step short.
int32_t SubWaitForCreatureToBeFreeUpdate(Creature& c) {
  if (c.sub.countdown > 0) {
    --c.sub.countdown;
    return SUB_STATE_CONTINUE;
  }
  Creature* other = SlotCreature(c);
  if (other == nullptr) return WaitForBody(c);
  const CreatureSubActionAgenda& a = other->agenda;
  const bool onOrder = other->CurrentAction() == kActionObeyCreature && a.count > 0 && a.current >= 0 &&
                       a.current < a.count && a.slots[a.current].kind != kSubActionWaitForever;
  return onOrder ? SUB_STATE_CONTINUE : WaitForBody(*other);
}

int32_t SubOrderCreatureUpdate(Creature& c) {
  const CreatureSubAction& slot = CurrentSlot(c);
  Creature* ordered = slot.orderCreature != nullptr && slot.orderCreature->IsActive() != 0
                          ? slot.orderCreature->AsCreature()
                          : nullptr;
  if (ordered == nullptr) return SUB_STATE_DONE;
  const CreatureSubAction copy = slot;
  ClearActionForOrder(*ordered);
  ordered->mind.plan = CreaturePlan(kDesireObey, kActionObeyCreature, &c, &c, nullptr, 1.0f);
  ordered->agenda.Clear();
  CreatureSubAction first;
  first.kind = copy.orderedKind;
  first.argumentKind = kSubArgumentObjectIntegerPosFloatAndSpell;
  first.object = copy.object;
  first.integer = copy.integer;
  first.point = copy.point;
  first.value = copy.value;
  first.spell = copy.spell;
  ordered->agenda.Add(first);
  CreatureSubAction wait;
  wait.kind = kSubActionWaitForever;
  wait.argumentKind = kSubArgumentObject;
  wait.object = &c;
  wait.look = kLookAtSubActionObject;
  ordered->agenda.Add(wait);
  return SUB_STATE_DONE;
}

// Stand-in: a creature's belief about another records no inspection and nobody inspects back. Replaced by:
// CreatureBeliefAboutCreature's last-inspection turn and the other's inspection.
int32_t SubInspectCreatureStart(Creature& c) {
  c.sub.countdown = static_cast<int16_t>(SecondsToTurns(5.0f + GameFloatRand(10.0f, kSource, __LINE__)));
  return SUB_STATE_DONE;
}

// Once the inspection has run its time the creature answers what it saw: a
// desire towards the other creature starts a plan of its own (whose steps run
// from the next turn), else the inspection is over.
int32_t SubInspectCreatureUpdate(Creature& c) {
  --c.sub.countdown;
  if (c.sub.countdown > 0) return SUB_STATE_CONTINUE;
  GameThing* other = SlotThing(c);
  CreatureBelief* b = other != nullptr && other != &c ? CreatureGetBeliefAbout(&c, other) : nullptr;
  if (b != nullptr && CreatureRespondToInspectedCreature(c, b) != 0) return SUB_STATE_CONTINUE;
  return SUB_STATE_DONE;
}

int32_t SubKissUpdate(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  if (Creature* other = SlotCreature(c)) c.body.StartKiss(other->body);
  return SUB_STATE_DONE;
}

int32_t SubSingleKissUpdate(Creature& c) {
  if (BodyBusy(c)) return SUB_STATE_CONTINUE;
  c.body.StartSingleKiss();
  return SUB_STATE_DONE;
}

int32_t SubSwapMindStart(Creature& c) {
  return c.body.StartObjectRemoveAnimation(109) != 0 ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}

// Stand-in: the swap's streak particles are not shown (no particle effect is made for it). Replaced by: the
// spot visual of kind 41 and the bone-to-bone streaks every third turn.
int32_t SubSwapMindUpdate(Creature& c) {
  float& size = c.sub.sizeFactor;
  float& alignment = c.alignment.value;
  size += (c.sub.swapSizeTarget - size) * 0.04f;
  alignment += (c.sub.swapAlignmentTarget - alignment) * 0.04f;
  const float ds = size - c.sub.swapSizeTarget, da = alignment - c.sub.swapAlignmentTarget;
  return ds > -0.01f && ds < 0.01f && da > -0.01f && da < 0.01f ? SUB_STATE_DONE : SUB_STATE_CONTINUE;
}
