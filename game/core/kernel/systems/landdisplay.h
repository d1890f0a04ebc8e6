// The steps a land load runs that belong to the land's display: the sky, hand
// light, map sectors, route steepness, terrain materials and the ambient
// sound map. Each runs after the land's ground is in, or before it goes. And
// the land as this machine draws it under the local hand: its height, its
// normal and its colour at a point.
// Contract: main (game) thread. LOCAL: headless the game state installs
// NoLandDisplay (explicitly none); the drawn game installs the land display.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class LandDisplaySteps {
 public:
  virtual ~LandDisplaySteps() = default;

  virtual void AfterLandLoad() = 0;

  virtual void BeforeLandUnload() = 0;

  // ---- the land under the local hand (world units) ----
  virtual float GroundHeight(float x, float z) = 0;
  virtual TW3DVector GroundNormal(float x, float z) = 0;
  virtual uint32_t GroundColour(float x, float z) = 0;
};
