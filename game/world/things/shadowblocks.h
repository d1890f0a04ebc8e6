// The landscape blocks under a fixed thing's shadow, marked for re-texturing
// whenever the thing enters or leaves the map, for an engine that bakes the
// shadows of things into the ground's textures.
// Contract: main (game) thread. Local-only: the marks go to the drawing
// side's baker and never feed game state. Without a baker (our engine draws
// shadows each frame and bakes none) nothing is marked.
#pragma once

#include <cstdint>

class Object;

class ShadowBaker {
 public:
  virtual ~ShadowBaker() = default;
  // The light's ground shift per unit of height (x and z).
  virtual void LightSlope(float* lx, float* lz) = 0;
  // The block (0..31 each way) is to have its texture rebuilt; a block
  // that does not exist is passed over by the baker.
  virtual void MarkBlock(int32_t blockX, int32_t blockZ) = 0;
};
void SetShadowBaker(ShadowBaker* baker);  // null: shadows are not baked

// The block rectangle (inclusive) under the thing's shadow for a light
// slope: its mesh box at its standard placement, each corner carried to the
// ground along the light; false without a display object.
bool ShadowBlockRect(Object* thing, float lx, float lz, int32_t* x0, int32_t* z0, int32_t* x1, int32_t* z1);
void MarkShadowBlocks(Object* thing);
