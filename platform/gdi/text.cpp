// Text through FreeType with the DejaVu fonts.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#include "platform/gdi/gdi.h"

namespace platform::gdi {
namespace {

struct Fonts {
  FT_Library library = nullptr;
  FT_Face regular = nullptr;
  FT_Face bold = nullptr;
  bool tried = false;
};

// The fonts are loaded on the first call. The flag is set before loading, so a failure is
// remembered and not retried at each draw.
Fonts& F() {
  static Fonts fonts;
  if (!fonts.tried) {
    fonts.tried = true;
    if (FT_Init_FreeType(&fonts.library) == 0) {
      FT_New_Face(fonts.library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &fonts.regular);
      FT_New_Face(fonts.library, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, &fonts.bold);
      // Without the bold file, bold text uses the regular face; both stay null if neither loads.
      if (fonts.bold == nullptr) fonts.bold = fonts.regular;
    }
  }
  return fonts;
}

// The count of trailing zeros is undefined for 0, hence the separate case.
int LowBit(std::uint32_t m) { return m == 0 ? 0 : __builtin_ctz(m); }
int Bits(std::uint32_t m) { return __builtin_popcount(m); }

// At 16 bits each channel keeps its top bits and moves to its mask. Red 200 with mask 0xF800 (5
// bits from bit 11) gives 200 >> 3 = 25, then 25 << 11 = 0xC800. A mask may have at most 8 bits,
// or the shift goes negative.
std::uint32_t Pack(const TextTarget& t, int r, int g, int b) {
  if (t.bits != 16) return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
  auto ch = [](int v, std::uint32_t mask) {
    return (static_cast<std::uint32_t>(v) >> (8 - Bits(mask)) << LowBit(mask)) & mask;
  };
  return ch(r, t.redMask) | ch(g, t.greenMask) | ch(b, t.blueMask);
}

// Reverses Pack, with the dropped low bits coming back as 0: at 5 bits, 200 returns as 200 but 255
// returns as 248.
void Unpack(const TextTarget& t, std::uint32_t p, int* r, int* g, int* b) {
  if (t.bits != 16) {
    *r = (p >> 16) & 0xFF;
    *g = (p >> 8) & 0xFF;
    *b = p & 0xFF;
    return;
  }
  auto ch = [p](std::uint32_t mask) { return static_cast<int>(((p & mask) >> LowBit(mask)) << (8 - Bits(mask))); };
  *r = ch(t.redMask);
  *g = ch(t.greenMask);
  *b = ch(t.blueMask);
}

// Does no bounds check, so callers clip first. memcpy reads 2 to 4 bytes without needing an
// aligned address, and the unread bytes of v stay 0.
std::uint32_t Get(const TextTarget& t, int x, int y) {
  auto* row = static_cast<std::uint8_t*>(t.pixels) + static_cast<std::ptrdiff_t>(y) * t.pitchBytes;
  std::uint32_t v = 0;
  std::memcpy(&v, row + x * (t.bits / 8), static_cast<std::size_t>(t.bits / 8));
  return v;
}

void Put(const TextTarget& t, int x, int y, std::uint32_t v) {
  auto* row = static_cast<std::uint8_t*>(t.pixels) + static_cast<std::ptrdiff_t>(y) * t.pitchBytes;
  std::memcpy(row + x * (t.bits / 8), &v, static_cast<std::size_t>(t.bits / 8));
}

}  // namespace

// The point (x, y) is the top left of the line, not its baseline. Each byte of the text is taken
// as one character code. Pixels outside the target are clipped one by one, so text may start at
// negative positions.
bool DrawText(const TextTarget& target, int x, int y, const char* text, int pixelHeight, int weight,
              std::uint8_t red, std::uint8_t green, std::uint8_t blue, bool opaque, std::uint8_t bgRed,
              std::uint8_t bgGreen, std::uint8_t bgBlue) {
  Fonts& fonts = F();
  FT_Face face = weight >= 600 ? fonts.bold : fonts.regular;
  if (face == nullptr || text == nullptr || target.pixels == nullptr) return false;
  if (pixelHeight < 1) pixelHeight = 1;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight));
  // FreeType metrics are in 64ths of a pixel: 960 >> 6 is 15 pixels.
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);
  int penX = x;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    // A character that fails to load is skipped without moving the pen, and the call still returns
    // true.
    if (FT_Load_Char(face, *p, FT_LOAD_RENDER) != 0) continue;
    FT_GlyphSlot g = face->glyph;
    const int advance = static_cast<int>(g->advance.x >> 6);
    // The cell's background has to go in before the glyph, because the blend below reads the
    // pixels back from the target.
    if (opaque) {
      for (int yy = y; yy < y + lineHeight; ++yy)
        for (int xx = penX; xx < penX + advance; ++xx)
          if (xx >= 0 && yy >= 0 && xx < target.width && yy < target.height)
            Put(target, xx, yy, Pack(target, bgRed, bgGreen, bgBlue));
    }
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row) {
      for (unsigned col = 0; col < bm.width; ++col) {
        // Bitmap rows are pitch bytes apart, which may be more than their width.
        const int cover = bm.buffer[row * static_cast<unsigned>(bm.pitch) + col];
        if (cover == 0) continue;
        const int px = penX + g->bitmap_left + static_cast<int>(col);
        const int py = y + ascender - g->bitmap_top + static_cast<int>(row);
        if (px < 0 || py < 0 || px >= target.width || py >= target.height) continue;
        int r, gg, b;
        Unpack(target, Get(target, px, py), &r, &gg, &b);
        // Moves the old value towards the text colour by cover/255. From 55 to 255 at cover 128:
        // 200 * 128 / 255 = 100, giving 155. Cover 255 gives the text colour exactly.
        r += (red - r) * cover / 255;
        gg += (green - gg) * cover / 255;
        b += (blue - b) * cover / 255;
        Put(target, px, py, Pack(target, r, gg, b));
      }
    }
    penX += advance;
  }
  return true;
}

