// The synchronized and quick generators: the known sequence, the zero cases,
// the float range, the random log and a digest that every build and every
// process must reproduce.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "game/core/kernel/formationinfo.h"
#include "game/core/kernel/gdata.h"
#include "game/core/local/debuglog.h"
#include "platform/win/module.h"
#include "tests/support/temp_dir.h"

namespace {

// The digest of MixedDraws() as committed; a change here means games on
// different builds no longer agree.
constexpr uint64_t kMixedDrawDigest = 0x482e25ef30199afaull;

// The free draw functions work on whichever GData is bound, so each test holds one of these for
// its scope and starts from the same two seeds. The destructor binds null rather than the previous
// record, so two must not overlap: the end of one would unbind the other.
struct Bound {
  GData data;
  Bound() {
    data.syncSeed = kSessionSeed;
    data.quickSeed = kSessionSeed;
    BindGameData(&data);
  }
  ~Bound() { BindGameData(nullptr); }
};

// FNV-1a over the four bytes of v, lowest first. Taking them by shifts keeps the result
// independent of the machine's byte order.
uint64_t Fnv(uint64_t h, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    h ^= (v >> (8 * i)) & 0xFFu;
    h *= 0x100000001B3ull;
  }
  return h;
}

// One million draws of every kind from the session seed.
uint64_t MixedDraws() {
  Bound bound;
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint32_t i = 0; i < 1000000; ++i) {
    switch (i % 4) {
      // The product is unsigned, so it wraps the same way everywhere once i is large. At i = 4 the
      // bound is 31676 % 1000 = 676; at i = 0 it is 0, which mixes in a 0 without a draw.
      case 0: h = Fnv(h, GameRand((i * 7919u) % 1000u, __FILE__, __LINE__)); break;
      // The cast to int comes before the subtraction so that half the ranges are negative: i = 1
      // gives -99 * 0.37. Hashing the float's bits makes even a last-bit rounding difference
      // change the digest.
      case 1: h = Fnv(h, std::bit_cast<uint32_t>(GameFloatRand(static_cast<float>(static_cast<int>(i % 200) - 100) * 0.37f, __FILE__, __LINE__))); break;
      case 2: h = Fnv(h, GameQuickRand(i % 97u)); break;
      default: h = Fnv(h, std::bit_cast<uint32_t>(GameQuickFloatRand(5.5f))); break;
    }
  }
  // The final seeds go in too, so a draw too many or too few shows even if the values returned
  // agree.
  h = Fnv(h, bound.data.syncSeed);
  return Fnv(h, bound.data.quickSeed);
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(SyncRandom, SessionSeedGivesTheKnownSequence) {
  Bound bound;
  EXPECT_EQ(GameRand(100, __FILE__, __LINE__), 78u);
  EXPECT_EQ(GameRand(100, __FILE__, __LINE__), 48u);
  EXPECT_EQ(GameRand(100, __FILE__, __LINE__), 76u);
}

TEST(SyncRandom, ZeroBoundAndZeroRangeDrawNothing) {
  Bound bound;
  EXPECT_EQ(GameRand(0, __FILE__, __LINE__), 0u);
  EXPECT_EQ(GameFloatRand(0.0f, __FILE__, __LINE__), 0.0f);
  EXPECT_EQ(bound.data.FloatRand(0.0f, __FILE__, __LINE__), 0.0f);
  EXPECT_EQ(GameQuickRand(0), 0u);
  EXPECT_EQ(GameQuickFloatRand(0.0f), 0.0f);
  // Both seeds still stand at their start after all five calls above, so none of them drew.
  EXPECT_EQ(bound.data.syncSeed, kSessionSeed);
  EXPECT_EQ(bound.data.quickSeed, kSessionSeed);
  // A bound of 1 always answers 0 but still advances the seed.
  EXPECT_EQ(GameRand(1, __FILE__, __LINE__), 0u);
  EXPECT_NE(bound.data.syncSeed, kSessionSeed);
}

TEST(SyncRandom, FloatDrawNeverReachesItsRange) {
  for (float x : {1.0f, 2.0f, 0.001f, 1000.0f, 65535.0f, 1e30f, -1.0f, -7.5f}) {
    // 65534 * 1.5259022e-05 is about 0.99998, so a range of 1000 tops out near 999.98.
    const float top = ScaledFloatDraw(65534, x);
    if (x > 0) {
      EXPECT_LT(top, x) << x;
      EXPECT_GE(ScaledFloatDraw(0, x), 0.0f);
    } else {
      // A negative range mirrors the positive one: draws run from 0 down towards x without
      // reaching it, so both comparisons turn round.
      EXPECT_GT(top, x) << x;
      EXPECT_LE(ScaledFloatDraw(0, x), 0.0f);
    }
  }
  EXPECT_EQ(ScaledFloatDraw(65534, 1.0f), 65534.0f * 1.5259022e-05f);
}

TEST(SyncRandom, QuickDrawsLeaveTheSynchronizedSequenceAlone) {
  uint32_t plain[3];
  {
    // The inner scope ends before the second Bound is made, which starts the same sequence again
    // from the session seed.
    Bound bound;
    for (auto& v : plain) v = GameRand(1000, __FILE__, __LINE__);
  }
  Bound bound;
  uint32_t mixed[3];
  for (auto& v : mixed) {
    GameQuickRand(17);
    GameQuickFloatRand(3.0f);
    v = GameRand(1000, __FILE__, __LINE__);
  }
  EXPECT_EQ(plain[0], mixed[0]);
  EXPECT_EQ(plain[1], mixed[1]);
  EXPECT_EQ(plain[2], mixed[2]);
}

