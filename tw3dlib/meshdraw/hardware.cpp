// The hardware-transform drawer: a primitive's untransformed vertices handed
// to the device, which transforms and lights them with its own world, view
// and projection (set by the caller). Only reached when the device offers
// transform and lighting and the renderer's switch allows it.
#include <vector>

#include "platform/d3d/d3d.h"
#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/render/dynamic_vb.h"
#include "tw3dlib/render/render_states.h"

namespace d3d = platform::d3d;

namespace {

void Put(d3d::Vertex& out, const TW3DVertex& in, const TW3DMatrix* bone) {
  TW3DVector p{in.x, in.y, in.z};
  TW3DVector n{in.nx, in.ny, in.nz};
  if (bone != nullptr) {
    bone->TransformPoint(p);
    const float* m = bone->m;
    n = {in.nx * m[0] + in.ny * m[3] + in.nz * m[6], in.nx * m[1] + in.ny * m[4] + in.nz * m[7],
         in.nx * m[2] + in.ny * m[5] + in.nz * m[8]};
  }
  out = d3d::Vertex{p.x, p.y, p.z, n.x, n.y, n.z, in.u, in.v};
}

}  // namespace

void TW3DPrimitive::DrawHardware(TW3DPrimitive* primitive) {
  TW3DDrawState& s = TW3DDrawState::Get();
  s.primitive = primitive;
  if (primitive->vertexCount <= 0 || primitive->triangleCount <= 0) return;
  d3d::Device* device = TW3DRender::Device();
  // The primitive's own buffer, when the mesh was given one at load.
  if (primitive->vertexBuffer != nullptr && primitive->indexCopy != nullptr && device != nullptr) {
    meshdraw::BindMaterial(primitive);
    device->DrawIndexedPrimitiveVB(d3d::kTriangleList, *static_cast<const d3d::VertexBuffer*>(primitive->vertexBuffer),
                                   0, static_cast<std::uint32_t>(primitive->vertexCount), primitive->indexCopy,
                                   static_cast<std::uint32_t>(primitive->triangleCount) * 3);
    return;
  }
  d3d::Vertex* out = TW3DRender::LockDynamicVB(primitive->vertexCount);
  if (out == nullptr) return;  // not drawn this frame
  if (!meshdraw::Skinned(primitive)) {
    for (std::int32_t i = 0; i < primitive->vertexCount; ++i) Put(out[i], primitive->vertices[i], nullptr);
  } else {
    // Bones as given (world space for this path), rotation only for normals.
    const TW3DMatrix* bones = s.boneCursor;
    std::int32_t first = 0;
    for (std::int32_t r = 0; r < primitive->skinRunCount && first < primitive->vertexCount; ++r) {
      std::int32_t count = primitive->skinRuns[r].count;
      if (count > primitive->vertexCount - first) count = primitive->vertexCount - first;
      for (std::int32_t i = first; i < first + count; ++i)
        Put(out[i], primitive->vertices[i], &bones[primitive->skinRuns[r].bone]);
      first += count;
    }
    for (std::int32_t i = first; i < primitive->vertexCount; ++i) Put(out[i], primitive->vertices[i], nullptr);
  }
  // Every triangle as stored: the device culls.
  static std::vector<std::uint16_t> indices;
  indices.resize(static_cast<std::size_t>(primitive->triangleCount) * 3);
  for (std::int32_t t = 0; t < primitive->triangleCount; ++t)
    for (int k = 0; k < 3; ++k) indices[static_cast<std::size_t>(t) * 3 + k] = primitive->triangles[t].v[k];
  meshdraw::BindMaterial(primitive);
  TW3DRender::DrawDynamicVB(primitive->vertexCount, indices.data(), static_cast<std::int32_t>(indices.size()));
}
