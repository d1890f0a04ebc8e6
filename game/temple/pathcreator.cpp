/*
 * Names, checks, creates and clears the folders that hold a player's files. The directory getters
 * build on one another as text starting at ".\Profiles", so they mean the right place while the
 * game folder is the process's current folder; CreateMissingDirs switches to it before making
 * anything. The profile key is cached, and the whole tree moves when UpdateProfileName reads a
 * different one. Both clearing methods delete through RemoveFolderTree, which checks the resolved
 * target before the recursive RemoveTree starts.
 */
#include "game/temple/pathcreator.h"

#include <strings.h>

#include "platform/net/profiles.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/file.h"
#include "platform/win/folders.h"
#include "platform/win/path.h"

namespace {

constexpr const char* kProductKey = "Software\\Tarnwick Studios Ltd\\Veldmark";
constexpr const char* kProfilesName = "Profiles";
constexpr const char* kSavedGamesName = "Saved Games";
constexpr const char* kPicturesName = "Pictures";
constexpr const char* kCurrentName = "Current";
constexpr const char* kSlot20Name = "20";

std::string Join(const std::string& parent, const char* name) { return parent + "\\" + name; }

std::string ReadGameFolder() {
  TWRegistrySetCurrentKey(1);
  char value[PathCreator::kPathCapacity] = {};
  if (RegistryRetrieveString(kProductKey, "GameDir", value, sizeof value) == TW_OK && value[0] != '\0' &&
      FolderExists(value))
    return value;
  std::string here;
  // When even the current folder cannot be read, "." still gives later path calls a relative
  // folder to start from.
  return platform::GetCurrentFolder(&here) ? here : std::string(".");
}

// The host form of a game path, for comparing folders.
std::string HostOf(const std::string& path) {
  platform::HostPath host;
  // An empty result marks a path that does not resolve; IsGameDirCurrent and RemoveFolderTree both
  // answer false on it.
  if (!platform::ResolvePath(path, &host)) return {};
  std::string out = host.path;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// Splits at either kind of slash. ".\Profiles\ab" passes, because its "." starts at 0;
// "Profiles\.\ab" and "Profiles\..\ab" are caught, and so is a leading "..".
bool HasDotComponent(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    // The leading ".\" of the tree's own paths is the current folder.
    if ((part == "." && start != 0) || part == "..") return true;
    start = end + 1;
  }
  return false;
}

bool IsFolder(const std::string& path) {
  uint32_t attributes = 0;
  return platform::FileGetAttributes(path.c_str(), &attributes) && (attributes & platform::kFileAttributeDirectory) != 0;
}

// Works depth first, since a folder has to be empty before it can be removed. A failed entry does
// not stop the loop: the rest is still deleted and the failure comes back in the result. It does
// no check of where the folder lies, so callers go through RemoveFolderTree.
bool RemoveTree(const std::string& folder) {
  bool ok = true;
  platform::FindRecord record;
  platform::FindHandle search = platform::FindFirstEntry((folder + "\\*.*").c_str(), &record);
  if (search != nullptr) {
    do {
      const std::string name = record.name;
      if (name == "." || name == ".." || name.empty()) continue;
      const std::string entry = folder + "\\" + name;
      if (!platform::IsSymbolicLink(entry.c_str()) && (record.attributes & platform::kFileAttributeDirectory) != 0) {
        // The call stands left of the && so that it still runs after an earlier failure has made
        // ok false.
        ok = RemoveTree(entry) && ok;
      } else {
        ok = platform::FileDelete(entry.c_str()) && ok;
      }
    } while (platform::FindNextEntry(search, &record));
    platform::FindCloseEntry(search);
  }
  return platform::DirectoryRemove(folder.c_str()) && ok;
}

}  // namespace

bool FolderExists(const std::string& path) { return IsFolder(path); }

bool CreateFolder(const std::string& path) { return platform::DirectoryCreate(path.c_str()); }

