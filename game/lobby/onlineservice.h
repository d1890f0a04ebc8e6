// The game's side of the online service (lobbyserver): login, the game
// listing by data fingerprints, the map list and map downloads, and the
// weather of a place. The service's address comes from the settings.
//
// Contract: main thread; every call is one bounded HTTP request (connect
// and transfer time-outs of a few seconds), so a silent service ends in a
// failure, never a hang. Answers are outside input and checked. Passwords
// travel only in the login's body and are never logged or kept.
// LOCAL: weather reaches game state only through the caller, at a fixed turn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lobby {

// Login results: the service's codes.
inline constexpr int32_t kLoginOk = 0;
inline constexpr int32_t kLoginUnknownUser = 18;
inline constexpr int32_t kLoginWrongPassword = 19;
inline constexpr int32_t kLoginNoService = -1;

struct OnlineGame {
  std::string name, host, address;
  uint32_t players = 0;
  // A joiner needs its password; its channel takes this many players.
  bool locked = false;
  uint32_t maximum = 8;
};

// Why the service refused a join of a game's channel.
inline constexpr int32_t kJoinLocked = 2;  // no password, or not its password
inline constexpr int32_t kJoinFull = 3;    // its channel holds its maximum
inline constexpr int32_t kJoinBanned = 4;  // its host banned this user a while ago

// A chat line as the service gives it: the sender is the service's own
// record of who said it.
struct OnlineChatLine {
  int64_t id = 0;
  std::string sender, text;
};

struct OnlineClan {
  int64_t id = 0;
  std::string name, founder;
  std::string details[3];
};

// One record of a statistics answer: a player's id and its value.
struct OnlineStat {
  uint32_t playerId = 0;
  float value = 0.0f;
};

struct OnlineWeather {
  std::string country, area, city;
  uint32_t kind = 0;
  bool storm = false;
};

class OnlineService {
 public:
  // "http://host:port" (no trailing slash).
  explicit OnlineService(std::string baseUrl, long timeoutMs = 3000)
      : base_(std::move(baseUrl)), timeoutMs_(timeoutMs) {}

  int32_t Register(const std::string& name, const std::string& password);
  // kLoginOk with the session token kept; else the service's code.
  int32_t Login(const std::string& name, const std::string& password);
  const std::string& Token() const { return token_; }
  void SetToken(std::string token) { token_ = std::move(token); }
  // The logged-in user's number at the service (0: none).
  uint32_t UserId() const { return userId_; }
  // Ends the session's token at the service.
  bool Logout();

  // Chat in a channel; the lines after `afterId` (the sender named by the service).
  bool SendChat(const std::string& channel, const std::string& text, const std::string& to = {});
  bool ReadChat(const std::string& channel, int64_t afterId, std::vector<OnlineChatLine>* lines);

  // A game's channel: joining (as its host or not), leaving, its members,
  // each with the round trip to the service it last reported (-1: none),
  // its present visit and the id of the last chat line said before that
  // visit began, and this machine's own report.
  struct Member {
    uint32_t userId = 0;
    bool host = false;
    std::string name;
    int32_t ping = -1;
    // The join's own number: a member that left and came back has a new
    // one. The member's lines after `since` are this visit's.
    int64_t visit = 0;
    int64_t since = 0;
  };
  // A joiner gives the game's password; a refusal (kJoinLocked, kJoinFull,
  // -1 for no answer) goes to `refusal`.
  bool JoinChannel(const std::string& channel, bool host, const std::string& password = {},
                   int32_t* refusal = nullptr);
  bool LeaveChannel(const std::string& channel);
  // The channel's host puts a member (by its login name) out of the
  // channel; with `banSeconds` the member's joins are refused that long;
  // with a `visit` (a member's), only while that visit lasts.
  bool KickMember(const std::string& channel, const std::string& member, uint32_t banSeconds = 0,
                  int64_t visit = -1);
  bool Members(const std::string& channel, std::vector<Member>* members);
  bool ReportPing(const std::string& channel, uint32_t ms);

  // The lobby server's named channels (the lobby box's server mode): the
  // list with member counts, opening one (made by its first member with
  // its password, joined by the others with it; a wrong one gives
  // kJoinLocked in `refusal`, no answer -1) and its host's mark that its
  // game plays. Leaving, members and chat are a game channel's.
  struct LobbyChannel {
    std::string name;
    uint32_t members = 0;
    bool playing = false;
  };
  bool LobbyChannels(std::vector<LobbyChannel>* channels);
  bool OpenLobbyChannel(const std::string& channel, const std::string& password, int32_t* refusal = nullptr);
  bool SetChannelPlaying(const std::string& channel);

  // Clans: a new one (its id), joining, a member's clans, a clan's details,
  // and the clan's creature store (members only).
  bool CreateClan(const std::string& name, const std::string details[3], int64_t* id);
  bool JoinClan(int64_t clanId);
  bool Clans(const std::string& member, std::vector<OnlineClan>* clans);
  bool ClanInfo(int64_t clanId, OnlineClan* clan);
  // The clan's picture (a BMP): set by its founder, read by anyone logged in.
  bool SetClanPicture(int64_t clanId, const std::vector<uint8_t>& bmp);
  bool ClanPicture(int64_t clanId, std::vector<uint8_t>* bmp);
  bool StoreClanCreature(int64_t clanId, const std::string& encoded);
  bool ClanCreature(int64_t clanId, const std::string& member, std::string* encoded);

  // A member's details: "label:value" rows, in the service's order.
  struct DetailLine {
    std::string label, value;
  };
  bool PlayerDetails(const std::string& member, std::vector<DetailLine>* lines);

  // Statistics: sends a game's text and takes the ranking's records back;
  // the ranking alone.
  bool SendStats(const std::string& text, std::vector<OnlineStat>* ranking);
  bool Ranking(std::vector<OnlineStat>* ranking);

  // False when the service refuses (no login, or a token it never gave).
  // A password locks the game; `maximum` is 2..8.
  bool ListGame(const std::string& name, const std::string& address, uint32_t players, const std::string& infoVersion,
                const std::string& dataChecksum, const std::string& creatureVersion, const std::string& password = {},
                uint32_t maximum = 8);
  bool Games(const std::string& infoVersion, const std::string& dataChecksum, const std::string& creatureVersion,
             std::vector<OnlineGame>* games);
  // The map list's lines ("identifier:name:file:teams:").
  bool MapList(std::string* text);
  bool DownloadMap(const std::string& file, std::vector<uint8_t>* bytes);
  // A listed map's thumbnail (".thm") beside its file.
  bool DownloadThumbnail(const std::string& file, std::vector<uint8_t>* bytes);
  bool Weather(const std::string& city, OnlineWeather* weather);

 private:
  bool Call(bool post, const std::string& path, const std::string& body, long* status, std::string* answer);
  std::string base_;
  long timeoutMs_;
  bool ReadRanking(const std::string& answer, std::vector<OnlineStat>* ranking);
  std::string token_;
  uint32_t userId_ = 0;
};

}  // namespace lobby
