// The pick helpers beside TW3DPrimitive's pick tests (declared in
// tw3dlib/mesh/mesh.h): the rhw and the perspective-correct texture
// position at the draw state's pick point within one projected triangle,
// and the nearest-hit scan over a drawn index list.
//
// Contract: game thread only, like the drawers; results go to the draw
// state (draw_state.h). Local-only.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"

struct TW3DPrimitive;

namespace TW3DRender {
// Pick depth = the rhw interpolated at the pick point.
void PickDepth(const platform::d3d::TLVertex* a, const platform::d3d::TLVertex* b, const platform::d3d::TLVertex* c);
// u, v and rhw at the pick point (kept in the draw state); the texture's
// mask value there (64 x 64 cells), or 1 without a texture or mask.
int PickTexel(const platform::d3d::TLVertex* a, const platform::d3d::TLVertex* b, const platform::d3d::TLVertex* c,
              const TW3DPrimitive* primitive);
// Every triangle of the list that holds the pick point: its depth, the
// nearest depth (a later equal depth does not replace it), the hit count.
void PickNearest(const platform::d3d::TLVertex* vertices, const std::uint16_t* indices, std::int32_t count);
void PickNearest2(const platform::d3d::TLVertex2* vertices, const std::uint16_t* indices, std::int32_t count);
}  // namespace TW3DRender
