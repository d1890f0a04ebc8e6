/*
 * Copies, blends, tints and scales pictures in software, and plots points and circles, straight
 * into a surface in memory. The public functions pick the pixel sizes of source and destination as
 * template arguments. Clipped copies describe their work in a BlitArgs that ClippedCopy carries
 * out, while Unclipped, Zoomed and Plot have paths of their own. They share the transparent
 * colours, the draw target and the screen's clip rectangle and channel masks, so these must be set
 * up before drawing.
 */
#include "twlib/draw2d/tw_blit.h"

#include <algorithm>
#include <cstring>

#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

// Source pixels equal to this value are skipped. The comparison uses the picture's own format,
// before any packing or tinting, so 16-bit and 24-bit pictures each need their own key.
std::uint16_t TWTransparentColour16 = 0;
// In the byte order of a picture's pixels, blue first.
std::uint8_t TWTransparentColour24[3] = {0, 0, 0};

// One shared target, handed out by reference so that a change made through it holds for later
// draws. Functions that take their own destination and pitch do not consult it.
TWDrawTarget& TWDraw2DTarget() {
  static TWDrawTarget target;
  return target;
}

namespace {

// A mask for each channel, plus one that clears the lowest bit of every channel, which averaging
// needs.
struct Masks {
  std::uint32_t r, g, b, lowBitFree;
};

Masks ScreenMasks(bool is24) {
  if (is24) return {0xFF0000, 0x00FF00, 0x0000FF, 0xFEFEFE};
  // The 16-bit layout is read from the screen at each call, because the split of bits between
  // channels is the screen's to decide.
  const TWScreen& s = TWWin::Screen();
  return {s.RedMask, s.GreenMask, s.BlueMask, s.LowBitFreeMask};
}

// Channels are added in place, without shifting them down. A carry makes the sum exceed the mask,
// which then serves as the ceiling: in green, 0xC000 + 0x8000 = 0x14000 is above 0xFF00 and
// becomes 0xFF00.
std::uint32_t AddChannel(std::uint32_t a, std::uint32_t b, std::uint32_t m) {
  const std::uint32_t sum = (a & m) + (b & m);
  return sum > m ? m : sum;
}
// Takes the destination first; a difference that would be negative stops at zero instead of
// borrowing from the next channel.
std::uint32_t SubChannel(std::uint32_t d, std::uint32_t s, std::uint32_t m) {
  return (d & m) > (s & m) ? (d & m) - (s & m) : 0;
}
// The weight w is the destination's share out of 32768 and must lie between 0 and 32768. With
// source 255, destination 0 and w 8192 the result is 255 * 24576 / 32768 = 191. The products need
// 64 bits, since red at 0xFF0000 times 32768 does not fit in 32, and the final mask drops fraction
// bits that fall below the channel.
std::uint32_t AlphaChannel(std::uint32_t s, std::uint32_t d, std::uint32_t m, int w) {
  const std::uint64_t v = (static_cast<std::uint64_t>(s & m) * static_cast<std::uint64_t>(32768 - w) +
                           static_cast<std::uint64_t>(d & m) * static_cast<std::uint64_t>(w)) /
                          32768;
  return static_cast<std::uint32_t>(v) & m;
}

// The first matching mode wins, in the order average, add, subtract, alpha. With none of them set
// the source replaces the destination.
std::uint32_t Blend(std::uint32_t s, std::uint32_t d, std::uint32_t flags, int w, const Masks& k) {
  // Clearing each channel's low bit first keeps the shift from pushing it into the channel below.
  // The cost is slight darkening: 255 and 1 average to 127.
  if (flags & TW_BLIT_AVERAGE) return ((s & k.lowBitFree) + (d & k.lowBitFree)) >> 1;
  if (flags & TW_BLIT_ADD) return AddChannel(s, d, k.r) | AddChannel(s, d, k.g) | AddChannel(s, d, k.b);
  if (flags & TW_BLIT_SUBTRACT) return SubChannel(d, s, k.r) | SubChannel(d, s, k.g) | SubChannel(d, s, k.b);
  if (flags & TW_BLIT_ALPHA)
    return AlphaChannel(s, d, k.r, w) | AlphaChannel(s, d, k.g, w) | AlphaChannel(s, d, k.b, w);
  return s;
}

// Pixels of 2 bytes (the screen's 16-bit format), 3 (a picture's blue,
// green, red) or 4 (a deep surface's blue, green, red and an unused byte,
// which is left as it is).
template <int Bytes>
inline std::uint32_t Load(const std::uint8_t* p) {
  if constexpr (Bytes == 2) {
    std::uint16_t v;
    // Copied bytewise, so the pixel need not be aligned for a 16-bit read.
    std::memcpy(&v, p, 2);
    return v;
  } else {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16;
  }
}

template <int Bytes>
inline void Store(std::uint8_t* p, std::uint32_t v) {
  if constexpr (Bytes == 2) {
    const auto s = static_cast<std::uint16_t>(v);
    std::memcpy(p, &s, 2);
  } else {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
  }
}

// The destination of the 24-bit forms.
constexpr int kDeep = TW_DEEP_PIXEL_BYTES;

// Built in the same order as Load builds a three-byte pixel, so the two values compare directly.
std::uint32_t Transparent24() {
  return static_cast<std::uint32_t>(TWTransparentColour24[0]) |
         static_cast<std::uint32_t>(TWTransparentColour24[1]) << 8 |
         static_cast<std::uint32_t>(TWTransparentColour24[2]) << 16;
}

// What happens to a source pixel before it meets the destination: nothing, replacement by the tint
// colour, or the tint added to it or subtracted from it.
enum class Tint { None, Colour, Add, Subtract };

// One clipped copy. The point x, y is where the top left of the source part lands, not that of the
// whole picture, and the tint colour must already be in the destination's format.
struct BlitArgs {
  const TWImage* image;
  int x, y;
  std::uint8_t* dest;
  int pitch;  // pixels
  std::uint32_t flags;
  int weight;
  int sx, sy, sw, sh;  // source part
  Tint tint;
  std::uint32_t tintColour;
};

// SB, DB: bytes a pixel of the source and the destination.
template <int SB, int DB>
TW_RETURN ClippedCopy(const BlitArgs& a) {
  const TWRect& clip = TWWin::Screen().Clip;
  if (a.image == nullptr || a.dest == nullptr || a.sw <= 0 || a.sh <= 0) return TW_FAIL;
  // A part that ends just before the left or top edge passes this test. With x -10, width 10 and
  // left edge 0 the range below becomes 10 to 9, so nothing is drawn and the answer is still
  // TW_OK.
  if (a.x > clip.Right || a.x + a.sw < clip.Left || a.y > clip.Bottom || a.y + a.sh < clip.Top) return TW_FAIL;
  // The visible columns and rows, counted inside the part. For a clip of 0 to 639, a part 20 wide
  // at x -5 keeps columns 5 to 19, and at x 630 columns 0 to 9.
  const int i0 = std::max(0, clip.Left - a.x), i1 = std::min(a.sw - 1, clip.Right - a.x);
  const int j0 = std::max(0, clip.Top - a.y), j1 = std::min(a.sh - 1, clip.Bottom - a.y);
  const bool mirror = (a.flags & TW_BLIT_MIRROR) != 0;
  const bool flip = (a.flags & TW_BLIT_FLIP) != 0;
  const Masks k = ScreenMasks(DB != 2);
  const std::uint32_t transparent = SB == 2 ? TWTransparentColour16 : Transparent24();
  // Only flags in this mask, or a tint, send pixels through Blend; otherwise the destination is
  // never read.
  const bool plain = (a.flags & 0x580E) == 0 && a.tint == Tint::None;
  const int imageWidth = a.image->Width;
  for (int j = j0; j <= j1; ++j) {
    // Mirror and flip reverse the reading side within the part, so the clipped range still counts
    // destination pixels.
    const int row = a.sy + (flip ? a.sh - 1 - j : j);
    const std::uint8_t* src = a.image->Pixels + static_cast<std::size_t>(row) * imageWidth * SB;
    // With a negative x this points left of the row's first pixel; the loop starts at i0, which
    // brings it back inside the clip.
    std::uint8_t* dst = a.dest + (static_cast<std::ptrdiff_t>(a.y + j) * a.pitch + a.x) * DB;
    for (int i = i0; i <= i1; ++i) {
      const int col = a.sx + (mirror ? a.sw - 1 - i : i);
      std::uint32_t v = Load<SB>(src + col * SB);
      if (v == transparent) continue;
      if constexpr (SB == 3 && DB == 2) v = TWPack24To16(v);
      if (plain) {
        Store<DB>(dst + i * DB, v);
        continue;
      }
      // The tint works on the source pixel first, and the result is then blended with the
      // destination. A subtracting tint takes the tint colour away from the picture, not the
      // reverse.
      if (a.tint == Tint::Colour) v = a.tintColour;
      else if (a.tint == Tint::Add) v = Blend(a.tintColour, v, TW_BLIT_ADD, 0, k);
      else if (a.tint == Tint::Subtract) v = Blend(a.tintColour, v, TW_BLIT_SUBTRACT, 0, k);
      const std::uint32_t d = Load<DB>(dst + i * DB);
      Store<DB>(dst + i * DB, Blend(v, d, a.flags & ~(TW_BLIT_TINT_ADD | TW_BLIT_TINT_SUBTRACT), a.weight, k));
    }
  }
  return TW_OK;
}

// Does no clipping and no blending, so the caller must place the picture wholly inside the target.
// A null picture counts as success here, while ClippedCopy answers TW_FAIL.
template <int SB, int DB>
TW_RETURN Unclipped(const TWImage* image, int x, int y) {
  if (image == nullptr) return TW_OK;
  TWDrawTarget& t = TWDraw2DTarget();
  const std::uint32_t transparent = SB == 2 ? TWTransparentColour16 : Transparent24();
  auto* base = static_cast<std::uint8_t*>(t.Address);
  for (int j = 0; j < image->Height; ++j) {
    const std::uint8_t* src = image->Pixels + static_cast<std::size_t>(j) * image->Width * SB;
    std::uint8_t* dst = base + (static_cast<std::ptrdiff_t>(y + j) * t.PitchPixels + x) * DB;
    for (int i = 0; i < image->Width; ++i) {
      std::uint32_t v = Load<SB>(src + i * SB);
      if (v == transparent) continue;
      if constexpr (SB == 3 && DB == 2) v = TWPack24To16(v);
      Store<DB>(dst + i * DB, v);
    }
  }
  return TW_OK;
}

BlitArgs Whole(const TWImage* image, int x, int y, void* dest, int pitch, std::uint32_t flags) {
  return BlitArgs{image, x, y, static_cast<std::uint8_t*>(dest), pitch, flags, 0, 0, 0,
                  image != nullptr ? image->Width : 0, image != nullptr ? image->Height : 0, Tint::None, 0};
}

BlitArgs OnTarget(const TWImage* image, int x, int y, std::uint32_t flags) {
  TWDrawTarget& t = TWDraw2DTarget();
  return Whole(image, x, y, t.Address, t.PitchPixels, flags);
}

// Keeps the bottom rows where they would sit in the full picture: with height 40 and 10 rows, row
// 30 onwards is drawn at y + 30. Without the flag the count is ignored and the whole picture
// drawn. A count of zero leaves an empty part, which ClippedCopy refuses.
BlitArgs Rows(const TWImage* image, int x, int y, std::uint32_t flags, int rows) {
  BlitArgs a = OnTarget(image, x, y, flags);
  if ((flags & TW_BLIT_BOTTOM_ROWS) && image != nullptr) {
    const int n = std::clamp(rows, 0, static_cast<int>(image->Height));
    a.sy = image->Height - n;
    a.sh = n;
    a.y = y + a.sy;
  }
  return a;
}

// Both corners are inclusive and are cut to the picture. The cut does not move the destination:
// left -4 and right 9 give columns 0 to 9, drawn from x itself. A part wholly outside ends up with
// no width or height and is refused.
BlitArgs Part(const TWImage* image, int x, int y, int left, int top, int right, int bottom, std::uint32_t flags) {
  BlitArgs a = OnTarget(image, x, y, flags);
  if (image == nullptr) return a;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, image->Width - 1);
  bottom = std::min(bottom, image->Height - 1);
  a.sx = left;
  a.sy = top;
  a.sw = right - left + 1;
  a.sh = bottom - top + 1;
  return a;
}

