/*
 * Takes one scripted player through a game lobby up to the point where its network session starts.
 * The LAN and internet runs wire a lobby data object to a transport layer, a map source and a
 * start handler, then share RunChannel, whose frames let the lobby call that handler back to make
 * the session. Three other runs speak a lobby protocol directly: they tell their maps, wait for
 * the host's start record, then create the session and wait for its start event. One more run
 * checks how a game puts out and bans a member, and returns text. The others return a result in
 * which a session is left only when the start succeeded, and error says what stopped it otherwise.
 */
#include "peerlobby.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "game/boot/lobbyboxserver.h"
#include "game/lobby/channelmaps.h"
#include "game/lobby/filetransfer.h"
#include "game/lobby/fingerprints.h"
#include "game/lobby/gamelistingkit.h"
#include "game/core/local/widetext.h"
#include "game/lobby/internetlobbylayer.h"
#include "game/lobby/lanlobbylayer.h"
#include "game/lobby/lobbyboxes.h"
#include "game/lobby/onlinedatabase.h"
#include "game/lobby/onlineservice.h"
#include "platform/net/lanlobby.h"
#include "platform/win/clock.h"
#include "platform/win/threads.h"
#include "platform/win/wide.h"

namespace {

// Links the lobby's start sequence to the result. CreateSession fills result_->session and
// WaitForStart then waits on it, so the two work only in that order. The object borrows the
// options, the user and the result, which must all outlive it.
class PeerGameStart : public lobby::ChannelGameStart {
 public:
  PeerGameStart(const PeerLobbyOptions& o, const TWNetUser& user, PeerLobbyResult* result)
      : o_(o), user_(user), result_(result) {}
  void SetLan(lobby::ZVLan* lan) { lan_ = lan; }

  // A null address makes this peer the session's host; otherwise it connects to the address given.
  // False means no session was made, with the reason left in result_->error.
  bool CreateSession(const std::string* address, const std::vector<lobby::SessionPlayer>& members,
                     const std::vector<uint8_t>& /*sessionData*/) override {
    TWSessionCreateInfo info;
    info.host = address == nullptr;
    if (address != nullptr) info.address = *address;
    info.settings.bindAddress = o_.bind;
    info.settings.portOffset = o_.offset;
    info.settings.idlePeriod = o_.idle;
    info.settings.connectTimeout = 60000;
    info.settings.startTimeout = 240000;
    // The peers' own start data (their land and debug tools), alike everywhere.
    info.sessionData = o_.sessionData;
    // Kept beyond the session's creation because RunPeerInternet reads the user ids back through
    // Members() once the run is over.
    members_ = members;
    for (const lobby::SessionPlayer& m : members) {
      // Names are cut to 48 characters and pushed together with their id, so entry i of both lists
      // is the same player. Shorter names pass unchanged.
      info.memberNames.push_back(m.name.substr(0, 48));
      info.memberIds.push_back(m.userId);
    }
    result_->session = TWSession::Create(user_, info, &result_->error);
    return result_->session != nullptr;
  }
  // Without a bind address the loopback address is given out, which suits only peers on the same
  // machine.
  std::string SessionAddress() override { return o_.bind.empty() ? "127.0.0.1" : o_.bind; }
  // Waits up to 240 seconds for the session's start event. Without a session the loop is skipped
  // and the call fails at once.
  bool WaitForStart() override {
    const uint32_t start = platform::GetTickCount();
    // The unsigned difference stays right when the tick counter wraps: from 4294967290 to 10 it
    // gives 16.
    while (result_->session && platform::GetTickCount() - start < 240000) {
      TWSessionEvent e;
      // Queued events are emptied before the connection is tested, so a start that arrived just
      // ahead of a disconnect still counts. Events of other kinds are dropped.
      while (result_->session->PopEvent(&e))
        if (e.type == kNetEventSessionStart) return true;
      if (result_->session->IsDisconnected()) break;
      // The host's lobby still relays the start to the members meanwhile.
      if (lan_ != nullptr) lan_->PumpServer();
      result_->session->WaitForInput(10);
    }
    result_->error = "the session did not start";
    return false;
  }
  void SetSessionPlayers(const std::vector<lobby::SessionPlayer>&,
                         const std::array<std::vector<uint8_t>, lobby::kTeamCount>& creatures) override {
    // Copied by team index, so the result's creature table needs at least kTeamCount entries.
    for (size_t t = 0; t < creatures.size(); ++t) result_->creatures[t] = creatures[t];
  }
  // There is no front end to return to here. The flag makes RunChannel's next frame return false,
  // which ends whichever wait is running.
  void ReturnToFrontEnd() override { failed_ = true; }
  std::vector<uint8_t> LocalCreaturePackage() override {
    return lobby::CreaturePackage::FromMindFile(o_.mindFile, {}, {}, 0.0f).Build();
  }
  bool Failed() const { return failed_; }
  const std::vector<lobby::SessionPlayer>& Members() const { return members_; }

