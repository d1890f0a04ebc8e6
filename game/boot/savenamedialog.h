// DialogBoxSaveMessage: asks for a saved game's description once the
// save-game room has chosen the slot, then has the room save into it.
//
// Contract: main thread. The room it saves through (SaveNameRoom) is the
// caller's and outlives the dialog. LOCAL-only: the save itself is the
// room's.
#pragma once

#include <cstdint>
#include <string>

#include "game/frontend/dialogboxbase.h"

class SetupButton;
class SetupEdit;
class SetupStaticText;

inline constexpr int32_t kSaveNameOk = 2000;
inline constexpr int32_t kSaveNameCancel = 2001;
inline constexpr int32_t kSaveNameEdit = 2002;
inline constexpr int32_t kSaveNamePrompt = 2003;
inline constexpr int32_t kSaveDescriptionChars = 32;
// The room keeps at most this many characters of a description.
inline constexpr size_t kSaveDescriptionKept = 63;

// What the dialog asks of the save-game room.
class SaveNameRoom {
 public:
  virtual ~SaveNameRoom() = default;
  // The chosen slot's description (empty: none).
  virtual std::u16string Description() = 0;
  virtual void SetDescription(const std::u16string& text) = 0;
  // Saves the game into the chosen slot.
  virtual void SaveChosenSlot() = 0;
};

class DialogBoxSaveMessage : public DialogBoxBase {
 public:
  explicit DialogBoxSaveMessage(SaveNameRoom* room) : room_(room) {}
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);

  SetupStaticText* prompt = nullptr;
  SetupButton* ok = nullptr;
  SetupButton* cancel = nullptr;
  SetupEdit* edit = nullptr;

 private:
  void Confirm();
  SaveNameRoom* room_;
};

DialogBoxSaveMessage* TheSaveNameDialog();
void CreateSaveNameDialog(SaveNameRoom* room);
void DestroySaveNameDialog();