// Walks the source and repeats each pixel as often as a fixed-point accumulator with 12 fraction
// bits says. When shrinking, some repeat counts are zero and those pixels drop out.
template <int SB, int DB>
TW_RETURN Zoomed(const TWImage* image, int x, int y, int width, int height, std::uint32_t flags, int weight) {
  if (image == nullptr || image->Width == 0 || image->Height == 0 || width <= 0 || height <= 0) return TW_FAIL;
  const TWRect& clip = TWWin::Screen().Clip;
  if (x > clip.Right || x + width < clip.Left || y > clip.Bottom || y + height < clip.Top) return TW_FAIL;
  TWDrawTarget& t = TWDraw2DTarget();
  auto* base = static_cast<std::uint8_t*>(t.Address);
  const Masks k = ScreenMasks(DB != 2);
  const std::uint32_t transparent = SB == 2 ? TWTransparentColour16 : Transparent24();
  const bool mirror = (flags & TW_BLIT_MIRROR) != 0;
  const bool flip = (flags & TW_BLIT_FLIP) != 0;
  const bool plain = (flags & 0x580E) == 0;
  // The added one makes up for the truncated division. Stretching 3 pixels to 10 gives a step of
  // 13654 and repeats of 3, 3 and 4; with 13653 the last would be 3 and a column would be missing.
  // Width and height must stay below 1048576, or the product wraps.
  const std::uint32_t hStep = static_cast<std::uint32_t>(width) * 4096u / image->Width + 1u;
  const std::uint32_t vStep = static_cast<std::uint32_t>(height) * 4096u / image->Height;
  std::uint32_t vAcc = 0;
  int dy = y;
  for (int j = 0; j < image->Height && dy <= clip.Bottom; ++j) {
    // The vertical step gets its added one here instead of in the division above.
    vAcc += vStep + 1;
    int repeatRows = static_cast<int>(vAcc >> 12);
    vAcc &= 0xFFF;
    const int row = flip ? image->Height - 1 - j : j;
    const std::uint8_t* src = image->Pixels + static_cast<std::size_t>(row) * image->Width * SB;
    for (; repeatRows > 0; --repeatRows, ++dy) {
      // Rows outside the clip still advance dy, which keeps the visible rows in their proper
      // place.
      if (dy < clip.Top || dy > clip.Bottom) continue;
      std::uint8_t* dst = base + static_cast<std::ptrdiff_t>(dy) * t.PitchPixels * DB;
      std::uint32_t hAcc = 0;
      int dx = x;
      for (int i = 0; i < image->Width && dx <= clip.Right; ++i) {
        hAcc += hStep;
        int repeat = static_cast<int>(hAcc >> 12);
        hAcc &= 0xFFF;
        std::uint32_t v = Load<SB>(src + (mirror ? image->Width - 1 - i : i) * SB);
        // Decided before packing, because the key is in the source's format. Transparent pixels
        // still move dx on in the loop below.
        const bool skip = v == transparent;
        if constexpr (SB == 3 && DB == 2) v = TWPack24To16(v);
        for (; repeat > 0; --repeat, ++dx) {
          if (skip || dx < clip.Left || dx > clip.Right) continue;
          std::uint8_t* p = dst + static_cast<std::ptrdiff_t>(dx) * DB;
          Store<DB>(p, plain ? v : Blend(v, Load<DB>(p), flags, weight, k));
        }
      }
    }
  }
  return TW_OK;
}

