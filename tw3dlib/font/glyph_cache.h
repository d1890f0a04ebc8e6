// TW3DGlyphCache: the glyphs of the four fonts rendered on demand into four
// 256 x 256 textures (the glyph pages, white with 4-bit alpha), each page four
// rows of 64 texel lines: a half-size rendition (40 texel rows) with a
// quarter-size copy (20 rows) below it. Glyphs are found again through a
// 2048-entry hash table keyed by character and font. When the pages are
// full, glyphs placed more than three frames ago are evicted; when too much
// was evicted, the renderer's end of frame empties the whole cache.
//
// Contract: game thread only. One cache per program, opened by
// TW3DFont::LoadAll and closed by TW3DFont::UnloadAll; it owns the page
// textures and materials. Entries handed out stay valid until the cache
// evicts or resets them (the next Get, Reset or EndFrame may). The renderer's
// end of frame must call EndFrame once per frame. Local-only.
#pragma once

#include <cstdint>

#include "tw3dlib/texture/texture.h"

struct TW3DMaterial;

// One hash entry (8 bytes).
struct TW3DGlyphEntry {
  std::uint16_t code;    // 0: free
  std::uint16_t glyph;   // index in the font's glyph table
  std::uint8_t font;     // slot
  std::uint8_t pageRow;  // page in the low 4 bits, row in the high 4 bits
  std::uint8_t x;        // texel column of the glyph's left border in its row
  std::uint8_t stamp;    // frame counter when placed

  int Page() const { return pageRow & 15; }
  int Row() const { return pageRow >> 4; }
};
static_assert(sizeof(TW3DGlyphEntry) == 8);

struct TW3DGlyphCache {
  static constexpr int kEntries = 2048;
  static constexpr int kPages = 4;
  static constexpr int kRows = 4;
  static constexpr int kRowGlyphs = 16;
  static constexpr int kPageSize = 256;
  static constexpr int kRowTexels = 64;    // texel lines per row
  static constexpr int kHalfRows = 40;     // half-size rendition
  static constexpr int kQuarterRows = 20;  // quarter-size copy below it
  static constexpr int kResetEvictions = 1000;
  static constexpr int kEvictAge = 3;  // frames

  // Opens the cache (permutation from the C-style generator, frame counter
  // 0, four blank pages); a second open first closes. 1 when every page was
  // made.
  static int Open();
  static void Close();
  static bool IsOpen();

  // The entry of `code` in `font` without inserting; null when none.
  static TW3DGlyphEntry* Find(std::uint16_t code, int font);
  // The entry, placed and rendered on a miss; a character the font lacks
  // gives the font's '?', a missing '?' null; null when the table or the
  // pages are full.
  static TW3DGlyphEntry* Get(std::uint16_t code, int font);
  // Forgets every glyph (codes, rows, present bits, eviction count).
  static void Reset();
  static void LockPage(int page);
  static void UnlockPage(int page);
  // Places a claimed entry in a row (evicting when the pages are full) and
  // renders it: 1, or 0 when the font has no such glyph or nothing had room.
  static int Place(TW3DGlyphEntry* entry);
  static void Render(TW3DGlyphEntry* entry);
  // The end of a frame: frame counter + 1; a reset when more than 1000
  // evictions were counted. While the cache is open the renderer's EndFrame
  // runs these two steps itself (Open installs them as its glyph-cache
  // hooks: the counter first, the reset test after the frame's drawing).
  static void EndFrame();
  static void AdvanceFrame();

  static std::uint8_t FrameCounter();
  static int EvictionCount();
  static TW3DTexture* PageTexture(int page);
  static TW3DMaterial* PageMaterial(int page);
  static bool PageLocked(int page);
  // The locked page's pixels (null while it is not locked).
  static const TW3DTextureLock& PageLock(int page);
  static int RowGlyphCount(int page, int row);
  static int RowUsedWidth(int page, int row);
  // Texels a glyph of this bitmap width takes in its row.
  static int Need(int width) { return width / 2 + 2; }
};
