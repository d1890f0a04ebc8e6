// The game start handshake of the channel: the host asks every member
// whether it has the map (N, answered by O), then every team's creature
// travels (P, then M chunks), then the host makes the game session and tells
// everyone where it is (Q); Y abandons a start, T cancels its notices.
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "game/lobby/channeldata.h"
#include "game/lobby/channelmessage.h"
#include "game/lobby/lobbylayer.h"
#include "platform/win/clock.h"
#include "platform/win/threads.h"

namespace lobby {

namespace {

std::string Number(uint64_t v) { return std::to_string(v); }

// An address from another machine: a host name or dotted address, nothing else.
bool SafeAddress(const std::string& text) {
  if (text.empty() || text.size() > 255) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
  });
}

}  // namespace

void MPFEChannelData::StartGame() {
  if (!IsHost() || startInProgress_ || startUnderWay_ || info_.mapId == 0) return;
  size_t playing = 0;
  for (int32_t t = 1; t < kTeamCount; ++t) playing += teams_[static_cast<size_t>(t)].size();
  if (playing <= 1) return;
  expectedMapChecksum_ = maps_ != nullptr ? maps_->MapChecksum(info_.mapId) : 0;
  notices_.clear();
  PostNotice(kNoticeWaitingForPlayers, {}, -2);
  startInProgress_ = startUnderWay_ = true;
  if (layer_ != nullptr) layer_->SetClosed(true);
  MPFEPlayerDetails* local = GetLocalPlayer();
  readyWait_.clear();
  for (auto& team : teams_)
    for (MPFEPlayerDetails* m : team)
      if (m != local) {
        readyWait_.push_back(m);
        Send(MakeMessage(kMsgOkayToStart, {}), m);
      }
  const std::vector<MPFEPlayerDetails*> waiting = waiting_;
  for (MPFEPlayerDetails* m : waiting) {
    Send(MakeMessage(kMsgDisconnectNow, {}), m);
    if (layer_ != nullptr) layer_->KickPlayer(m);
  }
}

void MPFEChannelData::ReceiveOkayToStart(MPFEPlayerDetails* s) {
  MPFEPlayerDetails* host = FindHost();
  if (s == nullptr || !s->host || host == nullptr) return;
  if (info_.mapId != 0 && IsMapAvailable()) {
    const uint64_t sum = maps_->MapChecksum(info_.mapId);
    Send(MakeMessage(kMsgStartReady, "Y" + Number(sum)), host);
    PostNotice(kNoticeStartComing, {}, -2);
  } else {
    Send(MakeMessage(kMsgStartReady, "N0"), host);
    PostNotice(kNoticeCannotTakePart, {}, -2);
  }
}

void MPFEChannelData::CancelStartAsHost() {
  startInProgress_ = startUnderWay_ = false;
  readyWait_.clear();
  if (layer_ != nullptr) layer_->SetClosed(false);
  Send(MakeMessage(kMsgCancelStart, {}), nullptr);
}

void MPFEChannelData::ReceiveReady(FieldText rest, MPFEPlayerDetails* s) {
  if (s == nullptr || !IsHost()) return;
  if (std::find(readyWait_.begin(), readyWait_.end(), s) == readyWait_.end()) return;
  std::erase(readyWait_, s);
  FieldReader r(rest);
  char16_t letter = 0;
  uint64_t sum = 0;
  r.Char(&letter);
  r.U64(&sum);
  if (letter == u'Y' && (sum == expectedMapChecksum_ || !startInProgress_)) {
    if (!readyWait_.empty()) return;
    if (layer_ != nullptr) layer_->SetLocked(true);
    Send(MakeMessage(kMsgTransferFiles, {}), nullptr);
    ReceiveTransferFiles(GetLocalPlayer());
  } else if (letter == u'Y' && startInProgress_) {
    // Another version of the map: out of its team, then out of the channel.
    MPFEPlayerDetails* local = GetLocalPlayer();
    KickAsHost(s, local);
    KickAsHost(s, local);
    if (layer_ != nullptr) layer_->KickPlayer(s);
    CancelStartAsHost();
  } else if (startInProgress_) {
    PostNotice(kNoticeStartCancelled, {}, -2);
    CancelStartAsHost();
  }
}

void MPFEChannelData::ReceiveTransferFiles(MPFEPlayerDetails* s) {
  if (s == nullptr || !s->host) return;
  transferPhase_ = true;
  MPFEPlayerDetails* local = GetLocalPlayer();
  if (local != nullptr && local->leader && local->team >= 1 && local->team <= 4) {
    // A team playing for a clan brings the clan's creature.
    const bool clan = !clanPackage_.empty() && clanPackageOf_ != 0 &&
                      teamClans_[static_cast<size_t>(local->team)] == clanPackageOf_;
    std::vector<uint8_t> package =
        clan ? clanPackage_ : gameStart_ != nullptr ? gameStart_->LocalCreaturePackage() : CreaturePackage().Build();
    // A team playing for its leader's clan shows the clan's picture with
    // its creature, whichever creature it brings; any other brings none.
    const uint32_t teamClan = teamClans_[static_cast<size_t>(local->team)];
    CreaturePackage blocks;
    if (blocks.Unpack(package)) {
      blocks.picture = teamClan != 0 && teamClan == clanPictureOf_ ? clanPicture_ : std::vector<uint8_t>();
      package = blocks.Build();
    }
    const std::u16string header = transfers_[static_cast<size_t>(local->team)].Start(package, internet_, now_);
    if (!header.empty()) Send(header, nullptr);
  }
  transferWait_.clear();
  for (int32_t t = 1; t < kTeamCount; ++t)
    if (!teams_[static_cast<size_t>(t)].empty()) transferWait_.push_back(teams_[static_cast<size_t>(t)].front());
  PostNotice(kNoticeTransfer, {}, -2);
  if (IsHost()) startRequested_ = true;
}

