// The ground of one frame in the order the game's world pass draws it: the
// sky's colours and dome, the sea, the frame's ground stamps and lantern
// pools, the landscape blocks nearest first with their texture jobs
// advanced; and, at the end of the frame, the stamps taken out again.
//
// Contract: game thread, inside the renderer's scene, after the camera is
// set for the frame. The caller owns the water material. Local-only.
#pragma once

struct TW3DMaterial;

namespace TW3DLandscape {

struct GroundPassOptions {
  int skipWater = 0;  // the wireframe mode or a particle cover hides the sea
};

// Returns the number of blocks drawn.
int DrawGroundPass(TW3DMaterial* water, const GroundPassOptions& options = {});
void EndGroundPass();

}  // namespace TW3DLandscape
