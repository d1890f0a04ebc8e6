// Text blended into a 16-bit 4444 pixel buffer by sampling the glyph pages
// on the processor (for pictures the game paints, not for the screen).
#include <algorithm>
#include <cstdint>

#include "tw3dlib/font/font.h"
#include "tw3dlib/font/glyph_cache.h"
#include "tw3dlib/font/thai_shaping.h"
#include "twlib/simd/float_to_int.h"

namespace {

constexpr int kWindow = 256;  // destination pixels outside 0..255 are skipped

// mul[c][b]: both 4-bit halves of byte b scaled by (16 - c) / 16.
struct MultiplyTable {
  // For c = 4 and b = 0xF8 the halves become 15 * 12 / 16 = 11 and 8 * 12 / 16 = 6, so the entry
  // is 0xB6.
  std::uint8_t mul[16][256];
  MultiplyTable() {
    for (int c = 0; c < 16; ++c)
      for (int b = 0; b < 256; ++b)
        mul[c][b] = static_cast<std::uint8_t>(((b >> 4) * (16 - c) / 16) << 4 | (b & 15) * (16 - c) / 16);
  }
};
const MultiplyTable& Table() {
  static const MultiplyTable table;
  return table;
}

int AlphaAt(const TW3DTextureLock& lock, int x, int y) {
  // The lock's pitch counts bytes, hence the division by two for 16-bit texels.
  return lock.pixels[static_cast<std::size_t>(y) * (lock.pitch / 2) + x] >> 12;
}

// 2 x 2 average of texel alphas; on the page's last column or row the one texel.
int Coverage(const TW3DTextureLock& lock, int x, int y) {
  if (x >= 255 || y >= 255) return AlphaAt(lock, x, y);
  // The sum of four 4-bit alphas divided by 4 stays within 0..15, so the result can index both the
  // colour ramp and the multiply table.
  return (AlphaAt(lock, x, y) + AlphaAt(lock, x + 1, y) + AlphaAt(lock, x, y + 1) + AlphaAt(lock, x + 1, y + 1)) / 4;
}

}  // namespace

