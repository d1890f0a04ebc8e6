// The creature mind's decisions: whether it is busy, the decision step of
// the turn, the plans' update (a few desires scored a turn, the best plan
// taken only above twice the running one's priority), the development
// stages, the only desire, and the what-to-do-next routines events leave
// for the moment the creature is next free.
#include <cstdint>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/systems/magic.h"
#include "game/world/things/object.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/leash.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatures.h"
#include "game/world/creature/creaturechoice.h"
#include "game/world/creature/creaturehelp.h"
#include "game/world/creature/creaturestages.h"
#include "game/world/creature/creaturesubactionhandlers.h"

namespace {

constexpr const char* kSource = "CreatureMental";

// The actions the routines force.
constexpr int32_t kActionCommunicateState = 23;
constexpr int32_t kActionDanceWithVillagers = 41;
constexpr int32_t kActionRunAwayFromPlayer = 70;
constexpr int32_t kActionScratch = 75;
constexpr int32_t kActionBeFrightenedOnTheSpot = 174;
constexpr int32_t kActionGetHigh = 181;
constexpr int32_t kActionCastOneOffSpellInHandAggressive = 228;
constexpr int32_t kActionCastOneOffSpellInHandCompassionate = 229;
constexpr int32_t kActionCastMagicFoodByWorshipSite = 246;
constexpr int32_t kActionExamineObjectInHand = 275;
constexpr int32_t kActionEatObjectInHand = 276;
constexpr int32_t kActionStrokeObjectInHand = 277;
constexpr int32_t kActionThrowObjectInHand = 278;
constexpr int32_t kActionPutFishByWorshipSite = 300;
// The sub-actions the routines queue.
constexpr int32_t kSubActionLookAtCamera = 66;
constexpr int32_t kSubActionTalk = 137;

int32_t CreatureCount() {
  const Creatures* list = BoundCreatures();
  return list != nullptr ? list->Count() : 0;
}

// Seconds as whole turns (truncated toward zero).
int32_t Turns(float seconds) {
  // At 10 turns a second, for example, 1.25 seconds become 12 turns.
  return static_cast<int32_t>(seconds * static_cast<float>(DesireTurnsPerSecond()));
}

// Stand-in: the learnt response does not score the beliefs and there is no place finder: it takes the credited
// deed's own things (not a thing of the same type among the beliefs), the worship-site gift knows neither of its actions, the dance and the
// spell in the hand find no best object, the held object's spell
// seed's miracle serves desire 1 (the magic balance's desire of a miracle is not read), every held object
// scores 1 for every desire, a spell cast from the hand counts no practice, and the learner's examined and
// spat-out counters stay 0. Replaced by: the
// learner (CreatureLearning), the actions known about (CreatureActionsKnownAbout), the plan evaluation's
// object scores, the beliefs and the miracle records' creature desire.
bool LearntPlan(Creature* creature, CreaturePlan* out) {
  // The output is written only on success. A creature that is mimicking never gets a learnt plan,
  // and a lesson credit of 0 or less counts as none.
  CreatureContext deed;
  if (creature->mind.learning.mimic.mimicking != 0) return false;
  if (creature->mind.learning.ChooseLessonToCredit(CurrentGameTurn(), &deed) <= 0.0f) return false;
  *out = CreaturePlan(deed.desire, deed.action, deed.target.thing, deed.object.thing, deed.extra.thing, 1.0f);
  return true;
}
bool KnowsWorshipSiteGift(Creature* /*creature*/, int32_t /*which*/) { return false; }
GameThing* BestObjectOfAnyType(Creature* /*creature*/, int32_t /*desire*/, int32_t /*action*/) { return nullptr; }
int32_t MagicTypeDesire(int32_t /*magicType*/) { return 1; }
float HeldObjectScore(Creature* /*creature*/, int32_t /*desire*/, GameThing* /*held*/) { return 1.0f; }
int32_t LearnerCounter(Creature* /*creature*/, GameThing* /*held*/) { return 0; }

// A clear spot of the diameter near the creature, where no living stands.
bool FindClearSpot(Creature* creature, float diameter, TW3DVector* out) {
  // The search moves a copy, so the creature's own position stays as it is.
  MapCoords at = creature->position;
  if (!CreatureFindClearSpot(*creature, &at, diameter, 1)) return false;
  *out = CreatureWorldPoint(at);
  return true;
}

// The main miracle of the one-off seed the object carries.
bool HeldSeedMagicType(GameThing* held, int32_t* magicType) {
  // The cast gives null for a null thing as well as for one that is no Object, so both are turned
  // away together.
  auto* thing = dynamic_cast<Object*>(held);
  if (thing == nullptr) return false;
  MagicSystem& magic = CurrentGame().Magic();
  if (!magic.IsOneOffSeed(thing)) return false;
  // The row is checked against the table before it is used as an index.
  const int32_t row = magic.SeedRow(thing);
  if (row < 0 || row >= kSpellSeedInfoCount) return false;
  *magicType = SpellSeedInfoTable()[row].MainMagicType();
  return true;
}

}  // namespace

