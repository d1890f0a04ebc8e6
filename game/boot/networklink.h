// This machine's side of the network turn's events (NetworkLocal): the game
// clock follows the session's pace, pause and resume; the network's messages,
// chat lines and the out-of-sync notice go to the screen messages and the
// debug output; chat lines from other players addressed to this machine's
// player (or to all) join the gathering room's lines, and the lines this
// machine's player hears show as screen messages and go to the profile's
// chat log; code 65 quits the program in single
// player; the turn's network poll is the gathering room's.
// Contract: main (game) thread. Owned by the game object, which installs it
// in its network while it lives. LOCAL: nothing here feeds game state.
#pragma once

#include <string>

#include "game/core/state/network.h"

class GGame;

// The language text of the out-of-sync box.
inline constexpr int32_t kOutOfSyncText = 1715;
// A chat line's hearing flag: the line is the hearer's own.
inline constexpr uint32_t kChatHeardOwnLine = 4;
// The language text of a player's leaving (its "%s" is the player's name).
inline constexpr int32_t kPlayerLeftText = 6699;

// A language text with its first "%s" replaced by the value (a text with
// none gets the value after a space; an empty text is the value alone).
std::string FormatTextWith(const std::u16string& text, const std::string& value);

// The chat log's line for a line heard: "<name>: <text>\n" in 8-bit form.
std::string ChatLogLine(const std::u16string& name, const std::u16string& text);
// Appends it to "<profile folder>\chat.log" (nothing without a profile or
// when the file cannot be opened).
void AppendChatLog(const std::u16string& name, const std::u16string& text);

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
  std::string PlayerLeftText(const std::string& name) override;
  // The ranking answer to the end-game box, when it is open.
  bool ShowEndGameStatistics(const float* values) override;
  // The engine landscape held now, written in its image form; nothing while
  // none is loaded (a headless game).
  void WriteLandscapeImage(const std::string& path) override;

  // Chat lines this machine's player has heard (shown as screen messages).
  uint32_t chatLinesHeard = 0;

 private:
  // A player's creature hears a chat line (flags: kChatHeardOwnLine for the
  // sender's own line).
  void HearChat(int32_t hearer, int32_t sender, const std::u16string& name, const std::u16string& text,
                uint32_t flags);

  GGame& game_;
};
