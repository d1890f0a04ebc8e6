// Text on the screen, in a box and in the world: the glyphs of one call are
// drawn in up to four passes, one per glyph page the text uses, each pass one
// batch with the page's material.
#include <algorithm>
#include <cstdint>

#include "platform/d3d/d3d.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/font/glyph_cache.h"
#include "tw3dlib/font/panel.h"
#include "tw3dlib/font/thai_shaping.h"
#include "tw3dlib/render/draw_arrays.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/render/render_states.h"

namespace {

using TextArrays = TW3DDrawArrays;
// Both text routines fill these shared arrays from index 0 in each pass, so the quads of one pass
// must be drawn before the next pass begins.
TextArrays& A() { return TW3DDrawArrays::Get(); }

int TextLength(const char16_t* text, int count) {
  int n = 0;
  while (n < count && text[n] != 0) ++n;
  return n;
}

// Tests the worst case, where all characters put a quad on the same page. The products are taken
// in 64 bits because a large count times 6 could overflow an int.
bool Fits(int count) {
  return static_cast<std::int64_t>(count) * 4 <= kTW3DTextVertices &&
         static_cast<std::int64_t>(count) * 6 <= kTW3DTextIndices;
}

bool Usable(const TW3DFontHandle* handle) {
  return handle != nullptr && handle->slot >= 0 && handle->slot < TW3DFont::kSlots &&
         TW3DFont::Slot(handle->slot).glyphs != nullptr && TW3DGlyphCache::IsOpen();
}

float Advance(const TW3DGlyphRecord& g) { return g.a + g.b + g.c; }
float SpaceAdvance(const TW3DFont& f) { return f.spaceA + f.spaceB + f.spaceC; }

// Appends quad q's indices: v, v+2, v+3, v+3, v+1, v (top-left, top-right,
// bottom-left, bottom-right).
void AddQuadIndices(int q) {
  // Quad 2 owns vertices 8 to 11 and index places 12 to 17, which receive 8, 10, 11, 11, 9, 8.
  const int v = q * 4;
  const std::int32_t list[6] = {v, v + 2, v + 3, v + 3, v + 1, v};
  std::copy(list, list + 6, A().triangles + q * 6);
}

std::uint32_t ScaleAlpha(std::uint32_t colour, float factor) {
  const auto alpha = static_cast<float>(colour >> 24) * std::clamp(factor, 0.0F, 1.0F);
  return (colour & 0x00FFFFFFu) | static_cast<std::uint32_t>(alpha) << 24;
}

}  // namespace

