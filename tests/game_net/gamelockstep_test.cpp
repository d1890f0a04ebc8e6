// Whole games in lock-step across processes on loopback: two to eight
// gamepeer processes on 127.0.0.1.. each load the default world and play one
// networked game from seeded command streams through the game's own network
// turn. Every machine must compute the same game: identical sync records
// (built from the shared state) every turn and identical state dumps, at any
// frame rate; a machine that parts brings the out-of-sync event to everyone
// within a turn, with the host's state text in every "oos.txt", and one whose
// state parts only in an inner value (no position or flag shows it) within
// the sync interval it parts in; a killed
// player's machine leaves and the computer takes its player over; a thing
// deleted in the turn another player picks it up is gone for the pick-up on
// every machine; a chat line typed on each machine reaches every machine
// in the same turn; a machine's packet save, played back with no network,
// computes that machine's game again; the lesson chooser's commands reach
// the creature alike and only from its owner; a creature fight, set up by the scene
// or started by the fight command alone, runs alike on every machine; a tree
// set alight spreads its fire and a rain cloud puts it out alike on every
// machine, turn by turn; the creature miracles cast at a creature run alike
// on every machine, with their effects, turn by turn, and so do those the
// creatures cast at each other by the spell moves the players send.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

namespace fs = std::filesystem;

// Generous: a loaded machine running sanitizer builds.
constexpr unsigned kRunTimeoutMs = 600000;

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

class Game {
 public:
  Game(int players, std::vector<std::string> common, std::vector<PeerSpec> specs = {})
      : players_(players), common_(std::move(common)), specs_(std::move(specs)) {
    specs_.resize(static_cast<size_t>(players));
  }

  std::string Out(int peer) const { return dir_.File("peer" + std::to_string(peer)); }
  std::string File(int peer, const std::string& name) const { return Out(peer) + "/" + name; }
  TWPeerProcess& Process(int peer) { return *procs_[static_cast<size_t>(peer)]; }

