// Three machines in one local-network lobby, each a lobbypeer process on its
// own loopback address: they find the host's game by its beacon, chat, settle
// the teams (a member asks into the host's team and is let in), the host
// kicks a member out of its team and then out of the channel, a member who
// joins during the start is turned away and never appears, and the host's
// departure takes the others out with its message.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/peerprocess.h"
#include "tests/support/temp_dir.h"

using testsupport::TempDir;

namespace {

// Past each part's own deadline (540 s: a loaded two-core machine runs the
// three sanitized machines slowly), within the test's time-out.
constexpr unsigned kRunTimeoutMs = 570000;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool HasLine(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l))
    if (l == line) return true;
  return false;
}

TEST(LanLobbyProcesses, ThreeMachinesChatSettleTeamsKickAndLeave) {
  TempDir dir("lobbypeers");
  std::filesystem::create_directories(dir.File("shared"));
  std::filesystem::create_directories(dir.File("maps"));
  TempDir::Write(dir.File("maps/localmaps.txt"), "1:Two isles:mpm_two:2:\n");
  TempDir::Write(dir.File("maps/mpm_two.map"), "a map's bytes\nline two\n");
  std::random_device random;
  const std::string offset = std::to_string(3000 + random() % 30000);
  const std::vector<std::string> roles = {"host", "member", "kicked"};
  const std::vector<std::string> names = {"A", "B", "C"};
  std::vector<std::unique_ptr<TWPeerProcess>> procs;
  for (size_t i = 0; i < 3; ++i) {
    procs.push_back(std::make_unique<TWPeerProcess>());
    ASSERT_TRUE(procs.back()->Start(
        LOBBYPEER_PATH, {"--role", roles[i], "--name", names[i], "--id", std::to_string(1001 + i), "--bind",
                         "127.0.0." + std::to_string(i + 1), "--offset", offset, "--peers",
                         "127.0.0.1,127.0.0.2,127.0.0.3", "--shared", dir.File("shared"), "--out",
                         dir.File(names[i]), "--maps", dir.File("maps")}));
  }
  for (size_t i = 0; i < 3; ++i) {
    int code = -1;
    ASSERT_TRUE(procs[i]->Wait(kRunTimeoutMs, &code)) << names[i];
    EXPECT_EQ(code, 0) << names[i] << ": " << Read(dir.File(names[i] + "/result.txt"));
  }
  // Chat: every machine shows the other two's lines once, and its own in the local form.
  for (size_t i = 0; i < 3; ++i) {
    const std::string chat = Read(dir.File(names[i] + "/chat.txt"));
    for (size_t j = 0; j < 3; ++j) {
      const std::string line = names[j] + (i == j ? "> " : ": ") + "hello from " + names[j];
      EXPECT_TRUE(HasLine(chat, line)) << names[i] << " lacks " << line << "\n" << chat;
    }
  }
  // The settled teams are the same on all three machines: A leads team 1,
  // B second in it (let in by the leader), C alone in team 3.
  const std::string teams = Read(dir.File("A/teams.txt"));
  EXPECT_EQ(teams, "1 1 1 1 1 A\n1 2 2 0 0 B\n3 1 3 1 0 C\n");
  EXPECT_EQ(Read(dir.File("B/teams.txt")), teams);
  EXPECT_EQ(Read(dir.File("C/teams.txt")), teams);
  // C: out of its team first (notice 2), then out of the channel (box 6418 from A).
  EXPECT_TRUE(HasLine(Read(dir.File("C/notices.txt")), "2"));
  EXPECT_TRUE(HasLine(Read(dir.File("C/boxes.txt")), "6418 A"));
  EXPECT_TRUE(HasLine(Read(dir.File("C/result.txt")), "turned away"));
  // The late joiner never appeared at the host.
  EXPECT_TRUE(HasLine(Read(dir.File("A/result.txt")), "members 2"));
  // The host's departure: B leaves with text 6817.
  EXPECT_TRUE(HasLine(Read(dir.File("B/boxes.txt")), "6817 "));
  EXPECT_TRUE(HasLine(Read(dir.File("B/result.txt")), "left"));
}

}  // namespace