template <int DB>
TW_RETURN Plot(int x, int y, std::uint32_t colour, std::uint32_t flags) {
  const TWRect& clip = TWWin::Screen().Clip;
  // Compared unsigned: negative coordinates are refused; the left and top
  // edges do not apply.
  if (static_cast<std::uint32_t>(x) > static_cast<std::uint32_t>(clip.Right) ||
      static_cast<std::uint32_t>(y) > static_cast<std::uint32_t>(clip.Bottom))
    return TW_FAIL;
  TWDrawTarget& t = TWDraw2DTarget();
  auto* p = static_cast<std::uint8_t*>(t.Address) + (static_cast<std::ptrdiff_t>(y) * t.PitchPixels + x) * DB;
  Store<DB>(p, (flags & 0x580E) ? Blend(colour, Load<DB>(p), flags, 0, ScreenMasks(DB != 2)) : colour);
  return TW_OK;
}

// Both ends are inclusive. Succeeds when at least one pixel was drawn, so a reversed or wholly
// clipped span gives TW_FAIL.
template <int DB>
TW_RETURN Span(int x0, int x1, int y, std::uint32_t colour, std::uint32_t flags) {
  TW_RETURN result = TW_FAIL;
  for (int x = x0; x <= x1; ++x)
    if (Plot<DB>(x, y, colour, flags) == TW_OK) result = TW_OK;
  return result;
}

