// The multiplayer room (room 3): no controls of its own. Visited from a
// game it shows, once its camera has settled, a centred message fading in
// to half strength over two seconds; as the backdrop of the multiplayer
// front end it is hosted, and it sends the temple back to the hub once the
// front end has stopped.
//
// Contract: main thread; local-only. The message's drawing and the front
// end's state are the game's, through UniverseRoomServices.
#pragma once

#include <cstdint>
#include <functional>

#include "game/temple/pictureroom.h"

struct UniverseRoomServices {
  std::function<bool()> skirmish;
  std::function<bool()> hubVisited;
  std::function<int32_t()> entryMode;
  std::function<bool()> thisRoomCurrent;
  std::function<bool()> frontEndRunning;
  std::function<void(bool on)> frontEndPointer;
  std::function<void(int32_t room)> goToRoom;
  // The front end's interface alpha, and the message (text 6819) drawn.
  std::function<void(int32_t alpha)> interfaceAlpha;
  std::function<void()> drawMessage;
};

class UniverseRoom : public PictureRoomBase {
 public:
  static constexpr int32_t kMessageText = 6819;

  UniverseRoom(TempleRoomShared& shared, UniverseRoomServices services);

  bool IsReady() override;
  void Load() override;
  void Tick(float seconds) override;
  int32_t DrawScene() override;

  void SetHosted(bool hosted) { hosted_ = hosted; }
  bool Hosted() const { return hosted_; }
  bool Waiting() const { return waiting_; }
  float WaitingTime() const { return waitingTime_; }

 private:
  UniverseRoomServices services_;
  bool hosted_ = false;
  bool waiting_ = false;
  float waitingTime_ = 0.0f;
};
