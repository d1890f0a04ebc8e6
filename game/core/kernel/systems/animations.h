// The game's animation table (the frames of each animation of the balance
// data).
// Contract: main (game) thread. GAME STATE. Not built: the game state
// installs the stand-in (AnimationTableStandIn), in which every animation has
// no frame (an animation counts as played through at once) and no stride.
#pragma once

#include <cstdint>

class AnimationTable {
 public:
  virtual ~AnimationTable() = default;

  // The frames of an animation of the game's animation table (none: 0, so
  // an animation counts as played through at once).
  virtual int32_t AnimationFrameCount(int32_t animation) = 0;
  // How far one play of the animation carries the body at scale 1 (world
  // units; 0 for none).
  virtual float AnimationStride(int32_t animation) = 0;
};
