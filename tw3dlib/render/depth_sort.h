// A coarse back-to-front order for a batch of screen-space triangles: 32
// buckets by the sum of their vertices' reciprocal w, far ones first.
//
// Contract: main thread. The vertices and indices are the caller's (the
// shared transformed batch); the returned index array is the module's and
// stays valid until the next sort. Local-only.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"

namespace TW3DRender {

constexpr std::uint32_t kDepthSortTriangles = 3000;

// Sorts the first indexCount / 3 triangles (at most 3000; more are reported
// and dropped). Every index must lie below the caller's vertex count. Returns
// the sorted indices; *sortedCount (when given) receives their number.
const std::uint16_t* SortTrianglesByDepth(const platform::d3d::TLVertex* vertices, const std::uint16_t* indices,
                                          std::uint32_t indexCount, std::uint32_t* sortedCount = nullptr);

}  // namespace TW3DRender
