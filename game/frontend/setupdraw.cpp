/*
 * Turns the front end's layout-space shapes and text into screen-space draws. Rectangles,
 * gradients, lines and atlas pictures become four-vertex quads that end in DrawVertices; text is
 * wrapped or trimmed, then passed a line at a time to the font library. The toolkit's uiAlpha is
 * read on the way to the device, so frames and tabs dim everything they draw by lowering it and
 * must put it back before they return. The two text drawers also leave the rectangle of their last
 * text in lastText. OpenSetupToolkit has to run before atlas pictures can show, since without its
 * material the same quads are drawn with the flat one.
 */
#include "game/frontend/setupdraw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/frontend/setuptoolkit.h"
#include "platform/d3d/d3d.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_polys.h"
#include "tw3dlib/texture/texture.h"

namespace d3d = platform::d3d;

namespace {

// One shared set of device objects. OpenSetupToolkit makes the texture and material, DrawVertices
// makes flat on first need, and icons stays null until something assigns it through
// SetupIconMaterial.
struct UiResources {
  TW3DTexture* texture = nullptr;
  TW3DMaterial* material = nullptr;
  TW3DMaterial* icons = nullptr;
  TW3DMaterial* flat = nullptr;
};

UiResources& Resources() {
  static UiResources r;
  return r;
}

// Replaces the colour's own alpha, so 0x40FFFFFF at uiAlpha 128 becomes 0x80FFFFFF. The clamp
// keeps an out-of-range uiAlpha from spilling out of the top byte.
uint32_t WithAlpha(uint32_t colour) {
  return (colour & 0x00FFFFFFu) | static_cast<uint32_t>(std::clamp(TheSetupToolkit().uiAlpha, 0, 255)) << 24;
}

// Scales the colour's own alpha instead of replacing it. The division is by 256, so opaque at
// uiAlpha 255 gives 255 * 255 / 256 = 254.
uint32_t TimesAlpha(uint32_t colour) {
  const uint32_t a = (colour >> 24) * static_cast<uint32_t>(std::clamp(TheSetupToolkit().uiAlpha, 0, 255)) / 256u;
  return (colour & 0x00FFFFFFu) | a << 24;
}

// Multiplies the four channels separately, alpha included. Dividing by 255 makes white neutral:
// 255 * y / 255 is y again, while 0x80 by 0x80 gives 0x40.
uint32_t Modulate(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    out |= (x * y / 255u) << shift;
  }
  return out;
}

// Draws two triangles of screen vertices with `material` (none: the flat
// colour material) and the depth states of a 2-D draw.
void DrawVertices(d3d::TLVertex quad[4], TW3DMaterial* material) {
  if (TW3DRender::Device() == nullptr) return;
  UiResources& r = Resources();
  if (material == nullptr) {
    // Made on first use rather than at opening, so flat shapes can be drawn without the atlas.
    if (r.flat == nullptr) r.flat = TW3DMaterial::Create(7, nullptr);
    material = r.flat;
  }
  if (material == nullptr) return;
  if (TW3DRender::MaterialSwitch() != 0) TW3DMaterial::Apply(material, 0);
  // Both triangles share the diagonal from corner 0 to corner 2, so callers must pass the corners
  // in order round the quad.
  static const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
  // The three states are read before they are changed. A cached value of -1 is treated below as
  // not known.
  const int zfunc = TW3DRender::CachedRenderState(d3d::RS_ZFUNC);
  const int zwrite = TW3DRender::CachedRenderState(d3d::RS_ZWRITEENABLE);
  const int cull = TW3DRender::CachedRenderState(d3d::RS_CULLMODE);
  // With the depth comparison always passing and depth writes off, the quad covers what is already
  // there and leaves the depth buffer as it was for later draws.
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_ALWAYS);
  SetRenderStateCached(d3d::RS_ZWRITEENABLE, 0);
  SetRenderStateCached(d3d::RS_CULLMODE, 1);
  TW3DRender::DrawScreenPolys(d3d::kTriangleList, d3d::kFvfTLVertex, quad, 4, kIndices, 6);
  // Unknown depth states fall back to less-or-equal and writing on. The cull mode has no fallback:
  // if it was unknown, the value 1 set above stays.
  SetRenderStateCached(d3d::RS_ZFUNC, zfunc != -1 ? zfunc : d3d::CMP_LESSEQUAL);
  SetRenderStateCached(d3d::RS_ZWRITEENABLE, zwrite != -1 ? zwrite : 1);
  if (cull != -1) SetRenderStateCached(d3d::RS_CULLMODE, cull);
}

