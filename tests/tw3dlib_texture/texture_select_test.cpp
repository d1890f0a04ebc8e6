// Texture selection: each source kind reaches its video slot and shows on
// the screen; raw files with and without alpha files, in full and low
// resolution; painted textures that change or keep their pixels; stage
// binding, the upload counter and the held use stamp.
#include <gtest/gtest.h>

#include "tests/support/debug_capture.h"
#include "tests/tw3dlib_texture/texture_fixture.h"

namespace {

using namespace textest;

using TextureSelectTest = TextureTest;

// A 24-bit raw picture whose pixel (x, y) is (x, y, 0x80), and an alpha file of x ^ y.
void WriteRawPicture(const TextureTest& test, const std::string& name, bool withAlpha) {
  std::vector<std::uint8_t> rgb(196608), alpha(65536);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      std::uint8_t* p = &rgb[(y * 256 + x) * 3];
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = 0x80;
      alpha[y * 256 + x] = static_cast<std::uint8_t>(x ^ y);
    }
  std::ofstream(test.Path(name), std::ios::binary).write(reinterpret_cast<const char*>(rgb.data()), 196608);
  if (withAlpha) {
    std::string a = name.substr(0, name.size() - 4) + "a.raw";
    std::ofstream(test.Path(a), std::ios::binary).write(reinterpret_cast<const char*>(alpha.data()), 65536);
  }
}

TEST_F(TextureSelectTest, RawFilesReachTheirSlotAndTheScreen) {
  WriteRawPicture(*this, "colour.raw", false);
  WriteRawPicture(*this, "glyphs.raw", true);
  WriteRawPicture(*this, "noalpha.raw", false);
  struct Case {
    const char* file;
    std::uint32_t flags, format;
    int lowRes;
    int width, step;  // slot width, source pixels per slot pixel
    bool alpha, alphaMissing;
  } const cases[] = {
      {"colour.raw", 0x01, 1, 0, 256, 1, false, false}, {"colour.raw", 0x01, 1, 1, 128, 2, false, false},
      {"glyphs.raw", 0x41, 0, 0, 256, 1, true, false},  {"glyphs.raw", 0x41, 0, 1, 128, 2, true, false},
      {"glyphs.raw", 0x41, 3, 1, 256, 1, true, false},  {"glyphs.raw", 0x41, 3, 0, 256, 1, true, false},
      {"noalpha.raw", 0x41, 0, 0, 256, 1, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.file << " format " << k.format << " low " << k.lowRes);
    TW3DTexture::SetLowResolution(k.lowRes);
    TW3DVRAMTex::SetLocalBudget(BudgetFor(2, k.lowRes != 0 ? 128 : 256));
    ASSERT_EQ(TW3DTexture::Open(), 1);
    testsupport::DebugCapture capture;
    TW3DTexture* t = TW3DTexture::Create(Path(k.file).c_str(), k.flags, 0, &k.format);
    const std::uint32_t uploads = TW3DTexture::UploadCount();
    const std::uint16_t* screen = DrawTextured(t);
    ASSERT_NE(t->vram, nullptr);
    EXPECT_EQ(TW3DTexture::UploadCount(), uploads + 1);
    EXPECT_EQ(TW3DRender::StageTexture(0), t->vram->surface);
    EXPECT_EQ(t->vram->useCount, 1);
    EXPECT_EQ(t->lastUse, gNow);
    EXPECT_EQ(t->needsRefill, 0);
    ASSERT_EQ(t->vram->surface->Width(), k.width);
    const std::vector<std::uint16_t> slot = SurfacePixels(t->vram->surface);
    for (int y = 0; y < k.width; y += 17)
      for (int x = 0; x < k.width; x += 11) {
        const int sx = x * k.step, sy = y * k.step;
        std::uint16_t want;
        if (k.alpha) {
          const int a = k.alphaMissing ? 0xF0 : ((sx ^ sy) & 0xF0);
          want = static_cast<std::uint16_t>(a << 8 | (sx >> 4) << 8 | (sy >> 4) << 4 | 0x80 >> 4);
        } else {
          want = static_cast<std::uint16_t>((sx >> 3) << 10 | (sy >> 3) << 5 | 0x80 >> 3);
        }
        ASSERT_EQ(slot[y * k.width + x], want) << x << "," << y;
      }
    if (k.alphaMissing) {
      EXPECT_NE(capture.Text().find("Can't load "), std::string::npos);
    }
    // The screen shows the texture: screen pixel (i, j) samples texel (i, j) x width / 64.
    for (int j = 2; j < kSize; j += 9)
      for (int i = 3; i < kSize; i += 7) {
        const int tx = i * k.width / kSize, ty = j * k.width / kSize;
        const std::uint16_t texel = slot[ty * k.width + tx];
        std::uint16_t want;
        if (k.alpha) {
          want = Screen565Of4444(texel);
        } else {
          const int r = texel >> 10 & 31, g = texel >> 5 & 31, b = texel & 31;
          want = static_cast<std::uint16_t>(r << 11 | (g << 1 | g >> 4) << 5 | b);
        }
        ASSERT_TRUE(Near565(screen[j * kSize + i], want)) << i << "," << j << " got " << screen[j * kSize + i];
      }
    TW3DTexture::Release(t);
    TW3DTexture::Close();
  }
}

