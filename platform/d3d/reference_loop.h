// A yardstick for the device's speed: triangles drawn by a minimal direct
// OpenGL loop (one shader, one texture, alpha blending, depth test) into a
// 565 colour + 16-bit depth framebuffer, with no states, checks or caches.
// Only the benchmarks use it. Main thread, on the window's GL context; it
// owns its GL objects from Open to Close and leaves GL bound to them between.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"

namespace platform::d3d::reference {

bool Open(int width, int height, const std::uint16_t* texels565, int textureSize);
void Close();
// Clears colour and depth.
void Clear();
// Alpha blending on (as opened) or off.
void SetBlend(bool on);
// The depth test passes always (on) or on less-or-equal (off, as opened).
void SetDepthAlways(bool on);
// Draws `indexCount` indices of 32-byte pre-transformed vertices.
void Draw(const platform::d3d::TLVertex* vertices, int vertexCount, const std::uint16_t* indices, int indexCount);
// Reads the colour buffer back (ends the frame the same way the device does).
void ReadBack(std::uint16_t* pixels);

}  // namespace platform::d3d::reference