// Busy means a valid plan with an agenda step still to do. Once the agenda's part reaches 3 the
// creature counts as free, even if steps are left.
bool Creature::IsBusy() const {
  return mind.plan.IsValid() && agenda.count > 0 && agenda.current < agenda.count && agenda.part < 3;
}

void Creature::ClearDesirePlan(int32_t desire) {
  if (desire < 0 || desire >= kDesires) return;
  // The slot gets a blank plan but keeps its desire number, so a plan in desirePlans still names
  // the desire it stands for.
  CreaturePlan cleared;
  cleared.desire = desire;
  mind.plans.desirePlans[desire] = cleared;
}

// Works down a fixed order: mimicry, then obedience, a reaction or dying, which stop the decision,
// then a stored routine, and last the ordinary plans. The plans are updated even while the
// creature is busy, which is how a much stronger desire can break off a running action.
void Creature::DecideNextAction() {
  const bool busy = IsBusy();
  // Being free ends whatever held the creature: the obedience set by a routine, the player's
  // action and a reaction. Without this the test further down would keep it from deciding again.
  if (!busy) {
    actions.obedience = 0;
    mind.plans.playerAction = 0;
    if (GetReaction() != nullptr) EndReaction();
  }
  if (mind.learning.mimic.mimicking != 0) {
    if (!busy) mind.learning.MimicStep(*this);
    // IsBusy is asked afresh because the mimic step just above may have started an action since
    // the first look.
    if (mind.learning.mimic.stage < 2 && IsBusy()) return;
  }
  if (actions.obedience != 0 || GetReaction() != nullptr || dying != 0) return;
  // A routine waits in its slot until the running action is over; it never interrupts one.
  if (!busy && mind.plans.routine != CreatureWhatNext::kNone) {
    RunWhatNext();
    return;
  }
  UpdatePlans();
}

int Creature::UpdatePlans() {
  CreatureAgendaPlans& p = mind.plans;
  // With fewer than three creatures two desires are scored a turn, otherwise one, to spread the
  // work. A queue of 10 takes 5 turns or 10.
  const int32_t perTurn = CreatureCount() < 3 ? 2 : 1;
  for (int32_t n = 0; n < perTurn && p.queueCount > 0; ++n) {
    const int32_t d = p.queue[--p.queueCount];
    p.currentDesire = d;
    p.desirePlans[d] = EvaluateDesire(d);
  }
  // No plan is chosen until each queued desire has been scored, so the comparison rests on one
  // finished round.
  if (p.queueCount > 0) return 1;
  int32_t best = kDesireNone;
  float bestPriority = 0.0f;
  // A priority of 0 never wins, and on a tie the lower desire number stays.
  for (int32_t d = 0; d < kDesires; ++d)
    if (p.desirePlans[d].priority > bestPriority) {
      best = d;
      bestPriority = p.desirePlans[d].priority;
    }
  p.bestIndex = best;
  // With a running priority of 0.3 the new plan needs more than 0.6; exactly 0.6 changes nothing.
  // The margin stops the creature from swinging between two desires of about equal strength.
  if (best != kDesireNone && bestPriority > 2.0f * mind.plan.priority && p.desirePlans[best].IsValid()) {
    // Switching: the desire's responses start again from this plan, the
    // running action stops and the new one starts from its beginning.
    const CreaturePlan next = p.desirePlans[best];
    CreatureSwitchToPlan(this, next);
  }
  // The next round is queued whether or not the plan changed.
  CreatureAgenda(this).RefillQueue();
  return 1;
}

