// The colour strip and the graphs on a real device: an 800 x 600 target
// under the offscreen driver; a brightness strip shows its base colour at
// its middle and white at its foot, a grown bar graph's bars stand in their
// colours over their heights, and a line graph's series lies on the row its
// scale gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "game/frontend/setuppicture.h"
#include "platform/d3d/d3d.h"
#include "platform/win/window.h"
#include "tests/game_frontend/toolkit_fixture.h"
#include "tests/support/render_device.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_polys.h"

namespace toolkittest {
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
bool Near(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) < 16 && std::abs(a.g - b.g) < 16 && std::abs(a.b - b.b) < 16;
}
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << "," << c.g << "," << c.b; }

class PictureFrameTest : public ToolkitTest {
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
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    SetRenderStateCached(RS_ZENABLE, 0);
  }
  void TearDown() override {
    if (device_ != nullptr && device_->InScene()) device_->EndScene();
    TW3DRender::SetDevice(nullptr);
    device_.reset();
    target_.reset();
    ToolkitTest::TearDown();
  }
  // Past the box's zoom and fade and the bars' growth; then one frame drawn
  // on black and read back.
  void Settle() {
    for (int i = 0; i < 60; ++i) Frame(0, 0, 0);
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK);
    Frame(0, 0, 0);
    ASSERT_EQ(device_->ReadBackTarget(), D3D_OK);
  }
  Rgb At(int x, int y) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(target_->Pixels());
    return Widen(reinterpret_cast<const std::uint16_t*>(p + static_cast<size_t>(y) * target_->PitchBytes())[x]);
  }
  std::unique_ptr<platform::ddraw::Surface> target_;
  std::unique_ptr<Device> device_;
};

TEST_F(PictureFrameTest, TheBrightnessStripShowsItsBaseColourThenWhite) {
  RecordedDialog dialog(Recorder());
  dialog.Make(600, 400);
  dialog.box->frameStyle = 0;
  auto* strip = new SetupColourPicker(1, 200, 150, 80, 300, 1, nullptr);
  strip->baseColour = 0x2060C0u;
  dialog.Show();
  Settle();
  // The strip's colour runs from x0 + 16 to x1 - 16; the knob sits right.
  EXPECT_TRUE(Near(At(240, 300), Rgb{0x20, 0x60, 0xC0})) << At(240, 300);
  EXPECT_TRUE(Near(At(240, 448), Rgb{255, 255, 255})) << At(240, 448);
  const Rgb between = At(240, 375);
  EXPECT_GT(between.r, 0x40);
  EXPECT_LT(between.r, 0xE0) << "half way down the lower half: between the base and white";
}

TEST_F(PictureFrameTest, GrownBarsAndALineStandWhereTheirScalesSay) {
  RecordedDialog dialog(Recorder());
  dialog.Make(600, 400);
  dialog.box->frameStyle = 0;
  auto* bars = new SetupVBarGraph(1, 104, 150, 204, 204, u"");
  bars->Clear();
  bars->AddSeries({0xFF0000u, 4.0f});
  bars->AddSeries({0x00FF00u, 2.0f});
  bars->SetScale(4.0f);
  auto* lines = new SetupHLineGraph(2, 400, 150, 304, 204, u"", false);
  lines->AddSeries({0x0000FFu, {1.0f, 1.0f, 1.0f}});
  lines->SetScale(2.0f, 0.0f, true);
  dialog.Show();
  Settle();
  // Bars 100 units wide from x 106; the red one full height, the green one
  // half (the top of each opaque).
  EXPECT_TRUE(Near(At(150, 160), Rgb{255, 0, 0})) << At(150, 160);
  EXPECT_TRUE(Near(At(250, 256), Rgb{0, 255, 0})) << At(250, 256);
  EXPECT_FALSE(Near(At(250, 230), Rgb{0, 255, 0})) << "above the green bar";
  // The line at value 1 of 0..2: half way up the inner height.
  const int y = static_cast<int>(lines->ValueY(1.0f));
  EXPECT_EQ(y, 252);
  int bluest = 0;
  for (int dy = -1; dy <= 1; ++dy) bluest = std::max(bluest, At(550, y + dy).b - At(550, y + dy).r);
  EXPECT_GT(bluest, 150) << "no blue line at row " << y;
  EXPECT_LT(At(550, y - 20).b - At(550, y - 20).r, 60) << "blue away from the line";
}

}  // namespace
}  // namespace toolkittest
