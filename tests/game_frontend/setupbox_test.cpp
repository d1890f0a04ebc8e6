// The box's per-frame input: the event streams a handler sees for presses,
// releases, quick clicks, keys and characters on a dialog with a button, a
// list, an edit field and a slider; the message layer's answers; the layout
// mapping; the fonts by language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game_frontend/toolkit_fixture.h"

namespace toolkittest {
namespace {

// A button that records the pointer calls the box makes.
class TracedButton : public SetupButton {
 public:
  using SetupButton::SetupButton;
  void OnMouseDown(int32_t x, int32_t y, bool real) override {
    calls.push_back(real ? "down" : "back");
    SetupButton::OnMouseDown(x, y, real);
  }
  void OnMouseUp(int32_t x, int32_t y, bool inside) override {
    calls.push_back(inside ? "up" : "left");
    SetupButton::OnMouseUp(x, y, inside);
  }
  void OnClick(int32_t, int32_t) override { calls.push_back("click"); }
  std::vector<std::string> calls;
};

class SetupBoxTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    dialog = std::make_unique<RecordedDialog>(Recorder());
    dialog->Make();
    button = new TracedButton(1, 100, 100, 100, 30, u"Go", 0);
    list = new SetupList(2, 100, 150, 200, 100);
    list->AddItem(u"one");
    list->AddItem(u"two");
    edit = new SetupEdit(3, 100, 260, 200, 30, u"abc", true);
    slider = new SetupSlider(4, 100, 300, 200, 20, 0.5f, u"Volume");
    dialog->Show();
    events.clear();
  }
  void TearDown() override {
    dialog.reset();
    ToolkitTest::TearDown();
  }
  std::unique_ptr<RecordedDialog> dialog;
  TracedButton* button = nullptr;
  SetupList* list = nullptr;
  SetupEdit* edit = nullptr;
  SetupSlider* slider = nullptr;
};

TEST_F(SetupBoxTest, PressMoveOffAndReleaseElsewhereIsNoClick) {
  Frame(150, 115, 0);
  Frame(150, 115, 1);  // press on the button
  Frame(500, 500, 1);  // off it
  Frame(500, 500, 1);
  Frame(150, 115, 1);  // back over it
  Frame(500, 500, 1);
  Frame(500, 500, 0);  // released elsewhere
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{9, 4, 4, 4, 4, 10}));
  EXPECT_EQ(events.front(), (Event{9, 1, 150, 115}));
  EXPECT_EQ(events.back(), (Event{10, 1, 500, 500}));
  EXPECT_EQ(button->calls, (std::vector<std::string>{"down", "left", "back", "left", "up"}));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->pressed);
}

