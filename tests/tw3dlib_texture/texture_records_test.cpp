// Texture records: the module's open and close in pairs, creation of raw
// textures (blank, copied, reduced, converted to 565), lookup by id, pinned
// textures, and the lock of every kind.
#include <gtest/gtest.h>

#include "tests/support/debug_capture.h"
#include "tests/tw3dlib_texture/texture_fixture.h"
#include "tw3dlib/render/material.h"

namespace {

using namespace textest;

// Each step right adds 7 and each step down adds 3, so neighbours differ and a shifted or
// transposed copy shows. From 0x1234 the values run to 0x1C2A (255 * 7 + 255 * 3 = 2550 more) and
// from 0xF000 to 0xF9F6, so neither base wraps past 16 bits.
std::vector<std::uint16_t> Gradient(std::uint16_t base) {
  std::vector<std::uint16_t> p(256 * 256);
  for (int i = 0; i < 256 * 256; ++i) p[i] = static_cast<std::uint16_t>(base + (i % 256) * 7 + (i / 256) * 3);
  return p;
}

// The device's formats without 555: the opaque entry falls to 565.
int Only565(TextureFormatCallback callback, void* context) {
  for (TextureFormat f : {TextureFormat::R5G6B5, TextureFormat::A4R4G4B4, TextureFormat::A8R8G8B8})
    callback(DescribeFormat(f), context);
  return D3D_OK;
}

using TextureRecordsTest = TextureTest;

TEST_F(TextureRecordsTest, OpensAndClosesInPairs) {
  testsupport::DebugCapture capture;
  ASSERT_EQ(TW3DTexture::Open(), 1);
  // Opens are not counted: the repeated call answers 0, and the single Close below shuts the
  // module for both.
  EXPECT_EQ(TW3DTexture::Open(), 0);
  EXPECT_NE(capture.Text().find("TW3DTexture::Open already open.\n"), std::string::npos);
  EXPECT_TRUE(TW3DSRAMTex::IsOpen());
  EXPECT_TRUE(TW3DVRAMTex::IsOpen());
  EXPECT_NE(TW3DTexture::StagingSurface(0), nullptr);
  EXPECT_EQ(TW3DTexture::StagingSurface(4), nullptr);
  EXPECT_EQ(TW3DTexture::Close(), 1);
  EXPECT_FALSE(TW3DVRAMTex::IsOpen());
  EXPECT_EQ(TW3DTexture::StagingSurface(0), nullptr);
  EXPECT_EQ(TW3DTexture::Close(), 0);
  EXPECT_NE(capture.Text().find("XJ: TW3DTexture::Close without open.\n"), std::string::npos);

  // Opened again (the renderer restarts): both caches and the staging surfaces come back.
  ASSERT_EQ(TW3DTexture::Open(), 1);
  EXPECT_GT(TW3DVRAMTex::SlotCount(), 0);
  EXPECT_NE(TW3DTexture::StagingSurface(1), nullptr);
  // Records left at close are reported and released.
  TW3DTexture::Create(nullptr, TW3DTexture::kRaw, 1, nullptr);
  // Neither pointer is kept, because the Close below releases both records; anything still holding
  // one after that would dangle.
  TW3DTexture::Create("label", TW3DTexture::kPainted, 2, nullptr);
  EXPECT_EQ(TW3DTexture::LiveCount(), 2);
  EXPECT_EQ(TW3DTexture::Close(), 1);
  EXPECT_NE(capture.Text().find("XJ: TW3DTexture Close: bad release\n"), std::string::npos);
  EXPECT_NE(capture.Text().find("TW3DTexture RELEASE ALL: 2 bad thing...\n"), std::string::npos);
  EXPECT_EQ(TW3DTexture::LiveCount(), 0);
  EXPECT_EQ(TW3DSRAMTex::Count(), 0);
}

TEST_F(TextureRecordsTest, RawTexturesFromPixels) {
  const std::vector<std::uint16_t> src = Gradient(0x1234);
  struct Case {
    const char* what;
    int lowRes;
    bool only565;
    std::uint32_t format;
    bool pixels;
  } const cases[] = {
      {"blank", 0, false, 0, false},
      {"copied", 0, false, 0, true},
      {"reduced 4444", 1, false, 0, true},
      {"reduced 555", 1, false, 1, true},
      {"565 converted once", 0, true, 1, true},
      {"format 3 stays whole", 1, false, 3, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TW3DTexture::SetLowResolution(k.lowRes);
    // The resolution and the enumerator are set while the module is closed, because Open is what
    // settles the format mode checked two lines down.
    TW3DVRAMTex::SetFormatEnumerator(k.only565 ? Only565 : nullptr);
    ASSERT_EQ(TW3DTexture::Open(), 1);
    EXPECT_EQ(TW3DTexture::Is565Mode(), k.only565 ? 1 : 0);
    // For a raw texture the first argument is pixels, or null for a blank one; for other kinds it
    // is a name or a path. That is why the record gets a placeholder name.
    TW3DTexture* t = TW3DTexture::Create(k.pixels ? src.data() : nullptr, 0x44, 7, &k.format);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name, "UNDEF");
    // The 7 passed as third argument is not kept as a pack id here; records of kPack do keep
    // theirs, as the lookup test shows.
    EXPECT_EQ(t->packId, -1);
    TW3DSRAMTex* image = TW3DTexture::GetSystemImage(t);
    ASSERT_NE(image, nullptr);
    const int w = image->Width();
    EXPECT_EQ(w, k.lowRes != 0 && k.format != 3 ? 128 : 256);
    // The odd steps reach both even and odd rows and columns while checking only a sample of the
    // pixels.
    for (int y = 0; y < w; y += 37)
      for (int x = 0; x < w; x += 13) {
        // Zero stays the expected value for the blank case, so a new image must be cleared and not
        // merely allocated.
        std::uint16_t want = 0;
        if (k.pixels && w == 256) {
          want = src[y * 256 + x];
          // Red and green move up one bit, blue stays, and the new lowest green bit is 0: 0x1234
          // becomes 0x2454. A second conversion would give 0x4894, which is how converting twice
          // would be caught.
          if (k.only565) want = static_cast<std::uint16_t>((want & 0xFFE0) << 1 | (want & 0x1F));
        } else if (k.pixels) {
          // The 2 x 2 block of source pixels behind one reduced pixel: (13, 37) comes from columns
          // 26 and 27 of rows 74 and 75.
          const std::uint16_t q[4] = {src[2 * y * 256 + 2 * x], src[2 * y * 256 + 2 * x + 1],
                                      src[(2 * y + 1) * 256 + 2 * x], src[(2 * y + 1) * 256 + 2 * x + 1]};
          const bool opaque = k.format == 1;
          const int shifts4[4] = {12, 8, 4, 0}, shifts5[3] = {10, 5, 0};
          // The opaque layout has its top bit set and averages three 5-bit channels; 4444 averages
          // alpha like the colours, as a fourth channel.
          want = opaque ? 0x8000 : 0;
          for (int c = 0; c < (opaque ? 3 : 4); ++c) {
            const int s = opaque ? shifts5[c] : shifts4[c];
            const int m = opaque ? 31 : 15;
            // Each channel is summed apart and the mean rounds down, so nothing carries into the
            // next channel. At (0, 0) the sources are 0x1234, 0x123B, 0x1237 and 0x123E: the low
            // nibbles give (4 + 11 + 7 + 14) >> 2 = 9, hence 0x1239 in 4444. The same four give
            // 0x9239 in the opaque layout.
            want = static_cast<std::uint16_t>(
                want | (((q[0] >> s & m) + (q[1] >> s & m) + (q[2] >> s & m) + (q[3] >> s & m)) >> 2) << s);
          }
        }
        ASSERT_EQ(image->pixels[y * w + x], want) << x << "," << y;
      }
    TW3DTexture::Release(t);
    EXPECT_EQ(TW3DSRAMTex::Count(), 0);
    // Without this the next case's Open would answer 0 and fail its assertion.
    TW3DTexture::Close();
  }
}

TEST_F(TextureRecordsTest, LookupByIdFallsBackToTheNewest) {
  ASSERT_EQ(TW3DTexture::Open(), 1);
  testsupport::DebugCapture capture;
  // With no records at all there is nothing to fall back to, so the answer is null.
  EXPECT_EQ(GetThisTexture(5), nullptr);
  EXPECT_NE(capture.Text().find("#### GetThisTexture: can't found this texture 5\n"), std::string::npos);
  TW3DTexture* a = TW3DTexture::Create(nullptr, TW3DTexture::kPack, 0x10, nullptr);
  TW3DTexture* b = TW3DTexture::Create(nullptr, TW3DTexture::kPack, 0x20, nullptr);
  TW3DTexture* c = TW3DTexture::Create(nullptr, TW3DTexture::kPack, 0x10, nullptr);
  EXPECT_EQ(a->packId, 0x10);
  EXPECT_EQ(GetThisTexture(0x20), b);
  EXPECT_EQ(GetThisTexture(0x10), c);  // newest first
  // An unknown id yields the newest record, so a non-null answer does not prove the id was found.
  // The message prints the id in hexadecimal.
  EXPECT_EQ(GetThisTexture(0x99), c);
  EXPECT_NE(capture.Text().find("#### GetThisTexture: can't found this texture 99 bad id\n"), std::string::npos);
  TW3DTexture::Release(c);
  EXPECT_EQ(GetThisTexture(0x10), a);
  // The list ran c, b, a; taking out c leaves b at the head.
  EXPECT_EQ(TW3DTexture::Head(), b);
  // A bad format is refused; names are cut to 255 characters.
  const std::uint32_t bad = 5;
  EXPECT_EQ(TW3DTexture::Create(nullptr, TW3DTexture::kRaw, 0, &bad), nullptr);
  const std::string longName(400, 'x');
  // No such file is needed for the record to be made: creation of a file kind succeeds on the name
  // alone.
  TW3DTexture* named = TW3DTexture::Create(longName.c_str(), TW3DTexture::kImageFile, 0, nullptr);
  EXPECT_EQ(std::strlen(named->name), 255u);
  TW3DTexture::Release(named);
  TW3DTexture::Release(a);
  TW3DTexture::Release(b);
  EXPECT_EQ(TW3DTexture::LiveCount(), 0);
}

TEST_F(TextureRecordsTest, PinnedTexturesTakeAnAgpSlotAtCreation) {
  for (int agp : {1, 0}) {
    SCOPED_TRACE(agp);
    TW3DVRAMTex::SetAgpAvailable(agp);
    ASSERT_EQ(TW3DTexture::Open(), 1);
    const std::uint32_t small = 2;
    TW3DTexture* first = TW3DTexture::Create(nullptr, TW3DTexture::kRaw | TW3DTexture::kPinned, 1, &small);
    TW3DTexture* second = TW3DTexture::Create(nullptr, TW3DTexture::kRaw | TW3DTexture::kPinned, 2, &small);
    if (agp != 0) {
      TW3DVRAMTex* slot = TW3DVRAMTex::FindSlot(2, 1);
      ASSERT_NE(slot, nullptr);
      // Both took the first AGP slot; the second evicted the first.
      EXPECT_EQ(second->vram, slot);
      // Slot and texture point at each other, so an eviction has to clear the loser's side too, as
      // the null in first shows.
      EXPECT_EQ(slot->owner, second);
      EXPECT_EQ(slot->swappable, 0);
      EXPECT_EQ(first->vram, nullptr);
      EXPECT_EQ(second->pinned, TW3DTexture::kPinned);
    } else {
      // Without AGP creation still succeeds, but a pinned texture is not given a local slot in its
      // place.
      EXPECT_EQ(first->vram, nullptr);
      EXPECT_EQ(second->vram, nullptr);
    }
    TW3DTexture::Release(first);
    TW3DTexture::Release(second);
    TW3DTexture::Close();
  }
}

TEST_F(TextureRecordsTest, LockHandsOutPixelsOfEveryKind) {
  ASSERT_EQ(TW3DTexture::Open(), 1);
  // Raw: the image's own pixels; what is written stays.
  const std::vector<std::uint16_t> src = Gradient(0xF000);
  TW3DTexture* raw = TW3DTexture::Create(src.data(), TW3DTexture::kRaw, 0, nullptr);
  // One lock structure serves all the textures below, so each Lock must overwrite what the last
  // one left; the null check for the painted texture relies on it.
  TW3DTextureLock lock;
  EXPECT_EQ(TW3DTexture::Lock(raw, &lock), 1);
  ASSERT_EQ(lock.pixels, raw->sram->pixels);
  // The pitch is in bytes, 256 pixels of 2 bytes, while the pixel pointer steps by 16 bits; row
  // offsets therefore use pitch / 2.
  EXPECT_EQ(lock.pitch, 512);
  EXPECT_EQ(lock.width, 256);
  EXPECT_EQ(lock.height, 256);
  lock.pixels[5] = 0xABCD;
  TW3DTexture::Unlock(raw);
  EXPECT_EQ(raw->locked, 0);
  EXPECT_EQ(raw->sram->pixels[5], 0xABCD);

  // File: a copy converted from the 24-bit raw file; changes are not kept.
  std::vector<std::uint8_t> rgb(196608), alpha(65536);
  // Red and blue are constant, green follows the column and alpha the row, so swapped channels or
  // axes cannot pass.
  for (int i = 0; i < 65536; ++i) {
    rgb[i * 3] = 0xF0;
    rgb[i * 3 + 1] = static_cast<std::uint8_t>(i % 256);
    rgb[i * 3 + 2] = 0x3C;
    alpha[i] = static_cast<std::uint8_t>(i / 256);
  }
  WriteFile("pic.raw", rgb);
  WriteFile("pica.raw", alpha);
  TW3DTexture* file = TW3DTexture::Create(Path("pic.raw").c_str(), 0x41, 0, nullptr);
  // The second round would read 0 at the first pixel, not 0x0F03, if the write below had reached
  // anything lasting.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(TW3DTexture::Lock(file, &lock), 1);
    ASSERT_NE(lock.pixels, nullptr);
    EXPECT_EQ(lock.width, 256);
    // Each byte keeps its upper four bits: at x = 77, y = 100 alpha is 6, red F, green 4 and blue
    // 3, giving 0x6F43.
    for (int y : {0, 100, 255})
      for (int x : {0, 77, 255})
        EXPECT_EQ(lock.pixels[y * (lock.pitch / 2) + x], (y & 0xF0) << 8 | 0xF00 | (x >> 4) << 4 | 0x3)
            << x << "," << y;
    lock.pixels[0] = 0;
    TW3DTexture::Unlock(file);
    // The surface behind the copy is let go at Unlock, so the pixel pointer must not be used after
    // it.
    EXPECT_EQ(file->lockSurface, nullptr);
  }

