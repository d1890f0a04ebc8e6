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

  // False when the service refuses (no login, or a token it never gave).
  bool ListGame(const std::string& name, const std::string& address, uint32_t players, const std::string& infoVersion,
                const std::string& dataChecksum, const std::string& creatureVersion);
  bool Games(const std::string& infoVersion, const std::string& dataChecksum, const std::string& creatureVersion,
             std::vector<OnlineGame>* games);
  // The map list's lines ("identifier:name:file:teams:").
  bool MapList(std::string* text);
  bool DownloadMap(const std::string& file, std::vector<uint8_t>* bytes);
  bool Weather(const std::string& city, OnlineWeather* weather);

 private:
  bool Call(bool post, const std::string& path, const std::string& body, long* status, std::string* answer);
  std::string base_;
  long timeoutMs_;
  std::string token_;
};

}  // namespace lobby