TEST_F(SetupBoxTest, PressAndReleaseOnOneControlClicks) {
  Frame(150, 115, 0);
  Frame(150, 115, 1);
  Frame(150, 115, 0);
  EXPECT_EQ(events, (std::vector<Event>{{9, 1, 150, 115}, {10, 1, 150, 115}, {1, 1, 150, 115}}));
  EXPECT_EQ(button->calls, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(SetupBoxTest, AClickBetweenTwoFramesIsSynthesized) {
  Frame(150, 115, 0);
  TheSetupToolkit().pendingClicks = 1;
  Frame(150, 115, 0);
  EXPECT_EQ(events, (std::vector<Event>{{9, 1, 150, 115}, {10, 1, 150, 115}, {1, 1, 150, 115}}));
  EXPECT_EQ(button->calls, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_EQ(dialog->box->focus, button);
  // Over nothing, the counter is cleared and nothing is sent.
  events.clear();
  TheSetupToolkit().pendingClicks = 2;
  Frame(700, 20, 0);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(TheSetupToolkit().pendingClicks, 0);
}

TEST_F(SetupBoxTest, AButtonHeldThroughABoxSwitchDoesNotClickTheNewBox) {
  RecordedDialog other(Recorder());
  other.Make();
  auto* target = new TracedButton(7, 100, 100, 100, 30, u"Other", 0);
  TheSetupToolkit().engineButtons = 1;  // held while the box changes
  other.Show();
  events.clear();
  Frame(150, 115, 1);
  Frame(150, 115, 0);
  // The held button is no press: only its release reaches the box, with no
  // control and no click.
  EXPECT_EQ(events, (std::vector<Event>{{10, -1, 150, 115}}));
  EXPECT_TRUE(target->calls.empty());
  EXPECT_EQ(clicks, 0);
}

TEST_F(SetupBoxTest, TabWalksTheControlsInCreationOrderSkippingHiddenAndStaticOnes) {
  SetupBox* box = dialog->box;
  auto* label = new SetupStaticText(5, 0, 0, 10, 10, u"x", 0);  // cannot take focus
  ASSERT_FALSE(label->canFocus);
  list->SetHidden(true);
  // The list of the edit field's candidates is hidden and cannot be reached.
  std::vector<int32_t> order;
  for (int i = 0; i < 5; ++i) {
    box->OnKey(kSetupKeyTab, 0);
    order.push_back(box->focus != nullptr ? box->focus->id : -1);
  }
  // Oldest first: button 1, (list hidden), edit 3, slider 4, then back to 1.
  EXPECT_EQ(order, (std::vector<int32_t>{1, 3, 4, 1, 3}));
  order.clear();
  box->SetFocus(button);
  for (int i = 0; i < 3; ++i) {
    box->OnKey(kSetupKeyTab, kSetupShiftFlag);
    order.push_back(box->focus->id);
  }
  // From the oldest Shift+Tab wraps to the newest that can take focus.
  EXPECT_EQ(order, (std::vector<int32_t>{4, 3, 1}));
  EXPECT_TRUE(events.empty()) << "Tab sends nothing";
}

TEST_F(SetupBoxTest, KeysAndCharactersGoToTheFocusAndThenTheHandler) {
  SetupBox* box = dialog->box;
  box->SetFocus(edit);
  EXPECT_EQ(edit->selectionStart, 0);
  PushSetupCharacter(u'z');
  PushSetupCharacter(u'y');
  Frame(700, 20, 0);  // one character a frame
  EXPECT_EQ(edit->text, u"z");
  Frame(700, 20, 0);
  EXPECT_EQ(edit->text, u"zy");
  EXPECT_EQ(events, (std::vector<Event>{{8, 3, u'z', 0}, {8, 3, u'y', 0}}));
  events.clear();
  box->OnKey(kSetupKeyHome, 0);
  EXPECT_EQ(edit->caret, 0);
  EXPECT_EQ(events, (std::vector<Event>{{2, 3, kSetupKeyHome, 0}}));
  // With nothing focused, Escape typed as a character is also event 15.
  box->SetFocus(nullptr);
  events.clear();
  box->OnCharacter(27);
  EXPECT_EQ(events, (std::vector<Event>{{8, -1, 27, 0}, {15, -1, 27, 0}}));
}

TEST_F(SetupBoxTest, EnterInTheEditFieldReportsItAndMovesTheFocusOn) {
  SetupBox* box = dialog->box;
  box->SetFocus(edit);
  events.clear();
  box->OnCharacter(13);
  EXPECT_EQ(events, (std::vector<Event>{{8, 3, 13, 0}, {1, 3, 0, 0}}));
  EXPECT_EQ(box->focus, slider);
}

TEST_F(SetupBoxTest, TheSliderReportsAtReleaseAndWhenThePointerLeavesIt) {
  // Released over itself: its own report and the box's click.
  Frame(200, 310, 0);
  Frame(200, 310, 1);
  Frame(200, 310, 0);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{9, 1, 10, 1}));
  events.clear();
  // Held, dragged off: a report as it leaves (after the frame's held event)
  // and one at the release outside, before the button-up and with no click.
  Frame(200, 310, 1);
  Frame(200, 400, 1);
  Frame(200, 400, 0);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{9, 4, 1, 1, 10}));
  // Keys step by a tenth and report event 4.
  events.clear();
  slider->value = 0.5f;
  dialog->box->SetFocus(slider);
  dialog->box->OnKey(kSetupKeyRight, 0);
  EXPECT_NEAR(slider->value, 0.6f, 1e-6f);
  EXPECT_EQ(events.front(), (Event{4, 4, 0, 0}));
}

struct Answer {
  const char* name;
  int32_t kind;
  enum { kClick, kKey, kChar } how;
  int32_t what;       // the id clicked, the key or the character
  int32_t expected;   // the id of event 3; 0: no answer
};