 private:
  std::vector<lobby::SessionPlayer> members_;
  const PeerLobbyOptions& o_;
  const TWNetUser& user_;
  PeerLobbyResult* result_;
  // Stays null in the internet run, where WaitForStart then has no LAN server to pump.
  lobby::ZVLan* lan_ = nullptr;
  bool failed_ = false;
};

// Counts the waiting players and every team, team 0 included, so that the host can notice players
// who have no seat yet.
size_t MemberCount(lobby::MPFEChannelData& data) {
  size_t n = data.Waiting().size();
  for (int t = 0; t < lobby::kTeamCount; ++t) n += data.Team(t).size();
  return n;
}


// The longest the lobby may take up to the session's start: three
// sanitized machines on a loaded two-core machine are slow to meet.
constexpr uint32_t kLobbyRunMs = 400000;

// What differs between the lobbies: how the host opens its game, how a
// member finds the game it joins, and what else the host waits for.
struct ChannelRoute {
  // Called only by peer 0, the host; the other peers use find. The layer must be set for both, as
  // it is polled until a channel is entered and does the joining.
  std::function<bool()> create;
  // Peer k's game once it lists k players (false: not yet).
  std::function<bool(lobby::ChannelListEntry*)> find;
  lobby::LayerCommunication* layer = nullptr;
  // Optional further condition, asked only once all players sit in their teams.
  std::function<bool()> hostReady;
  // Optional, and called once, in the first frame where the local player has a team above 0.
  std::function<void(lobby::MPFEChannelData&)> placed;
};

// The channel's run up to the session's start, alike for every lobby.
void RunChannel(const PeerLobbyOptions& o, lobby::MPFEChannelData& data, PeerGameStart& start,
                const ChannelRoute& route, PeerLobbyResult& result) {
  // The whole run shares this one starting time, so a slow meeting leaves less time for the steps
  // after it.
  const uint32_t began = platform::GetTickCount();
  bool placed = false;
  // One round of the lobby: advance it, answer its notices, sleep. It returns false when the time
  // is used up or the start handler has failed, and each wait below ends on that.
  auto frame = [&] {
    data.SetNow(platform::GetTickCount());
    if (data.InChannel())
      data.Update();
    else
      route.layer->Poll();
    // The local player may not exist yet, hence the null test before the team is read. The flag
    // keeps later frames from calling placed again.
    if (!placed && route.placed && data.GetLocalPlayer() != nullptr && data.GetLocalPlayer()->team > 0) {
      placed = true;
      route.placed(data);
    }
    // Nobody sits at this lobby, so each notice is recorded and answered with yes. The kind is
    // copied first, and the loop relies on the answer taking the front notice off the queue.
    while (!data.Notices().empty()) {
      const int32_t kind = data.Notices().front().kind;
      result.notices.push_back(kind);
      if (kind == lobby::kNoticeStartCancelled || kind == lobby::kNoticeCannotTakePart) result.cancelled = true;
      data.AnswerNotice(lobby::kAnswerYes);
    }
    platform::Sleep(5);
    return platform::GetTickCount() - began < kLobbyRunMs && !start.Failed();
  };
  // Asks the condition before running a frame, so one that already holds costs no time. Callers
  // must check for false, which means that the deadline passed or the start failed.
  auto until = [&](const std::function<bool()>& done) {
    while (!done())
      if (!frame()) return false;
    return true;
  };
  // Waits for a few rounds of the lobby, so what was sent has gone out.
  auto settle = [&] {
    // The lobby goes on running during these 1.5 seconds, which a plain sleep would not allow.
    const uint32_t from = platform::GetTickCount();
    until([&] { return platform::GetTickCount() - from > 1500; });
  };
  bool ok = true;
  if (o.number == 0) {
    // The total and the team sizes must both fit. With three players, a total of 3 and exactly one
    // player in each of teams 1, 2 and 3 leaves nobody waiting and nobody in team 0.
    ok = route.create() && until([&] {
      if (MemberCount(data) != static_cast<size_t>(o.players)) return false;
      for (int t = 1; t <= o.players; ++t)
        if (data.Team(t).size() != 1) return false;
      return !route.hostReady || route.hostReady();
    });
    if (ok) {
      // The last member's team list and the map reach everyone before the start.
      settle();
      data.ChooseMap(1);
      settle();
      data.StartGame();
      // When a cancellation is expected it ends the wait as a success, and the block after the
      // branches then decides what the outcome was.
      ok = until([&] { return data.Started() || (o.expectCancel && result.cancelled); });
    }
  } else {
    lobby::ChannelListEntry entry;
    // The steps depend on each other from left to right: find fills the entry, JoinGame uses it,
    // and the wait for the start begins only after a successful join.
    ok = until([&] { return route.find(&entry); }) && route.layer->JoinGame(entry.name, {}, &entry) &&
         until([&] { return data.Started() || (o.expectCancel && result.cancelled); });
  }
  if (o.expectCancel && ok && !data.Started()) {
    // Called off: nobody may go on into a session afterwards.
    const uint32_t after = platform::GetTickCount();
    // Frames run for 3 more seconds so that a late start has the chance to show itself. Running
    // out of time without one is the good outcome here, so the return value is not used.
    until([&] { return data.Started() || platform::GetTickCount() - after > 3000; });
    // Both outcomes leave an error text and no session, so a caller that expects the cancellation
    // has to tell them apart by the text.
    if (data.Started()) result.error = "a session started after the start was called off";
    else result.error = "the start was called off";
    result.session.reset();
    return;
  }
  // A more exact reason, such as the one CreateSession stored, is kept.
  if (!ok && result.error.empty()) result.error = "the lobby's start did not finish";
  // CreateSession may have succeeded before WaitForStart gave up. Dropping the session keeps the
  // rule that a session in the result has started.
  if (!ok) result.session.reset();
}

// Returns the first line without its line feed. Binary mode leaves the other bytes as they are, so
// a carriage return would become part of the password. A file that cannot be opened gives an empty
// string.
std::string ReadPassword(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string password;
  std::getline(in, password);
  return password;
}

// Reads the fingerprints from the working directory, so the process must run in the game's data
// folder. The data print goes out twice: as text for the lobby's comparison and as a number for
// SetChecksums.
lobby::InternetFingerprints PrintsHere(uint64_t* data) {
  const lobby::DataFingerprints prints = lobby::ReadDataFingerprints(".");
  *data = prints.data;
  return {std::to_string(prints.infoVersion), std::to_string(prints.data), std::to_string(prints.creatureVersion)};
}

// The clan's creature this player stored in the clan's store.
class ServiceClanStore final : public lobby::ChannelClanStore {
 public:
  ServiceClanStore(lobby::OnlineService* service, std::string account)
      : service_(service), account_(std::move(account)) {}
  // Fetches the stored text for the clan and this account, then unpacks it for the same clan id. A
  // failed fetch and text that does not unpack give the caller the same answer, kClanCreatureNone.
  int32_t ClanCreature(uint32_t clanId, std::vector<uint8_t>* package) override {
    std::string stored;
    if (!service_->ClanCreature(clanId, account_, &stored)) return lobby::kClanCreatureNone;
    return lobby::CreatureDatabase::StoredPackage(stored, clanId, package) ? lobby::kClanCreatureFound
                                                                          : lobby::kClanCreatureNone;
  }