// Each pass walks the whole text, claims the page of the first glyph whose page no earlier pass
// has used, and collects only the glyphs on that page. The pen moves for the others too, so the
// batches fit together into one line of text.
void TW3DFont::DrawText(const TW3DFontHandle* handle, const char16_t* text, int count, float x, float y, float depth,
                        float size, const std::uint32_t* topColour, int depthTest, const std::uint32_t* bottomColour,
                        float clipTop, float clipBottom) {
  // The negated comparison rejects a NaN size too; size is a divisor in the clipping below.
  if (!Usable(handle) || text == nullptr || topColour == nullptr || !(size > 0.0F)) return;
  const int slot = handle->slot;
  const TW3DFont& font = Slot(slot);
  const float nearest = TW3DCamera::Get().nearDistance + 0.5F;
  if (depth < nearest) depth = nearest;
  count = TextLength(text, count);
  if (count <= 0 || !Fits(count)) return;

  // cutTop and cutBottom are the fractions of the text height that the clip range removes. With y
  // 10, size 20 and clipTop 15, top becomes 15 and cutTop 0.25.
  float top = y, bottom = y + size, cutTop = 0.0F, cutBottom = 0.0F;
  if (top < clipTop) {
    cutTop = (clipTop - top) / size;
    top = clipTop;
  }
  if (bottom > clipBottom) {
    cutBottom = (bottom - clipBottom) / size;
    bottom = clipBottom;
  }
  if (!(bottom > top)) return;

  const bool small = size < kSmallTextSize;
  // Glyph measures are in eightieths of the text size: at size 40 one unit is 0.5 on the screen.
  const float unit = size * 0.0125F;
  const std::uint32_t upper = *topColour, lower = bottomColour != nullptr ? *bottomColour : *topColour;
  // Small text samples a second strip, 40/256 further down in the glyph's row, at half the height
  // and, in u1 below, half the width. The quad itself is sized by unit alone, so only the source
  // changes.
  const float vOffset = 1.0F / 512.0F + (small ? 40.0F / 256.0F : 0.0F);
  const float vSpan = small ? 19.5F / 256.0F : 39.0F / 256.0F;
  TextArrays& arrays = A();
  bool used[TW3DGlyphCache::kPages] = {};

  for (int pass = 0; pass < TW3DGlyphCache::kPages; ++pass) {
    // The shaper carries state from character to character, so each pass starts it afresh to get
    // the same codes and pen positions as the pass before.
    TWResetThaiShaping();
    float pen = 0.0F;
    int page = -1, quads = 0;
    bool wasLocked = false;
    for (int i = 0; i < count; ++i) {
      const int shaped = TWShapeThai(text[i]);
      if (shaped == 10 || shaped == 13 || shaped == kBreak) continue;
      if (shaped == 32) {
        pen += SpaceAdvance(font) * unit;
        continue;
      }
      const TW3DGlyphEntry* e = TW3DGlyphCache::Get(static_cast<std::uint16_t>(shaped), slot);
      if (e == nullptr) continue;
      const TW3DGlyphRecord& g = font.glyphs[e->glyph];
      if (page < 0 && !used[e->Page()]) {
        page = e->Page();
        used[page] = true;
        // The lock state found here decides whether the pass unlocks the page afterwards, so a
        // page that was locked before the call stays locked.
        wasLocked = TW3DGlyphCache::PageLocked(page);
        TW3DGlyphCache::LockPage(page);
      }
      if (e->Page() == page) {
        // The quad and its texture span both cover g.width + 2 units. For a width of 30, u1 - u0
        // is 32/512, or 16/256, and half of that for small text.
        const float left = x + pen + g.a * unit, right = left + static_cast<float>(g.width + 2) * unit;
        const float u0 = static_cast<float>(e->x) / 256.0F + 1.0F / 512.0F;
        const float u1 = u0 + static_cast<float>(g.width + 2) / (small ? 1024.0F : 512.0F);
        const float v0 = static_cast<float>(e->Row()) / 4.0F + vOffset;
        // The texture range loses the same fractions as the quad, so clipped glyphs are cropped,
        // not squeezed. With cutTop 0.25 the large strip starts 9.75/256 lower.
        const float vTop = v0 + vSpan * cutTop, vBottom = v0 + vSpan * (1.0F - cutBottom);
        const int v = quads * 4;
        arrays.points[v] = {left, top, depth};
        arrays.points[v + 1] = {right, top, depth};
        arrays.points[v + 2] = {left, bottom, depth};
        arrays.points[v + 3] = {right, bottom, depth};
        arrays.colours[v] = arrays.colours[v + 1] = upper;
        arrays.colours[v + 2] = arrays.colours[v + 3] = lower;
        const float uv[8] = {u0, vTop, u1, vTop, u0, vBottom, u1, vBottom};
        std::copy(uv, uv + 8, arrays.uvs + v * 2);
        AddQuadIndices(quads);
        ++quads;
      }
      pen += Advance(g) * unit;
    }
    // A pass that claims a page has at least the quad of the claiming glyph, so no quads means
    // page is still -1; leaving here keeps -1 away from UnlockPage and PageMaterial.
    if (quads == 0) break;
    if (!wasLocked) TW3DGlyphCache::UnlockPage(page);
    if (depthTest == 0) SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_ALWAYS);
    TW3DRender::DrawPolygons2D(quads * 4, arrays.points, arrays.colours, arrays.uvs, quads * 2, arrays.triangles,
                               TW3DGlyphCache::PageMaterial(page));
  }
  SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_LESSEQUAL);
}

