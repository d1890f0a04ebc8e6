// The engine's immediate-mode polygon calls, for code that has its own points
// rather than a mesh (effects, particles, decals, shadows, world text, the
// hand's trails). Each call fills the shared TW3DBatch, clips and culls the
// triangles, applies the caller's material and issues one indexed draw, or
// returns having drawn nothing (and changed no device state) when no triangle
// survives. Triangles are three int32 vertex indices, of which only the low
// 16 bits count; a triangle naming a vertex beyond the caller's count, and a
// call with more vertices than the batch holds, are dropped.
//
// Contract: game thread, between BeginFrame and EndFrame; the caller owns all
// arrays and the material. Null colour arrays draw white, null texture pairs
// draw (0, 0). Local-only: drawing never feeds game state.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct TW3DMaterial;

namespace TW3DRender {

// World points through the camera matrix, or through the current transform
// as the caller set it when `useCurrentTransform` is non-zero. `uvs` holds u,
// v pairs. Without a material both faces are drawn (cull mode none) and the
// device's material is left as it is.
void DrawPolygons3D(int vertexCount, const TW3DVector* points, const std::uint32_t* colours, const float* uvs,
                    int triangleCount, const std::int32_t* triangles, const TW3DMaterial* material,
                    int useCurrentTransform);

// Untextured: through the camera matrix when `useCamera` is non-zero, else
// through the per-object transform. Without a material the default material
// is applied and back faces are dropped.
void DrawPolygonsColoured(int vertexCount, const TW3DVector* points, const std::uint32_t* colours,
                          int triangleCount, const std::int32_t* triangles, int useCamera,
                          const TW3DMaterial* material);

// Diffuse and specular pairs per vertex (`colourPairs` holds 2 x count),
// through the camera matrix. Without a material back faces are dropped and
// the device's material is left as it is.
void DrawPolygonsLit(int vertexCount, const TW3DVector* points, const std::uint32_t* colourPairs, const float* uvs,
                     int triangleCount, const std::int32_t* triangles, const TW3DMaterial* material);

// Screen points: x, y in pixels and the view depth in z (rhw = near / depth).
// No clipping and no back-face test; the triangles go through the screen
// quad submission with perspective correction switched off around the draw.
void DrawPolygons2D(int vertexCount, const TW3DVector* screenPoints, const std::uint32_t* colours, const float* uvs,
                    int triangleCount, const std::int32_t* triangles, const TW3DMaterial* material);

// One solid rectangle (x0, y0, x1, y1 in pixels, ARGB colour) drawn at once
// over everything (depth test always). keepDepthWrites non-zero: the alpha
// byte is cleared and depth writes stay as they are (the rectangle then only
// marks the depth buffer under a blending material); zero: depth writes are
// off for the draw and on again afterwards.
void DrawScreenRect(const std::int32_t rect[4], std::uint32_t colour, int keepDepthWrites);

}  // namespace TW3DRender
