// The help profile: uses counted once a turn with their group counters, the
// 64-stamp ring, the levels' decay, and the stats file written by one game
// and read back by the next, or refused whole when a record is damaged; an
// earlier run's stamps, later than the help clock, count the time since the
// last use from the clock.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/local/helpclock.h"
#include "game/help/helpprofile.h"
#include "tests/support/temp_dir.h"

namespace {

// The help clock is the program's: each test starts it at 0.
class HelpProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { HelpClock() = 0; }
};

// A turn ends at ProcessTurn, which lets a used event count again and moves the help clock on by
// 100. Uses recorded between two calls therefore share one stamp, and a second use of the same
// event in that span is dropped.
TEST_F(HelpProfileTest, UsesCountOnceATurnWithTheirGroups) {
  HelpProfile p;
  p.RecordEvent(kHelpEventPickUp);
  p.RecordEvent(kHelpEventPickUp);
  EXPECT_EQ(p.Counter(kHelpEventPickUp).total, 1) << "at most one use a turn";
  EXPECT_EQ(p.Counter(kHelpEventAllInterface).total, 1);
  EXPECT_EQ(p.Counter(kHelpEventAll).total, 1);
  EXPECT_EQ(p.Counter(kHelpEventGestureTotal).total, 0);
  p.RecordEvent(kHelpEventCastAll);
  EXPECT_EQ(p.Counter(kHelpEventCastAll).total, 1) << "11 is its own group: counted once";
  p.RecordEvent(15);
  EXPECT_EQ(p.Counter(kHelpEventGestureTotal).total, 1);
  // This event has not been used yet this turn, so only the second argument can be what keeps its
  // count at 0.
  p.RecordEvent(kHelpEventPickUp + 1, true);
  EXPECT_EQ(p.Counter(kHelpEventPickUp + 1).total, 0) << "paused or in a script's widescreen";
  p.ProcessTurn(HelpCameraView{});
  p.RecordEvent(kHelpEventPickUp);
  EXPECT_EQ(p.Counter(kHelpEventPickUp).total, 2) << "the next turn counts again";
  EXPECT_EQ(p.Counter(kHelpEventPickUp).stamp[1], 100) << "stamped with the help clock";
  EXPECT_EQ(HelpClock(), 100) << "the turn moved the program's help clock on";
}

// Turn t stamps t x 100 into slot t % 64. Turn 64, the 65th use, comes back to slot 0 and writes
// 6400 over the first stamp, and after 70 uses the next slot is 6. The total goes on past the
// ring's size while the stamp count stops at 64.
TEST_F(HelpProfileTest, RingKeepsTheLast64StampsAndLevelsDecay) {
  HelpProfile p;
  for (int turn = 0; turn < 70; ++turn) {
    p.RecordEvent(kHelpEventPickUp);
    p.ProcessTurn(HelpCameraView{});
  }
  // A reference into the profile, not a copy: the level read after the idle turns below must be
  // the live one.
  const HelpEventCounter& c = p.Counter(kHelpEventPickUp);
  EXPECT_EQ(c.total, 70);
  EXPECT_EQ(c.stamps, 64);
  EXPECT_EQ(c.writeIndex, 70 % 64);
  EXPECT_EQ(c.stamp[0], 6400) << "use 65 overwrote the oldest";
  const float before = c.level;
  for (int turn = 0; turn < 200; ++turn) p.ProcessTurn(HelpCameraView{});
  // Each idle turn multiplies the level by 0.995, so 200 of them leave about 0.37 of it.
  EXPECT_NEAR(c.level, before * std::pow(0.995f, 200.0f), 1e-5);
}

TEST_F(HelpProfileTest, CameraChecksRaiseTheLookEvents) {
  HelpProfile p;
  HelpCameraView close{true, true, 10.0f, 0.6f};
  p.ProcessTurn(close);
  EXPECT_EQ(p.Counter(kHelpEventLookAtLand).total, 1);
  EXPECT_EQ(p.Counter(kHelpEventLookAtLandClose).total, 1);
  HelpCameraView sky{true, false, 100.0f, -0.31f};
  p.ProcessTurn(sky);
  EXPECT_EQ(p.Counter(kHelpEventLookAtSky).total, 1);
  // Differs from the close view only in its first flag, so that flag alone keeps the land count at
  // 1.
  HelpCameraView other{false, true, 10.0f, 0.6f};
  p.ProcessTurn(other);
  EXPECT_EQ(p.Counter(kHelpEventLookAtLand).total, 1) << "only in the main camera mode";
}

class HelpStatsFileTest : public testsupport::TempDirTest {};

TEST_F(HelpStatsFileTest, StatsFileRoundTripsByteForByte) {
  HelpProfile first;
  // Events 0 to 6 in rotation: over 80 turns events 0, 1 and 2 are recorded 12 times and 3 to 6 11
  // times, so the file holds several counters with different stamps.
  for (int turn = 0; turn < 80; ++turn) {
    first.RecordEvent(turn % 7);
    first.ProcessTurn(HelpCameraView{});
  }
  std::string why;
  ASSERT_TRUE(first.WriteStats(File("profile"), &why)) << why;
  const std::string written = ReadFile(File("profile/helpstats.dat"));
  // 49 counters of 268 bytes: 12 bytes of count, level and ring state, then 64 stamps of 4 bytes.
  EXPECT_EQ(written.size(), 13132u);
  // The clock is not put back before this read, so no stamp lies ahead of it and none is moved.
  // After a reset the stamps would be shifted and the bytes would differ.
  HelpProfile next;
  ASSERT_TRUE(next.ReadStats(File("profile"), &why)) << why;
  EXPECT_EQ(next.Bytes(), written);
  EXPECT_EQ(next.Counter(kHelpEventPickUp).total, first.Counter(kHelpEventPickUp).total);
}