  // Copies the default world for every peer, then starts them; a host that
  // cannot have its port (exit 2) is tried again on another offset.
  void Start() {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const fs::path world = fs::path(build) / "world";
    ASSERT_TRUE(fs::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
    for (int p = 0; p < players_; ++p) {
      const std::string copy = dir_.File("world" + std::to_string(p));
      fs::copy(world, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    std::random_device random;
    for (int attempt = 0; attempt < 5; ++attempt) {
      const std::string offset = std::to_string(2000 + random() % 40000);
      procs_.clear();
      for (int p = 0; p < players_; ++p) {
        fs::create_directories(Out(p));
        std::vector<std::string> args = {"--number", std::to_string(p), "--players", std::to_string(players_),
                                         "--bind", "127.0.0." + std::to_string(p + 1), "--connect", "127.0.0.1",
                                         "--offset", offset, "--out", Out(p),
                                         "--world", dir_.File("world" + std::to_string(p))};
        if (p == 0) args.push_back("--host");
        args.insert(args.end(), common_.begin(), common_.end());
        args.insert(args.end(), specs_[static_cast<size_t>(p)].extra.begin(), specs_[static_cast<size_t>(p)].extra.end());
        procs_.push_back(std::make_unique<TWPeerProcess>());
        ASSERT_TRUE(procs_.back()->Start(GAMEPEER_PATH, args));
      }
      int code = 0;
      // The host loads its world first, then opens the session (open.txt);
      // one that fails to listen ends with 2.
      bool failed = false;
      for (int i = 0; i < 1200 && !fs::exists(File(0, "open.txt")); ++i) {
        if (procs_[0]->Wait(50, &code)) {
          failed = code == 2;
          break;
        }
      }
      if (failed) {
        for (auto& p : procs_) p->Kill();
        continue;
      }
      return;
    }
    FAIL() << "no free port for the host";
  }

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
  args.insert(args.end(), {"--turns", std::to_string(turns), "--dumps", dumpList, "--chat-at", "30"});
  Game g(players, args, std::move(specs));
  g.Start();
  const std::vector<int> codes = g.Finish();
  for (int p = 0; p < players; ++p) ASSERT_EQ(codes[static_cast<size_t>(p)], 0) << "peer " << p;

  const std::string hostSync = ReadText(g.File(0, "sync.txt"));
  EXPECT_EQ(CountLines(hostSync), turns);
  for (int p = 1; p < players; ++p) {
    EXPECT_EQ(ReadText(g.File(p, "sync.txt")), hostSync) << "peer " << p << " parted";
    for (uint32_t d : dumps) {
      const std::string name = "dump_" + std::to_string(d) + ".txt";
      const std::string host = ReadText(g.File(0, name));
      EXPECT_FALSE(host.empty());
      EXPECT_EQ(ReadText(g.File(p, name)), host) << "peer " << p << " at turn " << d;
    }
  }
  for (int p = 0; p < players; ++p) {
    const std::string events = ReadText(g.File(p, "events.txt"));
    EXPECT_EQ(events.find("oos"), std::string::npos) << "peer " << p;
  }
  // Every player typed a chat line at turn 30: every machine heard every
  // line, its own included, in the same turn.
  const std::string hostEvents = ReadText(g.File(0, "events.txt"));
  for (int q = 0; q < players; ++q) {
    const std::string heard = "heard " + std::to_string(q) + " \"hello from " + std::to_string(q) + "\" in ";
    const size_t at = hostEvents.find(heard);
    ASSERT_NE(at, std::string::npos) << "the host did not hear player " << q;
    const std::string line = hostEvents.substr(at, hostEvents.find('\n', at) - at);
    for (int p = 1; p < players; ++p)
      EXPECT_NE(ReadText(g.File(p, "events.txt")).find(line + "\n"), std::string::npos) << "peer " << p << ": " << line;
  }
  // The streams reached the world: things were made, picked up and deleted
  // by every player, and stale references were met.
  const std::string last = ReadText(g.File(0, "dump_" + std::to_string(dumps.back()) + ".txt"));
  EXPECT_NE(last.find("\nthing "), std::string::npos);
  const std::string events = ReadText(g.File(0, "events.txt"));
  for (int p = 0; p < players; ++p) {
    EXPECT_NE(events.find("pickup " + std::to_string(p) + " took"), std::string::npos) << "player " << p;
    EXPECT_NE(events.find("delete " + std::to_string(p) + " removed"), std::string::npos) << "player " << p;
  }
}

}  // namespace

TEST(GameLockStep, TwoProcessesThousandTurns) {
  ExpectLockStep(2, 1000, {"--idle", "10", "--seed", "7"}, {250, 500, 1000});
}

TEST(GameLockStep, ThrottledClientComputesTheSameGame) {
  // The client draws 5 frames a second and catches up ten turns a frame.
  ExpectLockStep(2, 1000, {"--idle", "25", "--seed", "11"}, {250, 500, 1000}, {PeerSpec{}, PeerSpec{{"--fps", "5"}}});
}

TEST(GameLockStep, TwoProcessesWithTheRivalPlayedByItsComputerPlayer) {
  // Player two (the second machine's) is played by its computer player on
  // both machines: its hand works its village alike everywhere.
  ExpectLockStep(2, 1500, {"--idle", "10", "--seed", "13", "--computer", "1"}, {500, 1000, 1500});
}

TEST(GameLockStep, TwoProcessesWithBothPlayersPlayedByTheirComputerPlayers) {
  // Each machine's player is handed to its computer player, on both
  // machines: both gods act, alike on every machine, turn by turn.
  Game g(2, {"--idle", "10", "--seed", "19", "--turns", "1500", "--dumps", "750,1500", "--computer", "0,1"});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  const std::string host = ReadText(g.File(0, "events.txt"));
  for (int p = 0; p < 2; ++p) {
    const std::string line = "computer " + std::to_string(p) + " carried out ";
    const size_t at = host.find(line);
    ASSERT_NE(at, std::string::npos) << "player " << p;
    EXPECT_GT(std::atoi(host.c_str() + at + line.size()), 0) << "player " << p << "'s computer player did nothing";
    const std::string whole = host.substr(at, host.find('\n', at) - at);
    EXPECT_NE(ReadText(g.File(1, "events.txt")).find(whole), std::string::npos) << "the client's computer player " << p << " differs";
  }
  const std::string hostSync = ReadText(g.File(0, "sync.txt"));
  EXPECT_EQ(CountLines(hostSync), 1500u);
  EXPECT_EQ(ReadText(g.File(1, "sync.txt")), hostSync) << "the machines parted";
  for (const char* dump : {"dump_750.txt", "dump_1500.txt"}) {
    EXPECT_FALSE(ReadText(g.File(0, dump)).empty());
    EXPECT_EQ(ReadText(g.File(1, dump)), ReadText(g.File(0, dump))) << dump;
  }
}

TEST(GameLockStep, FourAndEightProcesses) {
  ExpectLockStep(4, 300, {"--idle", "10", "--seed", "3"}, {150, 300});
  ExpectLockStep(8, 200, {"--idle", "10", "--seed", "5"}, {100, 200});
}

TEST(GameLockStep, PartedMachineBringsOutOfSyncToAllWithTheHostsStateText) {
  // The client alone counts one more thing at turn 40: its next record parts.
  Game g(2, {"--idle", "50", "--turns", "120", "--seed", "9"}, {PeerSpec{}, PeerSpec{{"--bump-at", "40"}}});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  for (int p = 0; p < 2; ++p) {
    const std::string events = ReadText(g.File(p, "events.txt"));
    unsigned tag = 0, seen = 0;
    const size_t at = events.find("oos ");
    ASSERT_NE(at, std::string::npos) << "peer " << p << ": " << events;
    ASSERT_EQ(std::sscanf(events.c_str() + at, "oos %u seen at %u", &tag, &seen), 2);
    // The record sent at the start of turn 41 carries the fault.
    EXPECT_EQ(tag, 41u);
    EXPECT_LE(seen, 42u) << "peer " << p << " heard late";
    EXPECT_EQ(events.find("oos ", at + 1), std::string::npos) << "one out-of-sync procedure per session";
  }
  const std::string hostText = ReadText(g.File(0, "oos.txt"));
  ASSERT_FALSE(hostText.empty());
  EXPECT_EQ(hostText.rfind("turn ", 0), 0u) << hostText.substr(0, 200);
  EXPECT_EQ(ReadText(g.File(1, "oos.txt")), hostText);
}

TEST(GameLockStep, AnInnerValueThatPartsIsSeenWithinItsSyncInterval) {
  // Both machines place four living things; after turn 43 the client alone
  // makes the first a turn older, a value the per-turn digest does not
  // read. The full state hash of turn 50, the next of the sync interval,
  // parts the record sent at the start of turn 51.
  Game g(2, {"--idle", "50", "--turns", "90", "--seed", "9", "--livings", "4"},
         {PeerSpec{}, PeerSpec{{"--poke-at", "43"}}});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  for (int p = 0; p < 2; ++p) {
    const std::string events = ReadText(g.File(p, "events.txt"));
    unsigned tag = 0, seen = 0;
    const size_t at = events.find("oos ");
    ASSERT_NE(at, std::string::npos) << "peer " << p << ": " << events;
    ASSERT_EQ(std::sscanf(events.c_str() + at, "oos %u seen at %u", &tag, &seen), 2);
    EXPECT_EQ(tag, 51u);
    EXPECT_LE(seen, 52u) << "peer " << p << " heard late";
  }
}

TEST(GameLockStep, AVillagersHungerThatPartsIsSeenWithinItsSyncInterval) {
  // The default land's villagers, no creature anywhere; after turn 43 the
  // client alone makes its first villager hungrier, a value only the full
  // state hash reads. It parts the record of turn 50, sent at the start of
  // turn 51.
  Game g(2, {"--idle", "50", "--turns", "90", "--seed", "9"}, {PeerSpec{}, PeerSpec{{"--hunger-at", "43"}}});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  ASSERT_NE(ReadText(g.File(1, "events.txt")).find("hungrier after 43"), std::string::npos) << "no villager to poke";
  for (int p = 0; p < 2; ++p) {
    const std::string events = ReadText(g.File(p, "events.txt"));
    unsigned tag = 0, seen = 0;
    const size_t at = events.find("oos ");
    ASSERT_NE(at, std::string::npos) << "peer " << p << ": " << events;
    ASSERT_EQ(std::sscanf(events.c_str() + at, "oos %u seen at %u", &tag, &seen), 2);
    EXPECT_EQ(tag, 51u);
    EXPECT_LE(seen, 52u) << "peer " << p << " heard late";
  }
}

TEST(GameLockStep, KilledPlayerLeavesAndTheComputerTakesItOver) {
  Game g(2, {"--idle", "20", "--seed", "4"},
         {PeerSpec{{"--turns", "400", "--dumps", "400"}}, PeerSpec{{"--turns", "1000000"}}});
  g.Start();
  for (int i = 0; i < 30000 && CountLines(ReadText(g.File(1, "sync.txt"))) < 50; ++i) platform::Sleep(10);
  ASSERT_GE(CountLines(ReadText(g.File(1, "sync.txt"))), 50u);
  g.Process(1).Kill();
  const std::vector<int> codes = g.Finish();
  EXPECT_EQ(codes[0], 0);
  EXPECT_EQ(CountLines(ReadText(g.File(0, "sync.txt"))), 400u) << "the game went on";
  const std::string events = ReadText(g.File(0, "events.txt"));
  EXPECT_NE(events.find("left 1 at "), std::string::npos) << events;
  const std::string dump = ReadText(g.File(0, "dump_400.txt"));
  EXPECT_NE(dump.find("player 1 type 2 number 1"), std::string::npos) << dump.substr(0, 600);
  EXPECT_NE(dump.find("player 0 type 1 number 0"), std::string::npos);
}

TEST(GameLockStep, PickUpOfAThingDeletedInTheSameTurnResolvesToNoneEverywhere) {
  // The host pauses the session at turn 30; at the pause player 0 deletes
  // the newest thing and player 1 picks it up, and the host resumes only
  // once player 1's command has reached the server, so both commands land in
  // the turn after the pause whatever the machines' pace.
  Game g(2, {"--idle", "100", "--turns", "45", "--stale-at", "30", "--dumps", "45", "--seed", "13"});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  std::string target;
  {
    const std::string events = ReadText(g.File(0, "events.txt"));
    const size_t at = events.find("stale target ");
    ASSERT_NE(at, std::string::npos) << events;
    target = events.substr(at + 13, events.find(' ', at + 13) - at - 13);
    EXPECT_NE(ReadText(g.File(1, "events.txt")).find("stale target " + target + " "), std::string::npos)
        << "the machines chose different things";
  }
  for (int p = 0; p < 2; ++p) {
    const std::string events = ReadText(g.File(p, "events.txt"));
    const size_t del = events.find("delete 0 removed " + target + " at ");
    ASSERT_NE(del, std::string::npos) << "peer " << p << ": " << events;
    unsigned deleteTurn = 0;
    std::sscanf(events.c_str() + del, "delete 0 removed %*s at %u", &deleteTurn);
    // The pick-up was refused as naming nothing in the delete's own turn
    // (the random stream's hand may have held the thing in an earlier turn).
    const std::string took = "pickup 1 took " + target + " at ";
    for (size_t at = events.find(took); at != std::string::npos; at = events.find(took, at + 1)) {
      unsigned turn = 0;
      std::sscanf(events.c_str() + at + took.size(), "%u", &turn);
      EXPECT_LT(turn, deleteTurn) << "peer " << p << ": " << events;
    }
    EXPECT_NE(events.find("refused 4 at " + std::to_string(deleteTurn) + "\n"), std::string::npos)
        << "peer " << p << ": " << events;
  }
  EXPECT_EQ(ReadText(g.File(1, "sync.txt")), ReadText(g.File(0, "sync.txt")));
  const std::string dump = ReadText(g.File(0, "dump_45.txt"));
  EXPECT_EQ(ReadText(g.File(1, "dump_45.txt")), dump);
  EXPECT_EQ(dump.find("hand 1 holds " + target + "/"), std::string::npos) << "the pick-up took a deleted thing";
}

TEST(GameLockStep, APacketSavePlaysTheRecordedMachinesGameAgain) {
  TempDir replayDir;
  const std::string save = replayDir.File("client.pks");
  Game g(2, {"--idle", "10", "--seed", "21", "--turns", "300", "--dumps", "150,300", "--chat-at", "30"},
         {PeerSpec{}, PeerSpec{{"--record", save}}});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);

  // The replay: the same world, no session, no commands of its own.
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  const std::string world = replayDir.File("world");
  fs::copy(fs::path(build) / "world", world, fs::copy_options::recursive);
  const std::string out = replayDir.File("out");
  fs::create_directories(out);
  TWPeerProcess replay;
  ASSERT_TRUE(replay.Start(GAMEPEER_PATH, {"--number", "1", "--players", "2", "--turns", "300", "--dumps", "150,300",
                                           "--world", world, "--out", out, "--replay", save}));
  int code = -1;
  ASSERT_TRUE(replay.Wait(kRunTimeoutMs, &code));
  ASSERT_EQ(code, 0);
  const std::string recorded = ReadText(g.File(1, "sync.txt"));
  EXPECT_EQ(CountLines(recorded), 300u);
  EXPECT_EQ(ReadText(out + "/sync.txt"), recorded);
  for (const char* dump : {"dump_150.txt", "dump_300.txt"}) {
    EXPECT_FALSE(ReadText(g.File(1, dump)).empty());
    EXPECT_EQ(ReadText(out + "/" + dump), ReadText(g.File(1, dump))) << dump;
  }
  // What reached this machine's eyes came back too: both players' chat lines.
  const std::string heard = ReadText(out + "/events.txt");
  EXPECT_NE(heard.find("heard 0 \"hello from 0\""), std::string::npos) << heard;
  EXPECT_NE(heard.find("heard 1 \"hello from 1\""), std::string::npos) << heard;

  // A save cut in the middle of a turn is refused: no game is played.
  std::string bytes = ReadText(save);
  ASSERT_GT(bytes.size(), 100u);
  bytes.resize(bytes.size() - 3);
  const std::string cut = replayDir.File("cut.pks");
  {
    std::ofstream file(cut, std::ios::binary);
    file << bytes;
  }
  TWPeerProcess refused;
  ASSERT_TRUE(refused.Start(GAMEPEER_PATH, {"--number", "1", "--players", "2", "--world", world, "--out", out,
                                            "--replay", cut}));
  ASSERT_TRUE(refused.Wait(kRunTimeoutMs, &code));
  EXPECT_EQ(code, 3);
}

TEST(GameLockStep, VillagersLiftedThrownAndCalledToWorshipStayInStepForFiveThousandTurns) {
  // Both players' streams lift the default land's villagers, throw them and
  // call the towns to worship; every turn's people line (every villager,
  // town and worship site) and sync record must be alike on both machines,
  // and so must the whole state text half-way and at the end, with the
  // land's flocks, fields, fish farm and building sites at work in it.
  constexpr uint32_t kTurns = 5000;
  Game g(2, {"--idle", "10", "--turns", std::to_string(kTurns), "--seed", "13", "--people", "--dumps", "2500,5000"});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  const std::string people = ReadText(g.File(0, "people.txt"));
  EXPECT_EQ(CountLines(people), kTurns);
  EXPECT_EQ(ReadText(g.File(1, "people.txt")), people) << "the people parted";
  EXPECT_EQ(ReadText(g.File(1, "sync.txt")), ReadText(g.File(0, "sync.txt")));
  // A building site lasts only until its building stands, and which turn the
  // hands' clicks land in follows the network's pace, so the land may be
  // between sites at either dump: one of the two must hold one.
  bool buildingSite = false;
  for (const char* turn : {"2500", "5000"}) {
    const std::string name = std::string("dump_") + turn + ".txt";
    const std::string host = ReadText(g.File(0, name));
    EXPECT_EQ(ReadText(g.File(1, name)), host) << "the states parted by turn " << turn;
    for (const char* kind : {"Animal:", "Flock:", "Field:", "FishFarm:"})
      EXPECT_NE(host.find(kind), std::string::npos) << "no " << kind << " at turn " << turn;
    buildingSite = buildingSite || host.find("BuildingSite:") != std::string::npos;
  }
  EXPECT_TRUE(buildingSite) << "no building site at work at turn 2500 or 5000";
  const std::string events = ReadText(g.File(0, "events.txt"));
  EXPECT_EQ(events.find("oos"), std::string::npos) << events.substr(events.find("oos"), 200);
  for (int p = 0; p < 2; ++p) {
    const std::string me = std::to_string(p);
    EXPECT_NE(events.find("lift " + me + " took"), std::string::npos) << "player " << p << " lifted nobody";
    EXPECT_NE(events.find("throw " + me + " at"), std::string::npos) << "player " << p << " threw nobody";
    EXPECT_NE(events.find("worship " + me + " town 1 level 0.5"), std::string::npos) << "player " << p;
  }
  // Villagers were seen in the air and in a hand on some turn, and none was
  // ever left in state 0 (a landed villager goes back to a state, or decides).
  unsigned turn = 0, villagers = 0, flying = 0, held = 0, stateless = 0, sawFlying = 0, sawHeld = 0, sawStateless = 0;
  for (size_t at = 0; at < people.size(); at = people.find('\n', at) + 1) {
    if (std::sscanf(people.c_str() + at, "%u villagers %u flying %u held %u stateless %u", &turn, &villagers, &flying,
                    &held, &stateless) != 5)
      break;
    sawFlying += flying != 0 ? 1 : 0;
    sawHeld += held != 0 ? 1 : 0;
    sawStateless += stateless != 0 ? 1 : 0;
  }
  EXPECT_EQ(sawStateless, 0u) << "turns with a villager in state 0";
  EXPECT_GT(sawFlying, 0u);
  EXPECT_GT(sawHeld, 0u);
  size_t lifts = 0, throws = 0, calls = 0;
  for (size_t at = events.find("lift "); at != std::string::npos; at = events.find("lift ", at + 1)) ++lifts;
  for (size_t at = events.find("throw "); at != std::string::npos; at = events.find("throw ", at + 1)) ++throws;
  for (size_t at = events.find("worship "); at != std::string::npos; at = events.find("worship ", at + 1)) ++calls;
  std::printf("%zu lifts, %zu throws, %zu worship calls; %u turns with a villager flying, %u with one held; %u villagers at the end\n",
              lifts, throws, calls, sawFlying, sawHeld, villagers);
}

TEST(GameLockStep, SpellsCastByBothHandsExistAlikeOnEveryMachine) {
  // The land's set-up leaves a one-off seed by the land's centre for each
  // player. After turn 30 each hand asks for an icon spell it may not have
  // (neither temple's icons are charged yet) and clicks
  // player one's icon: every machine refuses both alike, the hands stay
  // empty. Then each hand clicks its one-off seed (a seed of the first kind
  // in its hand, on every machine) and uses it: both spells are in every
  // machine's game, they live and end in the same turns, and the machines
  // stay in step.
  constexpr uint32_t kTurns = 200;
  Game g(2, {"--idle", "10", "--turns", std::to_string(kTurns), "--seed", "5", "--cast-at", "30"});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  EXPECT_EQ(ReadText(g.File(1, "sync.txt")), ReadText(g.File(0, "sync.txt")));
  const auto spellLines = [&](int peer) {
    const std::string events = ReadText(g.File(peer, "events.txt"));
    EXPECT_EQ(events.find("oos"), std::string::npos) << "peer " << peer;
    EXPECT_NE(events.find("cast " + std::to_string(peer) + " after 30"), std::string::npos) << "peer " << peer;
    std::string lines;
    for (const char* kind : {"spells ", "held "})
      for (size_t at = events.find(kind); at != std::string::npos; at = events.find(kind, at + 1))
        lines += events.substr(at, events.find('\n', at) - at) + "\n";
    return lines;
  };
  const std::string host = spellLines(0);
  // In the order the turns ran (the turn a click lands in depends on the
  // network's pace): the refused asks leave both hands empty and the icon
  // clicked by the other player uncharged; no hand ever holds anything but
  // the one-off seed (kind 0); and each hand gets its seed (either may use
  // it in the turn it takes it: a machine that ran the scene's turns
  // together in one frame sends its click and its use together, and the use
  // follows the click in the turn they land in).
  int k0 = 0, k1 = 0, icon = 0;
  unsigned turn = 0, lines = 0;
  bool first = true, secondHeld = false, firstHeld = false;
  for (size_t at = host.find("held "); at != std::string::npos; at = host.find("held ", at + 1)) {
    ASSERT_EQ(std::sscanf(host.c_str() + at, "held %d %d icon %d after %u", &k0, &k1, &icon, &turn), 4) << host;
    ++lines;
    if (first) EXPECT_TRUE(k0 == -1 && k1 == -1) << "a hand held something before its clicks landed";
    first = false;
    EXPECT_EQ(icon, 0) << "player one's icon charged at turn " << turn;
    EXPECT_TRUE(k0 == -1 || k0 == 0) << "turn " << turn;
    EXPECT_TRUE(k1 == -1 || k1 == 0) << "turn " << turn;
    firstHeld = firstHeld || k0 == 0;
    secondHeld = secondHeld || k1 == 0;
  }
  EXPECT_EQ(lines, 17u) << host;
  EXPECT_TRUE(secondHeld || host.find("spells 2 after ") != std::string::npos) << host;
  EXPECT_TRUE(firstHeld || host.find("spells 2 after ") != std::string::npos) << host;
  EXPECT_NE(host.find("spells 2 after "), std::string::npos) << host;
  EXPECT_NE(host.find("spells 0 after "), std::string::npos) << host;
  EXPECT_EQ(spellLines(1), host);
}

TEST(GameLockStep, EveryMiracleKindCastByTheHandsRunsAlikeOnEveryMachineTurnByTurn) {
  // The land's set-up leaves a one-off seed of every kind by the land's
  // centre, half of them for each player. From turn 30 each hand takes its
  // next seed every 12 turns and uses it in the same packet, through the
  // command stream alone: every machine has the same spells in the same
  // order, each with the same running effect, and the same saved state,
  // every turn; and nearly every kind was made (the heals may find nobody
  // hurt, and the forest's seed is gone before its turn). The take and the
  // use land together however slow the machines are, so the kinds made do
  // not hang on their pace (with the two steps sent turns apart, a busy
  // machine's late take left kinds unmade).
  constexpr uint32_t kTurns = 400;
  constexpr int kEveryKindMinimum = 20;
  Game g(2, {"--idle", "10", "--turns", std::to_string(kTurns), "--seed", "9", "--every-spell", "30"});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  EXPECT_EQ(ReadText(g.File(1, "sync.txt")), ReadText(g.File(0, "sync.txt")));
  const std::string host = ReadText(g.File(0, "spells.txt"));
  EXPECT_EQ(CountLines(host), kTurns - 30 + 1);
  const std::string client = ReadText(g.File(1, "spells.txt"));
  if (client != host) {
    size_t at = 0;
    while (at < host.size() && at < client.size() && host[at] == client[at]) ++at;
    const size_t line = host.rfind('\n', at) == std::string::npos ? 0 : host.rfind('\n', at) + 1;
    ADD_FAILURE() << "the machines part at\n" << host.substr(line, host.find('\n', line) - line) << "\nagainst\n"
                  << client.substr(line, client.find('\n', line) - line);
  }
  // The kinds made, as each machine logged them.
  const auto kindLines = [&](int peer) {
    const std::string events = ReadText(g.File(peer, "events.txt"));
    EXPECT_EQ(events.find("oos"), std::string::npos) << "peer " << peer;
    std::string lines;
    for (size_t at = events.find("kinds "); at != std::string::npos; at = events.find("kinds ", at + 1))
      lines = events.substr(at, events.find('\n', at) - at);
    return lines;
  };
  const std::string kinds = kindLines(0);
  EXPECT_EQ(kindLines(1), kinds);
  std::printf("%s\n", kinds.c_str());
  int made = 0;
  for (size_t at = kinds.find(' '); at != std::string::npos && at < kinds.find(" after"); at = kinds.find(',', at + 1))
    ++made;
  EXPECT_GE(made, kEveryKindMinimum) << kinds;
}

TEST(GameLockStep, EveryCreatureMiracleCastAtTheCreatureRunsAlikeOnEveryMachineTurnByTurn) {
  // From turn 30 every machine casts the creature miracles 26..41 at player
  // one's creature, one every 12 turns (alike, as a script would), the one
  // before stopped first: every
  // machine has the same spells, each with the same running effect, and the
  // same saved state, every turn, and every one of the sixteen was cast
  // with its effect running.
  constexpr uint32_t kFrom = 30, kTurns = kFrom + 16 * 12 + 10;
  Game g(2, {"--idle", "10", "--turns", std::to_string(kTurns), "--seed", "13", "--creature-miracles",
             std::to_string(kFrom)});
  g.Start();
  for (const int code : g.Finish()) ASSERT_EQ(code, 0);
  const std::string host = ReadText(g.File(0, "spells.txt"));
  EXPECT_EQ(CountLines(host), kTurns - kFrom + 1);
  for (const char* file : {"sync.txt", "spells.txt"})
    EXPECT_EQ(ReadText(g.File(1, file)), ReadText(g.File(0, file))) << "the machines part in " << file;
  for (int peer = 0; peer < 2; ++peer)
    EXPECT_EQ(ReadText(g.File(peer, "events.txt")).find("oos"), std::string::npos) << "peer " << peer;
  const std::string events = ReadText(g.File(0, "events.txt"));
  for (int32_t type = 26; type <= 41; ++type) {
    SCOPED_TRACE("creature miracle " + std::to_string(type));
    EXPECT_NE(events.find("creature miracle " + std::to_string(type) + " cast after "), std::string::npos);
    // Its spell runs with an effect (a digest other than 0) in some turn.
    char running[16];
    std::snprintf(running, sizeof running, " %d/", type);
    bool effect = false;
    for (size_t at = host.find(running); at != std::string::npos && !effect; at = host.find(running, at + 1))
      effect = host.compare(at + std::strlen(running), 8, "00000000") != 0;
    EXPECT_TRUE(effect) << "its spell never ran with its effect";
  }
}

TEST(GameLockStep, FirefliesCaughtByBothHandsGoAlikeOnEveryMachine) {
  // After turn 20 both machines turn the hour to late evening: the game
  // fills its fireflies and sends them out; each player's hand then catches
  // one every 15 turns through its command stream. The fireflies' count
  // changes in the same turns on both machines, catches take fireflies away
  // and the machines stay in step.
  constexpr uint32_t kTurns = 160;
  Game g(2, {"--idle", "10", "--turns", std::to_string(kTurns), "--seed", "7", "--catch-fireflies", "20"});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  EXPECT_EQ(ReadText(g.File(1, "sync.txt")), ReadText(g.File(0, "sync.txt")));
  const auto fireflyLines = [&](int peer) {
    const std::string events = ReadText(g.File(peer, "events.txt"));
    EXPECT_EQ(events.find("oos"), std::string::npos) << "peer " << peer;
    EXPECT_NE(events.find("catch " + std::to_string(peer) + " after "), std::string::npos) << "peer " << peer;
    std::string lines;
    for (const char* kind : {"fireflies ", "caught "})
      for (size_t at = events.find(kind); at != std::string::npos; at = events.find(kind, at + 1))
        lines += events.substr(at, events.find('\n', at) - at) + "\n";
    return lines;
  };
  const std::string host = fireflyLines(0);
  EXPECT_EQ(fireflyLines(1), host);
  for (const char* hand : {"caught 0 at ", "caught 1 at "}) EXPECT_NE(host.find(hand), std::string::npos) << host;
  // The list filled at nightfall, then fell as fireflies were caught (or
  // left a roost they shared).
  unsigned most = 0, last = 0, count = 0, after = 0;
  for (size_t at = 0; at < host.size(); at = host.find('\n', at) + 1) {
    if (std::sscanf(host.c_str() + at, "fireflies %u after %u", &count, &after) != 2) continue;
    most = std::max(most, count);
    last = count;
  }
  EXPECT_GT(most, 0u) << host;
  EXPECT_LT(last, most) << host;
  std::printf("fireflies: at most %u, %u at the end\n", most, last);
}

TEST(GameLockStep, ACreatureLedSlappedAndStrokedByTheHandStaysInStepForThreeThousandTurns) {
  // Player one's hand ties its creature's leash to villagers, slaps it,
  // plays reactions on its body, shortens the rope, lets it go and strokes
  // it; player two strokes it too. The sync records of every turn and the
  // state text at the end are alike, and the creature was led about and
  // slapped on both machines.
  constexpr uint32_t kTurns = 3000;
  Game g(2, {"--idle", "10", "--turns", std::to_string(kTurns), "--seed", "11", "--lead-creature", "20", "--dumps",
             std::to_string(kTurns)});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  EXPECT_EQ(ReadText(g.File(1, "sync.txt")), ReadText(g.File(0, "sync.txt")));
  EXPECT_EQ(CountLines(ReadText(g.File(0, "sync.txt"))), kTurns);
  const std::string dump = ReadText(g.File(0, "dump_" + std::to_string(kTurns) + ".txt"));
  ASSERT_FALSE(dump.empty());
  EXPECT_EQ(ReadText(g.File(1, "dump_" + std::to_string(kTurns) + ".txt")), dump);
  const auto creatureLines = [&](int peer) {
    const std::string events = ReadText(g.File(peer, "events.txt"));
    EXPECT_EQ(events.find("oos"), std::string::npos) << "peer " << peer;
    EXPECT_EQ(events.find("refused"), std::string::npos) << "peer " << peer;
    std::string lines;
    for (size_t at = events.find("creature "); at != std::string::npos; at = events.find("creature ", at + 1))
      lines += events.substr(at, events.find('\n', at) - at) + "\n";
    return lines;
  };
  const std::string host = creatureLines(0);
  EXPECT_EQ(creatureLines(1), host);
  // Where it stood, how many slaps it kept and whether a leash held it.
  int x = 0, z = 0, slaps = 0, leashed = 0, lines = 0, leashedLines = 0;
  unsigned after = 0;
  float life = 0.0f;
  int firstX = 0, firstZ = 0;
  double farthest = 0.0;
  for (size_t at = 0; at < host.size(); at = host.find('\n', at) + 1) {
    if (std::sscanf(host.c_str() + at, "creature %d %d life %f slaps %d leashed %d after %u", &x, &z, &life, &slaps,
                    &leashed, &after) != 6)
      continue;
    if (lines++ == 0) {
      firstX = x;
      firstZ = z;
    }
    leashedLines += leashed;
    const double dx = static_cast<double>(x - firstX), dz = static_cast<double>(z - firstZ);
    farthest = std::max(farthest, std::sqrt(dx * dx + dz * dz));
  }
  ASSERT_GE(lines, 29) << host;
  EXPECT_GT(leashedLines, 0) << host;
  EXPECT_GE(slaps, 19) << "a slap every 150 turns from turn 45";
  EXPECT_GT(farthest, 65536.0 * 2.0) << "led at least two cells (20 units) from where it stood";
  std::printf("creature: %d slaps, farthest %.1f units from its start, leashed in %d of %d samples, life %.3f\n", slaps,
              farthest / 6553.6, leashedLines, lines, static_cast<double>(life));
}

TEST(GameLockStep, TheLessonChoosersCommandsReachTheCreatureAlikeOnEveryMachine) {
  // Player one's hand opens its creature's lesson chooser, steps through its
  // deeds, presses a lesson button and closes it again, round after round;
  // player two names player one in the same commands. Every machine keeps
  // the same game and sees the same chooser: it stops the creature's
  // practice while open, its steps move through the creature's deeds, and
  // only player one's feedback moves its creature's niceness (0.7 of itself
  // and 0.05 of each amount: with the 0.6 and -0.4 pressed in turn it stays
  // near 0.03; had player two's 1.0 counted too it would pass 0.07).
  constexpr uint32_t kTurns = 1000;
  Game g(2, {"--idle", "10", "--turns", std::to_string(kTurns), "--seed", "11", "--chooser", "20", "--dumps",
             std::to_string(kTurns)});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  EXPECT_EQ(ReadText(g.File(1, "sync.txt")), ReadText(g.File(0, "sync.txt")));
  EXPECT_EQ(CountLines(ReadText(g.File(0, "sync.txt"))), kTurns);
  const std::string dump = ReadText(g.File(0, "dump_" + std::to_string(kTurns) + ".txt"));
  ASSERT_FALSE(dump.empty());
  EXPECT_EQ(ReadText(g.File(1, "dump_" + std::to_string(kTurns) + ".txt")), dump);
  const auto chooserLines = [&](int peer) {
    const std::string events = ReadText(g.File(peer, "events.txt"));
    EXPECT_EQ(events.find("oos "), std::string::npos) << "peer " << peer;  // ("chooser" holds "oos")
    std::string lines;
    for (size_t at = events.find("chooser "); at != std::string::npos; at = events.find("chooser ", at + 1))
      lines += events.substr(at, events.find('\n', at) - at) + "\n";
    return lines;
  };
  const std::string host = chooserLines(0);
  EXPECT_EQ(chooserLines(1), host);
  int index = 0, practise = 0, lines = 0, closed = 0, deepest = 0;
  unsigned after = 0;
  float niceness = 0.0f, highest = 0.0f, lowest = 0.0f;
  for (size_t at = 0; at < host.size(); at = host.find('\n', at) + 1) {
    if (std::sscanf(host.c_str() + at, "chooser %d practise %d niceness %f after %u", &index, &practise, &niceness,
                    &after) != 4)
      continue;
    ++lines;
    closed += practise;
    deepest = std::max(deepest, index);
    highest = std::max(highest, niceness);
    lowest = std::min(lowest, niceness);
  }
  ASSERT_GE(lines, 9) << host;
  EXPECT_LT(closed, lines) << "the open chooser stops the practice: " << host;
  EXPECT_GT(highest, 0.0f) << host;
  EXPECT_LT(highest, 0.04f) << "only player one's feedback counts: " << host;
  EXPECT_GT(deepest, 0) << "the older-deed steps reach the creature: " << host;
  std::printf("chooser: %d samples, niceness from %.4f to %.4f\n", lines, static_cast<double>(lowest),
              static_cast<double>(highest));
}

TEST(GameLockStep, AMindSwapSentByOnePlayerRunsAlikeOnEveryMachine) {
  // Both players have a creature; after turn 40 player one's machine sends
  // the swap of its creature's mind with player two's: every machine sees
  // the players exchange creatures in the same turn, with the same desires,
  // and the machines stay in step.
  constexpr uint32_t kTurns = 120;
  Game g(2, {"--idle", "10", "--turns", std::to_string(kTurns), "--seed", "3", "--swap-minds-at", "40"});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  EXPECT_EQ(ReadText(g.File(1, "sync.txt")), ReadText(g.File(0, "sync.txt")));
  const auto creatureLines = [&](int peer) {
    const std::string events = ReadText(g.File(peer, "events.txt"));
    EXPECT_EQ(events.find("oos"), std::string::npos) << "peer " << peer;
    std::vector<std::string> lines;
    for (size_t at = events.find("creatures "); at != std::string::npos; at = events.find("creatures ", at + 1))
      lines.push_back(events.substr(at, events.find('\n', at) - at));
    return lines;
  };
  const std::vector<std::string> host = creatureLines(0);
  EXPECT_EQ(creatureLines(1), host);
  EXPECT_NE(ReadText(g.File(0, "events.txt")).find("swap sent after 40"), std::string::npos);
  // The offsets of the two creatures before the swap, then exchanged.
  int a = 0, b = 0;
  ASSERT_FALSE(host.empty());
  ASSERT_EQ(std::sscanf(host.front().c_str(), "creatures %d %d", &a, &b), 2);
  int32_t firstWithBoth = -1;
  for (size_t i = 0; i < host.size() && firstWithBoth < 0; ++i)
    if (std::sscanf(host[i].c_str(), "creatures %d %d", &a, &b) == 2 && a != 0 && b != 0)
      firstWithBoth = static_cast<int32_t>(i);
  ASSERT_GE(firstWithBoth, 0) << "both players had a creature";
  const std::string swapped = "creatures " + std::to_string(b) + " " + std::to_string(a) + " ";
  bool found = false;
  for (const std::string& line : host) found = found || line.rfind(swapped, 0) == 0;
  EXPECT_TRUE(found) << "the players exchanged their creatures";
}

TEST(GameLockStep, ACreatureFightRunsAlikeOnEveryMachineWhateverItsFramePace) {
  // After turn 20 both machines make a creature for each player; each
  // player's spell move for its creature before any fight is refused on
  // both (out of the arena: nothing queued, the control kept); player 1's
  // fight command naming player 0's creature is refused on both, player 0's
  // own teaches both creatures every magic type; then the two bodies fight
  // it out, both players queueing moves, to a result. The host draws 60
  // frames a second, the other as fast as its input comes: the fight, turn
  // by turn, is the same on both.
  constexpr uint32_t kTurns = 1000;
  Game g(2, {"--turns", std::to_string(kTurns), "--seed", "7", "--fight", "20"},
         {PeerSpec{{"--fps", "60"}}, PeerSpec{{"--idle", "10"}}});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  EXPECT_EQ(ReadText(g.File(1, "sync.txt")), ReadText(g.File(0, "sync.txt")));
  const std::string fight = ReadText(g.File(0, "fight.txt"));
  ASSERT_FALSE(fight.empty());
  EXPECT_EQ(ReadText(g.File(1, "fight.txt")), fight);
  const auto fightLines = [&](int peer) {
    const std::string events = ReadText(g.File(peer, "events.txt"));
    EXPECT_EQ(events.find("oos"), std::string::npos) << "peer " << peer;
    std::string lines;
    for (const char* kind : {"creatures ", "out of the arena", "learnt ", "fighting ", "fight won "})
      for (size_t at = events.find(kind); at != std::string::npos; at = events.find(kind, at + 1))
        lines += events.substr(at, events.find('\n', at) - at) + "\n";
    return lines;
  };
  const std::string host = fightLines(0);
  EXPECT_EQ(fightLines(1), host);
  EXPECT_NE(host.find("creatures 2 after 20"), std::string::npos) << host;
  // Refused while only player 1 had asked; learnt once player 0 did.
  EXPECT_NE(host.find("out of the arena: queues 0 0, controls 0 0 after 27"), std::string::npos) << host;
  EXPECT_NE(host.find("learnt 0 after 26"), std::string::npos) << host;
  EXPECT_NE(host.find("learnt 42 after 50"), std::string::npos) << host;
  EXPECT_NE(host.find("fighting after "), std::string::npos) << host;
  EXPECT_NE(host.find("fight won by "), std::string::npos) << host;
  std::printf("%s", host.c_str());
}

TEST(GameLockStep, AFightTheCommandStartsRunsAlikeOnEveryMachine) {
  // As above, but nothing sets the bodies fighting: player 0's fight
  // command alone sends both creatures to the ring, where they come to
  // blows. Every sync record, the full state hash of each sync interval
  // among them, and every fighter's digest are the same on both machines,
  // whatever their frame pace.
  constexpr uint32_t kTurns = 600;
  Game g(2, {"--turns", std::to_string(kTurns), "--seed", "7", "--fight", "20", "--command-fight"},
         {PeerSpec{{"--fps", "60"}}, PeerSpec{{"--idle", "10"}}});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  const std::string sync = ReadText(g.File(0, "sync.txt"));
  EXPECT_EQ(CountLines(sync), kTurns);
  EXPECT_EQ(ReadText(g.File(1, "sync.txt")), sync);
  const std::string fight = ReadText(g.File(0, "fight.txt"));
  EXPECT_EQ(CountLines(fight), kTurns - 20 + 1);
  EXPECT_EQ(ReadText(g.File(1, "fight.txt")), fight);
  std::string hostEvents;
  for (int p = 0; p < 2; ++p) {
    const std::string events = ReadText(g.File(p, "events.txt"));
    EXPECT_EQ(events.find("oos"), std::string::npos) << "peer " << p;
    if (p == 0) hostEvents = events;
  }
  const size_t at = hostEvents.find("fighting after ");
  ASSERT_NE(at, std::string::npos) << hostEvents;
  const std::string line = hostEvents.substr(at, hostEvents.find('\n', at) - at);
  EXPECT_NE(ReadText(g.File(1, "events.txt")).find(line + "\n"), std::string::npos) << line;
  // Blows were struck: a fighter's fight health moved from what it had
  // when the fight began.
  unsigned turn = 0, health[2] = {}, first[2] = {};
  bool seen = false, struck = false;
  for (size_t l = 0; l < fight.size(); l = fight.find('\n', l) + 1) {
    unsigned x = 0, z = 0;
    int state = 0, anim = 0, queue = 0, won = 0, dying = 0;
    unsigned known = 0;
    if (std::sscanf(fight.c_str() + l, "%u %x %x %x %d %d %d %d %d %x %x", &turn, &health[0], &x, &z, &state, &anim,
                    &queue, &won, &dying, &known, &health[1]) != 11)
      continue;
    if (!seen && turn > std::stoul(line.substr(15))) {
      seen = true;
      first[0] = health[0];
      first[1] = health[1];
    }
    struck = struck || (seen && (health[0] != first[0] || health[1] != first[1]));
  }
  EXPECT_TRUE(struck) << line;
  std::printf("%s\n", line.c_str());
}

TEST(GameLockStep, SpellMovesBothPlayersSendCastTheirCreaturesMiraclesAlikeOnEveryMachine) {
  // The scene's fight, both fighters taught creature miracle 30 to the full
  // as they are made: every spell move the players send through the command
  // stream names it, and the fight's own spell move casts it at the
  // opponent, whose slot 4 it holds. Every sync record, every turn's spells
  // with their effects and every fighter's digest are the same on both
  // machines, whatever their frame pace, and each fighter cast the miracle
  // at the other.
  constexpr uint32_t kFrom = 20, kTurns = 300;
  Game g(2, {"--turns", std::to_string(kTurns), "--seed", "7", "--fight", std::to_string(kFrom), "--fight-spell", "30"},
         {PeerSpec{{"--fps", "60"}}, PeerSpec{{"--idle", "10"}}});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  for (const char* file : {"sync.txt", "spells.txt", "fight.txt"})
    EXPECT_EQ(ReadText(g.File(1, file)), ReadText(g.File(0, file))) << "the machines part in " << file;
  const std::string spells = ReadText(g.File(0, "spells.txt"));
  EXPECT_EQ(CountLines(spells), kTurns - kFrom + 1);
  const auto castLines = [&](int peer) {
    const std::string events = ReadText(g.File(peer, "events.txt"));
    EXPECT_EQ(events.find("oos"), std::string::npos) << "peer " << peer;
    std::string lines;
    for (const char* kind : {"fighter ", "fighting ", "fight spell "})
      for (size_t at = events.find(kind); at != std::string::npos; at = events.find(kind, at + 1))
        if (at == 0 || events[at - 1] == '\n') lines += events.substr(at, events.find('\n', at) - at) + "\n";
    return lines;
  };
  const std::string host = castLines(0);
  EXPECT_EQ(castLines(1), host);
  EXPECT_EQ(host.find("fight spell "), std::string::npos) << host;
  EXPECT_NE(host.find("fighting after "), std::string::npos) << host;
  for (const char* line : {"fighter 0 cast 30 at fighter 1 after ", "fighter 1 cast 30 at fighter 0 after ",
                           "fighter 0 miracles 0010 after ", "fighter 1 miracles 0010 after "})
    EXPECT_NE(host.find(line), std::string::npos) << line << "\n" << host;
  // The miracle's spell ran with its effect (a digest other than 0).
  bool effect = false;
  for (size_t at = spells.find(" 30/"); at != std::string::npos && !effect; at = spells.find(" 30/", at + 1))
    effect = spells.compare(at + 4, 8, "00000000") != 0;
  EXPECT_TRUE(effect) << "the miracle's spell never ran with its effect";
  std::printf("%s", host.c_str());
}

TEST(GameLockStep, FireTreesAndRainStayAlikeOnEveryMachineTurnByTurn) {
  // After turn 20 every machine sets the land's first tree alight and plants
  // four young trees round it; 60 turns later a script's rain cloud stands
  // over it, drifting with the wind, while the command stream goes on making,
  // lifting and deleting things. The host draws 60 frames a second, the other
  // as fast as its input comes: every turn from the fire on, the saved-state
  // hash and every fire, tree and cloud are the same on both.
  constexpr uint32_t kTurns = 400;
  constexpr uint32_t kBlazeAt = 20;
  Game g(2, {"--turns", std::to_string(kTurns), "--seed", "5", "--blaze", std::to_string(kBlazeAt)},
         {PeerSpec{{"--fps", "60"}}, PeerSpec{{"--idle", "10"}}});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  EXPECT_EQ(ReadText(g.File(1, "sync.txt")), ReadText(g.File(0, "sync.txt")));
  const std::string blaze = ReadText(g.File(0, "blaze.txt"));
  EXPECT_EQ(CountLines(blaze), kTurns - kBlazeAt + 1);
  EXPECT_EQ(ReadText(g.File(1, "blaze.txt")), blaze);
  const auto sceneLines = [&](int peer) {
    const std::string events = ReadText(g.File(peer, "events.txt"));
    EXPECT_EQ(events.find("oos"), std::string::npos) << "peer " << peer;
    std::string lines;
    for (const char* kind : {"blaze ", "rain ", "fires ", "trees ", "clouds "})
      for (size_t at = events.find(kind); at != std::string::npos; at = events.find(kind, at + 1))
        if (at == 0 || events[at - 1] == '\n') lines += events.substr(at, events.find('\n', at) - at) + "\n";
    return lines;
  };
  const std::string host = sceneLines(0);
  EXPECT_EQ(sceneLines(1), host);
  std::printf("%s", host.c_str());
  EXPECT_NE(host.find("blaze after 20"), std::string::npos) << host;
  EXPECT_NE(host.find("fires 1 after 20"), std::string::npos) << host;
  EXPECT_NE(host.find("rain after 140"), std::string::npos) << host;
  EXPECT_NE(host.find("clouds 1 after 140"), std::string::npos) << host;
  // The fire spread to the young trees before the rain, and the rain put it out.
  int32_t most = 0, outAt = -1;
  for (size_t at = host.find("fires "); at != std::string::npos; at = host.find("fires ", at + 1)) {
    int32_t n = 0, t = 0;
    ASSERT_EQ(std::sscanf(host.c_str() + at, "fires %d after %d", &n, &t), 2);
    if (t < 140) most = std::max(most, n);
    if (n == 0) outAt = t;
  }
  EXPECT_GE(most, 3) << host;
  EXPECT_GT(outAt, 140) << host;
}

TEST(GameLockStep, PuzzleMovesSentByBothPlayersRunAlikeOnEveryMachine) {
  // After turn 20 both machines set a totem lock and a maze escape near the
  // land's centre. Player 0 drags the totems open through the command
  // stream, player 1 clicks the maze's villager out along its shortest way;
  // one machine draws 60 frames a second, the other as fast as its input
  // comes. Both puzzles are solved, turn by turn alike on both machines.
  constexpr uint32_t kTurns = 1000;
  Game g(2, {"--turns", std::to_string(kTurns), "--seed", "11", "--puzzles", "20"},
         {PeerSpec{{"--fps", "60"}}, PeerSpec{{"--idle", "10"}}});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  EXPECT_EQ(ReadText(g.File(1, "sync.txt")), ReadText(g.File(0, "sync.txt")));
  const std::string states = ReadText(g.File(0, "puzzles.txt"));
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(ReadText(g.File(1, "puzzles.txt")), states);
  const auto puzzleLines = [&](int peer) {
    const std::string events = ReadText(g.File(peer, "events.txt"));
    EXPECT_EQ(events.find("oos"), std::string::npos) << "peer " << peer;
    std::string lines;
    for (const char* kind : {"puzzles ", "puzzle "})
      for (size_t at = events.find(kind); at != std::string::npos; at = events.find(kind, at + 1))
        lines += events.substr(at, events.find('\n', at) - at) + "\n";
    return lines;
  };
  const std::string host = puzzleLines(0);
  EXPECT_EQ(puzzleLines(1), host);
  EXPECT_NE(host.find("puzzles 2 after 20"), std::string::npos) << host;
  EXPECT_NE(host.find("puzzle 6 solved after "), std::string::npos) << host;
  EXPECT_NE(host.find("puzzle 10 solved after "), std::string::npos)
      << host << states.substr(states.size() > 400 ? states.size() - 400 : 0);
}

TEST(GameLockStep, TheDefaultStoryRunsAlikeOnEveryMachine) {
  // Both machines load the script machine and run the default land's story
  // from the first turn, with the seeded command stream beside it; one draws
  // 60 frames a second, the other as fast as its input comes. The story's
  // globals and the sync records agree turn by turn, and the story got on:
  // the introduction's tour ended, the stones' minute ran out.
  constexpr uint32_t kTurns = 700;
  Game g(2, {"--turns", std::to_string(kTurns), "--seed", "13", "--story"},
         {PeerSpec{{"--fps", "60"}}, PeerSpec{{"--idle", "10"}}});
  g.Start();
  const std::vector<int> codes = g.Finish();
  ASSERT_EQ(codes[0], 0);
  ASSERT_EQ(codes[1], 0);
  EXPECT_EQ(ReadText(g.File(1, "sync.txt")), ReadText(g.File(0, "sync.txt")));
  const std::string story = ReadText(g.File(0, "story.txt"));
  ASSERT_EQ(CountLines(story), kTurns);
  EXPECT_EQ(ReadText(g.File(1, "story.txt")), story);
  const std::string last = story.substr(story.rfind('\n', story.size() - 2) + 1);
  for (const char* done : {" Awake 1 ", " StonesMarked 3 ", " ChallengeOver 1 ", " IntroDone 1 "})
    EXPECT_NE(last.find(done), std::string::npos) << done << " in " << last;
  for (int p = 0; p < 2; ++p)
    EXPECT_EQ(ReadText(g.File(p, "events.txt")).find("oos"), std::string::npos) << "peer " << p;
}