int Only565(TextureFormatCallback callback, void* context) {
  for (TextureFormat f : {TextureFormat::R5G6B5, TextureFormat::A4R4G4B4}) callback(DescribeFormat(f), context);
  return D3D_OK;
}

// Between a hold of the use stamp and its release every selection is
// stamped with the clock's reading at the hold, nested holds keeping it;
// after the outermost release each selection reads the clock again, and a
// release without a hold holds nothing.
TEST_F(TextureSelectTest, AHeldUseStampStampsEverySelectionUntilItsRelease) {
  ASSERT_EQ(TW3DTexture::Open(), 1);
  std::vector<std::uint16_t> pixels(256 * 256, 0x1234);
  TW3DTexture* t = TW3DTexture::Create(pixels.data(), TW3DTexture::kRaw, 0, nullptr);
  const struct {
    const char* step;
    void (*call)();  // before the clock moves on and the texture is selected
    std::uint32_t clock;
    std::uint32_t stamp;
  } kSteps[] = {
      {"held", TW3DTexture::HoldUseStamp, 1500, 1000},
      {"held again inside", TW3DTexture::HoldUseStamp, 1600, 1000},
      {"inner release", TW3DTexture::ReleaseUseStamp, 1700, 1000},
      {"outer release", TW3DTexture::ReleaseUseStamp, 1800, 1800},
      {"a second hold", TW3DTexture::HoldUseStamp, 1900, 1800},
      {"its release", TW3DTexture::ReleaseUseStamp, 2000, 2000},
      {"a release without a hold", TW3DTexture::ReleaseUseStamp, 2100, 2100},
      {"a hold after it", TW3DTexture::HoldUseStamp, 2200, 2100},
  };
  gNow = 1000;
  for (const auto& s : kSteps) {
    s.call();
    gNow = s.clock;
    TW3DTexture::Select(t, 0);
    EXPECT_EQ(t->lastUse, s.stamp) << s.step;
  }
  TW3DTexture::ReleaseUseStamp();
}

TEST_F(TextureSelectTest, OpaqueFilesFollowTheDevicesOpaqueLayout) {
  WriteRawPicture(*this, "colour.raw", false);
  TW3DVRAMTex::SetFormatEnumerator(Only565);
  ASSERT_EQ(TW3DTexture::Open(), 1);
  ASSERT_EQ(TW3DTexture::Is565Mode(), 1);
  const std::uint32_t opaque = 1;
  TW3DTexture* t = TW3DTexture::Create(Path("colour.raw").c_str(), TW3DTexture::kFile, 0, &opaque);
  const std::uint16_t* screen = DrawTextured(t);
  ASSERT_NE(t->vram, nullptr);
  EXPECT_EQ(t->vram->surface->Format(), TextureFormat::R5G6B5);
  const std::vector<std::uint16_t> slot = SurfacePixels(t->vram->surface);
  for (int y = 0; y < 256; y += 19)
    for (int x = 0; x < 256; x += 23)
      ASSERT_EQ(slot[y * 256 + x], (x >> 3) << 11 | (y >> 3) << 6 | 0x80 >> 3) << x << "," << y;
  EXPECT_TRUE(Near565(screen[20 * kSize + 30], slot[80 * 256 + 120]));
  TW3DTexture::Release(t);
}