// Point filtering for the atlas cells, put back to linear afterwards.
struct PointFilter {
  // Works by scope and saves nothing, so the destructor sets linear whatever was in force before.
  // Scopes therefore don't nest: when an inner one ends, the rest of the outer one runs with
  // linear filtering.
  PointFilter() {
    for (int s = 0; s < 2; ++s) {
      TW3DRender::SetStageStateCached(s, d3d::TSS_MAGFILTER, d3d::TFILTER_POINT);
      TW3DRender::SetStageStateCached(s, d3d::TSS_MINFILTER, d3d::TFILTER_POINT);
    }
  }
  ~PointFilter() {
    for (int s = 0; s < 2; ++s) {
      TW3DRender::SetStageStateCached(s, d3d::TSS_MAGFILTER, d3d::TFILTER_LINEAR);
      TW3DRender::SetStageStateCached(s, d3d::TSS_MINFILTER, d3d::TFILTER_LINEAR);
    }
  }
  PointFilter(const PointFilter&) = delete;
  PointFilter& operator=(const PointFilter&) = delete;
};

// A region of the atlas drawn over a layout rectangle.
void AtlasRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, uint32_t colour) {
  // The colour's alpha is ignored, because DrawTexturedRect2D puts uiAlpha in its place. With the
  // depth flag false the 100.0f has no effect.
  DrawTexturedRect2D(x0, y0, x1, y1, u0, v0, u1, v1, SetupMaterial(), &colour, true, kSetupNoClipTop,
                     kSetupNoClipBottom, false, 100.0f);
}

void FlatRect(float x0, float y0, float x1, float y1, uint32_t colour) {
  // Unlike AtlasRect, this keeps the colour's alpha and scales it by uiAlpha.
  DrawGradientRect(x0, y0, x1, y1, colour, colour, colour, colour, false, true);
}

const TW3DFontHandle* UiFont() { return TW3DFont::Handle(0); }

// Font sizes are in layout units; size 20 at a LayoutScale of 0.5 becomes 40 on screen.
float ScreenFontSize(int32_t font) { return static_cast<float>(font) / LayoutScale(); }

void DrawLine(const std::u16string& text, size_t start, size_t count, float x, float y, int32_t font,
              uint32_t colour, float clipTop, float clipBottom) {
  if (count == 0 || UiFont() == nullptr || TW3DRender::Device() == nullptr) return;
  const uint32_t c = WithAlpha(colour);
  // The count is passed because the line is usually a slice of a longer string with no terminator
  // at its end. The depth is a tenth beyond the near plane, and the clip limits are converted like
  // the position so that both are in screen units.
  TW3DFont::DrawText(UiFont(), text.data() + start, static_cast<int>(count), LayoutToScreenXF(x), LayoutToScreenYF(y),
                     1.1f * TW3DCamera::Get().nearDistance, ScreenFontSize(font), &c, 0, nullptr,
                     LayoutToScreenYF(clipTop), LayoutToScreenYF(clipBottom));
}

}  // namespace

// Returned by reference, so a caller can replace the pointer as well as read it.
TW3DMaterial*& SetupMaterial() { return Resources().material; }
TW3DMaterial*& SetupIconMaterial() { return Resources().icons; }

