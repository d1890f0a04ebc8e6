// How long a creature stays in each development stage: the first six stages
// last the seconds the kind's duration record gives them; a stage of no
// length, or a later one, is left only when something sets another stage.
#pragma once

#include <cstdint>

class Creature;

namespace desirebalance {
// Per creature kind (CreatureDevelopmentDurationEntry): six whole seconds,
// from stage 0.
inline constexpr uint32_t kStageSeconds = 32;
inline constexpr int32_t kTimedStages = 6;
}  // namespace desirebalance

// The turns a creature of the kind (its index in the creature records) spends
// in the stage before the next one is set; 0: the kind does not time it.
int32_t CreatureStageTurns(int32_t kindIndex, int32_t stage);

// One turn more in the creature's stage; a timed stage whose time is up sets
// the next stage.
void CreatureAdvanceStageTime(Creature& c);
