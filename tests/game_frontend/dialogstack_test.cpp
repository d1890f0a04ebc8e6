// The dialogs' box stack: Show pushes the current box (refused when the
// dialog is already current or 15 boxes are stacked), PopSetupBox walks
// back, ReshowTopSetupBox re-activates the top box and CloseAllSetupBoxes
// empties the stack.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/game_frontend/toolkit_fixture.h"

namespace toolkittest {
namespace {

// Dialogs made here report to the fixture's recorder, so a test clears events just before the step
// whose notifications it checks.
class DialogStackTest : public ToolkitTest {
 protected:
  std::unique_ptr<RecordedDialog> Make() {
    auto d = std::make_unique<RecordedDialog>(Recorder());
    d->Make();
    return d;
  }
};

TEST_F(DialogStackTest, ShowingTheCurrentDialogAgainPushesNothing) {
  auto a = Make();
  a->Show();
  EXPECT_EQ(SetupStackDepth(), 1);
  events.clear();
  a->Show();
  EXPECT_EQ(SetupStackDepth(), 1);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(CurrentDialog(), a.get());
}

TEST_F(DialogStackTest, TwoPopsAfterTwoShowsLeaveNoBox) {
  auto a = Make();
  auto b = Make();
  a->Show();
  b->Show();
  // The pop returns the dialog it uncovers, not the one it removes: b's box goes and a is
  // returned. With only a left, the next pop has nothing to uncover and gives null.
  EXPECT_EQ(PopSetupBox(), a.get());
  EXPECT_EQ(GetCurrentSetupBox(), a->box);
  EXPECT_EQ(PopSetupBox(), nullptr);
  EXPECT_EQ(GetCurrentSetupBox(), nullptr);
  EXPECT_EQ(SetupStackDepth(), 0);
  // Popping an empty stack makes no box current.
  EXPECT_EQ(PopSetupBox(), nullptr);
}

TEST_F(DialogStackTest, TheSixteenthBoxIsRefused) {
  std::vector<std::unique_ptr<RecordedDialog>> dialogs;
  for (int i = 0; i < 16; ++i) dialogs.push_back(Make());
  for (int i = 0; i < 15; ++i) {
    dialogs[static_cast<size_t>(i)]->Show();
    EXPECT_EQ(SetupStackDepth(), i + 1);
    EXPECT_TRUE(dialogs[static_cast<size_t>(i)]->IsCurrent());
  }
  dialogs[15]->Show();
  EXPECT_EQ(SetupStackDepth(), 15);
  EXPECT_FALSE(dialogs[15]->IsCurrent());
  EXPECT_TRUE(dialogs[14]->IsCurrent());
  // Walking back visits every box in order.
  for (int i = 13; i >= 0; --i) EXPECT_EQ(PopSetupBox(), dialogs[static_cast<size_t>(i)].get());
}

TEST_F(DialogStackTest, ReshowTopReactivatesTheTopBoxAndRestartsItsZoom) {
  auto a = Make();
  auto b = Make();
  a->Show();
  b->Show();
  // These frames move b's zoom on from its start; without them the final check for 0 could not
  // show a restart.
  for (int i = 0; i < 40; ++i) Frame(0, 0, 0);
  events.clear();
  ReshowTopSetupBox();
  // The top box gets 7, the same event that closing the stack sends to the current box, and then
  // 6, in that order.
  EXPECT_EQ(events, (std::vector<Event>{{7, -1, 0, 0}, {6, -1, 0, 0}}));
  EXPECT_EQ(GetCurrentSetupBox(), b->box);
  EXPECT_EQ(GetPreviousSetupBox(), b->box) << "both previous and current";
  EXPECT_FLOAT_EQ(b->box->zoom.value, 0.0f);
}

TEST_F(DialogStackTest, CloseAllResetsTheStackAndDeactivatesTheCurrentBox) {
  auto a = Make();
  auto b = Make();
  a->Show();
  b->Show();
  events.clear();
  CloseAllSetupBoxes();
  // Two boxes are stacked but a single event arrives: the covered box gets none.
  EXPECT_EQ(events, (std::vector<Event>{{7, -1, 0, 0}}));
  EXPECT_EQ(SetupStackDepth(), 0);
  EXPECT_EQ(GetCurrentSetupBox(), nullptr);
  EXPECT_EQ(CurrentDialog(), nullptr);
  // A depth of 0 would not reveal a pointer left behind, so the slots are read one by one.
  for (int i = 0; i < kSetupStackSlots; ++i) EXPECT_EQ(SetupStackSlot(i), nullptr);
}

TEST_F(DialogStackTest, EscapePopsOnlyWhileNoMessageIsUp) {
  auto a = Make();
  EXPECT_FALSE(UpdateUIInputCapture().takesKeys);
  a->Show();
  SetupInputCapture c = UpdateUIInputCapture();
  EXPECT_TRUE(c.takesKeys);
  EXPECT_TRUE(c.escapePops);
  // The capture is asked for again after this, since c holds the answer from before the message.
  a->box->ShowMessage(u"?", 3, 0);
  c = UpdateUIInputCapture();
  EXPECT_TRUE(c.takesKeys);
  EXPECT_FALSE(c.escapePops);
}

TEST_F(DialogStackTest, ADestroyedDialogLeavesTheListAndItsBoxTheStack) {
  auto a = Make();
  auto b = Make();
  a->Show();
  b->Show();
  // Kept because b is null after the reset; from then on the pointer serves only as a lookup key
  // and is not dereferenced.
  SetupBox* shown = b->box;
  EXPECT_EQ(FindDialogForBox(shown), b.get());
  CloseAllSetupBoxes();
  b.reset();
  EXPECT_EQ(FindDialogForBox(shown), nullptr);
  EXPECT_EQ(FindDialogForBox(a->box), a.get());
}

}  // namespace
}  // namespace toolkittest
