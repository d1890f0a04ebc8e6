// Music the scripts attach to things, in the sound manager: one record a
// thing, newest first, steered by the thing; a removed thing's record goes
// at the next purge, and the director hears of a record only while the eye
// is within the music's range of its thing.
#include <gtest/gtest.h>

#include "game/help/gamesound.h"
#include "game/help/gaudio.h"
#include "tests/game_help/sound_fixture.h"

namespace {

using soundtest::SoundTest;

class ThingMusicTest : public SoundTest {};

TEST_F(ThingMusicTest, OneRecordAThingSteeredByItsThing) {
  GameThingWithPos* a = MakeThing(10, 10);
  GameThingWithPos* b = MakeThing(50, 50);
  // No record: played, no range.
  EXPECT_EQ(audio->HasThingMusicPlayed(a), 1);
  EXPECT_EQ(audio->GetThingMusicDistance(a), 0.0f);

  audio->AttachThingMusic(7, a);
  audio->AttachThingMusic(9, b);
  audio->AttachThingMusic(8, a);  // the type changes, no second record
  ASSERT_EQ(audio->ThingMusic().size(), 2u);
  EXPECT_EQ(audio->ThingMusic()[0].thing, b) << "newest first";
  const GAudio::ThingMusicInfo* r = audio->FindThingMusic(a);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->type, 8);
  EXPECT_EQ(r->enabled, 1);
  EXPECT_EQ(audio->HasThingMusicPlayed(a), 0);
  // Without a music bank the range is the default.
  EXPECT_EQ(audio->GetThingMusicDistance(a), 100.0f);
  EXPECT_EQ(audio->GetMusicTypeDistance(84), 100.0f);

  audio->EnableThingMusic(a, 0);
  audio->SetThingMusicPosition(a, MapCoords::FromCell(3, 4));
  r = audio->FindThingMusic(a);
  EXPECT_EQ(r->enabled, 0);
  EXPECT_EQ(r->fixedPositionSet, 1);
  EXPECT_EQ(r->fixedPosition.x, MapCoords::FromCell(3, 4).x);

  audio->ThingMusic()[1].played = 1;
  audio->ThingMusic()[1].started = 1;
  audio->RestartThingMusic(a);
  EXPECT_EQ(audio->FindThingMusic(a)->played, 0);
  EXPECT_EQ(audio->FindThingMusic(a)->started, 0);

  // Moved to b's place in the list's sense: a's record now belongs to b too.
  audio->DetachThingMusic(b);
  audio->MoveThingMusic(a, b);
  EXPECT_EQ(audio->FindThingMusic(a), nullptr);
  ASSERT_NE(audio->FindThingMusic(b), nullptr);
  EXPECT_EQ(audio->FindThingMusic(b)->type, 8);
  audio->DetachThingMusic(b);
  EXPECT_TRUE(audio->ThingMusic().empty());
  delete a;
  delete b;
}

TEST_F(ThingMusicTest, ARemovedThingsRecordGoesAndNeverReadsIt) {
  GameThingWithPos* a = MakeThing(10, 10);
  GameThingWithPos* b = MakeThing(20, 20);
  audio->AttachThingMusic(3, a);
  audio->AttachThingMusic(4, b);
  delete a;
  // The gone thing answers as one without music, before and after the purge.
  EXPECT_EQ(audio->HasThingMusicPlayed(a), 1);
  audio->PurgeThingMusic();
  ASSERT_EQ(audio->ThingMusic().size(), 1u);
  EXPECT_EQ(audio->ThingMusic()[0].thing, b);
  // A thing outside the game heap cannot be followed: no record.
  GameThingWithPos outside;
  audio->AttachThingMusic(3, &outside);
  EXPECT_EQ(audio->FindThingMusic(&outside), nullptr);
  audio->Reset();
  EXPECT_TRUE(audio->ThingMusic().empty()) << "a game's end clears the list";
  delete b;
}

TEST_F(ThingMusicTest, ScriptMusicAndTheProvidersAnswers) {
  GAudioSound sound(audio.get());
  audio->scriptMusicPlaying = 1;
  sound.SetScriptMusic(12);
  EXPECT_EQ(audio->scriptMusic, 12);
  EXPECT_EQ(audio->scriptMusicPlaying, 0) << "a new tune starts afresh";
  audio->scriptMusicPlaying = 1;
  sound.SetScriptMusic(0);
  EXPECT_EQ(audio->scriptMusic, 0);
  EXPECT_EQ(audio->scriptMusicPlaying, 1) << "stopping leaves the director to stop it";
  audio->musicMarkerValue = 3;
  audio->musicMarkerCount = 2;
  EXPECT_EQ(sound.MusicLine(), 3);
  sound.ClearMusicLine();
  EXPECT_EQ(sound.MusicLine(), 0);
  EXPECT_EQ(audio->musicMarkerCount, 0);
  EXPECT_TRUE(sound.WaveInstalled());

  // A script sample of a bank plays for its id and stops by it.
  const std::uint32_t before = Plays();
  sound.PlayScriptSample(1, soundtest::kLong, 5, nullptr, false);
  EXPECT_EQ(Plays(), before + 1);
  EXPECT_TRUE(sound.ScriptSamplePlaying(1, soundtest::kLong, 5));
  EXPECT_FALSE(sound.ScriptSamplePlaying(1, soundtest::kLong, 6)) << "another id";
  sound.StopScriptSample(1, soundtest::kLong, 5);
  EXPECT_FALSE(sound.ScriptSamplePlaying(1, soundtest::kLong, 5));
  // A bank the manager does not hold, or sample 0, plays nothing.
  sound.PlayScriptSample(99, 1, 5, nullptr, false);
  sound.PlayScriptSample(-1, 1, 5, nullptr, false);
  sound.PlayScriptSample(1, 0, 5, nullptr, false);
  EXPECT_EQ(Plays(), before + 1);
  EXPECT_FALSE(sound.ScriptSamplePlaying(99, 1, 5));
  // A text without a spoken line plays nothing.
  sound.PlayScriptSay(0, 9999, nullptr, false);
  EXPECT_EQ(Plays(), before + 1);
}

}  // namespace
