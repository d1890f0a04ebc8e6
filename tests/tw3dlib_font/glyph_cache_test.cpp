// The glyph cache: placement across rows and pages (the 16-glyph limit and
// the width limit), eviction of glyphs placed more than three frames ago and
// the reset after too many evictions, the '?' fallback, and the texels a
// glyph is rendered into.
#include <gtest/gtest.h>

#include "tests/tw3dlib_font/font_fixture.h"
#include "tw3dlib/render/frame.h"

namespace {

using namespace fonttest;

constexpr int kFont = 1;

TW3DGlyphEntry* Wide(int i) { return TW3DGlyphCache::Get(static_cast<std::uint16_t>(kWide + i), kFont); }

TEST_F(FontTest, SixteenGlyphsToARowThenTheNextRow) {
  for (int i = 0; i < 17; ++i) {
    SCOPED_TRACE(i);
    const TW3DGlyphEntry* e = TW3DGlyphCache::Get(static_cast<std::uint16_t>(kNarrow + i), kFont);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->code, kNarrow + i);
    EXPECT_EQ(e->font, kFont);
    EXPECT_EQ(e->Page(), 0);
    EXPECT_EQ(e->Row(), i < 16 ? 0 : 1);
    EXPECT_EQ(e->x, i < 16 ? i * 3 : 0);  // width 2 needs 3 texels
  }
  EXPECT_EQ(TW3DGlyphCache::RowGlyphCount(0, 0), 16);
  EXPECT_EQ(TW3DGlyphCache::RowUsedWidth(0, 0), 48);
  // Found again without being placed twice.
  EXPECT_EQ(TW3DGlyphCache::Get(kNarrow + 3, kFont), TW3DGlyphCache::Find(kNarrow + 3, kFont));
  EXPECT_EQ(TW3DGlyphCache::RowGlyphCount(0, 1), 1);
  // Find never inserts.
  EXPECT_EQ(TW3DGlyphCache::Find(kNarrow + 100, kFont), nullptr);
  EXPECT_EQ(TW3DGlyphCache::RowGlyphCount(0, 1), 1);
}

TEST_F(FontTest, ARowWithoutRoomMovesPlacementOnAcrossRowsAndPages) {
  // 32 texels each: a row takes 7 (the 8th would need used width < 224 at 224).
  for (int i = 0; i < 4 * 4 * 7; ++i) {
    SCOPED_TRACE(i);
    const TW3DGlyphEntry* e = Wide(i);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Page(), i / 28);
    EXPECT_EQ(e->Row(), i / 7 % 4);
    EXPECT_EQ(e->x, i % 7 * 32);
  }
  // Every row is full for a wide glyph and nothing is old enough to go:
  // four failed eviction passes (each ages the cache a frame and counts 1000
  // evictions), then the font's narrow '?' still finds room.
  const TW3DGlyphEntry* q = Wide(200);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->code, '?');
  EXPECT_EQ(TW3DGlyphCache::Find(kWide + 200, kFont), nullptr);
  EXPECT_EQ(TW3DGlyphCache::FrameCounter(), 4);
  EXPECT_EQ(TW3DGlyphCache::EvictionCount(), 4000);
  EXPECT_NE(TW3DGlyphCache::Find(kWide, kFont), nullptr);
  // Narrow glyphs fill what is left until the row limits stop them too.
  TW3DGlyphCache::Reset();
  for (int i = 0; i < 112; ++i) ASSERT_NE(Wide(i), nullptr) << i;
  int narrow = 0;
  while (narrow < kNarrowCount && TW3DGlyphCache::Get(static_cast<std::uint16_t>(kNarrow + narrow), kFont) != nullptr &&
         TW3DGlyphCache::Find(static_cast<std::uint16_t>(kNarrow + narrow), kFont) != nullptr)
    ++narrow;
  EXPECT_EQ(narrow, 16 * 9);  // 9 more to each row: 16 glyphs
}

TEST_F(FontTest, GlyphsPlacedMoreThanThreeFramesAgoAreEvicted) {
  for (int i = 0; i < 112; ++i) ASSERT_NE(Wide(i), nullptr) << i;
  // Drawn every frame since, they keep the stamp of their placement.
  for (int frame = 0; frame < 4; ++frame) {
    for (int i = 0; i < 112; ++i) ASSERT_NE(Wide(i), nullptr);
    TW3DGlyphCache::EndFrame();
  }
  ASSERT_EQ(TW3DGlyphCache::FrameCounter(), 4);
  // The first row after the page cursor (page 3) is page 0, row 0: its 7
  // glyphs go and the newcomer takes the emptied row.
  const TW3DGlyphEntry* e = Wide(200);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Page(), 0);
  EXPECT_EQ(e->Row(), 0);
  EXPECT_EQ(e->x, 0);
  EXPECT_EQ(e->stamp, 4);
  EXPECT_EQ(TW3DGlyphCache::EvictionCount(), 7);
  EXPECT_EQ(TW3DGlyphCache::RowGlyphCount(0, 0), 1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(TW3DGlyphCache::Find(static_cast<std::uint16_t>(kWide + i), kFont), nullptr);
  EXPECT_NE(TW3DGlyphCache::Find(kWide + 7, kFont), nullptr);
  TW3DGlyphCache::EndFrame();
  EXPECT_NE(TW3DGlyphCache::Find(kWide + 7, kFont), nullptr);  // few evictions: no reset
}

