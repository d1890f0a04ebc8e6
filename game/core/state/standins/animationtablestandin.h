// AnimationTableStandIn: the stand-in of AnimationTable (game/core/kernel/systems/animations.h), the answers of a
// world without animations. The stand-ins' binding installs it; the game state puts its PackAnimationTable over it,
// and tests of one module keep it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/animations.h"

class AnimationTableStandIn : public AnimationTable {
 public:
  int32_t AnimationFrameCount(int32_t /*animation*/) override { return 0; }
  float AnimationStride(int32_t /*animation*/) override { return 0.0f; }
  int32_t AnimationLength(int32_t /*animation*/) override { return 0; }
};
