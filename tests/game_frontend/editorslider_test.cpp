// The float editing widgets: the thumb's layout along horizontal and
// vertical bars, dragging, storing beyond the range with and without wrap,
// the number's clicks, which presses each widget takes, and the label.
#include <gtest/gtest.h>

#include <cmath>

#include "game/frontend/editorslider.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

namespace {

class EditorSliderTest : public ::testing::Test {
 protected:
  void SetUp() override { Pointer(0, 0, 0, 0); }
  void TearDown() override { Pointer(0, 0, 0, 0); }
  static void Pointer(int x, int y, uint8_t events, uint8_t buttons) {
    TWMouse& m = TWWin::Mouse();
    m.X = x;
    m.Y = y;
    m.Events = events;
    m.Buttons = buttons;
  }
  static uint8_t Events() { return TWWin::Mouse().Events; }
  // The lesson chooser's bar: 20, 320 to 659, 339; -1 to 1; step and span 0.01.
  static EditorIconSlider<float> LessonBar(float* value, bool wrap = true) {
    return EditorIconSlider<float>(EditorRect{20, 320, 659, 339}, value, -1.0f, 1.0f, 0.01f, "Feedback: %.2f", 0, wrap);
  }
};

struct ThumbCase {
  EditorRect bar;
  float minimum, maximum, span, value;
  EditorRect thumb;
};

TEST_F(EditorSliderTest, TheThumbIsCentredOnTheValueAndKeptInsideTheBar) {
  const ThumbCase cases[] = {
      // The lesson chooser's horizontal bar: 5 x 20 (12.8 x 0.01 ... raised to 5).
      {{20, 320, 659, 339}, -1.0f, 1.0f, 0.01f, 0.0f, {338, 320, 342, 339}},
      {{20, 320, 659, 339}, -1.0f, 1.0f, 0.01f, 1.0f, {655, 320, 659, 339}},
      {{20, 320, 659, 339}, -1.0f, 1.0f, 0.01f, -1.0f, {20, 320, 24, 339}},
      // A vertical bar: 60 pixels of span lowered to 16.
      {{0, 0, 11, 599}, 0.0f, 1.0f, 0.1f, 0.5f, {0, 292, 11, 307}},
      {{0, 0, 11, 599}, 0.0f, 1.0f, 0.1f, 0.0f, {0, 0, 11, 15}},
      {{0, 0, 11, 599}, 0.0f, 1.0f, 0.1f, 1.0f, {0, 584, 11, 599}},
      // A square bar is horizontal: the thumb runs across it.
      {{0, 0, 99, 99}, 0.0f, 1.0f, 0.1f, 0.5f, {45, 0, 54, 99}},
  };
  for (const ThumbCase& c : cases) {
    float value = c.value;
    EditorIconSlider<float> bar(c.bar, &value, c.minimum, c.maximum, c.span, "", 0, false);
    const EditorRect& t = bar.Thumb();
    EXPECT_EQ(t.left, c.thumb.left) << c.value;
    EXPECT_EQ(t.top, c.thumb.top) << c.value;
    EXPECT_EQ(t.right, c.thumb.right) << c.value;
    EXPECT_EQ(t.bottom, c.thumb.bottom) << c.value;
  }
}

TEST_F(EditorSliderTest, ADragFollowsThePointerWithinTheRangeUntilTheButtonIsUp) {
  float value = 0.3f;
  EditorIconSlider<float> bar = LessonBar(&value);
  // A press on the bar beside the thumb starts the drag and stays pending.
  Pointer(100, 330, TWMouseLeftDown, 1);
  EXPECT_TRUE(bar.Update());
  EXPECT_TRUE(bar.Dragging());
  EXPECT_NE(Events() & TWMouseLeftDown, 0) << "a press beside the thumb is not taken";
  EXPECT_NEAR(value, -0.75f, 1e-6f);
  // Along the bar, and off it on either side, while the button is held.
  const struct {
    int x;
    float value;
  } steps[] = {{340, 0.0f}, {180, -0.5f}, {20, -1.0f}, {-50, -1.0f}, {660, 1.0f}, {900, 1.0f}};
  for (const auto& s : steps) {
    Pointer(s.x, 600, 0, 1);
    EXPECT_TRUE(bar.Update()) << "a drag reports the pointer over it";
    EXPECT_NEAR(value, s.value, 1e-6f) << s.x;
  }
  // The update that finds the button up still sets the value, then the drag ends.
  Pointer(180, 330, 0, 0);
  EXPECT_TRUE(bar.Update());
  EXPECT_NEAR(value, -0.5f, 1e-6f);
  EXPECT_FALSE(bar.Dragging());
  Pointer(340, 600, 0, 0);
  EXPECT_FALSE(bar.Update());
  EXPECT_NEAR(value, -0.5f, 1e-6f);
  // A press on the thumb is taken.
  Pointer(bar.Thumb().left + 2, 330, TWMouseLeftDown, 1);
  bar.Update();
  EXPECT_EQ(Events() & TWMouseLeftDown, 0);
  Pointer(bar.Thumb().left + 2, 330, 0, 0);
  bar.Update();
  ASSERT_FALSE(bar.Dragging());
  // The right button does nothing on a slider and its press stays pending.
  Pointer(500, 330, TWMouseRightDown, 0);
  const float before = value;
  bar.Update();
  bar.Update();
  EXPECT_NE(Events() & TWMouseRightDown, 0);
  EXPECT_FALSE(bar.Dragging());
  EXPECT_NEAR(value, before, 1e-6f);
}

TEST_F(EditorSliderTest, StoringBeyondTheRangeHoldsAtItsEndsOrWraps) {
  const struct {
    float stored;
    bool wrap;
    float kept;
  } cases[] = {{1.0f, false, 1.0f},   {1.0f, true, 1.0f},   {-1.0f, true, -1.0f}, {1.05f, false, 1.0f},
               {1.05f, true, -1.0f},  {-1.5f, false, -1.0f}, {-1.5f, true, 1.0f},  {NAN, false, -1.0f},
               {NAN, true, 1.0f},     {0.25f, true, 0.25f}};
  for (const auto& c : cases) {
    float value = 0.0f;
    EditorIconSlider<float> bar = LessonBar(&value, c.wrap);
    bar.SetValue(c.stored);
    EXPECT_EQ(value, c.kept) << c.stored << (c.wrap ? " wrapping" : "");
    EXPECT_EQ(bar.GetValue(), c.kept);
  }
}

TEST_F(EditorSliderTest, TheNumberStepsByItsClicksAndShowsItsLabel) {
  const struct {
    bool wrap;
    float start;
    uint8_t press;
    float after;
  } cases[] = {{false, 1.0f, TWMouseLeftDown, 1.0f}, {true, 1.0f, TWMouseLeftDown, 0.0f},
               {false, 0.0f, TWMouseRightDown, 0.0f}, {true, 0.0f, TWMouseRightDown, 1.0f},
               {false, 0.5f, TWMouseLeftDown, 0.75f}};
  for (const auto& c : cases) {
    float value = c.start;
    EditorIconNumber<float, float> number(EditorRect{10, 10, 200, 23}, &value, 0.0f, 1.0f, 0.25f, "%.2f", 0, c.wrap);
    Pointer(11, 12, c.press, 0);
    EXPECT_TRUE(number.Update());
    EXPECT_EQ(value, c.after) << c.start << (c.wrap ? " wrapping" : "");
    EXPECT_EQ(Events(), 0) << "the press is taken";
  }
  // Both presses in one frame: + step, then - step, both flags, both taken.
  float value = 0.5f;
  EditorIconNumber<float, float> number(EditorRect{10, 10, 200, 23}, &value, 0.0f, 1.0f, 0.25f, "Feedback: %.2f", 0, false);
  Pointer(11, 12, TWMouseLeftDown | TWMouseRightDown, 0);
  EXPECT_TRUE(number.Update());
  EXPECT_EQ(value, 0.5f);
  EXPECT_TRUE(number.Clicked());
  EXPECT_TRUE(number.RightClicked());
  EXPECT_EQ(Events(), 0);
  // Away from it nothing is taken.
  Pointer(500, 500, TWMouseLeftDown, 0);
  EXPECT_FALSE(number.Update());
  EXPECT_EQ(Events(), TWMouseLeftDown);
  value = 0.25f;
  EXPECT_EQ(number.GetText(), "Feedback: 0.25");
  EditorIconNumber<float, float> unlabelled(EditorRect{10, 10, 200, 23}, &value, 0.0f, 1.0f, 0.25f, nullptr, 0, false);
  EXPECT_EQ(unlabelled.GetText(), "");
}

}  // namespace
