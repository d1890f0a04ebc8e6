// The controls' own rules: static text font fitting, the list's keys,
// scroll bar and release rules, the multi-selection list's bounds, the edit
// field's length limit and caret, the check box's radio rule.
#include <gtest/gtest.h>

#include <string>

#include "game/frontend/setupdraw.h"
#include "tests/game_frontend/toolkit_fixture.h"

namespace toolkittest {
namespace {

class SetupControlTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    dialog = std::make_unique<RecordedDialog>(Recorder());
    dialog->Make();
  }
  void TearDown() override {
    dialog.reset();
    ToolkitTest::TearDown();
  }
  std::unique_ptr<RecordedDialog> dialog;
};

TEST_F(SetupControlTest, ATooTallWrappedTextShowsAtItsFontOnceThenAtTheLargestThatFits) {
  // 100 x 40 units: at font 30 (15 units a character) four words need four
  // lines; the largest fitting font is the first whose wrapped height <= 40.
  auto* text = new SetupStaticText(1, 0, 0, 100, 40, u"aaaa bbbb cccc dddd", 3);
  text->font = 30;
  text->Draw(false, false);
  EXPECT_EQ(text->fitFont, 29) << "first frame at its own font, then one down";
  text->Draw(false, false);
  int32_t best = 30;
  while (best > 10 && SetupTextHeight(0, 100, text->text, best) > 40) --best;
  EXPECT_EQ(text->fitFont, best);
  text->Draw(false, false);
  EXPECT_EQ(text->fitFont, best) << "stays";
  // A text that never fits stops at 10.
  auto* tall = new SetupStaticText(2, 0, 0, 20, 5, u"a b c d e f g h i j k l m n o p", 3);
  tall->font = 30;
  for (int i = 0; i < 4; ++i) tall->Draw(false, false);
  EXPECT_EQ(tall->fitFont, 10);
}

TEST_F(SetupControlTest, AnEmptyListKeepsNoSelectionWhateverTheKey) {
  auto* list = new SetupList(1, 0, 0, 200, 100);
  for (int32_t key : {kSetupKeyHome, kSetupKeyDown, kSetupKeyUp, kSetupKeyEnd}) {
    list->OnKeyDown(key, 0);
    EXPECT_EQ(list->selection, -1) << key;
  }
  list->AddItem(u"a");
  list->AddItem(u"b");
  list->AddItem(u"c");
  struct Step {
    int32_t key, expected;
  };
  // Up from none and from the first wraps to the last; Down from the last wraps to 0.
  for (const Step& s : {Step{kSetupKeyUp, 2}, Step{kSetupKeyDown, 0}, Step{kSetupKeyUp, 2}, Step{kSetupKeyDown, 0}, Step{kSetupKeyEnd, 2},
                        Step{kSetupKeyHome, 0}, Step{0x49 /* Page Up */, 0}}) {
    list->OnKeyDown(s.key, 0);
    EXPECT_EQ(list->selection, s.expected) << s.key;
  }
}

TEST_F(SetupControlTest, TheScrollBarTrackScrollsOnePageOnceHoweverLongItIsHeld) {
  // 10 units a line (font 10): 30 items are far taller than the view.
  auto* list = new SetupList(1, 100, 100, 200, 100);
  list->font = 10;
  for (int i = 0; i < 30; ++i) list->AddItem(u"item");
  ASSERT_TRUE(list->hasScrollBar);
  list->scroll = 0;
  // The thumb sits at the top; press below it on the track.
  dialog->Show();
  const int32_t x = 290, y = 190;
  Frame(x, y, 0);
  Frame(x, y, 1);
  for (int i = 0; i < 10; ++i) Frame(x, y, 1);
  EXPECT_EQ(list->scroll, std::min(200 - 20, list->maxScroll));
  Frame(x, y, 0);
  EXPECT_EQ(list->selection, -1);
}

TEST_F(SetupControlTest, ReleasingAListDragOutsidePutsTheEarlierSelectionBack) {
  auto* list = new SetupList(1, 100, 100, 200, 200);
  list->font = 20;
  for (int i = 0; i < 4; ++i) list->AddItem(u"item");
  dialog->Show();
  // Choose item 0 by a click.
  Frame(150, 105, 0);
  Frame(150, 105, 1);
  Frame(150, 105, 0);
  EXPECT_EQ(list->selection, 0);
  // Press on item 1, drag out, release outside: item 0 again.
  const int32_t itemOne = list->y0 + list->items[0].height + 2;
  Frame(150, itemOne, 1);
  EXPECT_EQ(list->selection, 1);
  Frame(600, 500, 1);
  Frame(600, 500, 0);
  EXPECT_EQ(list->selection, 0);
  // Released over the list, the choice is kept.
  Frame(150, itemOne, 1);
  Frame(150, itemOne, 0);
  EXPECT_EQ(list->selection, 1);
}

