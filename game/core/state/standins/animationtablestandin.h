// AnimationTableStandIn: the stand-in of AnimationTable (game/core/kernel/systems/animations.h), the answers of a
// world without animations. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/animations.h"

// Stand-in: an animation has no frame, no length and no stride. Replaced by: the game state's PackAnimationTable
// (game/core/state/packanimationtable.h), once the two computer gods' skirmish keeps each god in play with it.
class AnimationTableStandIn : public AnimationTable {
 public:
  int32_t AnimationFrameCount(int32_t /*animation*/) override { return 0; }
  float AnimationStride(int32_t /*animation*/) override { return 0.0f; }
  int32_t AnimationLength(int32_t /*animation*/) override { return 0; }
};
