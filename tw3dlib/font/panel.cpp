/*
 * Draws a rounded panel as one polygon mesh, with a vertical alpha gradient and an optional tail,
 * and keeps the texture and material it needs. TW3DDrawPanel lays a 4 x 4 grid over the rectangle,
 * turns each screen point into a world point at the given depth and hands everything to the
 * renderer in a single call. CreateResources must have succeeded and the glyph cache must be open,
 * or nothing is drawn.
 */
#include "tw3dlib/font/panel.h"

#include <algorithm>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/font/glyph_cache.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"
#include "twlib/simd/float_to_int.h"

namespace {

struct PanelState {
  TW3DTexture* texture = nullptr;
  TW3DMaterial* material = nullptr;
};
PanelState& P() {
  static PanelState state;
  return state;
}

constexpr int kGridVertices = 16;
constexpr int kTailVertices = 4;

std::uint32_t WithAlpha(std::uint32_t colour, int alpha) {
  // The clamp keeps a level outside 0..255 from wrapping in the top byte: alpha 300 becomes 255,
  // not 44.
  return (colour & 0x00FFFFFFu) | static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24;
}

}  // namespace

float TWLinearRamp(float x, float lo, float hi) {
  // Testing both ends first also covers lo equal to hi: x gets 0 or 1 and the division by zero is
  // never reached. With lo 10 and hi 20, x = 15 gives 0.5.
  if (x <= lo) return 0.0F;
  if (x >= hi) return 1.0F;
  return (x - lo) / (hi - lo);
}

void TW3DPanel::CreateResources() {
  PanelState& p = P();
  if (p.texture == nullptr)
    p.texture = TW3DTexture::Create("data/textures/gatheringtext.raw", TW3DTexture::kFile, 0, nullptr);
  if (p.material == nullptr) {
    p.material = TW3DMaterial::Create(6, p.texture);
    if (p.material != nullptr) p.material->flags |= TW3DMaterial::kTwoSided;
  }
  // Links the two again when only the texture was made in this call and the material already
  // existed.
  if (p.material != nullptr) p.material->texture = p.texture;
}

void TW3DPanel::ReleaseResources() {
  PanelState& p = P();
  // The material lets go of the texture first, so it never points at one that has been released.
  if (p.material != nullptr) p.material->texture = nullptr;
  if (p.texture != nullptr) TW3DTexture::Release(p.texture);
  p.texture = nullptr;
  // The material goes too: a later load makes a new one.
  TW3DMaterial::Free(p.material);
  p.material = nullptr;
}

TW3DMaterial* TW3DPanel::Material() { return P().material; }
TW3DTexture* TW3DPanel::Texture() { return P().texture; }

void TW3DDrawPanel(float x0, float y0, float x1, float y1, float depth, float radius, float tailX, int tailFlipped,
                   std::uint32_t colour, int withTail, float topLevel, float bottomLevel) {
  const PanelState& p = P();
  if (!TW3DGlyphCache::IsOpen() || p.material == nullptr || p.texture == nullptr) return;
  const float width = x1 - x0, height = y1 - y0;
  // Written as a negated test so that a NaN size is refused too.
  if (!(width > 0.0F) || !(height > 0.0F)) return;
  // Keeps the corners from overlapping: a 100 x 30 panel with radius 20 gets 15, and the middle
  // row of cells shrinks to zero height.
  radius = std::min({radius, width / 2.0F, height / 2.0F});

  TW3DVector points[kGridVertices + kTailVertices];
  std::uint32_t colours[kGridVertices + kTailVertices];
  float uvs[(kGridVertices + kTailVertices) * 2];
  const float xs[4] = {x0, x0 + radius, x1 - radius, x1};
  const float ys[4] = {y0, y0 + radius, y1 - radius, y1};
  // The two inner columns share u = 0.125, so the middle cells stretch one line of the picture
  // while the corners keep its curve.
  const float us[4] = {0.0F, 0.125F, 0.125F, 0.25F};
  const float vs[4] = {withTail != 0 ? 0.075F : 0.0F, 0.125F, 0.125F, 0.25F};
  const auto alpha = static_cast<float>(colour >> 24);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      const int i = row * 4 + col;
      TW3DCamera::ScreenToWorldRay(TWFloatToInt(xs[col]), TWFloatToInt(ys[row]), points[i], depth);
      const float level = topLevel + (bottomLevel - topLevel) * (ys[row] - y0) / height;
      // With colour alpha 128 and levels from 255 down to 0, a vertex halfway down has level 127.5
      // and gets alpha 64.
      colours[i] = WithAlpha(colour, TWFloatToInt(alpha * level / 255.0F));
      uvs[i * 2] = us[col];
      uvs[i * 2 + 1] = vs[row];
    }
  std::int32_t triangles[20 * 3];
  int count = 0;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const int a = row * 4 + col;
      // Cell 5 becomes the triangles 5, 6, 10 and 10, 9, 5. Nine cells make 18 triangles and the
      // tail adds 2, which fills the array of 20.
      const std::int32_t cell[6] = {a, a + 1, a + 5, a + 5, a + 4, a};
      std::copy(cell, cell + 6, triangles + count * 3);
      count += 2;
    }
  int vertices = kGridVertices;
  if (withTail != 0) {
    // A square of side radius hanging from the bottom edge, its picture the
    // second 64-texel column of the panel texture (mirrored when flipped).
    const float lo = x0 + 1.8F * radius, hi = x1 - 1.8F * radius;
    // In a panel narrower than 3.6 radii lo exceeds hi, and this order then yields hi; std::clamp
    // would be undefined there. With x0 = 0, x1 = 100 and radius 10, tailX = 5 moves to 18.
    const float tail = std::min(std::max(tailX, lo), hi);
    const float left = tail - (tailFlipped != 0 ? 0.85F : 0.15F) * radius;
    const float top = y1 - 0.091F * radius;
    const float cx[2] = {left, left + radius}, cy[2] = {top, top + radius};
    const float cu[2] = {tailFlipped != 0 ? 0.5F : 0.25F, tailFlipped != 0 ? 0.25F : 0.5F};
    const std::uint32_t tailColour = WithAlpha(colour, TWFloatToInt(alpha * bottomLevel / 255.0F));
    for (int k = 0; k < kTailVertices; ++k) {
      const int i = kGridVertices + k;
      TW3DCamera::ScreenToWorldRay(TWFloatToInt(cx[k & 1]), TWFloatToInt(cy[k >> 1]), points[i], depth);
      colours[i] = tailColour;
      uvs[i * 2] = cu[k & 1];
      uvs[i * 2 + 1] = (k >> 1) != 0 ? 0.25F : 0.0F;
    }
    // The indices assume that the tail's vertices follow the 16 of the grid.
    const std::int32_t tailTriangles[6] = {16, 17, 19, 19, 18, 16};
    std::copy(tailTriangles, tailTriangles + 6, triangles + count * 3);
    count += 2;
    vertices += kTailVertices;
  }
  TW3DRender::DrawPolygons3D(vertices, points, colours, uvs, count, triangles, p.material, 0);
}
