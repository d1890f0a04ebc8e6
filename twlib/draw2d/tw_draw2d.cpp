/*
 * Draws lines, rectangles, bevelled panels and sloping lines in software, with one template body
 * for both pixel sizes. Every pixel ends in Put, which writes without a bounds check, so clipping
 * has to happen in the layers above it. Straight lines, rectangles and panels go to the shared
 * target that SetTarget fills, while sloping lines take their surface from the caller. The clip
 * rectangle comes from the screen in both cases. The public functions at the end pick the pixel
 * size.
 */
#include "twlib/draw2d/tw_draw2d.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "twlib/draw2d/tw_blit.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

// The draw flags that make Put read the old pixel: average, add, subtract, both tints and alpha.
// Other bits, such as the fill bit 0x10, may be passed along and have no effect on whether a pixel
// is blended.
constexpr std::uint32_t kBlendBits = 0x580E;

// B: 2 (a 16-bit pixel) or kDeep (blue, green, red; the last byte kept).
constexpr int kDeep = TW_DEEP_PIXEL_BYTES;

// Pitch counts pixels, not bytes, so it is scaled by B together with x: at x 3, y 2, pitch 640 and
// 2 bytes a pixel the offset is (1280 + 3) * 2 = 2566. The product is widened before multiplying
// to avoid int overflow.
template <int B>
void Put(std::uint8_t* base, int pitch, int x, int y, std::uint32_t colour, std::uint32_t blend) {
  std::uint8_t* p = base + (static_cast<std::ptrdiff_t>(y) * pitch + x) * B;
  if (blend & kBlendBits) {
    std::uint32_t d = B == 2 ? static_cast<std::uint32_t>(p[0] | p[1] << 8)
                             : static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
    colour = TWBlendPixel(colour, d, blend, 0, B != 2);
  }
  p[0] = static_cast<std::uint8_t>(colour);
  p[1] = static_cast<std::uint8_t>(colour >> 8);
  if (B != 2) p[2] = static_cast<std::uint8_t>(colour >> 16);
}

template <int B>
void Target(std::uint8_t** base, int* pitch) {
  const TWDrawTarget& t = TWDraw2DTarget();
  *base = static_cast<std::uint8_t*>(t.Address);
  *pitch = t.PitchPixels;
}

// Swaps whole points, never single coordinates, so the line stays the same. Equal x falls back to
// y, which puts vertical lines top first.
void Order(int* x0, int* y0, int* x1, int* y1) {
  if (*x0 > *x1 || (*x0 == *x1 && *y0 > *y1)) {
    std::swap(*x0, *x1);
    std::swap(*y0, *y1);
  }
}

// Despite the name it draws vertical lines too; only a slope is refused. Both ends are inclusive,
// and nothing is clipped, so the caller must keep them on the surface.
template <int B>
TW_RETURN HLine(int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint32_t blend) {
  if (x0 != x1 && y0 != y1) return TW_ERROR;
  Order(&x0, &y0, &x1, &y1);
  std::uint8_t* base;
  int pitch;
  Target<B>(&base, &pitch);
  if (y0 == y1)
    for (int x = x0; x <= x1; ++x) Put<B>(base, pitch, x, y0, colour, blend);
  else
    for (int y = y0; y <= y1; ++y) Put<B>(base, pitch, x0, y, colour, blend);
  return TW_OK;
}

template <int B>
TW_RETURN ClippedLine(int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint32_t blend) {
  if (x0 != x1 && y0 != y1) return TW_ERROR;
  Order(&x0, &y0, &x1, &y1);
  if (y0 > y1) std::swap(y0, y1);
  const TWRect& c = TWWin::Screen().Clip;
  // Tested before clamping, since clamping a line that lies wholly outside would pull it onto the
  // clip edge.
  if (x1 < c.Left || x0 > c.Right || y1 < c.Top || y0 > c.Bottom) return TW_FAIL;
  x0 = std::max(x0, c.Left);
  x1 = std::min(x1, c.Right);
  y0 = std::max(y0, c.Top);
  y1 = std::min(y1, c.Bottom);
  return HLine<B>(x0, y0, x1, y1, colour, blend);
}

