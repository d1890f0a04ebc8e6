// NewProfileBox: the full-screen box that makes the player's first profile
// (and a new one from the profile editor): a name, the create button and,
// once a profile exists, a cancel button. RunFrontEndBox shows one dialog
// full-screen in a loop of its own until it has closed and the screen has
// faded out.
//
// Contract: main thread, between sessions (no game runs). LOCAL-only: it
// writes this machine's profile store and folders.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/frontend/dialogboxbase.h"

class SetupEdit;
class SetupBigButton;
class SetupPicture;

inline constexpr int32_t kNewProfileCreate = 1;
inline constexpr int32_t kNewProfileCancel = 2;
inline constexpr int32_t kNewProfileName = 3;
// A profile name holds at most this many characters (the edit's limit).
inline constexpr int32_t kProfileNameChars = 29;
// Texts: the title, the name already taken, a name refused.
inline constexpr int32_t kTextNewProfileTitle = 3454;
inline constexpr int32_t kTextProfileTaken = 3473;
inline constexpr int32_t kTextProfileNameRefused = 3474;

class NewProfileBox : public DialogBoxBase {
 public:
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);
  // The create button: true when the profile was made (the box closes).
  bool CreateProfile();

  SetupEdit* name = nullptr;
  SetupBigButton* create = nullptr;
  SetupBigButton* cancel = nullptr;
  SetupPicture* symbol = nullptr;
  bool cancelled = false;
  // The text of the last refusal shown (0: none).
  int32_t refusal = 0;
};

// The reason a name is refused (0: accepted): empty, too long, or a path
// (dots alone, or a folder separator).
int32_t ProfileNameRefusal(const std::u16string& name);

NewProfileBox* TheNewProfileBox();
void CreateNewProfileBox();
void DestroyNewProfileBox();

// Shows `dialog` full-screen until it closes and the screen has faded out
// (one second) or the window closes. `eachFrame` (when set) runs at the
// start of every frame (the lobby's poll).
void RunFrontEndBox(DialogBoxBase* dialog, const std::function<void()>& eachFrame = {});
// The first start's box: the new profile made and in use (false when none
// could be made). A scripted start (a new game or a networked one asked for
// on the command line) makes the default profile without asking.
bool RunNewProfileBox();
