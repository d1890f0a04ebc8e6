// "data\SmallSounds.SAS": values and cue lists reach the named animation
// records, unknown names are skipped, and a missing or corrupt file changes
// nothing but the cleared values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/boot/smallsounds.h"
#include "tw3dlib/anim/anim.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class SmallSoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"Walk", "Run", "Dance"}) {
      TW3DAnim a{};
      std::snprintf(a.name, sizeof a.name, "%s", name);
      a.flags = TW3DAnim::kCyclic;
      a.spare[1] = 77;  // a value left from before
      records.push_back(a);
    }
    for (TW3DAnim& a : records) anims.push_back(&a);
  }
  SmallSoundsReport Apply(const std::string& text) {
    return ApplySmallSounds(text, anims.data(), static_cast<int32_t>(anims.size()), &table);
  }
  std::vector<TW3DAnim> records;
  std::vector<TW3DAnim*> anims;
  SmallSoundTable table;
};

TEST_F(SmallSoundsTest, ValuesAndCuesReachTheNamedAnimations) {
  const SmallSoundsReport r = Apply(
      "1\n"
      "Run 5  10 20 30 1  11 21 31 0\n"
      "Fly 9  1 2 3 1  4 5 6 0\n"  // no such animation: read and dropped
      "Walk 0  7 8 9 0\n"
      "END\n");
  ASSERT_EQ(r.result, SmallSoundsResult::Read);
  EXPECT_EQ(r.applied, 2);
  EXPECT_EQ(r.dropped, 1);
  EXPECT_EQ(SmallSoundValue(records[0]), 0);
  EXPECT_EQ(SmallSoundValue(records[1]), 5);
  EXPECT_EQ(SmallSoundValue(records[2]), 0);  // not named: cleared
  ASSERT_EQ(table.cues.size(), 3u);
  // Each cue went to the head of the list: the last one read comes first.
  ASSERT_EQ(table.cues[1].size(), 2u);
  EXPECT_EQ(table.cues[1][0].a, 11);
  EXPECT_EQ(table.cues[1][1].c, 30);
  ASSERT_EQ(table.cues[0].size(), 1u);
  EXPECT_EQ(table.cues[0][0].b, 8);
  EXPECT_TRUE(table.cues[2].empty());
  // The first record's cyclic bit is cleared before reading; others keep theirs.
  EXPECT_EQ(records[0].flags & TW3DAnim::kCyclic, 0u);
  EXPECT_NE(records[1].flags & TW3DAnim::kCyclic, 0u);
}

TEST_F(SmallSoundsTest, WithoutTheValueFlagNoValueIsRead) {
  ASSERT_EQ(Apply("0 Dance 1 2 3 0 END").result, SmallSoundsResult::Read);
  EXPECT_EQ(SmallSoundValue(records[2]), 0);
  ASSERT_EQ(table.cues[2].size(), 1u);
  EXPECT_EQ(table.cues[2][0].a, 1);
}

TEST_F(SmallSoundsTest, CorruptTextIsRefusedWholeAndChangesNothing) {
  const char* corrupt[] = {
      "",                             // no value flag
      "x Walk 1 2 3 0 END",           // a word for the flag
      "1 Walk 5 1 2 3 0",             // ends before END
      "1 Walk 5 1 2 3 1 4 5",         // breaks off inside a cue
      "1 Walk 5 1 two 3 0 END",       // a word where a number belongs
      "1 Walk five 1 2 3 0 END",      // a word for the value
      "1 Walk 5 1 2 99999999999 0 END",  // a number out of range
  };
  for (const char* text : corrupt) {
    const SmallSoundsReport r = Apply(text);
    EXPECT_EQ(r.result, SmallSoundsResult::Corrupt) << text;
    EXPECT_FALSE(r.error.empty()) << text;
    EXPECT_EQ(records[0].spare[1], 77u) << text;
    EXPECT_TRUE(table.cues.empty()) << text;
  }
}

TEST_F(SmallSoundsTest, MissingOrCorruptFileLeavesEveryValueZero) {
  testsupport::WorkingDir work("veldmark-sas");
  const fs::path dir = work.Path();
  fs::create_directories(dir / "data");
  const int32_t n = static_cast<int32_t>(anims.size());
  SmallSoundsReport r = ReadSmallSounds(kSmallSoundsFile, anims.data(), n, &table);
  EXPECT_EQ(r.result, SmallSoundsResult::Missing);
  for (const TW3DAnim& a : records) EXPECT_EQ(SmallSoundValue(a), 0);

  { std::ofstream(dir / "data" / "SmallSounds.SAS") << "1\nRun 5 10 20 30 0\nWalk 4 1 2\n"; }
  records[1].spare[1] = 77;
  r = ReadSmallSounds(kSmallSoundsFile, anims.data(), n, &table);
  EXPECT_EQ(r.result, SmallSoundsResult::Corrupt);
  for (const TW3DAnim& a : records) EXPECT_EQ(SmallSoundValue(a), 0);
  ASSERT_EQ(table.cues.size(), 3u);
  for (const auto& cues : table.cues) EXPECT_TRUE(cues.empty());

  { std::ofstream(dir / "data" / "SmallSounds.SAS") << "1\nRun 5 10 20 30 0\nEND\n"; }
  r = ReadSmallSounds(kSmallSoundsFile, anims.data(), n, &table);
  EXPECT_EQ(r.result, SmallSoundsResult::Read);
  EXPECT_EQ(SmallSoundValue(records[1]), 5);
}

}  // namespace
