// The sound manager over the real audio library on the capture output: which
// requests reach the library, the 3-D sample of a thing that goes, the master
// volumes kept in the settings, and the record in a saved game.
#include <gtest/gtest.h>

#include "game/help/gaudio.h"
#include "platform/twlog/tw_registry.h"
#include "tests/game_help/sound_fixture.h"

namespace soundtest {
namespace {

// Adds nothing to the shared fixture; it only gives these cases a suite name of their own, with
// the sound manager, the settable surroundings and the play counter coming from SoundTest.
class GAudioTest : public SoundTest {};

// Each case sets the surroundings, plays one sample through the filter and
// says whether the library was asked to play it.
TEST_F(GAudioTest, FilterLetsThroughByDistanceCategoryModeAndOwner) {
  // One row per request: the bank, sample and distance describe the request, the next five fields
  // the surroundings, and the last whether a play is expected.
  struct Case {
    const char* what;
    int32_t bank;
    std::uint32_t sample;
    bool is3D;
    float distance;  // from the camera along x
    int32_t temple;
    bool widescreen;
    bool soundOff;
    int32_t mode;
    bool ready;
    bool plays;
  };
  // The distance rows sit on both sides of each limit and show that it is inclusive: 9999 plays
  // and 10000 does not, 500 plays and 501 does not. The other rows mostly come in pairs that
  // change only the category or the mode, so a drop has a single cause.
  const Case cases[] = {
      {"no bank maximum: the request's 9999 units play", 1, kPlain, true, 9999.0f, 0, false, false, 0, true, true},
      {"beyond the request's maximum", 1, kPlain, true, 10000.0f, 0, false, false, 0, true, false},
      {"not 3-D: never culled", 1, kPlain, false, 10000.0f, 0, false, false, 0, true, true},
      {"the bank's own maximum of 500, at 500", 1, kShortLoop, true, 500.0f, 0, false, false, 0, true, true},
      {"the bank's own maximum of 500, beyond", 1, kShortLoop, true, 501.0f, 0, false, false, 0, true, false},
      {"temple: category 2 plays", 1, kTempleSound, false, 0.0f, 1, false, false, 0, true, true},
      {"temple: category 0 is dropped", 1, kPlain, false, 0.0f, 1, false, false, 0, true, false},
      {"script widescreen: category 1 is dropped", 1, kSceneMuted, false, 0.0f, 0, true, false, 0, true, false},
      {"script widescreen: category 0 plays", 1, kPlain, false, 0.0f, 0, true, false, 0, true, true},
      {"sound off: an effect is dropped", 1, kPlain, false, 0.0f, 0, false, true, 0, true, false},
      {"sound off: an adviser line plays", 6, 1, false, 0.0f, 0, false, true, 0, true, true},
      {"sound off: a villager line plays", 7, 1, false, 0.0f, 0, false, true, 0, true, true},
      {"mode 16: category 4 is dropped", 1, kFightMuted, false, 0.0f, 0, false, false, 16, true, false},
      {"mode 22: category 4 is dropped", 1, kFightMuted, false, 0.0f, 0, false, false, 22, true, false},
      {"mode 23: category 4 is dropped", 1, kFightMuted, false, 0.0f, 0, false, false, 23, true, false},
      {"mode 15: category 4 plays", 1, kFightMuted, false, 0.0f, 0, false, false, 15, true, true},
      {"mode 16: category 0 plays", 1, kPlain, false, 0.0f, 0, false, false, 16, true, true},
      {"no game or help yet", 1, kPlain, false, 0.0f, 0, false, false, 0, false, false},
  };
  for (const Case& c : cases) {
    // Every setting is written for every row, since the surroundings outlive the row and a temple
    // or mode left over would decide the next one.
    world.temple = c.temple;
    world.widescreen = c.widescreen;
    world.soundOff = c.soundOff;
    world.mode = c.mode;
    world.ready = c.ready;
    // The counter runs on through the whole test, so a row is judged by the difference across its
    // own request.
    const std::uint32_t before = Plays();
    // The sample lies at (distance, 0, 0), so the distance column is the true distance only while
    // the camera is at the origin.
    audio->PlayOwnedSampleAtPosition(kOwnerHelpText, TW3DVector{c.distance, 0, 0}, c.sample, 3, 0, 0, c.is3D,
                                     audio->SampleBank(c.bank));
    EXPECT_EQ(Plays() - before, c.plays ? 1u : 0u) << c.what;
    // A sample still sounding from one row must not be there when the next row makes its request.
    audio->StopAllSamples();
  }
}

// Inside the temple the distance is the temple view's eye's, not the camera's.
TEST_F(GAudioTest, TempleDistanceIsMeasuredFromTheViewEye) {
  // The sample stays at x = 100 while eye and camera swap places. First the eye is 100 units away
  // and the camera 19900, and it plays; then the eye is 19900 away, beyond 9999, and it does not.
  // Measuring from the camera would turn both results round. The sample is of category 2, which
  // the temple lets through, so only distance decides.
  world.temple = 1;
  world.camera = TW3DVector{20000, 0, 0};
  world.eye = TW3DVector{0, 0, 0};
  std::uint32_t before = Plays();
  audio->PlayOwnedSampleAtPosition(kOwnerHelpText, TW3DVector{100, 0, 0}, kTempleSound, 3, 0, 0, true,
                                   audio->SampleBank(1));
  EXPECT_EQ(Plays() - before, 1u);
  world.eye = TW3DVector{20000, 0, 0};
  world.camera = TW3DVector{0, 0, 0};
  before = Plays();
  audio->PlayOwnedSampleAtPosition(kOwnerHelpText, TW3DVector{100, 0, 0}, kTempleSound, 3, 0, 0, true,
                                   audio->SampleBank(1));
  EXPECT_EQ(Plays() - before, 0u);
}

TEST_F(GAudioTest, SampleZeroAndGoneOwnersAskForNothing) {
  GameThingWithPos* thing = MakeThing(10, 10);
  std::uint32_t before = Plays();
  audio->PlaySampleAtObject(thing, 0, 3, 0, 0, true, 1);
  EXPECT_EQ(Plays(), before) << "sample 0";
  // The mark is set by hand instead of through Remove, so the thing's memory stays valid for the
  // requests that follow.
  thing->flags |= kThingRemoved;
  audio->PlaySampleAtObject(thing, kPlain, 3, 0, 0, true, 1);
  EXPECT_EQ(Plays(), before) << "a positional sample of a removed thing";
  audio->PlaySampleAtObject(thing, kPlain, 3, 0, 0, false, 1);
  EXPECT_EQ(Plays(), before + 1) << "not positional: the owner does not matter";
  // The sound tags' form: the gone test only with both the 3-D and follow flags.
  const std::uintptr_t owner = audio->OwnerOf(thing);
  before = Plays();
  // The 1 after the sample is the follow flag. The second call differs only in passing 0 there,
  // and it plays although the owner is still marked as removed.
  audio->PlaySampleBetween(owner, TW3DVector{0, 0, 0}, TW3DVector{0, 0, 0}, kPlain, 1, 3, 0, 0, true,
                           audio->SampleBank(1));
  EXPECT_EQ(Plays(), before);
  audio->PlaySampleBetween(owner, TW3DVector{0, 0, 0}, TW3DVector{0, 0, 0}, kPlain, 0, 3, 0, 0, true,
                           audio->SampleBank(1));
  EXPECT_EQ(Plays(), before + 1);
  // Takes the hand-set mark off again so that Remove starts from a thing that counts as live.
  thing->flags &= static_cast<uint8_t>(~kThingRemoved);
  thing->Remove(true);
}

// A 3-D sample that follows its thing stops through the object position
// function once the thing is removed, and once its block is freed.
TEST_F(GAudioTest, FollowedSampleOfAGoneOwnerIsStopped) {
  // The first pass leaves the thing removed but not yet freed, the second frees it at once; the
  // sample has to stop in both.
  for (const bool deleteNow : {false, true}) {
    GameThingWithPos* thing = MakeThing(30, 0);
    audio->PlaySampleAtObject(thing, kLong, 3, 0, 0, true, 1);
    // The owner value is taken while the thing is alive, because after Remove(true) the pointer
    // may no longer be used, yet the sample must still be looked up.
    const std::uintptr_t owner = audio->OwnerOf(thing);
    ASSERT_EQ(audio->IsSamplePlaying(owner, kLong, 1), 1);
    // This round with a live owner shows that the update and 40 units of rendering do not end the
    // sample by themselves, so the later 0 comes from the removal.
    audio->UpdateListener();
    Render(40);
    EXPECT_EQ(audio->IsSamplePlaying(owner, kLong, 1), 1) << "a live owner keeps its sample";
    thing->Remove(deleteNow);
    audio->UpdateListener();
    Render(40);
    EXPECT_EQ(audio->IsSamplePlaying(owner, kLong, 1), 0) << (deleteNow ? "deleted" : "removed");
    // Only the first pass leaves a deletion waiting; it is carried out here, before the next pass
    // makes its own thing.
    if (!deleteNow) ProcessDeferredDeletions(true);
  }
}

// The followed sample moves with its thing.
TEST_F(GAudioTest, FollowedSampleTakesItsThingsPosition) {
  GameThingWithPos* thing = MakeThing(30, 0);
  audio->PlaySampleAtObject(thing, kLong, 3, 0, 0, true, 1);
  const std::uintptr_t owner = audio->OwnerOf(thing);
  // The thing moves after the sample has started at (30, 0), so finding 70 and 40 proves that the
  // position is taken again at the update and not just at the start.
  thing->position = MapCoords(WorldToMapUnits(70), WorldToMapUnits(40));
  audio->UpdateListener();
  TW_SampleInfo* info = audio->GetSampleInfo(owner, kLong, audio->SampleBank(1));
  ASSERT_NE(info, nullptr);
  // The position has been through map units and back, hence a tolerance instead of an exact match.
  EXPECT_NEAR(info->X, 70.0f, 0.01f);
  EXPECT_NEAR(info->Z, 40.0f, 0.01f);
  thing->Remove(true);
}

TEST_F(GAudioTest, MasterVolumesPersistInTheSettings) {
  std::uint32_t stored = 0;
  EXPECT_NE(RegistryRetrieveULong(kAudioSettingsKey, kSampleMasterVolumeValue, &stored), TW_OK)
      << "a fresh store holds no volume";
  EXPECT_EQ(audio->GetSampleMasterVolume(), 127u) << "the library's default";
  audio->SetSampleMasterVolume(40);
  // The store is read only after the manager is destroyed, so the check holds whether the volume
  // is written when it is set or on destruction.
  audio.reset();
  ASSERT_EQ(RegistryRetrieveULong(kAudioSettingsKey, kSampleMasterVolumeValue, &stored), TW_OK);
  EXPECT_EQ(stored, 40u);
  // A second manager on the same store must begin at 40; beginning at 127 would mean that it
  // ignored the stored value.
  MakeAudio();
  EXPECT_EQ(audio->GetSampleMasterVolume(), 40u);
}

TEST_F(GAudioTest, SwitchingEffectsOffStopsEverySample) {
  // EnableSoundEffects(0) stops everything and answers 1; effects come back with 1.
  audio->PlayOwnedSampleAtPosition(kOwnerHelpText, TW3DVector{0, 0, 0}, kLong, 3, 0, 0, false, audio->SampleBank(1));
  // Without this check the 0 expected below would also pass for a sample that had never started.
  ASSERT_EQ(audio->IsOwnerPlaying(kOwnerHelpText, 1), 1);
  EXPECT_EQ(audio->EnableSoundEffects(0), 1);
  EXPECT_EQ(audio->IsOwnerPlaying(kOwnerHelpText, 1), 0);
  EXPECT_EQ(audio->EnableSoundEffects(1), 0);
}

TEST_F(GAudioTest, MusicTypeTable) {
  // Types and files are not one to one: 5 and 23 give the same file, so a file does not tell which
  // type asked for it.
  EXPECT_STREQ(MusicTypeName(5), "MUSIC_TYPE_CELTIC_TOWN_NEUTRAL");
  EXPECT_STREQ(MusicTypeFile(5), "audio/music/align/celt_neutral.sad");
  EXPECT_STREQ(MusicTypeFile(23), "audio/music/align/celt_neutral.sad") << "the NORSE towns use the celtic files";
  EXPECT_STREQ(MusicTypeName(40), "MUSIC_TYPE_NORSE_CHANT");
  EXPECT_STREQ(MusicTypeFile(41), "audio/music/chant/nrse_chant_vox.sad");
  EXPECT_STREQ(MusicTypeFile(45), "audio/music/citadel/citadel.sad");
  EXPECT_STREQ(MusicTypeName(74), "MUSIC_TYPE_CREATURE_FIGHT");
  EXPECT_STREQ(MusicTypeFile(84), "audio/music/script/creatureendsequence.sad");
  // Type 0 has no file and answers null, not an empty string, so callers must test for it before
  // using the path, as the CD audio test's MakeMusic does.
  EXPECT_EQ(MusicTypeFile(0), nullptr);
}

}  // namespace
}  // namespace soundtest
