// The static objects' shadows baked into a block texture: the objects the
// iterator hooks hand out draw their silhouettes from a high light into the
// block's coverage mask, and the covered texels are darkened once, when the
// texture is built.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tw3dlib/landscape/block_synth.h"
#include "tw3dlib/meshdraw/shadow_raster.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/shadow/shadow_mask.h"
#include "tw3dlib/simd/simd_setup.h"

namespace TW3DLandscape {
namespace {

constexpr int kMaskSide = 257;  // room for the full-size texture whichever size the first bake had
constexpr float kReach = 100.0f;

struct ShadowBake {
  std::uint8_t mask[kMaskSide * kMaskSide] = {};
  int size = 256;
  ObjectIterStart start = &DefaultObjectIterStart;
  ObjectIterNext next = &DefaultObjectIterNext;
  // The default walk: the block's centre and the next object to look at.
  float centreX = 0, centreZ = 0;
  TW3DObject* cursor = nullptr;
};

ShadowBake& S() {
  static ShadowBake state;
  return state;
}

}  // namespace

void SetObjectIterator(ObjectIterStart start, ObjectIterNext next) {
  S().start = start != nullptr ? start : &DefaultObjectIterStart;
  S().next = next != nullptr ? next : &DefaultObjectIterNext;
}

void DefaultObjectIterStart(int bx, int bz) {
  ShadowBake& s = S();
  s.centreX = static_cast<float>(bx) * 160.0f + 80.0f;
  s.centreZ = static_cast<float>(bz) * 160.0f + 80.0f;
  for (TW3DObject* o = TW3DObject::FirstObject(); o != nullptr; o = o->next) o->SetUserFlagC(false);
  s.cursor = TW3DObject::FirstObject();
}

TW3DObject* DefaultObjectIterNext() {
  ShadowBake& s = S();
  while (s.cursor != nullptr) {
    TW3DObject* o = s.cursor;
    s.cursor = o->next;
    if (std::fabs(o->matrix.m[9] - s.centreX) <= kReach && std::fabs(o->matrix.m[11] - s.centreZ) <= kReach) return o;
  }
  return nullptr;
}

std::uint8_t* ShadowMask() { return S().mask; }

void FillShadowSpans(TW3DSpanRow* rows, const std::uint8_t* pattern) {
  ShadowBake& s = S();
  if (TW3DUseSIMD != 0) return TW3DRender::FillSpanRowsSIMD(rows, pattern, s.mask, s.size, s.size, s.size, true);
  TW3DRender::FillSpanRowsPlain(rows, pattern, s.mask, s.size, s.size, s.size, true);
}

bool BakeObjectShadows(int bx, int bz, int size) {
  ShadowBake& s = S();
  s.size = std::clamp(size, 1, kMaskSide - 1);
  bool shadows = false;
  const TW3DRender::SpanFiller filler = TW3DRender::CurrentSpanFiller();
  const std::int32_t small = TW3DRender::SmallSilhouettes();
  const TW3DVector light = TW3DRender::SilhouetteLight();
  s.start(bx, bz);
  for (TW3DObject* o = s.next(); o != nullptr; o = s.next()) {
    // The object's own accessors: a kind may keep a flag elsewhere or not at all.
    const bool casts = o->GetUserFlagD();
    if ((!casts && !o->GetUserFlagE()) || o->GetUserFlagC()) continue;
    o->SetUserFlagC(true);
    if (!casts) continue;
    if (!shadows) {
      std::memset(s.mask, 0, static_cast<std::size_t>(s.size) * static_cast<std::size_t>(s.size));
      TW3DRender::SetSpanFiller(&FillShadowSpans);
      TW3DRender::SmallSilhouettes() = s.size < 256 ? 1 : 0;
      shadows = true;
    }
    o->DrawShadowIntoBlock(bx, bz);
  }
  if (shadows) {
    TW3DRender::SetSpanFiller(filler);
    TW3DRender::SmallSilhouettes() = small;
    TW3DRender::SilhouetteLight() = light;
  }
  return shadows;
}

void DarkenByShadowMask(std::uint16_t* pixels, int size) {
  const ShadowBake& s = S();
  const std::uint8_t* density = TW3DShadowMask::DensityTable();
  size = std::clamp(size, 0, kMaskSide - 1);
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) {
      // Texel rows run along x, the mask's along z.
      const std::uint8_t m = s.mask[c * size + r];
      if (m == 0) continue;
      const std::uint32_t f = 255u - density[m] / 2u;
      std::uint16_t& texel = pixels[r * size + c];
      const std::uint32_t t = texel;
      texel = static_cast<std::uint16_t>((t & 0xF000u) | ((t & 0xF00u) * f >> 8 & 0xF00u) | ((t & 0xF0u) * f >> 8 & 0xF0u) |
                                         ((t & 0xFu) * f >> 8 & 0xFu));
    }
}

}  // namespace TW3DLandscape
