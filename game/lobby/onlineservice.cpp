/*
 * Turns the game's calls into HTTP requests and the text that comes back into plain values. A
 * method builds a query or form body, sends it through Call and takes the answer only when the
 * transfer finished with status 200. A short code is then compared whole, while a list is split by
 * Lines and parsed row by row. Login fills token_ and userId_, and Logout clears both; chat,
 * channel, clan, statistics and game listing requests carry the token, so Login or SetToken comes
 * before them. List readers clear the caller's vector only after a good answer, so a failed
 * request leaves the old list standing.
 */
#include "game/lobby/onlineservice.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "game/lobby/channelmaps.h"
#include "platform/http/http.h"

namespace lobby {

namespace {

// Percent-encodes every byte except ASCII letters, digits, '-', '_' and '.', so a '&' or '='
// inside a value cannot end its field. A space becomes "%20", and the two UTF-8 bytes C3 A9 become
// "%C3%A9".
std::string Escape(const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes are taken as unsigned: with a signed char, C3 would be negative and c >> 4 would
  // index before the start of kHex.
  for (unsigned char c : s) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.')
      out.push_back(static_cast<char>(c));
    else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// Splits at '\n' only, so a '\r' stays at the end of its line. Empty text gives no lines, a final
// newline adds no empty one, and a blank line in the middle is kept as an empty string.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

}  // namespace

// Returns whether the transfer reached Done and says nothing about the HTTP status, so callers
// test `status` themselves before they read the answer.
bool OnlineService::Call(bool post, const std::string& path, const std::string& body, long* status,
                         std::string* answer) {
  platform::http::Request r;
  r.method = post ? platform::http::Method::Post : platform::http::Method::Get;
  r.url = base_ + path;
  r.body = body;
  // The form type goes with the "name=value&..." bodies of the POST calls; GET calls carry their
  // fields in the path and pass an empty body.
  if (post) r.headers.push_back("Content-Type: application/x-www-form-urlencoded");
  r.connectTimeoutMs = timeoutMs_;
  // The whole transfer gets four times the connect limit: the default of 3000 ms allows 12000 ms.
  r.transferTimeoutMs = timeoutMs_ * 4;
  return platform::http::Fetch(r, status, answer) == platform::http::TransferState::Done;
}

// Gives 0 when accepted, 1 for any other answer with status 200, and kLoginNoService when no such
// answer came. It leaves token_ alone, so a new user still has to call Login.
int32_t OnlineService::Register(const std::string& name, const std::string& password) {
  long status = 0;
  std::string answer;
  if (!Call(true, "/register", "name=" + Escape(name) + "&password=" + Escape(password), &status, &answer) ||
      status != 200)
    return kLoginNoService;
  // The whole body is compared here and in the other single-code answers, so even a newline after
  // the 0 counts as a refusal.
  return answer == "0" ? 0 : 1;
}

// Reads the answer by lines: the code, the token, then an optional user number. "0", "abc", "42"
// gives token_ "abc" and userId_ 42.
int32_t OnlineService::Login(const std::string& name, const std::string& password) {
  long status = 0;
  std::string answer;
  // The old session is dropped before the request, so no failed login can leave an earlier user's
  // token in use.
  token_.clear();
  userId_ = 0;
  if (!Call(true, "/login", "name=" + Escape(name) + "&password=" + Escape(password), &status, &answer) ||
      status != 200)
    return kLoginNoService;
  const std::vector<std::string> lines = Lines(answer);
  if (lines.empty()) return kLoginNoService;
  if (lines[0] == "18") return kLoginUnknownUser;
  if (lines[0] == "19") return kLoginWrongPassword;
  // An accepted login must bring a token of 1 to 128 characters; without one it is reported as no
  // service, as is any code not tested above.
  if (lines[0] != "0" || lines.size() < 2 || lines[1].empty() || lines[1].size() > 128) return kLoginNoService;
  token_ = lines[1];
  // Without a third line the login still succeeds, but userId_ stays 0, which UserId() callers
  // read as none.
  userId_ = lines.size() > 2 ? static_cast<uint32_t>(std::strtoul(lines[2].c_str(), nullptr, 10)) : 0;
  return kLoginOk;
}

// The token is forgotten here even when the service cannot be reached; the result only tells
// whether the service answered with status 200.
bool OnlineService::Logout() {
  long status = 0;
  std::string answer;
  const bool ok = Call(true, "/logout", "token=" + Escape(token_), &status, &answer) && status == 200;
  // Must follow the call, whose body is built from token_.
  token_.clear();
  userId_ = 0;
  return ok;
}

bool OnlineService::SendChat(const std::string& channel, const std::string& text, const std::string& to) {
  long status = 0;
  std::string answer;
  std::string body = "token=" + Escape(token_) + "&channel=" + Escape(channel) + "&text=" + Escape(text);
  // The field is left out, not sent empty, when no recipient is given.
  if (!to.empty()) body += "&to=" + Escape(to);
  return Call(true, "/chat", body, &status, &answer) && status == 200 && answer == "0";
}

// On success `refusal` is not written, so a caller should look at it only after a false result.
bool OnlineService::JoinChannel(const std::string& channel, bool host, const std::string& password,
                                int32_t* refusal) {
  long status = 0;
  std::string answer;
  std::string body = "token=" + Escape(token_) + "&channel=" + Escape(channel) + "&host=" + (host ? "1" : "0");
  if (!password.empty()) body += "&password=" + Escape(password);
  // Kept apart from the answer's code so that a body that came with another status, such as an
  // error page, is never read as a refusal code.
  const bool called = Call(true, "/channels/join", body, &status, &answer) && status == 200;
  if (called && answer == "0") return true;
  // -1 is set first and stands for no usable answer as well as for an unlisted code; "3" with
  // status 200 turns it into kJoinFull.
  if (refusal != nullptr) {
    *refusal = -1;
    if (called && answer == "2") *refusal = kJoinLocked;
    if (called && answer == "3") *refusal = kJoinFull;
    if (called && answer == "4") *refusal = kJoinBanned;
  }
  return false;
}

// Both limits are optional fields: banSeconds of 0 sends no "ban", and a negative visit sends no
// "visit". Visit 0 is sent, since only negative numbers mean none.
bool OnlineService::KickMember(const std::string& channel, const std::string& member, uint32_t banSeconds,
                               int64_t visit) {
  long status = 0;
  std::string answer;
  std::string body = "token=" + Escape(token_) + "&channel=" + Escape(channel) + "&member=" + Escape(member);
  if (banSeconds > 0) body += "&ban=" + std::to_string(banSeconds);
  if (visit >= 0) body += "&visit=" + std::to_string(visit);
  return Call(true, "/channels/kick", body, &status, &answer) && status == 200 && answer == "0";
}

bool OnlineService::LeaveChannel(const std::string& channel) {
  long status = 0;
  std::string answer;
  return Call(true, "/channels/leave", "token=" + Escape(token_) + "&channel=" + Escape(channel), &status, &answer) &&
         status == 200 && answer == "0";
}

// Parses one member from each line and skips lines that do not fit, so one bad line does not lose
// the rest. "7:1:42:5:90:Ann:B" has its first five colons at 1, 3, 6, 8 and 11, giving user 7,
// host, ping 42, visit 5, since 90 and the name "Ann:B".
bool OnlineService::Members(const std::string& channel, std::vector<Member>* members) {
  long status = 0;
  std::string answer;
  if (!Call(false, "/channels/members?token=" + Escape(token_) + "&channel=" + Escape(channel), {}, &status, &answer) ||
      status != 200)
    return false;
  members->clear();
  const auto digits = [](const std::string& t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char x) { return x >= '0' && x <= '9'; });
  };
  for (const std::string& line : Lines(answer)) {
    // "userid:host:ping:visit:since:name"; the name, last, may hold colons.
    size_t at[5];
    size_t from = 0;
    bool whole = true;
    // Finds the first five colons in order. Once one is missing, `whole` stays false and no
    // further search is made, so the wrapped value of npos + 1 in `from` is never used.
    for (size_t& colon : at) {
      colon = whole ? line.find(':', from) : std::string::npos;
      whole = colon != std::string::npos;
      from = colon + 1;
    }
    // The host flag must be exactly one character, 0 or 1, between the first two colons. `whole`
    // is tested first because the positions mean nothing without it.
    if (!whole || at[1] != at[0] + 2 || (line[at[0] + 1] != '0' && line[at[0] + 1] != '1')) continue;
    const unsigned long id = std::strtoul(line.c_str(), nullptr, 10);
    // strtoul gives 0 for text that is no number, so this drops such ids together with a real 0,
    // and also drops a line with an empty name.
    if (id == 0 || at[4] + 1 >= line.size()) continue;
    // A ping is -1 or a figure of at most five digits; anything else is none.
    const std::string ping = line.substr(at[1] + 1, at[2] - at[1] - 1);
    // Five digits always fit an int32_t. "-1" fails the digit test too and so ends as -1, the
    // value for no known ping.
    const bool figure = ping.size() <= 5 && digits(ping);
    // A line whose visit or its start is no number is not read.
    const std::string visit = line.substr(at[2] + 1, at[3] - at[2] - 1);
    const std::string since = line.substr(at[3] + 1, at[4] - at[3] - 1);
    // Eighteen digits stay below the int64_t limit of about 9.2e18, so the conversions below
    // cannot overflow.
    if (visit.size() > 18 || since.size() > 18 || !digits(visit) || !digits(since)) continue;
    members->push_back({static_cast<uint32_t>(id), line[at[0] + 1] == '1', line.substr(at[4] + 1),
                        figure ? static_cast<int32_t>(std::strtol(ping.c_str(), nullptr, 10)) : -1,
                        std::strtoll(visit.c_str(), nullptr, 10), std::strtoll(since.c_str(), nullptr, 10)});
  }
  return true;
}

