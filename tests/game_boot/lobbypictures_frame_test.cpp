// The channel dialog's pictures on a real device: an 800 x 600 target under
// the offscreen driver with the engine's textures open. The maps page's
// picture stands in its rectangle with each cell of the thumbnail where the
// picture's side puts it (the texture's unused part never shows), and a
// clan's logo over a team's list is the team's colour at a quarter of the
// interface's alpha where the logo is white, nothing where it is clear.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "game/boot/lobbypictures.h"
#include "game/boot/lobbyscreens.h"
#include "platform/d3d/d3d.h"
#include "platform/win/window.h"
#include "tests/game_frontend/toolkit_fixture.h"
#include "tests/support/render_device.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_polys.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/texture/vram_tex.h"

namespace {

using namespace platform::d3d;

constexpr int kW = 800, kH = 600;

struct Rgb {
  int r, g, b;
};
Rgb Widen(std::uint16_t p) {
  const int r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}
bool Near(const Rgb& a, const Rgb& b, int within = 24) {
  return std::abs(a.r - b.r) < within && std::abs(a.g - b.g) < within && std::abs(a.b - b.b) < within;
}
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << "," << c.g << "," << c.b; }

class LobbyPicturesFrame : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    if (!platform::WindowExists()) ASSERT_TRUE(platform::WindowCreate("frame test", 0, 0, kW, kH, false));
    target_ = std::make_unique<platform::ddraw::Surface>(kW, kH, platform::ddraw::Format565(), false);
    int result = -1;
    device_ = Device::Create(target_.get(), &result);
    ASSERT_NE(device_, nullptr);
    testsupport::AttachRenderDevice(device_.get());
    TW3DRender::ScreenSize() = {static_cast<float>(kW), static_cast<float>(kH)};
    TW3DRender::MaterialSwitch() = 1;
    TW3DTexture::SetLowResolution(0);
    TW3DVRAMTex::SetAgpAvailable(0);
    TW3DVRAMTex::SetLocalBudget(8u << 20);
    ASSERT_EQ(TW3DTexture::Open(), 1);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    SetRenderStateCached(RS_ZENABLE, 0);
    TheSetupToolkit().uiAlpha = 255;
  }
  void TearDown() override {
    picture_.Release();
    if (device_ != nullptr && device_->InScene()) device_->EndScene();
    if (TW3DTexture::IsOpen()) TW3DTexture::Close();
    TW3DRender::SetDevice(nullptr);
    device_.reset();
    target_.reset();
    ToolkitTest::TearDown();
  }
  // The picture drawn once on black, read back.
  void DrawOnBlack(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const std::array<float, 4>& area, uint32_t colour) {
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK);
    picture_.Draw(x0, y0, x1, y1, area, colour);
    ASSERT_EQ(device_->ReadBackTarget(), D3D_OK);
  }
  Rgb At(int x, int y) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(target_->Pixels());
    return Widen(reinterpret_cast<const std::uint16_t*>(p + static_cast<size_t>(y) * target_->PitchBytes())[x]);
  }
  std::unique_ptr<platform::ddraw::Surface> target_;
  std::unique_ptr<Device> device_;
  LobbyPictureTexture picture_;
};

// A picture of 64 cells a side: its left half red, its right half blue,
// the rest of the texture green (which must never show). Drawn over the
// maps page's rectangle with the area the side gives, as the page does.
TEST_F(LobbyPicturesFrame, TheMapPictureFillsItsRectangleCellByCell) {
  LobbyTexels texels(kLobbyTexels, MapPictureTexel(0, 255, 0));
  for (int32_t r = 0; r < 64; ++r)
    for (int32_t c = 0; c < 64; ++c)
      texels[static_cast<size_t>(r * kLobbyPictureSide + c)] = c < 32 ? MapPictureTexel(255, 0, 0) : MapPictureTexel(0, 0, 255);
  picture_.Upload(texels);
  ASSERT_TRUE(picture_.Made());
  const float s = 64.0f / kLobbyPictureSide;
  DrawOnBlack(kMapPictureLeft, kMapPictureTop, kMapPictureRight, kMapPictureBottom, {0.0f, 0.0f, s, s}, 0xFFFFFFFFu);
  EXPECT_TRUE(Near(At(360, 470), Rgb{255, 0, 0})) << At(360, 470);
  EXPECT_TRUE(Near(At(440, 470), Rgb{0, 0, 255})) << At(440, 470);
  EXPECT_TRUE(Near(At(345, 415), Rgb{255, 0, 0})) << "the top left cell: " << At(345, 415);
  EXPECT_TRUE(Near(At(455, 525), Rgb{0, 0, 255})) << "the bottom right cell: " << At(455, 525);
  for (const auto& [x, y] : {std::pair{335, 470}, std::pair{465, 470}, std::pair{400, 405}, std::pair{400, 535}})
    EXPECT_TRUE(Near(At(x, y), Rgb{0, 0, 0})) << "outside the rectangle at " << x << "," << y << ": " << At(x, y);
  for (int y = 412; y < 528; y += 8)
    EXPECT_LT(At(400, y).g, 64) << "the texture's unused part shows at row " << y;
}

// A logo in slot 2 whose left half is white and right half clear, drawn as
// the team panel does: team 2's colour at a quarter alpha.
TEST_F(LobbyPicturesFrame, AClanLogoIsTheTeamsColourAtAQuarterWhereItIsWhite) {
  ClanLogo logo{};
  for (int32_t y = 0; y < kClanLogoSide; ++y)
    for (int32_t x = 0; x < kClanLogoSide / 2; ++x) logo[static_cast<size_t>(y * kClanLogoSide + x)] = 255;
  LobbyTexels atlas;
  PutClanLogo(&atlas, 2, &logo);
  picture_.Upload(atlas);
  ASSERT_TRUE(picture_.Made());
  const auto at = ClanLogoPlace(100, 100, 300, 300);
  DrawOnBlack(at[0], at[1], at[2], at[3], ClanLogoArea(2), 0x4000FF00u);
  const Rgb lit = At(130, 200), clear = At(270, 200);
  EXPECT_GT(lit.g, 40) << lit;
  EXPECT_LT(lit.g, 100) << "a quarter of full green: " << lit;
  EXPECT_LT(lit.r + lit.b, 24) << lit;
  EXPECT_TRUE(Near(clear, Rgb{0, 0, 0}, 12)) << "the logo's clear half: " << clear;
  EXPECT_TRUE(Near(At(102, 200), Rgb{0, 0, 0}, 12)) << "outside the logo's square";
}

}  // namespace
