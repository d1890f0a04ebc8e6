// Lock-step sessions across processes on loopback: two to eight netpeer
// processes on 127.0.0.1.. play one session; every machine must read the
// same turns (identical sync records every turn, identical world dumps),
// whatever each machine's frame rate; a parted machine brings the
// out-of-sync event to everyone with the host's state text; a killed player
// brings the leave event and the game goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/peerprocess.h"
#include "platform/win/threads.h"
#include "tests/support/temp_dir.h"

using testsupport::TempDir;

namespace {

// Generous: a loaded two-core machine running sanitizer builds.
constexpr unsigned kRunTimeoutMs = 300000;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t CountLines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

struct PeerSpec {
  std::vector<std::string> extra;  // arguments for this peer only
};

class Session {
 public:
  Session(int players, std::vector<std::string> common, std::vector<PeerSpec> specs = {})
      : players_(players), common_(std::move(common)), specs_(std::move(specs)) {
    specs_.resize(static_cast<size_t>(players));
  }

  std::string Out(int peer) const { return dir_.File("peer" + std::to_string(peer)); }
  std::string File(int peer, const std::string& name) const { return Out(peer) + "/" + name; }
  TWPeerProcess& Process(int peer) { return *procs_[static_cast<size_t>(peer)]; }

  // Starts every peer; a host that cannot have its port (exit 2) is tried
  // again on another offset.
  void Start() {
    std::random_device random;
    for (int attempt = 0; attempt < 5; ++attempt) {
      const std::string offset = std::to_string(2000 + random() % 40000);
      procs_.clear();
      for (int p = 0; p < players_; ++p) {
        std::filesystem::create_directories(Out(p));
        std::vector<std::string> args = {"--number", std::to_string(p), "--players", std::to_string(players_),
                                         "--bind", "127.0.0." + std::to_string(p + 1), "--connect", "127.0.0.1",
                                         "--offset", offset, "--out", Out(p)};
        if (p == 0) args.push_back("--host");
        args.insert(args.end(), common_.begin(), common_.end());
        args.insert(args.end(), specs_[static_cast<size_t>(p)].extra.begin(), specs_[static_cast<size_t>(p)].extra.end());
        procs_.push_back(std::make_unique<TWPeerProcess>());
        ASSERT_TRUE(procs_.back()->Start(NETPEER_PATH, args));
      }
      int code = 0;
      // A host that fails to listen ends at once; one that listens runs on.
      if (procs_[0]->Wait(300, &code) && code == 2) {
        for (auto& p : procs_) p->Kill();
        continue;
      }
      return;
    }
    FAIL() << "no free port for the host";
  }

  // Waits for every peer; returns their exit codes.
  std::vector<int> Finish() {
    std::vector<int> codes;
    for (auto& p : procs_) {
      int code = -1;
      if (!p->Wait(kRunTimeoutMs, &code)) {
        p->Kill();
        p->Wait(10000, &code);
        code = -1;
      }
      codes.push_back(code);
    }
    return codes;
  }

 private:
  TempDir dir_;
  int players_;
  std::vector<std::string> common_;
  std::vector<PeerSpec> specs_;
  std::vector<std::unique_ptr<TWPeerProcess>> procs_;
};

void ExpectLockStep(int players, uint32_t turns, const std::vector<std::string>& common,
                    const std::vector<uint32_t>& dumps, std::vector<PeerSpec> specs = {}) {
  std::vector<std::string> args = common;
  std::string dumpList;
  for (uint32_t d : dumps) dumpList += (dumpList.empty() ? "" : ",") + std::to_string(d);
  args.insert(args.end(), {"--turns", std::to_string(turns), "--dumps", dumpList});
  Session s(players, args, std::move(specs));
  s.Start();
  const std::vector<int> codes = s.Finish();
  for (int p = 0; p < players; ++p) EXPECT_EQ(codes[static_cast<size_t>(p)], 0) << "peer " << p;

  const std::string hostSync = ReadText(s.File(0, "sync.txt"));
  EXPECT_EQ(CountLines(hostSync), turns);
  for (int p = 1; p < players; ++p) {
    EXPECT_EQ(ReadText(s.File(p, "sync.txt")), hostSync) << "peer " << p << " parted";
    for (uint32_t d : dumps) {
      const std::string name = "dump_" + std::to_string(d) + ".txt";
      const std::string host = ReadText(s.File(0, name));
      EXPECT_FALSE(host.empty());
      EXPECT_EQ(ReadText(s.File(p, name)), host) << "peer " << p << " at turn " << d;
    }
  }
  for (int p = 0; p < players; ++p) {
    const std::string events = ReadText(s.File(p, "events.txt"));
    EXPECT_EQ(events.find("oos"), std::string::npos) << "peer " << p;
    EXPECT_EQ(events.find("turn taken"), std::string::npos) << "peer " << p;
  }
  // The command streams did reach the world: things were made and some
  // stale references met (a thing deleted before it was picked up).
  EXPECT_NE(ReadText(s.File(0, "dump_" + std::to_string(dumps.back()) + ".txt")).find("thing "), std::string::npos);
}

}  // namespace