// Bresenham's circle: i grows from 0 while r shrinks, d decides when r steps in, and symmetry
// supplies the other seven arcs. Radius 3 visits offsets (0,3), (1,3) and (2,2). Answers TW_OK
// even if everything is clipped, and a negative radius draws nothing.
template <int DB>
TW_RETURN Circle(int cx, int cy, int r, std::uint32_t colour, std::uint32_t flags) {
  int d = 3 - 2 * r;
  int i = 0;
  const std::uint32_t blend = flags & ~TW_BLIT_FILLED;
  while (i <= r) {
    if (flags & TW_BLIT_FILLED) {
      // Spans are cut to the clip rectangle: a filled circle near an edge
      // must not write outside the surface.
      Span<DB>(cx - i, cx + i, cy + r, colour, blend);
      Span<DB>(cx - i, cx + i, cy - r, colour, blend);
      Span<DB>(cx - r, cx + r, cy + i, colour, blend);
      Span<DB>(cx - r, cx + r, cy - i, colour, blend);
    } else {
      Plot<DB>(cx + i, cy + r, colour, blend);
      Plot<DB>(cx - i, cy + r, colour, blend);
      Plot<DB>(cx + i, cy - r, colour, blend);
      Plot<DB>(cx - i, cy - r, colour, blend);
      Plot<DB>(cx + r, cy + i, colour, blend);
      Plot<DB>(cx - r, cy + i, colour, blend);
      Plot<DB>(cx + r, cy - i, colour, blend);
      Plot<DB>(cx - r, cy - i, colour, blend);
    }
    // The error term uses i and r as they were for the points just drawn, so both must change
    // after it.
    if (d < 0) {
      d += 4 * i + 6;
    } else {
      d += 4 * (i - r) + 10;
      --r;
    }
    ++i;
  }
  return TW_OK;
}

