// The SSE form of a sprite quad's submission into the shared batch (same
// contract as the sprite's drawing: game thread, the batch's storage).
#pragma once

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

}  // namespace tw3dsprite