TEST(LockStep, TwoProcessesThousandTurns) {
  ExpectLockStep(2, 1000, {"--idle", "10", "--seed", "7"}, {250, 500, 1000});
}

TEST(LockStep, ThrottledClientReadsTheSameTurns) {
  // The client draws 5 frames a second and catches up ten turns a frame.
  ExpectLockStep(2, 1000, {"--idle", "25", "--seed", "11"}, {250, 500, 1000}, {PeerSpec{}, PeerSpec{{"--fps", "5"}}});
}

TEST(LockStep, FourAndEightProcesses) {
  ExpectLockStep(4, 300, {"--idle", "10", "--seed", "3"}, {150, 300});
  ExpectLockStep(8, 200, {"--idle", "10", "--seed", "5"}, {100, 200});
}

TEST(LockStep, PartedMachineBringsOutOfSyncToAllWithTheHostsText) {
  Session s(2, {"--idle", "50", "--turns", "120", "--seed", "9"}, {PeerSpec{}, PeerSpec{{"--bump-at", "40"}}});
  s.Start();
  const std::vector<int> codes = s.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  for (int p = 0; p < 2; ++p) {
    const std::string events = ReadText(s.File(p, "events.txt"));
    unsigned tag = 0, seen = 0;
    const size_t at = events.find("oos ");
    ASSERT_NE(at, std::string::npos) << "peer " << p << ": " << events;
    ASSERT_EQ(std::sscanf(events.c_str() + at, "oos %u seen at %u", &tag, &seen), 2);
    EXPECT_EQ(tag, 40u);
    EXPECT_LE(seen, 41u) << "peer " << p << " heard late";
    EXPECT_EQ(events.find("oos ", at + 1), std::string::npos) << "one out-of-sync event per session";
  }
  const std::string hostText = ReadText(s.File(0, "oos.txt"));
  ASSERT_FALSE(hostText.empty());
  EXPECT_EQ(ReadText(s.File(1, "oos.txt")), hostText);
  EXPECT_EQ(ReadText(s.File(0, "oos_own.txt")), hostText);
}

TEST(LockStep, KilledPlayerLeavesAndTheGameGoesOn) {
  Session s(2, {"--idle", "20", "--seed", "4"}, {PeerSpec{{"--turns", "400", "--dumps", "400"}}, PeerSpec{{"--turns", "1000000"}}});
  s.Start();
  // Kill the client once it has run 50 turns.
  for (int i = 0; i < 6000 && CountLines(ReadText(s.File(1, "sync.txt"))) < 50; ++i) platform::Sleep(10);
  ASSERT_GE(CountLines(ReadText(s.File(1, "sync.txt"))), 50u);
  s.Process(1).Kill();
  const std::vector<int> codes = s.Finish();
  EXPECT_EQ(codes[0], 0);
  EXPECT_EQ(CountLines(ReadText(s.File(0, "sync.txt"))), 400u);
  const std::string events = ReadText(s.File(0, "events.txt"));
  EXPECT_NE(events.find("left 1 at "), std::string::npos) << events;
  // The machine took the player over.
  const std::string dump = ReadText(s.File(0, "dump_400.txt"));
  const size_t row = dump.find("player 1 ");
  ASSERT_NE(row, std::string::npos);
  EXPECT_NE(dump.substr(row, dump.find('\n', row) - row).find("computer 1"), std::string::npos) << dump;
}
