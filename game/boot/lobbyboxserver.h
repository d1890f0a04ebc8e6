// The lobby box's lobby server: our online service's named channels as a
// connection of the box's server mode. It tells the box it is connected,
// answers the channel-list request with the channels and their member
// counts, opens a channel by name and password (made by its first member,
// who hosts it), and while in a channel polls the service for its members
// and its chat; the host's start record on the channel marks it playing and
// goes after the host's session address, which its members keep.
//
// Contract: main thread, between sessions. The service (logged in) is
// borrowed from the caller, which keeps it while the connection lives. A
// service that stops answering is told once (event 2004) and the
// connection is lost. LOCAL-only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/boot/lobbybox.h"

namespace lobby {
class OnlineService;
}

class ServiceLobbyConnection final : public LobbyBoxConnection {
 public:
  // `account` is the name the service knows this player by; `clock` the
  // milliseconds the polls are paced by (the service is asked at most
  // every `pollMs`).
  ServiceLobbyConnection(lobby::OnlineService* service, std::string account, std::string address,
                         std::function<uint32_t()> clock, uint32_t pollMs = 300);
  bool Live() const override { return !lost_; }
  bool TakeEvent(LobbyBoxEvent* event) override;
  std::u16string Name() const override;
  std::string Address() const override { return address_; }
  bool ConnectToChannel(const std::string& name, const std::string& password) override;
  std::vector<std::pair<uint32_t, std::u16string>> ChannelMembers() const override { return members_; }
  bool ChatOnChannel(uint32_t target, const std::string& bytes) override;
  void LeaveChannel() override;
  void BootOthers() override {}
  void WriteNetEvent(int32_t type, uint32_t userId, const std::string& text) override;

  const std::string& Channel() const { return channel_; }
  // The address this machine hosts a game's session at (told to the
  // members before the start record), and the one the channel's host told.
  void SetSessionAddress(std::string address) { sessionAddress_ = std::move(address); }
  const std::string& HostAddress() const { return hostAddress_; }

 private:
  void Poll();
  void Lose(const std::string& why);
  bool ReadMembers(bool tell);
  // Tells the box the channel joined (4002) and its members (4003).
  void TellJoined();

  lobby::OnlineService* service_;
  std::string account_, address_;
  std::function<uint32_t()> clock_;
  uint32_t pollMs_;
  uint32_t lastPoll_ = 0;
  bool polled_ = false;
  bool lost_ = false;
  std::string channel_;
  std::string sessionAddress_, hostAddress_;
  int64_t lastChat_ = 0;
  std::vector<std::pair<uint32_t, std::u16string>> members_;
  std::deque<LobbyBoxEvent> events_;
};