 private:
  lobby::OnlineService* service_;
  std::string account_;
};

}  // namespace

// Runs one LAN peer. The lobby, maps and start handler are handed over as pointers to locals, so
// they must all stay in this scope until RunChannel returns.
PeerLobbyResult RunPeerLobby(const PeerLobbyOptions& o, const TWNetUser& user, const std::u16string& name) {
  PeerLobbyResult result;
  lobby::MPFEChannelData data;
  lobby::FolderMapSource maps(o.maps);
  std::unique_ptr<lobby::OnlineService> mapServer;
  // The map server is optional and is used here without a login. Without it the map source has
  // only its folder.
  if (!o.mapServer.empty()) {
    mapServer = std::make_unique<lobby::OnlineService>(o.mapServer);
    maps.SetFetcher([&](const lobby::FolderMapSource::Map& m, std::vector<uint8_t>* bytes) {
      return mapServer->DownloadMap(m.file, bytes);
    });
  }
  PeerGameStart start(o, user, &result);
  lobby::LanLobbySettings s;
  s.bindAddress = o.bind;
  s.portOffset = o.offset;
  s.peers = o.peers;
  s.machineName = name + u"'s game";
  s.playerName = name;
  s.userId = user.GetId();
  lobby::ZVLan lan(&data, s);
  // The host's start handler needs the LAN layer, because it must go on pumping the lobby server
  // while it waits for its own session.
  start.SetLan(&lan);
  data.SetLayer(&lan);
  data.SetMaps(&maps);
  data.SetGameStart(&start);
  data.SetLocalUser(name, user.GetId(), user.GetId());
  // The peer's number is part of the name, so peers that share a maps folder write apart: number 2
  // uses start-2.dat.
  data.SetStartFile(o.maps + "/start-" + std::to_string(o.number) + ".dat");
  // Connecting comes after the wiring, so the lobby data already has its maps, start handler and
  // local user when the layer opens.
  if (!lan.Connect()) {
    result.error = "the own lobby could not be opened";
    return result;
  }
  ChannelRoute route;
  route.layer = &lan;
  route.create = [&] { return lan.CreateGame(); };
  // Peer k joins once the host's game lists k players, so teams follow numbers.
  route.find = [&](lobby::ChannelListEntry* entry) {
    for (const auto& g : lan.Games())
      if (g.players == static_cast<uint32_t>(o.number)) {
        *entry = g;
        return true;
      }
    return false;
  };
  RunChannel(o, data, start, route, result);
  return result;
}