// Lays the text out along two axes of frame, whose first three vectors are the axes and whose
// fourth is the origin. Passes, pages and pen work as in DrawText, but nothing is clipped and no
// nearest depth applies.
void TW3DFont::DrawTextAt3D(const TW3DFontHandle* handle, const TW3DVector frame[4], int axisX, int axisY,
                            const char16_t* text, int count, float offsetX, float offsetY, float offsetZ, float size,
                            float widthFactor, const std::uint32_t* topColour, int depthTest,
                            const std::uint32_t* bottomColour) {
  if (!Usable(handle) || frame == nullptr || text == nullptr || topColour == nullptr) return;
  // Two different axes of the three; the third is the one neither names.
  if (axisX < 0 || axisX > 2 || axisY < 0 || axisY > 2 || axisX == axisY) return;
  const int axisZ = 3 - axisX - axisY;
  const int slot = handle->slot;
  const TW3DFont& font = Slot(slot);
  count = TextLength(text, count);
  if (count <= 0 || !Fits(count)) return;

  const TW3DVector& ax = frame[axisX];
  const TW3DVector& ay = frame[axisY];
  const TW3DVector& az = frame[axisZ];
  const TW3DVector& origin = frame[3];
  const TW3DVector start{origin.x + ax.x * offsetX + ay.x * offsetY + az.x * offsetZ,
                         origin.y + ax.y * offsetX + ay.y * offsetY + az.y * offsetZ,
                         origin.z + ax.z * offsetX + ay.z * offsetY + az.z * offsetZ};
  // widthFactor enters only the step along axisX; up uses size alone, so 0.5 halves the width of
  // the text and keeps its height.
  const float unit = size * 0.0125F * widthFactor;
  const TW3DVector up{ay.x * size, ay.y * size, ay.z * size};
  const std::uint32_t upper = *topColour, lower = bottomColour != nullptr ? *bottomColour : *topColour;
  TextArrays& arrays = A();
  bool used[TW3DGlyphCache::kPages] = {};

  for (int pass = 0; pass < TW3DGlyphCache::kPages; ++pass) {
    TWResetThaiShaping();
    float pen = 0.0F;
    int page = -1, quads = 0;
    for (int i = 0; i < count; ++i) {
      const int shaped = TWShapeThai(text[i]);
      if (shaped == 10 || shaped == 13 || shaped == kBreak) continue;
      if (shaped == 32) {
        pen += SpaceAdvance(font) * unit;
        continue;
      }
      const TW3DGlyphEntry* e = TW3DGlyphCache::Find(static_cast<std::uint16_t>(shaped), slot);
      if (e == nullptr) continue;
      const TW3DGlyphRecord& g = font.glyphs[e->glyph];
      if (page < 0 && !used[e->Page()]) {
        page = e->Page();
        used[page] = true;
      }
      if (e->Page() == page) {
        const float l = pen + g.a * unit, r = l + (g.b + 1.0F) * unit;
        const TW3DVector bl{start.x + ax.x * l, start.y + ax.y * l, start.z + ax.z * l};
        const TW3DVector br{start.x + ax.x * r, start.y + ax.y * r, start.z + ax.z * r};
        const int v = quads * 4;
        arrays.points[v] = {bl.x + up.x, bl.y + up.y, bl.z + up.z};
        arrays.points[v + 1] = {br.x + up.x, br.y + up.y, br.z + up.z};
        arrays.points[v + 2] = bl;
        arrays.points[v + 3] = br;
        arrays.colours[v] = arrays.colours[v + 1] = upper;
        arrays.colours[v + 2] = arrays.colours[v + 3] = lower;
        const float u0 = static_cast<float>(e->x) / 256.0F - 1.0F / 512.0F;
        // The span is (width + 2)/512, as for large text in DrawText, and 0.15234375 is 39/256:
        // the large strip is used at every size.
        const float u1 = u0 + static_cast<float>(g.width) / 512.0F + 1.0F / 256.0F;
        const float v0 = static_cast<float>(e->Row()) / 4.0F + 1.0F / 512.0F, v1 = v0 + 0.15234375F;
        const float uv[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
        std::copy(uv, uv + 8, arrays.uvs + v * 2);
        AddQuadIndices(quads);
        ++quads;
      }
      pen += Advance(g) * unit;
    }
    if (quads == 0) break;
    if (depthTest == 0) SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_ALWAYS);
    TW3DRender::DrawPolygons3D(quads * 4, arrays.points, arrays.colours, arrays.uvs, quads * 2, arrays.triangles,
                               TW3DGlyphCache::PageMaterial(page), 0);
  }
  SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_LESSEQUAL);
}

