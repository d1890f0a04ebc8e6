/*
 * Turns a character and font slot into a place on a texture page, drawing the glyph there on a
 * miss. Get tests a presence bit and then probes the hash table; on a miss it claims a free entry,
 * Place finds a row for it, evicting old glyphs if none has room, and Render decodes the bitmap
 * from the font file into the page. All of this shares one static CacheState, whose cursors also
 * tell Place which row a search chose. An entry's code, its presence bit and its slot in a row's
 * list have to change together. Open must run before Get or Find can return anything.
 */
#include "tw3dlib/font/glyph_cache.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/win/crand.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/material.h"
#include "twfile/tw_os_file.h"

namespace {

constexpr std::uint16_t kQuestion = '?';
// Glyph texels: white with the alpha of 0..4 inked pixels of a 2 x 2 block.
constexpr std::uint16_t kCoverage[5] = {0x0FFF, 0x4FFF, 0x8FFF, 0xCFFF, 0xFFFF};
// White with zero alpha, so that averaging a glyph's edge texel with its neighbour, as the text
// buffer code does, picks up no ink from the next glyph.
constexpr std::uint16_t kBorder = 0x0FFF;
constexpr std::uint32_t kPageFlags = TW3DTexture::kRaw | 0x40;
// Rows of the font bitmap the half-size rendition samples.
constexpr int kBitmapRows = TW3DGlyphCache::kHalfRows * 2;

// The first count glyphs stand in placement order from left to right, and used is the column where
// the next one starts. Repack relies on that order to rebuild each x by summing widths.
struct Row {
  int used = 0;  // texels
  int count = 0;
  TW3DGlyphEntry* glyphs[TW3DGlyphCache::kRowGlyphs] = {};
};

struct Page {
  bool locked = false;
  // Set when a glyph is drawn while a caller holds the lock; UnlockPage then asks for the texture
  // refill.
  bool dirty = false;
  TW3DTextureLock lock;
  TW3DTexture* texture = nullptr;
  TW3DMaterial* material = nullptr;
  Row rows[TW3DGlyphCache::kRows];
};

struct CacheState {
  bool open = false;
  TW3DGlyphEntry entries[TW3DGlyphCache::kEntries] = {};
  std::uint8_t permutation[256] = {};
  std::uint8_t frame = 0;
  // One bit per character and font, set while the character has an entry. It spares a miss the
  // walk over all 2048 entries that Probe would make.
  std::uint8_t present[TW3DFont::kSlots][65536 / 8] = {};
  Page pages[TW3DGlyphCache::kPages];
  // Both searches leave these on the row they return, and Place builds pageRow from them.
  int rowCursor = 0, pageCursor = 0;
  int evictions = 0;
};

CacheState& S() {
  static CacheState state;
  return state;
}

bool ValidFont(int font) { return font >= 0 && font < TW3DFont::kSlots; }
bool ValidPage(int page) { return page >= 0 && page < TW3DGlyphCache::kPages; }

// Code 0x41 is bit 1 of byte 8: 0x41 >> 3 is 8 and 0x41 & 7 is 1.
bool PresentBit(int font, std::uint16_t code) { return (S().present[font][code >> 3] >> (code & 7) & 1) != 0; }
void SetPresent(int font, std::uint16_t code, bool on) {
  std::uint8_t& byte = S().present[font][code >> 3];
  const auto bit = static_cast<std::uint8_t>(1u << (code & 7));
  byte = static_cast<std::uint8_t>(on ? byte | bit : byte & ~bit);
}

std::uint16_t Rotl16(std::uint16_t v, int n) { return static_cast<std::uint16_t>(v << n | v >> (16 - n)); }

// The first probe position of (code, font); only the permutation's 256
// entries are start points.
int HashStart(std::uint16_t c, int font) {
  // For code 0x41 in font 0, r is 0x0820, x is 0x0861 and then 0x4308 after its rotation, y is
  // 0xB4D7 and z is 0x4B3E, so the probe starts at permutation[0x3E].
  const std::uint16_t r = Rotl16(c, 5);
  std::uint16_t x = static_cast<std::uint16_t>(c ^ r);
  x = static_cast<std::uint16_t>((x & 0xFF00) | ((x ^ font) & 0xFF));
  x = Rotl16(x, 3);
  const auto y = static_cast<std::uint16_t>(static_cast<std::uint16_t>(~r) ^ x);
  const auto z = static_cast<std::uint16_t>((y >> 11) ^ static_cast<std::uint16_t>(~y));
  return S().permutation[z & 0xFF];
}

// Walks on past free entries, because eviction can free one in the middle of a probe chain whose
// later glyphs are still live. An absent key therefore costs a full turn of the table, which is
// why callers test the presence bit first.
TW3DGlyphEntry* Probe(std::uint16_t code, int font) {
  int at = HashStart(code, font);
  for (int n = 0; n < TW3DGlyphCache::kEntries; ++n) {
    TW3DGlyphEntry& e = S().entries[at];
    if (e.code == code && e.font == font) return &e;
    at = (at + 1) % TW3DGlyphCache::kEntries;
  }
  return nullptr;
}

const TW3DGlyphRecord& RecordOf(const TW3DGlyphEntry& e) { return TW3DFont::Slot(e.font).glyphs[e.glyph]; }
bool HasRecord(const TW3DGlyphEntry& e) {
  const TW3DFont& font = TW3DFont::Slot(e.font);
  return font.glyphs != nullptr && e.glyph < font.count;
}
// A glyph whose font was closed under it keeps the room of an empty one.
int NeedOf(const TW3DGlyphEntry& e) { return TW3DGlyphCache::Need(HasRecord(e) ? RecordOf(e).width : 0); }
bool RowHasRoom(const Row& row, int need) {
  // The strict comparison keeps one spare column at the page's right edge. Render draws (width +
  // 1) / 2 + 2 columns, one more than Need for an odd width: width 5 needs 4 but writes 5. The
  // extra border falls on the next glyph's left border, which has the same value, or on the spare
  // column.
  return row.count < TW3DGlyphCache::kRowGlyphs && row.used < TW3DGlyphCache::kPageSize - need;
}

// Step 2 of placement: a row with room, rows first, then pages, from the cursors.
Row* FindFreeRow(int need) {
  CacheState& s = S();
  // Sixteen steps visit each row once and bring both cursors back to their start, so a failed
  // search leaves them unchanged. On success they stay on the row found, and the next search
  // begins there.
  for (int n = 0; n < TW3DGlyphCache::kPages * TW3DGlyphCache::kRows; ++n) {
    Row& row = s.pages[s.pageCursor].rows[s.rowCursor];
    if (RowHasRoom(row, need)) return &row;
    s.rowCursor = (s.rowCursor + 1) % TW3DGlyphCache::kRows;
    if (s.rowCursor == 0) s.pageCursor = (s.pageCursor + 1) % TW3DGlyphCache::kPages;
  }
  return nullptr;
}

// Removes the row's glyphs placed more than three frames ago; true when one went.
bool EvictOld(Row& row) {
  CacheState& s = S();
  bool any = false;
  int kept = 0;
  for (int i = 0; i < row.count; ++i) {
    TW3DGlyphEntry* e = row.glyphs[i];
    // The cast makes the age survive the counter's wrap: frame 2 minus stamp 254 gives 4, which is
    // above 3, so the glyph goes.
    if (static_cast<std::uint8_t>(s.frame - e->stamp) > TW3DGlyphCache::kEvictAge) {
      ++s.evictions;
      // The bit is cleared while the entry still holds its code, since the code selects the bit.
      // Leaving it set would make Get probe for a glyph that is gone and return null instead of
      // placing it again.
      SetPresent(e->font, e->code, false);
      e->code = 0;
      any = true;
    } else {
      row.glyphs[kept++] = e;
    }
  }
  for (int i = kept; i < row.count; ++i) row.glyphs[i] = nullptr;
  row.count = kept;
  return any;
}

// Closes the gaps eviction left: every glyph moves to the running width and
// is drawn again there.
void Repack(Row& row) {
  int x = 0;
  for (int i = 0; i < row.count; ++i) {
    row.glyphs[i]->x = static_cast<std::uint8_t>(x);
    x += NeedOf(*row.glyphs[i]);
  }
  row.used = x;
  // Drawing waits until each x is final. It reads the font file and not the old texels, so a glyph
  // may be drawn over the former place of another one in the row.
  for (int i = 0; i < row.count; ++i) TW3DGlyphCache::Render(row.glyphs[i]);
}

// Step 3 of placement: up to four passes over the pages after the cursor.
Row* EvictForRoom(int need) {
  CacheState& s = S();
  // Each failed pass raises every age by one, so pass 0 evicts ages from 4 up and pass 3 ages from
  // 1 up. A glyph stamped in the frame in which the call began reaches age 3 at most and survives
  // all four.
  for (int pass = 0; pass < 4; ++pass) {
    // Starts on the page after the cursor and reaches the cursor's own page last, when p is 4.
    for (int p = 1; p <= TW3DGlyphCache::kPages; ++p) {
      const int page = (s.pageCursor + p) % TW3DGlyphCache::kPages;
      for (int r = 0; r < TW3DGlyphCache::kRows; ++r) {
        Row& row = s.pages[page].rows[r];
        if (!EvictOld(row)) continue;
        // Room is judged on the row as it will be once repacked; a row left
        // unpacked keeps its used width, so that nothing is placed over the
        // glyphs still in it.
        Row packed = row;
        packed.used = 0;
        for (int i = 0; i < row.count; ++i) packed.used += NeedOf(*row.glyphs[i]);
        if (!RowHasRoom(packed, need)) continue;
        Repack(row);
        // Place takes the page and row from the cursors, so they must point at this row before it
        // is returned.
        s.pageCursor = page;
        s.rowCursor = r;
        return &row;
      }
    }
    // Every older frame counts as older still next pass; so many evictions
    // also empty the cache at the end of this frame.
    ++s.frame;
    s.evictions += TW3DGlyphCache::kResetEvictions;
  }
  return nullptr;
}

// Frees the entries and empties the rows but leaves the presence bits alone; Reset clears those
// itself.
void ClearRows(Page& page) {
  for (Row& row : page.rows) {
    for (int i = 0; i < row.count; ++i)
      if (row.glyphs[i] != nullptr) row.glyphs[i]->code = 0;
    row = Row{};
  }
}

// The glyph's bitmap: its first 80 rows, width columns, 0 or 1 each.
std::vector<std::uint8_t> ReadBitmap(const TW3DGlyphEntry& e) {
  const TW3DFont& font = TW3DFont::Slot(e.font);
  const TW3DGlyphRecord& g = RecordOf(e);
  // The product is taken in 64 bits so that it can't overflow before it is capped. At width 30 the
  // bitmap keeps 80 x 30 = 2400 pixels: a font 96 high decodes just those, while one 64 high
  // decodes 1920 and leaves the last 16 rows at 0.
  const std::uint64_t pixels64 = static_cast<std::uint64_t>(font.height) * g.width;
  std::vector<std::uint8_t> coded(g.length);
  // Stays 0 when there is no file, no data or the seek fails, so the decoder is then told it has
  // no bytes.
  std::uint32_t got = 0;
  if (font.file != nullptr && g.length > 0 && font.file->Seek(static_cast<std::int32_t>(g.offset), 0) == TW_OK)
    font.file->Read(coded.data(), g.length, &got);
  // Rows beyond the sampled ones are decoded but not kept.
  const std::uint32_t keep = static_cast<std::uint32_t>(kBitmapRows) * g.width;
  const std::uint32_t decode = pixels64 < keep ? static_cast<std::uint32_t>(pixels64) : keep;
  std::vector<std::uint8_t> bitmap(keep, 0);
  TW3DDecodeGlyphRuns(coded.data(), got, bitmap.data(), decode);
  return bitmap;
}

}  // namespace

