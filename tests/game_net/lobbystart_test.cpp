// A game started from the local-network lobby: three gamepeer processes meet
// in the host's lobby channel, the host chooses the map and starts, each
// team leader's creature mind travels over the channel, and the lobby's start
// makes the lock-step session. The third machine lacks the map's file and
// fetches it from the online service (on loopback) when the host chooses it.
// The game must then stay in sync for 300 turns with every player's creature
// made, on every machine, from the mind its owner sent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/peerprocess.h"
#include "tests/support/lobby_processes.h"
#include "tests/support/temp_dir.h"

using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr unsigned kRunTimeoutMs = 600000;

std::string Read(const std::string& path) { return testsupport::ReadPeerFile(path); }

// Machine p's own copy of the built world, in the test's folder: a game
// started in a world writes there (its balance tables compiled afresh when
// their sources are newer), and the built world is every test's to copy.
std::string PeerWorld(const TempDir& dir, const fs::path& world, int p) {
  const std::string copy = dir.File("world" + std::to_string(p));
  fs::copy(world, copy, fs::copy_options::recursive);
  return copy;
}

TEST(LobbyStart, AGameStartedFromTheLobbyStaysInSyncWithTheTransferredCreatures) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const fs::path world = fs::path(build) / "world";
  ASSERT_TRUE(fs::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
  TempDir dir("lobbystart");
  fs::create_directories(dir.File("maps"));
  TempDir::Write(dir.File("maps/localmaps.txt"), "1:Three isles:mpm_three:4:\n");
  TempDir::Write(dir.File("maps/mpm_three.map"), "the map's bytes\n");
  // The third machine lists the map without its file; the service has it.
  fs::create_directories(dir.File("maps2"));
  TempDir::Write(dir.File("maps2/localmaps.txt"), "1:Three isles:mpm_three:4:\n");
  fs::create_directories(dir.File("served"));
  TempDir::Write(dir.File("served/mpm_three.map"), "the map's bytes\n");
  TWPeerProcess server;
  const std::string mapServer = testsupport::StartLobbyServer(
      LOBBYSERVER_PATH, &server, dir, {"--maps", dir.File("served"), "--seed-map", "1:Three isles:mpm_three:4"});
  ASSERT_FALSE(mapServer.empty()) << "the service did not start";
  constexpr int kPeers = 3;
  // Every player's own creature mind, each with its own alignment and strength.
  std::vector<std::string> expected;
  for (int p = 0; p < kPeers; ++p) {
    const std::string copy = PeerWorld(dir, world, p);
    expected.push_back("creature " + std::to_string(p) + " " +
                       testsupport::WriteCreatureMind(GAMEPEER_PATH, copy, dir.File("w" + std::to_string(p)),
                                                      dir.File("mind" + std::to_string(p)),
                                                      static_cast<uint32_t>(11 + 37 * p)));
  }
  EXPECT_NE(expected[0].substr(11), expected[1].substr(11));
  std::random_device random;
  const std::string offset = std::to_string(4000 + random() % 30000);
  std::vector<std::unique_ptr<TWPeerProcess>> procs;
  for (int p = 0; p < kPeers; ++p) {
    fs::create_directories(dir.File("out" + std::to_string(p)));
    procs.push_back(std::make_unique<TWPeerProcess>());
    ASSERT_TRUE(procs.back()->Start(
        GAMEPEER_PATH, {"--lobby", "--number", std::to_string(p), "--players", std::to_string(kPeers), "--world",
                        dir.File("world" + std::to_string(p)), "--out", dir.File("out" + std::to_string(p)), "--bind",
                        "127.0.0." + std::to_string(p + 1), "--offset", offset, "--peers",
                        "127.0.0.1,127.0.0.2,127.0.0.3", "--maps", dir.File(p == 2 ? "maps2" : "maps"),
                        "--map-server", mapServer, "--mind", dir.File("mind" + std::to_string(p)), "--turns", "300"}));
  }
  for (int p = 0; p < kPeers; ++p) {
    int code = -1;
    ASSERT_TRUE(procs[static_cast<size_t>(p)]->Wait(kRunTimeoutMs, &code)) << p;
    EXPECT_EQ(code, 0) << p << ": " << Read(dir.File("out" + std::to_string(p) + "/events.txt"));
  }
  server.Kill();
  EXPECT_EQ(Read(dir.File("maps2/mpm_three.map")), "the map's bytes\n") << "the missing map was not downloaded";
  const std::string sync = Read(dir.File("out0/sync.txt"));
  EXPECT_EQ(std::count(sync.begin(), sync.end(), '\n'), 300);
  for (int p = 0; p < kPeers; ++p) {
    const std::string out = dir.File("out" + std::to_string(p));
    EXPECT_EQ(Read(out + "/sync.txt"), sync) << "machine " << p << " parted";
    EXPECT_FALSE(fs::exists(out + "/oos.txt")) << p;
    const std::string events = Read(out + "/events.txt");
    for (const std::string& creature : expected)
      EXPECT_NE(events.find(creature + " from "), std::string::npos) << "machine " << p << " lacks " << creature
                                                                   << "\n" << events;
  }
}

