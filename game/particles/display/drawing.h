// Drawing of render particles: once per frame each running effect walks its
// collections and atoms, builds a draw record per visible atom (its state
// interpolated between the last two steps, its colour, alpha and animation
// frame) and hands it to the render particle; the frame's light maps and
// shadows are handled after the scene.
//
// Contract: main thread, inside the frame's render pass. Drawing never
// changes the simulation: it reads atoms and writes only engine records,
// draw-only state and the counters below. Local-only.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/matrix.h"

// What the last frames drew (for checks and the benchmark).
struct PSysDrawStats {
  int32_t atomsDrawn = 0;
  int32_t spritesDrawn = 0;
  int32_t meshesDrawn = 0;
  int32_t chainsDrawn = 0;
  // The last chain drawn: its vertex and index counts.
  int32_t lastChainVertices = 0;
  int32_t lastChainIndices = 0;
  int32_t lightMapsQueued = 0;
};
PSysDrawStats& PSysDrawStatistics();

// After the scene of each frame: the light-map level (the screen-cover level
// 0..190 from the fade), then the frame lists emptied.
void RenderLightMapsAndShadows();
int32_t LightMapLevel();
// The particle system's step after the scene of each frame.
void PSysEndFrame();

// Turns rows and translation about y: x' = c x - s z, z' = s x + c z.
void RotateMatrixAboutY(TW3DMatrix* matrix, float angle);

// The current draw's sort switch and manager alpha (valid while a manager draws).
bool PSysDrawSortEach();
uint8_t PSysDrawManagerAlpha();