GlyphRasteriser::~GlyphRasteriser() {
  // The face goes first: closing the library frees its faces too, which would leave face_
  // dangling.
  if (face_ != nullptr) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Works on local handles and stores them in the members only at the end, so a failed Open leaves
// the object as it was.
bool GlyphRasteriser::Open(const char* hostPath, int cellHeight, std::string* error) {
  if (cellHeight < 4 || cellHeight > 1024) {
    if (error) *error = "cell height out of range";
    return false;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    if (error) *error = "font library unavailable";
    return false;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, hostPath, 0, &face) != 0 || !FT_IS_SCALABLE(face)) {
    // The face is non-null here when the file loaded but holds only fixed-size bitmaps.
    if (face != nullptr) FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (error) *error = std::string("not a scalable font: ") + hostPath;
    return false;
  }
  // Size the em so that the design ascender-to-descender span fills the cell.
  const double span = static_cast<double>(face->ascender - face->descender);
  // The descender is negative, so the subtraction adds its depth. With ascender 1900, descender
  // -500, 2048 units per em and a 32-pixel cell: 32 * 2048 / 2400 = 27.3, cut to 27.
  const double em = span > 0 ? cellHeight * face->units_per_EM / span : cellHeight;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
  library_ = library;
  face_ = face;
  cellHeight_ = cellHeight;
  baseline_ = static_cast<int>(face->size->metrics.ascender >> 6);
  if (baseline_ > cellHeight) baseline_ = cellHeight;
  return true;
}

// Produces one byte a pixel, 1 for ink, in a bitmap as wide as the glyph and as high as the cell.
// a, b and c are the space before the glyph, its width and the space after it, and they add up to
// the advance.
bool GlyphRasteriser::Render(char32_t code, GlyphBitmap* out) {
  auto face = static_cast<FT_Face>(face_);
  if (face == nullptr || out == nullptr) return false;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  // Index 0 is the font's missing-glyph entry. A space is let through regardless.
  if (index == 0 && code != U' ') return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot g = face->glyph;
  const FT_Bitmap& bm = g->bitmap;
  const float advance = static_cast<float>(g->advance.x) / 64.0f;
  out->width = static_cast<int>(bm.width);
  out->height = cellHeight_;
  out->ink.assign(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height), 0);
  out->a = static_cast<float>(g->bitmap_left);
  out->b = static_cast<float>(bm.width);
  // With left offset 1, width 7 and advance 9 this is 1; it is negative when the glyph reaches
  // past its advance.
  out->c = advance - out->a - out->b;
  for (unsigned row = 0; row < bm.rows; ++row) {
    const int y = baseline_ - g->bitmap_top + static_cast<int>(row);
    // Rows above or below the cell are cut off: with baseline 25 and bitmap_top 27, the first two
    // rows are dropped.
    if (y < 0 || y >= cellHeight_) continue;
    for (unsigned col = 0; col < bm.width; ++col) {
      const int cover = bm.buffer[row * static_cast<unsigned>(bm.pitch) + col];
      if (cover >= 128) out->ink[static_cast<std::size_t>(y) * bm.width + col] = 1;
    }
  }
  return true;
}

}  // namespace platform::gdi
