// The clipping window by pixels: set at once it blacks the four bands
// outside it on the next frame and leaves the inside; cleared over a second
// with 50 ms frames the bands are half dark after ten frames, and gone once
// it has faded out. The 2-D drawing alpha is given back.
#include "game/world/display/screentextdisplay.h"

#include "game/script/screentexts.h"
#include "game/world/display/statusui.h"
#include "tests/tw3dlib_core/core_fixture.h"
#include "tw3dlib/camera/camera.h"

namespace {

using coretest::kSize;

class ScreenTextDisplayTest : public coretest::RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    if (HasFatalFailure()) return;
    TW3DCamera::Get().width = kSize;
    TW3DCamera::Get().height = kSize;
    ASSERT_EQ(Dev().BeginScene(), coretest::d3d::D3D_OK);
  }
  void TearDown() override {
    ScreenTexts::ResetAll();
    ScreenTexts::StepFrame(0);
    RendererTest::TearDown();
  }
  // A white picture with one frame of the screen texts over it.
  std::vector<std::uint16_t> Frame(uint32_t frameMs) {
    ClearAll(0xFFFFFFFFu);
    ScreenTextDisplay::DrawAll(frameMs);
    return Pixels();
  }
  static coretest::Rgb At(const std::vector<std::uint16_t>& p, int x, int y) {
    return coretest::Widen565(p[y * kSize + x]);
  }
};

}  // namespace

TEST_F(ScreenTextDisplayTest, TheWindowsFrameIsDrawnAndFadesAwayWhenCleared) {
  ScreenTexts::SetClippingWindow(0.1f, 0.1f, 0.9f, 0.9f, 0.0f, kSize, kSize);
  std::vector<std::uint16_t> p = Frame(50);
  // The window is 6..57 of 64: every band black, the inside untouched.
  for (auto [x, y] : {std::pair{32, 2}, std::pair{32, 61}, std::pair{2, 32}, std::pair{61, 32}, std::pair{1, 1}}) {
    const coretest::Rgb c = At(p, x, y);
    EXPECT_LT(c.r + c.g + c.b, 10) << x << "," << y;
  }
  EXPECT_GT(At(p, 32, 32).g, 245) << "inside the window";
  EXPECT_GT(At(p, 8, 8).g, 245);
  EXPECT_EQ(StatusUi::DrawAlpha(), 255);

  ScreenTexts::ClearClippingWindow(1.0f);
  for (int i = 0; i < 9; ++i) Frame(50);
  p = Frame(50);
  const coretest::Rgb half = At(p, 32, 2);
  EXPECT_GT(half.g, 100) << "half dark after ten frames";
  EXPECT_LT(half.g, 155);
  for (int i = 0; i < 10; ++i) p = Frame(50);
  EXPECT_GT(At(p, 32, 2).g, 245) << "cleared";
}
