// gamepeer's lobby start: the peers meet in a local-network lobby channel
// (peer 0 hosts, the others join in number order), the host chooses the
// map and starts, every team leader's creature package travels over the
// channel, and the lobby's start makes the lock-step session.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/lobby/onlineservice.h"
#include "platform/net/session.h"

struct PeerLobbyOptions {
  int number = 0;
  int players = 2;
  std::string bind;
  uint32_t offset = 0;
  std::vector<std::string> peers;
  std::string maps;      // the folder with localmaps.txt and the map files
  std::string mapServer; // the online service a missing map is fetched from (empty: none)
  std::string mindFile;  // this peer's creature mind (the package's block 1)
  std::vector<uint8_t> sessionData;
  uint32_t idle = 100;
  // The start is expected to be called off (a member lacks the map): the
  // run ends once the channel's notices say so, with no session.
  bool expectCancel = false;
  // The internet lobby (the online service at `url`) in place of the local
  // network's: the account, its password's file (never the command line),
  // a clan this member founds with `clanMind` as its stored creature and
  // plays for, and the host's wait for team `awaitClanTeam`'s clan before
  // it starts (0: none).
  std::string url, account, passwordFile, clan, clanMind;
  int32_t awaitClanTeam = 0;
  // A member joins only once this file exists (empty: at once).
  std::string joinAfter;
};

struct PeerLobbyResult {
  std::unique_ptr<TWSession> session;
  // Team t's creature package (teams 1..4); team t plays as game player t - 1.
  std::array<std::vector<uint8_t>, 5> creatures{};
  std::string error;
  // The kinds of the channel's notices, in the order they came.
  std::vector<int32_t> notices;
  bool cancelled = false;
  // The host's character file as it came in the game room (server list).
  std::vector<uint8_t> hostCharacterFile;
  // The host's start record as it came (older lobby boxes), not yet read.
  std::vector<uint8_t> startRecord;
  // The internet lobby's service, still logged in (null elsewhere), the
  // login's answer, and the session's members' service ids in order.
  std::unique_ptr<lobby::OnlineService> service;
  int32_t login = lobby::kLoginOk;
  std::vector<uint32_t> memberIds;
};

// Runs the lobby up to the session's start (every member joined). The
// session's start event has been taken.
PeerLobbyResult RunPeerLobby(const PeerLobbyOptions& options, const TWNetUser& user, const std::u16string& name);
// The same start through the internet lobby at `options.url`: logs in (a
// refusal ends the run with `login` set), peer 0 lists its game there and
// hosts its channel, the others join it from the listing. `user` gets this
// account's service id.
PeerLobbyResult RunPeerInternet(const PeerLobbyOptions& options, TWNetUser* user, const std::u16string& name);
// An intruder of the internet game `game` with other data: logs in, lists
// the games (its data's listing lacks the game), joins the game's channel
// by its name and says who it is (the host puts it out for its data), joins
// again and says nothing (the host bans it once ten seconds are over), and
// tries once more (refused while the ban lasts). One line per step.
std::string RunPeerIntruder(const PeerLobbyOptions& options, const std::string& game);
// As a member of the older lobby box's own lobby at `host`: joins its
// channel, tells its maps, takes the host's start record from the channel's
// chat and joins the host's session. The session's start event has been taken.
PeerLobbyResult RunPeerOlderLobby(const PeerLobbyOptions& options, const TWNetUser& user, const std::u16string& name,
                                  const std::string& host);
// As a joiner of a game listed in the server-list lobby box on the online
// service at `url`: logs in (the password read from `passwordFile`, never
// taken on the command line), joins the first listed game, tells its maps,
// takes the host's start record, sends its character file and takes the
// host's, then joins the host's session with the ids the service gave the
// game room's members. `user` gets this account's service id. The session's
// start event has been taken.
PeerLobbyResult RunPeerServerList(const PeerLobbyOptions& options, TWNetUser* user, const std::string& url,
                                  const std::string& account, const std::string& passwordFile);
// As a member of the first named channel the lobby server at `url` lists
// (the lobby box's server mode): logs in as with the server list, joins the
// channel, tells its maps, takes the host's session address and start
// record from the channel's chat and joins the host's session. The
// session's start event has been taken.
PeerLobbyResult RunPeerLobbyServer(const PeerLobbyOptions& options, TWNetUser* user, const std::string& url,
                                   const std::string& account, const std::string& passwordFile);
