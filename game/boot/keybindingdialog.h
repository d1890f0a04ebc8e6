// DialogBoxKeyBinding: the options page on which the player rebinds the
// hand's and camera's 33 actions: a double click on an action opens a
// message that captures the next key (with its modifier) or mouse button;
// OK stores it (taken from every other action), and the bindings go to the
// player profile when the page closes.
//
// Contract: main thread. The dialog edits the KeyBindings it is given (the
// game's), which must outlive it. LOCAL-only: bindings are this player's.
#pragma once

#include <cstdint>
#include <string>

#include "game/frontend/dialogboxbase.h"

class KeyBindings;
class SetupList;

inline constexpr int32_t kKeyBindingList = 300;
inline constexpr int32_t kKeyBindingReset = 301;
inline constexpr int32_t kKeyBindingBack = 302;
// The messages' user data: the capture, the reset question.
inline constexpr int32_t kKeyBindingCaptureMessage = 303;
inline constexpr int32_t kKeyBindingResetMessage = 304;

class DialogBoxKeyBinding : public DialogBoxBase {
 public:
  explicit DialogBoxKeyBinding(KeyBindings* bindings) : bindings_(bindings) {}
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);

  SetupList* list = nullptr;
  bool capturing = false;
  int32_t pendingKey = 0, pendingModifier = 0;
  int32_t pendingMouse = 0;
  bool mouseCaptured = false;
  int32_t selectedAction = -1;

 private:
  std::u16string CaptureText(const std::u16string& input) const;
  KeyBindings* bindings_;
};

// The modifier scan code a key takes from the key flags (0: none).
int32_t CaptureModifier(int32_t key, uint32_t flags);
// Keys that cannot be bound (Escape, Tab, P, F1, F2, keypad Enter).
bool KeyIgnoredByCapture(int32_t key);

DialogBoxKeyBinding* TheKeyBindingDialog();
void CreateKeyBindingDialog(KeyBindings* bindings);
void DestroyKeyBindingDialog();