PeerLobbyResult RunPeerInternet(const PeerLobbyOptions& o, TWNetUser* user, const std::u16string& name) {
  PeerLobbyResult result;
  // The service belongs to the result, so it lives on after this function for the caller. The
  // reference below stays valid because the object itself does not move when the result does.
  result.service = std::make_unique<lobby::OnlineService>(o.url);
  lobby::OnlineService& service = *result.service;
  result.login = service.Login(o.account, ReadPassword(o.passwordFile));
  if (result.login != lobby::kLoginOk) {
    result.error = "the online service refused the login";
    return result;
  }
  // The id is known only after the login and must be set before the user is used below, since the
  // lobby and the session both name the player by it.
  user->SetId(service.UserId());
  uint64_t dataPrint = 0;
  const lobby::InternetFingerprints prints = PrintsHere(&dataPrint);
  lobby::MPFEChannelData data;
  lobby::FolderMapSource maps(o.maps);
  maps.SetFetcher([&](const lobby::FolderMapSource::Map& m, std::vector<uint8_t>* bytes) {
    return service.DownloadMap(m.file, bytes);
  });
  PeerGameStart start(o, *user, &result);
  lobby::InternetLobby inet(&data, &service, prints, name);
  ServiceClanStore clans(&service, o.account);
  data.SetLayer(&inet);
  data.SetMaps(&maps);
  data.SetGameStart(&start);
  data.SetClanStore(&clans);
  data.SetLocalUser(name, user->GetId(), user->GetId());
  data.SetChecksums(dataPrint, 0);
  data.SetStartFile(o.maps + "/start-" + std::to_string(o.number) + ".dat");
  if (!inet.Connect()) {
    result.error = "the internet lobby could not be reached";
    return result;
  }
  int64_t clanId = 0;
  // The clan and its creature are made before any game is joined, so the creature can already be
  // fetched when the clan is set on the team.
  if (!o.clan.empty()) {
    // A clan of this member's own, its creature stored there before the game.
    std::ifstream in(o.clanMind, std::ios::binary);
    const std::vector<uint8_t> mind{std::istreambuf_iterator<char>(in), {}};
    const std::string details[3] = {"founded for the game", "", ""};
    lobby::CreaturePackage package;
    package.mind = mind;
    // The tests run in order: an empty or unreadable mind file stops the run before a clan is
    // founded, and the creature is stored under the id CreateClan returned.
    if (mind.empty() || !service.CreateClan(o.clan, details, &clanId) ||
        !service.StoreClanCreature(static_cast<uint32_t>(clanId),
                                   lobby::CreatureDatabase::CommandText(static_cast<uint32_t>(clanId), package.Build()))) {
      result.error = "the clan and its creature were not made";
      return result;
    }
  }
  ChannelRoute route;
  route.layer = &inet;
  route.create = [&] { return inet.CreateGame(name + u"'s game", o.bind); };
  uint32_t lastList = 0;
  route.find = [&](lobby::ChannelListEntry* entry) {
    // The file's mere existence is the signal to go on; its contents are not read. It is tried
    // again in each frame until it appears.
    if (!o.joinAfter.empty() && !std::ifstream(o.joinAfter)) return false;
    // Frames come about every 5 milliseconds, so this holds the requests to the service down to
    // one per 200 milliseconds at most.
    if (platform::GetTickCount() - lastList < 200) return false;
    lastList = platform::GetTickCount();
    if (!inet.ListGames()) return false;
    // Only an exact count matches: peer 2 takes a game that lists two players, not one that lists
    // one or three. That keeps the peers joining in the order of their numbers.
    for (const auto& g : inet.Games())
      if (g.players == static_cast<uint32_t>(o.number)) {
        *entry = g;
        return true;
      }
    return false;
  };
  // Makes the host hold back the start until the given team shows a clan, as a clan is set only
  // after its member has a team.
  if (o.awaitClanTeam > 0)
    route.hostReady = [&] { return data.TeamClan(o.awaitClanTeam) != 0; };
  // The clan is set from the placed callback because the member must have a team first.
  if (clanId != 0)
    route.placed = [&](lobby::MPFEChannelData& d) { d.SetClan(static_cast<uint32_t>(clanId), platform::AnsiToWide(o.clan)); };
  RunChannel(o, data, start, route, result);
  // The list is empty if the run ended before the lobby asked for a session.
  for (const lobby::SessionPlayer& m : start.Members()) result.memberIds.push_back(m.userId);
  return result;
}