int32_t GetTempleTextHeight(bool asianLanguage) { return asianLanguage ? 33 : 30; }

PathCreator::PathCreator() : gameFolder_(ReadGameFolder()) { UpdateProfileName(); }

PathCreator::PathCreator(const std::string& gameFolder) : gameFolder_(gameFolder) { UpdateProfileName(); }

void PathCreator::UpdateProfileName() {
  const std::u16string name = TWNetGetCurrentUsedProfile();
  profileKey_ = name.empty() ? std::string() : ProfileNameToKey(name);
}

std::string PathCreator::GetProfilesRootDir() const { return std::string(".\\") + kProfilesName; }
std::string PathCreator::GetProfileDir() const {
  // With key "ab" the pictures folder becomes ".\Profiles\ab\Saved Games\Pictures"; with no key
  // the "ab" level drops out.
  return profileKey_.empty() ? GetProfilesRootDir() : Join(GetProfilesRootDir(), profileKey_.c_str());
}
std::string PathCreator::GetSavedGamesDir() const { return Join(GetProfileDir(), kSavedGamesName); }
std::string PathCreator::GetPicturesDir() const { return Join(GetSavedGamesDir(), kPicturesName); }
std::string PathCreator::GetCurrentDir() const { return Join(GetProfileDir(), kCurrentName); }
std::string PathCreator::GetSlot20Dir() const { return Join(GetSavedGamesDir(), kSlot20Name); }

bool PathCreator::IsGameDirCurrent() const {
  std::string here;
  if (!platform::GetCurrentFolder(&here)) return false;
  const std::string game = HostOf(gameFolder_);
  return !game.empty() && here.size() < 260 && strcasecmp(here.c_str(), game.c_str()) == 0;
}

bool PathCreator::AllDirsExist() const {
  if (!IsGameDirCurrent()) return false;
  for (const std::string& dir : {GetProfilesRootDir(), GetProfileDir(), GetSavedGamesDir(), GetPicturesDir(),
                                 GetCurrentDir(), GetSlot20Dir()})
    if (!FolderExists(dir)) return false;
  return true;
}

bool PathCreator::CreateMissingDirs() const {
  if (!IsGameDirCurrent()) platform::SetCurrentFolder(gameFolder_.c_str());
  // CreateFolder makes one level at a time, so each parent must stand before its children in this
  // list.
  for (const std::string& dir : {GetProfilesRootDir(), GetProfileDir(), GetSavedGamesDir(), GetPicturesDir(),
                                 GetCurrentDir(), GetSlot20Dir()})
    if (!FolderExists(dir)) CreateFolder(dir);
  return true;
}

void PathCreator::ClearCurrentDir() const {
  const std::string current = GetCurrentDir();
  if (!FolderExists(current)) return;
  RemoveFolderTree(current);
  // The removal takes the folder itself as well as its contents, so it is made again, empty.
  CreateFolder(current);
}

void PathCreator::DeleteContinueSlot() const {
  const std::string slot = GetSlot20Dir();
  if (FolderExists(slot)) RemoveFolderTree(slot);
}

bool PathCreator::RemoveFolderTree(const std::string& folder) const {
  if (folder.empty() || HasDotComponent(folder)) return false;
  const std::string root = HostOf(GetProfilesRootDir());
  // The resolved paths are compared, not the text passed in. With the root "/g/Profiles",
  // "/g/Profiles/ab" passes; the root itself is too short, and "/g/Profiles2/x" shares the prefix
  // but has "2" where the "/" must be.
  const std::string target = HostOf(folder);
  // Strictly inside the profiles folder, and a folder (not a link to one).
  if (root.empty() || target.size() <= root.size() + 1 || target.compare(0, root.size(), root) != 0 ||
      target[root.size()] != '/')
    return false;
  if (platform::IsSymbolicLink(folder.c_str()) || !IsFolder(folder)) return false;
  return RemoveTree(folder);
}
