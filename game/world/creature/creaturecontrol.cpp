/*
 * Turns a pull on the leash, or a direct command at a thing or a place, into the creature's forced
 * plan and queued steps. Each command looks up the leash's holder first; a pull follows the
 * leashed thing or the holder's hand, while a direct command picks its action from what lies at
 * the spot. They share the control state: leashControl is 0 when idle, 1 when led to the leash's
 * end and 2 after a direct command, and the directed flag shuts out further pulls while it is set.
 * A forced plan is started first, then the agenda is cleared and filled with the command's own
 * steps.
 */
#include "game/world/creature/creaturecontrol.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/leash.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureattitude.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturechoice.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/forests/bigforest.h"
#include "game/world/gmap.h"
#include "game/world/mapsearch.h"

namespace {

constexpr const char* kSource = "CreatureControl";
// Size of the view buffer in CreatureLeashEnd; a holder beyond the first eight views would not be
// found there.
constexpr int32_t kMaxViews = 8;
constexpr int32_t kDesireGoToHand = 24;
constexpr int32_t kActionExamineByLooking = 20;
constexpr int32_t kActionLookAtReflection = 44;
constexpr int32_t kActionDrinkFromTheSea = 55;
constexpr int32_t kActionHoldObject = 64;
constexpr int32_t kSubActionThrowAtPos = 56;
constexpr int32_t kSubActionMoveToThrowAtPos = 115;
// Ten hours, in effect until the leash mode changes: mode 2 clears the only desire by hand.
constexpr float kOnlyDesireSeconds = 36000.0f;
constexpr int32_t kAttitudeTurns = 600;
constexpr int32_t kCellKindCreature = 18;

// Height is ignored, so a point straight above another is at distance 0.
float Distance2D(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// The creature directed: the command's place remembered and its marker shown.
void MarkDirectedPosition(Creature& c, const TW3DVector& at) {
  // Stand-in: no spot visual is placed (the particle system's spot visuals are the frame's); the marker is its
  // flag and place. Replaced by: GParticleContainer::CreateSpotVisualFor (effect 12).
  c.control.directedPosition = at;
  c.control.markerShown = 1;
}

// The creature's own belief is both target and object, since a place has no belief to aim at; the
// place itself travels in moveTarget or in the queued steps.
void ForceAboutItself(Creature& c, int32_t desire, int32_t action, int force) {
  c.ForceAction(desire, c.mind.selfBelief, action, c.mind.selfBelief, nullptr, force, force);
}

// Comes after the forced action and before the first Add, so nothing already queued runs ahead of
// the command's steps.
void ClearSubActions(Creature& c) { c.agenda.Clear(); }

}  // namespace

// One list serves saving and loading, so the order of the fields is the save format. The range
// test runs on loading only: a leashControl outside 0 to 2, or a leash length that is infinite or
// not a number, fails the archive.
void CreatureControlState::Archive(GameArchive& ar) {
  ar.Field(leashControl);
  ar.Coords(anchorPosition);
  ar.Field(leashLength);
  ar.Vector(directedPosition);
  ar.Field(markerShown);
  ar.Field(directed);
  ar.Field(redirected);
  ar.Field(leashTouched);
  ar.Field(pullLock);
  ar.Vector(rememberedPosition);
  ar.Field(attitudeTurn);
  ar.Field(lastHelpRow);
  ar.Field(lastHelpArgument);
  if (ar.Reading() && ar.Ok() && (leashControl < 0 || leashControl > 2 || !std::isfinite(leashLength)))
    ar.Fail("creature leash control is out of range");
}

// Only the latest offer is kept; a second one in the same command replaces the first.
void CreatureOfferHelp(Creature& c, int32_t row, int32_t argument) {
  c.control.lastHelpRow = row;
  c.control.lastHelpArgument = argument;
}

GInterfaceStatus* CreatureLeashHolder(Creature& c) {
  return c.Owner() != nullptr ? CurrentGame().Leash().LeashHolder(&c) : nullptr;
}

// Null has two meanings: nobody holds the leash, or it is held but tied to no thing. Callers that
// must tell them apart ask for the holder too.
Object* CreatureLeashAnchor(Creature& c) {
  GInterfaceStatus* holder = CreatureLeashHolder(c);
  return holder != nullptr ? CurrentGame().Leash().LeashedThing(holder) : nullptr;
}

// The leashed thing wins over the holder's hand. On false, when there is no holder or the holder
// is not among the owner's views, the output is left untouched.
bool CreatureLeashEnd(Creature& c, TW3DVector* at) {
  GInterfaceStatus* holder = CreatureLeashHolder(c);
  if (holder == nullptr) return false;
  if (Object* anchor = CurrentGame().Leash().LeashedThing(holder)) {
    *at = CreatureWorldPoint(anchor->position);
    return true;
  }
  GameWorld::PlayerView views[kMaxViews];
  const int32_t n = CurrentGame().World().PlayerViews(c.OwnerNumber(), views, kMaxViews);
  for (int32_t i = 0; i < n; ++i)
    if (views[i].status == holder) {
      *at = TW3DVector{views[i].hand[0], views[i].hand[1], views[i].hand[2]};
      return true;
    }
  return false;
}

void CreatureUpdateLeash(Creature& c) {
  GInterfaceStatus* holder = CreatureLeashHolder(c);
  if (holder == nullptr) return;
  LeashSystem& leashes = CurrentGame().Leash();
  Object* anchor = leashes.LeashedThing(holder);
  // 1, 2: the anchor's position, else the leash's own (in map units, on the ground).
  TW3DVector end{};
  if (anchor != nullptr) {
    c.control.anchorPosition = anchor->position;
  } else if (CreatureLeashEnd(c, &end)) {
    // The hand floats above the land, so its height is dropped before the conversion and again
    // after it.
    end.y = 0.0f;
    c.control.anchorPosition = MapCoords::FromWorldWithHeight(end);
    c.control.anchorPosition.height = 0.0f;
  }
  // 3. The leash's length.
  c.control.leashLength = 2.0f * leashes.LeashSlack(holder);
  // 4. The mode's only desire and the attitude step.
  const int32_t mode = leashes.LeashMode(c.OwnerNumber());
  // Stays 0 in modes other than 1 and 3; the regard is then left alone, though the turn below is
  // still stamped.
  float step = 0.0f;
  auto* other = dynamic_cast<Creature*>(anchor);
  // The other creature is drawn in only when near and not already led by desire 2. With a display
  // height of 5 it must be closer than 40.
  if (mode == 1) {
    c.SetOnlyDesire(2, kOnlyDesireSeconds, 0);
    if (other != nullptr && other != &c && other->mind.desires.HighestDesire(kDesireNone) != 2 &&
        MapDistance(other->position, c.position) < 8.0f * c.GetDisplayHeight())
      other->SetOnlyDesire(2, kOnlyDesireSeconds, 0);
    step = -0.1f;
  } else if (mode == 3) {
    c.SetOnlyDesire(1, kOnlyDesireSeconds, 0);
    step = 0.1f;
  }
  // 5. Two creatures leashed together change their regard at most once in 601 turns.
  if (other != nullptr && other != &c) {
    // The stamp sits on the other creature, and 0 means never stamped. Stamped at turn 1000, calls
    // up to turn 1600 return here and turn 1601 passes. Both regards move by the same step.
    const int32_t turn = CurrentGame().World().GameTurn();
    if (other->control.attitudeTurn != 0 && turn - other->control.attitudeTurn <= kAttitudeTurns) return;
    other->control.attitudeTurn = turn;
    if (step != 0.0f) {
      CreatureAdjustRegard(c, other, step);
      CreatureAdjustRegard(*other, &c, step);
    }
  }
}

// Applies the mode at once rather than at the next leash update; other modes change nothing.
void CreatureOnLeashModeChanged(Creature& c, int32_t mode) {
  if (CreatureLeashHolder(c) == nullptr) return;
  if (mode == 1) c.SetOnlyDesire(2, kOnlyDesireSeconds, 0);
  else if (mode == 3) c.SetOnlyDesire(1, kOnlyDesireSeconds, 0);
  else if (mode == 2) c.ClearOnlyDesire();
}

namespace {

// A pull that breaks into the same desire twice puts that desire off: the first raises its counter
// to 1, the second to 2, which inhibits it for 30 * 2 = 60 and resets the counter. Plans run under
// obedience do not count, and the range test keeps a plan without a desire from indexing the
// table.
void StartBeingPulled(Creature& c) {
  const int32_t d = c.mind.plan.desire;
  if (d >= 0 && d < kDesires && c.actions.obedience == 0) {
    int32_t& counter = c.mind.desires.pullCounter[d];
    if (++counter > 1) {
      c.mind.desires.Inhibit(d, 30.0f * static_cast<float>(counter));
      counter = 0;
    }
  }
  CreatureOfferHelp(c, 40, 7);
  c.SetActivityText("Pulled by leash man", 1, 1);
  c.StartPlan(CreaturePlan(kDesireGoToHand, kActionGoToHand, c.mind.selfBelief, c.mind.selfBelief, c.mind.selfBelief,
                           0.01f),
              1, 1);
}

// Sent at a thing while the leash is anchored: a town's thing by the desire
// that suits it, else as a direct command.
void DirectByDesire(Creature& c, Object* target) {
  // Without a belief or a valid plan this falls through to the direct command, with the agenda
  // already reset.
  if (target->GetTown() != nullptr && c.mind.desires.GrowthDesireValue() < 0.5f) {
    CreatureAgenda(&c).Reset();
    c.SetActivityText("", 1, 1);
    CreaturePlan plan;
    CreatureBelief* belief = CreatureGetBeliefAbout(&c, target);
    if (belief != nullptr && CreatureChooseDesireForObject(&c, belief, nullptr, &plan) && plan.desire != kDesireNone) {
      c.PursueDesire(plan.desire, target);
      // CreatureLeashPull compares its next target with this place, so pulling again at the same
      // thing does not restart the plan.
      c.control.rememberedPosition = CreatureWorldPoint(target->position);
      if (c.mind.plan.IsValid()) CreatureOfferHelp(c, 41, c.mind.plan.desire);
      c.actions.obedience = 1;
      return;
    }
  }
  CreatureDirectAtObject(c, target);
}

}  // namespace

// Takes a thing to go to, or null to follow the leash's end. With a usable thing it returns before
// the walking steps, even when nothing is redirected.
void CreatureLeashPull(Creature& c, Object* target) {
  // 1. Locked, directed or held by a script.
  if (c.control.pullLock != 0 || c.control.directed != 0 || (c.mapFlags & kCreatureLockedFlag) != 0) return;
  c.control.leashTouched = 1;
  // 2. A thing the hand could not hold is no target.
  if (target != nullptr && target->CanBePickedUp(nullptr) == 0) target = nullptr;
  // 3, 4.
  if (c.control.leashControl == 0) StartBeingPulled(c);
  GInterfaceStatus* holder = CreatureLeashHolder(c);
  if (c.Owner() == nullptr || holder == nullptr) return;
  Object* anchor = CurrentGame().Leash().LeashedThing(holder);
  TW3DVector end{};
  if (!CreatureLeashEnd(c, &end)) return;
  // 5. Already being led: not while anchored or close to the leash's end.
  if (c.control.leashControl != 0 && c.mind.plan.IsValid() && c.mind.plan.extra != &c) {
    if (anchor != nullptr || Distance2D(c.body.position, end) < 10.0f) return;
  }
  // 7. Towards a thing.
  if (target != nullptr) {
    GameThing* second = c.mind.plan.extra;
    if (second != nullptr && target != second && target != &c &&
        Distance2D(CreatureWorldPoint(target->position), c.control.rememberedPosition) > 0.0001f) {
      if (anchor != nullptr) DirectByDesire(c, target);
      // Written after DirectByDesire, so the low priority falls on whatever plan is current by
      // then.
      c.mind.plan.priority = 0.1f;
      c.control.redirected = 1;
    }
    return;
  }
  // 8. Towards the leash's end.
  if (c.control.leashControl != 0) {
    // When the body is 10 away from the creature's map position, an end less than 5 from the body
    // needs no new walk.
    const float toCreature = Distance2D(c.body.position, CreatureWorldPoint(c.position));
    if (toCreature > 0.0f && Distance2D(c.body.position, end) < toCreature * 0.5f) return;
  }
  // A new walk starts only once the end has moved more than 1 from the last move target; otherwise
  // each pull would restart it.
  if (Distance2D(end, c.mind.plans.moveTarget) > 1.0f) {
    CreatureLeashMoveTo(c, end);
    c.actions.obedience = 1;
    c.control.leashControl = 1;
  }
}

// Setting directed makes later pulls return at their first test while it stays set. The number
// sent with the point is the larger of display height and leash length: height 5 and slack 6 give
// 12.
void CreatureLeashMoveTo(Creature& c, const TW3DVector& at) {
  c.mind.plans.moveTarget = at;
  c.body.ResetBody();
  ForceAboutItself(c, kDesireForced, kActionMoveToPos, 0);
  c.actions.obedience = 1;
  ClearSubActions(c);
  c.control.directed = 1;
  CreatureAgenda(&c).Add(kSubActionMoveToPos,
                         SubArgument::PointAndFloat(at, std::max(c.GetDisplayHeight(), c.control.leashLength)));
}

namespace {

// The refusals every direct command shares.
bool MayBeDirected(Creature& c) {
  if (c.mind.learning.canPractise == 0) return false;
  if (CreatureLeashHolder(c) == nullptr) return false;
  if ((c.mapFlags & 0x10) != 0) return false;
  // Exhaustion refuses only at 1 or more; at 0.99 the creature still obeys.
  if (c.GetLife() <= 0.0f || c.physique.exhaustion >= 1.0f) return false;
  return true;
}

// An object that is not an Object fails the cast and is looked at, never picked up.
void HoldOrExamine(Creature& c, GameThing* object) {
  auto* thing = dynamic_cast<Object*>(object);
  const bool pick = thing != nullptr && AskSuitability(Suitability::kCanBePickedUpBy, thing, &c) != 0;
  c.ForceAction(6, object, pick ? kActionHoldObject : kActionExamineByLooking, object, nullptr, 1, 1);
  c.actions.obedience = 1;
}

}  // namespace

int32_t CreatureDirectAtObject(Creature& c, GameThing* object) {
  // Reported as handled although nothing starts; MayBeDirected, which tests the same flag, would
  // have made it 0.
  if (c.mind.learning.canPractise == 0) return 1;
  if (!MayBeDirected(c) || object == nullptr) return 0;
  auto* thing = dynamic_cast<Object*>(object);
  // 2. A big forest is a place to walk to.
  if (dynamic_cast<BigForest*>(object) != nullptr && thing != nullptr)
    return CreatureDirectAtPosition(c, CreatureWorldPoint(thing->position));
  // 6. A fresh plan for the thing.
  c.mind.attitude.spare = 0;
  const bool wasValid = c.mind.plan.IsValid();
  CreatureAgenda(&c).Reset();
  c.SetActivityText("", 1, 1);
  CreatureBelief* belief = CreatureGetBeliefAbout(&c, object);
  CreaturePlan plan;
  // 7. The mind's plan for the thing, else hold it or look at it.
  const bool planned = belief != nullptr && CreatureChooseDesireForObject(&c, belief, nullptr, &plan) &&
                       plan.desire != kDesireNone;
  // Holding comes before the mind's plan: a thing it can pick up is taken when its hands are
  // empty. If it already holds something, the chosen plan runs instead.
  if (planned && !(thing != nullptr && AskSuitability(Suitability::kCanBePickedUpBy, thing, &c) != 0 && c.physique.held == nullptr))
    c.StartPlan(plan, 1, 1);
  else
    HoldOrExamine(c, object);
  (void)wasValid;
  // 9.
  if (c.mind.plan.IsValid()) {
    CreatureOfferHelp(c, 41, c.mind.plan.desire);
    c.actions.obedience = 1;
    if (thing != nullptr) MarkDirectedPosition(c, CreatureWorldPoint(thing->position));
    c.mind.learning.LearnFromLeash(c, object);
  }
  c.control.leashControl = 2;
  return 1;
}

// Returns 1 when the command is taken and 0 when refused. The order of cases matters: a carried
// thing is dealt with before the walkable search, so it can be aimed at a place where the creature
// cannot stand.
int32_t CreatureDirectAtPosition(Creature& c, const TW3DVector& asked) {
  if (!MayBeDirected(c) || (c.mapFlags & kCreatureLockedFlag) != 0) return 0;
  TW3DVector at = asked;
  // 2. Carrying a thing: go there and throw it (or put it down).
  if (c.physique.held != nullptr) {
    c.mind.plans.moveTarget = at;
    ForceAboutItself(c, kDesireForced, kActionMoveToPos, 1);
    c.actions.obedience = 1;
    ClearSubActions(c);
    c.control.directed = 1;
    MarkDirectedPosition(c, at);
    CreatureAgenda queue(&c);
    const MapCoords cell = MapCoords::FromWorldWithHeight(at);
    const bool walkable = CanCreatureStandOnCell(&c, cell.CellRow(), cell.CellColumn(), 0) != 0;
    // Leash mode 1 or ground it cannot stand on means throwing, from a move step given eight
    // display heights (40 for a height of 5); otherwise it walks there and discards the thing.
    if (CurrentGame().Leash().LeashMode(c.OwnerNumber()) == 1 || !walkable) {
      queue.Add(kSubActionMoveToThrowAtPos, SubArgument::PointAndFloat(at, 8.0f * c.GetDisplayHeight()));
      queue.AddFinal(kSubActionThrowAtPos, SubArgument::Point(at));
    } else {
      queue.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(at, c.GetDisplayHeight()));
      queue.Add(kSubActionDiscard, SubArgument::Integer(97));
    }
    c.control.leashControl = 2;
    return 1;
  }
  // 3. An unwalkable place: the nearest walkable one, else advice.
  MapCoords cell = MapCoords::FromWorldWithHeight(at);
  // Water is left out of the search because it has its own actions below.
  if (CanCreatureStandOnCell(&c, cell.CellRow(), cell.CellColumn(), 0) == 0 && cell.IsWater() == 0) {
    MapCoords found;
    // A failed search returns before any plan is touched, so the creature carries on with what it
    // was doing.
    if (FindCreatureStandingPlace(cell, &c, &found, 100.0f, c.body.userSize, 0) == 0) {
      CreatureOfferHelp(c, 40, 3);
      return 0;
    }
    // Cell and point must change together: the water and creature tests read the cell, the walk
    // and marker the point.
    cell = found;
    at = CreatureWorldPoint(found);
  }
  c.mind.attitude.spare = 0;
  // 5. Water: drink from the sea, or look at the reflection.
  if (cell.IsWater() != 0) {
    // Drinking needs desire 14 activated and some dehydration; failing either, it looks at its
    // reflection under the same desire.
    const bool drink = c.mind.desires.IsActivated(14) && c.physique.dehydration > 0.0f;
    ForceAboutItself(c, 14, drink ? kActionDrinkFromTheSea : kActionLookAtReflection, 1);
    c.mind.plans.moveTarget = at;
    c.actions.obedience = 1;
    if (c.mind.plan.IsValid()) CreatureOfferHelp(c, 41, c.mind.plan.desire);
    MarkDirectedPosition(c, at);
    c.control.directed = 1;
    c.control.leashControl = 2;
    return 1;
  }
  // 6. A creature standing there.
  if (GMap* map = TheGameMap()) {
    // The creature itself is skipped, so a command at its own cell becomes a walk. The call back
    // into CreatureDirectAtObject does not loop, as a creature is no big forest.
    if (Object* other = map->FindObjectInCell(cell, kCellKindCreature, nullptr); other != nullptr && other != &c) {
      MarkDirectedPosition(c, at);
      return CreatureDirectAtObject(c, other);
    }
  }
  // 8. Otherwise walk there.
  const bool wasValid = c.mind.plan.IsValid();
  c.mind.plans.moveTarget = at;
  ForceAboutItself(c, kDesireForced, kActionMoveToPos, 1);
  c.actions.obedience = 1;
  ClearSubActions(c);
  c.control.directed = 1;
  CreatureAgenda queue(&c);
  // Capped at 8: a height of 5 gives 5, a height of 20 gives 8.
  queue.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(at, std::min(c.GetDisplayHeight(), 8.0f)));
  // Whether a plan was running is read before the forced move replaces it; only an interrupted
  // creature waits on arrival.
  if (wasValid) queue.Add(kSubActionWait, SubArgument::Seconds(2.0f + GameFloatRand(3.0f, kSource, __LINE__)));
  if (c.mind.plan.extra != nullptr && Distance2D(c.mind.plans.moveTarget, c.body.position) > 40.0f)
    CreatureOfferHelp(c, 41, c.mind.plan.desire);
  MarkDirectedPosition(c, at);
  c.control.leashControl = 2;
  return 1;
}

// Outside a fight nothing is queued and 0 is returned. The flag is passed on inverted: queue true
// reaches the body as false.
int32_t CreatureFightMoveTowards(Creature& c, const TW3DVector& at, bool queue) {
  if (c.IsFighting() == 0) return 0;
  c.body.QueueFightMoveTowards(at, !queue);
  return 1;
}
