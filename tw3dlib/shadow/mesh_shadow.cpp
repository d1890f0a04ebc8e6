// The mesh silhouette filled into a shadow record: every triangle of the
// chosen parts projected from the light onto the record's plane, the mask
// filled span by span and copied into the texture's alpha.
#include "tw3dlib/shadow/mesh_shadow.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "tw3dlib/anim/anim.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/shadow/shadow_mask.h"
#include "tw3dlib/shadow/shadow_texture.h"
#include "tw3dlib/texture/texture.h"

namespace {

// The silhouette of an object's mesh seen from the light, projected onto
// the plane at the record's reference height: the least the projected
// shadows need of a mesh shadow renderer. Every triangle of every part in
// its placed pose (skinned parts posed by the source's bones, else in their
// rest pose) widens the live bounds
// and lowers the light plane, then is scan-converted into the shadow mask,
// which becomes the texture's alpha.
void RenderSilhouette(TW3DShadowTexture* r, const TW3DMeshShadow::Source* sources, int sourceCount) {
  const TW3DVector light = r->lightPosition, dir = r->lightDirection;
  std::vector<float> ground;  // x, z on the plane per corner, three a triangle
  std::vector<const TW3DMatrix*> placing;
  for (int n = 0; n < sourceCount; ++n) {
    const TW3DMesh* mesh = sources[n].mesh;
    std::int32_t firstBone = 0;
    for (std::int32_t j = 0; mesh != nullptr && j < mesh->partCount; ++j) {
      const TW3DPart* part = mesh->parts[j];
      const std::int32_t partBone = firstBone;
      if (part != nullptr) firstBone += part->boneCount;
      if (part == nullptr || (sources[n].shadowPartsOnly && (part->flags & (1u << 29)) == 0)) continue;
      const bool posed = sources[n].bones != nullptr && part->IsSkinned();
      for (std::int32_t k = 0; k < part->primitiveCount; ++k) {
        TW3DPrimitive* primitive = part->primitives[k];
        // Each vertex's matrix: its skin run's bone when posed.
        placing.assign(static_cast<std::size_t>(primitive->vertexCount), &sources[n].matrix);
        if (posed) {
          std::int32_t at = 0;
          for (std::int32_t run = 0; run < primitive->skinRunCount && at < primitive->vertexCount; ++run) {
            const std::int32_t bone = partBone + primitive->skinRuns[run].bone;
            for (std::int32_t i = 0; i < primitive->skinRuns[run].count && at < primitive->vertexCount; ++i, ++at)
              if (bone < mesh->boneCount) placing[static_cast<std::size_t>(at)] = &sources[n].bones[bone];
          }
        }
        const int count = primitive->triangles != nullptr ? primitive->triangleCount : 0;
        for (int t = 0; t < count; ++t) {
          const std::uint16_t* corners = primitive->triangles[t].v;
          if (corners[0] >= primitive->vertexCount || corners[1] >= primitive->vertexCount ||
              corners[2] >= primitive->vertexCount)
            continue;
          for (int corner = 0; corner < 3; ++corner) {
            const std::uint16_t index = corners[corner];
            const TW3DVertex& c = primitive->vertices[index];
            TW3DVector p{c.x, c.y, c.z};  // the matrix carries the scale
            placing[index]->TransformPoint(p);
            const float along = p.x * dir.x + p.z * dir.z;
            if (along < r->lightPlane) r->lightPlane = along;
            const float dy = p.y - light.y;
            const float s = dy != 0.0f ? (r->referenceHeight - light.y) / dy : 1.0f;
            const float gx = light.x + s * (p.x - light.x), gz = light.z + s * (p.z - light.z);
            ground.push_back(gx);
            ground.push_back(gz);
            if (gx < r->liveMinX) r->liveMinX = gx;
            if (gx > r->liveMaxX) r->liveMaxX = gx;
            if (gz < r->liveMinZ) r->liveMinZ = gz;
            if (gz > r->liveMaxZ) r->liveMaxZ = gz;
          }
        }
      }
    }
  }
  if (ground.empty() || r->liveMaxX <= r->liveMinX || r->liveMaxZ <= r->liveMinZ) return;
  // One texel of border all round stays clear: the silhouette fills the
  // inner texels only.
  const int width = TW3DShadowMask::Width(), height = TW3DShadowMask::Height();
  const float texelsX = static_cast<float>(width / 4), texelsZ = static_cast<float>(height / 2);
  const float padX = (r->liveMaxX - r->liveMinX) / (texelsX - 2.0f);
  const float padZ = (r->liveMaxZ - r->liveMinZ) / (texelsZ - 2.0f);
  r->liveMinX -= padX, r->liveMaxX += padX;
  r->liveMinZ -= padZ, r->liveMaxZ += padZ;
  const float sx = static_cast<float>(width) / (r->liveMaxX - r->liveMinX);
  const float sz = static_cast<float>(height) / (r->liveMaxZ - r->liveMinZ);
  std::memset(r->mask, 0, sizeof r->mask);
  const int pitch = width / 4;
  if (pitch * (height / 2) > static_cast<int>(sizeof r->mask)) return;
  for (std::size_t i = 0; i + 6 <= ground.size(); i += 6) {
    float px[3], py[3];
    for (int c = 0; c < 3; ++c) {
      px[c] = (ground[i + 2 * c] - r->liveMinX) * sx;
      py[c] = (ground[i + 2 * c + 1] - r->liveMinZ) * sz;
    }
    // Edges going down fill the right side: wind the triangle so.
    if ((px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]) < 0.0f) {
      std::swap(px[1], px[2]);
      std::swap(py[1], py[2]);
    }
    for (int e = 0; e < 3; ++e) {
      const int a = e, b = (e + 1) % 3;
      const auto y0 = static_cast<std::int32_t>(std::lround(py[a])), y1 = static_cast<std::int32_t>(std::lround(py[b]));
      if (y0 == y1) continue;
      const float slope = (px[b] - px[a]) / (py[b] - py[a]);
      const float x0 = px[a] + slope * (static_cast<float>(y0) - py[a]);
      TW3DShadowMask::WalkEdge(y0, y1, static_cast<std::int32_t>(x0 * 65536.0f),
                               static_cast<std::int32_t>(slope * 65536.0f));
    }
    TW3DShadowMask::FillSpans(r->mask, pitch, 0);
  }
  if (r->texture == nullptr) return;
  TW3DTextureLock lock;
  if (TW3DTexture::Lock(r->texture, &lock) != 0 && lock.pixels != nullptr && lock.width >= pitch &&
      lock.height >= height / 2)
    TW3DShadowMask::ToTexture(r->mask, lock.pixels, lock.pitch / 2);
  TW3DTexture::Unlock(r->texture);
}

}  // namespace

