// Shared set-up of the island rendering tests: a 320 x 240 x 16 screen made
// once per program, the renderer started for each test, the default island
// (written by the land builder) loaded, and helpers that draw the landscape
// from a camera and read the picture back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/d3d.h"
#include "platform/win/window.h"
#include "tests/support/temp_dir.h"
#include "tools/landbuild/land_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace islandtest {

namespace d3d = platform::d3d;

constexpr int kWidth = 320, kHeight = 240;
constexpr std::uint32_t kIslandSeed = 1;
constexpr std::uint16_t kMagenta565 = 0xF81F;

struct Rgb {
  int r, g, b;
};
inline Rgb Widen565(std::uint16_t p) {
  const int r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

inline std::int32_t gClock = 0;
inline std::int32_t TestClock() { return gClock; }

class IslandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The suite's own working folder, removed when the suite ends.
    work_ = std::make_unique<testsupport::WorkingDir>("veldmark-island");
    dir_ = work_->Path();
    if (!platform::WindowExists()) TWWin::Start(nullptr, nullptr, "", 1);
    ASSERT_TRUE(platform::WindowExists()) << platform::WindowLastError();
    ASSERT_EQ(TWWin::Screen().SetMode(kWidth, kHeight, 16), TW_OK);
    land_ = landbuild::MakeIsland(kIslandSeed);
    std::string error;
    ASSERT_TRUE(landbuild::Write((dir_ / "island.dat").string().c_str(), land_, &error)) << error;
  }
  static void TearDownTestSuite() {
    TWWin::Shutdown();
    work_.reset();
  }

  void SetUp() override {
    gClock = 1000;
    TW3DRender::SetClockSource(&TestClock);
    TW3DSettings::SetMaxVRAM(48 << 20);
    TW3DRender::Initialised() = 1;
    ASSERT_EQ(TW3DRender::Start(), 1);
    ASSERT_NE(TW3DRender::Device(), nullptr);
    TW3DLandscape::SetFileName((dir_ / "island.dat").string().c_str());
    ASSERT_EQ(TW3DLandscape::Load(), 1) << TW3DLandscape::LastLoadError();
    TW3DLandscape::PresetGroundLines();
  }
  void TearDown() override {
    TW3DLandscape::FreeData();
    if (TW3DRender::Device() != nullptr && TW3DRender::Device()->InScene()) TW3DRender::Device()->EndScene();
    if (TW3DRender::IsStarted() != 0) TW3DRender::Finish();
    TW3DRender::SetClockSource(nullptr);
  }

  static d3d::Device& Dev() { return *TW3DRender::Device(); }

  static void Look(const TW3DVector& eye, const TW3DVector& target) { TW3DCamera::SetLookAt(eye, target); }

  // One frame of landscape: clear to `clear`, draw every visible block.
  static int DrawLand(std::uint32_t clear) {
    EXPECT_EQ(Dev().BeginScene(), d3d::D3D_OK);
    EXPECT_EQ(Dev().Clear(d3d::kClearTarget | d3d::kClearZBuffer, clear, 1.0F, 0), d3d::D3D_OK);
    const int drawn = TW3DLandscape::DrawVisibleBlocks();
    EXPECT_EQ(Dev().EndScene(), d3d::D3D_OK);
    return drawn;
  }

  static std::vector<std::uint16_t> Pixels() {
    EXPECT_EQ(Dev().ReadBackTarget(), d3d::D3D_OK);
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    const auto* p = reinterpret_cast<const std::uint16_t*>(back->Pixels());
    std::vector<std::uint16_t> out(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) out[y * kWidth + x] = p[y * (back->PitchBytes() / 2) + x];
    return out;
  }


 public:
  // The sea-plane point under a pixel; false when the ray does not come down.
  static bool SeaPoint(int x, int y, float* wx, float* wz) {
    TW3DVector p;
    TW3DCamera::ScreenToWorldRay(x, y, p, 0.0f);
    const TW3DVector e = TW3DCamera::Get().eye;
    if (p.y >= e.y) return false;
    const float t = e.y / (e.y - p.y);
    *wx = e.x + (p.x - e.x) * t;
    *wz = e.z + (p.z - e.z) * t;
    return true;
  }

 protected:
  static inline std::unique_ptr<testsupport::WorkingDir> work_;
  static inline std::filesystem::path dir_;
  static inline landbuild::Landscape land_;
};

}  // namespace islandtest