// Can be called again: only what is still null is created. The ready flag is set even if the
// texture could not be made.
void OpenSetupToolkit() {
  UiResources& r = Resources();
  if (r.texture == nullptr) r.texture = TW3DTexture::Create("data\\textures\\Front_end_buttons.raw", 65, -1, nullptr);
  if (r.material == nullptr && r.texture != nullptr) r.material = TW3DMaterial::Create(6, r.texture);
  TheSetupToolkit().ready = true;
}

// The ready flag drops before the materials and their texture are released. The icon material is
// not among them.
void CloseSetupToolkit() {
  UiResources& r = Resources();
  TheSetupToolkit().ready = false;
  TW3DMaterial::FreeWithTexture({&r.material, &r.flat}, r.texture);
}

void DrawTexturedRect2D(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                        TW3DMaterial* material, const uint32_t* colour, bool layout, float clipTop, float clipBottom,
                        bool depthTest, float depth) {
  // The texture coordinates swap along with the edges, so each corner keeps its part of the
  // picture and a reversed rectangle comes out mirrored.
  if (x1 < x0) std::swap(x0, x1), std::swap(u0, u1);
  if (y1 < y0) std::swap(y0, y1), std::swap(v0, v1);
  if (layout) {
    x0 = LayoutToScreenXF(x0), x1 = LayoutToScreenXF(x1);
    y0 = LayoutToScreenYF(y0), y1 = LayoutToScreenYF(y1);
    // Clip limits are in the same units as the rectangle: layout units here, screen units when
    // layout is false.
    clipTop = LayoutToScreenYF(clipTop), clipBottom = LayoutToScreenYF(clipBottom);
  }
  // Besides skipping what can't be seen, this rules out a zero height, which the clipping below
  // divides by.
  if (y1 <= clipTop || y0 >= clipBottom || y1 <= y0 || x1 <= x0) return;
  // Clipped vertically with v following.
  if (y0 < clipTop) {
    // For y 0 to 100, v 0 to 1 and a clip top of 25, v0 becomes 0.25. The bottom step then works
    // from these new values: a clip bottom of 75 gives 0.25 + 0.75 * 50 / 75 = 0.75.
    v0 += (v1 - v0) * (clipTop - y0) / (y1 - y0);
    y0 = clipTop;
  }
  if (y1 > clipBottom) {
    v1 = v0 + (v1 - v0) * (clipBottom - y0) / (y1 - y0);
    y1 = clipBottom;
  }
  const uint32_t c = WithAlpha(colour != nullptr ? *colour : kSetupWhite);
  float z = 0.0f, rhw = 1.0f;
  // Converts a camera distance to screen-vertex depth: with the near plane at 1 and a depth of 4,
  // rhw is 0.25 and z is 0.75. Otherwise the quad lies at z 0.
  if (depthTest && depth > 0.0f) {
    rhw = TW3DCamera::Get().nearDistance / depth;
    z = 1.0f - rhw;
  }
  d3d::TLVertex quad[4] = {{x0, y0, z, rhw, c, 0, u0, v0},
                           {x1, y0, z, rhw, c, 0, u1, v0},
                           {x1, y1, z, rhw, c, 0, u1, v1},
                           {x0, y1, z, rhw, c, 0, u0, v1}};
  DrawVertices(quad, material);
}

// The corners are x, y pairs in order round the quad, each with the colour of the same index.
// replaceAlpha picks between overwriting the colours' alpha with uiAlpha and scaling it.
void DrawQuad2D(const float corners[8], const uint32_t colours[4], bool replaceAlpha, bool layout) {
  d3d::TLVertex quad[4];
  for (int i = 0; i < 4; ++i) {
    float x = corners[i * 2], y = corners[i * 2 + 1];
    if (layout) x = LayoutToScreenXF(x), y = LayoutToScreenYF(y);
    const uint32_t c = replaceAlpha ? WithAlpha(colours[i]) : TimesAlpha(colours[i]);
    quad[i] = {x, y, 0.0f, 1.0f, c, 0, 0.0f, 0.0f};
  }
  DrawVertices(quad, nullptr);
}