template <int B>
TW_RETURN Rect(int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint32_t mode) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  const TWRect& c = TWWin::Screen().Clip;
  if (x1 < c.Left || x0 > c.Right || y1 < c.Top || y0 > c.Bottom) return TW_FAIL;
  // Noted before the clamp, which moves a cut side onto the clip edge. With the clip starting at
  // 0, a left side at -5 would otherwise show up as a false line in column 0.
  const bool cutTop = y0 < c.Top, cutRight = x1 > c.Right, cutBottom = y1 > c.Bottom, cutLeft = x0 < c.Left;
  x0 = std::max(x0, c.Left);
  x1 = std::min(x1, c.Right);
  y0 = std::max(y0, c.Top);
  y1 = std::min(y1, c.Bottom);
  TW_RETURN r = TW_OK;
  // Modes 1 and 17 are the plain outline and plain fill; they can use the unclipped line because
  // the corners are already clamped. Other modes pass their bits on as blend flags, with 0x10
  // choosing fill over outline.
  if (mode == 1) {
    if (!cutTop) r = HLine<B>(x0, y0, x1, y0, colour, 0);
    if (!cutRight) r = HLine<B>(x1, y0, x1, y1, colour, 0);
    if (!cutBottom) r = HLine<B>(x0, y1, x1, y1, colour, 0);
    if (!cutLeft) r = HLine<B>(x0, y0, x0, y1, colour, 0);
  } else if (mode == 17) {
    for (int y = y0; y <= y1; ++y) r = HLine<B>(x0, y, x1, y, colour, 0);
  } else if (mode & 0x10) {
    for (int y = y0; y <= y1; ++y) r = ClippedLine<B>(x0, y, x1, y, colour, mode);
  } else {
    if (!cutTop) r = ClippedLine<B>(x0, y0, x1, y0, colour, mode);
    if (!cutRight) r = ClippedLine<B>(x1, y0, x1, y1, colour, mode);
    if (!cutBottom) r = ClippedLine<B>(x0, y1, x1, y1, colour, mode);
    if (!cutLeft) r = ClippedLine<B>(x0, y0, x0, y1, colour, mode);
  }
  return r;
}

// Per channel: bevel x factor + fill, limited to 0 .. the channel's largest value.
std::uint32_t SideColour(std::uint32_t fill, std::uint32_t bevel, int factor, bool is24) {
  const TWScreen& s = TWWin::Screen();
  const std::uint32_t masks[3] = {is24 ? 0xFF0000u : s.RedMask, is24 ? 0x00FF00u : s.GreenMask,
                                  is24 ? 0x0000FFu : s.BlueMask};
  const int shifts[3] = {is24 ? 16 : s.RedShift, is24 ? 8 : s.GreenShift, is24 ? 0 : s.BlueShift};
  const int maxima[3] = {is24 ? 255 : s.RedMax, is24 ? 255 : s.GreenMax, is24 ? 255 : s.BlueMax};
  std::uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const int f = static_cast<int>((fill & masks[i]) >> shifts[i]);
    const int b = static_cast<int>((bevel & masks[i]) >> shifts[i]);
    const int v = std::clamp(b * factor + f, 0, maxima[i]);  // darker sides stop at black
    out |= static_cast<std::uint32_t>(v) << shifts[i];
  }
  return out;
}