// Breaks the text into lines and returns the height they take, size for each. With draw 0 it only
// measures, using the same breaks. With draw set it returns 0 for a box too small or not reached
// and stops below the bottom, so the result can be less than the full height.
float TW3DFont::DrawTextInBox(const TW3DFontHandle* handle, const char16_t* text, float left, float top,
                              float fadeInEnd, float right, float fadeOutStart, float bottom, float startY,
                              float depth, float size, const std::uint32_t* colour, int centre, int draw,
                              int depthTest) {
  if (handle == nullptr || text == nullptr) return 0.0F;
  const float boxWidth = right - left;
  if (draw != 0 && (boxWidth < size / 2.0F || bottom - top < size || startY > bottom)) return 0.0F;
  const int length = TextLength(text, 0x7FFFFFFF);
  auto width = [&](int from, int n) { return GetTextWidth(handle, text + from, n, size); };
  auto isLineEnd = [](char16_t c) { return c == 10 || c == 13; };

  float y = startY;
  int pos = 0;
  while (pos < length) {
    // Grow the line four characters at a time (a line end stops a step)
    // while it still fits.
    int n = 0;
    while (pos + n < length && !(n > 0 && isLineEnd(text[pos + n - 1]))) {
      int step = 0;
      while (step < 4 && pos + n + step < length) {
        ++step;
        if (isLineEnd(text[pos + n + step - 1])) break;
      }
      n += step;
      if (width(pos, n) > boxWidth) break;
    }
    int next = pos + n;
    for (int i = pos; i < pos + n; ++i)
      if (isLineEnd(text[i])) {
        // The line end is left out of the line and skipped. One at the start gives n = 0 and next
        // = pos + 1, an empty line that still adds size to the height.
        n = i - pos;
        next = i + 1;
        break;
      }
    // Too wide: break after a '-', at a space or a break mark, else cut the
    // last character (a single character stays, wide or not).
    while (n > 1 && width(pos, n) > boxWidth) {
      // If only three characters of AB CD fit, the first step measures four; the search back from
      // C finds the space, n becomes 2 and the next line starts at CD.
      int i = pos + n - 1;
      bool broke = false;
      for (; i > pos; --i) {
        const char16_t c = text[i];
        if (c == ' ' || c == kBreak) {
          int end = i;
          while (end > pos && text[end - 1] == ' ') --end;
          n = end - pos;
          next = i + 1;
          broke = true;
          break;
        }
        // A '-' in last place is passed over: breaking after it would leave n unchanged, and the
        // enclosing loop would never end.
        if (c == '-' && i < pos + n - 1) {
          n = i - pos + 1;
          next = i + 1;
          broke = true;
          break;
        }
      }
      if (!broke) {
        --n;
        next = pos + n;
      }
    }

    // Lines above the box are not drawn but still advance y, so a startY above top scrolls the
    // text.
    if (draw != 0 && colour != nullptr && y + size > top) {
      const float lineWidth = width(pos, n);
      const auto fade = [&](float at) {
        return TWLinearRamp(at, top, fadeInEnd) * (1.0F - TWLinearRamp(at, fadeOutStart, bottom));
      };
      // Each edge of the line has its own alpha, so the fade also runs within a line; the clip
      // range passed on crops lines that cross top or bottom.
      const std::uint32_t upper = ScaleAlpha(*colour, fade(y)), lower = ScaleAlpha(*colour, fade(y + size));
      const float x = centre != 0 ? left + (boxWidth - lineWidth) / 2.0F : left;
      DrawText(handle, text + pos, n, x, y, depth, size, &upper, depthTest, &lower, top, bottom);
    }
    y += size;
    pos = next;
    if (draw != 0 && y > bottom) break;
  }
  return y - startY;
}