// Enters a stage, with numbers outside the table drawn to its nearest end. The stage's time starts
// at 0, its desires are activated, and the agenda is reset.
void Creature::SetDevelopmentStage(int32_t stage) {
  if (stage < 0) stage = 0;
  if (stage >= kCreatureDevelopmentPhaseCount) stage = kCreatureDevelopmentPhaseCount - 1;
  const bool leashActive = IsOnLeash();
  // From stage 5 on a creature off the leash is no longer confined. One on the leash keeps its
  // radius through the change.
  if (confinementRadius > 0.0f && !leashActive && stage > 4) confinementRadius = 0.0f;
  developmentStage = stage;
  stageCounter = 0;
  mind.desires.ActivateStage(stage);
  CreatureAgenda(this).Reset();
}

// The length of a stage in turns. An answer of 0 means that the stage has no time limit, which is
// also what an unknown kind or a stage beyond the timed ones gets.
int32_t CreatureStageTurns(int32_t kindIndex, int32_t stage) {
  if (kindIndex < 0 || kindIndex >= kCreatureDevelopmentDurationCount || stage < 0 ||
      stage >= desirebalance::kTimedStages)
    return 0;
  const int64_t seconds = CreatureDevelopmentDurationTable()[kindIndex].own.I32(
      desirebalance::kStageSeconds + 4u * static_cast<uint32_t>(stage));
  if (seconds <= 0) return 0;
  // Multiplied in 64 bits, since a large number of seconds would overflow 32; the result is then
  // capped at INT32_MAX.
  const int64_t turns = seconds * kCreatureTurnsPerSecond;
  return turns > INT32_MAX ? INT32_MAX : static_cast<int32_t>(turns);
}

void CreatureAdvanceStageTime(Creature& c) {
  // A loaded counter may already stand at the top: it stays there.
  if (c.stageCounter < INT32_MAX) ++c.stageCounter;
  // With a stage of 600 turns the 600th call moves the creature on, and SetDevelopmentStage sets
  // the counter back to 0. The last stage is never left this way, however long it lasts.
  const int32_t turns = CreatureStageTurns(c.KindIndex(), c.developmentStage);
  if (turns > 0 && c.stageCounter >= turns && c.developmentStage + 1 < kCreatureDevelopmentPhaseCount)
    c.SetDevelopmentStage(c.developmentStage + 1);
}

// Makes one desire rule by holding back nearly all the others for the given seconds, then clearing
// and focusing the chosen one. A desire number outside the range changes nothing.
void Creature::SetOnlyDesire(int32_t desire, float seconds, int keep) {
  if (desire < 0 || desire >= kDesires) return;
  CreatureDesires& desires = mind.desires;
  mind.onlyDesire = desire;
  mind.onlyDesireTurns = 0;
  // Fractions are dropped, so 2.9 becomes 2. A negative time becomes 0 before the conversion to
  // unsigned, which is not defined for values that do not fit.
  mind.onlyDesireSeconds = seconds > 0.0f ? static_cast<uint32_t>(seconds) : 0u;
  desires.SetActivated(desire, true);
  for (int32_t d = 0; d < kDesires; ++d) {
    if (d == desire) continue;
    switch (d) {
      case 9: case 15: case 16: case 18: case 23: case 30: case 35: case 38:
        break;  // never held back
      case 4: case 7: case 8: case 14:
        // These four are held back only when keep is not 0; with 0 they stay free beside the only
        // desire.
        if (keep != 0) desires.Inhibit(d, seconds);
        break;
      default:
        desires.Inhibit(d, seconds);
        break;
    }
  }
  // Desire 1 brings 16 along. It is focused first, so that the focus on desire 1 below comes last
  // and leaves 1 as the dominant desire.
  if (desire == 1) {
    desires.ClearInhibition(16);
    FocusOnDesire(16);
  }
  // An inhibition left from an earlier call would otherwise still hold back the very desire that
  // was chosen.
  desires.ClearInhibition(desire);
  FocusOnDesire(desire);
}

