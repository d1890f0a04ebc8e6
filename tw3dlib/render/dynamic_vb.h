// The shared dynamic vertex buffer of the hardware-transform path: a ring of
// 4096 untransformed vertices (32 bytes each). A lock hands out `count` free
// slots after the last ones locked, or starts the ring again at 0 when they
// would pass its end (what was there is discarded); the draw then issues
// the locked vertices as an indexed triangle list with the device's
// transforms, adding the texture offset when it is on.
// Contract: render thread, inside the frame; the buffer is made on first
// use and kept until the program ends. Local-only.
#pragma once

#include <cstdint>

namespace platform::d3d {
struct Vertex;
}

namespace TW3DRender {

constexpr std::int32_t kDynamicVBSize = 4096;
constexpr std::int32_t kDynamicVBMaxLock = 2048;

// Null for a count above 2048 or below 0, or when no buffer can be had.
platform::d3d::Vertex* LockDynamicVB(std::int32_t count);
// Draws the `count` vertices of the last lock with the indices (counting
// from the first of them). The device's result; refused without a lock.
int DrawDynamicVB(std::int32_t count, const std::uint16_t* indices, std::int32_t indexCount);

}  // namespace TW3DRender