int TW3DGlyphCache::Open() {
  if (S().open) Close();
  CacheState& s = S();
  s.open = true;
  for (int i = 0; i < 256; ++i) s.permutation[i] = static_cast<std::uint8_t>(i);
  // Only swaps are made, so each value from 0 to 255 still occurs exactly once and the 256 hash
  // results keep distinct start points.
  for (int i = 0; i < 255; ++i) {
    const int j = platform::CRand() % (256 - i);
    std::swap(s.permutation[i], s.permutation[j]);
  }
  s.frame = 0;
  s.rowCursor = s.pageCursor = 0;
  std::memset(s.entries, 0, sizeof s.entries);
  std::memset(s.present, 0, sizeof s.present);
  s.evictions = 0;
  int made = 1;
  const std::uint32_t format = 3;  // raw 4444 that stays 256 x 256 with low-resolution textures
  TW3DRender::GlyphCacheFrameHooks hooks;
  hooks.advanceFrame = AdvanceFrame;
  hooks.evictionCount = EvictionCount;
  hooks.reset = Reset;
  TW3DRender::SetGlyphCacheFrameHooks(hooks);
  for (Page& page : s.pages) {
    page = Page{};
    page.texture = TW3DTexture::Create(nullptr, kPageFlags, 0, &format);
    // A page that fails only turns the result to 0; the cache stays open and the loop goes on.
    // LockPage ignores a page without a texture, so nothing is drawn there.
    if (page.texture == nullptr) {
      made = 0;
      continue;
    }
    // Cleared line by line, because the pitch may be larger than the two bytes per texel that the
    // width takes.
    TW3DTextureLock lock;
    TW3DTexture::Lock(page.texture, &lock);
    if (lock.pixels != nullptr)
      for (int y = 0; y < lock.height; ++y)
        std::memset(reinterpret_cast<std::uint8_t*>(lock.pixels) + static_cast<std::size_t>(y) * lock.pitch, 0,
                    static_cast<std::size_t>(lock.width) * 2);
    TW3DTexture::Unlock(page.texture);
    page.texture->needsRefill = 1;
    page.material = TW3DMaterial::Create(16, page.texture);
    if (page.material != nullptr) {
      page.material->alphaRef = 5;
      page.material->flags = TW3DMaterial::kWrap | TW3DMaterial::kTwoSided;
    } else {
      made = 0;
    }
  }
  return made;
}

