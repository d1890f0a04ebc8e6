// The game's animation table (the frames of each animation of the balance
// data).
// Contract: main (game) thread. GAME STATE. Not built: the game state
// installs the stand-in (AnimationTableStandIn), in which every animation has
// no frame (an animation counts as played through at once).
#pragma once

#include <cstdint>

class AnimationTable {
 public:
  virtual ~AnimationTable() = default;

  // The frames of an animation of the game's animation table (none: 0, so
  // an animation counts as played through at once).
  virtual int32_t AnimationFrameCount(int32_t animation) = 0;
};