TEST(SyncRandom, ConstructionFillsTheFormationTables) {
  GData data;
  // The OR is 0 only if both seeds are 0.
  EXPECT_EQ(data.syncSeed | data.quickSeed, 0u);
  const GRankInfo* ranks = RankInfoTable();
  EXPECT_EQ(ranks[0].headingOffset, 0);
  EXPECT_EQ(ranks[2].headingOffset, 1536);
  EXPECT_EQ(ranks[3].firstFactor, 0x20000);
  EXPECT_EQ(ranks[4].secondFactor, 0x10000);
  const GSquadInfo* squads = SquadInfoTable();
  EXPECT_EQ(squads[0].rankCount, 3);
  EXPECT_EQ(squads[0].ranks[2], 2);
  // Squad 0 has three ranks, so this slot lies past its count and must read 0; squad 1 uses all
  // five.
  EXPECT_EQ(squads[0].ranks[4], 0);
  EXPECT_EQ(squads[1].rankCount, 5);
  EXPECT_EQ(squads[1].ranks[4], 4);
}

TEST(SyncRandom, ClearZeroesEveryWord) {
  GData data;
  // Each field gets a nonzero value first, so one that Clear() missed would still show below.
  data.syncSeed = 1;
  data.quickSeed = 2;
  data.gameTurn = 3;
  data.turnSteps = 4;
  data.nextObjectId = 5;
  data.frameCounter = 6;
  data.interactDesire = 7.0f;
  data.villagerCount = 8;
  data.Clear();
  EXPECT_EQ(data.syncSeed | data.quickSeed, 0u);
  EXPECT_EQ(data.gameTurn | data.turnSteps | data.nextObjectId | data.frameCounter | data.villagerCount, 0);
  EXPECT_EQ(data.interactDesire, 0.0f);
}

TEST(SyncRandom, LogNamesEveryDrawButNotAZeroFloatRange) {
  testsupport::TempDir dir("veldmark-randlog");
  const auto path = dir.Path() / "rand.txt";
  {
    Bound bound;
    bound.data.gameTurn = 12;
    // Switch on without a file: nothing written, the draw goes ahead.
    SetGameLogSwitch(GameLog::Rand, true);
    // This draw moves the seed once; both entries expected in the log therefore print the seed
    // that follows it.
    EXPECT_EQ(GameRand(100, "a.cpp", 1), 78u);
    ASSERT_TRUE(OpenGameLogFile(GameLog::Rand, path.string().c_str()));
    GameRand(0, "zero.cpp", 7);             // logged, no draw
    GameFloatRand(0.0f, "zerof.cpp", 8);    // neither logged nor drawn
    GameFloatRand(2.0f, "float.cpp", 9);    // logged
    GameQuickRand(50);                      // never logged
    // The file is closed before it is read back, and the switch goes off so that later draws in
    // this process are not logged.
    CloseAllGameLogFiles();
    SetGameLogSwitch(GameLog::Rand, false);
  }
  const std::string log = ReadAll(path);
  // The seed printed is the one before the draw, signed.
  const uint32_t after78 = [] {
    // A separate, unbound record repeats the single draw of 100 to work out the expected seed.
    GData d;
    d.syncSeed = kSessionSeed;
    d.Rand(100, "", 0);
    return d.syncSeed;
  }();
  EXPECT_NE(log.find("Rand(). Seed " + std::to_string(static_cast<int32_t>(after78)) + ", GameTurn 12, (zero.cpp:7)\nStack: "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("FloatRand(). Seed " + std::to_string(static_cast<int32_t>(after78)) + ", GameTurn 12, (float.cpp:9)\nStack:"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("zerof.cpp"), std::string::npos);
  EXPECT_EQ(log.find("a.cpp"), std::string::npos);
}

TEST(SyncRandom, MixedDrawDigestIsTheCommittedOne) {
  const uint64_t digest = MixedDraws();
  // On a mismatch the message prints the digest obtained, in hex.
  EXPECT_EQ(digest, kMixedDrawDigest) << std::hex << "0x" << digest;
}

// Run only as a child of the next test.
TEST(SyncRandom, DISABLED_PrintDigestForParent) {
  std::printf("DIGEST=%016llx\n", static_cast<unsigned long long>(MixedDraws()));
}

TEST(SyncRandom, SecondProcessDrawsTheSameDigest) {
  const std::string exe = platform::ExecutablePath();
  ASSERT_FALSE(exe.empty());
  testsupport::TempDir dir("veldmark-randchild");
  const auto out = dir.Path() / "child.txt";
  // The child test is disabled in ordinary runs, so the command needs the flag as well as the
  // filter. Both paths are quoted in case they hold spaces.
  const std::string command = "\"" + exe +
                              "\" --gtest_also_run_disabled_tests "
                              "--gtest_filter=SyncRandom.DISABLED_PrintDigestForParent > \"" +
                              out.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string text = ReadAll(out);
  char expected[40];
  std::snprintf(expected, sizeof expected, "DIGEST=%016llx", static_cast<unsigned long long>(kMixedDrawDigest));
  // A search, not an equality, because the test framework writes its own lines to the same output.
  EXPECT_NE(text.find(expected), std::string::npos) << text;
}