void Creature::ClearOnlyDesire() {
  // An owned creature keeps its only desire unless its owner's leash is in
  // mode 2 (the mode that leaves the creature its own choices).
  if (Owner() != nullptr && CurrentGame().Leash().LeashMode(OwnerNumber()) != 2) return;
  // The desire changes are undone only if an only desire was set, so a call without one leaves
  // other inhibitions alone.
  if (mind.onlyDesire != kNoDesire) mind.desires.ClearDesireChanges();
  mind.onlyDesire = kNoDesire;
}

// Makes the desire dominant, fills its sources and activates it. It does not lift an inhibition,
// so SetOnlyDesire does that beforehand.
void Creature::FocusOnDesire(int32_t desire) {
  if (desire < 0 || desire >= kDesires) return;
  mind.desires.SetDominant(desire);
  mind.desires.FillSources(desire);
  mind.desires.SetActivated(desire, true);
}

void Creature::RaiseSourceWithHelp(int32_t source) {
  CreatureDesireSource* rec = mind.desires.FindSource(source);
  if (rec == nullptr) return;
  const int32_t d = CreatureDesiresOwnDesire(source);
  // For a desire that is not active the source stays as it is and no help is given.
  if (!mind.desires.IsActivated(d)) return;
  // The amount comes from the creature's kind. Without a kind it is 0, and the help is still
  // given.
  mind.desires.AddToSource(source, Kind() != nullptr ? Kind()->own.F32(desirebalance::kKindSourceRaise) : 0.0f);
  creaturehelp::GiveHelp(*this, 0, source, nullptr, nullptr, false);
}

void Creature::NoticeTarget(GameThing* belief) { CreatureNoticeTarget(this, CreatureFindBelief(*this, belief)); }

// Corrects where the creature remembers its plan's objects. When it looked at the cell and did not
// see the thing there, the remembered place is out of date and is replaced by the thing's present
// position.
void Creature::RefreshPlanObjectPositions(int firstSeen, int secondSeen) {
  // (The flags say, for the object and then the second object, whether its
  // cell was looked at in the last sweep and whether it was seen there.)
  const CreatureVisionState& v = mind.visionState;
  const CreatureBelief* objects[2] = {mind.plan.objectBelief, mind.plan.secondBelief};
  // Despite their names both parameters concern the first object: firstSeen says whether its cell
  // was looked at, secondSeen whether the object was seen there. The second object's pair comes
  // from the vision state.
  const int cellSeen[2] = {firstSeen, v.secondObjectCellSeen};
  const int seen[2] = {secondSeen, v.secondObjectSeen};
  for (int i = 0; i < 2; ++i) {
    const CreatureBelief* b = objects[i];
    if (b == nullptr || b->thing == nullptr || cellSeen[i] != 1 || seen[i] != 0) continue;
    // While an agenda part is under way and the body moves, the remembered place is left alone.
    if (agenda.part != 0 && body.moveState != 0) continue;
    // A thing that is no longer in the map has no position worth remembering.
    if (b->thing->IsInMap() == 0) continue;
    if (CreatureBelief* listed = mind.beliefs->List(1).Find(b->thing)) listed->remembered = b->thing->position;
  }
}

// There is one slot: a routine stored before the last one has run replaces it. RunWhatNext takes
// it out again when the creature is free.
void Creature::StoreWhatNext(CreatureWhatNext routine, GameThing* object, int32_t integer, const TW3DVector& point) {
  CreatureAgendaPlans& p = mind.plans;
  p.routine = routine;
  p.routineObject = object;
  p.routineInteger = integer;
  p.routinePoint = point;
}

