// The rooms' controls driven by pointer and key events: a button acts on
// its release over it (not when dragged off), a picture only on release, a
// scroll on its press and then reports its drag, the text control edits
// within its buffer, and the kinds by name.
#include "game/temple/templecontrols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Filled by the callbacks the tests hand to their controls. lastSubMesh starts at -1 so that a
// callback that never ran can't be mistaken for sub mesh 30 or 31.
struct Calls {
  int32_t actions = 0;
  int32_t lastSubMesh = -1;
  int32_t lastDrag = 0;
};

TEST(TempleControls, AButtonActsOnItsReleaseOverItOnly) {
  Calls calls;
  int32_t nudges = 0;
  // Handed to the button by address, so it is declared first and outlives it.
  TempleControlServices services{[&] { ++nudges; }, nullptr};
  SubOptionEntry button(
      TempleControlKind::kButton, [&](TempleControlRecord&) { return ++calls.actions; },
      [](TempleControlRecord& r) {
        // The second callback fills the record for drawing: the mode set here comes out of
        // DrawState as draw.displayMode.
        r.displayMode = 1;
        return 0;
      },
      12);
  button.SetServices(&services);
  // Press, drag off, release: nothing, and the button rises again.
  button.MouseEvent(10, 10, kTemplePress, true);
  EXPECT_TRUE(button.Pressed());
  TempleControlDrawState draw;
  button.DrawState(draw, false, true, 500);
  EXPECT_FLOAT_EQ(draw.translation[2], -0.3f);
  EXPECT_EQ(draw.glow, 0xFF0C0C14u) << "the hover glow starts at (12, 12, 20)";
  EXPECT_EQ(draw.displayMode, 1);
  button.MouseEvent(80, 10, kTempleNoButton, false);
  EXPECT_EQ(button.MouseEvent(80, 10, kTempleRelease, false), 0);
  EXPECT_EQ(calls.actions, 0);
  EXPECT_FALSE(button.Pressed());
  // The same draw record is used again, so DrawState has to write the rest position and black glow
  // over the pressed values left from before.
  button.DrawState(draw, false, false, 0);
  EXPECT_FLOAT_EQ(draw.translation[2], 0.0f);
  EXPECT_EQ(draw.glow, 0xFF000000u);
  // Press and release over it: the action, once; one nudge a press.
  button.MouseEvent(10, 10, kTemplePress2, true);
  // A second press while the button is already down adds no nudge: the first press of the test and
  // the one just above make the 2 counted below.
  button.MouseEvent(10, 10, kTemplePress2, true);
  EXPECT_EQ(button.MouseEvent(10, 10, kTempleRelease2, true), 1);
  EXPECT_EQ(calls.actions, 1);
  EXPECT_EQ(nudges, 2);
  // Other event kinds change nothing.
  button.MouseEvent(10, 10, 5, true);
  EXPECT_FALSE(button.Pressed());
}

TEST(TempleControls, PicturesActOnReleaseAndScrollsOnPressThenDrag) {
  Calls calls;
  auto action = [&](TempleControlRecord& r) {
    ++calls.actions;
    calls.lastSubMesh = r.subMesh;
    // The action's result comes back through MouseEvent, so 7 means that the action ran on that
    // event and 0 that it did not.
    return 7;
  };
  SubOptionEntry picture(TempleControlKind::kPicture, action, nullptr, 30);
  EXPECT_EQ(picture.MouseEvent(0, 0, kTemplePress, true), 0);
  EXPECT_EQ(calls.actions, 0);
  EXPECT_EQ(picture.MouseEvent(0, 0, kTempleRelease, true), 7);
  EXPECT_EQ(calls.lastSubMesh, 30);
  SubOptionEntry scroll(TempleControlKind::kScroll, action,
                        [&](TempleControlRecord& r) {
                          calls.lastDrag = r.dragDelta;
                          return 0;
                        },
                        31);
  EXPECT_EQ(scroll.MouseEvent(0, 100, kTemplePress, true), 7);
  EXPECT_EQ(calls.lastSubMesh, 31);
  EXPECT_EQ(scroll.DragDelta(), 0);
  // The drag is measured from the height of the press, 92 - 100 = -8, and is followed although the
  // pointer is no longer over the control.
  scroll.MouseEvent(0, 92, kTempleNoButton, false);
  EXPECT_EQ(scroll.DragDelta(), -8);
  TempleControlDrawState draw;
  scroll.DrawState(draw, false, false, 0);
  EXPECT_EQ(calls.lastDrag, -8);
  // Letting go sets the drag back to 0; the last height of 90 does not stay behind as -10.
  scroll.MouseEvent(0, 90, kTempleRelease, false);
  EXPECT_EQ(scroll.DragDelta(), 0);
  EXPECT_EQ(calls.actions, 2) << "the scroll acted on its press only";
}

