// Drawing a progressive mesh: the live positions transformed and projected
// once, the wedges lit once, each primitive's triangles followed through
// their collapses and drawn with the vertices shared per wedge.
#include <algorithm>
#include <vector>

#include "tw3dlib/mesh/progressive_mesh.h"
#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "twlib/simd/float_to_int.h"

using namespace meshdraw;

// Draws a progressive mesh at a chosen number of live positions. A call clamps that number,
// transforms and projects the positions once and lights the wedges once. It then takes each
// primitive's triangles, follows their corners through the collapses to a live position and wedge,
// and drops triangles that have collapsed or lie wholly beyond one side of the view. What remains
// goes into the shared TW3DBatch, one vertex per wedge, and is submitted before the next primitive
// refills the batch.
void TW3DMesh::DrawProgressiveForward(TW3DMesh* mesh, const TW3DProgressiveMesh* data, std::int32_t vertexCount) {
  DrawProgressive(mesh, data, vertexCount);
}

void TW3DMesh::DrawProgressive(TW3DMesh* mesh, const TW3DProgressiveMesh* data, std::int32_t vertexCount) {
  if (mesh == nullptr || data == nullptr || data->positionCount <= 0) return;
  // With minCount 40 and maxCount 200, a request of 10 draws 40 positions and one of 500 draws
  // 200. The positions array must hold at least count entries, since the loop below indexes it
  // directly.
  const std::int32_t count = std::clamp(vertexCount, std::max(data->minCount, 1), data->maxCount);
  TW3DDrawState& s = TW3DDrawState::Get();
  const Projection proj = Projection::Current();
  const TW3DMatrix& m = ObjectMatrix();
  // Positions: camera space, outcodes, screen.
  std::vector<Vertex> placed(static_cast<std::size_t>(count));
  std::vector<std::int32_t> codes(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const TW3DProgressiveMesh::Position& p = data->positions[static_cast<std::size_t>(i)];
    Vertex& v = placed[static_cast<std::size_t>(i)];
    Transform(m, p.x, p.y, p.z, v);
    codes[static_cast<std::size_t>(i)] = OutcodeAndProject(v, proj);
  }
  // Wedges: the object colour scaled by the lit level.
  const std::uint32_t colour = TW3DRender::ObjectColour();
  const TW3DVector& l = s.objectLight;
  std::vector<std::uint32_t> shade(data->wedges.size());
  for (std::size_t w = 0; w < data->wedges.size(); ++w) {
    const TW3DVector& n = data->wedges[w].normal;
    const std::int32_t i = std::max(0, TWFloatToInt(255.0f * (l.x * n.x + l.y * n.y + l.z * n.z)));
    // A wedge turned away from the light has i = 0 and keeps the ambient level. With ambient 55, i
    // = 128 gives 55 + (200 * 128 >> 8) = 155.
    shade[w] = ScaleColour(colour, s.ambient + (((255 - s.ambient) * i) >> 8));
  }
  std::size_t corner = 0;
  std::vector<std::int32_t> slot(data->wedges.size(), -1);
  std::vector<std::uint16_t> indices;
  for (std::int32_t pi = 0; pi < mesh->partCount; ++pi) {
    TW3DPart* part = mesh->parts[pi];
    for (std::int32_t k = 0; part != nullptr && k < part->primitiveCount; ++k) {
      TW3DPrimitive* p = part->primitives[k];
      const std::size_t first = corner;
      // Advanced before the checks that can skip this primitive, so the next one still starts at
      // its own corner records.
      corner += static_cast<std::size_t>(p->vertexCount);
      if (corner > data->corners.size() || p->triangleCount <= 0 || p->triangles == nullptr) continue;
      TW3DMeshPart::Current() = part;
      s.primitive = p;
      TW3DBatch& batch = TW3DBatch::Get();
      TW3DBatch::Begin(0);
      batch.twoSided = (p->material.flags & TW3DMaterial::kTwoSided) != 0 ? 1 : 0;
      // Slots are batch indices, so they mean nothing once a new batch begins.
      std::fill(slot.begin(), slot.end(), -1);
      indices.clear();
      std::int32_t used = 0;
      Vertex* out = batch.Vertices();
      for (std::int32_t t = 0; t < p->triangleCount; ++t) {
        std::int32_t pos[3], wedge[3];
        bool bad = false;
        for (int c = 0; c < 3; ++c) {
          const std::uint16_t index = p->triangles[t].v[c];
          if (index >= p->vertexCount) {
            bad = true;
            break;
          }
          const TW3DProgressiveMesh::Corner& cr = data->corners[first + index];
          pos[c] = TW3DProgressiveMesh::LivePosition(*data, cr.position, count);
          wedge[c] = TW3DProgressiveMesh::LiveWedge(*data, cr.wedge, count);
          if (pos[c] < 0 || pos[c] >= count || wedge[c] < 0) bad = true;
        }
        // Two corners on one live position mean the triangle has collapsed to a line or a point.
        if (bad || pos[0] == pos[1] || pos[1] == pos[2] || pos[0] == pos[2]) continue;
        const std::int32_t o0 = codes[static_cast<std::size_t>(pos[0])], o1 = codes[static_cast<std::size_t>(pos[1])],
                           o2 = codes[static_cast<std::size_t>(pos[2])];
        if ((o0 & o1 & o2) != 0) continue;
        for (int c = 0; c < 3; ++c) {
          std::int32_t& at = slot[static_cast<std::size_t>(wedge[c])];
          if (at < 0) {
            if (used >= TW3DBatch::kMaxVertices / 2) break;
            // The vertex takes the position of the first corner that brings the wedge; later
            // corners with the same live wedge reuse it, so they must share that position.
            at = used++;
            Vertex& v = out[at];
            v = placed[static_cast<std::size_t>(pos[c])];
            const TW3DProgressiveMesh::Wedge& w = data->wedges[static_cast<std::size_t>(wedge[c])];
            v.diffuse = shade[static_cast<std::size_t>(wedge[c])];
            v.specular = s.objectSpecular;
            v.u = w.u;
            v.v = w.v;
            batch.codes[at] = codes[static_cast<std::size_t>(pos[c])];
          }
          indices.push_back(static_cast<std::uint16_t>(at));
        }
        // Running out of vertices breaks off in the middle of a triangle; with 7 indices the last
        // one is dropped, leaving two whole triangles.
        if (indices.size() % 3 != 0) indices.resize(indices.size() - indices.size() % 3);
      }
      if (used == 0) continue;
      batch.vertexCount = static_cast<std::uint16_t>(used);
      SetUpTriangles<Vertex>(indices.data(), static_cast<int>(indices.size() / 3));
      BindMaterial(p);
      Submit(p);
    }
  }
}
