// The device blits the texture system relies on: whole-surface copies that
// convert between every texture format, compress into DXT1 and DXT3 and
// stretch between sizes, checked pixel by pixel after a round trip.
#include <gtest/gtest.h>

#include "tests/tw3dlib_texture/texture_fixture.h"

namespace {

using namespace textest;

using DeviceBlitTest = TextureTest;

void Fill(Texture* t, const std::vector<std::uint8_t>& bytes) {
  void* bits = nullptr;
  int pitch = 0;
  ASSERT_EQ(t->Lock(&bits, &pitch), D3D_OK);
  std::memcpy(bits, bytes.data(), bytes.size());
  ASSERT_EQ(t->Unlock(), D3D_OK);
}

std::vector<std::uint8_t> Bytes(Texture* t) {
  void* bits = nullptr;
  int pitch = 0;
  EXPECT_EQ(t->Lock(&bits, &pitch), D3D_OK);
  const int rows =
      t->Format() == TextureFormat::DXT1 || t->Format() == TextureFormat::DXT3 ? t->Height() / 4 : t->Height();
  std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(bits), static_cast<std::uint8_t*>(bits) + rows * pitch);
  t->Unlock();
  return out;
}

TEST_F(DeviceBlitTest, ConvertsCompressesAndStretches) {
  // 8 x 8 texels of 4444, each 4 x 4 block one colour (so DXT holds it exactly)
  // and alpha either 0 or 15.
  const std::uint16_t colours[4] = {0xFF00, 0x00F0, 0xF00F, 0xFFFF};
  std::vector<std::uint8_t> src(8 * 8 * 2);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const std::uint16_t c = colours[(y / 4) * 2 + x / 4];
      src[(y * 8 + x) * 2] = static_cast<std::uint8_t>(c);
      src[(y * 8 + x) * 2 + 1] = static_cast<std::uint8_t>(c >> 8);
    }
  std::unique_ptr<Texture> a = device_->CreateTexture(8, 8, TextureFormat::A4R4G4B4);
  std::unique_ptr<Texture> back = device_->CreateTexture(8, 8, TextureFormat::A4R4G4B4);
  Fill(a.get(), src);
  for (TextureFormat via :
       {TextureFormat::A8R8G8B8, TextureFormat::DXT3, TextureFormat::DXT1, TextureFormat::A1R5G5B5}) {
    SCOPED_TRACE(static_cast<int>(via));
    std::unique_ptr<Texture> mid = device_->CreateTexture(8, 8, via);
    ASSERT_EQ(mid->Blt(*a), D3D_OK);
    ASSERT_EQ(back->Blt(*mid), D3D_OK);
    // DXT1 keeps no colour under a transparent texel: it comes back black.
    std::vector<std::uint8_t> want = src;
    if (via == TextureFormat::DXT1)
      for (std::size_t i = 0; i < want.size(); i += 2)
        if ((want[i + 1] & 0xF0) == 0) want[i] = want[i + 1] = 0;
    EXPECT_EQ(Bytes(back.get()), want);
  }
  // Opaque formats keep the colour and answer full alpha.
  std::unique_ptr<Texture> opaque = device_->CreateTexture(8, 8, TextureFormat::X1R5G5B5);
  ASSERT_EQ(opaque->Blt(*a), D3D_OK);
  ASSERT_EQ(back->Blt(*opaque), D3D_OK);
  const std::vector<std::uint8_t> got = Bytes(back.get());
  EXPECT_EQ(got[0] | got[1] << 8, 0xFF00);
  EXPECT_EQ(got[(7 * 8 + 7) * 2] | got[(7 * 8 + 7) * 2 + 1] << 8, 0xFFFF);
  EXPECT_EQ(got[4 * 2] | got[4 * 2 + 1] << 8, 0xF0F0);  // alpha 0 became opaque

  // Stretching by nearest texel: 8 -> 16 doubles, 16 -> 8 takes every other texel.
  std::unique_ptr<Texture> big = device_->CreateTexture(16, 16, TextureFormat::A4R4G4B4);
  ASSERT_EQ(big->Blt(*a), D3D_OK);
  const std::vector<std::uint8_t> doubled = Bytes(big.get());
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(doubled[(y * 16 + x) * 2] | doubled[(y * 16 + x) * 2 + 1] << 8, colours[(y / 8) * 2 + x / 8]);
  ASSERT_EQ(back->Blt(*big), D3D_OK);
  EXPECT_EQ(Bytes(back.get()), src);

  // A locked surface takes part in no blit.
  void* bits = nullptr;
  int pitch = 0;
  ASSERT_EQ(a->Lock(&bits, &pitch), D3D_OK);
  EXPECT_EQ(back->Blt(*a), D3DERR_LOCKED);
  a->Unlock();
}

}  // namespace