// Three machines meet as above, but the third has the map listed without
// its file and nowhere to fetch it: its answer to the start is "no", the
// host calls the start off for everyone, and nobody goes on into a session.
TEST(LobbyStart, AMemberWithoutTheMapCallsTheStartOffForEveryone) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const fs::path world = fs::path(build) / "world";
  ASSERT_TRUE(fs::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
  TempDir dir("lobbycancel");
  fs::create_directories(dir.File("maps"));
  TempDir::Write(dir.File("maps/localmaps.txt"), "1:Three isles:mpm_three:4:\n");
  TempDir::Write(dir.File("maps/mpm_three.map"), "the map's bytes\n");
  fs::create_directories(dir.File("maps2"));
  TempDir::Write(dir.File("maps2/localmaps.txt"), "1:Three isles:mpm_three:4:\n");
  constexpr int kPeers = 3;
  std::random_device random;
  const std::string offset = std::to_string(4000 + random() % 30000);
  std::vector<std::unique_ptr<TWPeerProcess>> procs;
  for (int p = 0; p < kPeers; ++p) {
    fs::create_directories(dir.File("out" + std::to_string(p)));
    procs.push_back(std::make_unique<TWPeerProcess>());
    ASSERT_TRUE(procs.back()->Start(
        GAMEPEER_PATH, {"--lobby", "--expect-cancel", "--number", std::to_string(p), "--players", std::to_string(kPeers),
                        "--world", PeerWorld(dir, world, p), "--out", dir.File("out" + std::to_string(p)), "--bind",
                        "127.0.0." + std::to_string(p + 1), "--offset", offset, "--peers",
                        "127.0.0.1,127.0.0.2,127.0.0.3", "--maps", dir.File(p == 2 ? "maps2" : "maps")}));
  }
  std::vector<std::string> events;
  for (int p = 0; p < kPeers; ++p) {
    int code = -1;
    ASSERT_TRUE(procs[static_cast<size_t>(p)]->Wait(kRunTimeoutMs, &code)) << p;
    events.push_back(Read(dir.File("out" + std::to_string(p) + "/events.txt")));
    EXPECT_EQ(code, 0) << p << ": " << events.back();
    EXPECT_FALSE(fs::exists(dir.File("out" + std::to_string(p) + "/sync.txt"))) << p << " went into a session";
  }
  // The host's notice 17 (the start called off); the machine without the
  // map is told it cannot take part (16).
  EXPECT_NE(events[0].find(" 17"), std::string::npos) << events[0];
  EXPECT_NE(events[2].find(" 16"), std::string::npos) << events[2];
  EXPECT_FALSE(fs::exists(dir.File("maps2/mpm_three.map")));
}

}  // namespace