// Weight 0 means a plain draw with the flags left alone. Any other weight must clear the other
// blends as well, since Blend tests them before alpha and they would win.
std::uint32_t AlphaFlags(std::uint32_t flags, int weight) {
  if (weight == 0) return flags;
  return (flags | TW_BLIT_ALPHA) & ~(TW_BLIT_AVERAGE | TW_BLIT_ADD | TW_BLIT_SUBTRACT | TW_BLIT_TINT_ADD |
                                     TW_BLIT_TINT_SUBTRACT);
}

// Adding wins if both tint flags are set, and neither means a flat colour. Any byte count other
// than 2 selects the deep form.
TW_RETURN Tinted(int bytes, const TWImage* image, int x, int y, std::uint32_t colour, std::uint32_t flags) {
  BlitArgs a = OnTarget(image, x, y, flags);
  a.tint = (flags & TW_BLIT_TINT_ADD) ? Tint::Add : (flags & TW_BLIT_TINT_SUBTRACT) ? Tint::Subtract : Tint::Colour;
  a.tintColour = colour;
  return bytes == 2 ? ClippedCopy<2, 2>(a) : ClippedCopy<3, kDeep>(a);
}

}  // namespace

std::uint32_t TWBlendPixel(std::uint32_t src, std::uint32_t dst, std::uint32_t flags, int weight, bool is24) {
  return Blend(src, dst, flags, weight, ScreenMasks(is24));
}