void DrawGradientRect(float x0, float y0, float x1, float y1, uint32_t topLeft, uint32_t topRight,
                      uint32_t bottomRight, uint32_t bottomLeft, bool replaceAlpha, bool layout) {
  // Colours move with their edges, so each stays at the corner the caller gave it.
  if (x1 < x0) std::swap(x0, x1), std::swap(topLeft, topRight), std::swap(bottomLeft, bottomRight);
  if (y1 < y0) std::swap(y0, y1), std::swap(topLeft, bottomLeft), std::swap(topRight, bottomRight);
  const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
  const uint32_t colours[4] = {topLeft, topRight, bottomRight, bottomLeft};
  DrawQuad2D(corners, colours, replaceAlpha, layout);
}

void DrawLine2D(float x0, float y0, float x1, float y1, uint32_t colour, bool layout) {
  if (layout) {
    x0 = LayoutToScreenXF(x0), x1 = LayoutToScreenXF(x1);
    y0 = LayoutToScreenYF(y0), y1 = LayoutToScreenYF(y1);
  }
  // No line primitive on the device: a one-pixel quad along the longer axis.
  const uint32_t c = (colour & 0x00FFFFFFu) | 0xFF000000u;
  // Compared after conversion, so the choice and the one-pixel thickness are in screen units. A
  // line from (10, 10) to (50, 20) is thickened downwards; a steeper one is thickened to the
  // right. Equal lengths count as horizontal.
  const bool horizontal = std::abs(x1 - x0) >= std::abs(y1 - y0);
  float q[8];
  if (horizontal) {
    const float a[8] = {x0, y0, x1, y1, x1, y1 + 1.0f, x0, y0 + 1.0f};
    std::copy(a, a + 8, q);
  } else {
    const float a[8] = {x0, y0, x0 + 1.0f, y0, x1 + 1.0f, y1, x1, y1};
    std::copy(a, a + 8, q);
  }
  const uint32_t colours[4] = {c, c, c, c};
  // The points are already on screen, so layout is false here; passing true would convert them
  // twice.
  DrawQuad2D(q, colours, true, false);
}

// The same gap for each font size. Drawing and measuring both take it from here, which keeps their
// heights in step.
float SetupLineSpacing(int32_t) { return 5.0f; }

// Wraps to the width x1 - x0, while y0 and y1 serve as clip limits and, with centreBlock, as the
// span to centre in; otherwise the first line starts at top. Returns the text's height cut to a
// whole number. Empty text returns 0 and leaves lastText untouched.
int32_t SetupDrawText(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t top, bool centreLines,
                      const std::u16string& text, int32_t font, const uint32_t* colour, bool centreBlock) {
  if (text.empty()) return 0;
  const float size = static_cast<float>(font);
  const float spacing = SetupLineSpacing(font);
  const std::vector<SetupTextLine> lines = SetupWrapLines(text, static_cast<float>(x1 - x0), size);
  // The gap counts only between lines: three lines of size 20 take 3 * 20 + 2 * 5 = 70. Centred in
  // a span of 100, they start 15 down.
  const float height = lines.empty() ? 0.0f : static_cast<float>(lines.size()) * size +
                                                  static_cast<float>(lines.size() - 1) * spacing;
  float y = static_cast<float>(top);
  if (centreBlock) y = static_cast<float>(y0) + (static_cast<float>(y1 - y0) - height) / 2.0f;
  const uint32_t c = colour != nullptr ? *colour : kSetupShadow;
  float widest = 0.0f;
  float left = static_cast<float>(x1);
  for (const SetupTextLine& line : lines) {
    const float w = SetupTextWidthRaw(text.data() + line.start, static_cast<int32_t>(line.count), size);
    const float x = centreLines ? static_cast<float>(x0 + x1) / 2.0f - w / 2.0f : static_cast<float>(x0);
    DrawLine(text, line.start, line.count, x, y, font, c, static_cast<float>(y0), static_cast<float>(y1));
    widest = std::max(widest, w);
    left = std::min(left, x);
    y += size + spacing;
  }
  // The loop has moved y past the last line, so the start is found by taking all the steps off
  // again: 90 - 3 * 25 = 15 in the example above.
  const int32_t textTop = centreBlock ? static_cast<int32_t>(y - (size + spacing) * static_cast<float>(lines.size()))
                                      : top;
  TheSetupToolkit().lastText = {static_cast<int32_t>(left), textTop, static_cast<int32_t>(left + widest),
                                textTop + static_cast<int32_t>(height)};
  return static_cast<int32_t>(height);
}

