// The online service's HTTP side: a request's bytes in, a response out.
//
//   POST /register   name, password             -> "0" | "1" (name taken)
//   POST /login      name, password             -> "0\n<token>" | "18" (no such user) | "19" (wrong password)
//   POST /games      token, name, address, infoversion, datachecksum, creatureversion, players
//                                               -> "0"; 403 for a token the service never gave
//   GET  /games?infoversion=&datachecksum=&creatureversion=
//                                               -> one "name:host:address:players" line per game with
//                                                  exactly those fingerprints
//   GET  /maps                                  -> "identifier:name:file:teams:" lines
//   GET  /maps/<file>.map                       -> the map's bytes (a listed, safe file name only)
//   GET  /weather?city=                         -> "1\n<country>\n<area>\n<city>\n<kind> <storm>\n"; 404
//
// Contract: one thread. A request is outside input: a head over 8 KB, a body
// over 64 KB, a bad request line or length answers 400 (or 413) and changes
// nothing. Bodies and passwords are never logged.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "store.h"

namespace lobbyserver {

inline constexpr size_t kMaxHead = 8192;
inline constexpr size_t kMaxBody = 65536;

struct HttpRequest {
  std::string method, path;
  std::map<std::string, std::string> query;  // the query's fields, or the form body's
  std::string body;
};

// 1: a whole request was taken off the front of `buffer`; 0: more bytes
// needed; -1: the bytes are not a request within the limits (`status` says
// which answer to give).
int ParseRequest(std::string* buffer, HttpRequest* request, int* status);
std::map<std::string, std::string> DecodeForm(const std::string& text);
std::string Response(int status, const std::string& body, const char* type = "text/plain");

class Service {
 public:
  Service(Store* store, std::string mapFolder) : store_(store), maps_(std::move(mapFolder)) {}
  std::string Handle(const HttpRequest& request);

 private:
  Store* store_;
  std::string maps_;
};

}  // namespace lobbyserver