// Each channel loses its low bits and moves into place, rounding down. On a screen with 5, 6 and 5
// bits, 0xFF8040 becomes 31, 32 and 8, packed as 0xFC08.
std::uint16_t TWPack24To16(std::uint32_t rgb) {
  const TWScreen& s = TWWin::Screen();
  const std::uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return static_cast<std::uint16_t>((r >> s.RedLoss << s.RedShift) | (g >> s.GreenLoss << s.GreenShift) |
                                    (b >> s.BlueLoss << s.BlueShift));
}

TW_RETURN TWBlit16(const TWImage* image, int x, int y) { return Unclipped<2, 2>(image, x, y); }
TW_RETURN TWBlit24(const TWImage* image, int x, int y) { return Unclipped<3, kDeep>(image, x, y); }
TW_RETURN TWBlit24To16(const TWImage* image, int x, int y) { return Unclipped<3, 2>(image, x, y); }

// The weight is the destination's share, as in AlphaChannel. The deep and converting forms take
// none, so their weight stays 0 and an alpha flag given to them yields the source unchanged.
TW_RETURN TWBlitClipped16(const TWImage* image, int x, int y, void* dest, int pitch, std::uint32_t flags,
                          int weight) {
  BlitArgs a = Whole(image, x, y, dest, pitch, AlphaFlags(flags, weight));
  a.weight = weight;
  return ClippedCopy<2, 2>(a);
}
TW_RETURN TWBlitClipped24(const TWImage* image, int x, int y, void* dest, int pitch, std::uint32_t flags) {
  return ClippedCopy<3, kDeep>(Whole(image, x, y, dest, pitch, flags));
}
TW_RETURN TWBlitClipped24To16(const TWImage* image, int x, int y, void* dest, int pitch, std::uint32_t flags) {
  return ClippedCopy<3, 2>(Whole(image, x, y, dest, pitch, flags));
}

TW_RETURN TWBlitRows16(const TWImage* image, int x, int y, std::uint32_t flags, int rows) {
  return ClippedCopy<2, 2>(Rows(image, x, y, flags, rows));
}
TW_RETURN TWBlitRows24(const TWImage* image, int x, int y, std::uint32_t flags, int rows) {
  return ClippedCopy<3, kDeep>(Rows(image, x, y, flags, rows));
}
TW_RETURN TWBlitRows24To16(const TWImage* image, int x, int y, std::uint32_t flags, int rows) {
  return ClippedCopy<3, 2>(Rows(image, x, y, flags, rows));
}

TW_RETURN TWBlitRect16(const TWImage* image, int x, int y, int l, int t, int r, int b, std::uint32_t flags) {
  return ClippedCopy<2, 2>(Part(image, x, y, l, t, r, b, flags));
}
TW_RETURN TWBlitRect24(const TWImage* image, int x, int y, int l, int t, int r, int b, std::uint32_t flags) {
  return ClippedCopy<3, kDeep>(Part(image, x, y, l, t, r, b, flags));
}
TW_RETURN TWBlitRect24To16(const TWImage* image, int x, int y, int l, int t, int r, int b, std::uint32_t flags) {
  return ClippedCopy<3, 2>(Part(image, x, y, l, t, r, b, flags));
}