  // Painted: no pixels, and the locked flag is left as it was.
  TW3DTexture* painted = TW3DTexture::Create(nullptr, TW3DTexture::kPainted, 0, nullptr);
  EXPECT_EQ(TW3DTexture::Lock(painted, &lock), 0);
  EXPECT_EQ(lock.pixels, nullptr);
  TW3DTexture::Unlock(painted);
  // Its alpha mask is zeros, not a failure; other kinds answer 1 at any point.
  const std::uint8_t* mask = TW3DTexture::GetAlphaMask(painted);
  ASSERT_NE(mask, nullptr);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(mask[i], 0);
  EXPECT_EQ(TW3DTexture::GetAlphaAt(raw, 0.5F, 0.5F), 1);

  // Image (a compressed raw texture): the decompressed copy.
  std::vector<std::uint16_t> solid(256 * 256, 0xF0F0);
  TW3DTexture* image = TW3DTexture::Create(solid.data(), TW3DTexture::kRaw, 0, nullptr);
  // The record changes kind in place, so the same pointer stays in use. A flat colour leaves
  // compression no detail to lose, which allows the exact comparison below.
  TW3DTexture::CompressRaw(image);
  ASSERT_EQ(image->Kind(), TW3DTexture::kImage);
  ASSERT_EQ(TW3DTexture::Lock(image, &lock), 1);
  ASSERT_NE(lock.pixels, nullptr);
  EXPECT_EQ(lock.pixels[0], 0xF0F0);
  EXPECT_EQ(lock.pixels[255 * (lock.pitch / 2) + 255], 0xF0F0);
  TW3DTexture::Unlock(image);

