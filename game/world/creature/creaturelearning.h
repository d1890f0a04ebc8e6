// What the creature learns: for each desire a tree rating the things it may
// aim at and one rating the things it may act on, the lessons they are
// built from, the skills and magic it knows, and the record of each
// decision it takes so the player's feedback can be credited to it.
// Contract: main (game) thread; the mind owns its learning. GAME STATE:
// saved with the mind and in its file.
#pragma once

#include <cstdint>

#include "game/world/creature/creatureattribute.h"

class Creature;
class GameArchive;

// One learned tree. Rate answers a feedback value in [-1, 1] for a thing's
// attributes (0 untaught); RatingToWeight turns it into the weight the
// action choice multiplies a score by (0.1 for a neutral rating).
class CreatureLearningTree {
 public:
  float Rate(const CreatureAttributeList& attributes) const;
  static float RatingToWeight(float rating);
};

class CreatureLearning {
 public:
  static constexpr int32_t kDesires = 40;
  // Learning kind 0: the target-choice tree of a desire; 1: its
  // object-choice tree.
  CreatureLearningTree& TargetTree(int32_t desire) { return trees_[desire]; }
  CreatureLearningTree& ObjectTree(int32_t desire) { return trees_[kDesires + desire]; }
  const CreatureLearningTree& TargetTree(int32_t desire) const { return trees_[desire]; }
  const CreatureLearningTree& ObjectTree(int32_t desire) const { return trees_[kDesires + desire]; }
  void Archive(GameArchive& ar);

 private:
  CreatureLearningTree trees_[2 * kDesires];
};

// Whether the creature knows the normal skill (6: none, always known).
bool CreatureKnowsSkill(const Creature& c, int32_t skill);
// The decision of the plan that just started, recorded for learning: its
// desire's dominant source, whether it was started indirectly.
void CreatureRecordDecision(Creature& c, int32_t source, int32_t indirect);
