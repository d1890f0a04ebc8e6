// The land's display: the renderer's landscape (TW3DLandscape) loaded and
// freed with the land, picking a land point under a screen pixel, and the
// renderer's landscape as the world map's landscape for tools that have no
// land ground of their own.
// Contract: main thread. Local-only: what is drawn and picked here never
// feeds game state (the game's ground is the land ground of landload.h, built
// from the same file by the same rules).
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/systems/landdisplay.h"
#include "tw3dlib/maths/vector.h"

// Loads the renderer's landscape from the land just loaded (GetLandFileName)
// with the sky and the sea's material, and frees them before the land goes:
// the land display a drawing game installs in its game context.
class LandDisplay final : public LandDisplaySteps {
 public:
  void AfterLandLoad() override;
  void BeforeLandUnload() override;
  // The world map's landscape under the point (0 without one); no normal or
  // colour of its own yet: facing up, mid grey.
  float GroundHeight(float x, float z) override;
  TW3DVector GroundNormal(float /*x*/, float /*z*/) override { return TW3DVector{0.0f, 1.0f, 0.0f}; }
  uint32_t GroundColour(float /*x*/, float /*z*/) override { return 0xFF808080u; }
};
LandDisplay& TheLandDisplay();

// Picking: the land point under a screen pixel, along the camera ray to its
// far point, cut with the landscape, else with the sea plane y = 0; its y is
// the ground height there. 0 when both miss (the ray points up or along the
// horizon). `depth` (may be null) gets the point's depth along the camera's
// forward axis. The camera (the game context's) is told every picked
// point.
int ScreenToLand(int32_t screenX, int32_t screenY, TW3DVector* out, float* depth);
// The same as map coordinates (x and z x 6553.6, truncated; height 0).
int ScreenToMapCoords(int32_t screenX, int32_t screenY, MapCoords* out, float* depth);

// Installs TW3DLandscape as the world map's landscape: its ground height and
// the flags (low byte) and height of each cell's first corner.
void UseEngineLandscape();
