// The message frame on a real device: an 800 x 600 target under the
// offscreen driver, a box's message layer fully shown; the solid frame
// covers 500 x 200 centred on (400, 300) with its 8-unit border, and the
// box's own controls under it are dimmed to a quarter.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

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
bool Near(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) < 12 && std::abs(a.g - b.g) < 12 && std::abs(a.b - b.b) < 12; }

class MessageFrameTest : public ToolkitTest {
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
    ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK);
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
  Rgb At(int x, int y) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(target_->Pixels());
    return Widen(reinterpret_cast<const std::uint16_t*>(p + static_cast<size_t>(y) * target_->PitchBytes())[x]);
  }
  std::unique_ptr<platform::ddraw::Surface> target_;
  std::unique_ptr<Device> device_;
};

TEST_F(MessageFrameTest, TheSolidMessageFrameIsCentredAtFiveHundredByTwoHundred) {
  RecordedDialog dialog(Recorder());
  dialog.Make(600, 400);
  dialog.box->frameStyle = 0;
  // A control under the message, drawn dimmed.
  new SetupButton(1, 20, 20, 60, 40, u"", 0);
  dialog.Show();
  dialog.box->ShowMessage(u"", 5, 0);
  dialog.box->messageColour = 0xFF2060C0u;
  // Past the zoom and the message's 0.5 s: both fully shown.
  for (int i = 0; i < 40; ++i) Frame(0, 0, 0);
  ASSERT_EQ(device_->Clear(kClearTarget, 0xFF000000u, 1.0F, 0), D3D_OK);
  Frame(0, 0, 0);
  ASSERT_EQ(device_->ReadBackTarget(), D3D_OK);
  const Rgb blue{0x20, 0x60, 0xC0};
  // Inside the frame, at its corners and centre.
  for (auto [x, y] : {std::pair{151, 201}, {648, 201}, {151, 398}, {648, 398}, {400, 300}})
    EXPECT_TRUE(Near(At(x, y), blue)) << x << "," << y;
  // The 8-unit border round it, and nothing beyond.
  for (auto [x, y] : {std::pair{143, 300}, {656, 300}, {400, 193}, {400, 406}})
    EXPECT_TRUE(Near(At(x, y), blue)) << x << "," << y;
  for (auto [x, y] : {std::pair{140, 300}, {659, 300}, {400, 190}, {400, 409}})
    EXPECT_TRUE(Near(At(x, y), Rgb{0, 0, 0})) << x << "," << y;
  // The box's button at a quarter of its alpha: a dim grey, not black.
  const Rgb dim = At(50, 40);
  EXPECT_GT(dim.r, 30);
  EXPECT_LT(dim.r, 100);
}

}  // namespace
}  // namespace toolkittest