// Settles a finished action in two steps. The practice and the bodily effects count for any valid
// plan; the desire is satisfied only if the action was the creature's own or the player's.
void Creature::OnLastSubActionFinished() {
  const CreaturePlan& plan = mind.plan;
  if (!plan.IsValid()) return;
  if (plan.action > 0 && plan.action < CreatureChoiceState::kActions) mind.choice.previousActions[plan.action] = 0;
  CreatureNoteActionPerformed(*this, plan.action);
  physique.AfterAction(*this, plan.action);
  // Obedience without a player's action marks something forced, such as a what-to-do-next routine.
  // It was not done for the desire, so the desire stays as it was.
  if (actions.obedience != 0 && mind.plans.playerAction == 0) return;
  CreatureDesires& desires = mind.desires;
  const int32_t d = plan.desire;
  // The sources are reset and the desire satisfied only when its period is due.
  if (desires.PeriodDue(d)) {
    desires.ResetSources(d);
    desires.SatisfyByAction(plan.action);
  }
  CreatureTownDesireOnComplete(this, plan);
  switch (d) {
    // Some desires rest after being acted on, for 60 or 120 seconds, so that they do not win again
    // at once.
    case 7: case 17: desires.Inhibit(d, 60.0f); break;
    case 9: case 19: case 20: desires.Inhibit(d, 120.0f); break;
    case 8: desires.Suppress(d, 1.3f); break;
    default: break;
  }
}

// ---- the what-to-do-next routines ----