void TW3DGlyphCache::Close() {
  CacheState& s = S();
  if (!s.open) return;
  Reset();
  for (Page& page : s.pages) {
    // A page still locked by a caller is unlocked while its texture exists; the next call frees
    // it.
    if (page.locked) TW3DTexture::Unlock(page.texture);
    TW3DMaterial::FreeWithTexture(page.material, page.texture);
    page = Page{};
  }
  TW3DRender::SetGlyphCacheFrameHooks(TW3DRender::GlyphCacheFrameHooks{});
  s.open = false;
}

bool TW3DGlyphCache::IsOpen() { return S().open; }

TW3DGlyphEntry* TW3DGlyphCache::Find(std::uint16_t code, int font) {
  // Code 0 has to be refused here, as it would match the free entries.
  if (!S().open || !ValidFont(font) || code == 0 || !PresentBit(font, code)) return nullptr;
  return Probe(code, font);
}

TW3DGlyphEntry* TW3DGlyphCache::Get(std::uint16_t code, int font) {
  CacheState& s = S();
  if (!s.open || !ValidFont(font)) return nullptr;
  // Code 0 marks a free entry: it is never looked up, only shown as '?'.
  if (code == 0) return Get(kQuestion, font);
  // A hit leaves the stamp as it was, so a glyph's age runs from its placement and not from its
  // last use.
  if (PresentBit(font, code)) return Probe(code, font);
  SetPresent(font, code, true);
  int at = HashStart(code, font);
  // The rows hold at most 4 x 4 x 16 = 256 glyphs, so the 2048 entries offer a free one long
  // before the walk ends.
  for (int n = 0; n < kEntries; ++n) {
    TW3DGlyphEntry& e = s.entries[at];
    if (e.code == code && e.font == font) {
      e.stamp = s.frame;
      return &e;
    }
    if (e.code == 0) {
      e.code = code;
      e.font = static_cast<std::uint8_t>(font);
      if (Place(&e) != 0) {
        // Stamped again because EvictForRoom may have advanced the frame counter since Place set
        // the stamp; the glyph would otherwise start out already aged.
        e.stamp = s.frame;
        return &e;
      }
      e.code = 0;
      SetPresent(font, code, false);
      // A failed '?' returns null, which limits the recursion to one step.
      return code == kQuestion ? nullptr : Get(kQuestion, font);
    }
    at = (at + 1) % kEntries;
  }
  return nullptr;
}

