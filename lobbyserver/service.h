// The online service's HTTP side: a request's bytes in, a response out.
//
//   POST /register   name, password             -> "0" | "1" (name taken)
//   POST /login      name, password             -> "0\n<token>" | "18" (no such user) | "19" (wrong password)
//   POST /games      token, name, address, infoversion, datachecksum, creatureversion, players,
//                    [password], [maximum 2..8, 8 when not given]
//                                               -> "0"; 403 for a token the service never gave; 400 for a
//                                                  name with ':' or past 64 bytes, a maximum out of range
//   GET  /games?infoversion=&datachecksum=&creatureversion=
//                                               -> one "name:host:address:players:locked:maximum" line per
//                                                  game with exactly those fingerprints (players: its
//                                                  channel's members, once it has any; locked: 1 or 0)
//   GET  /maps                                  -> "identifier:name:file:teams:" lines
//   GET  /maps/<file>.map                       -> the map's bytes (a listed, safe file name only)
//   GET  /weather?city=                         -> "1\n<country>\n<area>\n<city>\n<kind> <storm>\n"; 404
//   POST /query/?action=queryuserdata  username, userpassword, date (in the body only)
//                                               -> "1\n<country>\n<area>\n<city>\n" | "0\n"
//   GET  /query/?action=queryweather&country=&area=&city=&date=dd.MM.yyyy
//                                               -> "day:month:year:B:E:A:C:kind:D\n" | "-1\n"
// With a live token (403 otherwise; the token's user is the one who asks):
//   POST /logout     token                      -> "0"; the token is refused from then on
//   POST /chat       token, channel, text, [to] -> "0" (the sender is the token's user; `to`: one member)
//   GET  /chat?token=&channel=&after=           -> "id:sender:text" lines after that id (others' private lines not)
//   POST /channels/join  token, channel, host, [password]
//                                               -> "0"; a joiner of a listed game: "2" without its
//                                                  password, "3" when its channel holds its maximum,
//                                                  "4" while its host's ban of the user lasts
//   POST /channels/kick  token, channel, member, [ban], [visit]
//                                               -> "0": the member out (banned for `ban` seconds, at
//                                                  most 3600; with `visit`, only while its visit is
//                                                  that one); 403 unless the token's user hosts it
//   POST /channels/leave token, channel         -> "0"
//   POST /channels/ping  token, channel, ms     -> "0"; 400 for a figure past 60000 or a non-member
//   GET  /channels/members?token=&channel=      -> "userid:host:ping:visit:since:name" lines in joining
//                                                  order (ping: the member's last reported round trip,
//                                                  -1 for none; visit: this join's own number; since:
//                                                  the last chat line's id before it)
//   POST /clans      token, name, detail1..3    -> "0\n<id>" | "1" (name taken); the founder joins
//   POST /clans/join token, clan                -> "0"; 404
//   GET  /clans?token=&user=                    -> "id:name:founder" lines of the user's clans
//   GET  /clans/info?token=&clan=               -> "name\nfounder\ndetail1\ndetail2\ndetail3\n"
//   POST /clans/creature token, clan, data      -> "0"; 403 for a non-member
//   GET  /clans/creature?token=&clan=&user=     -> that member's stored creature
//   POST /stats      token, text ("DATA:...FinalTotalBelief=<n>;...") -> the ranking
//   GET  /stats?token=                          -> the ranking: "<user id> <best belief>" lines, best first
// For a browser (no token; texts escaped):
//   GET  /clanpages                             -> an HTML page listing every clan
//   GET  /clanpages/<id>                        -> an HTML page of the clan's details and members; 404
// A login's answer is "0\n<token>\n<user id>"; tokens expire (--token-ttl).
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
// The largest clan picture kept (a 64 x 64 badge of 32-bit pixels, with room).
inline constexpr size_t kMaxClanPicture = 20000;
inline constexpr int64_t kMaxPingMs = 60000;
// The longest a host may ban a member from its channel.
inline constexpr int64_t kMaxBanSeconds = 3600;
inline constexpr size_t kMaxChannel = 64;
// One chat text (the lobbies' bound).
inline constexpr size_t kMaxChatText = 2048;
inline constexpr int64_t kMinGamePlayers = 2;
inline constexpr int64_t kMaxGamePlayers = 8;
inline constexpr size_t kMaxGamePassword = 255;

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
