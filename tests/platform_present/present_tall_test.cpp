// Presentation in a window taller than the picture's shape: bars above and below.
// The headless driver keeps a window's drawing surface at the size it was
// made with: one window per test program, kept to the end of the program as
// the device tests keep theirs (the GL driver's memory goes with the process).
#include "tests/platform_present/present_support.h"

namespace presenttest {
namespace {

class PresentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(platform::WindowCreate("present test", 0, 0, 1000, 1000, false)) << platform::WindowLastError();
  }
  void TearDown() override { platform::WindowSetPictureSize(0, 0); }
};

TEST_F(PresentTest, TallWindowGetsBarsAboveAndBelow) {
  const auto picture = Picture();
  const Shown shown = Present(*picture);
  ASSERT_EQ(shown.width, 1000);
  int x = 0, y = 0, w = 0, h = 0;
  platform::WindowPictureRect(&x, &y, &w, &h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 125);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 750);
  EXPECT_EQ(shown.At(500, 60) & 0xFFFFFFu, 0u);
  EXPECT_EQ(shown.At(500, 940) & 0xFFFFFFu, 0u);
  EXPECT_EQ(shown.At(10, 500) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(shown.At(990, 500) & 0xFFFFFFu, 0x0000FFu);
}

}  // namespace
}  // namespace presenttest
