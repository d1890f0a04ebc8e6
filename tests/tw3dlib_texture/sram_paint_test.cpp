// System-memory images and pixel editing: the 256 view over half-size
// images, blends of alpha and opaque images, the brush painter's levels,
// orientations and border rule, and the compression of raw textures.
#include <gtest/gtest.h>

#include "tests/tw3dlib_texture/texture_fixture.h"

namespace {

using namespace textest;

using SramPaintTest = TextureTest;

TEST_F(SramPaintTest, TheWorkingViewHidesHalfSizeImages) {
  for (int low : {0, 1}) {
    SCOPED_TRACE(low);
    TW3DTexture::SetLowResolution(low);
    ASSERT_EQ(TW3DTexture::Open(), 1);
    std::vector<std::uint16_t> src(256 * 256);
    // The column number sits in bits 4 to 11, so it spans red and green: column 20 is 0xF140,
    // column 21 is 0xF150. Rows are all alike.
    for (int i = 0; i < 256 * 256; ++i) src[i] = static_cast<std::uint16_t>(0xF000 | (i % 256) << 4);
    TW3DTexture* t = TW3DTexture::Create(src.data(), TW3DTexture::kRaw, 0, nullptr);
    TW3DSRAMTex* image = TW3DTexture::GetSystemImage(t);
    std::uint16_t* view = TW3DSRAMTex::GetPixels256(image, 0);
    ASSERT_NE(view, nullptr);
    if (low == 0) {
      // A full-size image hands out its own pixels, so edits take effect at once; a half-size one
      // gets a separate 256 x 256 work buffer with each pixel doubled both ways, so view (9, 7)
      // shows image (4, 3).
      EXPECT_EQ(view, image->pixels);
    } else {
      EXPECT_EQ(view, image->work);
      EXPECT_EQ(view[7 * 256 + 9], image->pixels[3 * 128 + 4]);  // doubled
    }
    // An edit of one pixel in four: on release a half-size image averages it in.
    view[10 * 256 + 20] = 0xF0F0;
    // Edits to a work buffer reach the image here, so it must come before the pixels are read. Red
    // averages too: (1 + 1 + 1 + 0) / 4 drops to 0, while alpha stays 15.
    TW3DSRAMTex::ReleasePixels256(image);
    EXPECT_EQ(image->work, nullptr);
    if (low == 0) {
      EXPECT_EQ(image->pixels[10 * 256 + 20], 0xF0F0);
    } else {
      // Image pixel (10, 5) held green 4 (source columns 20 and 21 hold 4 and 5);
      // three copies of it and the new 0xF0F0 average to green 6.
      EXPECT_EQ(image->pixels[5 * 128 + 10], 0xF060);
    }
    TW3DTexture::Release(t);
    TW3DTexture::Close();
  }
}

TEST_F(SramPaintTest, BlendsMixEveryChannelOfTheImageLayout) {
  ASSERT_EQ(TW3DTexture::Open(), 1);
  const std::uint32_t opaque = 1;
  struct Case {
    std::uint32_t format;
    std::uint16_t a, b;
    // Holds both forms of weight: a whole number from 0 to 255 for BlendImages, or a fraction for
    // BlendImagesF when useFloat is set.
    float weight;
    bool useFloat;
    // Whole weights run from a at 0 to b at 255, and 300 counts as 255. The float form gives all
    // of b for a negative weight. Halfway values are cut down: 7.5 becomes 7 in a 4-bit channel,
    // 15.5 becomes 15 in a 5-bit one, hence 0x7777 and 0x3C0F.
    std::uint16_t want;
  } const cases[] = {
      {0, 0xF000, 0x0FFF, 0, false, 0xF000},    {0, 0xF000, 0x0FFF, 255, false, 0x0FFF},
      {0, 0xF000, 0x0FFF, 300, false, 0x0FFF},  {0, 0xF000, 0x0FFF, 128, false, 0x7777},
      {0, 0xF000, 0x0FFF, -0.5F, true, 0x0FFF}, {0, 0xF000, 0x0FFF, 0.5F, true, 0x7777},
      {1, 0x7C00, 0x001F, 128, false, 0x3C0F},  {1, 0x03E0, 0x0000, 255, false, 0x0000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "format " << k.format << " weight " << k.weight);
    std::vector<std::uint16_t> pa(256 * 256, k.a), pb(256 * 256, k.b);
    // A null format pointer selects the default layout with alpha, format 0; a pointer to 1
    // selects the opaque one.
    const std::uint32_t* format = k.format == 1 ? &opaque : nullptr;
    TW3DTexture* ta = TW3DTexture::Create(pa.data(), TW3DTexture::kRaw, 0, format);
    TW3DTexture* tb = TW3DTexture::Create(pb.data(), TW3DTexture::kRaw, 0, format);
    TW3DTexture* td = TW3DTexture::Create(nullptr, TW3DTexture::kRaw, 0, format);
    if (k.useFloat)
      TW3DTextureBlend::BlendImagesF(td->sram, k.weight, ta->sram, tb->sram);
    else
      TW3DTextureBlend::BlendImages(td->sram, static_cast<int>(k.weight), ta->sram, tb->sram);
    EXPECT_EQ(td->sram->pixels[0], k.want);
    // The last pixel is checked along with the first, so a blend that stops early fails.
    EXPECT_EQ(td->sram->pixels[256 * 256 - 1], k.want);
    for (TW3DTexture* t : {ta, tb, td}) TW3DTexture::Release(t);
  }
}

// A brush whose every level holds `value`, except level-0 texel (0, 1) = 15
// to show orientation.
std::vector<std::uint8_t> Brush(std::uint8_t value) {
  // Five square levels lie one after another, from 64 x 64 down to 4 x 4, 5456 bytes in all.
  // Values run from 0 to 15, and index 1 is row 0, column 1 of the largest level.
  std::vector<std::uint8_t> b(64 * 64 + 32 * 32 + 16 * 16 + 8 * 8 + 4 * 4, value);
  b[1] = 15;
  return b;
}

TEST_F(SramPaintTest, BrushPaintsSquaresOfItsLevel) {
  ASSERT_EQ(TW3DTexture::Open(), 1);
  const std::uint8_t colour[3] = {0xF0, 0x80, 0x00};  // blue, green, red
  struct Case {
    float scale;
    int side;
    std::uint8_t value;
  } const cases[] = {{0.7F, 44, 15}, {0.75F, 48, 15}, {0.2F, 12, 15}, {0.5F, 32, 0}, {0.5F, 32, 10}};
  // The painted side is 64 x scale with the fraction cut off: 0.7 gives 44.8 and so 44, 0.2 gives
  // 12.8 and so 12.
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << k.scale << " value " << int(k.value));
    std::vector<std::uint16_t> start(256 * 256, 0x0123);
    TW3DTexture* t = TW3DTexture::Create(start.data(), TW3DTexture::kRaw, 0, nullptr);
    t->needsRefill = 0;
    std::vector<std::uint8_t> brush = Brush(k.value);
    // Overwrites the orientation marker, since the checks below expect one uniform colour over the
    // square.
    brush[1] = k.value;
    TW3DTexture::PaintBrush(t, brush.data(), colour, 100, 120, k.scale);
    EXPECT_EQ(t->needsRefill, 1);
    const std::uint16_t* p = t->sram->pixels;
    const int half = k.side / 2;
    const int x0 = 100 - half, y0 = 120 - half;
    int painted = 0;
    // Painting sets alpha to 15 even where the brush value is 0, and the start pixel has alpha 0,
    // so each painted pixel differs from 0x0123 and can be counted.
    for (int i = 0; i < 256 * 256; ++i) painted += p[i] != 0x0123;
    EXPECT_EQ(painted, k.side * k.side);
    // Each channel moves value / 15 of the way from 0x0123 to the brush colour, whose 4-bit parts
    // are red 0, green 8, blue 15. Value 10 gives red 5 / 15 = 0, green 90 / 15 = 6, blue 165 / 15
    // = 11: 0xF06B.
    const unsigned t15 = k.value;
    const std::uint16_t want =
        static_cast<std::uint16_t>(0xF000 | ((1 * (15 - t15) + t15 * 0) / 15) << 8 |
                                   ((2 * (15 - t15) + t15 * 8) / 15) << 4 | ((3 * (15 - t15) + t15 * 15) / 15));
    EXPECT_EQ(p[y0 * 256 + x0], want);
    EXPECT_EQ(p[(y0 + k.side - 1) * 256 + x0 + k.side - 1], want);
    EXPECT_EQ(p[(y0 - 1) * 256 + x0], 0x0123);
    TW3DTexture::Release(t);
  }

  // Orientation of level 0 at scale 1 (64 x 64 pixels, one per texel).
  struct Turn {
    // Rotation counts clockwise quarter turns: one turn sends (row, column) to x = 63 - row, y =
    // column, so the marker lands at (63, 1). Mirroring flips columns: x = 63 - 1 = 62.
    int rotation, mirror;
    int x, y;  // where brush texel (row 0, column 1) lands, relative to the square
  } const turns[] = {{0, 0, 1, 0}, {1, 0, 63, 1}, {2, 0, 62, 63}, {3, 0, 0, 62}, {0, 1, 62, 0}};
  for (const Turn& k : turns) {
    SCOPED_TRACE(::testing::Message() << "rotation " << k.rotation << " mirror " << k.mirror);
    std::vector<std::uint16_t> start(256 * 256, 0);
    TW3DTexture* t = TW3DTexture::Create(start.data(), TW3DTexture::kRaw, 0, nullptr);
    std::vector<std::uint8_t> brush = Brush(0);
    // Both settings are static and apply to later PaintBrush calls, so they are put back to 0
    // after the loop.
    TW3DTexture::BrushRotation() = k.rotation;
    TW3DTexture::BrushMirror() = k.mirror;
    TW3DTexture::PaintBrush(t, brush.data(), colour, 128, 128, 1.0F);
    int found = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if ((t->sram->pixels[(96 + y) * 256 + 96 + x] & 0x0FFF) != 0) {
          ++found;
          EXPECT_EQ(x, k.x);
          EXPECT_EQ(y, k.y);
        }
    EXPECT_EQ(found, 1);
    TW3DTexture::Release(t);
  }
  TW3DTexture::BrushRotation() = 0;
  TW3DTexture::BrushMirror() = 0;

  // A square that reaches the border is not painted at all; nor is a negative scale.
  std::vector<std::uint16_t> start(256 * 256, 0x0123);
  TW3DTexture* t = TW3DTexture::Create(start.data(), TW3DTexture::kRaw, 0, nullptr);
  std::vector<std::uint8_t> brush = Brush(15);
  // At scale 0.75 the square reaches 24 pixels each way. Around 20 it would start at -4; around
  // 232 it would end at 232 + 24 = 256, which already counts as reaching the border.
  for (float x : {20.0F, 232.0F}) TW3DTexture::PaintBrush(t, brush.data(), colour, x, 128, 0.75F);
  TW3DTexture::PaintBrush(t, brush.data(), colour, 128, 128, -0.5F);
  TW3DTexture::PaintBrush(t, nullptr, colour, 128, 128, 0.5F);
  for (int i = 0; i < 256 * 256; ++i) ASSERT_EQ(t->sram->pixels[i], 0x0123);
  TW3DTexture::Release(t);
}

