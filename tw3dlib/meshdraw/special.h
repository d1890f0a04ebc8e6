// The special mesh drawers (texture pages, lightmaps with depth haze, snow
// detail and slope mapping, displaced vertices, the faded swirl) are declared
// with TW3DPrimitive (tw3dlib/mesh/mesh.h); their inputs are the draw state's
// texture page, vertex-offset array, swirl colour and current object
// (draw_state.h, draw_object.h) and the depth haze (haze.h). This header adds
// the map-cell key of a world point.
//
// Contract: game thread only, like the rest of the pipeline. Local-only.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

namespace TW3DRender {
// (clamp(trunc(x / 10), 0, 256) << 8) + clamp(trunc(z / 10), 0, 256).
std::int32_t MapCellKey(const TW3DVector& world);
}  // namespace TW3DRender
