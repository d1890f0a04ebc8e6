// The key-binding page on the toolkit with no device: click an action,
// double-click it, press Shift+A, OK: the action is bound to (A, Shift) and
// the action that had that key loses it; the page's closing writes the
// bindings to the profile, where a fresh table reads them back. A double
// click on an action not clicked first starts nothing; Escape cancels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/boot/keybindingdialog.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/player/keybindings.h"
#include "platform/net/profiles.h"
#include "tests/support/temp_dir.h"

namespace {

class KeyBindingPage : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELDMARK_REGISTRY", (dir_.Path() / "registry").string().c_str(), 1);
    TWNetSetProfileRoot((dir_.Path() / "profiles").string());
    ASSERT_EQ(TWNetCreateDefaultProfile(u"Binder"), TW_OK);
    ASSERT_EQ(TWNetUseProfile(u"Binder", false), TW_OK);
    CloseAllSetupBoxes();
    ResetSetupToolkit();
    SetupToolkit& t = TheSetupToolkit();
    t.screenWidth = 800;
    t.screenHeight = 600;
    t.frameMs = 16;
    t.metrics.width = [](const char16_t*, int32_t n, float size) { return 0.4f * size * static_cast<float>(n); };
    bindings.SetDefaults();
    CreateKeyBindingDialog(&bindings);
    page = TheKeyBindingDialog();
    page->Show();
  }
  void TearDown() override {
    CloseAllSetupBoxes();
    DestroyKeyBindingDialog();
    TheSetupToolkit().metrics.width = nullptr;
    ResetSetupToolkit();
    TWNetSetProfileRoot("");
  }
  void Frame(int32_t x, int32_t y, int32_t buttons, int32_t doubleClick = 0) {
    UpdateSetupBoxes(x, y, buttons, doubleClick);
  }
  void Click(int32_t x, int32_t y) {
    Frame(x, y, 0);
    Frame(x, y, 1);
    Frame(x, y, 0);
  }
  // The middle of a list row, in layout units.
  int32_t RowY(int32_t row) const {
    const SetupList* list = page->list;
    return list->y0 - list->scroll + list->ItemTop(row) + list->items[static_cast<size_t>(row)].height / 2;
  }
  void ShowRow(int32_t row) {
    page->list->scroll = page->list->ItemTop(row);
    page->list->UpdateHeights();
  }

  testsupport::TempDir dir_{"veldmark-keypage"};
  KeyBindings bindings;
  DialogBoxKeyBinding* page = nullptr;
};

TEST_F(KeyBindingPage, ShiftAIsCapturedForTheChosenActionAndTakenFromTheOther) {
  constexpr int32_t kA = 0x1E;
  bindings.SetKeyBinding(7, kA, 42);  // another action holds Shift+A
  page->Refresh();
  ShowRow(3);
  Click(400, RowY(3));
  ASSERT_EQ(page->selectedAction, 3);
  Frame(400, RowY(3), 0, 0x10);  // the double click
  ASSERT_TRUE(page->capturing);
  SetupBox* box = page->box;
  ASSERT_TRUE(box->messageOpen);
  box->OnKey(kA, 0x10);
  EXPECT_EQ(page->pendingKey, kA);
  EXPECT_EQ(page->pendingModifier, 42);
  // OK, clicked: the click is no mouse binding.
  SetupControl* ok = box->FindControl(kSetupConfirmId);
  ASSERT_NE(ok, nullptr);
  Click(ok->x0 + ok->Width() / 2, ok->y0 + ok->Height() / 2);
  EXPECT_FALSE(page->capturing);
  EXPECT_FALSE(box->messageOpen);
  EXPECT_EQ(bindings.Key(3).key, kA);
  EXPECT_EQ(bindings.Key(3).modifier, 42);
  EXPECT_EQ(bindings.FindActionByKey(kA, 42), 3);
  EXPECT_NE(bindings.Key(7).key, kA) << "action 7 lost Shift+A";

  // Leaving the page writes the profile; a fresh table reads the binding.
  PopSetupBox();
  KeyBindings reread;
  reread.SetDefaults();
  reread.LoadFromProfile();
  EXPECT_EQ(reread.Key(3).key, kA);
  EXPECT_EQ(reread.Key(3).modifier, 42);
  EXPECT_EQ(reread.Key(7).key, bindings.Key(7).key);
}

TEST_F(KeyBindingPage, ADoubleClickOnAnActionNotClickedFirstStartsNothing) {
  ShowRow(2);
  Frame(400, RowY(2), 0, 0x10);
  EXPECT_FALSE(page->capturing);
  EXPECT_FALSE(page->box->messageOpen);
}

TEST_F(KeyBindingPage, UnbindableKeysAreIgnoredAndEscapeCancels) {
  const KeyBinding before = bindings.Key(4);
  ShowRow(4);
  Click(400, RowY(4));
  Frame(400, RowY(4), 0, 0x10);
  ASSERT_TRUE(page->capturing);
  // (Keypad Enter is not bound either, but it answers the message as OK.)
  for (int32_t key : {15, 25, 59, 60}) page->box->OnKey(key, 0);
  EXPECT_EQ(page->pendingKey, 0);
  page->box->OnKey(42, 0x10);  // Shift alone: the key itself, no modifier
  EXPECT_EQ(page->pendingKey, 42);
  EXPECT_EQ(page->pendingModifier, 0);
  page->box->OnKey(1, 0);  // Escape answers the message: cancel
  EXPECT_FALSE(page->capturing);
  EXPECT_EQ(bindings.Key(4).key, before.key);
  EXPECT_EQ(bindings.Key(4).modifier, before.modifier);
}

}  // namespace
