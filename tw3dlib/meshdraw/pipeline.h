// The software mesh pipeline: every primitive of a mesh is transformed (by
// the object matrix, or per skin run by its bone matrix), coloured, given
// outcodes and projected on the processor into the engine's one shared batch
// (TW3DBatch); its triangles are accepted, back-face tested, clipped or
// dropped into the batch's index list, and the list goes to the device in
// one indexed draw through the render module's submission hook. The drawers
// themselves are declared with TW3DPrimitive (tw3dlib/mesh/mesh.h) and
// defined in this folder: the unlit ones here, the lit ones in lighting.h's
// files, the special ones in their own files.
//
// Contract: game thread only; drawers are never re-entered. The caller fills
// TW3DDrawState (draw_state.h), sets the current part (TW3DMeshPart) and the
// bone cursor, then calls a drawer per primitive. A drawer's output stays in
// the batch only until the next drawer runs. A primitive larger than the
// batch is refused with one debugger line; a triangle the batch has no more
// room for is dropped by the batch. Local-only: drawing never feeds game
// state.
#pragma once

#include <cstdint>

struct TW3DMesh;
struct TW3DPart;
struct TW3DPrimitive;

namespace TW3DRender {
// Projects `vertexCount` camera-space vertices already in the batch (no
// blend pairs), sets up the triangles given as three 32-bit words each (low
// 16 bits used; the count taken modulo 65536) with the primitive's two-sided
// bit, binds its material and draws straight through DrawScreenTriangles.
void DrawTriangleBatch(std::int32_t vertexCount, void* vertices, std::uint32_t triangleCount,
                       const std::uint32_t* triangles, const TW3DPrimitive* primitive);
}  // namespace TW3DRender

namespace TW3DMeshDraw {
using PrimitiveDrawer = void (*)(TW3DPrimitive* primitive);
// The object drawing's part walk: the bone cursor starts at `bones` (may be
// null for a mesh without skinned parts); a part outside the draw state's
// pass mask is skipped without moving it; a part at or above its detail
// threshold (against TW3DMeshPart::DetailLevel) has every primitive drawn;
// the cursor then moves on by the part's bone count.
void DrawParts(TW3DMesh* mesh, const void* bones, PrimitiveDrawer drawer);
}  // namespace TW3DMeshDraw
