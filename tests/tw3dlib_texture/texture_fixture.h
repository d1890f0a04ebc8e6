// Shared set-up of the texture tests: a device on the hidden window handed
// to the render module, a small video-memory budget, a clock the test moves,
// a private folder for files, and engine-memory leak checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/platform_d3d/d3d_fixture.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/texture/compressed_image.h"
#include "tw3dlib/texture/sram_tex.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/texture/vram_tex.h"
#include "twfile/tw_file.h"
#include "tests/support/temp_dir.h"

namespace textest {

using namespace d3dtest;

inline std::uint32_t gNow = 1000;
inline std::uint32_t TestClock() { return gNow; }

// Local bytes of the fixed slots: 16 small ones, 3 opaque ones and, with
// low-resolution textures (width 128), 6 of format 3.
inline std::uint32_t FixedLocalBytes(int width) {
  return 16u * 32 * 32 * 2 + 3u * static_cast<std::uint32_t>(width * width * 2) + (width == 128 ? 6u * 131072 : 0u);
}
// The budget that gives `n` format-0 slots (n >= 1).
inline std::uint32_t BudgetFor(int n, int width = 256) {
  return FixedLocalBytes(width) + static_cast<std::uint32_t>((n - 1) * width * width * 2) + 1;
}

class TextureTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    device_->EndScene();
    TW3DRender::SetDevice(device_.get());
    TW3DRender::ResetDeviceStates();
    baseBlocks_ = TW3DMem::LiveBlocks();
    baseBytes_ = TW3DMem::LiveBytes();
    gNow = 1000;
    TW3DTexture::SetClock(TestClock);
    TW3DTexture::SetLowResolution(0);
    TW3DTexture::CompressedBlitQuirk() = 0;
    TW3DVRAMTex::SetAgpAvailable(0);
    TW3DVRAMTex::SetFormatEnumerator(nullptr);
    TW3DVRAMTex::SetLocalBudget(BudgetFor(2));
  }
  void TearDown() override {
    if (TW3DTexture::IsOpen()) TW3DTexture::Close();
    TW3DPackFile().Close();
    EXPECT_EQ(TW3DMem::LiveBlocks(), baseBlocks_) << "engine blocks leaked";
    EXPECT_EQ(TW3DMem::LiveBytes(), baseBytes_) << "engine bytes leaked";
    TW3DTexture::SetClock(nullptr);
    TW3DTexture::SetLowResolution(0);
    TW3DRender::SetDevice(nullptr);
    std::error_code ignored;
    DeviceTest::TearDown();
  }

 public:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 protected:
  // The pixels a slot's surface holds now.
  static std::vector<std::uint16_t> SurfacePixels(Texture* surface) {
    void* bits = nullptr;
    int pitch = 0;
    EXPECT_EQ(surface->Lock(&bits, &pitch), D3D_OK);
    std::vector<std::uint16_t> out(static_cast<std::size_t>(surface->Width()) * surface->Height());
    for (int y = 0; y < surface->Height(); ++y)
      std::memcpy(&out[static_cast<std::size_t>(y) * surface->Width()],
                  static_cast<std::uint8_t*>(bits) + static_cast<std::size_t>(y) * pitch,
                  static_cast<std::size_t>(surface->Width()) * 2);
    surface->Unlock();
    return out;
  }

  // Draws `texture` on a full-viewport quad (texture replaces colour) and
  // answers the back surface's pixels.
  const std::uint16_t* DrawTextured(TW3DTexture* texture) {
    EXPECT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK);
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
    TW3DRender::SetStageStateCached(0, TSS_COLOROP, TOP_SELECTARG1);
    TW3DRender::SetStageStateCached(0, TSS_COLORARG1, TA_TEXTURE);
    TW3DRender::SetStageStateCached(0, TSS_MAGFILTER, TFILTER_POINT);
    TW3DRender::SetStageStateCached(0, TSS_MINFILTER, TFILTER_POINT);
    SetRenderStateCached(RS_ALPHABLENDENABLE, 0);
    SetRenderStateCached(RS_CULLMODE, 1);
    TW3DTexture::Select(texture, 0);
    EXPECT_EQ(DrawQuad(Quad(0, 0, kSize, kSize, 0.5F, 0xFFFFFFFFu)), D3D_OK);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    return Pixels();
  }

  int baseBlocks_ = 0, baseBytes_ = 0;
  testsupport::TempDir tmp_{"veldmark_tex"};
  const std::filesystem::path& dir_ = tmp_.Path();
};

// 4444 <-> 565 of the screen: the colour channels of a 4444 texel as the
// 565 back surface shows them.
inline std::uint16_t Screen565Of4444(std::uint16_t p) {
  const int r = (p >> 8 & 15) * 17, g = (p >> 4 & 15) * 17, b = (p & 15) * 17;
  return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

}  // namespace textest

namespace textest {
// True when two 565 pixels differ by at most one step in every channel.
inline bool Near565(std::uint16_t a, std::uint16_t b) {
  const int d[3] = {(a >> 11) - (b >> 11), (a >> 5 & 63) - (b >> 5 & 63), (a & 31) - (b & 31)};
  return std::abs(d[0]) <= 1 && std::abs(d[1]) <= 1 && std::abs(d[2]) <= 1;
}
}  // namespace textest
