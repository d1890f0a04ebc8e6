// The status panels: the fourth row's mood texts, the compare panel's
// colours, a bar's fill and centre by pixels, and the record's life (drawn
// and cleared once, alpha clamped, nothing for alpha 0).
#include "game/world/display/statusbars.h"

#include <string>

#include "game/world/display/statusui.h"
#include "tests/tw3dlib_core/core_fixture.h"
#include "tw3dlib/camera/camera.h"

namespace {

using coretest::kSize;

TEST(StatusTextsTest, TheMoodRowNamesItsSideAndPercent) {
  // The sign of the input picks the text and its size gives the percent, so -0.5 reads "50%" with
  // the negative text. Values near zero, here -0.01 and 0.005, count as neutral and read " 0%"
  // with a leading space, while 0.02 is already positive.
  struct Case {
    float d;
    int text;
    std::u16string value;
  };
  const Case cases[] = {
      {0.005f, StatusBars::kMoodNeutral, u" 0%"},
      {-0.01f, StatusBars::kMoodNeutral, u" 0%"},
      {-0.5f, StatusBars::kMoodNegative, u"50%"},
      {0.02f, StatusBars::kMoodPositive, u"2%"},
      {1.0f, StatusBars::kMoodPositive, u"100%"},
  };
  for (const Case& c : cases) {
    char16_t value[24];
    EXPECT_EQ(StatusBars::MoodText(c.d, value, 24), c.text) << c.d;
    EXPECT_EQ(std::u16string(value), c.value) << c.d;
  }
  // Each row's text id must resolve in the text table.
  for (int id : StatusBars::kRowTexts) EXPECT_NE(StatusUi::Text(id), nullptr) << id;
}

TEST(StatusTextsTest, CompareBarsRunRedYellowGreenAndBlueToLilac) {
  // Red stays full while green climbs to yellow at one half, then red falls away. At 0.25 green is
  // half of 255, cut to 127 (7F).
  EXPECT_EQ(StatusBars::Value1Colour(0.0f), 0xFFFF0000u);
  EXPECT_EQ(StatusBars::Value1Colour(0.25f), 0xFFFF7F00u);
  EXPECT_EQ(StatusBars::Value1Colour(0.5f), 0xFFFFFF00u);
  EXPECT_EQ(StatusBars::Value1Colour(0.75f), 0xFF7FFF00u);  // m = 128: r = 255 - 128
  EXPECT_EQ(StatusBars::Value1Colour(1.0f), 0xFF00FF00u);
  EXPECT_EQ(StatusBars::Value1Colour(7.0f), 0xFF00FF00u) << "clamped";
  // Only red differs between the two ends; green stays at 80 and blue at FF.
  EXPECT_EQ(StatusBars::Value2Colour(0.0f), 0xFF2080FFu);
  EXPECT_EQ(StatusBars::Value2Colour(1.0f), 0xFF7F80FFu);  // 32 + 95
}

class StatusPanelTest : public coretest::RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before the device is used.
    if (HasFatalFailure()) return;
    TW3DCamera::Get().width = kSize;
    TW3DCamera::Get().height = kSize;
    ASSERT_EQ(Dev().BeginScene(), coretest::d3d::D3D_OK);
    // On a white ground an untouched pixel stays white and a shaded one shows as darker.
    ClearAll(0xFFFFFFFFu);
  }
  static coretest::Rgb At(const std::vector<std::uint16_t>& p, int x, int y) {
    return coretest::Widen565(p[y * kSize + x]);
  }
};

TEST_F(StatusPanelTest, ABarFillsToItsFractionAndACentredOneFromTheMiddle) {
  // The box runs from x 4 to 60; a border of 3 on each side leaves the inner 50.
  StatusBars::DrawStatusBar(0xFFFFFF00u, 4, 10, 60, 30, 0.5f, false);
  std::vector<std::uint16_t> p = Pixels();
  // Inner width 50: the fill ends at 4 + 3 + 25 = 32.
  const coretest::Rgb filled = At(p, 30, 20), empty = At(p, 40, 20);
  EXPECT_GT(filled.r, 200);
  EXPECT_GT(filled.g, 200);
  EXPECT_LT(filled.b, 60);
  EXPECT_LT(empty.r, 160) << "the frame darkens the white";
  // Red and blue both have five bits in 565, so a neutral grey compares exactly equal.
  EXPECT_EQ(empty.r, empty.b) << "no yellow past the fill";
  EXPECT_GT(At(p, 20, 20).r, At(p, 12, 20).r) << "brighter toward the fill's end";
  EXPECT_LT(At(p, 8, 20).r, 60) << "the left shadow strip";

  // Wipes the first bar, whose fill would otherwise show through the second.
  ClearAll(0xFFFFFFFFu);
  StatusBars::DrawStatusBar(0xFF00FF00u, 4, 10, 60, 30, 0.75f, true);
  p = Pixels();
  // From the middle (32) to 4 + 3 + 37 = 44, a black line at the middle.
  EXPECT_GT(At(p, 40, 20).g, 200);
  EXPECT_LT(At(p, 40, 20).r, 60);
  EXPECT_EQ(At(p, 25, 20).r, At(p, 25, 20).b) << "nothing left of the middle";
  EXPECT_LT(At(p, 32, 20).g, 40) << "the middle line";
}

TEST_F(StatusPanelTest, TheRecordIsDrawnOnceWithItsAlphaClampedAndNothingForZero) {
  StatusBars::Gates gates;
  // This is a reference to the shared record that DrawStatusPanel reads, so it is reset before
  // use.
  StatusBars::Record& r = StatusBars::Current();
  r = StatusBars::Record{};
  r.mode = 1;
  StatusBars::DrawStatusPanel(gates);
  EXPECT_EQ(r.mode, 1) << "alpha 0 leaves the record alone";
  EXPECT_EQ(Count(Pixels(), coretest::kWhite565), kSize * kSize);

  r.alpha = 300;
  r.mode = 0;
  r.a = 0.5f;
  StatusBars::DrawStatusPanel(gates);
  // Drawing uses the record up: alpha must be set again before each panel, as is done below.
  EXPECT_EQ(r.alpha, 0);
  EXPECT_EQ(r.mode, 0);
  std::vector<std::uint16_t> p = Pixels();
  EXPECT_LT(At(p, 2, 3).r, 200) << "the box darkens the corner";
  EXPECT_EQ(StatusUi::DrawAlpha(), 255) << "the 2-D alpha is put back";

  // Inside the temple the record still clears, but nothing is drawn.
  ClearAll(0xFFFFFFFFu);
  gates.templeState = 1;
  r.alpha = 255;
  StatusBars::DrawStatusPanel(gates);
  EXPECT_EQ(r.alpha, 0);
  EXPECT_EQ(Count(Pixels(), coretest::kWhite565), kSize * kSize);
}

}  // namespace