// Joins a named game twice, first with its data told and then silently, and returns one line of
// text per step. A step that fails ends the run with the lines gathered so far.
std::string RunPeerIntruder(const PeerLobbyOptions& o, const std::string& game) {
  lobby::OnlineService service(o.url);
  const int32_t login = service.Login(o.account, ReadPassword(o.passwordFile));
  if (login != lobby::kLoginOk) return "login " + std::to_string(login) + "\n";
  std::string told;
  uint64_t dataPrint = 0;
  const lobby::InternetFingerprints prints = PrintsHere(&dataPrint);
  lobby::MPFEChannelData data;
  lobby::InternetLobby inet(&data, &service, prints, platform::AnsiToWide(o.account));
  data.SetLayer(&inet);
  data.SetLocalUser(platform::AnsiToWide(o.account), service.UserId(), service.UserId());
  data.SetChecksums(dataPrint, 0);
  if (!inet.Connect()) return "no listing\n";
  bool listed = false;
  for (const auto& g : inet.Games()) listed = listed || g.name == platform::AnsiToWide(game);
  told += listed ? "listed\n" : "not listed\n";
  const uint32_t began = platform::GetTickCount();
  auto inTime = [&] { return platform::GetTickCount() - began < kLobbyRunMs; };
  // Joined by its name, saying who it is with this machine's data.
  lobby::ChannelListEntry entry;
  entry.name = platform::AnsiToWide(game);
  if (!inet.JoinGame(entry.name, {}, &entry)) return told + "not joined\n";
  // Put out either way: the service lists it no more, or its host's kick
  // message (W) reached it first and it left the channel itself.
  while (!inet.Removed() && data.InChannel() && inTime()) {
    data.SetNow(platform::GetTickCount());
    data.Update();
    platform::Sleep(20);
  }
  // Either sign counts as put out; the loop above ends on the same two, or on the deadline, which
  // gives the other answer.
  told += inet.Removed() || !data.InChannel() ? "put out\n" : "stayed\n";
  // Joined again, saying nothing: banned once the newcomer's time is over.
  // Its stay counts from before it asks to join: no machine sees the join
  // sooner, so a host that keeps the wait bans it no earlier than that.
  const uint32_t joined = platform::GetTickCount();
  // This join goes straight to the service and not through the lobby object, so nothing is sent to
  // say who joined.
  if (!service.JoinChannel(game, false)) return told + "not joined again\n";
  bool here = true;
  while (here && inTime()) {
    platform::Sleep(200);
    std::vector<lobby::OnlineService::Member> members;
    // A failed query says nothing about membership, so it is tried again and not taken as a
    // removal.
    if (!service.Members(game, &members)) continue;
    here = std::any_of(members.begin(), members.end(), [&](const auto& m) { return m.userId == service.UserId(); });
  }
  // Removal is noticed only at the next poll, so the measured stay can be somewhat longer than the
  // real one, never shorter.
  const uint32_t stayed = platform::GetTickCount() - joined;
  told += here ? "never banned\n" : stayed >= lobby::kIdentifyWaitMs ? "banned after the wait\n" : "banned early\n";
  int32_t refusal = 0;
  told += service.JoinChannel(game, false, {}, &refusal) ? "joined while banned\n"
                                                          : "refused " + std::to_string(refusal) + "\n";
  return told;
}

