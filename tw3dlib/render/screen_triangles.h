// The routines through which the engine's screen-space (transformed and lit)
// triangles reach the device: the plain submission with the screen shift and
// the texture offset, the two-texture submission that draws the second pass
// of a multipass mode, the cross-fade submission and a rectangle fill.
//
// Contract: main thread, between the device's BeginScene and EndScene; the
// device is the render module's. Vertices are the caller's (usually the
// shared transformed batch) and are shifted, offset and clamped in place;
// every index must lie below the vertex count. Local-only.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"

struct TW3DMaterial;

namespace TW3DRender {

// The screen shift (particles) added to the x and y of submitted vertices.
void SetScreenShift(int on, float dx, float dy);
// The texture offset (objects and particles) added to the first texture
// coordinates of submitted vertices, except for a material with flag 0x10.
void SetTextureOffset(int on, float du, float dv);
bool TextureOffsetOn();
void TextureOffset(float* du, float* dv);

// The default submission hook: shift (then clamp to 0..width - 1 and
// 0..height - 1), offset, draw. The device result.
int DrawScreenTriangles(platform::d3d::TLVertex* vertices, std::uint32_t count, const std::uint16_t* indices,
                        std::uint32_t indexCount);
// Two texture-coordinate sets; draws the second pass itself when the current
// second-stage mode is multipass.
int DrawScreenTriangles2(platform::d3d::TLVertex2* vertices, std::uint32_t count, const std::uint16_t* indices,
                         std::uint32_t indexCount);

// The cross-fade of an animated object toward its blend target: the object
// drawing code names the target's material for the primitive being drawn and
// the blend weight before it installs DrawEnvMappedTriangles as the hook.
void SetCrossFadeTarget(const TW3DMaterial* material, std::uint8_t weight);
// Draws the triangles with the current material, then again with the target
// material through the faded table, their alpha set to the blend weight.
int DrawEnvMappedTriangles(platform::d3d::TLVertex* vertices, std::uint32_t count, const std::uint16_t* indices,
                           std::uint32_t indexCount);

// The hook the mesh pipeline submits through (DrawScreenTriangles unless a
// cross-fade is being drawn).
using SubmitTrianglesHook = int (*)(platform::d3d::TLVertex* vertices, std::uint32_t count,
                                    const std::uint16_t* indices, std::uint32_t indexCount);
SubmitTrianglesHook& SubmitTriangles();

// Fills a screen rectangle (left, top, right, bottom) with an ARGB colour
// through an untextured blended material.
int FillScreenRect(const int rect[4], std::uint32_t colour);

}  // namespace TW3DRender