TEST_F(FontTest, EvictionPassesAgeTheCacheAndTooManyResetItAtTheFrameEnd) {
  for (int i = 0; i < 112; ++i) ASSERT_NE(Wide(i), nullptr) << i;
  TW3DGlyphCache::EndFrame();
  TW3DGlyphCache::EndFrame();
  // Two frames old: the first two passes fail (each ages the cache by a
  // frame and counts 1000 evictions), the third evicts.
  const TW3DGlyphEntry* e = Wide(200);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(TW3DGlyphCache::FrameCounter(), 4);
  EXPECT_EQ(TW3DGlyphCache::EvictionCount(), 2007);
  TW3DGlyphCache::EndFrame();
  EXPECT_EQ(TW3DGlyphCache::EvictionCount(), 0);
  EXPECT_EQ(TW3DGlyphCache::Find(kWide + 200, kFont), nullptr);
  EXPECT_EQ(TW3DGlyphCache::Find(kWide + 50, kFont), nullptr);
  for (int p = 0; p < 4; ++p)
    for (int r = 0; r < 4; ++r) EXPECT_EQ(TW3DGlyphCache::RowGlyphCount(p, r), 0);
  // The emptied cache places from the cursor again.
  EXPECT_NE(Wide(3), nullptr);
}

TEST_F(FontTest, EvictionRepacksTheRowAndRendersTheSurvivorsAgain) {
  // Row 0 of page 0: fifteen narrow glyphs placed at frame 0 and the pattern
  // glyph placed four frames later; every other row filled with 16 young
  // narrow glyphs.
  auto narrow = [](int i) { return TW3DGlyphCache::Get(static_cast<std::uint16_t>(kNarrow + i), kFont); };
  for (int i = 0; i < 15; ++i) ASSERT_NE(narrow(i), nullptr);
  for (int f = 0; f < 4; ++f) TW3DGlyphCache::EndFrame();
  ASSERT_NE(TW3DGlyphCache::Get(kPattern, kFont), nullptr);
  ASSERT_EQ(TW3DGlyphCache::Find(kPattern, kFont)->x, 45);
  for (int i = 15; i < 255; ++i) ASSERT_NE(narrow(i), nullptr) << i;
  ASSERT_EQ(TW3DGlyphCache::RowGlyphCount(3, 3), 16);
  // The block finds no row under 16 glyphs: the old ones of row 0 go, the
  // pattern glyph moves to x 0 and the block follows it.
  const TW3DGlyphEntry* e = TW3DGlyphCache::Get(kBlock, kFont);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->code, kBlock);
  EXPECT_EQ(TW3DGlyphCache::EvictionCount(), 15);
  const TW3DGlyphEntry* moved = TW3DGlyphCache::Find(kPattern, kFont);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->x, 0);
  EXPECT_EQ(moved->Page(), 0);
  EXPECT_EQ(moved->Row(), 0);
  EXPECT_EQ(e->Page(), 0);
  EXPECT_EQ(e->Row(), 0);
  EXPECT_EQ(e->x, 4);  // the pattern glyph needs 4 texels
  EXPECT_EQ(TW3DGlyphCache::RowGlyphCount(0, 0), 2);
  EXPECT_EQ(TW3DGlyphCache::RowUsedWidth(0, 0), 4 + 12);
  EXPECT_EQ(TW3DGlyphCache::Find(kNarrow, kFont), nullptr);  // evicted: asked again, placed again
  EXPECT_EQ(narrow(0)->x, 16);
  TW3DGlyphCache::LockPage(0);
  const TW3DTextureLock& lock = TW3DGlyphCache::PageLock(0);
  ASSERT_NE(lock.pixels, nullptr);
  EXPECT_EQ(lock.pixels[1], 0xFFFF);  // the pattern's first texel, drawn again at x 0
  EXPECT_EQ(lock.pixels[2], 0x4FFF);
  EXPECT_EQ(lock.pixels[5], 0xFFFF);  // the block from x 4
  TW3DGlyphCache::UnlockPage(0);
}

