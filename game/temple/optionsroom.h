// The game options room (room 4): no controls of its own; once the player
// stands in it (the camera settled, no front-end box up) the game's options
// dialog opens over it, and when the dialog closes the player goes back to
// the hub.
//
// Contract: main thread; local-only. The dialog and the front end's pointer
// are the game's, through OptionsRoomServices.
#pragma once

#include <functional>

#include "game/temple/pictureroom.h"

struct OptionsRoomServices {
  std::function<bool()> multiplayer;
  std::function<bool()> startedFromSave;
  // The session's value the room compares with 1, and TempleHubVisited.
  std::function<int32_t()> sessionValue;
  std::function<bool()> hubVisited;
  std::function<bool()> thisRoomCurrent;
  std::function<void()> showOptions;
  std::function<bool()> optionsActive;
  std::function<void(bool on)> frontEndPointer;
  std::function<void(int32_t room)> goToRoom;
};

class GameOptionsRoom : public PictureRoomBase {
 public:
  GameOptionsRoom(TempleRoomShared& shared, OptionsRoomServices services);

  bool IsReady() override;
  void Load() override;
  void Tick(float seconds) override;
  bool DialogOpen() const { return dialogOpen_; }

 private:
  OptionsRoomServices services_;
  bool dialogOpen_ = false;
};