class MessageAnswerTest : public SetupBoxTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(MessageAnswerTest, TheAnswerIsEventThreeWithItsIdAndUserData) {
  const Answer& p = GetParam();
  SetupBox* box = dialog->box;
  box->ShowMessage(u"Leave the game?", p.kind, 77);
  EXPECT_TRUE(box->messageOpen);
  events.clear();
  if (p.how == Answer::kClick) {
    SetupControl* c = box->FindControl(p.what);
    ASSERT_NE(c, nullptr);
    const int32_t x = c->x0 + 4, y = c->y0 + 4;
    Frame(x, y, 0);
    Frame(x, y, 1);
    Frame(x, y, 0);
  } else if (p.how == Answer::kKey) {
    box->OnKey(p.what, 0);
  } else {
    box->OnCharacter(static_cast<char16_t>(p.what));
  }
  std::vector<Event> answers;
  for (const Event& e : events)
    if (e.event == kSetupDefaultButton) answers.push_back(e);
  if (p.expected == 0) {
    EXPECT_TRUE(answers.empty()) << answers.front();
    EXPECT_TRUE(box->messageOpen);
  } else {
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].a, p.expected);
    EXPECT_EQ(answers[0].b, 77);
    EXPECT_FALSE(box->messageOpen);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageAnswerTest,
    ::testing::Values(Answer{"OkClicked", 0, Answer::kClick, kSetupConfirmId, kSetupConfirmId},
                      Answer{"OkByEnter", 0, Answer::kKey, kSetupKeyEnter, kSetupConfirmId},
                      Answer{"OkByEscape", 0, Answer::kKey, kSetupKeyEscape, kSetupConfirmId},
                      Answer{"CancelClicked", 1, Answer::kClick, kSetupCancelId, kSetupCancelId},
                      Answer{"CancelByEscape", 1, Answer::kKey, kSetupKeyEscape, kSetupCancelId},
                      Answer{"EnterOnKindOneDoesNothing", 1, Answer::kKey, kSetupKeyEnter, 0},
                      Answer{"KindTwoOk", 2, Answer::kClick, kSetupConfirmId, kSetupConfirmId},
                      Answer{"KindTwoPadEnter", 2, Answer::kKey, kSetupKeyPadEnter, kSetupConfirmId},
                      Answer{"KindTwoEscapeCancels", 2, Answer::kKey, kSetupKeyEscape, kSetupCancelId},
                      Answer{"YesClicked", 3, Answer::kClick, kSetupYesId, kSetupYesId},
                      Answer{"NoClicked", 3, Answer::kClick, kSetupNoId, kSetupNoId},
                      Answer{"YesByLetter", 3, Answer::kChar, u'y', kSetupYesId},
                      Answer{"NoByCapitalLetter", 3, Answer::kChar, u'N', kSetupNoId},
                      Answer{"OtherLetter", 3, Answer::kChar, u'q', 0},
                      Answer{"EscapeOnKindThreeDoesNothing", 3, Answer::kKey, kSetupKeyEscape, 0},
                      Answer{"EnterOnKindThreeDoesNothing", 3, Answer::kKey, kSetupKeyEnter, 0},
                      Answer{"KindFourYesByLetter", 4, Answer::kChar, u'Y', kSetupYesId},
                      Answer{"KindFourEscapeCancels", 4, Answer::kKey, kSetupKeyEscape, kSetupCancelId},
                      Answer{"KindFiveHasNoAnswer", 5, Answer::kKey, kSetupKeyEnter, 0},
                      Answer{"KindFiveEscape", 5, Answer::kKey, kSetupKeyEscape, 0},
                      Answer{"KindNineIsOk", 9, Answer::kKey, kSetupKeyEnter, kSetupConfirmId}),
    [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

TEST_F(SetupBoxTest, LettersAnswerNothingWhenBothAnswersStartAlike) {
  texts[6641] = u"Yonder";
  SetupBox* box = dialog->box;
  box->ShowMessage(u"Sure?", 3, 1);
  events.clear();
  box->OnCharacter(u'y');
  EXPECT_TRUE(box->messageOpen);
  for (const Event& e : events) EXPECT_NE(e.event, kSetupDefaultButton);
}

TEST_F(SetupBoxTest, TheMessageHidesTheBoxControlsAndGivesThemBackAfterwards) {
  SetupBox* box = dialog->box;
  box->ShowMessage(u"Saved", 0, 0);
  // Under the message the box's own controls take no input.
  EXPECT_EQ(box->ControlAt(150, 115), nullptr);
  ASSERT_NE(box->FindControl(kSetupMessageTextId), nullptr);
  EXPECT_EQ(box->FindControl(1), button) << "found in the stored list";
  box->OnKey(kSetupKeyEnter, 0);
  EXPECT_EQ(box->ControlAt(150, 115), button);
  // The message's controls go at the next frame with the layer down.
  EXPECT_NE(box->FindControl(kSetupMessageTextId), nullptr);
  Frame(700, 20, 0);
  EXPECT_EQ(box->FindControl(kSetupMessageTextId), nullptr);
  EXPECT_EQ(box->FindControl(kSetupConfirmId), nullptr);
}

TEST_F(SetupBoxTest, TheMessageTextShrinksItsFontUntilItFits) {
  SetupBox* box = dialog->box;
  box->ShowMessage(u"Short", 0, 0);
  EXPECT_EQ(box->messageText->font, 35);
  // At half the size per character a long text needs several lines: the font
  // goes down until the wrapped height is under 125, never below 20.
  std::u16string longText;
  for (int i = 0; i < 40; ++i) longText += u"word ";
  box->ShowMessage(longText, 0, 0);
  const int32_t f = box->messageText->font;
  EXPECT_LT(SetupMeasureWrapped(box->messageText->text, 400, static_cast<float>(f), 5), 125.0f);
  EXPECT_GE(SetupMeasureWrapped(box->messageText->text, 400, static_cast<float>(f + 1), 5), 125.0f);
  std::u16string huge;
  for (int i = 0; i < 400; ++i) huge += u"word ";
  box->ShowMessage(huge, 0, 0);
  EXPECT_EQ(box->messageText->font, 20);
}

TEST_F(SetupBoxTest, SwitchingBoxesSendsDeactivatedAndActivatedAndZooms) {
  RecordedDialog other(Recorder());
  other.Make();
  events.clear();
  other.Show();
  EXPECT_EQ(events, (std::vector<Event>{{7, -1, 0, 0}, {6, -1, 0, 0}}));
  EXPECT_EQ(GetPreviousSetupBox(), dialog->box);
  EXPECT_EQ(GetCurrentSetupBox(), other.box);
  // The old box zooms out in 0.2 s and stops being the previous box.
  for (int i = 0; i < 13; ++i) Frame(0, 0, 0);
  EXPECT_EQ(GetPreviousSetupBox(), nullptr);
  for (int i = 0; i < 20; ++i) Frame(0, 0, 0);
  EXPECT_FLOAT_EQ(other.box->zoom.value, 1.0f);
}

TEST(SetupLayout, SmallScreensAreScaledAndCentredLargeOnesShifted) {
  SetupToolkit& t = TheSetupToolkit();
  const int32_t w = t.screenWidth, h = t.screenHeight;
  t.screenWidth = 640;
  t.screenHeight = 480;
  EXPECT_NEAR(LayoutScale(), 1.3542f, 1e-4f);
  int32_t x = 0, y = 0;
  LayoutToScreenPoint(&x, &y);
  EXPECT_EQ(x, 24);
  EXPECT_EQ(y, 18);
  // Back to layout units, the margin maps to (at most one unit from) zero.
  x = 24, y = 18;
  ScreenToLayoutPoint(&x, &y);
  EXPECT_LE(std::abs(x), 1);
  EXPECT_LE(std::abs(y), 1);
  t.screenWidth = 1024;
  t.screenHeight = 768;
  x = 400, y = 300;
  LayoutToScreenPoint(&x, &y);
  EXPECT_EQ(x, 512);
  EXPECT_EQ(y, 384);
  EXPECT_EQ(ScreenToLayoutLength(100), 100);
  t.screenWidth = w;
  t.screenHeight = h;
}

TEST(SetupFonts, FontsFollowTheLanguageAndNoGameIsNotAsian) {
  SetupToolkit& t = TheSetupToolkit();
  const int32_t saved = t.languageIndex;
  t.languageIndex = -1;
  EXPECT_FALSE(IsAsianLanguage());
  EXPECT_EQ(SetupButtonFont(), 22);
  EXPECT_EQ(SetupTextFont(), 20);
  for (int32_t l : {6, 10, 11, 13, 14}) {
    t.languageIndex = l;
    EXPECT_TRUE(IsAsianLanguage()) << l;
    EXPECT_EQ(SetupButtonFont(), 23);
    EXPECT_EQ(SetupTextFont(), 21);
  }
  t.languageIndex = 12;
  EXPECT_FALSE(IsAsianLanguage());
  EXPECT_EQ(SetupLargestFont(), 35);
  t.languageIndex = saved;
}

TEST(SetupSmoothFloat, TheZoomEaseHasTheQuarticsCoefficients) {
  SmoothFloat f;
  f.SetTarget(1.0f, 0.0f, 0.5f);
  EXPECT_NEAR(f.a, 48.0f, 1e-3f);
  EXPECT_NEAR(f.b, -384.0f, 1e-2f);
  EXPECT_NEAR(f.c, 1152.0f, 1e-1f);
  f.Update(0.25f);
  EXPECT_NEAR(f.value, 0.6875f, 1e-5f);
  f.Update(0.25f);
  EXPECT_FLOAT_EQ(f.value, 1.0f);
  EXPECT_FLOAT_EQ(f.rate, 0.0f);
  // No duration: a jump with no rate.
  f.rate = 3.0f;
  f.SetTarget(0.25f, 5.0f, 0.0f);
  EXPECT_FLOAT_EQ(f.value, 0.25f);
  EXPECT_FLOAT_EQ(f.rate, 0.0f);
  EXPECT_FLOAT_EQ(f.targetRate, 0.0f);
}

}  // namespace
}  // namespace toolkittest