// Draws a single line without wrapping. align 1 centres it on x, 2 ends it at x, and other values
// start it there. A length of zero or less means the whole string. The result is the font size,
// used as the line's height.
int32_t DrawSetupText(int32_t x, int32_t y, int32_t maxWidth, int32_t align, const std::u16string& text,
                      int32_t font, const uint32_t* colour, int32_t length) {
  if (text.empty()) return 0;
  const float size = static_cast<float>(font);
  size_t n = length > 0 ? std::min(text.size(), static_cast<size_t>(length)) : text.size();
  float w = SetupTextWidthRaw(text.data(), static_cast<int32_t>(n), size);
  // Drops characters from the end until the rest fits, measuring the shortened text anew each
  // time. A width equal to maxWidth still fits.
  while (n > 0 && w > static_cast<float>(maxWidth)) {
    --n;
    w = SetupTextWidthRaw(text.data(), static_cast<int32_t>(n), size);
  }
  float left = static_cast<float>(x);
  if (align == 1) left -= w / 2.0f;
  else if (align == 2) left -= w;
  DrawLine(text, 0, n, left, static_cast<float>(y), font, colour != nullptr ? *colour : kSetupShadow,
           kSetupNoClipTop, kSetupNoClipBottom);
  TheSetupToolkit().lastText = {static_cast<int32_t>(left), y, static_cast<int32_t>(left + w), y + font};
  return font;
}

// The length rule is that of DrawSetupText, but nothing is trimmed to a width.
float SetupTextWidth(const std::u16string& text, int32_t font, int32_t length, float scale) {
  const size_t n = length > 0 ? std::min(text.size(), static_cast<size_t>(length)) : text.size();
  return SetupTextWidthRaw(text.data(), static_cast<int32_t>(n), static_cast<float>(font)) * scale;
}

int32_t SetupTextHeight(int32_t x0, int32_t x1, const std::u16string& text, int32_t font) {
  return static_cast<int32_t>(
      SetupMeasureWrapped(text, static_cast<float>(x1 - x0), static_cast<float>(font), SetupLineSpacing(font)));
}

