#include "game/lobby/internetlobbylayer.h"

#include <algorithm>
#include <cstdio>

#include "game/core/local/widetext.h"
#include "game/lobby/channelmessage.h"
#include "game/lobby/playerdetails.h"
#include "platform/win/clock.h"
#include "platform/win/wide.h"

namespace lobby {

namespace {

constexpr uint32_t kPollSpacingMs = 100;
// The service takes no report past a minute.
constexpr uint32_t kMaxReportedPingMs = 60000;

// The lobby's text rule: wide texts travel encoded, others in the ANSI code page.
std::string ToLobbyText(const std::u16string& text) {
  std::u16string copy = text.substr(0, kWideTransportMaxChars);
  if (NeedsWideEncoding(copy.c_str())) return EncodeWideText(copy.data());
  return platform::WideToAnsi(copy);
}

std::u16string FromLobbyText(const std::string& text) {
  if (IsWideEncoded(text.c_str())) {
    const char16_t* wide = DecodeWideText(text.c_str());
    return wide != nullptr ? std::u16string(wide) : std::u16string();
  }
  return platform::AnsiToWide(text);
}

}  // namespace

InternetLobby::InternetLobby(MPFEChannelData* data, OnlineService* service, InternetFingerprints prints,
                             std::u16string playerName)
    : data_(data), service_(service), prints_(std::move(prints)), playerName_(std::move(playerName)) {}

bool InternetLobby::Connect() {
  connected_ = service_ != nullptr && !service_->Token().empty() && ListGames();
  return connected_;
}

void InternetLobby::Disconnect() {
  if (!channel_.empty()) LeaveChannel();
  connected_ = false;
  games_.clear();
}

bool InternetLobby::ListGames() {
  std::vector<OnlineGame> found;
  if (service_ == nullptr ||
      !service_->Games(prints_.infoVersion, prints_.dataChecksum, prints_.creatureVersion, &found))
    return false;
  games_.clear();
  for (const OnlineGame& g : found) {
    ChannelListEntry e;
    e.name = platform::AnsiToWide(g.name);
    e.players = g.players;
    e.maximum = static_cast<int32_t>(g.maximum);
    e.passworded = g.locked;
    e.address = g.address;
    games_.push_back(std::move(e));
  }
  return true;
}

bool InternetLobby::Enter(const std::u16string& name, const ChannelListEntry& entry, bool host,
                          const std::u16string& password) {
  const std::string channel = platform::WideToAnsi(name);
  int32_t refusal = -1;
  if (channel.empty()) return false;
  if (!service_->JoinChannel(channel, host, platform::WideToAnsi(password), &refusal)) {
    refusal_ = refusal;
    failureText_ = refusal == kJoinLocked ? kTextGameLocked : refusal == kJoinFull ? kTextGameFull : 0;
    return false;
  }
  channel_ = channel;
  refusal_ = 0;
  removed_ = false;
  lastChat_ = 0;
  reported_ = false;
  // Only the lines said from now on are this visit's.
  std::vector<OnlineChatLine> old;
  if (service_->ReadChat(channel_, 0, &old) && !old.empty()) lastChat_ = old.back().id;
  // The members already there, by their names: the joiner's channel data
  // takes them when it enters (RefreshPlayers).
  if (!service_->Members(channel_, &members_)) members_.clear();
  data_->SetInternet(true);
  data_->SetHostHere(host);
  ChannelListEntry joined = entry;
  joined.name = name;
  data_->Enter(joined, host, service_->UserId());
  if (!host) {
    // A joiner says who it is (the host admits it by its data checksum)
    // and asks for the teams.
    char fields[64];
    std::snprintf(fields, sizeof fields, "%llu:%llu:", static_cast<unsigned long long>(data_->DataChecksum()),
                  static_cast<unsigned long long>(data_->ReloadChecksumValue()));
    SendChatW(MakeMessage(kMsgDatabaseId, fields, playerName_), false, nullptr);
    SendChatW(MakeMessage(kMsgAskTeamDetails, {}), false, nullptr);
  }
  return true;
}

bool InternetLobby::CreateGame(const std::u16string& typed, const std::string& address,
                               const std::u16string& password, int32_t maximum) {
  failureText_ = 0;
  if (!connected_ || !channel_.empty()) return false;
  std::u16string name = typed;
  for (char16_t& c : name)
    if (c == u'\\' || c == u'/' || c == u':') c = u'_';
  if (name.empty()) {
    failureText_ = kTextGameNeedsName;
    return false;
  }
  maximum = std::clamp(maximum, 2, 8);
  if (!service_->ListGame(platform::WideToAnsi(name), address, 1, prints_.infoVersion, prints_.dataChecksum,
                          prints_.creatureVersion, platform::WideToAnsi(password), static_cast<uint32_t>(maximum)))
    return false;
  ChannelListEntry entry;
  entry.name = name;
  entry.maximum = maximum;
  entry.passworded = !password.empty();
  entry.address = address;
  return Enter(name, entry, true, password);
}

bool InternetLobby::JoinGame(const std::u16string& name, const std::u16string& password,
                             const ChannelListEntry* entry) {
  failureText_ = 0;
  if (!connected_ || entry == nullptr || !channel_.empty()) return false;
  // A locked game is not tried without a password.
  if (entry->passworded && password.empty()) {
    failureText_ = kTextGameLocked;
    return false;
  }
  return Enter(name.empty() ? entry->name : name, *entry, false, password);
}

void InternetLobby::LeaveChannel() {
  data_->Reset();
  if (!channel_.empty()) service_->LeaveChannel(channel_);
  channel_.clear();
  members_.clear();
  data_->SetHostHere(false);
}

void InternetLobby::ShowPings() {
  // The channel's host is its first member with the host flag.
  const auto host = std::find_if(members_.begin(), members_.end(), [](const auto& m) { return m.host; });
  for (const OnlineService::Member& m : members_) {
    MPFEPlayerDetails* record = data_->FindPlayerById(m.userId);
    if (record == nullptr) continue;
    const bool known = host != members_.end() && m.userId != host->userId && m.ping >= 0 && host->ping >= 0;
    record->ping = known ? m.ping + host->ping : -1;
  }
}

void InternetLobby::RefreshPlayers() {
  for (size_t i = 0; i < members_.size(); ++i)
    data_->AddLobbyMember(platform::AnsiToWide(members_[i].name), members_[i].host, members_[i].userId);
  data_->SetLocalJoinOrder(static_cast<int32_t>(members_.size()));
}

void InternetLobby::KickPlayer(const MPFEPlayerDetails* player) { PutOut(player, 0); }

void InternetLobby::BanPlayer(const MPFEPlayerDetails* player) { PutOut(player, kBanSeconds); }

void InternetLobby::PutOut(const MPFEPlayerDetails* player, uint32_t banSeconds) {
  if (player == nullptr || channel_.empty()) return;
  // The visit this machine knows is put out, never a later one the member
  // began meanwhile; its record goes at the next round, which no longer
  // lists that visit (outside the reader that may have put it out).
  for (const OnlineService::Member& m : members_)
    if (m.userId == player->userId && m.userId != service_->UserId())
      service_->KickMember(channel_, m.name, banSeconds, m.visit);
}

void InternetLobby::SendChat(const std::string& text, bool isPrivate, const MPFEPlayerDetails* player) {
  if (channel_.empty() || (isPrivate && player == nullptr)) return;
  service_->SendChat(channel_, text, isPrivate ? platform::WideToAnsi(player->name) : std::string());
}

void InternetLobby::SendChatW(const std::u16string& text, bool isPrivate, const MPFEPlayerDetails* player) {
  SendChat(ToLobbyText(text), isPrivate, player);
}

void InternetLobby::Poll() {
  const uint32_t now = platform::GetTickCount();
  if (now - lastPoll_ < kPollSpacingMs) return;
  PollNow();
}

void InternetLobby::PollNow() {
  lastPoll_ = platform::GetTickCount();
  if (!connected_ || channel_.empty()) return;
  ++rounds_;
  // The texts are read before the members, so whoever said one is in the
  // list read after it: a newcomer's X is never read before its join is
  // seen (which would leave it unnamed, and banned once its time is over).
  std::vector<OnlineChatLine> lines;
  const bool texts = data_->Info() != nullptr && service_->ReadChat(channel_, lastChat_, &lines);
  // Members: the service's list against the one seen last.
  std::vector<OnlineService::Member> now;
  const uint32_t asked = platform::GetTickCount();
  if (!service_->Members(channel_, &now)) return;
  const uint32_t answered = platform::GetTickCount();
  // The frame's time was taken before this round, maybe before a member in
  // its answer had even joined: the channel data's time moves on by the
  // round's length, so a newcomer's wait starts no earlier than the answer
  // that shows it (else it is banned before its ten seconds are over).
  data_->SetNow(data_->Now() + (answered - lastPoll_));
  roundTrip_ = static_cast<int32_t>(std::min<uint32_t>(answered - asked, kMaxReportedPingMs));
  if ((!reported_ || answered - lastReport_ >= reportSpacing_) &&
      service_->ReportPing(channel_, static_cast<uint32_t>(roundTrip_))) {
    reported_ = true;
    lastReport_ = answered;
  }
  const auto here = [&](const std::vector<OnlineService::Member>& list) {
    return std::any_of(list.begin(), list.end(), [&](const auto& m) { return m.userId == service_->UserId(); });
  };
  if (here(members_) && !here(now)) {
    // Put out by the host: this machine is in the channel no more.
    removed_ = true;
    data_->Reset();
    channel_.clear();
    members_.clear();
    data_->SetHostHere(false);
    return;
  }
  // A member that left (or was put out) and came back between two rounds
  // is on another visit: its old record goes first and it comes back as a
  // newcomer, with its time to say who it is.
  const auto sameVisit = [](const OnlineService::Member& a, const OnlineService::Member& b) {
    return a.userId == b.userId && a.visit == b.visit;
  };
  for (const auto& k : members_)
    if (std::none_of(now.begin(), now.end(), [&](const auto& m) { return sameVisit(k, m); }))
      data_->RemoveMember(k.userId, platform::AnsiToWide(k.name));
  for (const auto& m : now)
    if (std::none_of(members_.begin(), members_.end(), [&](const auto& k) { return sameVisit(k, m); }))
      data_->AddMember(platform::AnsiToWide(m.name), m.userId);
  members_ = now;
  ShowPings();
  if (!texts || data_->Info() == nullptr) return;
  // Texts: the sender is the service's record, matched to a member by name and id.
  for (const OnlineChatLine& line : lines) {
    lastChat_ = std::max(lastChat_, line.id);
    // The member is found by the id the service lists for that login (a
    // new member still carries the placeholder name until its X).
    const auto member = std::find_if(members_.begin(), members_.end(), [&](const auto& m) { return m.name == line.sender; });
    // A line said before the member's present visit began (in an earlier
    // visit, or while it was out of the channel) is none of this visit's:
    // read as the newcomer's, it would put it out before its time.
    if (member != members_.end() && line.id <= member->since) continue;
    MPFEPlayerDetails* sender = member != members_.end() ? data_->FindPlayerById(member->userId) : nullptr;
    if (sender == nullptr || sender == data_->GetLocalPlayer() || member->userId == service_->UserId()) continue;
    data_->ReceiveChannelMessage(FromLobbyText(line.text), sender);
  }
}

}  // namespace lobby
