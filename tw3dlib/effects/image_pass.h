// TW3DImagePass: the renderer's software image pass, through which a complex
// object paints its posed primitives into the 96 x 96 hand picture
// (TW3DHandImage) instead of the frame. The caller names the picture and the
// screen point to map into it; Begin clears the picture (loading the hand
// texture on first use); each DrawPrimitive paints one primitive posed by
// the given world-space bones, seen through the current camera and lit by
// its light; ReferencePoint then says where the screen point lies in the
// picture.
// Contract: main (render) thread; the picture belongs to the caller and must
// hold 96 x 96 16-bit 5-6-5 pixels until the pass ends. LOCAL: display only.
#pragma once

#include <cstddef>
#include <cstdint>

struct TW3DMatrix;
struct TW3DPrimitive;

namespace TW3DImagePass {

// The picture the pass paints (null: Begin and DrawPrimitive do nothing)
// and the screen point mapped into it.
void SetTarget(std::uint16_t* picture, float screenX, float screenY);
// Takes the 64 x 64 RGB texture from memory in place of the hand file.
bool SetTexture(const std::uint8_t* rgb, std::size_t size);
void Begin();
// `bones` are world-space matrices, the primitive's skin runs counting from
// the first (a rigid primitive takes the first alone); `boneCount` of them.
void DrawPrimitive(const TW3DPrimitive* primitive, const TW3DMatrix* bones, std::int32_t boneCount);
void ReferencePoint(float* x, float* y);

}  // namespace TW3DImagePass
