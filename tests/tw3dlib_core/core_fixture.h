// Shared set-up of the renderer tests: the window and a 64 x 64 x 16 screen
// made once per program, the renderer started for each test on a clock the
// test moves by hand, and helpers that read the picture and the depth
// buffer back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/d3d/d3d.h"
#include "platform/win/window.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"
#include "tests/support/temp_dir.h"

namespace coretest {

namespace d3d = platform::d3d;

constexpr int kSize = 64;

inline std::int32_t gClock = 0;
inline std::int32_t TestClock() { return gClock; }

struct Rgb {
  int r, g, b;
};
inline Rgb Widen565(std::uint16_t p) {
  const int r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

class ScreenSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The window lives for the whole suite, in a folder of its own.
    static testsupport::WorkingDir work("veldmark-core");
    if (!platform::WindowExists()) TWWin::Start(nullptr, nullptr, "", 1);
    ASSERT_TRUE(platform::WindowExists()) << platform::WindowLastError();
    ASSERT_EQ(TWWin::Screen().SetMode(kSize, kSize, 16), TW_OK);
  }
  static void TearDownTestSuite() { TWWin::Shutdown(); }
};

// The renderer started on the test clock.
class RendererTest : public ScreenSuite {
 protected:
  void SetUp() override {
    gClock = 1000;
    TW3DRender::SetClockSource(&TestClock);
    TW3DSettings::SetMaxVRAM(1 << 20);
    TW3DRender::Initialised() = 1;
    ASSERT_EQ(TW3DRender::Start(), 1);
    ASSERT_NE(TW3DRender::Device(), nullptr);
  }
  void TearDown() override {
    if (TW3DRender::Device() != nullptr && TW3DRender::Device()->InScene()) TW3DRender::Device()->EndScene();
    if (TW3DRender::IsStarted() != 0) TW3DRender::Finish();
    TW3DRender::SetClockSource(nullptr);
  }
  static d3d::Device& Dev() { return *TW3DRender::Device(); }
  static void ClearAll(std::uint32_t colour) {
    ASSERT_EQ(Dev().Clear(d3d::kClearTarget | d3d::kClearZBuffer, colour, 1.0F, 0), d3d::D3D_OK);
  }
  static std::vector<std::uint16_t> Pixels() {
    EXPECT_EQ(Dev().ReadBackTarget(), d3d::D3D_OK);
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    const auto* p = reinterpret_cast<const std::uint16_t*>(back->Pixels());
    std::vector<std::uint16_t> out(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) out[y * kSize + x] = p[y * (back->PitchBytes() / 2) + x];
    return out;
  }
  static std::vector<std::uint16_t> Depths() {
    const std::uint16_t* values = nullptr;
    int pitch = 0;
    EXPECT_EQ(Dev().LockDepth(&values, &pitch), d3d::D3D_OK);
    std::vector<std::uint16_t> out(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) out[y * kSize + x] = values[y * (pitch / 2) + x];
    EXPECT_EQ(Dev().UnlockDepth(), d3d::D3D_OK);
    return out;
  }
  static int Count(const std::vector<std::uint16_t>& pixels, std::uint16_t value) {
    int n = 0;
    for (std::uint16_t p : pixels) n += p == value;
    return n;
  }
};

constexpr std::uint16_t kBlack565 = 0;
constexpr std::uint16_t kRed565 = 0xF800;
constexpr std::uint16_t kGreen565 = 0x07E0;
constexpr std::uint16_t kBlue565 = 0x001F;
constexpr std::uint16_t kWhite565 = 0xFFFF;

}  // namespace coretest