TEST_F(HelpStatsFileTest, AnEarlierRunsStampsCountTheTimeSinceTheLastUseFromTheClock) {
  HelpClock() = 0;
  HelpProfile earlier;
  for (int turn = 0; turn < 300; ++turn) {
    // Uses fall on turns 99, 199 and 299, stamped 9900, 19900 and 29900. The clock ends at 30000,
    // 100 past the last one, which is 0.1 s.
    if (turn % 100 == 99) earlier.RecordEvent(kHelpEventPickUp);
    earlier.ProcessTurn(HelpCameraView{});
  }
  EXPECT_FLOAT_EQ(earlier.SecondsSinceLastUse(kHelpEventPickUp), 0.1f);
  std::string why;
  ASSERT_TRUE(earlier.WriteStats(File("profile"), &why)) << why;
  // The next run's clock starts again, below every stamp of the file.
  HelpClock() = 0;
  HelpProfile next;
  ASSERT_TRUE(next.ReadStats(File("profile"), &why)) << why;
  EXPECT_EQ(next.SecondsSinceLastUse(kHelpEventPickUp), 0.0f);
  // Goes over all 64 slots, not just the three used, so no slot may stay ahead of the clock.
  for (int32_t s : next.Counter(kHelpEventPickUp).stamp) EXPECT_LE(s, 0) << "brought back to the clock";
  for (int turn = 0; turn < 10; ++turn) next.ProcessTurn(HelpCameraView{});
  EXPECT_FLOAT_EQ(next.SecondsSinceLastUse(kHelpEventPickUp), 1.0f) << "a second of play since the clock's start";
  EXPECT_EQ(next.SecondsSinceLastUse(kHelpEventThrow), 0.0f) << "never used";
}

TEST_F(HelpStatsFileTest, DamagedStatsAreRefusedAndChangeNothing) {
  HelpProfile source;
  source.RecordEvent(kHelpEventPickUp);
  source.ProcessTurn(HelpCameraView{});
  const std::string good = source.Bytes();
  struct Case {
    const char* what;
    size_t at;
    unsigned char value;
    const char* fault;
  };
  // Offsets within a counter, low byte first: 0 to 3 the use count, 4 to 7 the level, 8 the ring
  // index, 9 the number of stamps, 10 the used-this-turn flag. Setting the top bit of byte 3 makes
  // the count negative.
  const size_t c2 = 2 * kHelpCounterBytes;
  const Case cases[] = {
      {"ring index 64", c2 + 8, 64, "counter 2 (\"Pick up\") has a ring index past its 64 stamps"},
      {"65 stamps", c2 + 9, 65, "counter 2 (\"Pick up\") has more than 64 stamps"},
      {"flag 2", c2 + 10, 2, "counter 2 (\"Pick up\") has a used-this-turn flag that is neither 0 nor 1"},
      {"level NaN", c2 + 7, 0xFF, "counter 2 (\"Pick up\") has a use level outside 0 to 1"},
      {"negative count", 48 * kHelpCounterBytes + 3, 0x80, "counter 48 (\"All Events\") has a negative use count"},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    bad[c.at] = static_cast<char>(c.value);
    // Byte 7 alone would not make a NaN, because the exponent's lowest bit is in byte 6. NaN needs
    // its own case since it compares false with both 0 and 1, so a plain test for below 0 or above
    // 1 would let it through.
    if (c.at == c2 + 7) bad[c2 + 6] = static_cast<char>(0xC0);  // a quiet NaN's high bytes
    WriteFile(File("profile/helpstats.dat"), bad);
    HelpProfile p;
    // Gives the profile a use that the file lacks, so a partly applied read would show in its
    // bytes. The damage in counter 48 comes after 48 good counters, so records must be checked
    // before any is taken over.
    p.RecordEvent(kHelpEventThrow);
    const std::string before = p.Bytes();
    std::string why;
    EXPECT_FALSE(p.ReadStats(File("profile"), &why)) << c.what;
    EXPECT_NE(why.find(c.fault), std::string::npos) << why;
    EXPECT_EQ(p.Bytes(), before) << c.what << ": the counters stay as they were";
  }
  // A short file fills only the counters it holds whole.
  WriteFile(File("profile/helpstats.dat"), good.substr(0, 3 * kHelpCounterBytes + 10));
  // The file holds counters 0 to 2 and 10 bytes of counter 3. Pick up, counter 2, is loaded, and
  // the cut counter is ignored rather than refused.
  HelpProfile p;
  p.RecordEvent(kHelpEventThrow);
  std::string why;
  ASSERT_TRUE(p.ReadStats(File("profile"), &why)) << why;
  EXPECT_EQ(p.Counter(kHelpEventPickUp).total, 1) << "from the file";
  EXPECT_EQ(p.Counter(kHelpEventThrow).total, 1) << "past the file's whole counters: kept";
  std::string missing;
  EXPECT_FALSE(p.ReadStats(File("nowhere"), &missing));
  EXPECT_NE(missing.find("no help stats"), std::string::npos);
}

}  // namespace
