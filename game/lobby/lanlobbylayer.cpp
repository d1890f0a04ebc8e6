/*
 * Connects the channel data to a lobby on the local network. The layer keeps its own lobby server,
 * a local link into that server for hosting and a remote link into another machine's server for
 * joining. Poll pumps the server, then drains one link's events into Handle, which turns joins,
 * departures, chat and closed links into calls on the channel data. Hosting needs Connect first,
 * and its channel opens only when the own join comes back as an event; a joiner enters directly in
 * JoinGame.
 */
#include "game/lobby/lanlobbylayer.h"

#include <algorithm>

#include "game/core/local/widetext.h"
#include "game/lobby/playerdetails.h"
#include "platform/win/clock.h"
#include "platform/win/wide.h"

namespace lobby {

namespace {

// The offset is capped before the sum, so the port cannot wrap in 16 bits: an offset of 70000
// gives 65535.
uint16_t LobbyPort(uint32_t offset) {
  return static_cast<uint16_t>(twnet::kLobbyPort + std::min<uint32_t>(offset, 65535u - twnet::kLobbyPort));
}

// A wildcard bind is no address to connect to, so the own link then goes through loopback; a
// specific bind address is used as it stands.
std::string OwnAddress(const std::string& bind) { return bind.empty() || bind == "0.0.0.0" ? "127.0.0.1" : bind; }

// The sending rule: wide texts travel encoded, others in the ANSI code page.
std::string ToLobbyText(const std::u16string& text) {
  std::u16string copy = text.substr(0, kWideTransportMaxChars);
  if (NeedsWideEncoding(copy.c_str())) return EncodeWideText(copy.data());
  return platform::WideToAnsi(copy);
}

// The receiving rule.
std::u16string FromLobbyText(const std::vector<uint8_t>& bytes) {
  std::string text(bytes.begin(), bytes.end());
  // Text ends at the first NUL, so both branches below read the same characters; bytes without a
  // NUL are kept whole.
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  if (IsWideEncoded(text.c_str())) {
    const char16_t* wide = DecodeWideText(text.c_str());
    return wide != nullptr ? std::u16string(wide) : std::u16string();
  }
  return platform::AnsiToWide(text);
}

}  // namespace

ZVLan::ZVLan(MPFEChannelData* data, LanLobbySettings settings) : data_(data), settings_(std::move(settings)) {}

ZVLan::~ZVLan() { Disconnect(); }

// Closes everything first, so a repeated call restarts the server instead of opening it twice.
bool ZVLan::Connect() {
  Disconnect();
  std::string error;
  if (!own_.Open(settings_.bindAddress, LobbyPort(settings_.portOffset), settings_.userId, settings_.machineName,
                 settings_.peers, &error)) {
    connected_ = false;
    return false;
  }
  connected_ = ListGames();
  return connected_;
}

void ZVLan::Disconnect() {
  remote_.Close();
  local_.Close();
  own_.Close();
  connected_ = false;
  hasChannel_ = false;
  games_.clear();
  selected_ = -1;
}

bool ZVLan::CreateGame() {
  if (!connected_ || data_->HostHere() || remote_.IsOpen()) return false;
  if (!local_.Open(settings_.bindAddress, OwnAddress(settings_.bindAddress), LobbyPort(settings_.portOffset),
                   settings_.userId, settings_.playerName, kJoinWaitMs))
    return false;
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms.
  const uint32_t start = platform::GetTickCount();
  // The own join arrives through the own server: run both until it does.
  while (!data_->InChannel() && platform::GetTickCount() - start < kJoinWaitMs) {
    Poll();
    // Handle may have closed the link; no join can arrive on it any more, so the wait ends early.
    if (!local_.IsOpen()) break;
    std::vector<twnet::PollEntry> none;
    twnet::PollSockets(&none, 5);
  }
  return data_->InChannel();
}

bool ZVLan::JoinGame(const std::u16string& name, const std::u16string& password, const ChannelListEntry* entry) {
  if (entry == nullptr || data_->HostHere()) return false;
  if (entry->passworded && password.empty()) {
    data_->ShowBox(kTextPasswordNeeded);
    hasChannel_ = false;
    data_->SetHostHere(false);
    return false;
  }
  const bool ok = remote_.Open(settings_.bindAddress, entry->address, entry->port, settings_.userId,
                               settings_.playerName, kJoinWaitMs) &&
                  remote_.RawPeek(twnet::LobbyEvent::kJoinOrLeave, kJoinWaitMs);
  if (!ok) {
    remote_.Close();
    data_->ShowBox(kTextJoinFailed);
    data_->SetHostHere(false);
    return false;
  }
  // With joining_ set, Handle only marks the channel as held and Poll stops right after the join
  // event. Events queued behind it stay there until Enter has run; chat read earlier would find
  // Info null and be dropped.
  joining_ = true;
  Poll();
  ChannelListEntry joined = *entry;
  joined.name = name.empty() ? entry->name : name;
  data_->Enter(joined, false, settings_.userId);
  joining_ = false;
  return true;
}

void ZVLan::LeaveChannel() {
  data_->Reset();
  // Handle clears this flag when a link closes, so leaving afterwards only resets the channel
  // data.
  if (hasChannel_) {
    if (remote_.IsOpen()) {
      remote_.Leave();
      remote_.Close();
    }
    if (local_.IsOpen()) {
      // The others are put out over this same link, so it must come before the link leaves and
      // closes.
      local_.BootOthers();
      local_.Leave();
      local_.Close();
    }
    hasChannel_ = false;
  }
  data_->SetHostHere(false);
}

void ZVLan::RefreshPlayers() {
  const auto members = Current().Members();
  // The last member in the list is taken as the host. With three members, index 2 gets the host
  // flag and the local join order becomes 3, so the list must keep its order.
  for (size_t i = 0; i < members.size(); ++i)
    data_->AddLobbyMember(members[i].second, i + 1 == members.size(), members[i].first);
  data_->SetLocalJoinOrder(static_cast<int32_t>(members.size()));
}

void ZVLan::SendChat(const std::string& text, bool isPrivate, const MPFEPlayerDetails* player) {
  if (isPrivate && player == nullptr) return;
  twnet::LobbyConnection& c = Current();
  // The length is passed explicitly and no terminator is added. A public text never touches
  // player, which may then be null.
  c.Chat(isPrivate ? player->userId : twnet::kLobbyEveryone, reinterpret_cast<const uint8_t*>(text.data()),
         static_cast<uint32_t>(text.size()));
}

void ZVLan::SendChatW(const std::u16string& text, bool isPrivate, const MPFEPlayerDetails* player) {
  SendChat(ToLobbyText(text), isPrivate, player);
}

void ZVLan::PumpServer() {
  if (own_.IsOpen() && own_.Poll(platform::GetTickCount())) ListChanged();
}

void ZVLan::Poll() {
  if (!connected_ || polling_) return;
  // Handle calls into the channel data, which can call the layer back; a nested Poll returns at
  // once instead of draining events in the middle of one.
  polling_ = true;
  PumpServer();
  for (;;) {
    // A connection the lobby closed keeps the events read with its close
    // (the host's departure after a chat or a transfer chunk, then the
    // closed channel): they are handled before the own connection is asked.
    const bool remote = remote_.IsOpen() || !remote_.Events().empty();
    twnet::LobbyConnection& c = remote ? remote_ : local_;
    c.Poll();
    if (c.Events().empty()) break;
    // The event is moved out and popped before handling, because Handle may close the very link
    // whose queue holds it.
    const twnet::LobbyEvent e = std::move(c.Events().front());
    c.Events().pop_front();
    Handle(e, remote);
    if (joining_ && e.type == twnet::LobbyEvent::kJoinOrLeave) break;
  }
  polling_ = false;
}

void ZVLan::Handle(const twnet::LobbyEvent& e, bool remote) {
  switch (e.type) {
    case twnet::LobbyEvent::kRemoteGone:
    case twnet::LobbyEvent::kClosed:
      // Cleared before Leave, so a LeaveChannel call made from there would find no link to leave.
      hasChannel_ = false;
      remote_.Close();
      local_.Close();
      data_->Leave();
      return;
    case twnet::LobbyEvent::kServerError:
      // An error before Enter has no channel to leave; the link is closed and the box shown all
      // the same.
      if (remote && data_->Info() != nullptr) {
        hasChannel_ = false;
        data_->Leave();
      }
      if (remote) remote_.Close();
      data_->ShowBox(e.code == 8 ? kTextLobbyServerError : kTextJoinFailed);
      return;
    case twnet::LobbyEvent::kJoinOrLeave:
      hasChannel_ = true;
      if (joining_) return;
      // On the own link this enters the channel as host and then goes on, so the join that opened
      // the channel also adds its member below.
      if (data_->Info() == nullptr) {
        if (remote) return;
        // The first join on the own lobby: this machine hosts the game.
        data_->SetHostHere(true);
        ChannelListEntry entry;
        entry.name = own_.InternalName();
        entry.maximum = -1;
        entry.state = 3;
        entry.address = own_.Address();
        entry.port = own_.Port();
        data_->Enter(entry, true, settings_.userId);
      }
      if (!e.left)
        data_->AddMember(e.name, e.userId);
      else
        data_->RemoveMember(e.userId, e.name);
      return;
    case twnet::LobbyEvent::kChat: {
      if (data_->Info() == nullptr) return;
      MPFEPlayerDetails* sender = data_->FindPlayerByName(e.name);
      // The server names the sender; a record of that name with another id
      // is not that member.
      if (sender == nullptr || sender == data_->GetLocalPlayer() ||
          MPFEPlayerDetails::IdBits(sender->userId) != MPFEPlayerDetails::IdBits(e.userId))
        return;
      data_->ReceiveChannelMessage(FromLobbyText(e.data), sender);
      return;
    }
    default:
      return;
  }
}

void ZVLan::ListChanged() {
  // The selection is remembered by name, since indices shift. With "a" and "c" listed and index 1
  // selected, a new "b" moves the selection to 2; if "c" is gone it becomes -1.
  const std::u16string remembered =
      selected_ >= 0 && selected_ < static_cast<int32_t>(games_.size()) ? games_[static_cast<size_t>(selected_)].name
                                                                        : std::u16string();
  games_.clear();
  for (const twnet::LobbyListing& l : own_.Listings()) {
    // A lobby whose owner opens no game has nobody in its channel.
    if (l.players == 0) continue;
    // Two games of one name: the first stays listed.
    if (std::any_of(games_.begin(), games_.end(), [&](const ChannelListEntry& g) { return g.name == l.name; }))
      continue;
    ChannelListEntry entry;
    entry.name = l.name;
    entry.players = l.players;
    entry.marker = l.started == 1;
    entry.maximum = -1;
    entry.address = l.address;
    entry.port = l.port;
    // Inserting at the upper bound keeps the list sorted by code unit, so "Z" comes before "a".
    games_.insert(std::upper_bound(games_.begin(), games_.end(), entry,
                                   [](const ChannelListEntry& a, const ChannelListEntry& b) { return a.name < b.name; }),
                  entry);
  }
  selected_ = -1;
  for (size_t i = 0; i < games_.size(); ++i)
    if (!remembered.empty() && games_[i].name == remembered) {
      selected_ = static_cast<int32_t>(i);
      break;
    }
}

}  // namespace lobby
