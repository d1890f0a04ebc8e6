// The fish schools' drawing: each shown fish as a flat sprite of the fish
// sheet, fading between 200 and 300 units from the camera; and each fish
// plot's ring of seven bobbing buoys, which closes to its middle once the
// catch is made.
//
// Contract: main thread, inside the frame. Local-only: reads the game's
// schools and plots, moves nothing the game keeps (the fish swim and the
// catch is decided in the game turn; the buoys' bobbing and closing are the
// drawing's own). Owns its sprite, the fish material and the rings' display
// object and mesh.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

struct TW3DMaterial;
struct FishPlotState;

namespace FishDisplay {

inline constexpr int kBuoys = 7;

// The fish's alpha at a squared distance from the camera: -1 (not drawn)
// beyond 300 units, truncate((1 - (d2 - 40000) / 50000) x 255) beyond 200
// (fading to 0 at 300), else 255.
int AlphaAt(float squaredDistance);
// Draws every school's shown fish with the material (null: the sprites'
// own); returns the number drawn.
int DrawAll(TW3DMaterial* material);

// One plot's ring of buoys as the drawing keeps it.
struct Ring {
  TW3DVector centre{0.0f, 0.0f, 0.0f};
  TW3DVector buoys[kBuoys] = {};
  float bob[kBuoys] = {};
  float phase = 0.0f;
  float closingFactor = 1.0f;
  int32_t closing = 0;
};
// Seven buoys at angles k x 2 pi / 7 on the circle of the radius round the
// centre, at its height.
Ring MakeRing(const TW3DVector& centre, float radius);
// One frame of `frameMs`: while closing the factor falls by frameMs x 0.002
// (not below 0) and the buoys sit on the circle of radius factor x 10 + 1;
// the phase grows by the same step and buoy k bobs cos(k^2 + phase) x 0.5.
void AdvanceRing(Ring* ring, int32_t frameMs);
// Where buoy k is drawn: its place raised by its bob.
TW3DVector BuoyPoint(const Ring& ring, int k);

// Opens the fish sheet ("Data\Textures\fish.raw") and the buoy mesh
// ("Data\MISC\Fishplot.t3d"; without it no ring is drawn); Close frees them
// and every ring.
void Open();
void Close();
TW3DMaterial* FishMaterial();
// The frame's fish and rings: every plot of a live school gets a ring the
// first time it is seen, is advanced once (closing once the game closed the
// plot) and drawn with the world clip plane (0, -1, 0, 0) set around its
// seven buoys; rings of plots no school holds any more go. The number of
// buoys drawn.
int DrawFrame(int32_t frameMs);
// The frame's second pass over the rings: every kept ring's buoys drawn
// where the frame left them, neither advanced nor clipped at the water line.
// The number of buoys drawn.
int DrawRingsAgain();
// The buoy mesh was found at Open (without it no ring is drawn).
bool HasBuoyMesh();
// The rings kept for plots, in the order first seen.
const std::vector<std::pair<const FishPlotState*, Ring>>& Rings();

}  // namespace FishDisplay
