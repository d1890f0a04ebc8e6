// The internet lobby layer: the channel of a game reached through the
// online service (lobbyserver). The games are the service's listing (only
// those with this machine's data fingerprints); creating one lists it and
// joins its channel as the host; the members and the channel's texts come
// from the service's channel, each text with its sender as the service
// recorded it from the sender's login token.
//
// Pings: every machine times its own rounds with the service and reports
// that round trip to the channel (the first round, then once every two
// seconds); what goes between a member and the host passes through the
// service, so a member's ping is its round trip plus the host's, shown on
// every machine in the member's record. The host's own record has none.
//
// Contract: main thread; Poll runs once a frame (at most one service round
// every 100 ms) and calls the channel data (borrowed) back with members and
// texts. The service (borrowed) is logged in before Connect. A text reaches
// the channel's reader only from a member of the service's channel, found
// by the id the service lists for the sending login. LOCAL: never game state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/lobby/channeldata.h"
#include "game/lobby/lobbylayer.h"
#include "game/lobby/onlineservice.h"

namespace lobby {

// The texts a failed create or join tells the player.
inline constexpr int32_t kTextGameLocked = 3510;
inline constexpr int32_t kTextGameNeedsName = 3513;
inline constexpr int32_t kTextGameFull = 3511;
// How long a member the host banned stays out of its channel.
inline constexpr uint32_t kBanSeconds = 300;

struct InternetFingerprints {
  std::string infoVersion, dataChecksum, creatureVersion;
};

class InternetLobby : public LayerCommunication {
 public:
  InternetLobby(MPFEChannelData* data, OnlineService* service, InternetFingerprints prints, std::u16string playerName);

  void SendChat(const std::string& text, bool isPrivate, const MPFEPlayerDetails* player) override;
  void SendChatW(const std::u16string& text, bool isPrivate, const MPFEPlayerDetails* player) override;
  void LeaveLobby() override { Disconnect(); }
  void LeaveChannel() override;
  void RefreshPlayers() override;
  void ListGamePlayers(const ChannelListEntry* /*entry*/) override {}
  void Poll() override;
  bool ListGames() override;
  bool JoinGame(const std::u16string& name, const std::u16string& password, const ChannelListEntry* entry) override;
  void GameStarted() override {}
  bool Connect() override;
  void Disconnect() override;
  // The host puts the member out of the service's channel; a ban also
  // keeps it from joining again for kBanSeconds.
  void KickPlayer(const MPFEPlayerDetails* player) override;
  void BanPlayer(const MPFEPlayerDetails* player) override;
  void SetLocked(bool) override {}
  void SetClosed(bool) override {}
  uint32_t GetPlayerCount() override { return data_->PlayerCount(); }

  // A new game of this name, listed at the service with this machine's
  // session address, its channel joined as the host; a password locks it
  // and `maximum` (2..8) players fill it. "\", "/" and ":" in the name
  // become "_" (the listing's lines are split at ":").
  bool CreateGame(const std::u16string& name, const std::string& address, const std::u16string& password = {},
                  int32_t maximum = 8);
  // The text telling why the last create or join failed (0: none told):
  // kTextGameNeedsName, kTextGameLocked or kTextGameFull.
  int32_t LastFailureText() const { return failureText_; }
  // The service's answer to the last refused join (kJoinLocked, kJoinFull,
  // kJoinBanned; -1 none came; 0 nothing refused).
  int32_t LastRefusal() const { return refusal_; }
  // This member was put out of the channel by its host (the service lists
  // it no more): the channel is left here too.
  bool Removed() const { return removed_; }
  const std::vector<ChannelListEntry>& Games() const { return games_; }
  bool Connected() const { return connected_; }
  // Rounds with the service so far (tests wait on them).
  uint32_t Rounds() const { return rounds_; }
  // Polls at once, without the 100 ms spacing.
  void PollNow();
  // How often the measured round trip goes to the service.
  void SetPingReportSpacing(uint32_t ms) { reportSpacing_ = ms; }
  // This machine's last measured round trip with the service (-1: none).
  int32_t RoundTrip() const { return roundTrip_; }

 private:
  bool Enter(const std::u16string& name, const ChannelListEntry& entry, bool host, const std::u16string& password);
  void PutOut(const MPFEPlayerDetails* player, uint32_t banSeconds);
  void ShowPings();

  MPFEChannelData* data_;
  OnlineService* service_;
  InternetFingerprints prints_;
  std::u16string playerName_;
  bool connected_ = false;
  std::string channel_;
  std::vector<OnlineService::Member> members_;
  int64_t lastChat_ = 0;
  uint32_t lastPoll_ = 0;
  uint32_t rounds_ = 0;
  int32_t roundTrip_ = -1;
  bool reported_ = false;
  uint32_t lastReport_ = 0;
  uint32_t reportSpacing_ = 2000;
  std::vector<ChannelListEntry> games_;
  int32_t failureText_ = 0;
  int32_t refusal_ = 0;
  bool removed_ = false;
};

}  // namespace lobby
