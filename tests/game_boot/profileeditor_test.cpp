// The profile editor on the toolkit with no device, in a working folder of
// its own: deleting the profile in use of two removes its folder tree (and
// nothing beside it), makes the other current and asks for confirmation on
// the back button; choosing another profile uses it at once and asks before
// leaving; the creature's name and symbol are stored on leaving; a folder
// key that is no plain folder name is refused and touches nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/boot/newprofilebox.h"
#include "game/boot/playerprofile.h"
#include "game/boot/profileeditor.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setuppicture.h"
#include "game/temple/pathcreator.h"
#include "platform/net/profiles.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ProfileEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TWNetSetProfileRoot((work_.Path() / "store").string());
    for (const char16_t* name : {u"Alpha", u"Beta"}) {
      ASSERT_EQ(TWNetCreateDefaultProfile(name), TW_OK);
      const fs::path tree = work_.Path() / "Profiles" / ProfileNameToKey(name) / "Saved Games" / "20";
      testsupport::TempDir::Write((tree / "game.sav").string(), "saved");
    }
    testsupport::TempDir::Write(work_.File("Profiles/keep.txt"), "keep");
    testsupport::TempDir::Write(work_.File("outside.txt"), "keep");
    ASSERT_TRUE(UsePlayerProfile(u"Alpha"));
    CloseAllSetupBoxes();
    ResetSetupToolkit();
    SetupToolkit& t = TheSetupToolkit();
    t.screenWidth = 800;
    t.screenHeight = 600;
    t.frameMs = 16;
    t.metrics.width = [](const char16_t*, int32_t n, float size) { return 0.4f * size * static_cast<float>(n); };
    CreateProfileEditor();
    CreateNewProfileBox();
    editor = TheProfileEditor();
    editor->Show();
  }
  void TearDown() override {
    CloseAllSetupBoxes();
    DestroyNewProfileBox();
    DestroyProfileEditor();
    TheSetupToolkit().metrics.width = nullptr;
    ResetSetupToolkit();
    TWNetSetProfileRoot("");
  }
  void Frame(int32_t x, int32_t y, int32_t buttons) { UpdateSetupBoxes(x, y, buttons, 0); }
  void ClickAt(int32_t x, int32_t y) {
    Frame(x, y, 0);
    Frame(x, y, 1);
    Frame(x, y, 0);
  }
  void Click(int32_t id) {
    SetupControl* c = GetCurrentSetupBox()->FindControl(id);
    ASSERT_NE(c, nullptr) << id;
    ClickAt(c->x0 + c->Width() / 2, c->y0 + c->Height() / 2);
  }
  void ClickRow(int32_t row) {
    const SetupList* list = editor->list;
    ClickAt(400, list->y0 - list->scroll + list->ItemTop(row) + list->items[static_cast<size_t>(row)].height / 2);
  }
  fs::path Tree(const char16_t* name) const { return work_.Path() / "Profiles" / ProfileNameToKey(name); }

  testsupport::WorkingDir work_{"veldmark-profiles"};
  ProfileEditor* editor = nullptr;
};

TEST_F(ProfileEditorTest, DeletingTheProfileInUseOfTwoMakesTheOtherCurrent) {
  ASSERT_EQ(editor->list->Count(), 2);
  ASSERT_EQ(editor->list->selection, 0);
  EXPECT_FALSE(editor->switchPending);
  Click(kProfileDelete);
  ASSERT_TRUE(editor->box->messageOpen);
  EXPECT_EQ(editor->question, kProfileAskDelete);
  Click(kSetupYesId);
  EXPECT_FALSE(TWNetCheckProfileExists(u"Alpha"));
  EXPECT_FALSE(fs::exists(Tree(u"Alpha"))) << "the deleted profile's folder tree is gone";
  EXPECT_TRUE(fs::exists(Tree(u"Beta") / "Saved Games" / "20" / "game.sav"));
  EXPECT_EQ(testsupport::TempDir::Read(work_.File("Profiles/keep.txt")), "keep");
  EXPECT_EQ(testsupport::TempDir::Read(work_.File("outside.txt")), "keep");
  EXPECT_EQ(GetCurrentProfileName(), u"Beta");
  EXPECT_TRUE(editor->autoCurrent);
  EXPECT_TRUE(editor->switchPending);
  ASSERT_EQ(editor->list->Count(), 1);
  // Back asks to confirm the profile chosen for the player; OK continues.
  Click(kProfileBack);
  ASSERT_TRUE(editor->box->messageOpen);
  EXPECT_EQ(editor->question, kProfileAskAutoCurrent);
  Click(kSetupConfirmId);
  EXPECT_EQ(GetCurrentSetupBox(), nullptr) << "every box closed";
}

