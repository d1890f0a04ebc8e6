// The developer overlays' panel: widgets laid out by the cursor, clicked
// through the hit test, the frame's limit, the slider's knob; the overlay
// base's keys and clicks; and the three dialogs (message, text entry,
// question) opened over an overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/boot/debugpanel.h"
#include "game/boot/prss.h"
#include "tw3dlib/render/screen_fill.h"

namespace {

// An overlay that records what reaches it.
class Recorder : public Prss {
 public:
  // Tests set active by hand before making a recorder current; closing an overlay clears the flag,
  // and from then on this returns null.
  Prss* GetActive() override { return active ? this : nullptr; }
  void BuildFrame() override { ++frames; }
  void Action(int32_t action, int32_t button, int32_t parameter) override {
    actions.push_back({action, button, parameter});
  }
  void TextEntered(int32_t request, const char* text, int32_t extra) override {
    // Joins the three arguments with colons so that one string comparison checks them all: request
    // 4, text "ccccAc" and extra 77 give "4:ccccAc:77".
    entered.push_back(std::to_string(request) + ":" + text + ":" + std::to_string(extra));
  }
  struct Call {
    int32_t action, button, parameter;
  };
  int frames = 0;
  std::vector<Call> actions;
  std::vector<std::string> entered;
};

// The panel's widget list and cursor and the current overlay are static state shared by all tests,
// so the fixture resets them before each test and makes owner_ the current overlay.
class DebugPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The anchors and the dialogs' centre are worked out from this 640 by 480 size, so the
    // expected positions below depend on it.
    ScreenColour::SetFormat(11, 5, 0, 640, 480);
    DebugPanel::BeginFrame();
    owner_.active = true;
    Prss::SetCurrent(&owner_);
  }
  // owner_ dies with the fixture, so the static current pointer must not keep pointing at it.
  void TearDown() override { Prss::SetCurrent(nullptr); }
  // Types a scan code into the current overlay.
  static void Press(int32_t code, int32_t flags = 0) { Prss::DispatchKey(code, flags); }
  Recorder owner_;
};

TEST_F(DebugPanelTest, LayoutCursorAnchorsAndTheFramesLimit) {
  static const uint8_t grey[3] = {128, 128, 128};
  DebugPanel::AddButton(&owner_, 4, 7, false, grey, "go", 3);
  // Widths are given in cells of 12 pixels: 4 cells move the cursor from 0 to 48.
  EXPECT_EQ(DebugPanel::CursorX(), 48);
  DebugPanel::NewLine();
  EXPECT_EQ(DebugPanel::CursorX(), 0);
  EXPECT_EQ(DebugPanel::CursorY(), 12);
  // Anchors count cells and rows back from the screen's edges: 10 cells and 2 rows give x = 640 -
  // 120 = 520 and y = 480 - 24 = 456.
  DebugPanel::AnchorBottomRight(10, 2);
  EXPECT_EQ(DebugPanel::CursorX(), 640 - 120);
  EXPECT_EQ(DebugPanel::CursorY(), 480 - 24);
  DebugPanel::AnchorTopRight(3, 1);
  EXPECT_EQ(DebugPanel::CursorY(), 12);
  DebugPanel::AnchorBottomLeft(1);
  EXPECT_EQ(DebugPanel::CursorX(), 0);
  EXPECT_EQ(DebugPanel::CursorY(), 468);
  DebugPanel::AddBox(&owner_, {5, 5, 9, 9}, 0, false, grey, nullptr, 0);
  EXPECT_EQ(DebugPanel::CursorX(), 0) << "a box given its rectangle leaves the cursor";
  // The kind follows from the text: the button with "go" is a text box, the box with a null text a
  // plain one.
  EXPECT_EQ(DebugPanel::WidgetAt(0).kind, DebugPanel::kTextBox);
  EXPECT_EQ(DebugPanel::WidgetAt(1).kind, DebugPanel::kPlainBox);
  DebugPanel::AddTitle(&owner_, 200, 40, "t", grey);
  const DebugPanel::Rect title = DebugPanel::WidgetAt(2).rect;
  // A title is centred across the screen whatever the cursor says: (640 - 200) / 2 = 220.
  EXPECT_EQ(title.left, 220);
  EXPECT_EQ(title.bottom - title.top, 28);

  // The 1,025th widget of a frame is dropped; the next frame starts empty.
  for (int i = DebugPanel::WidgetCount(); i < DebugPanel::kMaxWidgets + 5; ++i)
    DebugPanel::AddBox(&owner_, {0, 0, 1, 1}, i, false, grey, nullptr, 0);
  EXPECT_EQ(DebugPanel::WidgetCount(), DebugPanel::kMaxWidgets);
  // The loop started at the current count, so each box's parameter equals its index. Finding the
  // last index here shows that the surplus boxes were dropped and did not overwrite the last slot.
  EXPECT_EQ(DebugPanel::WidgetAt(DebugPanel::kMaxWidgets - 1).parameter, DebugPanel::kMaxWidgets - 1);
  DebugPanel::BeginFrame();
  EXPECT_EQ(DebugPanel::WidgetCount(), 0);
}