void Creature::RunWhatNext() {
  CreatureAgendaPlans& p = mind.plans;
  // The slot is copied and emptied before the routine runs. A routine stored during the run
  // therefore survives, and the one now running is not started twice.
  const CreatureWhatNext routine = p.routine;
  GameThing* object = p.routineObject;
  const int32_t integer = p.routineInteger;
  const TW3DVector point = p.routinePoint;
  p.routine = CreatureWhatNext::kNone;
  p.routineObject = nullptr;
  GameThing* self = mind.selfBelief;
  CreatureAgenda queue(this);
  switch (routine) {
    case CreatureWhatNext::kAfterFright: {
      // One outcome of three runs away; the other two stay frightened on the spot.
      const int32_t action =
          GameRand(3, kSource, __LINE__) == 0 ? kActionRunAwayFromPlayer : kActionBeFrightenedOnTheSpot;
      ForceAction(5, object, action, object, nullptr, 1, 1);
      break;
    }
    case CreatureWhatNext::kScratch:
      ForceAction(6, object, kActionScratch, object, nullptr, 1, 1);
      break;
    case CreatureWhatNext::kCommunicate:
      ForceAction(18, self, kActionCommunicateState, self, nullptr, 1, 1);
      // ForceAction comes first to set the plan. Clearing the agenda after it leaves only the
      // routine's own steps to be played; several routines below follow the same order.
      agenda.Clear();
      queue.Add(kSubActionIndividualAction, SubArgument::Integer(55));
      break;
    case CreatureWhatNext::kCommunicateGesture: {
      ForceAction(18, self, kActionCommunicateState, self, nullptr, 1, 1);
      agenda.Clear();
      switch (GameRand(4, kSource, __LINE__)) {
        case 0:
          // An equal value of desires 1 and 2 takes the first gesture. Otherwise one of two others
          // is drawn.
          if (mind.desires.value[1] >= mind.desires.value[2])
            queue.Add(kSubActionIndividualAction, SubArgument::Integer(61));
          else
            queue.Add(kSubActionIndividualAction,
                       SubArgument::Integer(GameRand(2, kSource, __LINE__) == 1 ? 222 : 53));
          break;
        case 1: queue.Add(kSubActionIndividualAction, SubArgument::Integer(56)); break;
        case 2: queue.Add(kSubActionIndividualAction, SubArgument::Integer(219)); break;
        default:
          // Looks at the camera for 1 second plus a random part of up to 1 more.
          queue.AddFinal(kSubActionLookAtCamera,
                          SubArgument::Integer(Turns(1.0f + GameFloatRand(1.0f, kSource, __LINE__))));
          break;
      }
      break;
    }
    case CreatureWhatNext::kDance: {
      // The draw is made only when the integer is above 8, because && stops at the first false.
      // Swapping the two tests would use up a random number in the other cases too.
      if (integer > 8 && GameRand(8, kSource, __LINE__) == 0) {
        GameThing* best = BestObjectOfAnyType(this, 0, kActionDanceWithVillagers);
        // Without a best object the break is not reached and the creature practises the dance
        // instead.
        if (best != nullptr) {
          StartPlan(CreaturePlan(0, kActionDanceWithVillagers, best, best, nullptr, 1.0f), 1, 1);
          break;
        }
      }
      ForceAction(9, object, kActionPracticeDance, object, nullptr, 1, 1);
      break;
    }
    case CreatureWhatNext::kGetHigh: {
      // The action is only a frame: the agenda is cleared and a long chain of looks, gestures,
      // waits and talk is queued in its place. The random draws decide which optional steps join,
      // so their order is part of the result.
      ForceAction(34, self, kActionGetHigh, self, nullptr, 1, 1);
      agenda.Clear();
      auto individual = [&](int32_t n) { queue.Add(kSubActionIndividualAction, SubArgument::Integer(n)); };
      auto wait = [&](float s) { queue.Add(kSubActionWait, SubArgument::Integer(Turns(s))); };
      auto look = [&](float s) { queue.Add(kSubActionLookAtCamera, SubArgument::Integer(Turns(s))); };
      auto talk = [&]() { queue.Add(kSubActionTalk, SubArgument::Integer(0)); };
      look(3.0f);
      talk();
      look(2.0f);
      wait(3.1f);
      individual(218);
      if (GameRand(2, kSource, __LINE__) == 0) individual(55);
      individual(63);
      wait(1.1f);
      if (GameRand(2, kSource, __LINE__) == 0) individual(220);
      individual(63);
      if (GameRand(2, kSource, __LINE__) == 0) {
        TW3DVector spot;
        // If no clear spot four radii wide is found, only the walk and the static action are left
        // out; the gestures after them are still queued.
        if (FindClearSpot(this, 4.0f * GetRadius(), &spot)) {
          queue.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(spot, 1.0f));
          queue.Add(kSubActionStaticAction,
                     SubArgument::IntegerAndFloat(38, 10.0f + GameFloatRand(5.0f, kSource, __LINE__)));
        }
        individual(56);
        individual(61);
        if (GameRand(2, kSource, __LINE__) == 0)
          individual(56);
        else
          individual(219);
      }
      look(3.0f);
      talk();
      individual(218);
      break;
    }
    case CreatureWhatNext::kFailedAttempt:
      ForceAction(18, object, kActionCommunicateState, object, nullptr, 1, 1);
      agenda.Clear();
      queue.Add(kSubActionIndividualAction, SubArgument::Integer(73));
      if (GameRand(2, kSource, __LINE__) == 0) {
        queue.Add(kSubActionIndividualAction, SubArgument::Integer(56));
        // Half of the failed attempts also raise source 48, by a random amount of up to 0.3.
        mind.desires.AddToSource(48, GameFloatRand(0.3f, kSource, __LINE__));
      }
      break;
    case CreatureWhatNext::kLearntResponse: {
      CreaturePlan learnt;
      // A learnt plan whose target is the creature itself is refused. Leaving here starts nothing.
      if (!LearntPlan(this, &learnt) || !learnt.IsValid() || learnt.target == self) break;
      if (learnt.action == kActionEatObjectInHand) learnt.action = 11;  // EatAlive
      learnt.priority = 1.0f;
      // Validity is tested again because the action may have been replaced since the first test.
      if (CreatureCanDoAction(this, learnt, learnt.action) && learnt.IsValid()) StartPlan(learnt, 1, 1);
      break;
    }
    case CreatureWhatNext::kHeldObject:
      RunObjectInHand(object);
      break;
    case CreatureWhatNext::kWorshipSiteGift: {
      int32_t action = 0;
      // Both tests run, so when both gifts are known the second one wins. When neither is known no
      // action is forced.
      if (KnowsWorshipSiteGift(this, 0)) action = kActionPutFishByWorshipSite;
      if (KnowsWorshipSiteGift(this, 1)) action = kActionCastMagicFoodByWorshipSite;
      if (action != 0) ForceAction(24, object, action, object, nullptr, 1, 1);
      break;
    }
    case CreatureWhatNext::kWalkToPoint: {
      ForceAction(24, self, kActionMoveToPos, self, nullptr, 1, 1);
      agenda.Clear();
      // The creature may stop within its own height of the point, but never closer than 8 is asked
      // for: a height of 5 gives 8, a height of 12 gives 12.
      float radius = GetDisplayHeight();
      if (radius < 8.0f) radius = 8.0f;
      queue.Add(kSubActionMoveToPos, SubArgument::PointAndFloat(point, radius));
      break;
    }
    case CreatureWhatNext::kCopyPlayerSpell:
      CopyPlayerSpell(object, integer);
      break;
    default:
      break;
  }
  // Set after each routine, also one that started nothing. It keeps DecideNextAction from updating
  // plans while the routine plays, and it is cleared there as soon as the creature is free.
  actions.obedience = 1;
}

