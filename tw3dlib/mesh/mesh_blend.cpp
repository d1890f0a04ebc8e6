// Blending between meshes of one layout: texture images, vertices and the
// blend matrices of block 0x100000.
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/texture/sram_tex.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

// Blends one mesh from two others, either the pictures alone (Blend) or vertices, blend matrices
// and optionally pictures (Interpolate). Both entries test the counts they depend on before they
// write, then walk the meshes by index. SameLayout is not symmetric: x is the destination, and
// each source primitive needs at least as many vertices, so 100 against 120 passes and 100 against
// 80 is refused.
bool SameLayout(const TW3DMesh* x, const TW3DMesh* y) {
  if (x->partCount != y->partCount) return false;
  for (std::int32_t p = 0; p < x->partCount; ++p) {
    if (x->parts[p]->primitiveCount != y->parts[p]->primitiveCount) return false;
    for (std::int32_t j = 0; j < x->parts[p]->primitiveCount; ++j)
      if (x->parts[p]->primitives[j]->vertexCount > y->parts[p]->primitives[j]->vertexCount) return false;
  }
  return true;
}

// Images of one size only: the blend walks the destination's pixels.
void BlendTexture(TW3DTexture* dst, const TW3DTexture* a, const TW3DTexture* b, int factor, const float* weight) {
  TW3DSRAMTex* d = TW3DTexture::GetSystemImage(dst);
  const TW3DSRAMTex* x = TW3DTexture::GetSystemImage(a);
  const TW3DSRAMTex* y = TW3DTexture::GetSystemImage(b);
  if (d == nullptr || x == nullptr || y == nullptr) return;
  if (d->Width() != x->Width() || d->Width() != y->Width()) return;
  // A weight takes precedence and the integer factor is then ignored; Blend passes null here,
  // Interpolate passes its t.
  if (weight != nullptr)
    TW3DSRAMTex::BlendF(d, *weight, x, y);
  else
    TW3DSRAMTex::Blend(d, factor, x, y);
  // The system image has just changed, so textures of these two kinds are marked for refilling.
  if (dst->Kind() == TW3DTexture::kRaw || dst->Kind() == TW3DTexture::kPainted) dst->needsRefill = 1;
}

}  // namespace

void TW3DMesh::Blend(TW3DMesh* dst, int factor, const TW3DMesh* a, const TW3DMesh* b) {
  if (dst->textureCount != a->textureCount || dst->textureCount != b->textureCount) {
    DebugPrintf("TW3DMesh::Blend Bad parameters.\n");
    return;
  }
  for (std::int32_t i = 0; i < dst->textureCount; ++i) BlendTexture(dst->textures[i], a->textures[i], b->textures[i], factor, nullptr);
}

void TW3DMesh::Interpolate(TW3DMesh* dst, const TW3DMesh* a, const TW3DMesh* b, float t, int withTextures) {
  if (!SameLayout(dst, a) || !SameLayout(dst, b)) {
    DebugPrintf("TW3DMesh::Interpolate: meshes of different layouts.\n");
    return;
  }
  for (std::int32_t p = 0; p < dst->partCount; ++p)
    for (std::int32_t j = 0; j < dst->parts[p]->primitiveCount; ++j)
      TW3DPrimitive::BlendVertices(dst->parts[p]->primitives[j], a->parts[p]->primitives[j], b->parts[p]->primitives[j], t);
  if (dst->blendMatrices != nullptr) {
    const std::int32_t count = dst->blendMatrixCount;
    // When either source has fewer matrices than the destination, the destination keeps its own.
    if (a->blendMatrixCount >= count && b->blendMatrixCount >= count)
      for (std::int32_t i = 0; i < count; ++i)
        for (int k = 0; k < 12; ++k) {
          // Both sources are read before the element is written, so dst may be a or b here. From 2
          // to 6 at t = 0.25 gives 3.
          const float from = a->blendMatrices[i].m[k];
          dst->blendMatrices[i].m[k] = from + (b->blendMatrices[i].m[k] - from) * t;
        }
  }
  // Differing texture counts skip only the pictures; the vertices are already blended.
  if ((withTextures & 0xFF) != 0 && dst->textureCount == a->textureCount && dst->textureCount == b->textureCount)
    for (std::int32_t i = 0; i < dst->textureCount; ++i) BlendTexture(dst->textures[i], a->textures[i], b->textures[i], 0, &t);
}
