/*
 * Draws rectangles and text in screen pixels for the status panels. One shared alpha, reached
 * through the reference DrawAlpha returns, is multiplied into the alpha of the colours by Scaled
 * and stays set until a caller changes it. Rectangles use a material created and freed within the
 * call, while text uses font 0; if the material or font can't be had, nothing is drawn.
 */
#include "game/world/display/statusui.h"

#include "platform/d3d/d3d.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_polys.h"

namespace d3d = platform::d3d;

namespace StatusUi {
namespace {

int32_t g_alpha = 255;

// Only the alpha byte changes: 0x5F (95) at draw alpha 128 becomes 95 x 128 / 255 = 47. The draw
// alpha must stay within 0..255, or the result may not fit its byte.
uint32_t Scaled(uint32_t colour) {
  const uint32_t a = (colour >> 24) * static_cast<uint32_t>(g_alpha) / 255u;
  return (colour & 0x00FFFFFFu) | a << 24;
}

// Null counts as length 0, so DrawText and TextWidth accept the null that Text returns for an
// unknown number.
int Length(const char16_t* text) {
  int n = 0;
  while (text != nullptr && text[n] != 0) ++n;
  return n;
}

struct Entry {
  int id;
  const char16_t* text;
};
// English defaults of the panel texts.
constexpr Entry kTexts[] = {
    {6738, u"Injury"},   {6758, u"Hunger"}, {6827, u"Tiredness"}, {6808, u"Mood"},
    {6714, u"Scolded "}, {6756, u"Praised "}, {6790, u"Calm"},
};

}  // namespace

int32_t& DrawAlpha() { return g_alpha; }

void DrawGradientRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t topLeft, uint32_t topRight,
                      uint32_t bottomRight, uint32_t bottomLeft) {
  if (right <= left || bottom <= top) return;
  TW3DMaterial* material = TW3DMaterial::Create(1, nullptr);
  if (material == nullptr) return;
  if (TW3DRender::MaterialSwitch() != 0) TW3DMaterial::Apply(material, 0);
  const float l = static_cast<float>(left), t = static_cast<float>(top);
  const float r = static_cast<float>(right), b = static_cast<float>(bottom);
  // The corners are already in screen space, clockwise from the top left, and the two triangles
  // share the diagonal from corner 0 to corner 2.
  d3d::TLVertex quad[4] = {{l, t, 0.0f, 1.0f, Scaled(topLeft), 0, 0.0f, 0.0f},
                           {r, t, 0.0f, 1.0f, Scaled(topRight), 0, 0.0f, 0.0f},
                           {r, b, 0.0f, 1.0f, Scaled(bottomRight), 0, 0.0f, 0.0f},
                           {l, b, 0.0f, 1.0f, Scaled(bottomLeft), 0, 0.0f, 0.0f}};
  static const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
  // The depth function is read before it is changed, so that it can be put back after the draw.
  // Without the change to always pass, scene depth could hide the rectangle.
  const int zfunc = TW3DRender::CachedRenderState(d3d::RS_ZFUNC);
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_ALWAYS);
  TW3DRender::DrawScreenPolys(d3d::kTriangleList, d3d::kFvfTLVertex, quad, 4, kIndices, 6);
  // A cached value of -1 is no function to restore, so less-or-equal is set instead.
  SetRenderStateCached(d3d::RS_ZFUNC, zfunc != -1 ? zfunc : d3d::CMP_LESSEQUAL);
  // The material dies here: the current material must not go on naming it.
  if (TW3DRender::CurrentMaterial() == material) TW3DRender::CurrentMaterial() = nullptr;
  TW3DMaterial::Free(material);
}

int32_t ScreenToLayoutLength(int32_t length) { return length; }
int32_t ScreenWidth() { return TW3DCamera::Get().width; }
int32_t ScreenHeight() { return TW3DCamera::Get().height; }

void DrawText(const char16_t* text, float x, float y, float height, uint32_t colour) {
  const TW3DFontHandle* font = TW3DFont::Handle(0);
  const int n = Length(text);
  if (font == nullptr || n == 0) return;
  const TW3DCamera& cam = TW3DCamera::Get();
  uint32_t c = Scaled(colour);
  TW3DFont::DrawText(font, text, n, x, y, 1.1f * cam.nearDistance, height, &c, 0, nullptr, 0.0f,
                     static_cast<float>(cam.height));
}

float TextWidth(const char16_t* text, float height) {
  const TW3DFontHandle* font = TW3DFont::Handle(0);
  const int n = Length(text);
  if (font == nullptr || n == 0) return 0.0f;
  return TW3DFont::GetTextWidth(font, text, n, height);
}

// The texts are literals that last for the whole run, so callers may keep the pointer and must not
// free it.
const char16_t* Text(int id) {
  for (const Entry& e : kTexts)
    if (e.id == id) return e.text;
  return nullptr;
}

}  // namespace StatusUi