int TW3DGlyphCache::Place(TW3DGlyphEntry* entry) {
  if (entry == nullptr || entry->code == 0 || entry->code == 0xFFFF || !ValidFont(entry->font)) return 0;
  int index = 0;
  if (TW3DFont::FindGlyph(entry->font, entry->code, &index) == nullptr) return 0;
  // Must be set before NeedOf, which looks up the width through this index.
  entry->glyph = static_cast<std::uint16_t>(index);
  const int need = NeedOf(*entry);
  // The entry stamps the current frame from here on, so eviction never takes it.
  entry->stamp = S().frame;
  Row* row = FindFreeRow(need);
  if (row == nullptr) row = EvictForRoom(need);
  if (row == nullptr) return 0;
  CacheState& s = S();
  // Page 2 and row 3 give 0x32.
  entry->pageRow = static_cast<std::uint8_t>(s.pageCursor | s.rowCursor << 4);
  // Taken before used grows. RowHasRoom keeps it below 254, so it fits the byte.
  entry->x = static_cast<std::uint8_t>(row->used);
  row->glyphs[row->count++] = entry;
  row->used += need;
  Render(entry);
  return 1;
}

void TW3DGlyphCache::Render(TW3DGlyphEntry* entry) {
  if (entry == nullptr || !S().open || !ValidFont(entry->font) || !ValidPage(entry->Page())) return;
  if (!HasRecord(*entry)) return;
  const int width = RecordOf(*entry).width;
  const std::vector<std::uint8_t> bitmap = ReadBitmap(*entry);
  auto pixel = [&](int x, int y) { return x < width && y < kBitmapRows ? bitmap[y * width + x] : 0; };

  Page& page = S().pages[entry->Page()];
  // A caller's lock is kept and the page only marked dirty; otherwise the page is locked for this
  // glyph alone.
  const bool wasLocked = page.locked;
  if (!wasLocked) LockPage(entry->Page());
  const TW3DTextureLock& lock = page.lock;
  if (lock.pixels != nullptr && lock.width >= kPageSize && lock.height >= kPageSize) {
    const int pitch = lock.pitch / 2;
    const int top = entry->Row() * kRowTexels;
    const int halfWidth = (width + 1) / 2, quarterWidth = (width + 3) / 4;
    // Holds the 4-bit alphas of the half-size picture, from which the quarter-size copy is
    // averaged without reading back from the locked texture.
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(halfWidth + 1) * kHalfRows, 0);
    for (int ty = 0; ty < kHalfRows; ++ty) {
      std::uint16_t* out = lock.pixels + static_cast<std::size_t>(top + ty) * pitch + entry->x;
      int at = 0;
      out[at++] = kBorder;
      for (int tx = 0; tx < halfWidth; ++tx) {
        // Three inked pixels of four give 0xCFFF, alpha 12. An odd width makes the last block
        // reach one column past the bitmap, where pixel returns 0.
        const int sum = pixel(2 * tx, 2 * ty) + pixel(2 * tx + 1, 2 * ty) + pixel(2 * tx, 2 * ty + 1) +
                        pixel(2 * tx + 1, 2 * ty + 1);
        out[at++] = kCoverage[sum];
        alpha[static_cast<std::size_t>(ty) * (halfWidth + 1) + tx] = static_cast<std::uint8_t>(kCoverage[sum] >> 12);
      }
      out[at] = kBorder;
    }
    auto half = [&](int tx, int ty) {
      return tx < halfWidth ? alpha[static_cast<std::size_t>(ty) * (halfWidth + 1) + tx] : 0;
    };
    for (int ty = 0; ty < kQuarterRows; ++ty) {
      std::uint16_t* out = lock.pixels + static_cast<std::size_t>(top + kHalfRows + ty) * pitch + entry->x;
      int at = 0;
      out[at++] = kBorder;
      for (int tx = 0; tx < quarterWidth; ++tx) {
        const int sum =
            half(2 * tx, 2 * ty) + half(2 * tx + 1, 2 * ty) + half(2 * tx, 2 * ty + 1) + half(2 * tx + 1, 2 * ty + 1);
        // Alphas 15, 15, 8 and 0 sum to 38, and 38 / 4 gives 9, so the texel is 0x9FFF.
        out[at++] = static_cast<std::uint16_t>((sum / 4) << 12 | 0x0FFF);
      }
      out[at] = kBorder;
    }
  }
  if (wasLocked) {
    page.dirty = true;
  } else {
    UnlockPage(entry->Page());
  }
  const std::uint32_t kind = page.texture != nullptr ? page.texture->Kind() : 0;
  if (kind == TW3DTexture::kRaw || kind == TW3DTexture::kPainted) page.texture->needsRefill = 1;
}