TEST_F(SramPaintTest, CompressRawKeepsThePictureAsAnImage) {
  ASSERT_EQ(TW3DTexture::Open(), 1);
  std::vector<std::uint16_t> src(256 * 256);
  // The checks are 4 x 4 pixels and line up with the DXT blocks, so a block holds one colour and
  // one alpha. Their channels are all 0 or 15 apart from alpha 8, which lets compression keep them
  // and allows the exact comparison below.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) src[y * 256 + x] = (x / 4 + y / 4) % 2 == 0 ? 0xFF00 : 0x80FF;
  TW3DTexture* t = TW3DTexture::Create(src.data(), 0x104, 9, nullptr);
  const std::uint32_t opaque = 1;
  TW3DTexture* other = TW3DTexture::Create(src.data(), TW3DTexture::kRaw, 0, &opaque);
  TW3DTexture::CompressRaw(other);  // format 1: left alone
  EXPECT_EQ(other->Kind(), TW3DTexture::kRaw);
  TW3DTexture::CompressRaw(t);
  // The low flag bits change from 0x04 to 0x20 while 0x100 is kept.
  EXPECT_EQ(t->flags, 0x120u);
  EXPECT_EQ(t->sram, nullptr);
  // The one system image left belongs to the opaque texture, which was not compressed; the other's
  // was freed.
  EXPECT_EQ(TW3DSRAMTex::Count(), 1);
  ASSERT_NE(t->image, nullptr);
  EXPECT_EQ(t->image->dataLength, 65536u);  // DXT3 of 256 x 256
  EXPECT_EQ(TW3DCompressedImage::LiveBytes(), 65536u);
  const std::uint16_t* screen = DrawTextured(t);
  ASSERT_NE(t->vram, nullptr);
  const std::vector<std::uint16_t> slot = SurfacePixels(t->vram->surface);
  for (int y = 0; y < 256; y += 5)
    for (int x = 0; x < 256; x += 3) ASSERT_EQ(slot[y * 256 + x], src[y * 256 + x]) << x << "," << y;
  // The first pixel lies in a 0xFF00 block; with blending off its alpha plays no part, so the
  // screen shows plain red, 0xF800.
  EXPECT_TRUE(Near565(screen[0], Screen565Of4444(0xFF00)));
  TW3DTexture::Release(t);
  TW3DTexture::Release(other);
  EXPECT_EQ(TW3DCompressedImage::LiveBytes(), 0u);
}

}  // namespace
