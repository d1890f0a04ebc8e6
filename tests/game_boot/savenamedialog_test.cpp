// The save-name dialog on the toolkit with no device: the field has the
// focus, a 33rd character is not taken, Enter moves to OK and a second Enter
// saves the chosen slot with the description; Escape closes without saving.
#include <gtest/gtest.h>

#include <string>

#include "game/boot/savenamedialog.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"

namespace {

class FakeRoom : public SaveNameRoom {
 public:
  std::u16string Description() override { return description; }
  void SetDescription(const std::u16string& text) override { description = text; }
  void SaveChosenSlot() override { ++saves; }
  std::u16string description = u"Old";
  int saves = 0;
};

class SaveNamePage : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseAllSetupBoxes();
    ResetSetupToolkit();
    TheSetupToolkit().screenWidth = 800;
    TheSetupToolkit().screenHeight = 600;
    CreateSaveNameDialog(&room);
    dialog = TheSaveNameDialog();
    dialog->Show();
  }
  void TearDown() override {
    CloseAllSetupBoxes();
    DestroySaveNameDialog();
    ResetSetupToolkit();
  }
  // One character through the ring, as the window types it.
  void Type(char16_t c) {
    PushSetupCharacter(c);
    UpdateSetupBoxes(0, 0, 0, 0);
  }
  FakeRoom room;
  DialogBoxSaveMessage* dialog = nullptr;
};

TEST_F(SaveNamePage, ThirtyTwoCharactersAreKeptAndTwoEntersSave) {
  SetupBox* box = dialog->box;
  ASSERT_EQ(box->focus, dialog->edit);
  EXPECT_EQ(dialog->edit->text, u"Old") << "the room's description";
  Type(8);
  Type(8);
  Type(8);
  const std::u16string want = u"abcdefghijklmnopqrstuvwxyz012345";
  for (char16_t c : want) Type(c);
  Type(u'X');  // the 33rd
  EXPECT_EQ(dialog->edit->text, want);
  Type(13);
  EXPECT_EQ(box->focus, dialog->ok) << "the first Enter only moves to OK";
  EXPECT_EQ(room.saves, 0);
  Type(13);
  EXPECT_EQ(room.saves, 1);
  EXPECT_EQ(room.description, want);
  EXPECT_FALSE(dialog->IsCurrent());
}

TEST_F(SaveNamePage, EscapeClosesWithoutSaving) {
  dialog->box->SetFocus(nullptr);
  Type(27);
  EXPECT_FALSE(dialog->IsCurrent());
  EXPECT_EQ(room.saves, 0);
  EXPECT_EQ(room.description, u"Old");
}

TEST_F(SaveNamePage, TheFieldTakesTheFocusBackOnlyOnceNoButtonIsHeld) {
  SetupBox* box = dialog->box;
  // A press on nothing takes the focus away; while it is held it stays away.
  UpdateSetupBoxes(10, 10, 0, 0);
  UpdateSetupBoxes(10, 10, 1, 0);
  EXPECT_EQ(box->focus, nullptr);
  UpdateSetupBoxes(10, 10, 1, 0);
  EXPECT_EQ(box->focus, nullptr);
  UpdateSetupBoxes(10, 10, 0, 0);
  EXPECT_EQ(box->focus, dialog->edit);
}

}  // namespace
