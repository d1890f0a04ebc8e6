// The game-listing kit the server-list lobby box drives: a title room where
// the games are listed, staging rooms (one per game) with their members,
// private lines to a member and the host's start message; and the kit over
// the online service (`lobbyserver`): the service's listing is the title
// room, a listed game's channel its staging room.
//
// Contract: main thread; the calls marked blocking answer before they
// return, the callbacks run inside the call that causes them or inside
// Process. Everything the service answers is another machine's word and
// is used as text only. LOCAL-only: nothing here feeds game state.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lobby {

class OnlineService;

// The rooms.
inline constexpr int32_t kKitTitleRoom = 0;
inline constexpr int32_t kKitGameRoom = 2;
// Listing callbacks' kinds.
inline constexpr int32_t kKitListAdd = 0;
inline constexpr int32_t kKitListUpdate = 1;
inline constexpr int32_t kKitListRemove = 2;
inline constexpr int32_t kKitListClear = 3;

// The start message's text in the game room: this prefix and the start
// record's chat digits.
inline constexpr char kKitStartPrefix[] = "@@@GSS\\";

// A listed game: its key and its values ("hostname", "hostaddress",
// "numplayers", "gamever", "password"), and whether it is still gathering
// players.
struct KitServer {
  std::string key;
  std::map<std::string, std::string> values;
  bool staging = true;
  // The value of a key as a number (the default when absent or no number).
  int32_t Number(const std::string& name, int32_t fallback) const;
  std::string Text(const std::string& name, const std::string& fallback) const;
};

class GameListingKit {
 public:
  virtual ~GameListingKit() = default;
  virtual bool Connected() const = 0;
  // The kit's periodic work (the listing refreshed, callbacks run).
  virtual void Process() = 0;
  virtual void JoinTitleRoom() = 0;
  virtual void LeaveRoom(int32_t room) = 0;
  virtual void StartListing() = 0;
  virtual void StopListing() = 0;
  // Blocking: the join-room callback has run when they return.
  virtual void JoinStagingRoom(const KitServer& server, const std::string& password) = 0;
  virtual void CreateStagingRoom(const std::string& name, int32_t maximum, const std::string& password) = 0;
  // The game room's members' nicks (the own one among them).
  virtual std::vector<std::string> RoomMembers() = 0;
  virtual std::string OwnNick() const = 0;
  virtual bool SendPrivate(const std::string& nick, const std::string& text) = 0;
  // The host's start message to the game room.
  virtual bool StartGame(const std::string& text) = 0;
  // A text to everyone in the game room (the have-map list, the character
  // file's chunks).
  virtual bool SendRoom(const std::string& text) = 0;
  // The game room's texts since the last call, each with its sender (the
  // kit's record of who said it), the own ones left out.
  virtual std::vector<std::pair<std::string, std::string>> ReadRoom() = 0;

  // room, success, the room's name.
  std::function<void(int32_t, bool, const std::string&)> onJoinRoom;
  // kind, the game (its key alone for a removal; nothing for a clear).
  std::function<void(int32_t, const KitServer&)> onListing;
};

// The kit over a logged-in online service: the listing asked for once a
// second while listing, each game's changes told against the last answer.
class ServiceListingKit final : public GameListingKit {
 public:
  struct Prints {
    std::string infoVersion, dataChecksum, creatureVersion;
  };
  // `nick` is the login's name; `address` is where a created game's host is
  // reached.
  ServiceListingKit(OnlineService* service, Prints prints, std::string nick, std::string address);
  bool Connected() const override;
  void Process() override;
  void JoinTitleRoom() override;
  void LeaveRoom(int32_t room) override;
  void StartListing() override { listing_ = true, lastList_ = 0, due_ = true; }
  void StopListing() override { listing_ = false; }
  void JoinStagingRoom(const KitServer& server, const std::string& password) override;
  void CreateStagingRoom(const std::string& name, int32_t maximum, const std::string& password) override;
  std::vector<std::string> RoomMembers() override;
  std::string OwnNick() const override { return nick_; }
  bool SendPrivate(const std::string& nick, const std::string& text) override;
  bool StartGame(const std::string& text) override;
  bool SendRoom(const std::string& text) override;
  std::vector<std::pair<std::string, std::string>> ReadRoom() override;
  // The game room's members with their numbers at the service, the host first.
  std::vector<std::pair<uint32_t, std::string>> RoomMemberIds();
  // The game room's name (empty outside one).
  const std::string& Room() const { return room_; }
  // The milliseconds clock the listing's pace reads (tests set their own).
  std::function<uint32_t()> clock;

 private:
  void List();
  void Entered(const std::string& room);
  OnlineService* service_;
  Prints prints_;
  std::string address_, nick_, room_;
  bool listing_ = false, due_ = false, inTitle_ = false;
  uint32_t lastList_ = 0;
  int64_t lastChat_ = 0;
  std::map<std::string, KitServer> listed_;
};

}  // namespace lobby
