// The SSE form of the batch's edge cut (32-byte vertices), used by the
// clipper's SIMD twin. Same contract as TW3DBatch::ClipEdge: game thread,
// the batch's own storage, indices already checked by the caller. Drawn
// results only.
#pragma once

#include <cstdint>

namespace tw3dbatch {

// The crossing of edge inside-outside with `plane`, written to `result`,
// equal bit for bit to the plain cut.
void ClipEdgeSSE(std::int32_t plane, std::uint32_t inside, std::uint32_t outside, std::uint32_t result);
// Two crossings with the same plane, the same as two calls of ClipEdgeSSE in
// order, for edges whose vertices were all made before either result (the
// triangle clipper's two cuts at a plane): their fractions in one division.
void ClipEdgePairSSE(std::int32_t plane, std::uint32_t inside0, std::uint32_t outside0, std::uint32_t result0,
                     std::uint32_t inside1, std::uint32_t outside1, std::uint32_t result1);

}  // namespace tw3dbatch
