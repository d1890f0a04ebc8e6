// The player's folder tree: the game folder and, under its "Profiles"
// folder, one folder for the current profile holding "Saved Games" (with
// "Pictures" and the continue slot "20") and "Current" (the running game's
// challenge pictures). PathCreator knows the game folder and the profile's
// key and builds the folder names; it checks that the tree exists and makes
// what is missing. Paths are the game's own narrow, Windows-style paths.
//
// The game folder is the registry value "GameDir" of the product key; when
// it cannot be read, or names no folder, the folder the program runs in
// (the data folder: a fixed default folder would not exist on this
// system). The profile key is the profile library's key of the profile in
// use ("" when none is: the tree then sits in "Profiles" itself).
//
// Contract: main thread. The game object owns one; local-only: nothing
// here feeds game state. Removal works only inside the profiles folder.
#pragma once

#include <cstdint>
#include <string>

class PathCreator {
 public:
  static constexpr uint32_t kPathCapacity = 256;

  PathCreator();
  // A tree rooted at a given game folder (tests, tools); the profile key is
  // read as usual.
  explicit PathCreator(const std::string& gameFolder);

  // Reads the profile key again (after a log-in or a profile change).
  void UpdateProfileName();
  const std::string& GameFolder() const { return gameFolder_; }
  const std::string& ProfileKey() const { return profileKey_; }

  // ".\Profiles", then "<parent>\<name>" for every further level.
  std::string GetProfilesRootDir() const;
  std::string GetProfileDir() const;
  std::string GetSavedGamesDir() const;
  std::string GetPicturesDir() const;
  std::string GetCurrentDir() const;
  std::string GetSlot20Dir() const;

  // The process's current folder is the game folder (letter case ignored).
  bool IsGameDirCurrent() const;
  // The game folder is current and the six folders exist.
  bool AllDirsExist() const;
  // Makes the game folder current when it is not, then each missing folder,
  // parents first. Creation failures are not reported: always true.
  bool CreateMissingDirs() const;

  // Empties the profile's "Current" folder (a new game starts with no
  // challenge pictures) and deletes the continue slot's folder.
  void ClearCurrentDir() const;
  void DeleteContinueSlot() const;

  // Deletes what a folder holds and then the folder. Only a folder inside
  // this tree's profiles folder is touched; symbolic links are removed as
  // entries and never followed, and no "." or ".." component is taken.
  // False when the folder is refused or something could not be removed.
  bool RemoveFolderTree(const std::string& folder) const;

 private:
  std::string gameFolder_;
  std::string profileKey_;
};

// A folder of that name exists.
bool FolderExists(const std::string& path);
// Creates one folder; the system's answer.
bool CreateFolder(const std::string& path);
// The temple rooms' text height: 33 for the Asian languages, else 30.
int32_t GetTempleTextHeight(bool asianLanguage);