TEST_F(TextureSelectTest, MissingFileShowsTheMissingChecksAndSelectionBindsOnce) {
  ASSERT_EQ(TW3DTexture::Open(), 1);
  // Dirty the staging surface first, so zeros are really written.
  std::vector<std::uint16_t> ones(256 * 256, 0xFFFF);
  TW3DTexture* raw = TW3DTexture::Create(ones.data(), TW3DTexture::kRaw, 0, nullptr);
  TW3DTexture::Select(raw, 0);
  TW3DTexture* missing = TW3DTexture::Create(Path("nothing.raw").c_str(), TW3DTexture::kFile, 0, nullptr);
  TW3DTexture::Select(missing, 1);
  ASSERT_NE(missing->vram, nullptr);
  const std::vector<std::uint16_t> checks = SurfacePixels(missing->vram->surface);
  EXPECT_EQ(checks[0], 0xFF0F);
  EXPECT_EQ(checks[32], 0xF000);

  // Selected again while in its slot: no upload, one more use.
  const std::uint32_t uploads = TW3DTexture::UploadCount();
  gNow = 5000;
  TW3DTexture::Select(raw, 0);
  EXPECT_EQ(TW3DTexture::UploadCount(), uploads);
  EXPECT_EQ(raw->vram->useCount, 2);
  EXPECT_EQ(raw->lastUse, 5000u);
  EXPECT_EQ(device_->GetTexture(0), raw->vram->surface);
  // A raw texture marked for refill is copied again.
  raw->sram->pixels[0] = 0x1234;
  raw->needsRefill = 1;
  TW3DTexture::Select(raw, 0);
  EXPECT_EQ(TW3DTexture::UploadCount(), uploads + 1);
  EXPECT_EQ(SurfacePixels(raw->vram->surface)[0], 0x1234);

  // A raw texture that lost its image leaves the stage as it was.
  TW3DTexture* orphan = TW3DTexture::Create(nullptr, TW3DTexture::kRaw, 0, nullptr);
  TW3DSRAMTex::Release(orphan->sram);
  EXPECT_EQ(orphan->sram, nullptr);
  TW3DTexture::Select(orphan, 0);
  EXPECT_EQ(device_->GetTexture(0), raw->vram->surface);
  EXPECT_EQ(orphan->vram, nullptr);

  // Format 4 has no slots: the stage is unbound and the record stays without one.
  const std::uint32_t wide = 4;
  TW3DTexture* deep = TW3DTexture::Create(nullptr, TW3DTexture::kRaw, 0, &wide);
  TW3DTexture::Select(deep, 0);
  EXPECT_EQ(deep->vram, nullptr);
  EXPECT_EQ(device_->GetTexture(0), nullptr);
  EXPECT_EQ(TW3DRender::StageTexture(0), nullptr);

  // While the landscape prepares, nothing takes a slot or binds.
  TW3DTexture* later = TW3DTexture::Create(nullptr, TW3DTexture::kRaw, 0, nullptr);
  TW3DTexture::PrepareOnly() = 1;
  TW3DTexture::Select(later, 2);
  TW3DTexture::PrepareOnly() = 0;
  EXPECT_EQ(later->vram, nullptr);
  EXPECT_EQ(device_->GetTexture(2), nullptr);
  for (TW3DTexture* t : {raw, missing, orphan, deep, later}) TW3DTexture::Release(t);
}