// Tries three uses of the held thing in order: cast it if it is a miracle's seed and the creature
// is past stage 7, use it in the waiting second plan, or else pick among examining, eating and
// throwing by desire.
void Creature::RunObjectInHand(GameThing* held) {
  if (held == nullptr) return;
  CreatureDesires& desires = mind.desires;
  int32_t magicType = 0;
  if (developmentStage > 7 && HeldSeedMagicType(held, &magicType)) {
    // The seed's miracle and the desire it serves.
    const int32_t desire = MagicTypeDesire(magicType);
    const int32_t action =
        desire == 1 ? kActionCastOneOffSpellInHandCompassionate : kActionCastOneOffSpellInHandAggressive;
    // Miracle types up to 25 are cast at an object that has to be found; higher ones are cast on
    // the creature itself.
    GameThing* object = magicType <= 25 ? BestObjectOfAnyType(this, desire, action) : mind.selfBelief;
    CreaturePlan plan(desire, action, object, object, nullptr, 1.0f);
    if (plan.IsValid()) {
      StartPlan(plan, 1, 1);
      return;
    }
  }
  CreaturePlan& second = mind.plans.secondPlan;
  auto* heldThing = dynamic_cast<GameThingWithPos*>(held);
  if (second.IsValid() && heldThing != nullptr && CreatureActionTargetFits(this, second.action, heldThing)) {
    // A copy is changed, so the stored second plan does not take on the held thing.
    CreaturePlan plan = second;
    plan.desireObject = held;
    StartPlan(plan, 1, 1);
    return;
  }
  // Examining, eating, stroking (never compared) and throwing the object.
  struct Pair {
    int32_t desire, action;
  };
  const Pair pairs[] = {{6, kActionExamineObjectInHand},
                        {4, kActionEatObjectInHand},
                        {1, kActionStrokeObjectInHand},
                        {30, kActionThrowObjectInHand}};
  int32_t winner = -1;
  float best = 0.0f;
  float highestValue = 0.0f;
  for (int32_t i = 0; i < 4; ++i) {
    if (i == 2) continue;
    const float v = desires.value[pairs[i].desire];
    // The highest value is noted before the spat-out test, so a strong wish to eat still counts
    // towards the 0.1 limit below even when eating itself is ruled out.
    if (v > highestValue) highestValue = v;
    if (i == 1 && LearnerCounter(this, held) != 0) continue;  // spat out before
    const float product = v * HeldObjectScore(this, pairs[i].desire, held);
    // With scores of 1 and values of 0.3 for examining, 0.5 for eating and 0.2 for throwing,
    // eating wins. On a tie the earlier entry stays.
    if (product > best) {
      best = product;
      winner = i;
    }
  }
  // When no desire reaches 0.1 the comparison means little and the creature just examines the
  // thing. Values of 0.05 throughout end here, even though a winner was found.
  if (winner < 0 || highestValue < 0.1f) {
    // Stand-in: an object examined before would go to the direct command's choice, which is not built; every
    // object is examined. Replaced by: Creature::DirectAtObject.
    if (LearnerCounter(this, held) != 0) return;
    winner = 0;
  }
  ForceAction(pairs[winner].desire, held, pairs[winner].action, held, nullptr, 1, 1);
}

// ---- saving ----

