// The CD audio control over the game's music standing in for the disc: the
// music banks are the tracks, laid end to end in chunks; a track played is
// its bank streaming from its start, the mode "play" while it does; no
// device (or a sound manager without music) answers nothing and plays
// nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/help/cdaudio.h"
#include "game/help/cdmusictracks.h"
#include "tests/game_help/sound_fixture.h"

namespace {

using namespace soundtest;

class MusicWorld final : public FakeSurroundings {
 public:
  bool SkipMusic() override { return false; }
};

class CdAudioTest : public SoundTest {
 protected:
  // One music bank at every music file, the n-th of n + 2 chunks.
  void MakeMusic() {
    audio.reset();
    // The tracks follow the music types' order; each file's chunk count is
    // set by its first type.
    std::set<std::string> written;
    uint32_t n = 0;
    for (int32_t t = 0; t < kMusicTypeCount; ++t) {
      const char* f = MusicTypeFile(t);
      if (f == nullptr || !written.insert(f).second) continue;
      ++n;
      soundbank::Bank bank;
      bank.music = true;
      for (uint32_t i = 0; i < n + 2; ++i) {
        soundbank::Record r = Sample(kRate / 10);
        r.musicGroup = static_cast<uint16_t>(n);
        bank.records.push_back(r);
      }
      Write(f, bank);
    }
    tracks = n;
    GAudioConfig config;
    config.heapSize = 8u * 1024u * 1024u;
    config.music = true;
    audio = std::make_unique<GAudio>(&music, config);
    ASSERT_NE(audio->System()->TWMusicIsInstalled(), 0u);
  }

  MusicWorld music;
  uint32_t tracks = 0;
};

TEST_F(CdAudioTest, TheMusicBanksAreTheTracksAndATrackPlaysItsBank) {
  MakeMusic();
  if (HasFatalFailure()) return;
  CdMusicTracks cd(audio.get());
  ASSERT_EQ(cd.Id(), 1u);
  ASSERT_GE(tracks, 3u);
  EXPECT_EQ(CDAudio::GetTrackCount(&cd), tracks);
  EXPECT_FALSE(CDAudio::IsPlaying(&cd));

  // Spans: track n has n + 2 chunks, the tracks end to end from 1.
  uint32_t start = 0, end = 0, expected = 1;
  for (uint32_t t = 1; t <= 3; ++t) {
    EXPECT_EQ(CDAudio::GetTrackSpan(&cd, t, &start, &end), t + 2) << t;
    EXPECT_EQ(start, expected) << t;
    EXPECT_EQ(end, expected + t + 2) << t;
    expected = end;
  }
  // A track past the last has no span and plays nothing.
  EXPECT_EQ(CDAudio::GetTrackSpan(&cd, tracks + 1, &start, &end), 0u);
  EXPECT_TRUE(CDAudio::PlayTrack(&cd, tracks + 1));
  EXPECT_FALSE(CDAudio::IsPlaying(&cd));

  ASSERT_TRUE(CDAudio::PlayTrack(&cd, 2));
  EXPECT_TRUE(CDAudio::IsPlaying(&cd));
  EXPECT_EQ(CDAudio::GetCurrentTrack(&cd), 2u);
  // Another track takes over the stream.
  ASSERT_TRUE(CDAudio::PlayTrack(&cd, 3));
  EXPECT_EQ(CDAudio::GetCurrentTrack(&cd), 3u);
  EXPECT_TRUE(CDAudio::Stop(&cd));
  EXPECT_FALSE(CDAudio::IsPlaying(&cd));
}

TEST_F(CdAudioTest, NoDeviceOrNoMusicAnswersNothing) {
  // The fixture's sound manager has no music banks.
  CdMusicTracks silent(audio.get());
  CdMusicTracks none(nullptr);
  for (CdAudioDevice* d : {static_cast<CdAudioDevice*>(nullptr), static_cast<CdAudioDevice*>(&silent),
                           static_cast<CdAudioDevice*>(&none)}) {
    EXPECT_FALSE(CDAudio::IsPlaying(d));
    EXPECT_EQ(CDAudio::GetTrackCount(d), 0u);
    EXPECT_EQ(CDAudio::GetCurrentTrack(d), 0u);
    EXPECT_FALSE(CDAudio::PlayTrack(d, 1));
    EXPECT_TRUE(CDAudio::Stop(d));
    uint32_t start = 7, end = 7;
    EXPECT_EQ(CDAudio::GetTrackSpan(d, 1, &start, &end), 0u);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
  }
}

}  // namespace
