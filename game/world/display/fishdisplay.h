// The fish schools' drawing: each shown fish as a flat sprite of the fish
// sheet, fading between 200 and 300 units from the camera.
//
// Contract: main thread, inside the frame. Local-only: reads the game's
// schools, moves nothing (the fish swim in the game turn). Owns its sprite.
#pragma once

#include <cstdint>

struct TW3DMaterial;

namespace FishDisplay {
// The fish's alpha at a squared distance from the camera: -1 (not drawn)
// beyond 300 units, truncate((1 - (d2 - 40000) / 50000) x 255) beyond 200
// (fading to 0 at 300), else 255.
int AlphaAt(float squaredDistance);
// Draws every school's shown fish with the material (null: the sprites'
// own); returns the number drawn.
int DrawAll(TW3DMaterial* material);
}  // namespace FishDisplay
