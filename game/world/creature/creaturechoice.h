// How the creature's mind chooses: for a desire, the target among its
// beliefs, the action among the desire's candidates, the objects the action
// works on, their scores and the plan's priority; the tests a belief must
// pass to be a target, an object or a second object; the switch to a better
// plan; and the desire and action a given thing calls for.
// Contract: main (game) thread, inside the game turn. The scores read the
// mind's saved state and its beliefs only; ties go by the beliefs' list
// order and the candidates' table order, alike on every machine. GAME STATE.
#pragma once

#include <cstdint>

class Creature;
class GameThing;
class GameThingWithPos;
struct CreatureBelief;
struct CreaturePlan;

// The factor that gives a plan whose scores all stand at 0.1 its desire's
// value as its priority: (1 / 0.1)^5 in single precision.
inline constexpr float kPlanPriorityScale = 99999.9921875f;
inline constexpr int32_t kChoiceCandidates = 30;
inline constexpr int32_t kChoiceAttempts = 40;

// ---- the tests ----
// The thing may be the desire's target (never the creature itself).
bool CreatureIsMindTarget(Creature* c, int32_t desire, GameThing* thing);
// The action may work on the thing (not the held thing when the action
// forbids it; then the action's object test).
bool CreatureObjectSuitsAction(Creature* c, GameThing* thing, int32_t action);
// The thing may be the action's second object.
bool CreatureSecondSuitsAction(Creature* c, GameThing* thing, int32_t action);
// The belief may be the desire's object now / the action's second object.
bool CreatureIsUsableObject(Creature* c, CreatureBelief* b, int32_t desire);
bool CreatureIsUsableSecondObject(Creature* c, CreatureBelief* b, int32_t action);
// The action's own can-do test, for the tests the mind answers (1: yes).
int CreatureMindCanDo(Creature* c, const CreaturePlan& plan, int32_t action);
// Whether the action works on an object at all.
bool CreatureActionUsesObject(int32_t action);

// ---- the scores ----
float CreatureTargetScore(Creature* c, CreatureBelief* b, int32_t desire);
float CreatureObjectScore(Creature* c, CreatureBelief* b, int32_t desire);
float CreatureDistanceFactor(Creature* c, CreatureBelief* b, int32_t desire);
float CreatureNoveltyBonus(const Creature& c, int32_t action);
// 0 for an invalid plan; else the product of min(action score, 0.01), the
// object score, the desire's value, the target and second-object scores
// (0.1 each when missing) and kPlanPriorityScale.
float CreaturePlanPriority(const Creature& c, const CreaturePlan& plan);
// The mind notices a container: sources 1, 3 and 7 gain 0.5 each when the
// belief scores above 0.1 as a target of the source's desire.
void CreatureNoticeTarget(Creature* c, CreatureBelief* b);

// ---- the choice ----
// The plan of the desire as the mind sees it now (the desire's old plan
// with priority 0 when the desire is not possible now).
CreaturePlan CreatureEvaluateDesire(Creature* c, int32_t desire);
// The best object belief of the type (24: any) for the plan's action, its
// score written to the plan; false when none scores above 0.
bool CreatureFindObjectForPlan(Creature* c, CreaturePlan* plan, int32_t type);
// The best second object for the action (null with score 0.1 when the
// action takes none); false when one is needed and none is found.
bool CreatureFindSecondObject(Creature* c, int32_t desire, int32_t action, CreatureBelief* object,
                              CreatureBelief** out, float* score);
// Stops the running action and starts the better plan; the best index and
// current desire then return to none.
void CreatureSwitchToPlan(Creature* c, const CreaturePlan& best);
// The desire and action a given target and object call for; false when no
// attempt gives a valid plan.
bool CreatureChooseDesireForObject(Creature* c, CreatureBelief* target, CreatureBelief* object, CreaturePlan* plan);
// The desire whose plan would take the belief as its target (40: none).
int32_t CreatureDesireForObject(Creature* c, CreatureBelief* b, const bool tried[40]);
// A completed plan of desire 1 for a town: the town desire it served stays
// while the town still wants it more than when chosen (a few rounds at
// most), else the town's next wanted desire is chosen.
void CreatureTownDesireOnComplete(Creature* c, const CreaturePlan& plan);
// A plan's three beliefs with their things filled in beside them.
void CreatureSetPlanBeliefs(Creature* c, CreaturePlan* plan, CreatureBelief* target, CreatureBelief* object,
                            CreatureBelief* second);