template <int B>
TW_RETURN Bevel(int x0, int y0, int x1, int y1, std::uint32_t fill, std::uint32_t bevel, int light, int border,
                std::uint32_t flags) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  // Leaves at least 2 pixels inside the border each way: border 2 needs a difference of 5, which
  // is 6 pixels.
  if (x1 - x0 < 2 * border + 1 || y1 - y0 < 2 * border + 1) return TW_FAIL;
  const TWRect& c = TWWin::Screen().Clip;
  if (x1 < c.Left || x0 > c.Right || y1 < c.Top || y0 > c.Bottom) return TW_FAIL;
  static const int kFactors[4] = {2, 1, -2, -1};
  // The light value turns the factor table round the sides: 0 gives top 2, right 1, bottom -2,
  // left -1. Flag 0x400 moves the start by two places, which negates every factor and so exchanges
  // light and dark sides.
  const int start = ((flags & 0x400) ? (light ^ 2) : light) & 3;
  int factor[4];
  for (int i = 0; i < 4; ++i) factor[i] = kFactors[(start + i) & 3];  // top, right, bottom, left
  // Flag 0x100 leaves the inside undrawn. The fill covers the whole panel and must come before the
  // edges, which are drawn over it.
  if (!(flags & 0x100)) {
    const std::uint32_t blend = flags == 0 ? 0 : (flags & 0x200) ? TW_BLIT_AVERAGE : flags;
    for (int y = std::max(y0, c.Top); y <= std::min(y1, c.Bottom); ++y)
      ClippedLine<B>(x0, y, x1, y, fill, blend);
  }
  // Drops the panel's own control bits. Flag 0x200 therefore averages the fill but does not by
  // itself blend the edges.
  const std::uint32_t lineFlags = (flags | 0x01) & kBlendBits;
  // Each pass moves one pixel inward. Sides outside the clip rectangle are refused by ClippedLine,
  // and the panel still answers TW_OK.
  for (int i = 0; i < border; ++i) {
    const std::uint32_t top = SideColour(fill, bevel, factor[0], B != 2);
    const std::uint32_t right = SideColour(fill, bevel, factor[1], B != 2);
    const std::uint32_t bottom = SideColour(fill, bevel, factor[2], B != 2);
    const std::uint32_t left = SideColour(fill, bevel, factor[3], B != 2);
    ClippedLine<B>(x0 + i, y0 + i, x1 - i, y0 + i, top, lineFlags);
    ClippedLine<B>(x1 - i, y0 + i, x1 - i, y1 - i, right, lineFlags);
    ClippedLine<B>(x0 + i, y1 - i, x1 - i, y1 - i, bottom, lineFlags);
    ClippedLine<B>(x0 + i, y0 + i, x0 + i, y1 - i, left, lineFlags);
  }
  return TW_OK;
}

template <int B>
TW_RETURN LineAny(int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint32_t blend, void* surface,
                  int pitch) {
  const TWRect& c = TWWin::Screen().Clip;
  // Cut to the clip rectangle by proportional division of the other coordinate.
  auto cut = [](int& a0, int& b0, int& a1, int& b1, int lo, int hi) {
    if (a0 > a1) {
      std::swap(a0, a1);
      std::swap(b0, b1);
    }
    // This exit also protects the divisions below: an end that needs cutting now has its partner
    // on the other side of the limit, so a1 - a0 cannot be 0. Cutting (-10,0)-(10,20) at x 0 adds
    // 20 * 10 / 20 to y and starts at (0,10).
    if (a1 < lo || a0 > hi) return false;
    if (a0 < lo) {
      b0 += static_cast<int>(static_cast<long long>(b1 - b0) * (lo - a0) / (a1 - a0));
      a0 = lo;
    }
    if (a1 > hi) {
      b1 = b0 + static_cast<int>(static_cast<long long>(b1 - b0) * (hi - a0) / (a1 - a0));
      a1 = hi;
    }
    return true;
  };
  // The second call swaps the axes, so the same code cuts against top and bottom. It recomputes x,
  // hence the check that follows.
  if (!cut(x0, y0, x1, y1, c.Left, c.Right) || !cut(y0, x0, y1, x1, c.Top, c.Bottom)) return TW_FAIL;
  if (x0 < c.Left || x0 > c.Right || x1 < c.Left || x1 > c.Right) return TW_FAIL;
  auto* base = static_cast<std::uint8_t*>(surface);
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // Integer error stepping with dy held negative. Both tests use the e2 taken before either step,
  // so x and y can move together. From (0,0) to (4,2) it plots (0,0), (1,1), (2,1), (3,2), (4,2);
  // a single point is plotted once.
  int err = dx + dy;
  for (;;) {
    Put<B>(base, pitch, x0, y0, colour, blend);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  return TW_OK;
}

}  // namespace

