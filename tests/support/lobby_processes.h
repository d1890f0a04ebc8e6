// What the tests of several game processes share: the online service
// started on loopback (a lobbyserver process), the creature minds the
// gamepeer writer makes, and the peers' files read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/peerprocess.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

inline std::string ReadPeerFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts the service at `server` on a free loopback port with its store in
// `dir` and the arguments given (maps, seeds); its URL, or empty when it
// did not come up.
inline std::string StartLobbyServer(const char* program, TWPeerProcess* server, const TempDir& dir,
                                    const std::vector<std::string>& extra) {
  std::random_device random;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::string port = std::to_string(20000 + random() % 30000);
    const std::string ready = dir.File("ready" + std::to_string(attempt));
    std::vector<std::string> args = {"--db",   dir.File("store" + std::to_string(attempt) + ".db"),
                                     "--bind", "127.0.0.1",
                                     "--port", port,
                                     "--ready", ready};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!server->Start(program, args)) return {};
    // It writes its ready file once it listens, or ends (the port taken).
    int code = 0;
    for (int i = 0; i < 6000 && !std::filesystem::exists(ready); ++i)
      if (server->Wait(10, &code)) break;
    if (std::filesystem::exists(ready)) return "http://127.0.0.1:" + port;
    // Ended (and seen to end) before the next try starts another.
    server->Kill();
    server->Wait(10000, &code);
  }
  return {};
}

// The gamepeer writer's creature mind for `seed` in `mindFile` (its own
// copy of the world at `world` as it goes); the line every machine logs for
// a creature made from it, after "creature <player> ".
inline std::string WriteCreatureMind(const char* gamepeer, const std::string& world, const std::string& out,
                                     const std::string& mindFile, uint32_t seed) {
  TWPeerProcess writer;
  EXPECT_TRUE(writer.Start(gamepeer, {"--number", "0", "--players", "1", "--world", world, "--out", out,
                                      "--write-mind", mindFile, "--mind-seed", std::to_string(seed)}));
  int code = -1;
  EXPECT_TRUE(writer.Wait(600000, &code));
  EXPECT_EQ(code, 0);
  std::string line = ReadPeerFile(mindFile + ".txt");
  if (!line.empty()) line.pop_back();
  return line;
}

}  // namespace testsupport
