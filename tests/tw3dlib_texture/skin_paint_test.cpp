// Creature skin paint and damage stamps: exactly which texels change and to
// what, on 256 and 128 skins, with atlases read from their raw files; and
// the skin colour read back under a surface point.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tw3dlib_texture/texture_fixture.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/surface_points.h"
#include "tw3dlib/texture/skin_paint.h"

namespace {

using namespace textest;

// A skin image of `width` texels filled with one 4444 value.
struct Image {
  Image(int width, std::uint16_t fill) : pixels(static_cast<std::size_t>(width * width), fill) {
    lock.pixels = pixels.data();
    lock.pitch = width * 2;
    lock.width = lock.height = width;
  }
  std::uint16_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * lock.width + x)]; }
  std::vector<std::uint16_t> pixels;
  TW3DTextureLock lock;
};

// Atlas files: the fresh atlas's cell (row 1, column 2) is opaque red 0xF0 with
// blue equal to the pixel's column within the cell x 8; the healed atlas
// is opaque green 0xF0 everywhere.
class SkinPaintTest : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    TW3DSkin::ResetDamageAtlases();
  }
  void TearDown() override {
    TW3DSkin::ResetDamageAtlases();
    TextureTest::TearDown();
  }
  testsupport::WorkingDir work_{"veldmark_skin"};
  // The atlases are read from "data" under the working folder.
  static void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void WriteAtlases(bool withOld = true) {
    std::filesystem::create_directories("data");
    std::vector<std::uint8_t> rgb(3 * 65536, 0), alpha(65536, 0), oldRgb(3 * 65536, 0), oldAlpha(65536, 255);
    for (int y = 32; y < 64; ++y)
      for (int x = 64; x < 96; ++x) {
        const int i = y * 256 + x;
        rgb[3 * i] = 0xF0;
        rgb[3 * i + 2] = static_cast<std::uint8_t>((x - 64) * 8);
        alpha[i] = 255;
      }
    for (int i = 0; i < 65536; ++i) oldRgb[3 * i + 1] = 0xF0;
    Write("data/damage_new256.raw", rgb);
    Write("data/damage_new256A.raw", alpha);
    if (withOld) {
      Write("data/damage_old256.raw", oldRgb);
      Write("data/damage_old256A.raw", oldAlpha);
    }
  }
};

constexpr std::uint8_t kCell = 1 | 2 << 3;  // row 1, column 2

TEST_F(SkinPaintTest, PaintChangesExactlyTheAddressedTexel) {
  const std::uint8_t colour[3] = {0x10, 0x80, 0xF0};  // blue, green, red
  struct Case {
    float amount;
    std::uint16_t want;
  };
  // The texel starts 0x0468 (alpha 0, red 4, green 6, blue 8).
  const Case cases[] = {{0.0F, 0xF468}, {1.0F, 0xFF81}, {0.5F, 0xF974}};
  for (const Case& c : cases) {
    Image img(256, 0x0468);
    TW3DSkin::PaintTexel(img.lock, 10, 20, colour, c.amount);
    EXPECT_EQ(img.At(10, 20), c.want) << c.amount;
    int changed = 0;
    for (std::uint16_t p : img.pixels) changed += p != 0x0468;
    EXPECT_EQ(changed, 1) << c.amount;
  }
  // A 128 skin takes the location halved; other widths are left alone.
  Image half(128, 0x0468);
  TW3DSkin::PaintTexel(half.lock, 10, 21, colour, 1.0F);
  EXPECT_EQ(half.At(5, 10), 0xFF81);
  Image odd(64, 0x0468);
  TW3DSkin::PaintTexel(odd.lock, 10, 20, colour, 1.0F);
  for (std::uint16_t p : odd.pixels) EXPECT_EQ(p, 0x0468);
}

TEST_F(SkinPaintTest, DamageStampCoversTheCellAroundTheLocationAndClipsAtTheEdge) {
  WriteAtlases();
  TW3DSkin::LoadDamageAtlases();
  Image img(256, 0x0000);
  TW3DSkin::StampCell(img.lock, 5, 100, kCell, 0.0F);
  // Columns from 5 - 16 = -11: the cell's first 11 columns fall off the
  // texture; texel column x shows cell column x + 11. Rows 84..115.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const bool covered = y >= 84 && y < 116 && x < 21;
      const std::uint16_t want =
          covered ? static_cast<std::uint16_t>(0xFF00 | ((x + 11) * 8 * 255 / 4080)) : 0;
      ASSERT_EQ(img.At(x, y), want) << x << " " << y;
    }
}

TEST_F(SkinPaintTest, AgeFadesFromTheFreshAtlasToTheHealedOne) {
  WriteAtlases();
  Image fresh(256, 0x0000), healed(256, 0x0000);
  TW3DSkin::LoadDamageAtlases();
  TW3DSkin::StampCell(fresh.lock, 128, 128, kCell, 0.0F);
  TW3DSkin::StampCell(healed.lock, 128, 128, kCell, 1.0F);
  // Cell column 0 at texel column 112: fresh = red 15, blue 0; healed: each
  // channel 255/256 of the way to the healed atlas's green 0xF0: red
  // 0xF0 + ((0 - 0xF0) x 255 >> 8) = 0, green 0xEF -> 14.
  EXPECT_EQ(fresh.At(112, 112), 0xFF00);
  EXPECT_EQ(healed.At(112, 112), 0xF0E0);
  EXPECT_EQ(fresh.At(111, 112), 0x0000);
  EXPECT_EQ(fresh.At(143, 143), 0xFF00 | (31 * 8 * 255 / 4080));
  EXPECT_EQ(fresh.At(144, 143), 0x0000);
}

