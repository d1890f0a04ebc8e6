// The lobby layer: how the channel reaches the other machines, over the
// internet lobby or the local network's. The channel data calls it; its poll
// calls the channel data back with the channel's members and texts.
//
// Contract: main thread. A layer hands the reader only texts from members of
// the channel (never the local player's own), with the sender's record.
// LOCAL: never game state.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

struct MPFEPlayerDetails;
struct ChannelListEntry;

class LayerCommunication {
 public:
  virtual ~LayerCommunication() = default;
  // A narrow text to the channel, or privately to one member.
  virtual void SendChat(const std::string& text, bool isPrivate, const MPFEPlayerDetails* player) = 0;
  // A wide text, converted by the lobby's text rule.
  virtual void SendChatW(const std::u16string& text, bool isPrivate, const MPFEPlayerDetails* player) = 0;
  virtual void LeaveLobby() = 0;
  virtual void LeaveChannel() = 0;
  virtual void RefreshPlayers() = 0;
  virtual void ListGamePlayers(const ChannelListEntry* entry) = 0;
  virtual void Poll() = 0;
  virtual bool ListGames() = 0;
  virtual bool JoinGame(const std::u16string& name, const std::u16string& password, const ChannelListEntry* entry) = 0;
  virtual void GameStarted() = 0;
  virtual bool Connect() = 0;
  virtual void Disconnect() = 0;
  virtual void KickPlayer(const MPFEPlayerDetails* player) = 0;
  virtual void BanPlayer(const MPFEPlayerDetails* player) = 0;
  virtual void SetLocked(bool locked) = 0;
  virtual void SetClosed(bool closed) = 0;
  virtual uint32_t GetPlayerCount() = 0;
};

}  // namespace lobby
