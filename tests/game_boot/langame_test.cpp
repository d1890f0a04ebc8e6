// The game program itself hosts and joins a local-network game: two
// processes of the program (with a watcher, see netplayer) on 127.0.0.1 and
// 127.0.0.2, one hosting for two players from its network settings (on its
// first run: no player profile yet) and one joining it by address, both
// started with -MULTIPLAYER on the default
// world. Through the front-end loop, the session set-up and the frame loop
// they play one game in lock-step: every sync record both sent is the same,
// and their state texts after the last turn are equal; so is how set-up bound
// the players to the session.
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
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

constexpr int kTurns = 200;

TEST(LanGame, TheProgramHostsAndJoinsAndBothPlayTheSameGame) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const fs::path world = fs::path(build) / "world";
  ASSERT_TRUE(fs::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
  // The GL driver's own allocations are not the game's: no leak report
  // replaces the programs' exit codes.
  std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
  ::setenv("ASAN_OPTIONS", (asan + ":detect_leaks=0").c_str(), 1);

  testsupport::TempDir dir;
  std::random_device random;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const std::string offset = std::to_string(3000 + random() % 40000);
    const fs::path run = fs::path(dir.File("run" + std::to_string(attempt)));
    std::vector<std::unique_ptr<TWPeerProcess>> procs;
    for (int p = 0; p < 2; ++p) {
      const fs::path mine = run / ("player" + std::to_string(p));
      fs::create_directories(mine / "out");
      // The built world holds the script machine a networked game needs on
      // every machine.
      fs::copy(world, mine / "world", fs::copy_options::recursive);
      ASSERT_TRUE(fs::exists(mine / "world" / "Plug Ins" / "GlyphworksR.so"));
      std::vector<std::string> args = {"--out", (mine / "out").string(), "--turns", std::to_string(kTurns),
                                       "--world", (mine / "world").string(), "--registry", (mine / "registry").string(),
                                       "--bind", "127.0.0." + std::to_string(p + 1), "--offset", offset,
                                       "--idle", "25", "--seed", std::to_string(p + 1)};
      // The host runs the game for the first time: it makes its player
      // profile and still hosts the game the command line asks for.
      if (p == 0) args.insert(args.end(), {"--host-players", "2", "--first-run", "1"});
      else args.insert(args.end(), {"--join", "127.0.0.1"});
      args.insert(args.end(), {"--", "-MULTIPLAYER"});
      procs.push_back(std::make_unique<TWPeerProcess>());
      ASSERT_TRUE(procs.back()->Start(NETPLAYER_PATH, args));
    }
    int codes[2] = {-1, -1};
    for (int p = 0; p < 2; ++p) {
      if (!procs[p]->Wait(600000, &codes[p])) {
        procs[p]->Kill();
        FAIL() << "player " << p << " did not end";
      }
    }
    const std::string hostDone = ReadText(run / "player0" / "out" / "done.txt");
    // A host that could not have its port plays alone: try another.
    if (hostDone.find("multiplayer 0") != std::string::npos) continue;
    for (int p = 0; p < 2; ++p) {
      EXPECT_EQ(codes[p], 0) << "player " << p;
      EXPECT_EQ(ReadText(run / ("player" + std::to_string(p)) / "out" / "done.txt"),
                "turn " + std::to_string(kTurns) + " multiplayer 1 oos 0\n")
          << "player " << p;
    }
    const std::vector<std::string> host = Lines(ReadText(run / "player0" / "out" / "sync.txt"));
    const std::vector<std::string> client = Lines(ReadText(run / "player1" / "out" / "sync.txt"));
    ASSERT_GE(host.size(), static_cast<size_t>(kTurns));
    ASSERT_EQ(host.size(), client.size());
    for (size_t i = 0; i < host.size(); ++i) ASSERT_EQ(host[i], client[i]) << "sync record " << i;
    const std::string hostDump = ReadText(run / "player0" / "out" / "dump.txt");
    EXPECT_FALSE(hostDump.empty());
    EXPECT_EQ(hostDump, ReadText(run / "player1" / "out" / "dump.txt"));
    // Each human's interface is bound to its session player, in its network
    // slot, alike on both machines; each machine's own interface is the one
    // in its slot, and only that one has the hand.
    const std::string bound = ReadText(run / "player0" / "out" / "players.txt");
    EXPECT_EQ(bound, ReadText(run / "player1" / "out" / "players.txt"));
    const std::vector<std::string> rows = Lines(bound);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], "player 0 kind 1 id set net 1 slot 1 active 1");
    EXPECT_EQ(rows[1], "player 1 kind 1 id set net 1 slot 2 active 1");
    EXPECT_EQ(rows[2], "player 2 kind 0 id 0 net 0 slot -1 active 0");
    const std::string locals =
        ReadText(run / "player0" / "out" / "local.txt") + ReadText(run / "player1" / "out" / "local.txt");
    EXPECT_TRUE(locals == "player 0 interface 1 hand 1\nplayer 1 interface 2 hand 1\n" ||
                locals == "player 1 interface 2 hand 1\nplayer 0 interface 1 hand 1\n")
        << locals;
    return;
  }
  FAIL() << "no free port for the host";
}

}  // namespace
