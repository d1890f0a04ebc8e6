// The device fixture with the render module on it: states reset, the screen
// size set to the device's, point-sampled textures whose texels say where
// they are, and quads of screen-space vertices.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/support/render_device.h"
#include "tests/platform_d3d/d3d_fixture.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_polys.h"
#include "tw3dlib/render/screen_triangles.h"
#include "tw3dlib/render/second_stage.h"

namespace screentest {

using namespace d3dtest;

using MaterialPtr = std::unique_ptr<TW3DMaterial, void (*)(TW3DMaterial*)>;
// The deleter is Free, so a material made by Create goes back through its own release function and
// not through delete.
inline MaterialPtr Make(int mode, TW3DTexture* texture) {
  return MaterialPtr(TW3DMaterial::Create(mode, texture), TW3DMaterial::Free);
}

class ScreenTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this check the code
    // below would go on with a device that may not exist.
    if (HasFatalFailure()) return;
    // The scene is closed while the render module is attached and its shared settings are reset,
    // then opened again so that tests can draw at once.
    device_->EndScene();
    TW3DRender::MaterialSwitch() = 1;
    TW3DRender::GlobalWrap() = 0;
    testsupport::AttachRenderDevice(device_.get());
    TW3DRender::ScreenSize() = {static_cast<float>(kSize), static_cast<float>(kSize)};
    TW3DRender::SetScreenShift(0, 0, 0);
    TW3DRender::SetTextureOffset(0, 0, 0);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    // Set through the state cache, so it comes after the device is attached. With the depth test
    // off, later quads cover earlier ones whatever their z.
    SetRenderStateCached(RS_ZENABLE, 0);
  }
  // The second material and the state blocks are let go while the module still has its device; the
  // module then forgets the device before the base fixture tears down.
  void TearDown() override {
    TW3DRender::SetSecondMaterial(0, nullptr, 1);
    TW3DRender::ReleaseBlendStateBlocks();
    TW3DRender::SetDevice(nullptr);
    DeviceTest::TearDown();
  }

  // 64 x 64 texels: green = column x 4 (exact in 565), red = row x 4.
  std::unique_ptr<Texture> PositionTexture() {
    std::unique_ptr<Texture> tex = device_->CreateTexture(kSize, kSize, TextureFormat::A8R8G8B8);
    void* bits = nullptr;
    int pitch = 0;
    EXPECT_EQ(tex->Lock(&bits, &pitch), D3D_OK);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Rows are stepped by the pitch, which may be wider than the texels. The bytes lie in the
        // order blue, green, red, alpha.
        auto* t = static_cast<std::uint8_t*>(bits) + y * pitch + x * 4;
        // Column 10 is stored as 40 and reads back as green 10 in 565. Red has one bit less, so
        // row 10 reads back as 5 and two neighbouring rows share a value.
        t[0] = 0, t[1] = static_cast<std::uint8_t>(x * 4), t[2] = static_cast<std::uint8_t>(y * 4), t[3] = 255;
      }
    EXPECT_EQ(tex->Unlock(), D3D_OK);
    return tex;
  }
  std::unique_ptr<Texture> SolidTexture(int r, int g, int b) {
    std::unique_ptr<Texture> tex = device_->CreateTexture(8, 8, TextureFormat::A8R8G8B8);
    void* bits = nullptr;
    int pitch = 0;
    EXPECT_EQ(tex->Lock(&bits, &pitch), D3D_OK);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        auto* t = static_cast<std::uint8_t*>(bits) + y * pitch + x * 4;
        t[0] = static_cast<std::uint8_t>(b), t[1] = static_cast<std::uint8_t>(g), t[2] = static_cast<std::uint8_t>(r);
        t[3] = 255;
      }
    EXPECT_EQ(tex->Unlock(), D3D_OK);
    return tex;
  }
  // Filtering would mix neighbouring texels, and a pixel could no longer be traced to one column
  // and row.
  static void PointSampling() {
    for (int stage = 0; stage < 2; ++stage) {
      TW3DRender::SetStageStateCached(stage, TSS_MAGFILTER, TFILTER_POINT);
      TW3DRender::SetStageStateCached(stage, TSS_MINFILTER, TFILTER_POINT);
    }
  }
  // A quad whose texture coordinates map texel centres onto pixel centres:
  // u = (x - x0 + 0.5) / 64 from (x0, y0), one texel per pixel.
  static std::vector<TLVertex> MappedQuad(float x0, float y0, float x1, float y1) {
    // With x0 = 0 and x1 = 64, u runs from 0.5 / 64 to 64.5 / 64, so pixel 10 samples 10.5 / 64,
    // the middle of texel 10.
    const float u0 = 0.5F / kSize, v0 = 0.5F / kSize;
    const float u1 = u0 + (x1 - x0) / kSize, v1 = v0 + (y1 - y0) / kSize;
    // The corners go round the quad, which is what kQuadIndices expects: its two triangles share
    // the diagonal from corner 0 to corner 2. An rhw of 1 at all corners keeps the mapping linear.
    return {{x0, y0, 0.5F, 1, 0xFFFFFFFFu, 0, u0, v0},
            {x1, y0, 0.5F, 1, 0xFFFFFFFFu, 0, u1, v0},
            {x1, y1, 0.5F, 1, 0xFFFFFFFFu, 0, u1, v1},
            {x0, y1, 0.5F, 1, 0xFFFFFFFFu, 0, u0, v1}};
  }
  static int Green(std::uint16_t p) { return p >> 5 & 63; }
  // Red is the top five bits of an unsigned 16-bit pixel, so unlike green it needs no mask after
  // the shift.
  static int Red(std::uint16_t p) { return p >> 11; }

  static constexpr std::uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
};

}  // namespace screentest
