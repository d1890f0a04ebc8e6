// TW3DBatch: the engine's one batch of transformed vertices. Meshes, sprites,
// polygons and landscape pieces transform their points with the camera into
// it, each vertex gets a clip code, vertices inside the view volume are
// projected to screen space in place, and triangles that cross the view
// volume (or the camera's cut-away clip plane) are clipped here, new vertices
// appended to the same batch. What survives is a 16-bit index list handed to
// the renderer's indexed draw of pre-transformed vertices.
//
// Contract: game thread only, one drawing routine at a time: each routine
// starts with Begin (its own vertex count, no indices) and the batch holds one
// draw call's data until the next Begin. The batch owns its storage (no
// allocation ever). Indices, vertex counts and clip growth are checked against
// the capacities: a triangle that does not fit is dropped and reported once
// per Begin. Local-only: drawing never feeds game state.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"
#include "tw3dlib/maths/vector.h"

struct TW3DBatch {
  static constexpr int kMaxVertices = 4096;   // 32-byte vertices
  static constexpr int kMaxVertices2 = 3276;  // 40-byte vertices in the same storage
  static constexpr int kMaxIndices = 8192;
  static constexpr int kCodeEntries = 8320;

  // Clip-code bits. A vertex without any of kViewBits is projected (x, y in
  // pixels, z and rhw final); otherwise it keeps camera-space x, y and its
  // depth w in rhw.
  static constexpr std::int32_t kBelow = 2;   // y < -w
  static constexpr std::int32_t kAbove = 4;   // y > w
  static constexpr std::int32_t kLeft = 8;    // x < -w
  static constexpr std::int32_t kRight = 16;  // x > w
  static constexpr std::int32_t kNear = 32;   // w < near distance
  static constexpr std::int32_t kViewBits = 0x3F;
  static constexpr std::int32_t kCutAway = 0x800;  // beyond the camera's clip plane

  using Vertex = platform::d3d::TLVertex;
  using Vertex2 = platform::d3d::TLVertex2;
  // The renderer's indexed draw of pre-transformed vertices: 0 on success.
  using DrawFn = int (*)(const void* vertices, std::uint16_t vertexCount, const std::uint16_t* indices,
                         std::int32_t indexCount);
  using ClipTriangleFn = void (*)(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t firstPlane);
  using ClipEdgeFn = void (*)(std::int32_t plane, std::uint32_t inside, std::uint32_t outside, std::uint32_t result);

  alignas(16) unsigned char storage[kMaxVertices * sizeof(Vertex)];
  std::int32_t codes[kCodeEntries];
  std::uint16_t indices[kMaxIndices];
  std::uint16_t vertexCount;
  std::int32_t indexCount;
  std::int32_t twoSided;    // set: no back-face test
  std::int32_t vectorFlag;  // set: the vector pipeline's clippers do the clipping
  std::int32_t overflowed;  // a triangle did not fit since the last Begin

  Vertex* Vertices() { return reinterpret_cast<Vertex*>(storage); }
  Vertex2* Vertices2() { return reinterpret_cast<Vertex2*>(storage); }

  static TW3DBatch& Get();

  // A drawing routine's start: `count` vertices in use, no indices.
  static void Begin(std::uint16_t count);

  // Each point through the camera's current transform: clip code, and the
  // projection when the code is 0 (else camera-space x, y and w in rhw).
  static void TransformAndClassify(Vertex* out, std::int32_t* codes, const TW3DVector* points, int count);
  // Screen x, y (not clamped) and rhw = 1 / w only; no codes, no clipping.
  static void ProjectPoints(Vertex* out, const TW3DVector* points, int count);
  // The full clip code of camera-space x, y, w.
  static std::int32_t ClassifyCamera(float x, float y, float w);
  // Projects a camera-space vertex (code 0) in place, clamped to the screen.
  static void ProjectInPlace(Vertex& v);

  // The common triangle set-up: all codes 0, kept after the back-face test
  // (unless two-sided); a bit in common, dropped; otherwise ClipTriangle from
  // the near plane. Indices use their low 16 bits.
  static void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // Appends a triangle as it is (no test); false when the index list is full.
  static bool AppendTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