TEST_F(ProfileEditorTest, ChoosingAnotherProfileUsesItAndAsksBeforeLeaving) {
  ClickRow(1);
  EXPECT_EQ(GetCurrentProfileName(), u"Beta");
  EXPECT_TRUE(editor->switchPending);
  EXPECT_FALSE(editor->CanEscapeClose());
  Click(kProfileBack);
  EXPECT_EQ(editor->question, kProfileAskLeaveSwitched);
  Click(kSetupNoId);
  EXPECT_EQ(GetCurrentSetupBox(), editor->box) << "No stays";
  // Choosing the profile the editor opened with clears the switch.
  ClickRow(0);
  EXPECT_EQ(GetCurrentProfileName(), u"Alpha");
  EXPECT_FALSE(editor->switchPending);
}

TEST_F(ProfileEditorTest, TheCreatureNameAndSymbolAreStoredOnLeaving) {
  editor->creatureName->text = u"Grom";
  editor->symbol->selected = 7;
  PopSetupBox();
  PlayerProfileRecord record;
  ASSERT_TRUE(ReadPlayerProfile(u"Alpha", &record));
  EXPECT_EQ(record.creatureName, u"Grom");
  EXPECT_EQ(record.playerSymbol, 7u);
  // An emptied name takes the profile's.
  editor->Show();
  EXPECT_EQ(editor->creatureName->text, u"Grom");
  editor->creatureName->text.clear();
  PopSetupBox();
  ASSERT_TRUE(ReadPlayerProfile(u"Alpha", &record));
  EXPECT_EQ(record.creatureName, u"Alpha");
}

TEST_F(ProfileEditorTest, ANewProfileMadeFromTheEditorIsListedAndInUse) {
  Click(kProfileNew);
  NewProfileBox* fresh = TheNewProfileBox();
  ASSERT_EQ(GetCurrentSetupBox(), fresh->box);
  EXPECT_FALSE(fresh->cancel->hidden) << "profiles exist: the box can be cancelled";
  fresh->name->text = u"Gamma";
  ASSERT_TRUE(fresh->CreateProfile());
  ASSERT_EQ(GetCurrentSetupBox(), editor->box) << "back in the editor";
  EXPECT_EQ(editor->list->Count(), 3);
  EXPECT_EQ(GetCurrentProfileName(), u"Gamma");
  ASSERT_GE(editor->list->selection, 0);
  EXPECT_EQ(editor->list->items[static_cast<size_t>(editor->list->selection)].text, u"Gamma");
  EXPECT_TRUE(editor->switchPending) << "another profile than the one the editor opened with";
  EXPECT_FALSE(editor->profilesChanged);
}

TEST_F(ProfileEditorTest, AFolderKeyThatIsNoPlainNameIsRefused) {
  PathCreator paths(work_.Path().string());
  fs::create_directories(work_.Path() / "victim");
  testsupport::TempDir::Write(work_.File("victim/file.txt"), "keep");
  for (const char* key : {"", ".", "..", "../victim", "a/b", "a\\b", "C:x"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(DeleteFolderTree(paths, key));
  }
  // A link inside the profiles' root is removed as a link, never followed.
  fs::create_directory_symlink(work_.Path() / "victim", work_.Path() / "Profiles" / "linked");
  DeleteFolderTree(paths, "linked");
  EXPECT_EQ(testsupport::TempDir::Read(work_.File("victim/file.txt")), "keep");
  EXPECT_EQ(testsupport::TempDir::Read(work_.File("outside.txt")), "keep");
  EXPECT_TRUE(fs::exists(Tree(u"Beta")));
  // A missing folder is nothing to delete.
  EXPECT_TRUE(DeleteFolderTree(paths, "Nobody"));
}

}  // namespace
