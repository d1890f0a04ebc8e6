// The online service's store: accounts (a salted, stretched hash per user,
// never the password), login tokens, listed games with their data
// fingerprints, maps and weather by place, in one SQLite file.
//
// Contract: one thread (the server's). Every statement is prepared with
// bound parameters; no text from a request is ever part of SQL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace lobbyserver {

struct ListedGame {
  std::string name, host, address;
  std::string infoVersion, dataChecksum, creatureVersion;
  uint32_t players = 0;
  // The most players its channel takes, and whether a joiner needs its
  // password (only a salted hash of it is kept).
  uint32_t maximum = 8;
  bool locked = false;
};

// A named channel of the lobby server (the lobby box's server mode): made
// by its first member, with a salted hash of its password when it has one;
// it closes when its last member leaves.
struct LobbyChannelRow {
  std::string name;
  uint32_t members = 0;
  bool playing = false;
};

struct MapRow {
  uint32_t id = 0;
  std::string name, file;
  uint32_t teams = 0;
};

struct ChatRow {
  int64_t id = 0;
  std::string sender, text;
};

struct ClanRow {
  int64_t id = 0;
  std::string name, founder, details[3];
};

struct StatsRow {
  int64_t userId = 0;
  std::string user, text;
  double belief = 0.0;
};

struct WeatherRow {
  std::string country, area, city;
  uint32_t kind = 0;
  uint32_t storm = 0;
};

// A user's home for the weather, and a city's current values (the weather
// answer's fields A to E).
struct PlaceRow {
  std::string name, country, area, city;
};
struct ReadingRow {
  std::string city;
  int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
};

class Store {
 public:
  ~Store();
  bool Open(const std::string& path, std::string* error);

  // 0 made, 1 the name is taken, -1 failed.
  int Register(const std::string& name, const std::string& password);
  // 0 with a new token, 18 no such user, 19 wrong password.
  int Login(const std::string& name, const std::string& password, std::string* token);
  // The user a live token belongs to (empty: none, ended or expired).
  std::string TokenUser(const std::string& token);
  // Ends a token: it is refused from then on.
  bool EndToken(const std::string& token);
  // Tokens live this many seconds from the login.
  void SetTokenLifetime(int64_t seconds) { tokenLifetime_ = seconds; }
  // The user's number (0: none).
  int64_t UserId(const std::string& name);

  // Chat: a line in a channel, said by `sender` (to one member, or to all
  // when `to` is empty); the lines after `afterId` that `reader` may see.
  bool AddChat(const std::string& channel, const std::string& sender, const std::string& text,
               const std::string& to = {});
  std::vector<ChatRow> Chat(const std::string& channel, int64_t afterId, const std::string& reader = {});
  // A channel's members (a game's lobby channel): joined, left, listed in
  // joining order with the host flag, the user's number and the round trip
  // to the service the member last reported (-1: none yet), its visit (a
  // number no other join of any channel has: a member coming back starts a
  // new one, one already in the channel keeps its own) and the last chat
  // line said before that visit began. A member's report is kept only
  // while it is in the channel.
  bool JoinChannel(const std::string& channel, const std::string& user, bool host);
  bool LeaveChannel(const std::string& channel, const std::string& user);
  // The channel's host puts a member out; with a ban the member may not
  // join that channel again for so many seconds. False when `host` is not
  // the channel's host or `member` is not in it (or is the host), or, with
  // a visit (not -1), when its present visit is another.
  bool KickMember(const std::string& channel, const std::string& host, const std::string& member, int64_t banSeconds,
                  int64_t visit = -1);
  bool IsBanned(const std::string& channel, const std::string& user);
  // False when the user is not in the channel.
  bool SetPing(const std::string& channel, const std::string& user, int64_t ms);
  struct Member {
    int64_t userId = 0;
    bool host = false;
    std::string name;
    int64_t ping = -1;
    int64_t visit = 0, since = 0;
  };
  std::vector<Member> Members(const std::string& channel);
  // The lobby server's named channels: opened (made by a first member, with
  // its password; joined by the others with it: 0 joined, 2 wrong password,
  // -1 failed), listed with their member counts, and marked playing by
  // their host (the first member) once its game starts.
  int OpenLobbyChannel(const std::string& channel, const std::string& user, const std::string& password);
  std::vector<LobbyChannelRow> LobbyChannels();
  bool SetLobbyChannelPlaying(const std::string& channel, const std::string& user);

  // Clans: made by their founder (its first member), joined, listed by member.
  int64_t AddClan(const ClanRow& clan);
  bool JoinClan(int64_t clanId, const std::string& user);
  bool IsClanMember(int64_t clanId, const std::string& user);
  bool FindClan(int64_t clanId, ClanRow* clan);
  std::vector<ClanRow> ClansOf(const std::string& user);
  // Every clan by id, and a clan's members in joining order (the founder first).
  std::vector<ClanRow> AllClans();
  std::vector<std::string> ClanMembers(int64_t clanId);
  // The clan's picture (its badge, a BMP), set by its founder; one a clan.
  bool SetClanPicture(int64_t clanId, const std::string& data);
  bool ClanPicture(int64_t clanId, std::string* data);
  // The clan's creature store: one creature per member, the last one stored.
  bool StoreCreature(int64_t clanId, const std::string& user, const std::string& data);
  std::vector<std::pair<std::string, std::string>> Creatures(int64_t clanId);

  // Statistics: one text per game and player, with the belief it reports.
  bool AddStats(const std::string& user, const std::string& text, double belief);
  // Every player's best belief so far, best first.
  std::vector<StatsRow> Ranking();

  // A locked game keeps a salted hash of its password (none when empty).
  bool AddGame(const ListedGame& game, const std::string& password = {});
  // The newest game listed under the name; false when none is.
  bool FindGame(const std::string& name, ListedGame* game);
  // Whether the password opens the newest game of that name (an open game
  // takes any).
  bool GamePasswordFits(const std::string& name, const std::string& password);
  std::vector<ListedGame> Games(const std::string& infoVersion, const std::string& dataChecksum,
                                const std::string& creatureVersion);
  bool AddMap(const MapRow& map);
  std::vector<MapRow> Maps();
  bool FindMap(const std::string& file, MapRow* map);
  bool SetWeather(const WeatherRow& row);
  bool Weather(const std::string& city, WeatherRow* row);
  bool SetPlace(const PlaceRow& row);
  bool Place(const std::string& name, PlaceRow* row);
  bool SetReading(const ReadingRow& row);
  bool Reading(const std::string& city, ReadingRow* row);

 private:
  bool Exec(const char* sql);
  sqlite3* db_ = nullptr;
  int64_t tokenLifetime_ = 86400;
};

}  // namespace lobbyserver