// The colour must already be packed for the screen, as nothing here converts it.
TW_RETURN TWBlitTinted16(const TWImage* image, int x, int y, std::uint32_t colour, std::uint32_t flags) {
  return Tinted(2, image, x, y, colour, flags);
}
TW_RETURN TWBlitTinted24(const TWImage* image, int x, int y, std::uint32_t colour, std::uint32_t flags) {
  return Tinted(3, image, x, y, colour, flags);
}

TW_RETURN TWBlitZoomed16(const TWImage* image, int x, int y, int w, int h, std::uint32_t flags) {
  return Zoomed<2, 2>(image, x, y, w, h, flags, 0);
}
TW_RETURN TWBlitZoomed24(const TWImage* image, int x, int y, int w, int h, std::uint32_t flags) {
  return Zoomed<3, kDeep>(image, x, y, w, h, flags, 0);
}
TW_RETURN TWBlitZoomed24To16(const TWImage* image, int x, int y, int w, int h, std::uint32_t flags) {
  return Zoomed<3, 2>(image, x, y, w, h, flags, 0);
}
// The size comes before the position here, while the zoom functions above take the position first.
// All four are plain ints, so a mix-up compiles silently.
TW_RETURN TWBlitZoomedSized16(const TWImage* image, int w, int h, int x, int y, std::uint32_t flags) {
  return Zoomed<2, 2>(image, x, y, w, h, flags, 0);
}
TW_RETURN TWBlitZoomedAlpha16(const TWImage* image, int w, int h, int x, int y, std::uint32_t flags, int weight) {
  return Zoomed<2, 2>(image, x, y, w, h, AlphaFlags(flags, weight), weight);
}
TW_RETURN TWBlitZoomedSized24(const TWImage* image, int w, int h, int x, int y, std::uint32_t flags) {
  return Zoomed<3, kDeep>(image, x, y, w, h, flags, 0);
}

TW_RETURN TWPlot16(int x, int y, std::uint32_t colour, std::uint32_t flags) { return Plot<2>(x, y, colour, flags); }
TW_RETURN TWPlot24(int x, int y, std::uint32_t colour, std::uint32_t flags) { return Plot<kDeep>(x, y, colour, flags); }
TW_RETURN TWCircle16(int cx, int cy, int r, std::uint32_t colour, std::uint32_t flags) {
  return Circle<2>(cx, cy, r, colour, flags);
}
TW_RETURN TWCircle24(int cx, int cy, int r, std::uint32_t colour, std::uint32_t flags) {
  return Circle<kDeep>(cx, cy, r, colour, flags);
}

// All three channels are checked before any is changed, so a refused step leaves the colour whole:
// with red at 250, adding 6 reaches 256 and fails.
TW_RETURN TWColour24::Add(int n) {
  if (Blue + n >= 256 || Green + n >= 256 || Red + n >= 256) return TW_FAIL;
  Blue = static_cast<std::uint8_t>(Blue + n);
  Green = static_cast<std::uint8_t>(Green + n);
  Red = static_cast<std::uint8_t>(Red + n);
  return TW_OK;
}

// Here n counts in the channel's own coarser steps, not in 8-bit ones. Each sum must stay below
// the channel's maximum, and Value changes only if all three do.
TW_RETURN TWColour16::Add(int n) {
  const TWScreen& s = TWWin::Screen();
  const int r = (Value & s.RedMask) >> s.RedShift, g = (Value & s.GreenMask) >> s.GreenShift,
            b = (Value & s.BlueMask) >> s.BlueShift;
  if (r + n >= s.RedMax || g + n >= s.GreenMax || b + n >= s.BlueMax) return TW_FAIL;
  Value = static_cast<std::uint16_t>((r + n) << s.RedShift | (g + n) << s.GreenShift | (b + n) << s.BlueShift);
  return TW_OK;
}