TEST_F(DebugPanelTest, HitTestGoesToTheLastAddedWidgetOfTheOwner) {
  static const uint8_t grey[3] = {128, 128, 128};
  Recorder other;
  DebugPanel::AddBox(&owner_, {10, 10, 50, 30}, 1, false, grey, "a", 11);
  DebugPanel::AddBox(&owner_, {40, 10, 80, 30}, 2, false, grey, "b", 12);
  DebugPanel::AddBox(&other, {0, 0, 100, 100}, 3, false, grey, "c", 13);
  DebugPanel::AddBox(&owner_, {90, 10, 95, 15}, 4, false, grey, nullptr, 0);  // not clickable
  // One pixel past the screen's right edge: never drawn, still clicked.
  DebugPanel::AddBox(&owner_, {600, 0, 641, 12}, 5, false, grey, "edge", 15);

  // x = 45 lies in both "a" (10 to 50) and "b" (40 to 80); "b" was added later and wins, though
  // the other overlay's box "c" is later still.
  EXPECT_EQ(DebugPanel::HitTest(&owner_, 45, 20, 1), 1);
  // A box with action 0 still counts as hit and returns 1, but its owner gets no Action call.
  EXPECT_EQ(DebugPanel::HitTest(&owner_, 91, 11, 2), 1);
  EXPECT_EQ(DebugPanel::HitTest(&owner_, 640, 5, 1), 1);
  // y = 30 is the bottom of both "a" and "b", and x = 50 is also the right edge of "a"; only "c"
  // covers the point, and it has another owner.
  EXPECT_EQ(DebugPanel::HitTest(&owner_, 50, 30, 1), 0) << "right and bottom are outside";
  EXPECT_EQ(DebugPanel::HitTest(&owner_, 5, 5, 1), 0) << "another overlay's widget";
  // Three of the five tests hit, but the box with action 0 recorded nothing, which leaves two
  // calls.
  ASSERT_EQ(owner_.actions.size(), 2u);
  EXPECT_EQ(owner_.actions[0].action, 12);
  EXPECT_EQ(owner_.actions[0].parameter, 2);
  EXPECT_EQ(owner_.actions[1].action, 15);
  EXPECT_TRUE(other.actions.empty());
}

TEST_F(DebugPanelTest, SliderKnobSitsAlongTheBar) {
  // The knob's centre runs from 6 to 114 on a bar of 120 pixels, half a cell short of each end: 6
  // + 108 * value / range, so 1 of 2 gives 60. Values are clamped to the range (3 of 2 gives 114,
  // -5 gives 6), and a range of 0 puts the knob at the start.
  struct Case {
    int32_t value, range, centre;
  } cases[] = {{0, 2, 6}, {3, 2, 114}, {1, 2, 60}, {-5, 2, 6}, {1, 0, 6}};
  static const uint8_t grey[3] = {128, 128, 128};
  for (const Case& c : cases) {
    DebugPanel::BeginFrame();
    DebugPanel::SetX(24);
    DebugPanel::AddSlider(&owner_, 10, 0, grey, c.value, c.range, nullptr, 1);
    // The bar is widget 0 and the knob widget 1, which holds only because each case begins a new
    // frame.
    ASSERT_EQ(DebugPanel::WidgetCount(), 2);
    const DebugPanel::Rect knob = DebugPanel::WidgetAt(1).rect;
    EXPECT_EQ((knob.left + knob.right) / 2 - 24, c.centre) << c.value << "/" << c.range;
    EXPECT_EQ(knob.right - knob.left, 8);
    EXPECT_EQ(knob.top, 2);
    EXPECT_EQ(knob.bottom, 10);
    // Only the bar's 10 cells advance the cursor; the knob adds nothing.
    EXPECT_EQ(DebugPanel::CursorX(), 24 + 120);
  }
}