void TW3DGlyphCache::Reset() {
  CacheState& s = S();
  for (TW3DGlyphEntry& e : s.entries) e.code = 0;
  for (Page& page : s.pages) ClearRows(page);
  std::memset(s.present, 0, sizeof s.present);
  s.evictions = 0;
}

void TW3DGlyphCache::LockPage(int page) {
  if (!S().open || !ValidPage(page)) return;
  Page& p = S().pages[page];
  // Locks don't nest: a second LockPage does nothing and the first UnlockPage ends the lock. Code
  // that shares a page should ask PageLocked first and unlock only what it locked.
  if (p.locked || p.texture == nullptr) return;
  TW3DTexture::Lock(p.texture, &p.lock);
  p.locked = true;
}

void TW3DGlyphCache::UnlockPage(int page) {
  if (!S().open || !ValidPage(page)) return;
  Page& p = S().pages[page];
  if (!p.locked) return;
  TW3DTexture::Unlock(p.texture);
  // Clears the pixel pointer, so that PageLock shows null once the page is unlocked.
  p.lock = TW3DTextureLock{};
  p.locked = false;
  if (p.dirty && p.texture != nullptr) p.texture->needsRefill = 1;
  p.dirty = false;
}

void TW3DGlyphCache::AdvanceFrame() { ++S().frame; }

