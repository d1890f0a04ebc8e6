// The steps a land load runs that belong to the land's display: the sky, hand
// light, map sectors, route steepness, terrain materials and the ambient
// sound map. Each runs after the land's ground is in, or before it goes.
// Contract: main (game) thread. LOCAL: headless the game state installs
// NoLandDisplay (explicitly none); the drawn game installs the land display.
#pragma once

#include <cstdint>

class LandDisplaySteps {
 public:
  virtual ~LandDisplaySteps() = default;

  virtual void AfterLandLoad() = 0;

  virtual void BeforeLandUnload() = 0;
};