void TW3DMeshShadow::Render(TW3DShadowTexture* record, const Source* sources, int count) {
  if (record == nullptr || sources == nullptr || count <= 0) return;
  RenderSilhouette(record, sources, count);
}

void TW3DMesh::RenderShadowTexture(const TW3DObject* object, const TW3DMatrix& matrix, TW3DShadowTexture* record) {
  if (object == nullptr || record == nullptr) return;
  std::memset(record->mask, 0, sizeof record->mask);
  record->liveMinX = record->liveMinZ = 1e20f;
  record->liveMaxX = record->liveMaxZ = -1e20f;
  record->lightPlane = 1e20f;
  TW3DMeshShadow::Source sources[2];
  int count = 0;
  sources[count++] = TW3DMeshShadow::Source{object->GetMesh(), matrix, true};
  // The object the record casts for (a held thing, the creature's load)
  // joins the silhouette with its own shadow parts.
  // An animated source casts in its current frame.
  const auto* source = static_cast<const TW3DObject*>(record->object);
  std::vector<TW3DMatrix> posed;
  if (source != nullptr && source != object && source->GetMesh() != nullptr) {
    const TW3DMesh* mesh = source->GetMesh();
    sources[count] = TW3DMeshShadow::Source{mesh, source->matrix, true};
    if (source->GetAnimation() != nullptr && mesh->boneCount > 0) {
      posed.resize(static_cast<std::size_t>(mesh->boneCount));
      TW3DAnim::GetFrameMatrices(source->GetAnimation(), posed.data(), mesh, source->GetFrame(), source->matrix);
      sources[count].bones = posed.data();
    }
    ++count;
  }
  TW3DMeshShadow::Render(record, sources, count);
}