namespace {

// Saves, loads or hashes one plan. The order of the fields is the saved layout, so moving one
// makes existing saves unreadable.
void ArchivePlan(GameArchive& ar, CreaturePlan& plan) {
  ar.Field(plan.desire);
  ar.Field(plan.action);
  ar.Thing(plan.desireObject);
  ar.Thing(plan.target);
  ar.Thing(plan.extra);
  ar.Fields(plan.priorities);
  ar.Field(plan.priority);
  if (!ar.Reading()) return;
  // A blank plan is allowed, so kDesireNone and an action of -1 pass. Other values outside the
  // tables fail the archive.
  if (plan.desire < 0 || plan.desire > kDesireNone || plan.action < -1 || plan.action >= kCreatureActionCount)
    ar.Fail("creature desire plan " + std::to_string(plan.desire) + " / action " + std::to_string(plan.action) +
            " is out of range");
}

}  // namespace

// Carries the mind's decision state through the archive in a fixed order, the same for reading and
// writing. Range checks run only when reading.
void Creature::ArchiveMind(GameArchive& ar) {
  mind.desires.Archive(ar);
  CreatureAgendaPlans& p = mind.plans;
  for (CreaturePlan& plan : p.desirePlans) ArchivePlan(ar, plan);
  ar.Field(p.bestIndex);
  ar.Field(p.currentDesire);
  ar.Count(p.queueCount, CreatureAgendaPlans::kQueueSize, "creature desire queue");
  // The loop ends at the first failure, so a refused count cannot lead it past the queue's array.
  for (int32_t i = 0; i < p.queueCount && ar.Ok(); ++i) {
    ar.Field(p.queue[i]);
    // UpdatePlans uses these entries as indices into desirePlans, so kDesireNone is not allowed
    // here, although bestIndex and currentDesire may hold it.
    if (ar.Reading() && (p.queue[i] < 0 || p.queue[i] >= kDesires)) ar.Fail("creature desire queue entry is not 0..39");
  }
  ArchivePlan(ar, p.secondPlan);
  ar.Vector(p.moveTarget);
  ar.Field(p.playerAction);
  ar.Field(p.sufficientlyCompleted);
  ar.Field(p.townRefreshTurn);
  ar.Thing(p.totemTown);
  ar.Field(p.totemSpell);
  ar.Thing(p.totemObject);
  // Goes through a plain integer, so that an unknown number can be refused before it is turned
  // into a routine.
  int32_t routine = static_cast<int32_t>(p.routine);
  ar.Field(routine);
  ar.Thing(p.routineObject);
  ar.Vector(p.routinePoint);
  ar.Field(p.routineInteger);
  CreatureAttitudeToPlayer& a = mind.attitude;
  ar.Field(a.ignoredTurns);
  ar.Field(a.sinceInteractionTurns);
  ar.Field(a.handActivity);
  ar.Field(a.niceness);
  ar.Field(physique.temperature);
  ar.Field(physique.fifthValue);
  ar.Field(a.eatenAlive);
  for (int32_t* v : {&mind.physiqueDisplay, &mind.vision, &mind.decisionsSuspended, &mind.townDesire,
                     &mind.townDesirePosition, &mind.townDesireTracking, &mind.spareOwnThings,
                     &mind.lastFlyingReactionTurn, &mind.lastCrushedReactionTurn})
    ar.Field(*v);
  ar.Field(mind.townDesireValue);
  ar.Field(mind.townDesireRepeats);
  // Writing and hashing end here; the rest only checks and takes over what was read.
  if (!ar.Reading() || !ar.Ok()) return;
  if (routine < 0 || routine >= static_cast<int32_t>(CreatureWhatNext::kCount)) {
    ar.Fail("creature what-to-do-next routine " + std::to_string(routine) + " is unknown");
    return;
  }
  p.routine = static_cast<CreatureWhatNext>(routine);
  if (p.bestIndex < 0 || p.bestIndex > kDesireNone || p.currentDesire < 0 || p.currentDesire > kDesireNone ||
      mind.onlyDesire < 0 || mind.onlyDesire > kDesireNone)
    ar.Fail("creature mind desire number is not 0..40");
}