// Joins a host by its address over a bare LobbyConnection and does the start by hand. One limit of
// 240 seconds covers connecting, the start record and the session's start together.
PeerLobbyResult RunPeerOlderLobby(const PeerLobbyOptions& o, const TWNetUser& user, const std::u16string& name,
                                  const std::string& host) {
  PeerLobbyResult result;
  // The offset is clamped so that the port fits 16 bits: an offset of 70000 gives port 65535 and
  // does not wrap round to a low one.
  const uint16_t port = static_cast<uint16_t>(twnet::kLobbyPort + std::min<uint32_t>(o.offset, 65535u - twnet::kLobbyPort));
  const uint32_t began = platform::GetTickCount();
  auto inTime = [&] { return platform::GetTickCount() - began < 240000; };
  twnet::LobbyConnection c;
  while (!c.Open(o.bind, host, port, user.GetId(), name, 3000)) {
    if (!inTime()) {
      result.error = "the host's lobby could not be reached";
      return result;
    }
    platform::Sleep(200);
  }
  lobby::FolderMapSource maps(o.maps);
  std::vector<std::string> files;
  for (const lobby::FolderMapSource::Map& m : maps.Maps()) files.push_back(m.file);
  const std::string have = lobby::HaveMapText(files);
  bool told = false;
  std::string start;
  while (start.empty() && inTime()) {
    c.Poll();
    // The maps are told once, after the member list has arrived. A failed send leaves told false,
    // so the next round tries again.
    if (!told && !c.Members().empty()) {
      told = c.Chat(twnet::kLobbyEveryone, reinterpret_cast<const uint8_t*>(have.data()),
                    static_cast<uint32_t>(have.size()));
    }
    while (!c.Events().empty()) {
      // The event is copied before it is popped, since a reference to the front would dangle.
      const twnet::LobbyEvent e = c.Events().front();
      c.Events().pop_front();
      if (e.type == twnet::LobbyEvent::kClosed || e.type == twnet::LobbyEvent::kRemoteGone) {
        result.error = "the host's lobby closed";
        return result;
      }
      // The start record from the lobby's owner (listed last) alone.
      const std::string text(e.data.begin(), e.data.end());
      const std::string prefix = "@@@GSS\\";
      if (e.type == twnet::LobbyEvent::kChat && !c.Members().empty() && e.userId == c.Members().back().first &&
          text.rfind(prefix, 0) == 0)
        start = text.substr(prefix.size());
    }
    platform::Sleep(5);
  }
  std::vector<uint8_t> record;
  // The text must decode to exactly 1068 bytes. A wait that ended without any text is turned away
  // here as well.
  if (!ChatBase64Decode(start, &record) || record.size() != 1068) {
    result.error = "no start record came from the host";
    return result;
  }
  result.startRecord = record;
  TWSessionCreateInfo info;
  info.host = false;
  info.address = host;
  info.settings.bindAddress = o.bind;
  info.settings.portOffset = o.offset;
  info.settings.idlePeriod = o.idle;
  info.settings.connectTimeout = 60000;
  info.settings.startTimeout = 240000;
  // The channel's members, the host first, as the host lists its players.
  std::vector<std::pair<uint32_t, std::u16string>> members = c.Members();
  // Moves the last member to the front: b, c, host becomes host, b, c. The list is not empty here,
  // because a start is accepted only with members present and the connection has not been polled
  // since.
  std::rotate(members.begin(), members.end() - 1, members.end());
  for (const auto& [id, member] : members) {
    info.memberIds.push_back(id);
    info.memberNames.push_back(member.substr(0, 48));
  }
  result.session = TWSession::Create(user, info, &result.error);
  while (result.session && inTime()) {
    TWSessionEvent e;
    while (result.session->PopEvent(&e))
      if (e.type == kNetEventSessionStart) return result;
    if (result.session->IsDisconnected()) break;
    // The lobby connection is still served while the session comes up.
    c.Poll();
    result.session->WaitForInput(10);
  }
  result.session.reset();
  if (result.error.empty()) result.error = "the session did not start";
  return result;
}