namespace TWDraw2D {

// Changes the target shared with the blitters, so it applies to them as well. The address is kept,
// not copied from, and must stay valid while drawing goes on.
void SetTarget(void* address, int pitchPixels) {
  TWDraw2DTarget().Address = address;
  TWDraw2DTarget().PitchPixels = pitchPixels;
}

TW_RETURN HLine16(int x0, int y0, int x1, int y1, std::uint32_t c) { return HLine<2>(x0, y0, x1, y1, c, 0); }
TW_RETURN HLine24(int x0, int y0, int x1, int y1, std::uint32_t c) { return HLine<kDeep>(x0, y0, x1, y1, c, 0); }
TW_RETURN ClippedLine16(int x0, int y0, int x1, int y1, std::uint32_t c, std::uint32_t b) {
  return ClippedLine<2>(x0, y0, x1, y1, c, b);
}
TW_RETURN ClippedLine24(int x0, int y0, int x1, int y1, std::uint32_t c, std::uint32_t b) {
  return ClippedLine<kDeep>(x0, y0, x1, y1, c, b);
}
// Unclipped, so all four corners must lie on the target.
TW_RETURN Outline16(int x0, int y0, int x1, int y1, std::uint32_t c) {
  HLine16(x0, y0, x1, y0, c);
  HLine16(x1, y0, x1, y1, c);
  HLine16(x0, y1, x1, y1, c);
  return HLine16(x0, y0, x0, y1, c);
}
TW_RETURN Outline24(int x0, int y0, int x1, int y1, std::uint32_t c) {
  HLine24(x0, y0, x1, y0, c);
  HLine24(x1, y0, x1, y1, c);
  HLine24(x0, y1, x1, y1, c);
  return HLine24(x0, y0, x0, y1, c);
}
TW_RETURN Rectangle(int x0, int y0, int x1, int y1, std::uint32_t c, std::uint32_t mode) {
  return Rect<2>(x0, y0, x1, y1, c, mode);
}
TW_RETURN Rectangle24(int x0, int y0, int x1, int y1, std::uint32_t c, std::uint32_t mode) {
  return Rect<kDeep>(x0, y0, x1, y1, c, mode);
}
TW_RETURN BevelPanel(int x0, int y0, int x1, int y1, std::uint32_t fill, std::uint32_t bevel, int light, int border,
                     std::uint32_t flags) {
  return Bevel<2>(x0, y0, x1, y1, fill, bevel, light, border, flags);
}
TW_RETURN BevelPanel24(int x0, int y0, int x1, int y1, std::uint32_t fill, std::uint32_t bevel, int light,
                       int border, std::uint32_t flags) {
  return Bevel<kDeep>(x0, y0, x1, y1, fill, bevel, light, border, flags);
}
// The pitch p is in pixels of surface s, and the screen's clip rectangle must fit within that
// surface.
TW_RETURN LineAny16(int x0, int y0, int x1, int y1, std::uint32_t c, std::uint32_t b, void* s, int p) {
  return LineAny<2>(x0, y0, x1, y1, c, b, s, p);
}
TW_RETURN LineAny24(int x0, int y0, int x1, int y1, std::uint32_t c, std::uint32_t b, void* s, int p) {
  return LineAny<kDeep>(x0, y0, x1, y1, c, b, s, p);
}

}  // namespace TWDraw2D