// Rows have the form "12:1:Arena": the colon at 2 ends the member count, the flag stands at 3, a
// second colon at 4, and the name starts at 5.
bool OnlineService::LobbyChannels(std::vector<LobbyChannel>* channels) {
  long status = 0;
  std::string answer;
  if (!Call(false, "/lobbychannels?token=" + Escape(token_), {}, &status, &answer) || status != 200) return false;
  channels->clear();
  for (const std::string& line : Lines(answer)) {
    // "members:playing:name"; the name, last, may hold colons.
    const size_t a = line.find(':');
    // The count has one to four digits and the name at least one character. The length test comes
    // before line[a + 2] and line[a + 1] are read, which keeps both indexes inside the line.
    if (a == std::string::npos || a == 0 || a > 4 || a + 3 >= line.size() || line[a + 2] != ':' ||
        (line[a + 1] != '0' && line[a + 1] != '1'))
      continue;
    // strtoul would also accept a sign or leading spaces, so the count's characters are checked
    // first.
    if (!std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(a), [](char d) { return d >= '0' && d <= '9'; }))
      continue;
    channels->push_back({line.substr(a + 3), static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 10)), line[a + 1] == '1'});
  }
  return true;
}

bool OnlineService::OpenLobbyChannel(const std::string& channel, const std::string& password, int32_t* refusal) {
  long status = 0;
  std::string answer;
  std::string body = "token=" + Escape(token_) + "&channel=" + Escape(channel);
  if (!password.empty()) body += "&password=" + Escape(password);
  const bool called = Call(true, "/lobbychannels/open", body, &status, &answer) && status == 200;
  if (called && answer == "0") return true;
  // The condition groups as (called && answer == "2"), so -1 covers a failed call as well as any
  // other code.
  if (refusal != nullptr) *refusal = called && answer == "2" ? kJoinLocked : -1;
  return false;
}

