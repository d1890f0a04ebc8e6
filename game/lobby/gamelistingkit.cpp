/*
 * Turns the online service's answers into the kit's rooms, callbacks and texts. Process asks for
 * the games at a set pace, and List compares each answer with the one before to report what
 * changed. Joining or creating a game room goes through Entered, which records the room and where
 * its chat stands; the member and chat calls need that room and a login. Leaving the game room
 * forgets it again.
 */
#include "game/lobby/gamelistingkit.h"

#include <algorithm>
#include <cstdlib>

#include "game/lobby/onlineservice.h"
#include "platform/win/clock.h"

namespace lobby {

int32_t KitServer::Number(const std::string& name, int32_t fallback) const {
  const auto it = values.find(name);
  // At most nine digits are taken, so the largest value, 999999999, fits an int32_t. A sign is no
  // digit, so "-1" gives the fallback.
  if (it == values.end() || it->second.empty() || it->second.size() > 9) return fallback;
  for (char c : it->second)
    if (c < '0' || c > '9') return fallback;
  return static_cast<int32_t>(std::strtol(it->second.c_str(), nullptr, 10));
}

std::string KitServer::Text(const std::string& name, const std::string& fallback) const {
  const auto it = values.find(name);
  return it == values.end() ? fallback : it->second;
}

ServiceListingKit::ServiceListingKit(OnlineService* service, Prints prints, std::string nick, std::string address)
    : service_(service), prints_(std::move(prints)), address_(std::move(address)), nick_(std::move(nick)) {
  clock = [] { return platform::GetTickCount(); };
}

bool ServiceListingKit::Connected() const { return service_ != nullptr && !service_->Token().empty(); }

void ServiceListingKit::Process() {
  // Listing must be started and the title room joined, in either order, before anything is asked.
  if (!listing_ || !inTitle_ || !Connected()) return;
  const uint32_t now = clock();
  // `due_` lets the first request after StartListing go at once; later ones wait a second. The
  // unsigned difference survives the clock's wrap.
  if (!due_ && now - lastList_ < 1000) return;
  // Cleared before the request, so a failed one is also retried only after the pause.
  due_ = false;
  lastList_ = now;
  List();
}

void ServiceListingKit::List() {
  std::vector<OnlineGame> games;
  // On failure the earlier listing stays, so a lost answer does not report every game as removed.
  if (!service_->Games(prints_.infoVersion, prints_.dataChecksum, prints_.creatureVersion, &games)) return;
  std::map<std::string, KitServer> now;
  for (const OnlineGame& g : games) {
    KitServer s;
    s.key = g.name;
    s.values["hostname"] = g.name;
    s.values["hostaddress"] = g.address;
    s.values["numplayers"] = std::to_string(g.players);
    s.values["maxplayers"] = std::to_string(g.maximum);
    // The service lists only games whose data match ours: our version.
    s.values["gamever"] = "2";
    s.values["password"] = g.locked ? "1" : "0";
    // Still gathering while a seat is free: 3 of 4 is staging, 4 of 4 is not.
    s.staging = g.players < g.maximum;
    now[s.key] = std::move(s);
  }
  // Removals are told before additions and updates. A game listed under a new name is therefore a
  // removal followed by an addition, as the name is the key.
  for (const auto& [key, old] : listed_)
    if (now.count(key) == 0 && onListing) onListing(kKitListRemove, old);
  for (const auto& [key, s] : now) {
    const auto it = listed_.find(key);
    if (it == listed_.end()) {
      if (onListing) onListing(kKitListAdd, s);
    } else if (it->second.values != s.values || it->second.staging != s.staging) {
      if (onListing) onListing(kKitListUpdate, s);
    }
  }
  // Replaced only now, because both loops compare against the previous answer.
  listed_ = std::move(now);
}

void ServiceListingKit::JoinTitleRoom() {
  // Nothing is sent to the service: being logged in is enough to enter.
  inTitle_ = Connected();
  if (onJoinRoom) onJoinRoom(kKitTitleRoom, inTitle_, std::string());
}

void ServiceListingKit::LeaveRoom(int32_t room) {
  if (room == kKitTitleRoom) {
    inTitle_ = false;
    // Forgotten so that the next answer after a return reports each game as an addition again.
    listed_.clear();
    if (onListing) onListing(kKitListClear, KitServer{});
    return;
  }
  if (room == kKitGameRoom && !room_.empty()) {
    if (Connected()) service_->LeaveChannel(room_);
    // The room is dropped even when the login is gone and the service cannot be told.
    room_.clear();
  }
}

void ServiceListingKit::JoinStagingRoom(const KitServer& server, const std::string& password) {
  int32_t refusal = 0;
  const bool ok = Connected() && service_->JoinChannel(server.key, false, password, &refusal);
  // Entered comes before the callback, so a callback that sends or reads already finds the room
  // set.
  if (ok) Entered(server.key);
  if (onJoinRoom) onJoinRoom(kKitGameRoom, ok, ok ? room_ : std::string());
}

void ServiceListingKit::CreateStagingRoom(const std::string& name, int32_t maximum, const std::string& password) {
  // The service keeps games of 2 to 8 players.
  const uint32_t most = static_cast<uint32_t>(std::clamp(maximum, 2, 8));
  // The chain stops at the first failure: the game is listed before its channel is joined, and the
  // room is entered only when both succeeded.
  const bool ok = Connected() &&
                  service_->ListGame(name, address_, 1, prints_.infoVersion, prints_.dataChecksum,
                                     prints_.creatureVersion, password, most) &&
                  service_->JoinChannel(name, true);
  if (ok) Entered(name);
  if (onJoinRoom) onJoinRoom(kKitGameRoom, ok, ok ? room_ : std::string());
}

std::vector<std::string> ServiceListingKit::RoomMembers() {
  std::vector<std::string> nicks;
  for (const auto& [id, nick] : RoomMemberIds()) nicks.push_back(nick);
  return nicks;
}

// Outside a room, without a login or when the request fails, the list is empty.
std::vector<std::pair<uint32_t, std::string>> ServiceListingKit::RoomMemberIds() {
  std::vector<std::pair<uint32_t, std::string>> found;
  std::vector<OnlineService::Member> members;
  if (!room_.empty() && Connected() && service_->Members(room_, &members)) {
    // The host first, as the session lists its players.
    std::stable_partition(members.begin(), members.end(), [](const OnlineService::Member& m) { return m.host; });
    for (const OnlineService::Member& m : members) found.emplace_back(m.userId, m.name);
  }
  return found;
}

bool ServiceListingKit::SendPrivate(const std::string& nick, const std::string& text) {
  return !room_.empty() && Connected() && !nick.empty() && service_->SendChat(room_, text, nick);
}

bool ServiceListingKit::StartGame(const std::string& text) { return SendRoom(kKitStartPrefix + text); }

bool ServiceListingKit::SendRoom(const std::string& text) {
  return !room_.empty() && Connected() && service_->SendChat(room_, text);
}

void ServiceListingKit::Entered(const std::string& room) {
  room_ = room;
  // Only what is said from now on.
  std::vector<OnlineChatLine> old;
  // ReadChat from 0 fetches the lines already there, and the last one's id becomes the mark for
  // ReadRoom. With no lines, or when the read fails, the mark is 0.
  lastChat_ = service_->ReadChat(room_, 0, &old) && !old.empty() ? old.back().id : 0;
}

std::vector<std::pair<std::string, std::string>> ServiceListingKit::ReadRoom() {
  std::vector<std::pair<std::string, std::string>> texts;
  std::vector<OnlineChatLine> lines;
  if (room_.empty() || !Connected() || !service_->ReadChat(room_, lastChat_, &lines)) return texts;
  for (const OnlineChatLine& line : lines) {
    // Own lines move the mark too, though they are left out of the result; otherwise they would be
    // asked for again.
    lastChat_ = std::max(lastChat_, line.id);
    if (line.sender != nick_) texts.emplace_back(line.sender, line.text);
  }
  return texts;
}

}  // namespace lobby
