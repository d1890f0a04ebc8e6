// Vertex lighting of the mesh drawers: one directional light (the engine
// light vector, brought into object space once per object, or into bone
// space once per skin run) and a constant ambient level. The standard model
// gives a vertex ambient + ((255 - ambient) x i) >> 8 for i = 255 (n . l)
// (the ambient alone when i < 0); the soft model of the world-space-bone
// drawer gives min(1, 1.3 max(d, 0) + 0.4) x 255. The lit drawers are
// declared with TW3DPrimitive (tw3dlib/mesh/mesh.h).
//
// Contract: game thread only; the light and ambient live in TW3DDrawState
// and stay valid for the object SetObjectLight was last called for.
// Local-only.
#pragma once

#include "tw3dlib/maths/matrix.h"

namespace TW3DRender {
// Inverse object matrix = inverse of `world`; object-space light =
// normalise(light vector transformed as a point by it).
void SetObjectLight(const TW3DMatrix& world);
}  // namespace TW3DRender