void TW3DFont::DrawTextToBuffer(const TW3DFontHandle* handle, std::uint16_t* buffer, int pitch, const char16_t* text,
                                int count, float x, float y, float size, float widthFactor, std::uint16_t colour) {
  // Here pitch counts pixels, not bytes. The buffer's height is not passed in: rows are clipped
  // only to 0..255, so the caller's buffer must reach as far down as the text does.
  if (handle == nullptr || buffer == nullptr || pitch <= 0 || text == nullptr || count < 1 || !(size > 0.0F)) return;
  const int slot = handle->slot;
  if (slot < 0 || slot >= kSlots || Slot(slot).glyphs == nullptr || !TW3DGlyphCache::IsOpen()) return;
  const TW3DFont& font = Slot(slot);
  std::uint16_t ramp[16];
  // ramp[i] holds the text colour with its three low channels scaled by i / 16, the counterpart of
  // the multiply table's (16 - c) / 16 for the destination.
  for (int i = 0; i < 16; ++i)
    ramp[i] = static_cast<std::uint16_t>((colour & 0xF000) | ((colour >> 8 & 15) * i / 16) << 8 |
                                         ((colour >> 4 & 15) * i / 16) << 4 | (colour & 15) * i / 16);
  const MultiplyTable& table = Table();
  const bool small = size < kSmallTextSize;
  // The factor is 1 / 80, so size is spread over 80 bitmap rows: size 40 with width factor 1 gives
  // 0.5 destination pixels per bitmap column.
  const float unit = size * widthFactor * 0.0125F;
  const int destTop = TWFloatToInt(y);
  const int destHeight = TWFloatToInt(size);
  // Marks the pages locked by this call. They stay locked until the text is done, and a page the
  // caller had locked already is left to the caller.
  bool lockedHere[TW3DGlyphCache::kPages] = {};

  TWResetThaiShaping();
  float pen = 0.0F;
  for (int i = 0; i < count && text[i] != 0; ++i) {
    const int shaped = TWShapeThai(text[i]);
    if (shaped == 10 || shaped == 13 || shaped == kBreak) continue;
    if (shaped == 32) {
      pen += (font.spaceA + font.spaceB + font.spaceC) * unit;
      continue;
    }
    // The entry is used only within this turn of the loop, as the next Get may evict it.
    const TW3DGlyphEntry* e = TW3DGlyphCache::Get(static_cast<std::uint16_t>(shaped), slot);
    if (e == nullptr) continue;
    const TW3DGlyphRecord& g = font.glyphs[e->glyph];
    const int page = e->Page();
    if (!TW3DGlyphCache::PageLocked(page)) {
      TW3DGlyphCache::LockPage(page);
      // Read back instead of assumed, because LockPage does nothing for a page without a texture.
      lockedHere[page] = TW3DGlyphCache::PageLocked(page);
    }
    const TW3DTextureLock& lock = TW3DGlyphCache::PageLock(page);
    const float destLeftF = x + pen + g.a * unit;
    // The pen moves before the tests below, so a glyph that can't be drawn still takes its room in
    // the line.
    pen += (g.a + g.b + g.c) * unit;
    if (lock.pixels == nullptr || lock.width < kWindow || lock.height < kWindow) continue;

    // Source: the rendition's texels from the glyph's border, in 16.16 steps.
    const float srcWidth = static_cast<float>(g.width + 2) / (small ? 4.0F : 2.0F);
    const float srcHeight = small ? 19.5F : 39.0F;
    const int destWidth = TWFloatToInt(static_cast<float>(g.width + 2) * unit);
    // Also guards the two divisions that follow.
    if (destWidth <= 0 || destHeight <= 0) continue;
    // A glyph 30 wide at unit 0.5 covers 16 pixels. The half-size source is 16 texels wide, a step
    // of 65536 or one texel per pixel; the quarter-size source is 8 wide and each texel serves two
    // pixels.
    const std::int64_t stepU = static_cast<std::int64_t>(srcWidth * 65536.0F) / destWidth;
    const std::int64_t stepV = static_cast<std::int64_t>(srcHeight * 65536.0F) / destHeight;
    const std::int64_t u0 = (static_cast<std::int64_t>(e->x) << 16) + 32768;
    const std::int64_t v0 =
        (static_cast<std::int64_t>(e->Row() * TW3DGlyphCache::kRowTexels + (small ? 40 : 0)) << 16) + 32768;
    const std::int64_t destLeft = TWFloatToInt(destLeftF);
    const std::int64_t right = std::min<std::int64_t>(kWindow, pitch);
    // Only the destination rows and columns inside the window are visited.
    const std::int64_t dyFrom = std::max<std::int64_t>(0, -static_cast<std::int64_t>(destTop));
    // A glyph 40 high at destTop 240 draws only rows 0 to 15; at destTop -10 it starts with row
    // 10.
    const std::int64_t dyTo = std::min<std::int64_t>(destHeight, kWindow - static_cast<std::int64_t>(destTop));
    const std::int64_t dxFrom = std::max<std::int64_t>(0, -destLeft);
    const std::int64_t dxTo = std::min<std::int64_t>(destWidth, right - destLeft);
    for (std::int64_t dy = dyFrom; dy < dyTo; ++dy) {
      const std::int64_t py = destTop + dy;
      const int ty = static_cast<int>(std::min<std::int64_t>((v0 + stepV * dy) >> 16, 255));
      for (std::int64_t dx = dxFrom; dx < dxTo; ++dx) {
        const std::int64_t px = destLeft + dx;
        const int tx = static_cast<int>(std::min<std::int64_t>((u0 + stepU * dx) >> 16, 255));
        const int c = Coverage(lock, tx, ty);
        if (c == 0) continue;
        std::uint16_t& out = buffer[py * pitch + px];
        const int reduced = table.mul[c][out & 0xFF] | (table.mul[c][out >> 8 & 0x0F] & 0x0F) << 8;
        // The channels can be added as one number: the two scaled parts never exceed 15, so
        // nothing carries into the next channel. White text with c = 8 over 0xF888 adds 0x777 and
        // 0x444 to give 0xFBBB, and the destination's own alpha stays.
        out = static_cast<std::uint16_t>((out & 0xF000) | ((ramp[c] & 0x0FFF) + reduced));
      }
    }
  }
  for (int page = 0; page < TW3DGlyphCache::kPages; ++page)
    if (lockedHere[page]) TW3DGlyphCache::UnlockPage(page);
}
