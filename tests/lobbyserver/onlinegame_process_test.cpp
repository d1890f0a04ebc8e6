// An internet game across gamepeer processes and the online service on
// loopback: logins refused for an unknown name and a wrong password; the
// host lists its game and hosts its channel; an intruder with other data
// does not see the game listed, is put out when its identity names other
// data, banned when it stays silent past the newcomer's ten seconds and
// refused while the ban lasts; two members join from the listing, one
// playing for a clan it founded whose stored creature goes in place of its
// own, the other fetching the chosen map from the service; the game plays in
// sync with every player's creature from the mind its team sent; at its end
// the host's statistics go to the service and the ranking reaches every
// machine. The internet weather of a player's place reaches a single-player
// game at its first turn, and never a networked one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/lobby/onlineservice.h"
#include "platform/net/peerprocess.h"
#include "platform/win/threads.h"
#include "tests/support/lobby_processes.h"
#include "tests/support/temp_dir.h"

using testsupport::ReadPeerFile;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr unsigned kRunTimeoutMs = 600000;
constexpr int kPlayers = 3;
constexpr int kTurns = 100;

TEST(OnlineGameProcesses, LoginListingIdentityBanClanCreatureAndRanking) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const fs::path world = fs::path(build) / "world";
  ASSERT_TRUE(fs::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
  TempDir dir("onlinegame");
  fs::create_directories(dir.File("maps"));
  TempDir::Write(dir.File("maps/localmaps.txt"), "1:Three isles:mpm_three:4:\n");
  TempDir::Write(dir.File("maps/mpm_three.map"), "the map's bytes\n");
  // The third player lists the map without its file; the service has it.
  fs::create_directories(dir.File("maps2"));
  TempDir::Write(dir.File("maps2/localmaps.txt"), "1:Three isles:mpm_three:4:\n");
  fs::create_directories(dir.File("served"));
  TempDir::Write(dir.File("served/mpm_three.map"), "the map's bytes\n");
  TWPeerProcess server;
  const std::string url = testsupport::StartLobbyServer(
      LOBBYSERVER_PATH, &server, dir,
      {"--maps", dir.File("served"), "--seed-map", "1:Three isles:mpm_three:4", "--seed-weather", "Leeds:GB:Yorkshire:4:1",
       "--seed-place", "Peer0:GB:Yorkshire:Leeds", "--seed-reading", "Leeds:12:5:40:7:3"});
  ASSERT_FALSE(url.empty()) << "the service did not start";
  const std::vector<std::string> accounts = {"Peer0", "Peer1", "Peer2", "dan"};
  for (const std::string& name : accounts) {
    lobby::OnlineService s(url);
    ASSERT_EQ(s.Register(name, name + " secret"), 0) << name;
    TempDir::Write(dir.File(name + ".pw"), name + " secret\n");
  }
  TempDir::Write(dir.File("wrong.pw"), "not the password\n");

  // Every player's own mind, and the clan's creature, each with its own values.
  std::vector<std::string> minds;
  for (int p = 0; p <= kPlayers; ++p) {
    const std::string copy = dir.File("world" + std::to_string(p));
    fs::copy(world, copy, fs::copy_options::recursive);
    minds.push_back(testsupport::WriteCreatureMind(GAMEPEER_PATH, copy, dir.File("w" + std::to_string(p)),
                                                   dir.File("mind" + std::to_string(p)), 11 + 37 * p));
  }
  ASSERT_NE(minds[1], minds[kPlayers]);
  // The intruder's data differs from the others'.
  const std::string other = dir.File("other");
  fs::create_directories(other + "/scripts");
  TempDir::Write(other + "/scripts/info.dat", "another game's data");

  auto peer = [&](const std::string& out, std::vector<std::string> args) {
    fs::create_directories(out);
    auto proc = std::make_unique<TWPeerProcess>();
    args.insert(args.end(), {"--internet", url, "--out", out});
    EXPECT_TRUE(proc->Start(GAMEPEER_PATH, args));
    return proc;
  };
  auto finish = [&](TWPeerProcess& proc) {
    int code = -1;
    EXPECT_TRUE(proc.Wait(kRunTimeoutMs, &code));
    return code;
  };
  const std::string port = url.substr(url.rfind(':') + 1);
  std::random_device random;
  const std::string offset = std::to_string(4000 + random() % 30000);
  // A single-player game of the same account: its place's weather at the first turn.
  fs::create_directories(dir.File("single"));
  TWPeerProcess single;
  ASSERT_TRUE(single.Start(GAMEPEER_PATH, {"--host", "--number", "0", "--players", "1", "--world", dir.File("world3"),
                                           "--out", dir.File("single"), "--bind", "127.0.0.5", "--offset", offset,
                                           "--turns", "3", "--weather", port, "--account", "Peer0", "--password-file",
                                           dir.File("Peer0.pw")}));
  // Refused logins: no game is joined, and the answer says why.
  {
    auto unknown = peer(dir.File("unknown"), {"--lobby", "--number", "1", "--players", "2", "--world", world.string(),
                                              "--account", "nobody", "--password-file", dir.File("wrong.pw")});
    auto wrong = peer(dir.File("wrong"), {"--lobby", "--number", "1", "--players", "2", "--world", world.string(),
                                          "--account", "Peer1", "--password-file", dir.File("wrong.pw")});
    EXPECT_EQ(finish(*unknown), 6);
    EXPECT_EQ(finish(*wrong), 6);
    EXPECT_NE(ReadPeerFile(dir.File("unknown/events.txt")).find("login 18\n"), std::string::npos);
    EXPECT_NE(ReadPeerFile(dir.File("wrong/events.txt")).find("login 19\n"), std::string::npos);
  }

  auto player = [&](int p, std::vector<std::string> extra) {
    std::vector<std::string> args = {"--number",  std::to_string(p),
                                     "--players", std::to_string(kPlayers),
                                     "--world",   dir.File("world" + std::to_string(p)),
                                     "--bind",    "127.0.0." + std::to_string(p + 1),
                                     "--offset",  offset,
                                     "--maps",    dir.File(p == 2 ? "maps2" : "maps"),
                                     "--mind",    dir.File("mind" + std::to_string(p)),
                                     "--turns",   std::to_string(kTurns),
                                     "--account", accounts[static_cast<size_t>(p)],
                                     "--password-file", dir.File(accounts[static_cast<size_t>(p)] + ".pw")};
    args.insert(args.end(), extra.begin(), extra.end());
    return peer(dir.File("out" + std::to_string(p)), args);
  };
  std::vector<std::unique_ptr<TWPeerProcess>> procs;
  procs.push_back(player(0, {"--await-clan", "2", "--weather", port}));
  // The intruder goes once the host's channel is open.
  {
    lobby::OnlineService watcher(url);
    ASSERT_EQ(watcher.Login("dan", "dan secret"), lobby::kLoginOk);
    std::vector<lobby::OnlineService::Member> members;
    for (int i = 0; i < 6000 && members.empty(); ++i) {
      int code = 0;
      ASSERT_FALSE(procs[0]->Wait(0, &code)) << "the host ended: " << ReadPeerFile(dir.File("out0/events.txt"));
      if (!watcher.Members("Peer0's game", &members)) members.clear();
      if (members.empty()) platform::Sleep(50);
    }
    ASSERT_FALSE(members.empty()) << "the host's channel never opened";
  }
  // The members set out meanwhile, and join once the intruder is done.
  const std::string done = dir.File("intruder-done");
  procs.push_back(player(1, {"--clan", "Owls", "--clan-mind", dir.File("mind3"), "--join-after", done}));
  procs.push_back(player(2, {"--join-after", done}));
  auto intruder = peer(dir.File("dan"), {"--intrude", "Peer0's game", "--world", other, "--account", "dan",
                                         "--password-file", dir.File("dan.pw")});
  EXPECT_EQ(finish(*intruder), 0);
  TempDir::Write(done, "done\n");
  EXPECT_EQ(ReadPeerFile(dir.File("dan/events.txt")), "not listed\nput out\nbanned after the wait\nrefused 4\n");
  std::vector<std::string> events;
  for (int p = 0; p < kPlayers; ++p) {
    const int code = finish(*procs[static_cast<size_t>(p)]);
    events.push_back(ReadPeerFile(dir.File("out" + std::to_string(p) + "/events.txt")));
    EXPECT_EQ(code, 0) << p << ": " << events.back();
  }
  EXPECT_EQ(finish(single), 0);
  server.Kill();
  // Kind 4 shows icon 1; the place's first reading is the world's first weather value.
  const std::string alone = ReadPeerFile(dir.File("single/events.txt"));
  EXPECT_NE(alone.find("weather answered\n"), std::string::npos) << alone;
  EXPECT_NE(alone.find("Leeds (Yorkshire,"), std::string::npos) << alone;
  EXPECT_NE(alone.find("\" icon 1\n"), std::string::npos) << alone;
  const size_t values = alone.find("weather values ");
  ASSERT_NE(values, std::string::npos) << alone;
  std::istringstream read(alone.substr(values + 15));
  int first = 0;
  read >> first;
  EXPECT_EQ(first, 12) << alone;
  EXPECT_EQ(alone.find("weather before 12\n"), std::string::npos) << "the world had the value already\n" << alone;
  // The networked host asked for none and showed none.
  EXPECT_NE(events[0].find("no weather: a multiplayer game\n"), std::string::npos) << events[0];
  EXPECT_EQ(events[0].find("weather line"), std::string::npos) << events[0];
  EXPECT_EQ(ReadPeerFile(dir.File("maps2/mpm_three.map")), "the map's bytes\n") << "the missing map was not fetched";
  const std::string sync = ReadPeerFile(dir.File("out0/sync.txt"));
  EXPECT_EQ(std::count(sync.begin(), sync.end(), '\n'), kTurns);
  // Team 2 played for its clan: its creature is the clan's, not its leader's.
  const std::vector<std::string> expected = {"creature 0 " + minds[0], "creature 1 " + minds[kPlayers],
                                             "creature 2 " + minds[2]};
  std::string ranking;
  for (int p = 0; p < kPlayers; ++p) {
    EXPECT_EQ(ReadPeerFile(dir.File("out" + std::to_string(p) + "/sync.txt")), sync) << "machine " << p << " parted";
    for (const std::string& creature : expected)
      EXPECT_NE(events[static_cast<size_t>(p)].find(creature + " from "), std::string::npos)
          << "machine " << p << " lacks " << creature << "\n" << events[static_cast<size_t>(p)];
    // The same ranking on every machine: the host's belief in its entry, none for the others.
    const size_t at = events[static_cast<size_t>(p)].find("ranking ");
    ASSERT_NE(at, std::string::npos) << p << ": " << events[static_cast<size_t>(p)];
    const std::string line = events[static_cast<size_t>(p)].substr(at, events[static_cast<size_t>(p)].find('\n', at) - at);
    if (p == 0) ranking = line;
    EXPECT_EQ(line, ranking) << p;
  }
  EXPECT_NE(ranking.find(".25 0.00 0.00 "), std::string::npos) << ranking;
}

}  // namespace
