// AnimationTableStandIn: the stand-in of AnimationTable (game/core/kernel/systems/animations.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/animations.h"

// Stand-in: an animation has no frame and no stride. Replaced by: the balance's animation table.
class AnimationTableStandIn : public AnimationTable {
 public:
  int32_t AnimationFrameCount(int32_t /*animation*/) override { return 0; }
  float AnimationStride(int32_t /*animation*/) override { return 0.0f; }
};