  // Clips batch triangle a, b, c against the view planes from `firstPlane`
  // (32 = near, then 16, 8, 4, 2) and appends what survives.
  static void ClipTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t firstPlane);
  // The crossing of edge inside-outside with `plane`, written to `result`
  // (for a value that names no view plane, a copy of the inside vertex).
  static void ClipEdge(std::int32_t plane, std::uint32_t inside, std::uint32_t outside, std::uint32_t result);
  // The two forms the calls above choose between by TW3DUseSIMD: the plain
  // code and its SSE twin (vertices as 16-byte halves, packed interpolation
  // and colour blend), whose results are the same bit for bit.
  static void ClipTrianglePlain(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t firstPlane);
  static void ClipEdgePlain(std::int32_t plane, std::uint32_t inside, std::uint32_t outside, std::uint32_t result);
  static void ClipTriangleSIMD(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t firstPlane);
  static void ClipEdgeSIMD(std::int32_t plane, std::uint32_t inside, std::uint32_t outside, std::uint32_t result);
  // The same over 40-byte vertices (second texture pair too, colours blended in floating point).
  static void ClipTriangle2UV(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t firstPlane);
  static void ClipEdge2UV(std::int32_t plane, std::uint32_t inside, std::uint32_t outside, std::uint32_t result);

  // The caller marks vertices beyond the camera's clip plane with kCutAway;
  // that part is removed and the rest clipped from the near plane.
  static void ClipTriangleAtPlane(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // The same, each cut also recorded as a segment in TW3DCutLines.
  static void ClipTriangleAtPlaneOutlined(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  static void ClipEdgeAtPlane(std::uint32_t inside, std::uint32_t outside, std::uint32_t result);
  // Vertices i and j, in camera space, as one segment of TW3DCutLines.
  static void AddCutLine(std::uint32_t i, std::uint32_t j);

  // Draws the batch's triangles (32- or 40-byte vertices): through the
  // renderer's hook when it set one, otherwise straight to the render
  // module's device. 0 when drawn or nothing to draw.
  static int Draw();
  static int Draw2UV();
  // Draws a triangle list of 32-byte vertices kept outside the batch, the
  // same way (the batch itself is left as it is).
  static int DrawList(const Vertex* vertices, std::uint16_t vertexCount, const std::uint16_t* indices,
                      std::int32_t indexCount);
  static void SetDrawHooks(DrawFn draw, DrawFn draw2);
  // The vector pipeline's clippers, used while vectorFlag is set (null: the
  // clippers here).
  static void SetVectorClippers(ClipTriangleFn triangle, ClipEdgeFn edge);
};

// The segments where meshes cross the clip plane, for the band drawn between
// two passes of a mesh dipped into the sea.
struct TW3DCutLines {
  static constexpr int kMaxSegments = 1001;

  platform::d3d::TLVertex segments[kMaxSegments][2];  // camera-space x, y, w (in rhw)
  std::uint16_t count;
  std::int32_t overflow;

  static TW3DCutLines& Get();
  // Appends while the count is at most 1000; otherwise sets the overflow flag.
  static void Add(const platform::d3d::TLVertex& a, const platform::d3d::TLVertex& b);
  static void Clear();
  // Joins segment i with segment i + n/2 by a band of two triangles in the
  // object colour at 3/4 brightness, cull mode none, and draws it. After an
  // overflow it draws nothing and empties the list.
  static void DrawBand();
  static platform::d3d::TLVertex* GetBuffer();
};

namespace TW3DRender {
// Older names of the clipper.
inline void ClipTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t plane) {
  TW3DBatch::ClipTriangle(a, b, c, plane);
}
inline void DrawTriangleList(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t plane) {
  TW3DBatch::ClipTriangle(a, b, c, plane);
}
inline void ClipTriangle2(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t plane) {
  TW3DBatch::ClipTriangle2UV(a, b, c, plane);
}
inline void ClipEdge(std::int32_t plane, std::uint32_t inside, std::uint32_t outside, std::uint32_t result) {
  TW3DBatch::ClipEdge(plane, inside, outside, result);
}
inline void ClipTriangleUserPlane(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  TW3DBatch::ClipTriangleAtPlane(a, b, c);
}
inline void DrawCutLineBand() { TW3DCutLines::DrawBand(); }
}  // namespace TW3DRender
