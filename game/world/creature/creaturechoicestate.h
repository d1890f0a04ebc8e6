// What the action choice remembers between turns: for each action the turns
// the creature has spent on other actions of the same desire since it last
// did this one (the novelty of doing it again), and for each desire the
// scores its candidate actions got at their last evaluation.
// Contract: main (game) thread; the mind owns it. GAME STATE: saved and
// hashed with the creature.
#pragma once

#include <cstdint>

class GameArchive;

struct CreatureChoiceState {
  static constexpr int32_t kActions = 328;
  static constexpr int32_t kDesires = 40;
  static constexpr int32_t kCandidates = 30;
  struct Candidate {
    float actionScore = 0.0f;
    float novelty = 0.0f;
    int32_t considered = 0;
  };
  int32_t previousActions[kActions] = {};
  Candidate candidates[kDesires][kCandidates] = {};
  void Archive(GameArchive& ar);
};