void MPFEChannelData::ReceiveFileTransfer(FieldText rest, MPFEPlayerDetails* s) {
  // Only a team's leader sends into its team's record.
  if (s == nullptr || !s->leader || s->team < 1 || s->team > 4) return void(++dropped_);
  transfers_[static_cast<size_t>(s->team)].Receive(rest, s->userId);
}

void MPFEChannelData::ReceiveStopGameStart(MPFEPlayerDetails* s) {
  if (s == nullptr || !s->host) return;
  notices_.clear();
  transferWait_.clear();
  readyWait_.clear();
  startInProgress_ = transferPhase_ = startUnderWay_ = startRequested_ = false;
  if (layer_ != nullptr) layer_->SetLocked(false);
  for (auto& transfer : transfers_) transfer.Reset();
}

std::vector<SessionPlayer> MPFEChannelData::CollectSessionPlayers() const {
  std::vector<SessionPlayer> players;
  for (int32_t t = 0; t < kTeamCount; ++t)
    for (const MPFEPlayerDetails* m : teams_[static_cast<size_t>(t)])
      if (players.size() < 8) players.push_back({m->name, m->userId, t, m->teamOrder, teamClans_[static_cast<size_t>(t)]});
  return players;
}

std::vector<uint8_t> MPFEChannelData::SessionData() const {
  std::string file;
  uint32_t teams = 0;
  if (maps_ != nullptr) maps_->FindMap(info_.mapId, &file, &teams);
  std::vector<uint8_t> data(file.begin(), file.end());
  data.push_back(0);
  return data;
}

bool MPFEChannelData::CreateSession(const std::string* address) {
  if (gameStart_ == nullptr) return false;
  sessionPlayers_ = CollectSessionPlayers();
  for (int32_t t = 0; t < kTeamCount; ++t)
    sessionCreatures_[static_cast<size_t>(t)] =
        t > 0 && !teams_[static_cast<size_t>(t)].empty() ? transfers_[static_cast<size_t>(t)].Block() : std::vector<uint8_t>();
  if (!gameStart_->CreateSession(address, sessionPlayers_, SessionData())) return false;
  // The start's record: number of teams, then the map id (16 bits).
  std::remove(startFile_.c_str());
  std::ofstream out(startFile_, std::ios::binary);
  const uint8_t bytes[3] = {static_cast<uint8_t>(info_.teams), static_cast<uint8_t>(info_.mapId),
                            static_cast<uint8_t>(info_.mapId >> 8)};
  out.write(reinterpret_cast<const char*>(bytes), 3);
  return true;
}

void MPFEChannelData::HandOver() {
  // The session's players and creatures as they were when it was made: a
  // member that drops from the lobby after joining the session still plays.
  gameStart_->SetSessionPlayers(sessionPlayers_, sessionCreatures_);
  started_ = true;
}

void MPFEChannelData::FinishStart() {
  startRequested_ = false;
  if (!CreateSession(nullptr)) {
    if (gameStart_ != nullptr) gameStart_->ReturnToFrontEnd();
    return;
  }
  const std::string address = gameStart_->SessionAddress();
  Send(MakeMessage(kMsgStartNow, {}, std::u16string(address.begin(), address.end())), nullptr);
  // The pause lets Q go out before the wait.
  const uint32_t start = platform::GetTickCount();
  while (platform::GetTickCount() - start < 300) {
    if (layer_ != nullptr) layer_->Poll();
    platform::Sleep(10);
  }
  if (!gameStart_->WaitForStart()) {
    gameStart_->ReturnToFrontEnd();
    return;
  }
  HandOver();
  if (layer_ != nullptr) layer_->GameStarted();
}

void MPFEChannelData::ReceiveStartGameNow(FieldText rest, MPFEPlayerDetails* s) {
  if (s == nullptr || !s->host || IsHost() || gameStart_ == nullptr) return;
  std::string address;
  for (char16_t c : rest) {
    if (c == u' ') break;
    address.push_back(c < 128 ? static_cast<char>(c) : '?');
  }
  if (!SafeAddress(address)) return void(++dropped_);
  joining_ = true;
  if (!CreateSession(&address) || !gameStart_->WaitForStart()) {
    joining_ = false;
    gameStart_->ReturnToFrontEnd();
    return;
  }
  HandOver();
}

}  // namespace lobby