TEST_F(DebugPanelTest, OverlayKeysClicksAndClose) {
  Recorder top;
  // Escape makes the previous overlay current again, so the link is set by hand here.
  top.previous = &owner_;
  top.active = true;
  Prss::SetCurrent(&top);
  static const uint8_t grey[3] = {128, 128, 128};
  DebugPanel::AddBox(&top, {0, 0, 10, 10}, 8, false, grey, nullptr, 21);
  DebugPanel::AddBox(&top, {20, 0, 30, 10}, 9, false, grey, nullptr, 22);
  PrssPendingClicks clicks;
  clicks.left = clicks.right = true;
  clicks.leftX = 25;
  clicks.rightX = 5;
  Prss::DispatchMouse(&clicks);
  // One dispatch delivers both clicks, the left before the right, and clears the flags so that the
  // next dispatch does not repeat them.
  EXPECT_FALSE(clicks.left || clicks.right);
  ASSERT_EQ(top.actions.size(), 2u);
  EXPECT_EQ(top.actions[0].action, 22);
  EXPECT_EQ(top.actions[0].button, 1);
  EXPECT_EQ(top.actions[1].action, 21);
  EXPECT_EQ(top.actions[1].button, 2);

  Press(0x1E);  // a key other than Escape leaves it open
  EXPECT_EQ(Prss::Current(), &top);
  Press(1);
  EXPECT_EQ(Prss::Current(), &owner_);
  EXPECT_FALSE(top.active);
}

TEST_F(DebugPanelTest, MessageBoxClosesOnAnyKeyOrOk) {
  PrssMessageBox::Open(&owner_, "Saved ", "camera track");
  EXPECT_STREQ(PrssMessageBox::Instance().Text(), "Saved camera track");
  EXPECT_EQ(Prss::Current(), &PrssMessageBox::Instance());
  EXPECT_EQ(owner_.child, &PrssMessageBox::Instance());
  // The frame is the opener's, with its dialog drawn over it.
  Prss::BuildCurrentFrame();
  // Although the message box is current, building the frame runs the opener's BuildFrame once.
  EXPECT_EQ(owner_.frames, 1);
  EXPECT_TRUE(DebugPanel::MessageBoxOn());
  // The recorder adds no widgets, so the one found is the dialog's OK button.
  ASSERT_EQ(DebugPanel::WidgetCount(), 1);
  EXPECT_EQ(DebugPanel::WidgetAt(0).rect.left, 320 - 24);
  EXPECT_EQ(DebugPanel::WidgetAt(0).rect.top, 240 + 16);
  Press(0x30);
  EXPECT_EQ(Prss::Current(), &owner_);
  EXPECT_EQ(owner_.child, nullptr);

  // Two long texts are cut to 128 characters.
  const std::string half(100, 'x');
  PrssMessageBox::Open(&owner_, half.c_str(), half.c_str());
  EXPECT_EQ(std::string(PrssMessageBox::Instance().Text()).size(), 128u);
  // Clicks are tested against the widgets of the last built frame, so the frame has to be rebuilt
  // with the reopened dialog before the click at (320, 260) can find its button.
  DebugPanel::BeginFrame();
  Prss::BuildCurrentFrame();
  PrssPendingClicks click;
  click.left = true;
  click.leftX = 320;
  click.leftY = 260;
  Prss::DispatchMouse(&click);
  EXPECT_EQ(Prss::Current(), &owner_);
}