TEST_F(SetupControlTest, AMultiListAnswersFalseAtItsMaximumAndTogglesByClicks) {
  auto* list = new SetupMultiList(1, 100, 100, 200, 200, 3);
  list->font = 20;
  for (int i = 0; i < 5; ++i) list->AddItem(u"x");
  dialog->Show();
  Frame(150, 105, 0);
  Frame(150, 105, 1);
  Frame(150, 105, 0);
  EXPECT_TRUE(list->IsSelected(0));
  EXPECT_EQ(list->checkedCount, 1);
  EXPECT_FALSE(list->IsSelected(3));
  EXPECT_FALSE(list->IsSelected(-1));
  Frame(150, 105, 1);
  Frame(150, 105, 0);
  EXPECT_FALSE(list->IsSelected(0));
  EXPECT_EQ(list->checkedCount, 0);
}

TEST_F(SetupControlTest, AFullEditFieldMovesTheCaretButInsertsNothing) {
  auto* edit = new SetupEdit(1, 0, 0, 300, 30, u"", true);
  edit->maxLength = 4;
  for (char16_t c : std::u16string(u"abcd")) edit->OnChar(c);
  EXPECT_EQ(edit->text, u"abcd");
  edit->OnKeyDown(kSetupKeyHome, 0);
  edit->OnChar(u'x');
  EXPECT_EQ(edit->text, u"abcd");
  EXPECT_EQ(edit->caret, 1);
  for (int i = 0; i < 6; ++i) edit->OnChar(u'x');
  EXPECT_EQ(edit->caret, 4) << "never past the end";
  // Backspace and Delete make room; the default limit is 254.
  edit->OnChar(8);
  EXPECT_EQ(edit->text, u"abc");
  auto* big = new SetupEdit(2, 0, 40, 300, 30, u"", true);
  for (int i = 0; i < 300; ++i) big->OnChar(u'q');
  EXPECT_EQ(big->text.size(), 254u);
  // A read-only field takes nothing.
  auto* fixed = new SetupEdit(3, 0, 80, 300, 30, u"same", false);
  fixed->OnChar(u'z');
  fixed->OnKeyDown(kSetupKeyDelete, 0);
  EXPECT_EQ(fixed->text, u"same");
}

TEST_F(SetupControlTest, ShiftArrowsGrowTheSelectionFromTheCaret) {
  auto* edit = new SetupEdit(1, 0, 0, 300, 30, u"hello", true);
  edit->OnKeyDown(kSetupKeyHome, 0);
  edit->OnKeyDown(kSetupKeyRight, kSetupShiftFlag);
  edit->OnKeyDown(kSetupKeyRight, kSetupShiftFlag);
  EXPECT_EQ(edit->selectionStart, 0);
  EXPECT_EQ(edit->selectionEnd, 2);
  edit->OnChar(u'J');
  EXPECT_EQ(edit->text, u"Jllo");
  edit->OnKeyDown(kSetupKeyEnd, 0);
  edit->OnKeyDown(kSetupKeyLeft, kSetupShiftFlag);
  EXPECT_EQ(edit->selectionStart, 3);
  EXPECT_EQ(edit->selectionEnd, 4);
  edit->OnKeyDown(kSetupKeyDelete, 0);
  EXPECT_EQ(edit->text, u"Jll");
}

TEST_F(SetupControlTest, ARadioCheckBoxNeverClearsItself) {
  auto* radio = new SetupCheckBox(1, 100, 100, true, true, u"", 32);
  auto* check = new SetupCheckBox(2, 200, 100, false, true, u"", 32);
  dialog->Show();
  for (int32_t x : {116, 216}) {
    Frame(x, 116, 0);
    Frame(x, 116, 1);
    Frame(x, 116, 0);
  }
  EXPECT_TRUE(radio->checked);
  EXPECT_FALSE(check->checked);
  // The check box's hit area is its circle: a corner of the square misses.
  EXPECT_FALSE(check->HitTest(200, 100));
  EXPECT_TRUE(check->HitTest(216, 116));
}

TEST_F(SetupControlTest, ATabButtonGivesItsBoxTheTabbedFrame) {
  EXPECT_EQ(dialog->box->frameStyle, 1);
  new SetupTabButton(1, 100, 60, 120, 40, u"Game", true, false, false);
  EXPECT_EQ(dialog->box->frameStyle, 2);
}

TEST_F(SetupControlTest, ADeletedControlLeavesItsBoxClean) {
  auto* a = new SetupButton(1, 0, 0, 50, 20, u"a", 0);
  auto* b = new SetupButton(2, 60, 0, 50, 20, u"b", 0);
  dialog->box->SetFocus(a);
  dialog->box->lastHovered = a;
  delete a;
  EXPECT_EQ(dialog->box->focus, nullptr);
  EXPECT_EQ(dialog->box->lastHovered, nullptr);
  EXPECT_EQ(dialog->box->controls, b);
  EXPECT_EQ(b->next, nullptr);
}

}  // namespace
}  // namespace toolkittest
