// Drawing the ropes: a chain set's chains as camera-facing ribbons, and the
// leash as a textured strip with its shadow strip on the ground, with the
// leash's pick test against a screen point.
//
// Contract: game thread, inside the renderer's frame for the draws. The
// ribbon tint and base are engine-wide colours the complex-object drawing
// sets before it draws an object's chain sets. The strips are built into
// the callers' records (or module scratch) and drawn at once. Local-only.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"
#include "tw3dlib/rope/chain_set.h"
#include "tw3dlib/rope/leash.h"

struct TW3DMaterial;

namespace TW3DChainDraw {
// The tint (all channels 255 at start) and base (alpha 255 only) colours.
std::uint32_t& Tint();
std::uint32_t& Base();
// The colour a set's ribbons take.
std::uint32_t RibbonColour(const TW3DChainSet& set);
// A chain's ribbon: 2 x n points (each point's two sides) and its triangles
// (3 x 2 x (n - 1) indices). Answers n.
int32_t BuildRibbon(const TW3DChainSet& set, TW3DChain& chain, TW3DVector* points, std::int32_t* triangles);
void DrawChain(const TW3DChainSet& set, TW3DChain& chain);
// Every chain of an enabled set with points.
void DrawSet(const TW3DChainSet& set);
}  // namespace TW3DChainDraw

namespace TW3DLeashDraw {
constexpr int kPositions = kLeashPoints + 2;
constexpr int kVertices = 4 * kPositions;
constexpr int kTriangles = 4 * (kPositions - 1);
struct Strip {
  TW3DVector points[kVertices];
  std::uint32_t colours[kVertices];
  float uvs[2 * kVertices];
  std::int32_t triangles[3 * kTriangles];
};
// The landscape colour at a position; the two ends with alpha 0.
std::uint32_t GetPointColour(const TW3DLeash& leash, std::int32_t index);
// The rope strip and its ground shadow, as Draw submits them.
void BuildStrip(const TW3DLeash& leash, Strip* strip);
// Draws the strip with the leash material under the faded blend table.
void Draw(const TW3DLeash& leash, const TW3DMaterial* material);
// The screen point against the rope: on a hit the world point and its
// camera depth (either may be null).
bool Pick(const TW3DLeash& leash, std::int32_t x, std::int32_t y, float thickness, TW3DVector* world, float* depth);
}  // namespace TW3DLeashDraw
