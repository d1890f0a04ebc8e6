#include "game/lobby/onlineservice.h"

#include <cstdlib>
#include <sstream>

#include "game/lobby/channelmaps.h"
#include "platform/http/http.h"

namespace lobby {

namespace {

std::string Escape(const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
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

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

}  // namespace

bool OnlineService::Call(bool post, const std::string& path, const std::string& body, long* status,
                         std::string* answer) {
  platform::http::Request r;
  r.method = post ? platform::http::Method::Post : platform::http::Method::Get;
  r.url = base_ + path;
  r.body = body;
  if (post) r.headers.push_back("Content-Type: application/x-www-form-urlencoded");
  r.connectTimeoutMs = timeoutMs_;
  r.transferTimeoutMs = timeoutMs_ * 4;
  return platform::http::Fetch(r, status, answer) == platform::http::TransferState::Done;
}

int32_t OnlineService::Register(const std::string& name, const std::string& password) {
  long status = 0;
  std::string answer;
  if (!Call(true, "/register", "name=" + Escape(name) + "&password=" + Escape(password), &status, &answer) ||
      status != 200)
    return kLoginNoService;
  return answer == "0" ? 0 : 1;
}

int32_t OnlineService::Login(const std::string& name, const std::string& password) {
  long status = 0;
  std::string answer;
  token_.clear();
  if (!Call(true, "/login", "name=" + Escape(name) + "&password=" + Escape(password), &status, &answer) ||
      status != 200)
    return kLoginNoService;
  const std::vector<std::string> lines = Lines(answer);
  if (lines.empty()) return kLoginNoService;
  if (lines[0] == "18") return kLoginUnknownUser;
  if (lines[0] == "19") return kLoginWrongPassword;
  if (lines[0] != "0" || lines.size() < 2 || lines[1].empty() || lines[1].size() > 128) return kLoginNoService;
  token_ = lines[1];
  return kLoginOk;
}

bool OnlineService::ListGame(const std::string& name, const std::string& address, uint32_t players,
                             const std::string& infoVersion, const std::string& dataChecksum,
                             const std::string& creatureVersion) {
  long status = 0;
  std::string answer;
  const std::string body = "token=" + Escape(token_) + "&name=" + Escape(name) + "&address=" + Escape(address) +
                           "&players=" + std::to_string(players) + "&infoversion=" + Escape(infoVersion) +
                           "&datachecksum=" + Escape(dataChecksum) + "&creatureversion=" + Escape(creatureVersion);
  return Call(true, "/games", body, &status, &answer) && status == 200 && answer == "0";
}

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
    if (f.size() != 4) continue;
    games->push_back({f[0], f[1], f[2], static_cast<uint32_t>(std::strtoul(f[3].c_str(), nullptr, 10))});
  }
  return true;
}

bool OnlineService::MapList(std::string* text) {
  long status = 0;
  return Call(false, "/maps", {}, &status, text) && status == 200;
}

bool OnlineService::DownloadMap(const std::string& file, std::vector<uint8_t>* bytes) {
  if (!IsSafeMapFileName(file)) return false;
  long status = 0;
  std::string answer;
  if (!Call(false, "/maps/" + file + ".map", {}, &status, &answer) || status != 200) return false;
  bytes->assign(answer.begin(), answer.end());
  return true;
}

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
  if (end == lines[4].c_str() || kind > 16) return false;
  weather->kind = static_cast<uint32_t>(kind);
  weather->storm = *end == ' ' && end[1] == '1';
  return true;
}

}  // namespace lobby
