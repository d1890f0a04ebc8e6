// The one road by which anything makes the creature act now: a plan
// (desire, objects, action) started at once with Creature::StartPlan, usually
// through Creature::ForceAction; and the small valuations the mind's own
// choice reads (an object's value for a desire, an action's preference, the
// per-action liking) with the learning record of a started action.
// Contract: main (game) thread, inside the game turn. GAME STATE: the
// creature's plan, liking and flags are saved with it (creatureactions.h).
#pragma once

#include <cstdint>

class Creature;
class GameThing;

// The priority of a forced plan: the largest float.
inline constexpr float kForcedPlanPriority = 3.4028235e38f;

// What the learning code keeps of a started action and the player's
// feedback to it: the context's five situation words, then the feedback.
struct CreatureLearningRecord {
  int32_t words[6] = {};
  static CreatureLearningRecord Make(const int32_t context[5], int32_t feedback);
};

// The liking of each action from its balance record (the mind's start).
void InitActionLiking(float* liking);

// The object's value for the desire in [0, 1].
float GetDesireValueOfObject(Creature* creature, int32_t desire, GameThing* object);