bool OnlineService::SetChannelPlaying(const std::string& channel) {
  long status = 0;
  std::string answer;
  return Call(true, "/lobbychannels/playing", "token=" + Escape(token_) + "&channel=" + Escape(channel), &status,
              &answer) &&
         status == 200 && answer == "0";
}

// `ms` is unsigned, so the -1 that Members uses for an unknown ping cannot be reported from here.
bool OnlineService::ReportPing(const std::string& channel, uint32_t ms) {
  long status = 0;
  std::string answer;
  return Call(true, "/channels/ping",
              "token=" + Escape(token_) + "&channel=" + Escape(channel) + "&ms=" + std::to_string(ms), &status,
              &answer) &&
         status == 200 && answer == "0";
}

// Asks for lines after `afterId`; a caller that polls can pass the last id it received.
// "12:ann:hi: all" gives id 12, sender "ann" and text "hi: all".
bool OnlineService::ReadChat(const std::string& channel, int64_t afterId, std::vector<OnlineChatLine>* lines) {
  long status = 0;
  std::string answer;
  if (!Call(false,
            "/chat?token=" + Escape(token_) + "&channel=" + Escape(channel) + "&after=" + std::to_string(afterId), {},
            &status, &answer) ||
      status != 200)
    return false;
  lines->clear();
  for (const std::string& line : Lines(answer)) {
    // "id:sender:text": the text may hold colons, the id and sender not.
    const size_t a = line.find(':');
    // With no first colon, b becomes npos as well, so the one test below covers both missing
    // colons.
    const size_t b = a == std::string::npos ? a : line.find(':', a + 1);
    if (b == std::string::npos) continue;
    char* end = nullptr;
    const long long id = std::strtoll(line.c_str(), &end, 10);
    // The number must run right up to the first colon, so "12x:ann:hi" is dropped. An empty id
    // passes that comparison but reads as 0 and is dropped by the second test.
    if (end != line.c_str() + a || id <= 0) continue;
    lines->push_back({id, line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  return true;
}

// `details` is a plain pointer to the compiler, so the caller must supply three strings; they go
// out as detail1 to detail3. "0" and "57" on two lines give id 57.
bool OnlineService::CreateClan(const std::string& name, const std::string details[3], int64_t* id) {
  long status = 0;
  std::string answer;
  std::string body = "token=" + Escape(token_) + "&name=" + Escape(name);
  for (int i = 0; i < 3; ++i) body += "&detail" + std::to_string(i + 1) + "=" + Escape(details[i]);
  if (!Call(true, "/clans", body, &status, &answer) || status != 200) return false;
  const std::vector<std::string> lines = Lines(answer);
  if (lines.size() < 2 || lines[0] != "0") return false;
  *id = std::strtoll(lines[1].c_str(), nullptr, 10);
  // An id line that is no number reads as 0 and makes the call fail; *id has been overwritten by
  // then.
  return *id > 0;
}

bool OnlineService::JoinClan(int64_t clanId) {
  long status = 0;
  std::string answer;
  return Call(true, "/clans/join", "token=" + Escape(token_) + "&clan=" + std::to_string(clanId), &status, &answer) &&
         status == 200 && answer == "0";
}

// Fills id, name and founder only; the three details stay empty and come from ClanInfo.
bool OnlineService::Clans(const std::string& member, std::vector<OnlineClan>* clans) {
  long status = 0;
  std::string answer;
  if (!Call(false, "/clans?token=" + Escape(token_) + "&user=" + Escape(member), {}, &status, &answer) || status != 200)
    return false;
  clans->clear();
  for (const std::string& line : Lines(answer)) {
    const size_t a = line.find(':');
    // The founder is taken after the last colon, so the name between may hold colons:
    // "7:Red:Fox:ann" gives "Red:Fox" and "ann". A single colon makes b equal a, and the line is
    // dropped.
    const size_t b = a == std::string::npos ? a : line.rfind(':');
    if (b == std::string::npos || b == a) continue;
    OnlineClan c;
    c.id = std::strtoll(line.c_str(), nullptr, 10);
    c.name = line.substr(a + 1, b - a - 1);
    c.founder = line.substr(b + 1);
    if (c.id > 0) clans->push_back(std::move(c));
  }
  return true;
}

bool OnlineService::PlayerDetails(const std::string& member, std::vector<DetailLine>* lines) {
  long status = 0;
  std::string answer;
  if (!Call(false, "/players/details?token=" + Escape(token_) + "&user=" + Escape(member), {}, &status, &answer) ||
      status != 200)
    return false;
  lines->clear();
  // Outside input: a row without a label is dropped, and so is anything
  // past a page's worth.
  for (const std::string& line : Lines(answer)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || lines->size() >= 32) continue;
    // Labels are cut to 64 characters and values to 255. Only the first colon splits, so
    // "Score:3:1" gives the value "3:1".
    lines->push_back({line.substr(0, std::min<size_t>(colon, 64)), line.substr(colon + 1, 255)});
  }
  return true;
}

// The answer goes by position: name, founder, then up to three details. `clan` is untouched on
// failure, and its id comes from the argument, not from the answer.
bool OnlineService::ClanInfo(int64_t clanId, OnlineClan* clan) {
  long status = 0;
  std::string answer;
  if (!Call(false, "/clans/info?token=" + Escape(token_) + "&clan=" + std::to_string(clanId), {}, &status, &answer) ||
      status != 200)
    return false;
  const std::vector<std::string> lines = Lines(answer);
  if (lines.size() < 2) return false;
  clan->id = clanId;
  clan->name = lines[0];
  clan->founder = lines[1];
  // Missing details are set to empty so that a reused `clan` does not keep those of another clan.
  for (size_t i = 0; i < 3; ++i) clan->details[i] = i + 2 < lines.size() ? lines[i + 2] : std::string();
  return true;
}

// The picture's bytes pass through a std::string, which may hold zeros; Escape then writes a zero
// byte as "%00". Escaping can make the body up to three times as long as the picture.
bool OnlineService::SetClanPicture(int64_t clanId, const std::vector<uint8_t>& bmp) {
  long status = 0;
  std::string answer;
  return Call(true, "/clans/picture",
              "token=" + Escape(token_) + "&clan=" + std::to_string(clanId) +
                  "&picture=" + Escape(std::string(bmp.begin(), bmp.end())),
              &status, &answer) &&
         status == 200 && answer == "0";
}

bool OnlineService::ClanPicture(int64_t clanId, std::vector<uint8_t>* bmp) {
  long status = 0;
  std::string answer;
  if (!Call(false, "/clans/picture?token=" + Escape(token_) + "&clan=" + std::to_string(clanId), {}, &status, &answer) ||
      status != 200)
    return false;
  // The body is copied byte for byte, not split by Lines, because picture data may contain newline
  // bytes.
  bmp->assign(answer.begin(), answer.end());
  return true;
}

bool OnlineService::StoreClanCreature(int64_t clanId, const std::string& encoded) {
  long status = 0;
  std::string answer;
  return Call(true, "/clans/creature",
              "token=" + Escape(token_) + "&clan=" + std::to_string(clanId) + "&data=" + Escape(encoded), &status,
              &answer) &&
         status == 200 && answer == "0";
}

// The answer is received straight into `encoded`, so its content counts only when the result is
// true.
bool OnlineService::ClanCreature(int64_t clanId, const std::string& member, std::string* encoded) {
  long status = 0;
  return Call(false,
              "/clans/creature?token=" + Escape(token_) + "&clan=" + std::to_string(clanId) + "&user=" + Escape(member),
              {}, &status, encoded) &&
         status == 200;
}

// Reads "id value" rows, so "12 3.5" gives player 12 the value 3.5. Unlike the other list readers
// it fails on the first bad row, a blank one included, and then `ranking` holds the rows before
// it. An empty answer is a valid, empty ranking.
bool OnlineService::ReadRanking(const std::string& answer, std::vector<OnlineStat>* ranking) {
  ranking->clear();
  for (const std::string& line : Lines(answer)) {
    char* end = nullptr;
    const unsigned long id = std::strtoul(line.c_str(), &end, 10);
    // `end` equal to the start means no number was read; otherwise exactly a space must follow the
    // id.
    if (end == line.c_str() || *end != ' ') return false;
    const char* value = end + 1;
    const float v = std::strtof(value, &end);
    if (end == value) return false;
    ranking->push_back({static_cast<uint32_t>(id), v});
  }
  return true;
}

bool OnlineService::SendStats(const std::string& text, std::vector<OnlineStat>* ranking) {
  long status = 0;
  std::string answer;
  // ReadRanking runs last in the chain, so `ranking` keeps its old content when the request fails.
  return Call(true, "/stats", "token=" + Escape(token_) + "&text=" + Escape(text), &status, &answer) &&
         status == 200 && ReadRanking(answer, ranking);
}

bool OnlineService::Ranking(std::vector<OnlineStat>* ranking) {
  long status = 0;
  std::string answer;
  return Call(false, "/stats?token=" + Escape(token_), {}, &status, &answer) && status == 200 &&
         ReadRanking(answer, ranking);
}

bool OnlineService::ListGame(const std::string& name, const std::string& address, uint32_t players,
                             const std::string& infoVersion, const std::string& dataChecksum,
                             const std::string& creatureVersion, const std::string& password, uint32_t maximum) {
  long status = 0;
  std::string answer;
  std::string body = "token=" + Escape(token_) + "&name=" + Escape(name) + "&address=" + Escape(address) +
                     "&players=" + std::to_string(players) + "&infoversion=" + Escape(infoVersion) +
                     "&datachecksum=" + Escape(dataChecksum) + "&creatureversion=" + Escape(creatureVersion) +
                     "&maximum=" + std::to_string(maximum);
  // The field is sent only for a locked game; an empty password means an open one.
  if (!password.empty()) body += "&password=" + Escape(password);
  return Call(true, "/games", body, &status, &answer) && status == 200 && answer == "0";
}

// Sends the three fingerprints for the service to match and needs no login, as no token goes
// along.
bool OnlineService::Games(const std::string& infoVersion, const std::string& dataChecksum,
                          const std::string& creatureVersion, std::vector<OnlineGame>* games) {
  long status = 0;
  std::string answer;
  if (!Call(false,
            "/games?infoversion=" + Escape(infoVersion) + "&datachecksum=" + Escape(dataChecksum) +
                "&creatureversion=" + Escape(creatureVersion),
            {}, &status, &answer) ||
      status != 200)
    return false;
  games->clear();
  for (const std::string& line : Lines(answer)) {
    std::vector<std::string> f;
    std::stringstream in(line);
    std::string p;
    while (std::getline(in, p, ':')) f.push_back(p);
    // Name, host, address, players, locked flag and maximum make six fields. getline yields no
    // last field after a trailing colon, so a row with an empty maximum counts five and is
    // skipped.
    if (f.size() != 6) continue;
    OnlineGame g{f[0], f[1], f[2], static_cast<uint32_t>(std::strtoul(f[3].c_str(), nullptr, 10))};
    g.locked = f[4] == "1";
    g.maximum = static_cast<uint32_t>(std::strtoul(f[5].c_str(), nullptr, 10));
    games->push_back(std::move(g));
  }
  return true;
}

// Hands over the raw text; splitting and checking its lines is the caller's work.
bool OnlineService::MapList(std::string* text) {
  long status = 0;
  return Call(false, "/maps", {}, &status, text) && status == 200;
}

bool OnlineService::DownloadMap(const std::string& file, std::vector<uint8_t>* bytes) {
  // The name goes into the path without Escape, so it is checked first, and a refused name sends
  // no request.
  if (!IsSafeMapFileName(file)) return false;
  long status = 0;
  std::string answer;
  if (!Call(false, "/maps/" + file + ".map", {}, &status, &answer) || status != 200) return false;
  bytes->assign(answer.begin(), answer.end());
  return true;
}

bool OnlineService::DownloadThumbnail(const std::string& file, std::vector<uint8_t>* bytes) {
  if (!IsSafeMapFileName(file)) return false;
  long status = 0;
  std::string answer;
  if (!Call(false, "/maps/" + file + ".thm", {}, &status, &answer) || status != 200) return false;
  bytes->assign(answer.begin(), answer.end());
  return true;
}

// Expects "1", country, area, city and a kind line, where "3 1" means kind 3 with a storm and "3"
// alone means none.
bool OnlineService::Weather(const std::string& city, OnlineWeather* weather) {
  long status = 0;
  std::string answer;
  if (!Call(false, "/weather?city=" + Escape(city), {}, &status, &answer) || status != 200) return false;
  const std::vector<std::string> lines = Lines(answer);
  if (lines.size() < 5 || lines[0] != "1") return false;
  weather->country = lines[1];
  weather->area = lines[2];
  weather->city = lines[3];
  char* end = nullptr;
  const unsigned long kind = std::strtoul(lines[4].c_str(), &end, 10);
  // Kinds run from 0 to 16. A negative number is refused too, since strtoul wraps it to a huge
  // value.
  if (end == lines[4].c_str() || kind > 16) return false;
  weather->kind = static_cast<uint32_t>(kind);
  // end[1] is read only after a space was found, so the read goes no further than the string's
  // terminator.
  weather->storm = *end == ' ' && end[1] == '1';
  return true;
}

}  // namespace lobby
