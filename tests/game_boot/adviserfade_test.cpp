// An adviser's body fades by the alpha it is drawn at: drawn green over a
// blue screen, whole it covers the blue at its middle, at half alpha the two
// mix there, and at 0 nothing of it shows. The blend table is the normal one
// again after a faded draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/boot/adviserbody.h"
#include "game/help/helpdude.h"
#include "tests/game_boot/adviser_draw_fixture.h"
#include "tests/tw3dlib_meshdraw/meshdraw_fixture.h"
#include "tools/meshbuild/adviser_mesh.h"
#include "tw3dlib/render/material.h"

namespace {

class AdviserFadeTest : public advisertest::AdviserDrawTest {
 protected:
  AdviserFadeTest() : AdviserDrawTest(advisertest::Projection::kMiddle) {}
  void SetUp() override {
    AdviserDrawTest::SetUp();
    if (HasFatalFailure()) return;
    // Large enough on the small screen to cover its middle.
    dude_.SetScale(8.0f);
    dude_.JumpToScreenPoint(coretest::kSize / 2.0f, coretest::kSize / 2.0f);
    TW3DCamera::SetLookAt({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f});
  }

  // The middle pixel after the body is drawn over blue at `alpha`.
  coretest::Rgb MiddleAt(uint32_t alpha) {
    ClearAll(0xFF0000FFu);
    body_.Draw(dude_, alpha << 24 | 0x0000FF00u);
    const std::vector<uint16_t> pixels = Pixels();
    return coretest::Widen565(pixels[(coretest::kSize / 2) * coretest::kSize + coretest::kSize / 2]);
  }
};

TEST_F(AdviserFadeTest, TheBodyMixesWithTheSceneByItsAlpha) {
  const coretest::Rgb whole = MiddleAt(255);
  ASSERT_GT(whole.g, 200) << "the body covers the middle";
  EXPECT_LT(whole.b, 30);
  const coretest::Rgb half = MiddleAt(128);
  EXPECT_GT(half.g, 90);
  EXPECT_LT(half.g, 170);
  EXPECT_GT(half.b, 90) << "the scene shows through";
  EXPECT_LT(half.b, 170);
  EXPECT_EQ(TW3DRender::BlendTable(), TW3DBlendNormal);
  const coretest::Rgb none = MiddleAt(0);
  EXPECT_LT(none.g, 10) << "nothing at alpha 0";
  EXPECT_GT(none.b, 240);
}

}  // namespace