// Finds a game through the service's listing, enters its room, and swaps start record and
// character files there before it connects. The password is read here so that a missing file gets
// its own error.
PeerLobbyResult RunPeerServerList(const PeerLobbyOptions& o, TWNetUser* user, const std::string& url,
                                  const std::string& account, const std::string& passwordFile) {
  PeerLobbyResult result;
  std::ifstream in(passwordFile, std::ios::binary);
  std::string password;
  std::getline(in, password);
  // A last line without a line feed still reads well, so this catches a missing or empty file. A
  // blank first line passes as an empty password.
  if (!in && password.empty()) {
    result.error = "the password file could not be read";
    return result;
  }
  lobby::OnlineService service(url);
  if (service.Login(account, password) != lobby::kLoginOk) {
    result.error = "the online service refused the login";
    return result;
  }
  user->SetId(service.UserId());
  const lobby::DataFingerprints prints = lobby::ReadDataFingerprints(".");
  lobby::ServiceListingKit kit(&service,
                               lobby::ServiceListingKit::Prints{std::to_string(prints.infoVersion),
                                                                std::to_string(prints.data),
                                                                std::to_string(prints.creatureVersion)},
                               account, o.bind);
  std::vector<lobby::KitServer> listed;
  // The callbacks are set before the listing starts, so no early entry is missed. Only added games
  // that are still staging are kept.
  kit.onListing = [&](int32_t kind, const lobby::KitServer& server) {
    if (kind == lobby::kKitListAdd && server.staging) listed.push_back(server);
  };
  bool entered = false;
  // Only a successful join of the game room counts, and once seen it stays set whatever later
  // answers say.
  kit.onJoinRoom = [&](int32_t room, bool ok, const std::string&) { entered |= room == lobby::kKitGameRoom && ok; };
  const uint32_t began = platform::GetTickCount();
  auto inTime = [&] { return platform::GetTickCount() - began < 240000; };
  kit.JoinTitleRoom();
  kit.StartListing();
  while (listed.empty() && inTime()) {
    kit.Process();
    platform::Sleep(50);
  }
  if (listed.empty()) {
    result.error = "no game was listed";
    return result;
  }
  // A copy, because later listing callbacks may still grow the vector and move its elements. Its
  // host address is needed again for the session.
  const lobby::KitServer game = listed.front();
  kit.StopListing();
  kit.JoinStagingRoom(game, "");
  while (!entered && inTime()) {
    kit.Process();
    platform::Sleep(20);
  }
  if (!entered) {
    result.error = "the listed game could not be joined";
    return result;
  }
  lobby::FolderMapSource maps(o.maps);
  std::vector<std::string> files;
  for (const lobby::FolderMapSource::Map& m : maps.Maps()) files.push_back(m.file);
  kit.SendRoom(lobby::HaveMapText(files));

  std::vector<uint8_t> record;
  lobby::CharacterFileReceiver files_in;
  bool sent = false;
  // The loop needs both directions done: the own file sent, which happens only after the start
  // record came, and the other side's file complete.
  while (inTime() && !(sent && files_in.AllComplete(1))) {
    kit.Process();
    for (const auto& [from, text] : kit.ReadRoom()) {
      if (from == account) continue;
      if (text.rfind(lobby::kKitStartPrefix, 0) == 0) {
        // The size of the prefix array includes its terminating zero, hence the minus one: a
        // prefix of 7 characters has size 8. This works only while the constant is an array and
        // not a pointer.
        if (!ChatBase64Decode(text.substr(sizeof lobby::kKitStartPrefix - 1), &record) || record.size() != 1068) {
          result.error = "the host's start record was damaged";
          return result;
        }
        continue;
      }
      std::u16string status;
      // Files are collected under the sender's wide name, and the lookup after the loop must
      // convert the nick in the same way to find them.
      files_in.Receive(platform::AnsiToWide(from), text, &status);
    }
    if (!record.empty() && !sent) {
      // The own character file (this peer's mind file, or a stand-in).
      std::vector<uint8_t> own;
      if (!o.mindFile.empty()) {
        std::ifstream mind(o.mindFile, std::ios::binary);
        own.assign(std::istreambuf_iterator<char>(mind), {});
      }
      // A missing, empty or unreadable mind file is replaced by 64 equal bytes, so there is always
      // something to send.
      if (own.empty()) own.assign(64, 'p');
      const std::string file = lobby::CharacterFileText(own);
      // The size announced is that of the encoded text, not of the raw bytes. If this or a later
      // send fails, sent stays false and the next round starts again from the size.
      sent = kit.SendRoom("@@@FDS\\" + std::to_string(file.size()));
      // The last chunk is whatever remains: with chunks of 100, a text of 250 characters would go
      // out as 100, 100 and 50.
      for (size_t at = 0; sent && at < file.size(); at += lobby::kCharacterChunk)
        sent = kit.SendRoom(lobby::kCharacterChunkPrefix + file.substr(at, lobby::kCharacterChunk));
      sent = sent && kit.SendRoom("@@@FDF");
    }
    platform::Sleep(20);
  }
  if (record.empty() || !files_in.AllComplete(1)) {
    result.error = "no start record and character file came from the host";
    return result;
  }
  result.startRecord = record;
  for (const auto& [id, nick] : kit.RoomMemberIds()) {
    // The own entry and members without a file give null and are passed over; a file that is there
    // but does not read ends the run.
    const std::string* f = nick == account ? nullptr : files_in.File(platform::AnsiToWide(nick));
    if (f != nullptr && !lobby::ReadCharacterFileText(*f, &result.hostCharacterFile)) {
      result.error = "the host's character file was damaged";
      return result;
    }
  }
  TWSessionCreateInfo info;
  info.host = false;
  info.address = game.Text("hostaddress", "");
  info.settings.bindAddress = o.bind;
  info.settings.portOffset = o.offset;
  info.settings.idlePeriod = o.idle;
  info.settings.connectTimeout = 60000;
  info.settings.startTimeout = 240000;
  // The game room's members in the service's order, as the host lists them.
  for (const auto& [id, nick] : kit.RoomMemberIds()) {
    info.memberIds.push_back(id);
    info.memberNames.push_back(platform::AnsiToWide(nick).substr(0, 48));
  }
  result.session = TWSession::Create(*user, info, &result.error);
  while (result.session && inTime()) {
    TWSessionEvent e;
    while (result.session->PopEvent(&e))
      if (e.type == kNetEventSessionStart) return result;
    if (result.session->IsDisconnected()) break;
    kit.Process();
    result.session->WaitForInput(10);
  }
  result.session.reset();
  if (result.error.empty()) result.error = "the session did not start";
  return result;
}

