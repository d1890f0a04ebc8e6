// The SSE form of a sprite quad's submission into the shared batch (same
// contract as the sprite's drawing: game thread, the batch's storage).
#pragma once

#include <cstdint>

#include "tw3dlib/batch/batch.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DSprite;

namespace tw3dsprite {

// The four corners by `m` into the batch with their codes, projections, sheet
// cell and colours, and the quad drawn (clipped where it crosses the view).
void SubmitSSE(const TW3DSprite& s, const TW3DMatrix& m, const TW3DVector corners[4]);
// A facing sprite's whole draw: its frame (nothing at or behind the near
// distance) and its quad, the same as the plain frame and submission.
void DrawFacingSSE(const TW3DSprite& s);

// Whether the sprite would leave every pixel and depth as it was, whatever
// its place: a quad of no width or no height, or one whose material and
// colours blend to no change (TW3DMaterial::LeavesTargetUnchanged; only for
// a sprite that applies its material).
bool DrawsNothing(const TW3DSprite& s);
// Whether a quad whose four projected vertices `v` lie in the view covers no
// pixel centre: no whole pixel coordinate within its bounds in x or in y,
// with a margin for the driver's snapping of vertices to its sub-pixel grid.
bool CoversNoPixelCentre(const TW3DBatch::Vertex v[4]);

// The batch's four vertices for a sprite's quad: the index of the first.
// Outside a run the batch begins again with them; in a run they follow what
// is gathered (drawn first when the quad's material differs or room is short).
std::uint16_t TakeQuad(const TW3DSprite& s);
// The quad's end, once its triangles are in the batch from index entry
// `indicesBefore` on: outside a run its material applied and the batch drawn
// (nothing when no triangle survived); in a run kept for the run's draw, or
// its vertices given back when no triangle survived.
void EndQuad(const TW3DSprite& s, std::uint16_t first, std::int32_t indicesBefore);

}  // namespace tw3dsprite