void TW3DGlyphCache::EndFrame() {
  AdvanceFrame();
  // One failed pass of EvictForRoom adds exactly 1000, which is not enough by itself; a single
  // eviction more reaches 1001 and empties the cache.
  if (S().evictions > kResetEvictions) Reset();
}

std::uint8_t TW3DGlyphCache::FrameCounter() { return S().frame; }
int TW3DGlyphCache::EvictionCount() { return S().evictions; }
TW3DTexture* TW3DGlyphCache::PageTexture(int page) { return ValidPage(page) ? S().pages[page].texture : nullptr; }
TW3DMaterial* TW3DGlyphCache::PageMaterial(int page) { return ValidPage(page) ? S().pages[page].material : nullptr; }
bool TW3DGlyphCache::PageLocked(int page) { return ValidPage(page) && S().pages[page].locked; }
const TW3DTextureLock& TW3DGlyphCache::PageLock(int page) {
  static const TW3DTextureLock kNone{};
  return ValidPage(page) ? S().pages[page].lock : kNone;
}
int TW3DGlyphCache::RowGlyphCount(int page, int row) {
  return ValidPage(page) && row >= 0 && row < kRows ? S().pages[page].rows[row].count : 0;
}
int TW3DGlyphCache::RowUsedWidth(int page, int row) {
  return ValidPage(page) && row >= 0 && row < kRows ? S().pages[page].rows[row].used : 0;
}
