// The player's folder tree: its names, the check that it exists only from
// the game folder, and folder removal that stays inside the profiles folder.
#include "game/temple/pathcreator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win/folders.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

class PathCreatorTest : public ::testing::Test {
 protected:
  testsupport::WorkingDir work_{"veldmark-paths"};
  PathCreator paths_{fs::current_path().string()};
};

TEST_F(PathCreatorTest, TheTreeIsMadeInTheGameFolderOnly) {
  const std::string profile = paths_.GetProfileDir();
  EXPECT_EQ(paths_.GetSavedGamesDir(), profile + "\\Saved Games");
  EXPECT_EQ(paths_.GetPicturesDir(), profile + "\\Saved Games\\Pictures");
  EXPECT_EQ(paths_.GetCurrentDir(), profile + "\\Current");
  EXPECT_EQ(paths_.GetSlot20Dir(), profile + "\\Saved Games\\20");
  EXPECT_EQ(paths_.GetProfilesRootDir(), ".\\Profiles");
  EXPECT_FALSE(paths_.AllDirsExist());
  EXPECT_TRUE(paths_.CreateMissingDirs());
  EXPECT_TRUE(paths_.AllDirsExist());
  EXPECT_TRUE(fs::is_directory(work_.Path() / "Profiles"));
  EXPECT_TRUE(FolderExists(paths_.GetSlot20Dir()));
  // The same folders seen from elsewhere: not the game folder, so not there.
  fs::create_directory("elsewhere");
  ASSERT_TRUE(platform::SetCurrentFolder("elsewhere"));
  EXPECT_FALSE(paths_.IsGameDirCurrent());
  EXPECT_FALSE(paths_.AllDirsExist());
  // Making them goes back to the game folder first.
  EXPECT_TRUE(paths_.CreateMissingDirs());
  EXPECT_TRUE(paths_.IsGameDirCurrent());
}

TEST_F(PathCreatorTest, RemovalTakesNestedFoldersAndStaysInsideTheProfiles) {
  paths_.CreateMissingDirs();
  const fs::path savedGames = fs::path(work_.Path()) / "Profiles";
  const std::string slot = paths_.GetSavedGamesDir() + "\\5";
  ASSERT_TRUE(CreateFolder(slot));
  ASSERT_TRUE(CreateFolder(slot + "\\inner"));
  const fs::path slotPath = fs::current_path() / "Profiles" / fs::path(paths_.ProfileKey()) / "Saved Games" / "5";
  Touch(slotPath / "5.sav");
  Touch(slotPath / "inner" / "mind.cre");
  // A link inside the slot to a folder outside the tree: the link goes, what
  // it points to stays.
  fs::create_directory("outside");
  Touch("outside/keep.txt");
  fs::create_directory_symlink(fs::current_path() / "outside", slotPath / "link");
  EXPECT_TRUE(paths_.RemoveFolderTree(slot));
  EXPECT_FALSE(fs::exists(slotPath));
  EXPECT_TRUE(fs::exists("outside/keep.txt"));
  // Refused: the folder outside, a way out of the tree, the profiles folder
  // itself, and a link standing for a slot folder.
  fs::create_directory_symlink(fs::current_path() / "outside", slotPath.parent_path() / "6");
  for (const std::string& refused : {std::string("outside"), paths_.GetSavedGamesDir() + "\\..\\..\\..\\outside",
                                     paths_.GetProfilesRootDir(), paths_.GetSavedGamesDir() + "\\6"}) {
    EXPECT_FALSE(paths_.RemoveFolderTree(refused)) << refused;
  }
  EXPECT_TRUE(fs::exists("outside/keep.txt"));
  EXPECT_TRUE(fs::exists(savedGames));
}

TEST_F(PathCreatorTest, ANewGameEmptiesTheCurrentFolderAndTheContinueSlot) {
  paths_.CreateMissingDirs();
  const fs::path profile = fs::current_path() / "Profiles" / fs::path(paths_.ProfileKey());
  Touch(profile / "Current" / "screenshots_hires_0_map_0.raw");
  Touch(profile / "Saved Games" / "20" / "20.sav");
  paths_.ClearCurrentDir();
  paths_.DeleteContinueSlot();
  EXPECT_TRUE(fs::is_directory(profile / "Current"));
  EXPECT_TRUE(fs::is_empty(profile / "Current"));
  EXPECT_FALSE(fs::exists(profile / "Saved Games" / "20"));
}

}  // namespace