TEST_F(FontTest, MissingCharactersShowTheFontsQuestionMark) {
  const TW3DGlyphEntry* q = TW3DGlyphCache::Get(0x4321, kFont);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->code, '?');
  EXPECT_EQ(TW3DGlyphCache::Find(0x4321, kFont), nullptr);  // the missing code is not remembered
  EXPECT_EQ(TW3DGlyphCache::Get(0x4322, kFont), q);
  // Codes 0 and 0xFFFF are never placed (0 marks a free entry).
  EXPECT_EQ(TW3DGlyphCache::Get(0xFFFF, kFont), q);
  EXPECT_EQ(TW3DGlyphCache::Get(0, kFont), q);
  EXPECT_EQ(TW3DGlyphCache::Get(0, 0)->code, '?');
  EXPECT_EQ(TW3DGlyphCache::Find(0, kFont), nullptr);
  // A font without '?' shows nothing.
  EXPECT_EQ(TW3DGlyphCache::Get(0x4321, 2), nullptr);
  EXPECT_EQ(TW3DGlyphCache::Get('?', 2), nullptr);
  EXPECT_NE(TW3DGlyphCache::Get('Z', 2), nullptr);
  // No font in the slot, or no such slot.
  EXPECT_EQ(TW3DGlyphCache::Get('A', 3), nullptr);
  EXPECT_EQ(TW3DGlyphCache::Get('A', 7), nullptr);
  EXPECT_EQ(TW3DGlyphCache::Get('A', -1), nullptr);
}

TEST_F(FontTest, GlyphsAreRenderedAtHalfAndQuarterSize) {
  const TW3DGlyphEntry* e = TW3DGlyphCache::Get(kPattern, kFont);
  ASSERT_NE(e, nullptr);
  TW3DTexture* page = TW3DGlyphCache::PageTexture(e->Page());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->needsRefill, 1);  // marked for upload
  EXPECT_EQ(page->format, 3u);
  TW3DGlyphCache::LockPage(e->Page());
  const TW3DTextureLock& lock = TW3DGlyphCache::PageLock(e->Page());
  ASSERT_NE(lock.pixels, nullptr);
  ASSERT_EQ(lock.width, 256);
  auto texel = [&](int x, int y) { return lock.pixels[(e->Row() * 64 + y) * (lock.pitch / 2) + e->x + x]; };
  // Half size: border, 2 x 2 sums 4 and 1, border; empty rows below.
  EXPECT_EQ(texel(0, 0), 0x0FFF);
  EXPECT_EQ(texel(1, 0), 0xFFFF);
  EXPECT_EQ(texel(2, 0), 0x4FFF);
  EXPECT_EQ(texel(3, 0), 0x0FFF);
  EXPECT_EQ(texel(1, 1), 0x0FFF);
  EXPECT_EQ(texel(1, 39), 0x0FFF);
  // Quarter size below: alpha (15 + 4 + 0 + 0) / 4.
  EXPECT_EQ(texel(0, 40), 0x0FFF);
  EXPECT_EQ(texel(1, 40), 0x4FFF);
  EXPECT_EQ(texel(2, 40), 0x0FFF);
  EXPECT_EQ(texel(1, 41), 0x0FFF);
  TW3DGlyphCache::UnlockPage(e->Page());

  // A glyph rendered while its page is locked marks the page dirty; the
  // unlock marks the texture for upload.
  page->needsRefill = 0;
  TW3DGlyphCache::LockPage(0);
  ASSERT_NE(TW3DGlyphCache::Get(kBlock, kFont), nullptr);
  EXPECT_TRUE(TW3DGlyphCache::PageLocked(0));
  TW3DGlyphCache::UnlockPage(0);
  EXPECT_EQ(TW3DGlyphCache::PageTexture(0)->needsRefill, 1);
  EXPECT_FALSE(TW3DGlyphCache::PageLocked(0));
}

}  // namespace

namespace {

using namespace fonttest;

TEST_F(FontTest, TheRenderersFrameEndAdvancesAndResetsTheCache) {
  for (int i = 0; i < 112; ++i) ASSERT_NE(TW3DGlyphCache::Get(static_cast<std::uint16_t>(kWide + i), 1), nullptr);
  ASSERT_NE(TW3DGlyphCache::Get(kWide + 200, 1), nullptr);  // four failed passes: 4000 evictions counted
  const std::uint8_t frame = TW3DGlyphCache::FrameCounter();
  TW3DRender::EndFrame();
  EXPECT_EQ(TW3DGlyphCache::FrameCounter(), static_cast<std::uint8_t>(frame + 1));
  EXPECT_EQ(TW3DGlyphCache::EvictionCount(), 0);
  EXPECT_EQ(TW3DGlyphCache::Find(kWide, 1), nullptr);
  // Closed, the cache is no longer driven.
  TW3DFont::UnloadAll();
  ASSERT_EQ(device_->BeginScene(), D3D_OK);
  TW3DRender::EndFrame();
  EXPECT_EQ(TW3DGlyphCache::FrameCounter(), static_cast<std::uint8_t>(frame + 1));
}

}  // namespace