TEST(TempleControls, TheTextControlEditsWithinItsBuffer) {
  std::string text;
  int32_t reactions = 0;
  // Knows key 30 only; 0 means that the key has no character. The 0x10 given to KeyPress below
  // arrives here as shifted.
  TempleControlServices services{nullptr, [](int32_t key, bool shifted) { return key == 30 ? (shifted ? 'A' : 'a') : 0; }};
  SubOptionEntry field(
      TempleControlKind::kText, [&](TempleControlRecord&) { return ++reactions; },
      [&](TempleControlRecord& r) {
        // The control edits the room's own string through this pointer. Nothing is drawn in this
        // test, so the callback must also be run for key presses.
        r.text = &text;
        return 0;
      },
      4);
  field.SetServices(&services);
  // Backspace on an empty text must leave it empty, but still counts as a reaction.
  field.KeyPress(kTempleBackspaceKey, 0);
  EXPECT_EQ(text, "");
  field.KeyPress(30, 0x10);
  field.KeyPress(30, 0);
  field.KeyPress(kTempleEnterKey, 0);
  EXPECT_EQ(text, "Aa");
  EXPECT_EQ(reactions, 4) << "the room hears every key, enter and backspace too";
  // With the two characters already there this asks for 402; those past the capacity are dropped,
  // while the room still hears each key.
  for (int i = 0; i < 400; ++i) field.KeyPress(30, 0);
  EXPECT_EQ(text.size(), kTempleTextCapacity);
  field.KeyPress(kTempleBackspaceKey, 0);
  EXPECT_EQ(text.size(), kTempleTextCapacity - 1);
  // A slider glows but never reacts.
  SubOptionEntry slider(TempleControlKind::kSlider, [&](TempleControlRecord&) { return ++reactions; }, nullptr, 5, 6);
  slider.MouseEvent(0, 0, kTemplePress, true);
  slider.MouseEvent(0, 0, kTempleRelease, true);
  // The slider's action would raise the same counter, so it has to stay at 4 + 400 + 1 from the
  // text control's keys.
  EXPECT_EQ(reactions, 405);
  TempleControlDrawState draw;
  slider.DrawState(draw, false, true, 250);
  // At 250 the glow is (6, 6, 10), half of what the button showed at 500.
  EXPECT_EQ(draw.glow, 0xFF06060Au);
}

TEST(TempleControls, KindsByName) {
  const struct {
    const char* name;
    bool control;
    TempleControlKind kind;
  } cases[] = {
      {"TW_Button_Save", true, TempleControlKind::kButton},
      {"TW_BUTTON_LOAD03", true, TempleControlKind::kButton},
      {"TW_Buttom_Old", true, TempleControlKind::kButton},
      {"TW_CheckBox_DisplayInfluence_Checked", true, TempleControlKind::kCheckBoxChecked},
      {"TW_CheckBox_DisplayInfluence_Unchecked", true, TempleControlKind::kCheckBoxUnchecked},
      {"TW_PICTURE_SAVEGAME_02", true, TempleControlKind::kPicture},
      {"TW_Scroll_World", true, TempleControlKind::kScroll},
      {"TW_FRAME_CHALLENGE_GOLD_01", true, TempleControlKind::kFrame},
      {"SIGN EXIT", false, TempleControlKind::kFrame},
  };
  // Letter case does not matter and the spelling "Buttom" counts as a button. "Unchecked" ends in
  // "checked", so the two check box names must be told apart by more than that ending. The kind is
  // compared only where the name is a control's.
  for (const auto& c : cases) {
    TempleControlKind kind = TempleControlKind::kFrame;
    EXPECT_EQ(TempleControlKindOfName(c.name, &kind), c.control) << c.name;
    if (c.control) EXPECT_EQ(kind, c.kind) << c.name;
  }
}

}  // namespace
