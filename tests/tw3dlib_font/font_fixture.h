// Shared set-up of the font tests: a device and the texture module (from the
// texture tests' fixture, with its engine-memory leak check), the camera on a
// 64 x 64 view, a private working folder holding fonts written by our font
// writer under the names LoadAll reads, and the fonts loaded.
//
// Slot 0 ("data\j0"): DejaVu Sans 'A', 'B', '?' and space.
// Slot 1 ("data\f1"): made-up glyphs: 'a'..'z' and '-' (width 2, advance 40),
//   a space of advance 40, narrow codes 0x100.. (width 2), wide codes
//   0x4E00.. (width 60), a solid block 0x25A0 (width 20), a pattern 0x2591
//   (width 4) and '?'.
// Slot 2 ("data\fneutral"): one glyph 'Z' and no '?'.
// Slot 3 ("data\f3"): missing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/tw3dlib_texture/texture_fixture.h"
#include "tools/fontbuild/font_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/font/glyph_cache.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/screen_polys.h"

namespace fonttest {

using namespace textest;
using namespace d3dtest;

constexpr int kHeight = 80;
constexpr char16_t kNarrow = 0x100;
constexpr char16_t kWide = 0x4E00;
constexpr char16_t kBlock = 0x25A0;
constexpr char16_t kPattern = 0x2591;
constexpr int kNarrowCount = 256;
constexpr int kWideCount = 256;
constexpr int kWideWidth = 60;  // needs 32 texels: 7 to a row

inline fontbuild::Glyph MadeUp(char16_t code, int width, float a, float b, float c, std::uint8_t ink = 1) {
  fontbuild::Glyph g;
  g.code = code;
  g.width = width;
  g.ink.assign(static_cast<std::size_t>(width) * kHeight, ink);
  g.a = a;
  g.b = b;
  g.c = c;
  return g;
}

inline std::vector<fontbuild::Glyph> SlotOneGlyphs() {
  std::vector<fontbuild::Glyph> glyphs;
  for (char16_t c = 'a'; c <= 'z'; ++c) glyphs.push_back(MadeUp(c, 2, 0, 40, 0));
  glyphs.push_back(MadeUp('-', 2, 0, 40, 0));
  glyphs.push_back(MadeUp(' ', 0, 0, 40, 0));
  glyphs.push_back(MadeUp('?', 2, 0, 2, 0));
  for (int i = 0; i < kNarrowCount; ++i) glyphs.push_back(MadeUp(static_cast<char16_t>(kNarrow + i), 2, 0, 2, 0));
  for (int i = 0; i < kWideCount; ++i)
    glyphs.push_back(MadeUp(static_cast<char16_t>(kWide + i), kWideWidth, 0, 60, 0));
  glyphs.push_back(MadeUp(kBlock, 20, 0, 20, 0));
  // 2 x 2 blocks of 4, 1, 0 inked pixels in its first texel row.
  fontbuild::Glyph pattern = MadeUp(kPattern, 4, 0, 4, 0, 0);
  for (int x : {0, 1, 2}) pattern.ink[x] = 1;
  for (int x : {0, 1}) pattern.ink[4 + x] = 1;
  glyphs.push_back(pattern);
  return glyphs;
}

class FontTest : public textest::TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    if (HasFatalFailure()) return;
    TW3DVRAMTex::SetLocalBudget(textest::BudgetFor(8));
    ASSERT_EQ(TW3DTexture::Open(), 1);
    TW3DCamera::Init(kSize, kSize);
    TW3DRender::ScreenSize().width = static_cast<float>(kSize);
    TW3DRender::ScreenSize().height = static_cast<float>(kSize);
    TW3DRender::MaterialSwitch() = 1;
    TW3DRender::SetBlendTable(TW3DBlendNormal);
    previous_ = std::filesystem::current_path();
    std::filesystem::create_directories(dir_ / "data");
    std::filesystem::current_path(dir_);
    WriteFonts();
    TW3DFont::LoadAll();
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
  }
  void TearDown() override {
    TW3DFont::UnloadAll();
    TW3DCamera::Close();
    std::filesystem::current_path(previous_);
    TextureTest::TearDown();
  }

  void WriteFonts() {
    std::string error;
    platform::gdi::GlyphRasteriser raster;
    ASSERT_TRUE(raster.Open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", kHeight, &error)) << error;
    std::vector<fontbuild::Glyph> real;
    for (char32_t c : {U'A', U'B', U'?', U' '}) {
      platform::gdi::GlyphBitmap bitmap;
      ASSERT_TRUE(raster.Render(c, &bitmap));
      fontbuild::Glyph g;
      g.code = static_cast<char16_t>(c);
      g.width = bitmap.width;
      g.ink = bitmap.ink;
      g.a = bitmap.a;
      g.b = bitmap.b;
      g.c = bitmap.c;
      real.push_back(g);
    }
    ASSERT_TRUE(fontbuild::WriteFont(Path("data/j0"), kHeight, real, &error)) << error;
    ASSERT_TRUE(fontbuild::WriteFont(Path("data/f1"), kHeight, SlotOneGlyphs(), &error)) << error;
    ASSERT_TRUE(fontbuild::WriteFont(Path("data/fneutral"), kHeight, {MadeUp('Z', 4, 0, 4, 0)}, &error)) << error;
  }

  static const TW3DGlyphRecord& Record(int slot, char16_t code) {
    const TW3DGlyphRecord* r = TW3DFont::FindGlyph(slot, code);
    EXPECT_NE(r, nullptr) << "code " << static_cast<int>(code);
    static const TW3DGlyphRecord kNone{};
    return r != nullptr ? *r : kNone;
  }

  std::filesystem::path previous_;
};

}  // namespace fonttest
