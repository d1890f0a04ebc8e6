// lobbyserver: the game's online service on one address and port, its data
// in one SQLite file: accounts and login, the listing of games by their data
// fingerprints, channel chat, clans and their creature store, statistics and
// their ranking, maps and their downloads, weather by place (service.h).
//
// Usage: lobbyserver --db FILE [--bind ADDR] [--port P] [--maps DIR]
//   [--seed-map id:name:file:teams]... [--seed-weather city:country:area:kind:storm]...
//   [--seed-place user:country:area:city]... [--seed-reading city:a:b:c:d:e]...
//   [--ready FILE] [--token-ttl SECONDS]
// --ready names a file written once the port is listening. Exit 2 when the
// port cannot be had, 1 for bad arguments or a store that cannot be opened.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/netsocket.h"
#include "platform/win/clock.h"
#include "service.h"
#include "store.h"

namespace {

constexpr size_t kMaxConnections = 512;
constexpr uint32_t kIdleMs = 10000;

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string p;
  while (std::getline(in, p, by)) parts.push_back(p);
  return parts;
}

struct Client {
  twnet::Socket socket;
  std::string in;
  std::vector<uint8_t> out;
  bool answered = false;
  uint32_t since = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::string db, bind = "127.0.0.1", maps = ".", ready;
  uint16_t port = 8190;
  long long tokenTtl = 86400;
  std::vector<std::string> seedMaps, seedWeather, seedPlaces, seedReadings;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--db") db = v;
    else if (a == "--bind") bind = v;
    else if (a == "--port") port = static_cast<uint16_t>(std::atoi(v.c_str()));
    else if (a == "--maps") maps = v;
    else if (a == "--ready") ready = v;
    else if (a == "--token-ttl") tokenTtl = std::atoll(v.c_str());
    else if (a == "--seed-map") seedMaps.push_back(v);
    else if (a == "--seed-weather") seedWeather.push_back(v);
    else if (a == "--seed-place") seedPlaces.push_back(v);
    else if (a == "--seed-reading") seedReadings.push_back(v);
    else return 1;
  }
  if (db.empty()) return 1;
  lobbyserver::Store store;
  std::string error;
  if (!store.Open(db, &error)) {
    std::fprintf(stderr, "lobbyserver: %s\n", error.c_str());
    return 1;
  }
  store.SetTokenLifetime(tokenTtl);
  for (const std::string& m : seedMaps) {
    const auto f = Split(m, ':');
    if (f.size() != 4) return 1;
    store.AddMap({static_cast<uint32_t>(std::atoi(f[0].c_str())), f[1], f[2], static_cast<uint32_t>(std::atoi(f[3].c_str()))});
  }
  for (const std::string& w : seedWeather) {
    const auto f = Split(w, ':');
    if (f.size() != 5) return 1;
    store.SetWeather({f[1], f[2], f[0], static_cast<uint32_t>(std::atoi(f[3].c_str())),
                      static_cast<uint32_t>(std::atoi(f[4].c_str()))});
  }
  for (const std::string& p : seedPlaces) {
    const auto f = Split(p, ':');
    if (f.size() != 4) return 1;
    store.SetPlace({f[0], f[1], f[2], f[3]});
  }
  for (const std::string& r : seedReadings) {
    const auto f = Split(r, ':');
    if (f.size() != 6) return 1;
    store.SetReading({f[0], std::atoi(f[1].c_str()), std::atoi(f[2].c_str()), std::atoi(f[3].c_str()),
                      std::atoi(f[4].c_str()), std::atoi(f[5].c_str())});
  }
  twnet::Socket listener;
  if (!twnet::ListenTcp(bind, port, &listener, &error)) {
    std::fprintf(stderr, "lobbyserver: %s\n", error.c_str());
    return 2;
  }
  if (!ready.empty()) std::ofstream(ready) << "ready\n";
  lobbyserver::Service service(&store, maps);
  std::map<int, Client> clients;
  int next = 1;
  for (;;) {
    std::vector<twnet::PollEntry> entries{{listener.Fd(), false}};
    for (auto& [id, c] : clients) entries.push_back({c.socket.Fd(), !c.out.empty()});
    twnet::PollSockets(&entries, 200);
    const uint32_t now = platform::GetTickCount();
    while (clients.size() < kMaxConnections) {
      twnet::Socket s = twnet::AcceptTcp(listener);
      if (!s.Valid()) break;
      Client& c = clients[next++];
      c.socket = std::move(s);
      c.since = now;
    }
    std::vector<int> gone;
    for (auto& [id, c] : clients) {
      if (!c.answered) {
        std::vector<uint8_t> bytes;
        const bool open = twnet::ReceiveSome(c.socket, &bytes, 1u << 16);
        c.in.append(bytes.begin(), bytes.end());
        lobbyserver::HttpRequest request;
        int status = 400;
        const int parsed = lobbyserver::ParseRequest(&c.in, &request, &status);
        if (parsed != 0) {
          const std::string answer =
              parsed > 0 ? service.Handle(request) : lobbyserver::Response(status, "bad request");
          c.out.assign(answer.begin(), answer.end());
          c.answered = true;
        } else if (!open) {
          gone.push_back(id);
          continue;
        }
      }
      if (!c.out.empty() && !twnet::SendSome(c.socket, &c.out)) {
        gone.push_back(id);
        continue;
      }
      if ((c.answered && c.out.empty()) || now - c.since > kIdleMs) gone.push_back(id);
    }
    for (int id : gone) clients.erase(id);
  }
}