TEST_F(SkinPaintTest, HalfSizeSkinTakesTheOddRowsAndColumns) {
  WriteAtlases();
  TW3DSkin::LoadDamageAtlases();
  Image img(128, 0x0000);
  TW3DSkin::StampCell(img.lock, 100, 60, kCell, 0.0F);
  // A 16 x 16 patch from (50 - 8, 30 - 8); patch column i shows cell
  // column 2 i + 1 (blue (2 i + 1) x 8).
  int changed = 0;
  for (std::uint16_t p : img.pixels) changed += p != 0;
  EXPECT_EQ(changed, 256);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(img.At(42 + i, 22), 0xFF00 | ((2 * i + 1) * 8 * 255 / 4080)) << i;
  EXPECT_EQ(img.At(41, 22), 0);
  EXPECT_EQ(img.At(42, 38), 0);
}

TEST_F(SkinPaintTest, MissingAtlasFilesStampNothingButAlpha) {
  WriteAtlases(false);  // the fresh pair only: read; the healed one stays empty
  TW3DSkin::LoadDamageAtlases();
  EXPECT_EQ(TW3DSkin::NewAtlas()[32 * 256 + 64], 0xFFF00000U);
  EXPECT_EQ(TW3DSkin::OldAtlas()[0], 0U);
  TW3DSkin::ResetDamageAtlases();
  std::filesystem::remove("data/damage_new256A.raw");
  TW3DSkin::LoadDamageAtlases();
  EXPECT_EQ(TW3DSkin::NewAtlas()[32 * 256 + 64], 0U);
  Image img(256, 0x0468);
  TW3DSkin::StampCell(img.lock, 128, 128, kCell, 0.0F);
  EXPECT_EQ(img.At(128, 128), 0xF468);
  EXPECT_EQ(img.At(100, 100), 0x0468);
  // A short atlas file is not a whole atlas: left empty.
  TW3DSkin::ResetDamageAtlases();
  WriteAtlases();
  Write("data/damage_new256.raw", std::vector<std::uint8_t>(1000, 0xF0));
  TW3DSkin::LoadDamageAtlases();
  EXPECT_EQ(TW3DSkin::NewAtlas()[32 * 256 + 64], 0U);
}

// A mesh of one triangle on one raw skin texture (slot 0).
struct SkinMesh {
  explicit SkinMesh(TW3DTexture* t) : texture(t) {
    vertices = {{0, 0, 0, 0.0F, 0.0F, 0, 0, 0}, {1, 0, 0, 0.5F, 0.0F, 0, 0, 0}, {0, 1, 0, 0.0F, 0.5F, 0, 0, 0}};
    group.vertexCount = 3;
    group.vertices = vertices.data();
    group.triangleCount = 1;
    group.triangles = &triangle;
    group.material.texture = t;
    groupList = &group;
    part.primitiveCount = 1;
    part.primitives = &groupList;
    partList = &part;
    mesh.partCount = 1;
    mesh.parts = &partList;
    mesh.textureCount = 1;
    mesh.textures = &texture;
  }
  TW3DTexture* texture;
  std::vector<TW3DVertex> vertices;
  TW3DTriangle triangle{{0, 1, 2}};
  TW3DPrimitive group{};
  TW3DPrimitive* groupList = nullptr;
  TW3DPart part{};
  TW3DPart* partList = nullptr;
  TW3DMesh mesh{};
};

TEST_F(SkinPaintTest, ThroughTheMeshTexturePaintStampAndColourReadBack) {
  ASSERT_EQ(TW3DTexture::Open(), 1);
  std::vector<std::uint16_t> start(256 * 256, 0x0468);
  TW3DTexture* t = TW3DTexture::Create(start.data(), TW3DTexture::kRaw, 0, nullptr);
  ASSERT_NE(t, nullptr);
  SkinMesh m(t);
  t->needsRefill = 0;
  TW3DTexel at;
  at.u = 64;
  at.v = 32;
  at.slot = 3 << 6;  // beyond the table: slot 0
  const std::uint8_t colour[3] = {0x10, 0x80, 0xF0};
  TW3DSkin::Paint(m.mesh, at, colour, 1.0F);
  EXPECT_EQ(t->needsRefill, 1);
  // Read back under the point whose texture coordinates are (0.25, 0.125).
  TW3DSurfacePoint p;
  p.vertex[0] = 0, p.vertex[1] = 1, p.vertex[2] = 2;
  p.w1 = 0.5F, p.w2 = 0.25F;
  std::uint32_t got = 0;
  TW3DSkin::GetColour(p, m.mesh, &got);
  EXPECT_EQ(got, 0xFFF08010U);
  p.w1 = 0.0F;  // an unpainted texel
  TW3DSkin::GetColour(p, m.mesh, &got);
  EXPECT_EQ(got, 0xFF406080U);
  // With no atlas files the stamp leaves colours and sets alpha.
  t->needsRefill = 0;
  at.u = 200, at.v = 200;
  TW3DSkin::StampDamage(at, m.mesh, 0.5F);
  EXPECT_EQ(t->needsRefill, 1);
  p.w1 = 0.0F, p.w2 = 0.0F;
  TW3DSkin::GetColour(p, m.mesh, &got);
  EXPECT_EQ(got, 0xFF406080U);
  TW3DTexture::Release(t);

  // A skin of another width gives no colour.
  const std::uint32_t small = 2;
  TW3DTexture* s = TW3DTexture::Create(nullptr, TW3DTexture::kRaw, 0, &small);
  ASSERT_NE(s, nullptr);
  SkinMesh n(s);
  got = 0x12345678;
  TW3DSkin::GetColour(p, n.mesh, &got);
  EXPECT_EQ(got, 0x12345678U);
  TW3DTexture::Release(s);
}

}  // namespace
