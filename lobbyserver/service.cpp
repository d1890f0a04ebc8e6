/*
 * Turns raw request bytes into answers for the lobby service. ParseRequest takes one complete
 * request off the front of a connection's buffer and decodes the address and form fields into a
 * single map. Service::Handle then tests method and path in a chain where the first match returns,
 * and Response wraps the resulting text as HTTP. Game clients mostly get plain lines with fields
 * parted by colons, while browsers get small pages whose stored texts are escaped. Handle itself
 * keeps nothing between requests: accounts, channels, clans and listings go through store_, and
 * map files are read from the maps_ folder.
 */
#include "service.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace lobbyserver {

namespace {

// Text made safe inside a page's markup.
std::string HtmlEscape(const std::string& text) {
  // One pass over the input, so the ampersands of the entities just written are not escaped again.
  // Text must come in raw: escaping it twice would show the entities on the page.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// Takes the raw title and escapes it once for both places it appears. The body is left open, so
// every caller has to append the closing body and html tags.
std::string PageHead(const std::string& title) {
  const std::string t = HtmlEscape(title);
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + t + "</title></head>\n<body>\n<h1>" + t +
         "</h1>\n";
}

// The value 0 to 15 of a hex digit in either case, or -1, which Unescape uses to recognise a
// broken escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes form text: "a%20b+c" becomes "a b c", and "%41" gives 4 * 16 + 1 = 65, the letter A. A
// percent sign without two hex digits after it is kept as it stands instead of failing the
// request.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out.push_back(' ');
    } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Accepts letters, digits, underscore and hyphen, up to 64 of them. With no dot or slash allowed,
// a name that passes cannot step out of the map folder when a path is built from it.
bool SafeFile(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

// A missing field and an empty one both give an empty string, so callers cannot tell them apart
// and treat both as "not given".
std::string Field(const HttpRequest& r, const char* name) {
  auto it = r.query.find(name);
  return it == r.query.end() ? std::string() : it->second;
}

// A text that goes into one answer line: bounded, printable, no line break.
bool LineText(const std::string& text, size_t most) {
  // The limit counts bytes, not characters, so a UTF-8 text with accents reaches it sooner. Empty
  // text fails too; callers with an optional field test for empty before calling.
  if (text.empty() || text.size() > most) return false;
  // The unsigned type matters: as a signed char, a UTF-8 byte from 0x80 up would be negative and
  // be refused as a control character.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// A whole decimal number in range, nothing else.
bool Number(const std::string& text, int64_t* value) {
  // Eighteen digits stay below 10^18, which fits in int64_t, so the sum below cannot overflow.
  // Signs and spaces are refused, and on failure the caller's value is left untouched, which lets
  // callers preset a default.
  if (text.empty() || text.size() > 18) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

// The statistics text's final belief ("FinalTotalBelief=<number>;"), or -1.
double FinalBelief(const std::string& text) {
  const std::string key = "FinalTotalBelief=";
  const size_t at = text.find(key);
  if (at == std::string::npos) return -1.0;
  const std::string rest = text.substr(at + key.size());
  char* end = nullptr;
  const double v = std::strtod(rest.c_str(), &end);
  // The number must run up to a semicolon or the end of the text: "12.5;" gives 12.5, "12.5x;"
  // gives -1. The range test is written as a negation so that NaN, which fails every comparison,
  // is refused as well.
  if (end == rest.c_str() || (*end != ';' && *end != 0) || !(v >= 0.0 && v < 1e12)) return -1.0;
  return v;
}

// Two decimals, so 12.5 becomes "12.50". The buffer has ample room for the values FinalBelief lets
// through, which are below 1e12.
std::string Decimal(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

}  // namespace

// Splits at "&" and "=" before unescaping, so an encoded "%26" or "%3D" stays part of its value.
// "a=1&b" gives a = "1" and b = "". Empty pieces are skipped, and of a repeated name the last
// value stays.
std::map<std::string, std::string> DecodeForm(const std::string& text) {
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t amp = text.find('&', start);
    const std::string piece = text.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    const size_t eq = piece.find('=');
    if (!piece.empty()) fields[Unescape(piece.substr(0, eq))] = eq == std::string::npos ? "" : Unescape(piece.substr(eq + 1));
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return fields;
}

// Returns 1 for a whole request, 0 when more bytes are needed and -1 for a refusal, with the HTTP
// status to send in *status. The buffer is consumed only on 1; after a 0 the caller appends what
// arrives and calls again, and parsing restarts from the front.
int ParseRequest(std::string* buffer, HttpRequest* request, int* status) {
  const size_t end = buffer->find("\r\n\r\n");
  if (end == std::string::npos) {
    // Without this limit a sender that never ends its head would make the buffer grow for as long
    // as it kept sending.
    if (buffer->size() > kMaxHead) {
      *status = 413;
      return -1;
    }
    return 0;
  }
  // Tested again here, because a single read can bring the end mark together with a head that is
  // already too long.
  if (end > kMaxHead) {
    *status = 413;
    return -1;
  }
  const std::string head = buffer->substr(0, end);
  const size_t lineEnd = head.find("\r\n");
  const std::string line = head.substr(0, lineEnd);
  // For "GET /maps HTTP/1.0" a is 3 and b is 9, so the target is the 5 characters from position 4,
  // "/maps". Both spaces must be there; what follows the second is not looked at.
  const size_t a = line.find(' '), b = line.find(' ', a == std::string::npos ? 0 : a + 1);
  *status = 400;
  if (a == std::string::npos || b == std::string::npos) return -1;
  request->method = line.substr(0, a);
  std::string target = line.substr(a + 1, b - a - 1);
  if (request->method != "GET" && request->method != "POST") return -1;
  if (target.empty() || target[0] != '/') return -1;
  size_t length = 0;
  // The head was cut before its closing blank line, so its last line has no line end of its own. A
  // request line alone leaves pos at the head's end and the loop does not run.
  size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (pos < head.size()) {
    size_t next = head.find("\r\n", pos);
    if (next == std::string::npos) next = head.size();
    const std::string h = head.substr(pos, next - pos);
    const size_t colon = h.find(':');
    if (colon != std::string::npos) {
      std::string name = h.substr(0, colon);
      // Header names are case-insensitive in HTTP, so they are lowered before the comparison.
      for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      if (name == "content-length") {
        const std::string v = h.substr(colon + 1);
        char* stop = nullptr;
        // strtoull skips the space after the colon, so the value needs no trimming. A number too
        // large for the type comes back as the type's maximum and is therefore answered with 413
        // like any other oversized length.
        const unsigned long long n = std::strtoull(v.c_str(), &stop, 10);
        if (stop == v.c_str() || n > kMaxBody) {
          *status = n > kMaxBody ? 413 : 400;
          return -1;
        }
        length = static_cast<size_t>(n);
      }
    }
    pos = next + 2;
  }
  // The 4 is the blank line's "\r\n\r\n". With the body still incomplete nothing is consumed. Head
  // and length were both limited above, so this sum cannot wrap.
  if (buffer->size() < end + 4 + length) return 0;
  request->body = buffer->substr(end + 4, length);
  // Bytes after this request stay in the buffer.
  buffer->erase(0, end + 4 + length);
  const size_t q = target.find('?');
  // The target is cut at "?" before decoding, so an encoded "%3F" remains part of the path.
  request->path = Unescape(target.substr(0, q));
  request->query = q == std::string::npos ? std::map<std::string, std::string>() : DecodeForm(target.substr(q + 1));
  // Body fields are laid over those of the address, so for a name given in both the body's value
  // is the one Handle sees.
  if (request->method == "POST")
    for (auto& [k, v] : DecodeForm(request->body)) request->query[k] = v;
  return 1;
}

// Builds the whole answer as one string, which may hold binary data. A status without a reason
// text of its own here is sent as "Bad Request", so a new status needs an entry in this chain.
std::string Response(int status, const std::string& body, const char* type) {
  const char* reason = status == 200 ? "OK" : status == 403 ? "Forbidden" : status == 404 ? "Not Found"
                                           : status == 413 ? "Payload Too Large" : "Bad Request";
  // The length is the body's size in bytes. "Connection: close" tells the client that each
  // connection carries a single answer.
  return "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + type +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Routes are tried from top to bottom and the first match returns, so order matters where a test
// is a prefix. The token's user is looked up once, halfway down; an empty name there means no live
// token, and a route that needs a login has to test for it itself.
std::string Service::Handle(const HttpRequest& r) {
  // A password goes in a request's body only: one in the address would
  // stand in the clear in every log of request lines on its way.
  if (r.query.count("password") != 0 || r.query.count("userpassword") != 0) {
    // By now a POST's body fields are merged into the query map, which no longer shows where a
    // field came from. The body is decoded again to tell a password sent there from one in the
    // address.
    const std::map<std::string, std::string> body = DecodeForm(r.body);
    for (const char* key : {"password", "userpassword"})
      if (r.query.count(key) != 0 && body.count(key) == 0) return Response(400, "a password goes in the body");
  }
  if (r.method == "POST" && r.path == "/register") {
    const std::string name = Field(r, "name"), password = Field(r, "password");
    // A name is one line: the service's answers list names a line each.
    if (!LineText(name, 127) || password.empty() || password.size() > 256) return Response(400, "bad");
    // Only a negative code is an HTTP failure. Other codes, including a refusal, go out with
    // status 200, and the client reads the number.
    const int code = store_->Register(name, password);
    return code < 0 ? Response(400, "failed") : Response(200, std::to_string(code));
  }
  // The registration page for a browser (the game's login opens it for a
  // name the service does not know): a form, and the account it makes.
  if (r.method == "GET" && r.path == "/register/") {
    return Response(200,
                    PageHead("Make an account") +
                        "<form method=\"post\" action=\"/register/\">\n"
                        "<p><label>Name <input name=\"name\" maxlength=\"32\"></label></p>\n"
                        "<p><label>Password <input name=\"password\" type=\"password\" maxlength=\"32\"></label></p>\n"
                        "<p><button type=\"submit\">Make the account</button></p>\n</form>\n</body></html>\n",
                    "text/html; charset=utf-8");
  }
  if (r.method == "POST" && r.path == "/register/") {
    const std::string name = Field(r, "name"), password = Field(r, "password");
    // The title is escaped by PageHead but the text goes in as markup, so callers must escape any
    // name they put into it.
    auto page = [](int status, const std::string& title, const std::string& text) {
      return Response(status, PageHead(title) + "<p>" + text + "</p>\n<p><a href=\"/register/\">Back</a></p>\n</body></html>\n",
                      "text/html; charset=utf-8");
    };
    // Checked again here because the form's maxlength binds only a browser that honours it.
    if (!LineText(name, 32) || password.empty() || password.size() > 32)
      return page(400, "Not made", "A name and a password of 1 to 32 characters are needed.");
    const int code = store_->Register(name, password);
    if (code == 1) return page(400, "Not made", "The name " + HtmlEscape(name) + " is taken.");
    if (code != 0) return page(400, "Not made", "The account could not be made.");
    return page(200, "Made", "The account " + HtmlEscape(name) + " is made: log in from the game.");
  }
  if (r.method == "POST" && r.path == "/login") {
    std::string token;
    // A failed login is also answered with status 200, carrying the store's code alone. Success
    // gives three lines: 0, the token and the user's id.
    const int code = store_->Login(Field(r, "name"), Field(r, "password"), &token);
    return code == 0 ? Response(200, "0\n" + token + "\n" + std::to_string(store_->UserId(Field(r, "name"))))
                     : Response(200, std::to_string(code));
  }
  if (r.path == "/query/" && Field(r, "action") == "queryuserdata") {
    // The login goes in the body; a password in the URL is refused, so it
    // never reaches a log of request lines.
    if (r.method != "POST" || r.body.find("userpassword=") == std::string::npos) return Response(400, "0\n");
    std::string token;
    if (store_->Login(Field(r, "username"), Field(r, "userpassword"), &token) != 0) return Response(200, "0\n");
    // Login is used here only to check the password. The token it made is ended at once, so that
    // these queries leave no live logins behind.
    store_->EndToken(token);
    PlaceRow p;
    if (!store_->Place(Field(r, "username"), &p)) return Response(200, "0\n");
    return Response(200, "1\n" + p.country + "\n" + p.area + "\n" + p.city + "\n");
  }
  if (r.path == "/query/" && Field(r, "action") == "queryweather") {
    // "day:month:year:B:E:A:C:kind:D" for the asked date; "-1" for none.
    WeatherRow w;
    ReadingRow v;
    const std::string date = Field(r, "date");
    int64_t day = 0, month = 0, year = 0;
    // The form is dd.mm.yyyy, and the length is tested first so that the indexing and cutting stay
    // in range. Going through Number drops leading zeros: "05.11.2001" is answered as "5:11:2001".
    if (date.size() != 10 || date[2] != '.' || date[5] != '.' || !Number(date.substr(0, 2), &day) ||
        !Number(date.substr(3, 2), &month) || !Number(date.substr(6, 4), &year))
      return Response(400, "-1\n");
    // The order counts: the reading is looked up by the city name in the weather row, which the
    // first call fills in.
    if (!store_->Weather(Field(r, "city"), &w) || !store_->Reading(w.city, &v)) return Response(200, "-1\n");
    return Response(200, std::to_string(day) + ":" + std::to_string(month) + ":" + std::to_string(year) + ":" +
                             std::to_string(v.b) + ":" + std::to_string(v.e) + ":" + std::to_string(v.a) + ":" +
                             std::to_string(v.c) + ":" + std::to_string(w.kind) + ":" + std::to_string(v.d) + "\n");
  }
  // The clans' pages, for a browser: every clan, and one clan's details and
  // members. Public, like the clans' names in the lobby; every stored text
  // is escaped for the page.
  if (r.method == "GET" && r.path == "/clanpages") {
    std::string body = PageHead("Clans") + "<ul>\n";
    for (const ClanRow& c : store_->AllClans())
      body += "<li><a href=\"/clanpages/" + std::to_string(c.id) + "\">" + HtmlEscape(c.name) + "</a></li>\n";
    return Response(200, body + "</ul>\n</body></html>\n", "text/html; charset=utf-8");
  }
  if (r.method == "GET" && r.path.rfind("/clanpages/", 0) == 0) {
    int64_t clan = 0;
    ClanRow c;
    // The prefix "/clanpages/" is 11 characters, so "/clanpages/7" leaves "7". An empty or
    // non-numeric rest fails in Number and gets the same 404 as an unknown clan.
    if (!Number(r.path.substr(11), &clan) || !store_->FindClan(clan, &c)) return Response(404, "no clan");
    std::string body = PageHead(c.name) + "<p>Founded by " + HtmlEscape(c.founder) + "</p>\n<dl>\n";
    static const char* const kLabels[3] = {"Motto", "Home", "About"};
    // A detail left empty is dropped together with its label.
    for (int i = 0; i < 3; ++i)
      if (!c.details[i].empty()) body += std::string("<dt>") + kLabels[i] + "</dt><dd>" + HtmlEscape(c.details[i]) + "</dd>\n";
    body += "</dl>\n<h2>Members</h2>\n<ul>\n";
    for (const std::string& m : store_->ClanMembers(clan)) body += "<li>" + HtmlEscape(m) + "</li>\n";
    return Response(200, body + "</ul>\n<p><a href=\"/clanpages\">All clans</a></p>\n</body></html>\n",
                    "text/html; charset=utf-8");
  }
  // Everything below needs a live token: its user is the one who asks.
  const std::string user = store_->TokenUser(Field(r, "token"));
  if (r.method == "POST" && r.path == "/logout") {
    if (user.empty()) return Response(403, "forged");
    store_->EndToken(Field(r, "token"));
    return Response(200, "0");
  }
  if (r.path == "/chat") {
    if (user.empty()) return Response(403, "forged");
    const std::string channel = Field(r, "channel");
    if (!LineText(channel, kMaxChannel)) return Response(400, "bad channel");
    if (r.method == "POST") {
      // The sender is the token's user, whatever the text claims.
      const std::string text = Field(r, "text"), to = Field(r, "to");
      // As long as the lobbies' own chat: an encoded 512-character wide
      // text, and the older lobby boxes' start record as chat digits.
      if (!LineText(text, kMaxChatText)) return Response(400, "bad text");
      if (!to.empty() && !LineText(to, 127)) return Response(400, "bad recipient");
      return store_->AddChat(channel, user, text, to) ? Response(200, "0") : Response(400, "failed");
    }
    // Stays 0 when the field is absent, so a first request needs no "after".
    int64_t after = 0;
    const std::string from = Field(r, "after");
    if (!from.empty() && !Number(from, &after)) return Response(400, "bad after");
    std::string text;
    for (const ChatRow& c : store_->Chat(channel, after, user))
      text += std::to_string(c.id) + ":" + c.sender + ":" + c.text + "\n";
    return Response(200, text);
  }
  if (r.path == "/lobbychannels" || r.path.rfind("/lobbychannels/", 0) == 0) {
    if (user.empty()) return Response(403, "forged");
    if (r.method == "GET" && r.path == "/lobbychannels") {
      // The name comes last because it may itself contain a colon; the two fields before it are
      // plain digits, so a reader can take the rest of the line.
      std::string text;
      for (const LobbyChannelRow& c : store_->LobbyChannels())
        text += std::to_string(c.members) + ":" + (c.playing ? "1" : "0") + ":" + c.name + "\n";
      return Response(200, text);
    }
    const std::string channel = Field(r, "channel");
    if (!LineText(channel, kMaxChannel)) return Response(400, "bad channel");
    if (r.method == "POST" && r.path == "/lobbychannels/open") {
      const std::string password = Field(r, "password");
      if (password.size() > 32) return Response(400, "bad password");
      // A result of 0 or more is passed on to the client as it is; only a negative one counts as a
      // failure.
      const int opened = store_->OpenLobbyChannel(channel, user, password);
      return opened < 0 ? Response(400, "failed") : Response(200, std::to_string(opened));
    }
    if (r.method == "POST" && r.path == "/lobbychannels/playing")
      return store_->SetLobbyChannelPlaying(channel, user) ? Response(200, "0") : Response(403, "not the host");
    return Response(404, "unknown");
  }
  if (r.path.rfind("/channels/", 0) == 0) {
    if (user.empty()) return Response(403, "forged");
    const std::string channel = Field(r, "channel");
    if (!LineText(channel, kMaxChannel)) return Response(400, "bad channel");
    if (r.method == "POST" && r.path == "/channels/join") {
      // A joiner of a listed game needs its password, and room under its
      // maximum (a member coming back takes no new place).
      const bool host = Field(r, "host") == "1";
      // Refusals of a join are status 200 with a code: 4 banned, 2 wrong password, 3 full; 0 means
      // joined. The ban comes first and holds for a host as well.
      if (store_->IsBanned(channel, user)) return Response(200, "4");
      ListedGame game;
      // A channel without a listed game has no password or maximum to check and is joined
      // directly.
      if (!host && store_->FindGame(channel, &game)) {
        if (!store_->GamePasswordFits(channel, Field(r, "password"))) return Response(200, "2");
        size_t others = 0;
        // The asker is left out of the count. With a maximum of 4, three others leave room and
        // four others give code 3, while a member who is already counted can join again.
        for (const Store::Member& m : store_->Members(channel)) others += m.name != user ? 1 : 0;
        if (others >= game.maximum) return Response(200, "3");
      }
      return store_->JoinChannel(channel, user, host) ? Response(200, "0") : Response(400, "failed");
    }
    if (r.method == "POST" && r.path == "/channels/kick") {
      // Only the channel's host puts a member out; a ban keeps it out for a
      // while (at most an hour).
      // With a visit, only that visit of the member's is put out: a kick
      // meant for one that left and came back misses the new one.
      int64_t ban = 0, visit = -1;
      // The -1 stands for "no visit given". Number refuses a minus sign, so a client cannot send
      // that value itself. Without a ban text the ban is 0 seconds.
      const std::string member = Field(r, "member"), banText = Field(r, "ban"), visitText = Field(r, "visit");
      if (!LineText(member, 127) || (!banText.empty() && (!Number(banText, &ban) || ban > kMaxBanSeconds)) ||
          (!visitText.empty() && !Number(visitText, &visit)))
        return Response(400, "bad kick");
      return store_->KickMember(channel, user, member, ban, visit) ? Response(200, "0")
                                                                   : Response(403, "not the host");
    }
    if (r.method == "POST" && r.path == "/channels/leave")
      return store_->LeaveChannel(channel, user) ? Response(200, "0") : Response(400, "failed");
    if (r.method == "POST" && r.path == "/channels/ping") {
      // A member's own round trip to the service; a minute is past any
      // ping worth showing, so a larger figure is no measurement.
      int64_t ms = 0;
      // Number also fails on an empty text, so a missing figure is refused and not stored as 0.
      if (!Number(Field(r, "ms"), &ms) || ms > kMaxPingMs) return Response(400, "bad ping");
      return store_->SetPing(channel, user, ms) ? Response(200, "0") : Response(400, "not in the channel");
    }
    if (r.method == "GET" && r.path == "/channels/members") {
      std::string text;
      // One line a member, five numbers and then the name, which may contain colons and so has to
      // stay last.
      for (const Store::Member& m : store_->Members(channel))
        text += std::to_string(m.userId) + ":" + (m.host ? "1" : "0") + ":" + std::to_string(m.ping) + ":" +
                std::to_string(m.visit) + ":" + std::to_string(m.since) + ":" + m.name + "\n";
      return Response(200, text);
    }
    return Response(404, "unknown");
  }
  if (r.method == "GET" && r.path == "/players/details") {
    // A member's details for the channel's player page: "label:value" rows
    // from what the service keeps of the player.
    if (user.empty()) return Response(403, "forged");
    const std::string name = Field(r, "user");
    // UserId gives 0 for a name it does not know, which is why 0 cannot serve as a player's id.
    if (!LineText(name, 64) || store_->UserId(name) == 0) return Response(404, "no player");
    std::string text = "Player:" + name + "\n";
    PlaceRow place;
    if (store_->Place(name, &place)) {
      // An unset area may be stored as empty or as the text "(null)"; either way the row shows
      // just the country in the brackets, without a leading comma.
      const std::string area = place.area.empty() || place.area == "(null)" ? "" : place.area + ", ";
      text += "Place:" + place.city + " (" + area + place.country + ")\n";
    }
    text += "Clans:" + std::to_string(store_->ClansOf(name).size()) + "\n";
    const std::vector<StatsRow> ranking = store_->Ranking();
    for (size_t i = 0; i < ranking.size(); ++i)
      if (ranking[i].user == name) {
        // The place is the position in the store's ranking counted from 1: index 2 of 10 rows
        // reads "3 of 10". A player without a row gets no such line.
        text += "Ranking:" + std::to_string(i + 1) + " of " + std::to_string(ranking.size()) + "\n";
        break;
      }
    return Response(200, text);
  }
  if (r.path == "/clans" || r.path.rfind("/clans/", 0) == 0) {
    if (user.empty()) return Response(403, "forged");
    int64_t clan = 0;
    const std::string clanText = Field(r, "clan");
    // Parsed once for the clan routes below. Without the field the id stays 0, and the routes that
    // need a clan leave it to the store to find none.
    if (!clanText.empty() && !Number(clanText, &clan)) return Response(400, "bad clan");
    if (r.method == "POST" && r.path == "/clans") {
      ClanRow c;
      c.name = Field(r, "name");
      c.founder = user;
      if (!LineText(c.name, 64)) return Response(400, "bad name");
      for (int i = 0; i < 3; ++i) {
        // The form counts from 1 and the array from 0: "detail1" goes into details[0]. Details are
        // optional, so an empty one skips the line check.
        c.details[i] = Field(r, ("detail" + std::to_string(i + 1)).c_str());
        if (!c.details[i].empty() && !LineText(c.details[i], 255)) return Response(400, "bad detail");
      }
      const int64_t id = store_->AddClan(c);
      // An id of 0 means the store did not add the clan; the client is told with code 1 under
      // status 200.
      return id != 0 ? Response(200, "0\n" + std::to_string(id)) : Response(200, "1");
    }
    if (r.method == "POST" && r.path == "/clans/join")
      return store_->JoinClan(clan, user) ? Response(200, "0") : Response(404, "no clan");
    if (r.method == "GET" && r.path == "/clans") {
      // Without a "user" field the list is the asker's own.
      const std::string member = Field(r, "user").empty() ? user : Field(r, "user");
      std::string text;
      for (const ClanRow& c : store_->ClansOf(member)) text += std::to_string(c.id) + ":" + c.name + ":" + c.founder + "\n";
      return Response(200, text);
    }
    if (r.method == "GET" && r.path == "/clans/info") {
      ClanRow c;
      if (!store_->FindClan(clan, &c)) return Response(404, "no clan");
      // Five lines at fixed places: an empty detail still takes its line, so a client can read
      // them by position.
      return Response(200, c.name + "\n" + c.founder + "\n" + c.details[0] + "\n" + c.details[1] + "\n" + c.details[2] + "\n");
    }
    if (r.path == "/clans/picture") {
      // The badge: anyone logged in may see it, only the founder sets it,
      // and only a BMP of at most a small badge's size is kept.
      if (r.method == "POST") {
        ClanRow c;
        // Looked up before the founder is compared, so an unknown clan gives 404 and somebody
        // else's clan gives 403.
        if (!store_->FindClan(clan, &c)) return Response(404, "no clan");
        if (c.founder != user) return Response(403, "not the founder");
        const std::string data = Field(r, "picture");
        if (data.size() < 54 || data.size() > kMaxClanPicture || data.compare(0, 2, "BM") != 0)
          return Response(400, "bad picture");
        return store_->SetClanPicture(clan, data) ? Response(200, "0") : Response(400, "failed");
      }
      std::string data;
      if (!store_->ClanPicture(clan, &data)) return Response(404, "no picture");
      return Response(200, data, "application/octet-stream");
    }
    if (r.path == "/clans/creature") {
      // Only a member stores into, or takes from, a clan's creatures.
      if (!store_->IsClanMember(clan, user)) return Response(403, "not a member");
      if (r.method == "POST") {
        const std::string data = Field(r, "data");
        if (data.empty() || data.size() > kMaxBody) return Response(400, "bad data");
        return store_->StoreCreature(clan, user, data) ? Response(200, "0") : Response(400, "failed");
      }
      const std::string owner = Field(r, "user");
      // The owner has to be named here; unlike the clan list, an empty "user" does not fall back
      // to the asker.
      for (const auto& [name, data] : store_->Creatures(clan))
        if (name == owner) return Response(200, data, "application/octet-stream");
      return Response(404, "no creature");
    }
    return Response(404, "unknown");
  }
  if (r.path == "/stats") {
    if (user.empty()) return Response(403, "forged");
    if (r.method == "POST") {
      const std::string text = Field(r, "text");
      // The -1 for a missing or malformed number is caught by the test below, so nothing is stored
      // without a usable belief value.
      const double belief = FinalBelief(text);
      if (text.rfind("DATA:", 0) != 0 || text.size() > 4096 || belief < 0.0) return Response(400, "bad statistics");
      if (!store_->AddStats(user, text, belief)) return Response(400, "failed");
    }
    // The ranking's records: "<player id> <value>".
    std::string answer;
    // A POST falls through to this point too, so the sender gets the ranking as it stands after
    // its own statistics were added.
    for (const StatsRow& row : store_->Ranking()) answer += std::to_string(row.userId) + " " + Decimal(row.belief) + "\n";
    return Response(200, answer);
  }
  if (r.method == "POST" && r.path == "/games") {
    if (user.empty()) return Response(403, "forged");
    ListedGame g;
    g.name = Field(r, "name");
    g.host = user;
    g.address = Field(r, "address");
    g.infoVersion = Field(r, "infoversion");
    g.dataChecksum = Field(r, "datachecksum");
    g.creatureVersion = Field(r, "creatureversion");
    // Text that is no number gives 0. The figure is only the host's announcement, and the listing
    // uses it while the channel has no members.
    g.players = static_cast<uint32_t>(std::strtoul(Field(r, "players").c_str(), nullptr, 10));
    // The name is the game's channel and a field of the listing's lines.
    if (!LineText(g.name, kMaxChannel) || g.name.find(':') != std::string::npos) return Response(400, "bad name");
    // The default when the host names no maximum; a given one must lie within the two limits, both
    // included.
    int64_t maximum = kMaxGamePlayers;
    if (!Field(r, "maximum").empty() &&
        (!Number(Field(r, "maximum"), &maximum) || maximum < kMinGamePlayers || maximum > kMaxGamePlayers))
      return Response(400, "bad maximum");
    g.maximum = static_cast<uint32_t>(maximum);
    const std::string password = Field(r, "password");
    if (password.size() > kMaxGamePassword) return Response(400, "bad password");
    // The listing carries only this flag. The password itself goes to the store, where
    // GamePasswordFits checks it when somebody joins.
    g.locked = !password.empty();
    return store_->AddGame(g, password) ? Response(200, "0") : Response(400, "failed");
  }
  if (r.method == "GET" && r.path == "/games") {
    std::string text;
    for (const ListedGame& g : store_->Games(Field(r, "infoversion"), Field(r, "datachecksum"), Field(r, "creatureversion"))) {
      // The players are its channel's members once anybody is in it.
      const size_t members = store_->Members(g.name).size();
      text += g.name + ":" + g.host + ":" + g.address + ":" + std::to_string(members > 0 ? members : g.players) + ":" +
              (g.locked ? "1" : "0") + ":" + std::to_string(g.maximum) + "\n";
    }
    return Response(200, text);
  }
  if (r.method == "GET" && r.path == "/maps") {
    std::string text;
    // Each row ends with a colon after the team count, which is part of the line's form.
    for (const MapRow& m : store_->Maps())
      text += std::to_string(m.id) + ":" + m.name + ":" + m.file + ":" + std::to_string(m.teams) + ":\n";
    return Response(200, text);
  }
  // A listed map's file, or its thumbnail beside it.
  if (r.method == "GET" && r.path.rfind("/maps/", 0) == 0 && r.path.size() > 10 &&
      (r.path.compare(r.path.size() - 4, 4, ".map") == 0 || r.path.compare(r.path.size() - 4, 4, ".thm") == 0)) {
    // "/maps/" is 6 characters and the extension 4. For "/maps/isle.map", 14 long, the name is the
    // 14 - 10 = 4 characters from position 6, "isle". The length test above guarantees at least
    // one.
    const std::string file = r.path.substr(6, r.path.size() - 10), extension = r.path.substr(r.path.size() - 4);
    MapRow m;
    // The name's characters are checked before any path is built, and the map must be listed: a
    // file that merely lies in the folder is not served.
    if (!SafeFile(file) || !store_->FindMap(file, &m)) return Response(404, "no map");
    // Binary mode keeps the bytes as they are; text mode would change line ends on some platforms.
    std::ifstream in(maps_ + "/" + file + extension, std::ios::binary);
    if (!in) return Response(404, "no map");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Response(200, bytes, "application/octet-stream");
  }
  if (r.method == "GET" && r.path == "/weather") {
    WeatherRow w;
    // The answer uses the names from the stored row, not the asked spelling, and puts kind and
    // storm on one last line parted by a space.
    if (!store_->Weather(Field(r, "city"), &w)) return Response(404, "no weather");
    return Response(200, "1\n" + w.country + "\n" + w.area + "\n" + w.city + "\n" + std::to_string(w.kind) + " " +
                             std::to_string(w.storm) + "\n");
  }
  return Response(404, "unknown");
}

}  // namespace lobbyserver
