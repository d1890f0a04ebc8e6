// The environment-mapped drawers' shared rules: the second-stage mode a
// material's flags choose, the mapping of a normal to a point of the
// environment picture, and the reflection wobble refreshed once a frame. The
// drawers themselves are declared with TW3DPrimitive (tw3dlib/mesh/mesh.h);
// their inputs are the draw state's environment fields (draw_state.h).
//
// Contract: game thread only, like the rest of the pipeline. Local-only.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"

namespace TW3DRender {

// The second-stage mode of bits 5-7 of a material's flags (1: one stage).
int EnvSecondStageMode(int index);

// (c + 1) x 255/512: a mapping coordinate in -1..1 to the picture, kept
// inside [0.0019, 0.998].
inline float EnvCoord(float c) { return (c + 1.0f) * 0.498046875f; }

// The latitude-longitude picture's point of a unit reflection vector.
void SphereMapCoords(float rx, float ry, float rz, float* u, float* v);

// The camera's orientation: the look-at rotation without the projection's
// scale, translation cleared.
TW3DMatrix CameraOrientation();

// Advances the three wobble phases by the frame time and rebuilds the
// draw state's wobble matrix (called by the frame start).
void UpdateEnvWobble();
// The phases back to 0 (the renderer's start).
void ResetEnvWobble();

}  // namespace TW3DRender
