// This machine's side of the network turn's events (NetworkLocal): the game
// clock follows the session's pace, pause and resume; the network's messages,
// chat lines and the out-of-sync notice go to the screen messages and the
// debug output; chat lines addressed to this machine's player (or to all)
// join the gathering room's lines; code 65 quits the program in single
// player; the turn's network poll is the gathering room's.
// Contract: main (game) thread. Owned by the game object, which installs it
// in its network while it lives. LOCAL: nothing here feeds game state.
#pragma once

#include "game/core/state/network.h"

class GGame;

// The language text of the out-of-sync box.
inline constexpr int32_t kOutOfSyncText = 1715;

class GameNetworkLink final : public NetworkLocal {
 public:
  explicit GameNetworkLink(GGame& game) : game_(game) {}

  void NetworkPoll() override;
  void SetClockRate(float rate) override;
  void PauseClock() override;
  void ResumeClock() override;
  void ResyncClock() override;
  void ShowMessage(const std::string& text) override;
  void ShowOutOfSync() override;
  void ClearPressedKeys() override;
  void RequestQuit() override;
  void ReturnToFrontEnd() override;
  void ReceiveChat(int32_t sender, const ChatPacket& packet) override;
  std::u16string PhraseText(int32_t k) override;
  // A chat line that came over the lobby channel: listed in the gathering
  // room and heard by this machine's creature (flags as the channel gives).
  void EchoChannelChat(const std::u16string& text, int32_t userId, const std::u16string& name, int32_t flags);
  void AddScreenMessage(int32_t sender, const std::string& text) override;

 private:
  GGame& game_;
};
