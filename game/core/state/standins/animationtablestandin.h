// AnimationTableStandIn: the answers of AnimationTable (game/core/kernel/systems/animations.h) for a world
// without animations: an animation has no frame, no length and no stride. The game state installs the world's
// pack (PackAnimationTable, game/core/state/packanimationtable.h) over it; it is kept for the tests of one
// module.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/animations.h"

class AnimationTableStandIn : public AnimationTable {
 public:
  int32_t AnimationFrameCount(int32_t /*animation*/) override { return 0; }
  float AnimationStride(int32_t /*animation*/) override { return 0.0f; }
  int32_t AnimationLength(int32_t /*animation*/) override { return 0; }
};
