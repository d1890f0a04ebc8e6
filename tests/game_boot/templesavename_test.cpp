// The save-name dialog over the temple's slot keeper on the default land: a
// new slot offers no description and is saved under the typed one, listed
// after; the same slot chosen again offers the listed save's description;
// while the saved-games room waits for a name its confirm takes the typed
// text once, and a later OK saves directly.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/boot/savenamedialog.h"
#include "game/boot/templesavename.h"
#include "game/core/state/savegame.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/temple/pathcreator.h"
#include "game/temple/saveslots.h"
#include "platform/net/profiles.h"
#include "tests/support/headless_land.h"

namespace {

class TempleSaveName : public testsupport::HeadlessLandTest {
 protected:
  void SetUp() override {
    HeadlessLandTest::SetUp();
    ASSERT_EQ(TWNetCreateDefaultProfile(u"Harbour Keeper"), TW_OK);
    ASSERT_EQ(TWNetUseProfile(u"Harbour Keeper"), TW_OK);
    StartLand();
    paths_ = std::make_unique<PathCreator>(std::filesystem::current_path().string());
    slots_ = std::make_unique<SaveGameRoom>(*game_, *paths_);
    slots_->EnsureProfileFolders();
    CloseAllSetupBoxes();
    ResetSetupToolkit();
    TheSetupToolkit().screenWidth = 800;
    TheSetupToolkit().screenHeight = 600;
    room_.Bind(slots_.get());
    CreateSaveNameDialog(&room_);
  }
  void TearDown() override {
    CloseAllSetupBoxes();
    DestroySaveNameDialog();
    ResetSetupToolkit();
    room_.Bind(nullptr);
    slots_.reset();
    SetSaveGameFolder("Saves");
    HeadlessLandTest::TearDown();
  }
  // The room's save button on slot n, then the dialog.
  DialogBoxSaveMessage* Ask(int32_t slot) {
    slots_->SelectSlot(slot);
    slots_->PrepareSave();
    DialogBoxSaveMessage* dialog = TheSaveNameDialog();
    dialog->Show();
    return dialog;
  }
  // Typed through the toolkit's ring, then Enter twice (to OK, then OK).
  void TypeAndConfirm(const std::u16string& text) {
    for (char16_t c : text) Type(c);
    Type(13);
    Type(13);
  }
  void Type(char16_t c) {
    PushSetupCharacter(c);
    UpdateSetupBoxes(0, 0, 0, 0);
  }
  const SaveGameRoom::ListedSlot* Listed(uint32_t slot) const {
    for (const auto& listed : slots_->Slots())
      if (listed.info.number == slot) return &listed;
    return nullptr;
  }

  std::unique_ptr<PathCreator> paths_;
  std::unique_ptr<SaveGameRoom> slots_;
  TempleSaveNameRoom room_;
};

TEST_F(TempleSaveName, TheTypedDescriptionIsSavedAndOfferedAgain) {
  DialogBoxSaveMessage* dialog = Ask(3);
  EXPECT_TRUE(dialog->edit->text.empty()) << "a new slot has no description";
  TypeAndConfirm(u"Harbour");
  EXPECT_FALSE(dialog->IsCurrent());
  ASSERT_TRUE(slots_->HasSlot(3)) << "the slot was saved and listed";
  ASSERT_NE(Listed(3), nullptr);
  EXPECT_EQ(Listed(3)->info.Name(), u"Harbour");

  dialog = Ask(3);
  EXPECT_EQ(dialog->edit->text, u"Harbour") << "the save it will overwrite";
  // Escape keeps the listed save as it was.
  Type(27);
  EXPECT_FALSE(dialog->IsCurrent());
  EXPECT_EQ(Listed(3)->info.Name(), u"Harbour");
  dialog = Ask(4);
  EXPECT_TRUE(dialog->edit->text.empty()) << "another new slot";
}

TEST_F(TempleSaveName, TheRoomsConfirmTakesTheNameOnce) {
  std::vector<std::u16string> confirmed;
  room_.SetConfirm([&](const std::u16string& name) { confirmed.push_back(name); });
  Ask(5);
  TypeAndConfirm(u"Bay");
  EXPECT_EQ(confirmed, std::vector<std::u16string>{u"Bay"});
  EXPECT_FALSE(slots_->HasSlot(5)) << "the room's confirm saves, not the dialog";
  Ask(5);
  TypeAndConfirm(u"Cove");
  EXPECT_EQ(confirmed.size(), 1u);
  ASSERT_NE(Listed(5), nullptr) << "saved directly";
  EXPECT_EQ(Listed(5)->info.Name(), u"Cove");
}

TEST_F(TempleSaveName, WithoutSlotsNothingIsDescribedOrSaved) {
  room_.Bind(nullptr);
  DialogBoxSaveMessage* dialog = Ask(6);
  EXPECT_TRUE(dialog->edit->text.empty());
  TypeAndConfirm(u"Lost");
  EXPECT_FALSE(slots_->HasSlot(6));
}

}  // namespace