// style picks a cell of a 16 by 16 grid, column in the low four bits and row in the next four: 43
// is column 11, row 2, so u 0.6875 and v 0.125. cellDiv sets how much of the atlas is taken from
// that corner.
void DrawSetupPanel(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t style, int32_t cellDiv, int32_t edges,
                    uint32_t colour) {
  const float cu = static_cast<float>(style % 16) / 16.0f, cv = static_cast<float>((style / 16) % 16) / 16.0f;
  float u0 = cu, v0 = cv, u1 = cu, v1 = cv;
  // All four corners sample the middle of the cell, half of 1/16 in, so the panel is filled with
  // one atlas colour however large it is.
  if (cellDiv == 16) {
    u0 = u1 = cu + 1.0f / 32.0f;
    v0 = v1 = cv + 1.0f / 32.0f;
  } else if (cellDiv > 0) {
    u1 = cu + 1.0f / static_cast<float>(cellDiv);
    v1 = cv + 1.0f / static_cast<float>(cellDiv);
  }
  {
    PointFilter point;
    AtlasRect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1), u0, v0,
              u1, v1, colour);
  }
  // These four are the styles DrawCircleButton passes. Other pictures drawn with a cellDiv other
  // than 16 end here without an outline.
  const bool circle = cellDiv == 8 && (style == 11 || style == 13 || style == 43 || style == 45);
  if (cellDiv != 16 && !circle) return;
  uint32_t outline = 0xFFFFFFFFu;
  if (cellDiv == 16) {
    // Indexed by the style's remainder, so a style must not be negative.
    static const uint32_t kOutline[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFF8000u, 0xFF000000u};
    outline = kOutline[style % 4];
  } else if (style % 32 == 13) {
    outline = 0xFFFF8000u;
  }
  // The outline takes the panel's tint but not its alpha, which is forced opaque here; FlatRect
  // then applies uiAlpha.
  const uint32_t c = Modulate(outline, colour | 0xFF000000u);
  const float l = static_cast<float>(x0 + 2), r = static_cast<float>(x1 - 2);
  const float t = static_cast<float>(y0 + 2), b = static_cast<float>(y1 - 2);
  // Bit 0 of edges asks for the top line and bit 1 for the bottom one, so -1 gives both. The sides
  // are drawn regardless, and without the top line two short stubs still mark its corners.
  if (edges & 1) {
    FlatRect(l, t, r, t + 1, c);
  } else {
    FlatRect(l, t, l + 2, t + 1, c);
    FlatRect(r - 2, t, r, t + 1, c);
  }
  if (edges & 2) FlatRect(l, b - 1, r, b, c);
  FlatRect(l, t, l + 1, b, c);
  FlatRect(r - 1, t, r, b, c);
}

void DrawSetupFrame(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, bool solid, bool topEdge) {
  SetupToolkit& t = TheSetupToolkit();
  const int32_t alpha = t.uiAlpha;
  // A frame that is not solid is drawn at five sixths, 255 becoming 212. uiAlpha is shared, so a
  // return added before the last line would leave everything drawn later dimmed.
  if (!solid) t.uiAlpha = alpha * 5 / 6;
  // The panel is the middle of the nine-slice. The border goes outside the given rectangle, so the
  // frame covers 8 units more on each side.
  DrawSetupPanel(x0, y0, x1, y1, solid ? 16 : 0, 16, topEdge ? -1 : 2, colour);
  // The 8-unit border: a nine-slice of the atlas square u 0.1875..0.3125,
  // v 0..0.125 with borders of 0.0234375.
  constexpr float kU0 = 0.1875f, kU1 = 0.3125f, kV0 = 0.0f, kV1 = 0.125f, kB = 0.0234375f;
  const float l = static_cast<float>(x0), r = static_cast<float>(x1), tp = static_cast<float>(y0),
              b = static_cast<float>(y1);
  {
    PointFilter point;
    AtlasRect(l - 8, tp - 8, l, tp, kU0, kV0, kU0 + kB, kV0 + kB, colour);
    AtlasRect(r, tp - 8, r + 8, tp, kU1 - kB, kV0, kU1, kV0 + kB, colour);
    AtlasRect(l - 8, b, l, b + 8, kU0, kV1 - kB, kU0 + kB, kV1, colour);
    AtlasRect(r, b, r + 8, b + 8, kU1 - kB, kV1 - kB, kU1, kV1, colour);
    AtlasRect(l - 8, tp, l, b, kU0, kV0 + kB, kU0 + kB, kV1 - kB, colour);
    AtlasRect(r, tp, r + 8, b, kU1 - kB, kV0 + kB, kU1, kV1 - kB, colour);
    AtlasRect(l, b, r, b + 8, kU0 + kB, kV1 - kB, kU1 - kB, kV1, colour);
    // Only the strip between the corners is left out; the two top corner pieces are already drawn.
    if (topEdge) AtlasRect(l, tp - 8, r, tp, kU0 + kB, kV0, kU1 - kB, kV0 + kB, colour);
  }
  t.uiAlpha = alpha;
}