// Does the same start over the lobby server's channel events: takes a listed channel, tells its
// maps, and waits for the host's record and address.
PeerLobbyResult RunPeerLobbyServer(const PeerLobbyOptions& o, TWNetUser* user, const std::string& url,
                                   const std::string& account, const std::string& passwordFile) {
  PeerLobbyResult result;
  std::ifstream in(passwordFile, std::ios::binary);
  std::string password;
  std::getline(in, password);
  if (!in && password.empty()) {
    result.error = "the password file could not be read";
    return result;
  }
  lobby::OnlineService service(url);
  if (service.Login(account, password) != lobby::kLoginOk) {
    result.error = "the online service refused the login";
    return result;
  }
  user->SetId(service.UserId());
  const uint32_t began = platform::GetTickCount();
  auto inTime = [&] { return platform::GetTickCount() - began < 240000; };
  ServiceLobbyConnection c(&service, account, url, [] { return platform::GetTickCount(); }, 100);
  // The first channel the lobby server lists.
  std::string channel;
  // The list is asked for again in each round until a channel is named, so a game that opens late
  // is still found. A lost connection ends the wait early.
  while (channel.empty() && inTime() && c.Live()) {
    c.WriteNetEvent(kLobbyNetListChannels, service.UserId(), {});
    LobbyBoxEvent e;
    while (c.TakeEvent(&e))
      if (e.type == 4001 && !e.channels.empty()) channel = e.channels.front().name;
    if (channel.empty()) platform::Sleep(200);
  }
  if (channel.empty() || !c.ConnectToChannel(channel, {})) {
    result.error = "no channel of the lobby server was joined";
    return result;
  }
  lobby::FolderMapSource maps(o.maps);
  std::vector<std::string> files;
  for (const lobby::FolderMapSource::Map& m : maps.Maps()) files.push_back(m.file);
  // Unlike the older lobby's run, a failed send is not tried again but ends the run.
  if (!c.ChatOnChannel(0, lobby::HaveMapText(files))) {
    result.error = "the maps were not told";
    return result;
  }
  std::vector<uint8_t> record;
  while (record.empty() && inTime() && c.Live()) {
    LobbyBoxEvent e;
    while (c.TakeEvent(&e)) {
      // Read afresh for each event, since the first member is taken as the host. The older lobby
      // lists its owner last, so the two checks must not be swapped.
      const std::vector<std::pair<uint32_t, std::u16string>> members = c.ChannelMembers();
      // The start record from the channel's host (its first member) alone.
      if (e.type != 4004 || members.empty() || e.userId != members.front().first ||
          e.chat.rfind(lobby::kKitStartPrefix, 0) != 0)
        continue;
      if (!ChatBase64Decode(e.chat.substr(sizeof lobby::kKitStartPrefix - 1), &record) || record.size() != 1068) {
        result.error = "the host's start record was damaged";
        return result;
      }
    }
    platform::Sleep(20);
  }
  // The record alone is not enough: without the host's address there is nothing to connect the
  // session to.
  if (record.empty() || c.HostAddress().empty()) {
    result.error = "no start record and address came from the channel's host";
    return result;
  }
  result.startRecord = record;
  TWSessionCreateInfo info;
  info.host = false;
  info.address = c.HostAddress();
  info.settings.bindAddress = o.bind;
  info.settings.portOffset = o.offset;
  info.settings.idlePeriod = o.idle;
  info.settings.connectTimeout = 60000;
  info.settings.startTimeout = 240000;
  // The channel's members in the service's order, as the host lists them.
  for (const auto& [id, name] : c.ChannelMembers()) {
    info.memberIds.push_back(id);
    info.memberNames.push_back(name.substr(0, 48));
  }
  result.session = TWSession::Create(*user, info, &result.error);
  // The time limit began before the channel was sought, so 200 seconds spent until here leave 40
  // for the session's start.
  while (result.session && inTime()) {
    TWSessionEvent e;
    while (result.session->PopEvent(&e))
      if (e.type == kNetEventSessionStart) return result;
    if (result.session->IsDisconnected()) break;
    result.session->WaitForInput(10);
  }
  result.session.reset();
  if (result.error.empty()) result.error = "the session did not start";
  return result;
}
