// The song memory over a scripted music source: when it looks at the
// source (its timer, and at once when asked), what it announces to the
// creature and when it stays quiet, the oldest song giving way to the 257th,
// and the saved records replaced or dropped on loading.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/kernel/songmemory.h"

namespace {

class SongMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memory.musicSource = [this] { return source; };
    memory.calendarNow = [this] { return clock; };
    memory.SetNotifications([this](const SongEntryStarted& s) { started.push_back(s); },
                            [this](const SongEntry& e) { ended.push_back(e); });
  }
  void Play(int32_t song) { source = MusicSourceState{true, song}; }

  SongMemory memory;
  MusicSourceState source;
  int32_t clock = 1000;
  std::vector<SongEntryStarted> started;
  std::vector<SongEntry> ended;
};

TEST_F(SongMemoryTest, TheSourceIsReadByTheTimerOrAtOnceWhenAsked) {
  Play(7);
  // The first look is due at once (the timer starts at 0).
  memory.Update(0.1f, false);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].songId, 7);
  EXPECT_EQ(started[0].entryNumber, 1u);
  EXPECT_EQ(started[0].entryCount, 1u);
  EXPECT_FLOAT_EQ(memory.Timer(), kSongMemoryPlayingWait);
  ASSERT_NE(memory.Find(7), nullptr);
  EXPECT_EQ(memory.Find(7)->lastHeard, 1000);

  // Another song is not seen before the five seconds are up...
  Play(8);
  for (int i = 0; i < 49; ++i) memory.Update(0.1f, false);
  EXPECT_EQ(memory.CurrentSong(), 7);
  // ...unless the CD player box asks at once.
  memory.Update(0.0f, true);
  EXPECT_EQ(memory.CurrentSong(), 8);
  ASSERT_EQ(started.size(), 2u);
  // The song left had its entry ended.
  EXPECT_EQ(ended.size(), 1u);

  // The same song going on with its one entry announces nothing.
  memory.Update(0.0f, true);
  memory.Update(6.0f, false);
  EXPECT_EQ(started.size(), 2u);
  EXPECT_EQ(ended.size(), 1u);

  // The source plays nothing: the song stops (announced as no song) and
  // the next look is in fifteen seconds; no source at all waits an hour.
  source = MusicSourceState{true, 0};
  memory.Update(0.0f, true);
  EXPECT_EQ(memory.CurrentSong(), 0);
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[2].songId, 0);
  EXPECT_EQ(started[2].entryCount, 0u);
  EXPECT_EQ(ended.size(), 2u);
  EXPECT_FLOAT_EQ(memory.Timer(), kSongMemoryIdleWait);
  source = MusicSourceState{};
  memory.Update(0.0f, true);
  EXPECT_FLOAT_EQ(memory.Timer(), kSongMemoryNoSourceWait);
  EXPECT_EQ(memory.GetCurrentEntry(), nullptr);
  EXPECT_EQ(memory.RecordCount(), 2u);
}

TEST_F(SongMemoryTest, TheEntryTheCreatureFillsIsKeptAndAnnouncedWithTheSong) {
  Play(5);
  memory.Update(0.0f, true);
  SongEntry* entry = memory.GetCurrentEntry();
  ASSERT_NE(entry, nullptr);
  entry->first = 0.25f;
  entry->second = -2.0f;
  Play(6);
  memory.Update(0.0f, true);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_FLOAT_EQ(ended[0].first, 0.25f);
  EXPECT_FLOAT_EQ(ended[0].second, -2.0f);
  // Back to the first song: its remembered entry comes with the announcement.
  Play(5);
  memory.Update(0.0f, true);
  EXPECT_EQ(started.back().songId, 5);
  EXPECT_FLOAT_EQ(started.back().entry.first, 0.25f);
  EXPECT_FLOAT_EQ(started.back().entry.second, -2.0f);
}

TEST_F(SongMemoryTest, TheSongHeardLongestAgoGivesWayToThe257th) {
  for (int32_t song = 1; song <= static_cast<int32_t>(kSongMemoryRecords); ++song) {
    // Song 40 was heard first of all; the rest in order after it.
    clock = song == 40 ? 10 : 100 + song;
    Play(song);
    memory.Update(0.0f, true);
  }
  ASSERT_EQ(memory.RecordCount(), kSongMemoryRecords);
  clock = 5000;
  Play(9999);
  memory.Update(0.0f, true);
  EXPECT_EQ(memory.RecordCount(), kSongMemoryRecords);
  EXPECT_EQ(memory.Find(40), nullptr);
  ASSERT_NE(memory.Find(9999), nullptr);
  EXPECT_EQ(memory.Find(9999)->lastHeard, 5000);
  EXPECT_NE(memory.Find(1), nullptr);
  EXPECT_NE(memory.Find(41), nullptr);
}

TEST_F(SongMemoryTest, LoadingReplacesOrDropsTheRecordsAndAnnouncesTheCurrentSong) {
  Play(3);
  memory.Update(0.0f, true);
  const std::vector<SongRecord> saved = {{3, 50, {{0.5f, 0.5f}, {1.0f, 0.0f}}}, {11, 60, {{0.0f, 0.0f}}}};
  started.clear();
  ended.clear();
  memory.Load(&saved, false);
  EXPECT_EQ(memory.RecordCount(), 1u);
  EXPECT_EQ(memory.Find(11), nullptr);
  EXPECT_EQ(ended.size(), 1u);
  ASSERT_EQ(started.size(), 1u);

  // Kept: the file's records replace the memory (a zero id ends the list),
  // and the current song's record is the loaded one.
  const std::vector<SongRecord> withEnd = {saved[0], saved[1], {0, 0, {}}, {12, 70, {}}};
  memory.Load(&withEnd, true);
  EXPECT_EQ(memory.RecordCount(), 2u);
  EXPECT_EQ(memory.Find(12), nullptr);
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1].songId, 3);
  EXPECT_EQ(started[1].entryCount, 2u);
  EXPECT_FLOAT_EQ(started[1].entry.first, 0.5f);

  // Saving ends the current entry first; clearing forgets everything.
  const std::vector<SongRecord> out = memory.Save();
  EXPECT_EQ(ended.size(), 3u);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].entries.size(), 2u);
  memory.Clear();
  EXPECT_EQ(memory.RecordCount(), 0u);
  EXPECT_EQ(memory.CurrentSong(), 0);
  EXPECT_EQ(memory.GetCurrentEntry(), nullptr);
}

}  // namespace
