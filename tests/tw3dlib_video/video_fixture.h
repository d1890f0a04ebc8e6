// Shared set-up of the video player tests: a 160 x 120 565 screen with a
// device handed to the render and texture modules, test videos written into a
// private folder at test time, and helpers that read the screen back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/render_device.h"
#include "platform/d3d/d3d.h"
#include "platform/ddraw/ddraw.h"
#include "platform/win/window.h"
#include "tests/platform_video/video_writer.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_polys.h"
#include "tw3dlib/texture/texture.h"
#include "tw3dlib/texture/vram_tex.h"
#include "tw3dlib/video/twvideo.h"
#include "tests/support/temp_dir.h"

namespace vidtest {

using namespace platform::d3d;
using videotest::Picture;
using videotest::Rgb;
using videotest::VideoSpec;

constexpr int kScreenW = 160, kScreenH = 120;

// Eight format-0 slots besides the 16 small and 3 opaque ones, so that the
// first video's 5 extra opaque slots replace free ones one for one.
constexpr std::uint32_t kBudget = 16u * 32 * 32 * 2 + 3u * 256 * 256 * 2 + 7u * 256 * 256 * 2 + 1;

// The colour a picture shows at (x, y).
using Painter = Rgb (*)(int frame, int x, int y);

class VideoFixture : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    if (!platform::WindowExists()) {
      ASSERT_TRUE(platform::WindowCreate("video test", 0, 0, kScreenW, kScreenH, false)) << platform::WindowLastError();
    }
  }
  void SetUp() override {
    target_ = std::make_unique<platform::ddraw::Surface>(kScreenW, kScreenH, platform::ddraw::Format565(), false);
    int result = -1;
    device_ = Device::Create(target_.get(), &result);
    ASSERT_NE(device_, nullptr);
    testsupport::AttachRenderDevice(device_.get());
    TW3DRender::ScreenSize() = {static_cast<float>(kScreenW), static_cast<float>(kScreenH)};
    TW3DVRAMTex::SetLocalBudget(kBudget);
    TW3DTexture::SetLowResolution(lowResolution_);
    ASSERT_EQ(TW3DTexture::Open(), 1);
  }
  void TearDown() override {
    if (TW3DTexture::IsOpen()) TW3DTexture::Close();
    TW3DTexture::SetLowResolution(0);
    TW3DRender::SetDevice(nullptr);
    device_.reset();
    target_.reset();
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Writes a lossless video of `frames` pictures painted by `paint`.
  std::string WriteVideo(const std::string& name, int width, int height, int frames, Painter paint) const {
    VideoSpec spec;
    spec.width = width;
    spec.height = height;
    std::vector<Picture> pictures;
    for (int f = 0; f < frames; ++f) {
      Picture p;
      p.reserve(static_cast<std::size_t>(width) * height);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.push_back(paint(f, x, y));
      pictures.push_back(std::move(p));
    }
    std::string error;
    const std::string path = Path(name);
    EXPECT_TRUE(videotest::WriteVideo(path, spec, pictures, &error)) << error;
    return path;
  }

  void BeginFrame() {
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
  }
  void EndFrame() { ASSERT_EQ(device_->EndScene(), D3D_OK); }

  // The screen as 8-bit channels, widened from 565.
  Rgb ScreenAt(int x, int y) {
    EXPECT_EQ(device_->ReadBackTarget(), D3D_OK);
    const std::uint16_t p = reinterpret_cast<const std::uint16_t*>(target_->Pixels())[y * kScreenW + x];
    const int r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
    return Rgb{static_cast<std::uint8_t>(r << 3 | r >> 2), static_cast<std::uint8_t>(g << 2 | g >> 4),
               static_cast<std::uint8_t>(b << 3 | b >> 2)};
  }

  // Engine counts that a closed video must give back.
  struct Counts {
    int blocks, bytes, textures, materials;
    bool operator==(const Counts&) const = default;
  };
  static Counts Now() {
    return {TW3DMem::LiveBlocks(), TW3DMem::LiveBytes(), TW3DTexture::LiveCount(), TW3DMaterial::Count()};
  }

  int lowResolution_ = 0;
  std::unique_ptr<platform::ddraw::Surface> target_;
  std::unique_ptr<Device> device_;
  testsupport::TempDir tmp_{"veldmark-twvideo"};
  const std::filesystem::path& dir_ = tmp_.Path();
};

// Within `tolerance` in every 8-bit channel (4444 textures keep 4 bits).
inline ::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                       << "), want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
                                       << ")";
}

}  // namespace vidtest