// A picture whose file is missing, or is no picture at all, is reported
// once by name when it is made and draws as opaque magenta and black checks
// in its format's layout (4444, or the device's 555 for the opaque format) (never as nothing, nor as what staging last held).
TEST_F(TextureSelectTest, MissingOrBrokenPicturesAreReportedOnceAndDrawnAsChecks) {
  ASSERT_EQ(TW3DTexture::Open(), 1);
  WriteFile("broken.raw", {1, 2, 3, 4, 5, 6, 7});
  // Dirty both staging surfaces first.
  std::vector<std::uint16_t> ones(256 * 256, 0x1234);
  const std::uint32_t opaque = 1;
  TW3DTexture* dirt[2] = {TW3DTexture::Create(ones.data(), TW3DTexture::kRaw, 0, nullptr),
                          TW3DTexture::Create(ones.data(), TW3DTexture::kRaw, 0, &opaque)};
  for (TW3DTexture* t : dirt) TW3DTexture::Select(t, 0);
  struct Case {
    const char* file;
    std::uint32_t kind, format;
    std::uint16_t magenta, black;
  } cases[] = {
      {"gone.raw", TW3DTexture::kFile, 0, 0xFF0F, 0xF000},
      {"gone.raw", TW3DTexture::kFile | TW3DTexture::kAlphaFile, 0, 0xFF0F, 0xF000},
      {"gone.raw", TW3DTexture::kFile, 1, 0x7C1F, 0x0000},
      {"gone.raw", TW3DTexture::kFile, 2, 0xFF0F, 0xF000},
      {"broken.raw", TW3DTexture::kFile, 0, 0xFF0F, 0xF000},
      {"gone.img", TW3DTexture::kImageFile, 0, 0xFF0F, 0xF000},
  };
  testsupport::DebugCapture log;
  std::vector<TW3DTexture*> made;
  for (const Case& k : cases) {
    TW3DTexture* t = TW3DTexture::Create(Path(k.file).c_str(), k.kind, 0, &k.format);
    made.push_back(t);
    TW3DTexture::Select(t, 1);
    ASSERT_NE(t->vram, nullptr) << k.file;
    const std::vector<std::uint16_t> px = SurfacePixels(t->vram->surface);
    const int w = t->vram->surface->Width(), cell = w / 8;
    EXPECT_EQ(px[0], k.magenta) << k.file << " " << k.format;
    EXPECT_EQ(px[cell], k.black) << k.file << " " << k.format;
    EXPECT_EQ(px[static_cast<std::size_t>(cell) * w + cell], k.magenta) << k.file << " " << k.format;
    EXPECT_EQ(px[static_cast<std::size_t>(w) * w - 1], k.magenta) << k.file << " " << k.format;
  }
  // Each missing name once, however many records name it; a file that is
  // there (however broken) is not reported as missing.
  const std::string text = log.Text();
  for (const char* name : {"gone.raw", "gone.img"}) {
    const std::string path = Path(name);
    const std::size_t at = text.find(path);
    EXPECT_NE(at, std::string::npos) << name;
    EXPECT_EQ(text.find(path, at + 1), std::string::npos) << name;
  }
  EXPECT_EQ(text.find(Path("broken.raw")), std::string::npos);
  for (TW3DTexture* t : made) TW3DTexture::Release(t);
  for (TW3DTexture* t : dirt) TW3DTexture::Release(t);
}

int gFillCalls = 0;
int gFillResult = 1;
std::uint16_t gFillValue = 0x0F0F;
int Fill(std::uint16_t* pixels, int pitch, std::int32_t user) {
  ++gFillCalls;
  EXPECT_EQ(pitch, 256);
  EXPECT_EQ(user, 77);
  if (gFillResult != 0)
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) pixels[y * pitch + x] = gFillValue;
  return gFillResult;
}

TEST_F(TextureSelectTest, PaintedTexturesRefillWhenAskedAndKeepTheirCopyOtherwise) {
  ASSERT_EQ(TW3DTexture::Open(), 1);
  TW3DTexture* t = TW3DTexture::Create("Block1", TW3DTexture::kPainted, 77, nullptr);
  EXPECT_STREQ(t->name, "Block1");
  EXPECT_EQ(t->needsRefill, 1);
  t->fill = Fill;
  gFillCalls = 0;
  gFillResult = 1;
  const std::uint16_t* screen = DrawTextured(t);
  EXPECT_EQ(gFillCalls, 1);
  ASSERT_NE(t->vram, nullptr);
  EXPECT_EQ(t->lastUse, gNow + 2000);  // painted textures are evicted two seconds later
  EXPECT_EQ(t->needsRefill, 0);
  EXPECT_TRUE(Near565(screen[10 * kSize + 10], Screen565Of4444(0x0F0F)));

  // Not marked: the fill is not called.
  TW3DTexture::Select(t, 0);
  EXPECT_EQ(gFillCalls, 1);
  // Marked, but the routine changes nothing: old copy, no stamp, no upload.
  const std::uint32_t uploads = TW3DTexture::UploadCount();
  gNow += 100;
  t->needsRefill = 1;
  gFillResult = 0;
  TW3DTexture::Select(t, 0);
  EXPECT_EQ(gFillCalls, 2);
  EXPECT_EQ(t->lastUse, 1000u + 2000u);
  EXPECT_EQ(t->needsRefill, 0);
  EXPECT_EQ(TW3DTexture::UploadCount(), uploads);
  EXPECT_EQ(SurfacePixels(t->vram->surface)[0], 0x0F0F);
  // Changed pixels are uploaded.
  t->needsRefill = 1;
  gFillResult = 1;
  gFillValue = 0xF00F;
  TW3DTexture::Select(t, 0);
  EXPECT_EQ(TW3DTexture::UploadCount(), uploads + 1);
  EXPECT_EQ(SurfacePixels(t->vram->surface)[0], 0xF00F);
  // Losing the slot marks it for refill.
  TW3DVRAMTex* slot = t->vram;
  TW3DTexture::DetachVRAM(t);
  slot->owner = nullptr;
  EXPECT_EQ(t->needsRefill, 1);
  TW3DTexture::Release(t);
}

}  // namespace
