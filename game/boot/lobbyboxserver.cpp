#include "game/boot/lobbyboxserver.h"

#include <algorithm>

#include "game/lobby/gamelistingkit.h"
#include "game/lobby/onlineservice.h"
#include "platform/win/wide.h"

namespace {

// The host's session address, said on the channel before its start record
// (a "@@@" line: the box shows none of them).
constexpr char kHostAddressPrefix[] = "@@@HST\\";

// An address text as the session takes it: a dotted or named host, nothing
// that could be more.
bool AddressText(const std::string& text) {
  if (text.empty() || text.size() > 64) return false;
  for (unsigned char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
          c == ':'))
      return false;
  return true;
}

}  // namespace

ServiceLobbyConnection::ServiceLobbyConnection(lobby::OnlineService* service, std::string account, std::string address,
                                               std::function<uint32_t()> clock, uint32_t pollMs)
    : service_(service), account_(std::move(account)), address_(std::move(address)), clock_(std::move(clock)),
      pollMs_(pollMs) {
  if (!clock_) clock_ = [] { return uint32_t{0}; };
  // Connected once the server takes this login (its channel list answers).
  std::vector<lobby::OnlineService::LobbyChannel> listed;
  if (service_ == nullptr || service_->Token().empty() || !service_->LobbyChannels(&listed)) {
    Lose("the lobby server did not take the login");
    return;
  }
  LobbyBoxEvent connected;
  connected.type = 4000;
  events_.push_back(std::move(connected));
}

std::u16string ServiceLobbyConnection::Name() const { return platform::AnsiToWide(address_); }

void ServiceLobbyConnection::Lose(const std::string& why) {
  if (lost_) return;
  lost_ = true;
  channel_.clear();
  members_.clear();
  LobbyBoxEvent e;
  e.type = 2004;
  e.text = why;
  events_.push_back(std::move(e));
}

bool ServiceLobbyConnection::ReadMembers(bool tell) {
  std::vector<lobby::OnlineService::Member> listed;
  if (!service_->Members(channel_, &listed)) return false;
  std::vector<std::pair<uint32_t, std::u16string>> now;
  for (const lobby::OnlineService::Member& m : listed) now.emplace_back(m.userId, platform::AnsiToWide(m.name));
  const bool changed = now != members_;
  members_ = std::move(now);
  // A change of the members is told as the join was: the box's layout
  // follows who is in the channel (the one who made it hosts once another
  // has come).
  if (tell && changed) TellJoined();
  return true;
}

void ServiceLobbyConnection::TellJoined() {
  LobbyBoxEvent joined;
  joined.type = 4002;
  joined.name = channel_;
  events_.push_back(std::move(joined));
  LobbyBoxEvent listed;
  listed.type = 4003;
  listed.members = members_;
  events_.push_back(std::move(listed));
}

void ServiceLobbyConnection::Poll() {
  if (lost_ || channel_.empty()) return;
  const uint32_t now = clock_();
  if (polled_ && now - lastPoll_ < pollMs_) return;
  polled_ = true;
  lastPoll_ = now;
  if (!ReadMembers(true)) return Lose("the lobby server did not answer");
  std::vector<lobby::OnlineChatLine> lines;
  if (!service_->ReadChat(channel_, lastChat_, &lines)) return Lose("the lobby server did not answer");
  for (const lobby::OnlineChatLine& line : lines) {
    lastChat_ = std::max(lastChat_, line.id);
    if (line.sender == account_) continue;
    LobbyBoxEvent e;
    e.type = 4004;
    e.sender = platform::AnsiToWide(line.sender);
    // The sender is the service's word for who said it; one that is no
    // member (gone since) is no one the box knows.
    for (const auto& [id, name] : members_)
      if (name == e.sender) e.userId = id;
    e.chat = line.text;
    // The host's address is kept from the channel's first member alone.
    if (e.chat.rfind(kHostAddressPrefix, 0) == 0) {
      const std::string address = e.chat.substr(sizeof kHostAddressPrefix - 1);
      if (!members_.empty() && members_.front().second == e.sender && AddressText(address)) hostAddress_ = address;
      continue;
    }
    events_.push_back(std::move(e));
  }
}

bool ServiceLobbyConnection::TakeEvent(LobbyBoxEvent* event) {
  if (events_.empty()) Poll();
  if (events_.empty()) return false;
  *event = std::move(events_.front());
  events_.pop_front();
  return true;
}

bool ServiceLobbyConnection::ConnectToChannel(const std::string& name, const std::string& password) {
  if (lost_ || name.empty()) return false;
  if (!channel_.empty() && channel_ != name) LeaveChannel();
  int32_t refusal = 0;
  if (!service_->OpenLobbyChannel(name, password, &refusal)) {
    if (refusal < 0) Lose("the lobby server did not answer");
    return false;
  }
  channel_ = name;
  // The channel's talk from before this member came is not its own.
  std::vector<lobby::OnlineChatLine> earlier;
  lastChat_ = 0;
  if (service_->ReadChat(channel_, 0, &earlier))
    for (const lobby::OnlineChatLine& line : earlier) lastChat_ = std::max(lastChat_, line.id);
  if (!ReadMembers(false)) {
    Lose("the lobby server did not answer");
    return false;
  }
  TellJoined();
  return true;
}

bool ServiceLobbyConnection::ChatOnChannel(uint32_t target, const std::string& bytes) {
  if (lost_ || channel_.empty()) return false;
  std::string to;
  if (target != 0) {
    for (const auto& [id, name] : members_)
      if (id == target) to = platform::WideToAnsi(name);
    if (to.empty()) return false;
  }
  const bool hostsStart = target == 0 && bytes.rfind(lobby::kKitStartPrefix, 0) == 0 && !members_.empty() &&
                          platform::WideToAnsi(members_.front().second) == account_;
  if (hostsStart && !sessionAddress_.empty() && !service_->SendChat(channel_, kHostAddressPrefix + sessionAddress_))
    return false;
  if (!service_->SendChat(channel_, bytes, to)) return false;
  // The host's start record: its channel plays from now on.
  if (hostsStart) service_->SetChannelPlaying(channel_);
  return true;
}

void ServiceLobbyConnection::LeaveChannel() {
  if (channel_.empty()) return;
  service_->LeaveChannel(channel_);
  channel_.clear();
  hostAddress_.clear();
  members_.clear();
}

void ServiceLobbyConnection::WriteNetEvent(int32_t type, uint32_t, const std::string&) {
  if (lost_ || type != kLobbyNetListChannels) return;
  std::vector<lobby::OnlineService::LobbyChannel> listed;
  if (!service_->LobbyChannels(&listed)) return Lose("the lobby server did not answer");
  LobbyBoxEvent e;
  e.type = 4001;
  for (const lobby::OnlineService::LobbyChannel& c : listed)
    e.channels.push_back({c.name, static_cast<int32_t>(c.members), c.playing});
  events_.push_back(std::move(e));
}
