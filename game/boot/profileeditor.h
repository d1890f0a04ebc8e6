// ProfileEditor: the profile tab of the option pages. It lists the
// profiles, switches to one (in use at once, confirmed by the back button or
// a tab, which continues the game under it), edits the creature's name and
// the player's symbol, makes a new profile through NewProfileBox, deletes
// one with its folder tree, and starts a new game under the current one.
//
// Contract: main thread. Made and freed with the front end's dialog set.
// LOCAL-only: it writes this machine's profile store and profile folders and
// sets the game's loop state and pause (this machine's session flow).
#pragma once

#include <cstdint>
#include <string>

#include "game/frontend/dialogboxbase.h"

class PathCreator;
class SetupBigButton;
class SetupEdit;
class SetupList;
class SetupPicture;

inline constexpr int32_t kProfileList = 0;
inline constexpr int32_t kProfileBack = 1;
inline constexpr int32_t kProfileNew = 2;
inline constexpr int32_t kProfileDelete = 3;
inline constexpr int32_t kProfileNewGame = 4;
inline constexpr int32_t kProfileCreatureName = 5;
inline constexpr int32_t kProfileTattoos = 998;
inline constexpr int32_t kProfileSymbol = 123;

// The message on screen.
enum ProfileQuestion : int32_t {
  kProfileNoQuestion = 0,
  kProfileAskDelete = 1,
  kProfileAskAutoCurrent = 3,
  kProfileAskLeaveSwitched = 4,
  kProfileAskNewGame = 5,
  kProfileSymbolNotice = 6,
};

class ProfileEditor : public DialogBoxBase {
 public:
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  bool CanEscapeClose() override;
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);

  void FillProfileList();
  void RefreshProfileEditor();
  void LayoutProfileButtons();
  void StoreProfileEdits();
  void SetProfileSwitchPending();
  void ClearProfileSwitchPending();

  SetupList* list = nullptr;
  SetupEdit* creatureName = nullptr;
  SetupPicture* symbol = nullptr;
  SetupBigButton* buttons[5] = {};  // ids 1, 2, 3, 998, 4
  bool autoCurrent = false;
  int32_t currentIndex = -1;
  int32_t openingIndex = -1;
  std::u16string currentName;
  // The profile the running session was under (the game loop saves its
  // continue slot into it when the session ends under another).
  std::u16string sessionProfile;
  bool switchPending = false;
  bool profilesChanged = false;
  uint32_t symbolAtOpening = 0;
  int32_t question = kProfileNoQuestion;

 private:
  void OnListClick();
  void AnswerDelete();
  void ConfirmSwitch();
};

// Deletes a profile's folder with everything in it: only a folder strictly
// inside the profiles' root of `paths`, entered by a key that is a plain
// folder name (no separator, no "." or ".."); links are removed, never
// followed. False (nothing touched) when the key or folder is refused.
bool DeleteFolderTree(const PathCreator& paths, const std::string& key);

ProfileEditor* TheProfileEditor();
void CreateProfileEditor();
void DestroyProfileEditor();
