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
};

struct MapRow {
  uint32_t id = 0;
  std::string name, file;
  uint32_t teams = 0;
};

struct WeatherRow {
  std::string country, area, city;
  uint32_t kind = 0;
  uint32_t storm = 0;
};

class Store {
 public:
  ~Store();
  bool Open(const std::string& path, std::string* error);

  // 0 made, 1 the name is taken, -1 failed.
  int Register(const std::string& name, const std::string& password);
  // 0 with a new token, 18 no such user, 19 wrong password.
  int Login(const std::string& name, const std::string& password, std::string* token);
  // The user a token belongs to (empty: none).
  std::string TokenUser(const std::string& token);

  bool AddGame(const ListedGame& game);
  std::vector<ListedGame> Games(const std::string& infoVersion, const std::string& dataChecksum,
                                const std::string& creatureVersion);
  bool AddMap(const MapRow& map);
  std::vector<MapRow> Maps();
  bool FindMap(const std::string& file, MapRow* map);
  bool SetWeather(const WeatherRow& row);
  bool Weather(const std::string& city, WeatherRow* row);

 private:
  bool Exec(const char* sql);
  sqlite3* db_ = nullptr;
};

}  // namespace lobbyserver
