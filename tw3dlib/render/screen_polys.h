// Batches of pre-transformed screen-space vertices handed to the device after
// they are clamped to the screen: quads whose clamped corners get corrected
// texture coordinates (the picture is cut, not squeezed), and plain clamped
// triangles of the one- and two-texture vertex forms.
//
// Contract: main thread, between the device's BeginScene and EndScene; the
// device is the render module's (TW3DRender::SetDevice). The vertices are the
// caller's and are clamped in place. The screen size is set by whoever opens
// the device. Local-only: rendering never feeds game state.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"

namespace TW3DRender {

// The renderer's screen size for 2-D clamping (640 x 480 until set).
struct ScreenSizeValues {
  float width = 640.0F;
  float height = 480.0F;
};
ScreenSizeValues& ScreenSize();

// Clamps every 32-byte vertex to 0..width, 0..height, recomputing the texture
// coordinates of each clamped corner from the plane of its quad (vertices in
// fours), then draws. The device result (D3DERR_NODEVICE without a device).
int DrawScreenQuads(int primitiveType, std::uint32_t vertexFormat, platform::d3d::TLVertex* vertices,
                    std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount);
// Clamps x to 0..width and y to 0..height without any correction, then draws.
int DrawScreenPolys(int primitiveType, std::uint32_t vertexFormat, platform::d3d::TLVertex* vertices,
                    std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount);
// The same for 40-byte vertices with two coordinate sets.
int DrawScreenPolys2(int primitiveType, std::uint32_t vertexFormat, platform::d3d::TLVertex2* vertices,
                     std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount);

}  // namespace TW3DRender
