// The mesh silhouette filled into a shadow record: every triangle of the
// chosen parts projected from the light onto the record's plane, the mask
// filled span by span and copied into the texture's alpha.
#include "tw3dlib/shadow/mesh_shadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "tw3dlib/anim/anim.h"
#include "tw3dlib/meshdraw/shadow_raster.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/shadow/shadow_mask.h"
#include "tw3dlib/shadow/shadow_texture.h"
#include "tw3dlib/texture/texture.h"

namespace {

// The source object's own rasteriser: its footprint, seen from the record's
// light over the record's bounds, into a 32 x 32 grid of 16-bit texels (the
// coverage in the top four bits), smoothed by a 2 x 2 box and copied into the
// texture.
void FillFromFootprint(TW3DShadowTexture* r, TW3DObject* rasteriser) {
  std::uint16_t grid[TW3DMeshShadow::kFootprintSide * TW3DMeshShadow::kFootprintSide] = {};
  TW3DRasterProjector projector;
  projector.light = TW3DVector{r->lightPosition.x, r->lightPosition.y - r->referenceHeight, r->lightPosition.z};
  projector.referenceHeight = r->referenceHeight;
  projector.gridXFrom = r->liveMinX, projector.gridXTo = r->liveMaxX;
  projector.gridZFrom = r->liveMinZ, projector.gridZTo = r->liveMaxZ;
  TW3DFootprintTarget target;
  target.rasterise = &TW3DMeshShadow::RasteriseFootprintTriangle;
  target.user = grid;
  rasteriser->DrawFootprint(&target, &projector);
  std::uint16_t smoothed[sizeof grid / sizeof grid[0]];
  TW3DMeshShadow::BoxFilter(grid, smoothed);
  if (r->texture == nullptr) return;
  TW3DTextureLock lock;
  const int side = TW3DMeshShadow::kFootprintSide;
  if (TW3DTexture::Lock(r->texture, &lock) != 0 && lock.pixels != nullptr && lock.width >= side && lock.height >= side)
    for (int z = 0; z < side; ++z)
      std::memcpy(lock.pixels + static_cast<std::ptrdiff_t>(z) * (lock.pitch / 2), smoothed + z * side,
                  sizeof(std::uint16_t) * side);
  TW3DTexture::Unlock(r->texture);
}

// The silhouette of an object's mesh seen from the light, projected onto
// the plane at the record's reference height: the least the projected
// shadows need of a mesh shadow renderer. Every triangle of every part in
// its placed pose (skinned parts posed by the source's bones, else in their
// rest pose) widens the live bounds
// and lowers the light plane, then is scan-converted into the shadow mask,
// which becomes the texture's alpha.
void RenderSilhouette(TW3DShadowTexture* r, const TW3DMeshShadow::Source* sources, int sourceCount,
                      TW3DObject* rasteriser) {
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
  if (rasteriser != nullptr) {
    FillFromFootprint(r, rasteriser);
    return;
  }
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

void TW3DMeshShadow::Render(TW3DShadowTexture* record, const Source* sources, int count, TW3DObject* rasteriser) {
  if (record == nullptr || sources == nullptr || count <= 0) return;
  RenderSilhouette(record, sources, count, rasteriser);
}

void TW3DMeshShadow::RasteriseFootprintTriangle(TW3DFootprintTarget* target, const std::int32_t corners[3][4]) {
  auto* grid = target != nullptr ? static_cast<std::uint16_t*>(target->user) : nullptr;
  if (grid == nullptr) return;
  const std::int32_t (*c)[4] = corners;
  const std::int64_t area = static_cast<std::int64_t>(c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) -
                            static_cast<std::int64_t>(c[2][0] - c[0][0]) * (c[1][1] - c[0][1]);
  if (area == 0) return;
  const int x0 = std::max(0, std::min({c[0][0], c[1][0], c[2][0]}));
  const int x1 = std::min(kFootprintSide - 1, std::max({c[0][0], c[1][0], c[2][0]}));
  const int z0 = std::max(0, std::min({c[0][1], c[1][1], c[2][1]}));
  const int z1 = std::min(kFootprintSide - 1, std::max({c[0][1], c[1][1], c[2][1]}));
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      // Barycentric weights of the grid point, either winding; the edges
      // belong to the triangle.
      std::int64_t w[3];
      for (int k = 0; k < 3; ++k) {
        const std::int32_t* a = c[(k + 1) % 3];
        const std::int32_t* b = c[(k + 2) % 3];
        w[k] = static_cast<std::int64_t>(b[0] - a[0]) * (z - a[1]) - static_cast<std::int64_t>(b[1] - a[1]) * (x - a[0]);
        if (area < 0) w[k] = -w[k];
      }
      if (w[0] < 0 || w[1] < 0 || w[2] < 0) continue;
      int alpha = 15;
      if (target->pixels != nullptr) {
        const std::int64_t total = w[0] + w[1] + w[2];
        const auto u = static_cast<int>((w[0] * c[0][2] + w[1] * c[1][2] + w[2] * c[2][2]) / total) & 63;
        const auto v = static_cast<int>((w[0] * c[0][3] + w[1] * c[1][3] + w[2] * c[2][3]) / total) & 63;
        alpha = target->pixels[v * 64 + u] >> 4;
      }
      std::uint16_t& out = grid[z * kFootprintSide + x];
      if (alpha > (out >> 12)) out = static_cast<std::uint16_t>(alpha << 12);
    }
}

void TW3DMeshShadow::BoxFilter(const std::uint16_t* grid, std::uint16_t* out) {
  const auto at = [grid](int z, int x) -> int {
    return z < kFootprintSide && x < kFootprintSide ? grid[z * kFootprintSide + x] >> 12 : 0;
  };
  for (int z = 0; z < kFootprintSide; ++z)
    for (int x = 0; x < kFootprintSide; ++x) {
      const int sum = at(z, x) + at(z, x + 1) + at(z + 1, x) + at(z + 1, x + 1);
      out[z * kFootprintSide + x] = static_cast<std::uint16_t>((sum / 4) << 12);
    }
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
  // A source with a rasteriser of its own fills the picture itself.
  TW3DObject* own = source != nullptr && source->HasOwnShadowRasteriser() ? const_cast<TW3DObject*>(source) : nullptr;
  TW3DMeshShadow::Render(record, sources, count, own);
}
