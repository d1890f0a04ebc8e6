#include "game/world/creature/creaturelearning.h"

#include "game/core/kernel/gamearchive.h"

// Stand-in: no tree has learned anything, so every thing rates neutral (0, weight 0.1); every skill is known and
// no decision is recorded. Replaced by: the decision trees, the lessons and the known actions.
float CreatureLearningTree::Rate(const CreatureAttributeList& /*attributes*/) const { return 0.0f; }

float CreatureLearningTree::RatingToWeight(float /*rating*/) { return 0.1f; }

void CreatureLearning::Archive(GameArchive& /*ar*/) {}

bool CreatureKnowsSkill(const Creature& /*c*/, int32_t /*skill*/) { return true; }

void CreatureRecordDecision(Creature& /*c*/, int32_t /*source*/, int32_t /*indirect*/) {}
