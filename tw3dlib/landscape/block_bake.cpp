// Baking into a finished block texture: the static objects' shadows
// (block_shadows.cpp), the ground decals of the static casters (colour or
// alpha cut) and the snow; and the registry of static casters. Meshes carry
// no ground decal of their own here, so an object baked for its shadow adds
// none; the casters bring theirs.
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <utility>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/block_synth.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_textures.h"
#include "tw3dlib/landscape/snow_map.h"
#include "tw3dlib/texture/texture.h"

namespace TW3DLandscape {
namespace {

struct EdgeRow {
  std::int32_t active = 0;
  std::int32_t minColumn = 0, maxColumn = 0;
  float uMin = 0, vMin = 0, uMax = 0, vMax = 0;
};

// One state shared by the baking steps: ScanEdge fills edges and WalkSpans empties them,
// decalMatrix and decalIntensity are inputs of DrawDecalTriangles, and casters heads the list of
// nodes allocated and freed here.
struct BakeState {
  EdgeRow edges[257];
  int size = 256;
  TW3DMatrix decalMatrix{};
  std::int32_t decalIntensity = 255;
  TW3DStaticCaster* casters = nullptr;
};

BakeState& B() {
  static BakeState state;
  return state;
}

int Round(float v) { return static_cast<int>(std::lround(v)); }

void AddSpanPoint(int row, int column, float u, float v) {
  BakeState& b = B();
  // Rows outside the texture are dropped, but columns are kept as they are: WalkSpans needs the
  // true ends of a span to interpolate u and v.
  if (row < 0 || row >= b.size) return;
  EdgeRow& e = b.edges[row];
  if (e.active == 0) {
    e.active = 1;
    e.minColumn = e.maxColumn = column;
    e.uMin = e.uMax = u;
    e.vMin = e.vMax = v;
  } else if (column < e.minColumn) {
    e.minColumn = column;
    e.uMin = u;
    e.vMin = v;
  } else if (column > e.maxColumn) {
    e.maxColumn = column;
    e.uMax = u;
    e.vMax = v;
  }
}

struct SpanPoint {
  float row, column, u, v;
};

// Steps from p to q along the longer of the two directions and adds a point at each step, with u
// and v spread evenly over the steps.
void ScanEdge(SpanPoint p, SpanPoint q) {
  if (q.row < p.row) std::swap(p, q);
  int r0 = Round(p.row), c0 = Round(p.column);
  const int r1 = Round(q.row), c1 = Round(q.column);
  float u = p.u, v = p.v;
  AddSpanPoint(r0, c0, u, v);
  const int dr = std::abs(r1 - r0), dc = std::abs(c1 - c0);
  const int sr = r1 >= r0 ? 1 : -1, sc = c1 >= c0 ? 1 : -1;
  const int steps = dr < dc ? dc : dr;
  if (steps == 0) return;
  const float du = (q.u - p.u) / static_cast<float>(steps), dv = (q.v - p.v) / static_cast<float>(steps);
  int error = 0;
  for (int i = 0; i < steps; ++i) {
    if (dr < dc) {
      c0 += sc;
      error += dr;
      if (error > dc) {
        r0 += sr;
        error -= dc;
      }
    } else {
      r0 += sr;
      error += dc;
      if (error > dr) {
        c0 += sc;
        error -= dr;
      }
    }
    u += du;
    v += dv;
    AddSpanPoint(r0, c0, u, v);
  }
}

// Walks every active row's span with u, v interpolated; clears the rows.
template <class Fn>
void WalkSpans(Fn fn) {
  BakeState& b = B();
  for (int r = 0; r < b.size; ++r) {
    EdgeRow& e = b.edges[r];
    if (e.active == 0) continue;
    const int span = e.maxColumn - e.minColumn;
    const float du = span != 0 ? (e.uMax - e.uMin) / static_cast<float>(span) : 0.0f;
    const float dv = span != 0 ? (e.vMax - e.vMin) / static_cast<float>(span) : 0.0f;
    const int last = e.maxColumn < b.size - 1 ? e.maxColumn : b.size - 1;
    for (int c = e.minColumn; c <= last; ++c) {
      if (c < 0) continue;
      // Counts from the unclipped start: with minColumn -10, column 0 takes the u and v ten steps
      // in.
      const float k = static_cast<float>(c - e.minColumn);
      fn(r, c, e.uMin + du * k, e.vMin + dv * k);
    }
    // Left set, the row would mix this triangle's ends with those of the next one.
    e.active = 0;
  }
}

std::uint16_t DecalTexel(const TW3DGroundDecal* d, float u, float v) {
  int x = Round(u), y = Round(v);
  x = x < 0 ? 0 : (x >= d->width ? d->width - 1 : x);
  y = y < 0 ? 0 : (y >= d->height ? d->height - 1 : y);
  return d->texels[y * d->width + x];
}

void MarkBlocks(const TW3DStaticCaster* node) {
  // 0.00625 is 1/160, and a block is 160 units wide. A box from 150 to 330 gives 0.94 and 2.06, so
  // blocks 0 to 2.
  const int x0 = static_cast<int>(node->minX * 0.00625f), x1 = static_cast<int>(node->maxX * 0.00625f);
  const int z0 = static_cast<int>(node->minZ * 0.00625f), z1 = static_cast<int>(node->maxZ * 0.00625f);
  for (int bx = x0; bx <= x1; ++bx)
    for (int bz = z0; bz <= z1; ++bz) {
      if (bx < 0 || bx >= kBlocksPerSide || bz < 0 || bz >= kBlocksPerSide) continue;
      TW3DLandscapeBlock* block = BlockAt(bx, bz);
      if (block != nullptr) GetBlockTextureKind(block);
    }
}

}  // namespace

TW3DMatrix& DecalMatrix() { return B().decalMatrix; }
std::int32_t& DecalIntensity() { return B().decalIntensity; }
TW3DStaticCaster* StaticCasters() { return B().casters; }

// Moves each triangle's corners into the block's texture, scans its three edges, then fills the
// rows between them. The size, matrix and intensity in the shared state must be set beforehand.
// Mode 0 blends the decal's colours into the ground; other modes only lower the texel's top four
// bits.
void DrawDecalTriangles(const TW3DGroundDecal* decal, std::uint16_t* pixels, int bx, int bz, int mode) {
  BakeState& b = B();
  if (decal == nullptr || decal->texels == nullptr || decal->width <= 0 || decal->height <= 0) return;
  const float* m = b.decalMatrix.m;
  const float texelsPerUnit = static_cast<float>(b.size) * 0.00625f;
  for (int t = 0; t < decal->triangleCount; ++t) {
    // Twelve floats a triangle: three x, z pairs, then three u, v pairs.
    const float* tri = decal->triangles + t * 12;
    SpanPoint p[3];
    for (int k = 0; k < 3; ++k) {
      const float x = tri[k * 2], z = tri[k * 2 + 1];
      const float wx = x * m[0] + z * m[6] + m[9];
      const float wz = x * m[2] + z * m[8] + m[11];
      // World x becomes the row and z the column. At size 256 there are 1.6 texels a unit, so x
      // 240 in block 1 lands on row 128.
      p[k] = {(wx - 160.0f * static_cast<float>(bx)) * texelsPerUnit,
              (wz - 160.0f * static_cast<float>(bz)) * texelsPerUnit, tri[6 + k * 2], tri[7 + k * 2]};
    }
    ScanEdge(p[0], p[1]);
    ScanEdge(p[1], p[2]);
    ScanEdge(p[2], p[0]);
    if (mode == 0) {
      WalkSpans([&](int r, int c, float u, float v) {
        std::uint16_t& texel = pixels[r * b.size + c];
        const std::uint16_t d = DecalTexel(decal, u, v);
        // The decal's top four bits give a weight of 0 to 240, so even 15 leaves a trace of the
        // ground: a channel of 15 over 0 becomes 14. The ground keeps its own top four bits.
        const std::uint32_t a = (d >> 12 & 15u) * 16u;
        std::uint32_t out = texel & 0xF000u;
        for (std::uint32_t mask : {0xF00u, 0xF0u, 0xFu})
          out |= (((texel & mask) * (255u - a) + (d & mask) * a) / 255u) & mask;
        texel = static_cast<std::uint16_t>(out);
      });
    } else {
      // Intensity 0x40 gives l = 0x4000; with 0x2000 from the decal the limit is 0x6000, and a
      // texel at 0xF000 drops to it. Intensities 255 and 256 both leave the decal's own value as
      // the limit.
      const std::uint32_t l = (static_cast<std::uint32_t>(b.decalIntensity) & 0xF0u) << 8;
      WalkSpans([&](int r, int c, float u, float v) {
        std::uint16_t& texel = pixels[r * b.size + c];
        const std::uint32_t da = DecalTexel(decal, u, v) & 0xF000u;
        std::uint32_t limit = l == 0xF000u ? da : (l + da > 0xF000u ? 0xF000u : l + da);
        const std::uint32_t now = texel & 0xF000u;
        texel = static_cast<std::uint16_t>((texel & 0x0FFFu) | (now < limit ? now : limit));
      });
    }
  }
  // An intensity serves one call; a caller that sets none for the next gets 255.
  b.decalIntensity = 255;
}

void BakeShadowsAndDecals(std::uint16_t* pixels, int bx, int bz) {
  BakeState& b = B();
  b.size = TW3DTexture::LowResolution() != 0 ? 128 : 256;
  // The shadows are prepared first but applied last, so they darken the decals and the snow as
  // well.
  const bool shadows = BakeObjectShadows(bx, bz, b.size);
  const float x0 = 160.0f * static_cast<float>(bx), z0 = 160.0f * static_cast<float>(bz);
  // New casters go to the head of the list, so where decals overlap, an older one is drawn over a
  // newer one.
  for (TW3DStaticCaster* node = b.casters; node != nullptr; node = node->next) {
    if (node->decal == nullptr) continue;
    if (!(x0 <= node->maxX && node->minX <= x0 + 160.0f && z0 <= node->maxZ && node->minZ <= z0 + 160.0f)) continue;
    b.decalMatrix = node->matrix;
    b.decalIntensity = node->intensity;
    DrawDecalTriangles(node->decal, pixels, bx, bz, node->mode);
  }
  if (const SnowMap* snow = SnowMap::Current(); snow != nullptr)
    SnowMap::ApplyToBlockTexture(snow, bz, bx, pixels, b.size);
  if (shadows) DarkenByShadowMask(pixels, b.size);
}

// Returns null for a second caster with the same mesh and the same matrix bytes as well as for a
// failed allocation. The mesh and the decal are kept as pointers, so they have to outlive the
// node.
TW3DStaticCaster* AddStaticCaster(const TW3DMesh* mesh, const TW3DMatrix& matrix, const TW3DGroundDecal* decal) {
  BakeState& b = B();
  for (TW3DStaticCaster* n = b.casters; n != nullptr; n = n->next)
    if (n->mesh == mesh && std::memcmp(n->matrix.m, matrix.m, sizeof matrix.m) == 0) return nullptr;
  auto* node = static_cast<TW3DStaticCaster*>(TW3DMem::Alloc(sizeof(TW3DStaticCaster)));
  if (node == nullptr) return nullptr;
  std::memset(static_cast<void*>(node), 0, sizeof *node);
  node->mesh = mesh;
  node->matrix = matrix;
  node->mode = 0;
  node->intensity = 256;
  node->decal = decal;
  node->next = b.casters;
  b.casters = node;
  if (decal != nullptr && decal->triangles != nullptr && decal->triangleCount > 0) {
    const float* m = matrix.m;
    // The node was zeroed, so the first corner has to set all four bounds; otherwise the box would
    // always reach to 0.
    bool first = true;
    for (int t = 0; t < decal->triangleCount; ++t)
      for (int k = 0; k < 3; ++k) {
        const float x = decal->triangles[t * 12 + k * 2], z = decal->triangles[t * 12 + k * 2 + 1];
        const float wx = x * m[0] + z * m[6] + m[9], wz = x * m[2] + z * m[8] + m[11];
        if (first || wx < node->minX) node->minX = wx;
        if (first || wx > node->maxX) node->maxX = wx;
        if (first || wz < node->minZ) node->minZ = wz;
        if (first || wz > node->maxZ) node->maxZ = wz;
        first = false;
      }
  }
  MarkBlocks(node);
  return node;
}

void RemoveStaticCaster(TW3DStaticCaster* node) {
  // Walking the links rather than the nodes lets the head be unlinked like any other. A pointer
  // that is not in the list is neither freed nor read.
  for (TW3DStaticCaster** link = &B().casters; *link != nullptr; link = &(*link)->next)
    if (*link == node) {
      *link = node->next;
      TW3DMem::Free(node);
      return;
    }
}

void RemoveAllStaticCasters() {
  while (B().casters != nullptr) RemoveStaticCaster(B().casters);
}

}  // namespace TW3DLandscape