TEST_F(DebugPanelTest, TextEntryEditsWithinItsLimit) {
  PrssTextBox::Open(&owner_, 4, "Name", 10, "ab", 77);
  PrssTextBox& box = PrssTextBox::Instance();
  EXPECT_EQ(box.Cursor(), 2);
  // The limit of 10 includes the closing zero: "ab" takes seven of the nine letters and the last
  // two are ignored.
  for (int32_t code : {0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E}) Press(code);  // c x 9
  EXPECT_STREQ(box.Text(), "abccccccc") << "typing stops at 9 characters of 10";
  // A full line takes nothing in its middle either.
  Press(199);
  Press(0x2D);
  EXPECT_STREQ(box.Text(), "abccccccc");
  // Delete, Backspace, the arrows and End; shift types capitals.
  Press(211);
  EXPECT_STREQ(box.Text(), "bccccccc");
  Press(205);
  Press(14);
  EXPECT_STREQ(box.Text(), "ccccccc");
  // From the end, two Backspaces leave five letters and the left arrow puts the cursor at 4, so
  // the capital goes in before the last "c".
  Press(207);
  Press(14);
  Press(14);
  Press(203);
  Press(0x1E, 0x10);
  EXPECT_STREQ(box.Text(), "ccccAc");
  Press(0x01 + 0x80 + 0x38);  // a code that types nothing
  EXPECT_STREQ(box.Text(), "ccccAc");
  // Enter closes the dialog and hands the opener the request number, the text and the extra value
  // given to Open.
  Press(28);
  EXPECT_EQ(Prss::Current(), &owner_);
  EXPECT_EQ(owner_.child, nullptr);
  ASSERT_EQ(owner_.entered.size(), 1u);
  EXPECT_EQ(owner_.entered[0], "4:ccccAc:77");

  // Escape cancels; the OK and cancel buttons answer likewise.
  PrssTextBox::Open(&owner_, 5, "Name", 64, "", 0);
  Press(1);
  EXPECT_EQ(owner_.entered.size(), 1u);
  EXPECT_EQ(Prss::Current(), &owner_);
  PrssTextBox::Open(&owner_, 6, "Name", 64, "z", 0);
  DebugPanel::BeginFrame();
  Prss::BuildCurrentFrame();
  PrssPendingClicks click;
  click.left = true;
  click.leftX = 320 - 60 + 1;
  click.leftY = 240 + 17;
  Prss::DispatchMouse(&click);
  ASSERT_EQ(owner_.entered.size(), 2u);
  EXPECT_EQ(owner_.entered[1], "6:z:0");

  // A line as long as the buffer allows never loses its closing zero.
  PrssTextBox::Open(&owner_, 7, "Name", 200, std::string(63, 'q').c_str(), 0);
  // The text already fills 63 characters. The key typed at its front is another "q", so it is the
  // length that would give away an accepted letter.
  Press(199);
  Press(0x10);
  EXPECT_EQ(std::string(PrssTextBox::Instance().Text()), std::string(63, 'q'));
  Press(1);
}

TEST_F(DebugPanelTest, QuestionAnswersYesOnlyToYAndKeypadEnter) {
  struct Case {
    // Enter on the main keys (28) answers no here, although it confirms the text entry; only the
    // keypad's Enter (156) counts as yes.
    int32_t code;
    bool yes;
  } cases[] = {{21, true}, {156, true}, {28, false}, {0x31, false}, {1, false}};
  // The recorder is never cleared between cases, so the expected number of actions is a running
  // total; a "no" must leave it unchanged.
  size_t yeses = 0;
  for (const Case& c : cases) {
    PrssQuestionBox::Open(&owner_, 40, "Quit?", "Unsaved changes");
    Press(c.code);
    EXPECT_EQ(Prss::Current(), &owner_) << c.code;
    EXPECT_EQ(owner_.child, nullptr);
    if (c.yes) ++yeses;
    ASSERT_EQ(owner_.actions.size(), yeses) << c.code;
    if (c.yes) EXPECT_EQ(owner_.actions.back().action, 40);
  }
  // The buttons: yes at the left, no at the right.
  PrssQuestionBox::Open(&owner_, 41, "Quit?", "");
  DebugPanel::BeginFrame();
  Prss::BuildCurrentFrame();
  PrssPendingClicks click;
  click.left = true;
  click.leftX = 320 + 20;
  click.leftY = 240 + 20;
  Prss::DispatchMouse(&click);
  EXPECT_EQ(owner_.actions.size(), yeses) << "no";
  PrssQuestionBox::Open(&owner_, 42, "Quit?", "");
  DebugPanel::BeginFrame();
  Prss::BuildCurrentFrame();
  // The previous dispatch cleared the flag, so it is set again; leftY keeps its 260.
  click.left = true;
  click.leftX = 320 - 50;
  Prss::DispatchMouse(&click);
  ASSERT_EQ(owner_.actions.size(), yeses + 1);
  EXPECT_EQ(owner_.actions.back().action, 42);
}

}  // namespace
