// TempleSaveNameRoom: the save-name dialog's room, the temple's saved-games
// room over the game's slot keeper. The dialog shows the chosen slot's
// description (the listed save it will overwrite, else none) and
// its OK saves into the chosen slot through the saved-games room's confirm,
// which also relists the slots and rebuilds the room's scroll.
//
// Contract: main thread. The slot keeper is the game's (bound once the game
// exists, never owned); the confirm is the saved-games room's, given each
// time it asks for a name and used once. LOCAL-only: the save itself is the
// slot keeper's.
#pragma once

#include <functional>
#include <string>

#include "game/boot/savenamedialog.h"

class SaveGameRoom;

class TempleSaveNameRoom : public SaveNameRoom {
 public:
  // Null: no slots (nothing is described or saved).
  void Bind(SaveGameRoom* slots) { slots_ = slots; }
  // The saved-games room's step for the typed name, used by the next save.
  void SetConfirm(std::function<void(const std::u16string& name)> confirm) { confirm_ = std::move(confirm); }

  std::u16string Description() override;
  void SetDescription(const std::u16string& text) override;
  void SaveChosenSlot() override;

 private:
  SaveGameRoom* slots_ = nullptr;
  std::function<void(const std::u16string& name)> confirm_;
};

TempleSaveNameRoom& TheTempleSaveNameRoom();
