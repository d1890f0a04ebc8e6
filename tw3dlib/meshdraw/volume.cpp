// The light volume: a mesh stretched away from a point into a shaft of
// light, its near faces bright where they face along the shaft, added onto
// the picture without writing depth.
#include <cmath>
#include <vector>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/meshdraw/pipeline.h"
#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_triangles.h"

using namespace meshdraw;
namespace d3d = platform::d3d;

namespace {

// The rigid falloff: a = trunc(1024 |n . c2| / (|p . c0| + |p . c1|)).
std::uint32_t RigidFalloff(const TW3DVertex& in, const TW3DMatrix& m, std::uint32_t colour) {
  // The turned normal's third component and the turned position's first two, translation left out,
  // so the brightness follows the object's orientation and not its place. With along = 0.5 and
  // across = 4 the ratio is 128, and the colour is scaled by that level.
  const float along = std::fabs(in.nx * m.m[2] + in.ny * m.m[5] + in.nz * m.m[8]);
  const float across = std::fabs(in.x * m.m[0] + in.y * m.m[3] + in.z * m.m[6]) +
                       std::fabs(in.x * m.m[1] + in.y * m.m[4] + in.z * m.m[7]);
  // A vertex on the axis itself takes the full colour (or none when the
  // normal lies across the shaft) rather than dividing by zero.
  if (!(across > 0.0f)) return along > 0.0f ? colour : 0u;
  const float ratio = 1024.0f * along / across;
  // Tested before the conversion, so a vertex very near the axis, whose ratio can be huge, never
  // reaches the integer cast.
  if (ratio >= 255.0f) return colour;
  const auto a = static_cast<std::int32_t>(ratio);
  return a <= 0 ? 0u : ScaleColour(colour, a);
}

}  // namespace

// Each mesh vertex becomes an even-numbered inner vertex and an odd-numbered outer one pushed away
// from `point`, and the sides between them are added onto the picture. `point` must already be in
// camera space, as DrawVolumeLight passes it. A factor of 0 or less draws just the inner
// triangles.
void TW3DPrimitive::DrawVolume(TW3DPrimitive* primitive, const TW3DVector& point, float factor) {
  TW3DDrawState& s = TW3DDrawState::Get();
  // Half the batch limit, because two vertices are written for each one in the mesh.
  if (!BeginPrimitive(primitive, TW3DBatch::kMaxVertices / 2)) return;
  const std::int32_t n = primitive->vertexCount;
  TW3DBatch::Begin(static_cast<std::uint16_t>(2 * n));
  TW3DBatch& batch = TW3DBatch::Get();
  batch.twoSided = 0;
  Vertex* out = batch.Vertices();
  const std::uint32_t colour = TW3DRender::ObjectColour(), specular = s.objectSpecular;
  const bool skinned = Skinned(primitive);
  auto place = [&](const TW3DMatrix& m, int first, int count) {
    for (int i = first; i < first + count; ++i) {
      const TW3DVertex& in = primitive->vertices[i];
      Vertex& inner = out[2 * i];
      Vertex& outer = out[2 * i + 1];
      Transform(m, in.x, in.y, in.z, inner);
      // Inner x 10, point x 4 and factor 2 put the outer vertex at 22. Depth is stretched the same
      // way through rhw, which still holds camera depth at this stage.
      outer.x = inner.x + factor * (inner.x - point.x);
      outer.y = inner.y + factor * (inner.y - point.y);
      outer.rhw = inner.rhw + factor * (inner.rhw - point.z);
      inner.u = outer.u = in.u;
      inner.v = outer.v = in.v;
      inner.specular = specular;
      outer.specular = 0;
      // Black at the far end adds nothing under the additive blend, so the shaft fades out along
      // its length.
      outer.diffuse = 0;
      inner.diffuse = skinned ? colour : RigidFalloff(in, m, colour);
    }
  };
  if (skinned) {
    ForEachWorldRun(primitive, [&](const TW3DMatrix& m, const TW3DMatrix&, int first, int count, int) {
      place(m, first, count);
    });
  } else {
    place(ObjectMatrix(), 0, n);
  }
  ClassifyAll(out, 2 * n);
  std::vector<std::uint32_t> triples;
  triples.reserve(static_cast<std::size_t>(primitive->triangleCount) * (factor > 0.0f ? 18 : 3));
  for (std::int32_t t = 0; t < primitive->triangleCount; ++t) {
    const std::uint16_t* idx = primitive->triangles[t].v;
    if (factor <= 0.0f) {
      triples.insert(triples.end(), {2u * idx[0], 2u * idx[1], 2u * idx[2]});
      continue;
    }
    // Every fin of the shell pattern, two per edge.
    for (int e = 0; e < 3; ++e) {
      const std::uint32_t a = idx[e], b = idx[(e + 1) % 3];
      // For an edge from 0 to 1 this gives 0, 1, 3 and 3, 2, 0: the inner and outer vertices of
      // both ends as one quad. No triangle closes either end of the shaft.
      triples.insert(triples.end(), {2 * a, 2 * a + 1, 2 * b + 1, 2 * b + 1, 2 * b, 2 * a});
    }
  }
  SetUpTriangles<Vertex>(triples.data(), static_cast<int>(triples.size() / 3));
  if (batch.indexCount != 0) {
    BindMaterial(primitive);
    SetRenderStateCached(d3d::RS_SRCBLEND, d3d::BLEND_ONE);
    SetRenderStateCached(d3d::RS_DESTBLEND, d3d::BLEND_ONE);
    SetRenderStateCached(d3d::RS_ZWRITEENABLE, 0);
    SetRenderStateCached(d3d::RS_ALPHABLENDENABLE, 1);
    TW3DRender::SubmitTriangles()(batch.Vertices(), batch.vertexCount, batch.indices,
                                  static_cast<std::uint32_t>(batch.indexCount));
  }
  // Set even when nothing was submitted, and to fixed values rather than those found on entry, so
  // a caller with its own blend must set it again afterwards.
  SetRenderStateCached(d3d::RS_SRCBLEND, d3d::BLEND_SRCALPHA);
  SetRenderStateCached(d3d::RS_DESTBLEND, d3d::BLEND_INVSRCALPHA);
  SetRenderStateCached(d3d::RS_ZWRITEENABLE, 1);
  SetRenderStateCached(d3d::RS_ALPHABLENDENABLE, 0);
}

void TW3DMesh::DrawVolumeLight(TW3DMesh* mesh, const TW3DVector& point, float factor) {
  if (mesh == nullptr) return;
  TW3DDrawState& s = TW3DDrawState::Get();
  TW3DVector camera = point;
  TW3DCamera::Get().cameraMatrix.TransformPoint(camera);
  const TW3DMatrix* cursor = s.boneCursor;
  for (std::int32_t i = 0; i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    // The top three flag bits are matched against the pass mask: a part with bit 30 set is drawn
    // for a mask of 2.
    if (part == nullptr || ((part->flags >> 29) & static_cast<std::uint32_t>(s.passMask)) == 0) continue;
    if (TW3DMeshPart::DetailLevel() >= part->DetailThreshold()) {
      TW3DMeshPart::Current() = part;
      s.boneCursor = cursor;
      for (std::int32_t k = 0; k < part->primitiveCount; ++k) TW3DPrimitive::DrawVolume(part->primitives[k], camera, factor);
    }
    if (cursor != nullptr) cursor += part->boneCount;
  }
}