void DrawSetupTab(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool selected, bool insetLeft, bool insetRight,
                  bool hasText, uint32_t colour, bool solid) {
  SetupToolkit& t = TheSetupToolkit();
  const int32_t alpha = t.uiAlpha;
  if (!solid) t.uiAlpha = alpha * 5 / 6;
  constexpr float kU0 = 0.1875f, kU1 = 0.3125f, kV0 = 0.0f, kB = 0.0234375f;
  const float l = static_cast<float>(x0), r = static_cast<float>(x1), tp = static_cast<float>(y0),
              b = static_cast<float>(y1);
  {
    PointFilter point;
    if (!selected) {
      // An unselected tab has the white line along its whole foot, less 2 units at each inset
      // side. A selected tab gets just 10 units at each end, leaving the middle open.
      FlatRect(l + (insetLeft ? 2.0f : 0.0f), b + 2, r - (insetRight ? 2.0f : 0.0f), b + 3, kSetupWhite);
      AtlasRect(l, b - 8, r, b, kU0 + kB, kV0, kU1 - kB, kV0 + kB, colour);
      // Halved only after the foot line and strip are drawn, so these keep their strength while
      // the tab's body fades: 212 becomes 106 for a tab that is not solid.
      t.uiAlpha /= 2;
    } else {
      FlatRect(l, b + 2, l + 10, b + 3, kSetupWhite);
      FlatRect(r - 10, b + 2, r, b + 3, kSetupWhite);
    }
    if (hasText) {
      AtlasRect(l + 8, tp, r - 8, tp + 8, kU0 + kB, kV0, kU1 - kB, kV0 + kB, colour);
      AtlasRect(l, tp + 8, l + 8, b - 8, kU0, kV0 + kB, kU0 + kB, 0.125f - kB, colour);
      AtlasRect(r - 8, tp + 8, r, b - 8, kU1 - kB, kV0 + kB, kU1, 0.125f - kB, colour);
      AtlasRect(l, tp, l + 8, tp + 8, kU0, kV0, kU0 + kB, kV0 + kB, colour);
      AtlasRect(r - 8, tp, r, tp + 8, kU1 - kB, kV0, kU1, kV0 + kB, colour);
      const float v = selected ? 0.125f : 0.15625f;
      AtlasRect(l, b - 8, l + 8, b, 0.9375f, v, 0.9609375f, v + kB, colour);
      AtlasRect(r - 8, b - 8, r, b, 0.9765625f, v, 1.0f, v + kB, colour);
      // Must come after the atlas pieces, because the panel's own PointFilter ends with linear
      // filtering. Only flat rectangles follow it. The edges value 1 leaves the foot open.
      DrawSetupPanel(x0 + 8, y0 + 8, x1 - 8, y1, solid ? 16 : 0, 16, 1, colour);
      // The panel's side lines stop at b - 2; these two uprights carry on down to the white line
      // at b + 2.
      FlatRect(l + 10, b - 4, l + 11, b + 2, kSetupWhite);
      FlatRect(r - 10, b - 4, r - 9, b + 2, kSetupWhite);
    }
  }
  t.uiAlpha = alpha;
}

