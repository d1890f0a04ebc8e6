// The local-network lobby layer: every machine serves its own lobby (one
// default channel) and finds the others' by their beacons; creating a game
// joins the own lobby's channel as its host, joining one connects to
// another machine's lobby. Kicks, bans and locks have no lobby-level form
// here: the channel's messages carry them.
//
// Contract: main thread; Poll runs once a frame and calls the channel data
// (borrowed) back with members and texts. A chat text reaches the channel's
// reader only when its sender (named by the lobby server, never by the text)
// is a member whose id matches. LOCAL: never game state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/lobby/channeldata.h"
#include "game/lobby/lobbylayer.h"
#include "platform/net/lanlobby.h"

namespace lobby {

inline constexpr int32_t kTextLobbyServerError = 6387;
inline constexpr int32_t kTextJoinFailed = 6731;
inline constexpr int32_t kTextPasswordNeeded = 3510;
inline constexpr int32_t kTextGameEntrySecond = 6781;
inline constexpr uint32_t kJoinWaitMs = 5000;

struct LanLobbySettings {
  std::string bindAddress;          // empty: every address
  uint32_t portOffset = 0;
  std::vector<std::string> peers;   // where beacons go
  std::u16string machineName;       // the lobby's name (the host name)
  std::u16string playerName;
  uint32_t userId = 0;
};

class ZVLan : public LayerCommunication {
 public:
  ZVLan(MPFEChannelData* data, LanLobbySettings settings);
  ~ZVLan() override;

  void SendChat(const std::string& text, bool isPrivate, const MPFEPlayerDetails* player) override;
  void SendChatW(const std::u16string& text, bool isPrivate, const MPFEPlayerDetails* player) override;
  void LeaveLobby() override { Disconnect(); }
  void LeaveChannel() override;
  void RefreshPlayers() override;
  void ListGamePlayers(const ChannelListEntry* /*entry*/) override {}
  void Poll() override;
  bool ListGames() override { return true; }
  bool JoinGame(const std::u16string& name, const std::u16string& password, const ChannelListEntry* entry) override;
  void GameStarted() override { own_.SetStarted(true); }
  bool Connect() override;
  void Disconnect() override;
  void KickPlayer(const MPFEPlayerDetails*) override {}
  void BanPlayer(const MPFEPlayerDetails*) override {}
  void SetLocked(bool) override {}
  void SetClosed(bool) override {}
  uint32_t GetPlayerCount() override { return data_->PlayerCount(); }

  // The selector's create on the local network: this machine's own lobby
  // becomes a game it hosts.
  bool CreateGame();
  // Runs the own lobby's server alone (while the game start waits).
  void PumpServer();
  bool Connected() const { return connected_; }
  bool Hosting() const { return data_->HostHere(); }
  // The games found on the network, in name order, and the selected one.
  const std::vector<ChannelListEntry>& Games() const { return games_; }
  int32_t Selected() const { return selected_; }
  void Select(int32_t index) { selected_ = index; }
  twnet::LocalLobby& Own() { return own_; }

 private:
  void Handle(const twnet::LobbyEvent& e, bool remote);
  void ListChanged();
  twnet::LobbyConnection& Current() { return remote_.IsOpen() ? remote_ : local_; }

  MPFEChannelData* data_;
  LanLobbySettings settings_;
  twnet::LocalLobby own_;
  twnet::LobbyConnection local_;
  twnet::LobbyConnection remote_;
  bool connected_ = false;
  bool polling_ = false;
  bool joining_ = false;
  bool hasChannel_ = false;
  std::vector<ChannelListEntry> games_;
  int32_t selected_ = -1;
};

}  // namespace lobby