  for (TW3DTexture* t : {raw, file, painted, image}) TW3DTexture::Release(t);
}

TEST_F(TextureRecordsTest, DefaultMaterialLivesWithTheRenderer) {
  // Counts are compared with this starting value, so materials that already exist do not matter.
  const int count = TW3DMaterial::Count();
  TW3DRender::CreateDefaultMaterial();
  TW3DMaterial* m = TW3DRender::DefaultMaterial();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->blendMode, 1);
  EXPECT_EQ(m->texture, nullptr);
  EXPECT_EQ(m->flags & TW3DMaterial::kTwoSided, TW3DMaterial::kTwoSided);
  EXPECT_EQ(TW3DMaterial::Count(), count + 1);
  TW3DRender::CreateDefaultMaterial();  // a restart replaces it
  EXPECT_EQ(TW3DMaterial::Count(), count + 1);
  TW3DRender::FreeDefaultMaterial();
  // The second call finds nothing to free and must leave the count alone.
  TW3DRender::FreeDefaultMaterial();
  EXPECT_EQ(TW3DRender::DefaultMaterial(), nullptr);
  EXPECT_EQ(TW3DMaterial::Count(), count);
}

// Glyph pages of the 3-D font must stay 256 x 256 whatever the resolution
// setting: raw textures of format 3 do, and find slots in both settings.
TEST_F(TextureRecordsTest, FormatThreeRawTexturesStayFullSize) {
  std::vector<std::uint16_t> page(256 * 256);
  for (int i = 0; i < 256 * 256; ++i) page[i] = static_cast<std::uint16_t>(0xF000 | (i % 256 & 0xF) << 4);
  for (int low : {0, 1}) {
    SCOPED_TRACE(low);
    TW3DTexture::SetLowResolution(low);
    // In the low setting the budget is worked out for slots 128 wide, yet a full-size slot for
    // this format must still be found.
    TW3DVRAMTex::SetLocalBudget(BudgetFor(1, low != 0 ? 128 : 256));
    ASSERT_EQ(TW3DTexture::Open(), 1);
    const std::uint32_t format = 3;
    TW3DTexture* t = TW3DTexture::Create(page.data(), 0x44, 0, &format);
    TW3DTextureLock lock;
    TW3DTexture::Lock(t, &lock);
    EXPECT_EQ(lock.width, 256);
    TW3DTexture::Unlock(t);
    // An unpinned texture gets its video slot here, at selection, not at creation.
    TW3DTexture::Select(t, 0);
    ASSERT_NE(t->vram, nullptr);
    EXPECT_EQ(t->vram->surface->Width(), 256);
    // Column 37 holds 0xF050 (37 & 15 = 5). A halved page would show columns 74 and 75 there,
    // 0xF0A0, so this catches a reduction that the width alone might miss.
    EXPECT_EQ(SurfacePixels(t->vram->surface)[37], page[37]);
    TW3DTexture::Release(t);
    TW3DTexture::Close();
  }
}

}  // namespace
