// The game's animation table (the frames, length and stride of each
// animation of the world's animation pack).
// Contract: main (game) thread. GAME STATE. The game state installs the
// provider that reads the world's pack, PackAnimationTable
// (game/core/state/packanimationtable.h); AnimationTableStandIn answers for
// a world without animations (no frame: an animation counts as played
// through at once; no length and no stride).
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
  // How long one play of the animation lasts on screen (milliseconds; 0 for
  // none).
  virtual int32_t AnimationLength(int32_t animation) = 0;
};