// Chooses by kind: 0, 1 and those above 20 are plain circles, 2 to 10 are atlas pictures and 11 to
// 20 come from the icon material. kind must not be negative, as it ends up as a table index.
void DrawCircleButton(int32_t x, int32_t y, bool pressed, bool lit, int32_t size, int32_t kind, bool shadow,
                      float clipTop, float clipBottom) {
  struct Cell {
    float u, litU, v, size;
  };
  // Kinds 2 and 4 to 10: the picture's cell (u, lit u, v, size).
  static const Cell kPictures[11] = {{0, 0, 0, 0},
                                     {0, 0, 0, 0},
                                     {0.3125f, 0.4375f, 0.0f, 0.125f},
                                     {0.3125f, 0.4375f, 0.0f, 0.125f},
                                     {0.25f, 0.625f, 0.625f, 0.375f},
                                     {0.125f, 0.5f, 0.25f, 0.1875f},
                                     {0.3125f, 0.6875f, 0.25f, 0.1875f},
                                     {0.125f, 0.5f, 0.4375f, 0.1875f},
                                     {0.3125f, 0.6875f, 0.4375f, 0.1875f},
                                     {0.875f, 0.875f, 0.375f, 0.125f},
                                     {0.875f, 0.875f, 0.5f, 0.125f}};
  // Kind 4 is always drawn in the pressed position, so it never shifts.
  if (kind == 4) pressed = true;
  const float d = pressed ? 0.0f : -2.0f;
  const float bx = static_cast<float>(x) + d, by = static_cast<float>(y) + d, s = static_cast<float>(size);
  // Each picture is cut 1/512 inside its cell on all sides, so filtering doesn't pull in the
  // neighbouring cells. A cell at 0.3125 of size 0.125 is sampled from 0.314453125 to 0.435546875.
  constexpr float kIn = 1.0f / 512.0f, kLess = 1.0f / 256.0f;
  const uint32_t white = kSetupWhite;
  auto cut = [&](float ox, float oy, float u, float v, float cs, bool turned) {
    float u0 = u + kIn, v0 = v + kIn, u1 = u + cs - kLess + kIn, v1 = v + cs - kLess + kIn;
    // Swapping both axes turns the picture by half a circle, which lets kind 3 reuse the cell of
    // kind 2.
    if (turned) std::swap(u0, u1), std::swap(v0, v1);
    DrawTexturedRect2D(ox, oy, ox + s, oy + s, u0, v0, u1, v1, SetupMaterial(), &white, true, clipTop, clipBottom,
                       false, 100.0f);
  };
  const bool plain = kind == 0 || kind == 1 || kind > 20;
  if (shadow && (plain || kind == 2 || kind == 3)) {
    // The shadow stays still while the button moves: -2 + 4 when raised and 0 + 2 when pressed
    // both put it 2 units from x and y.
    const float off = pressed ? 2.0f : 4.0f;
    if (plain) cut(bx + off, by + off, 0.1875f, 0.0f, 0.125f, false);
    else cut(bx + off, by + off, 0.5625f, 0.0f, 0.125f, kind == 3);
  }
  if (plain) {
    const int32_t style = kind == 1 ? (lit ? 45 : 43) : (lit ? 13 : 11);
    DrawSetupPanel(static_cast<int32_t>(bx) + 1, static_cast<int32_t>(by) + 1, static_cast<int32_t>(bx + s) - 1,
                   static_cast<int32_t>(by + s) - 1, style, 8, -1, kSetupWhite);
    return;
  }
  if (kind >= 11) {
    TW3DMaterial* icons = SetupIconMaterial();
    // A null material would make DrawVertices fall back to the flat one and paint a white square,
    // so nothing is drawn instead.
    if (icons == nullptr) return;
    // The icons lie in a 4 by 4 grid, counted from kind 7: kind 11 is index 4, column 0 of row 1,
    // and kind 20 is index 13, column 1 of row 3. The size 0.2421875 leaves a margin of 1/256 on
    // each side of the cell.
    const float cu = static_cast<float>((kind - 7) % 4) / 4.0f, cv = static_cast<float>((kind - 7) / 4) / 4.0f;
    DrawTexturedRect2D(bx, by, bx + s, by + s, cu + kLess, cv + kLess, cu + kLess + 0.2421875f,
                       cv + kLess + 0.2421875f, icons, &white, true, clipTop, clipBottom, false, 100.0f);
    return;
  }
  // Kinds 0 and 1 have returned by now; their zero rows only keep the table indexed by kind.
  const Cell& c = kPictures[kind];
  cut(bx, by, lit ? c.litU : c.u, c.v, c.size, kind == 3);
}
