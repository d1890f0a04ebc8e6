// Sound tags: thunder that waits for its travel time, a delayed tag beyond
// its sample's reach, a loop let go to its end, a tag whose thing goes.
#include <gtest/gtest.h>

#include "game/help/soundtag.h"
#include "game/world/weather/storm.h"
#include "tests/game_help/sound_fixture.h"

namespace soundtest {
namespace {

constexpr int32_t kTurnMs = 100;

class SoundTagTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    audio->ResetAtmos();
  }
  // Turns until the library is asked for a play; the turn counted from 1.
  int32_t TurnOfFirstPlay(int32_t limit) {
    for (int32_t turn = 1; turn <= limit; ++turn) {
      const std::uint32_t before = Plays();
      audio->Tags().ProcessAll(kTurnMs);
      if (Plays() != before) return turn;
    }
    return 0;
  }
};

// A lightning strike 1735 units from the camera: the storm's strike makes a
// thunder tag in the rain's atmosphere bank, heard on the first turn at
// which 5 s have passed (347 x 5 = 1735).
TEST_F(SoundTagTest, ThunderArrivesAfterItsTravelTime) {
  TW3DStorm::SetRandomInterval([](float low, float) { return low; });
  TW3DStormParams params;
  params.position = TW3DVector{1735.0f, 0.0f, 0.0f};
  params.lifetime = 1000.0f;
  params.fadeTime = 0.0f;
  params.bigFlashInterval[0] = params.bigFlashInterval[1] = 100.0f;
  auto* storm = new TW3DStorm(params);
  const std::uint32_t before = Plays();
  storm->UpdateTurn(0.1f);
  delete storm;
  TW3DStorm::SetRandomInterval(nullptr);
  ASSERT_EQ(audio->Tags().Count(), 1) << "one strike, one tag";
  EXPECT_EQ(Plays(), before) << "nothing is heard at the flash";
  SoundTag* tag = audio->Tags().Head();
  EXPECT_EQ(tag->atmosBank, 1u);
  EXPECT_EQ(tag->bank, kAtmosTypeRain);
  EXPECT_GE(tag->sample, 2u);
  EXPECT_LE(tag->sample, 12u);
  EXPECT_EQ(TurnOfFirstPlay(60), 50);
  EXPECT_EQ(audio->IsSamplePlayingInBank(reinterpret_cast<std::uintptr_t>(tag), tag->sample,
                                         audio->AtmosBank(kAtmosTypeRain), nullptr),
            1);
}

TEST_F(SoundTagTest, DelayedTagBeyondItsReachNeverPlaysAndGoes) {
  SoundTagList::Args args;
  args.sample = kShortLoop;  // heard to 500 units
  args.bank = 1;
  args.delay = 1;
  audio->Tags().CreateAtPosition(TW3DVector{0, 0, 694.0f}, args);  // two seconds away
  EXPECT_EQ(TurnOfFirstPlay(19), 0);
  EXPECT_EQ(audio->Tags().Count(), 1) << "still travelling";
  EXPECT_EQ(TurnOfFirstPlay(1), 0) << "arrived, out of reach: not played";
  EXPECT_EQ(audio->Tags().Count(), 1);
  audio->Tags().ProcessAll(kTurnMs);
  EXPECT_EQ(audio->Tags().Count(), 0) << "its sample is not playing: the tag goes";
}

TEST_F(SoundTagTest, StoppingALoopLetsItFinish) {
  GameThingWithPos* thing = MakeThing(5, 5);
  SoundTagList::Args args;
  args.sample = kShortLoop;
  args.bank = 1;
  args.valueA = 2;  // a sample already playing is not started again
  args.valueB = static_cast<std::uint32_t>(-1);
  args.follow = 1;
  SoundTag* tag = audio->Tags().CreateOnThing(thing, args);
  ASSERT_NE(tag, nullptr);
  audio->Tags().ProcessAll(kTurnMs);
  const auto owner = reinterpret_cast<std::uintptr_t>(tag);
  ASSERT_EQ(audio->IsSamplePlaying(owner, kShortLoop, 1), 1);
  Render(500);
  EXPECT_EQ(audio->IsSamplePlaying(owner, kShortLoop, 1), 1) << "the loop goes on";
  audio->Tags().StopMatching(thing, kShortLoop, 1);
  EXPECT_EQ(audio->Tags().Count(), 1) << "the tag waits for its sample's end";
  EXPECT_EQ(audio->IsSamplePlaying(owner, kShortLoop, 1), 1) << "the current pass is not cut";
  Render(500);
  audio->Tags().ProcessAll(kTurnMs);
  EXPECT_EQ(audio->Tags().Count(), 0) << "released, the loop ended and the tag with it";
  thing->Remove(true);
}

TEST_F(SoundTagTest, TagOfAThingThatGoesRemovesItself) {
  GameThingWithPos* thing = MakeThing(5, 5);
  SoundTagList::Args args;
  args.sample = kLong;
  args.bank = 1;
  args.follow = 1;
  audio->Tags().CreateOnThing(thing, args);
  audio->Tags().ProcessAll(kTurnMs);
  EXPECT_EQ(audio->Tags().Count(), 1);
  thing->Remove(true);  // the block is freed: the tag must not read it
  audio->Tags().ProcessAll(kTurnMs);
  EXPECT_EQ(audio->Tags().Count(), 0);
}

// A land feature's loop hangs on a place: asked for again each turn, so it
// is heard once the camera comes within its reach, and it never ends itself.
TEST_F(SoundTagTest, AnchoredLoopIsHeardWhenTheCameraComesNear) {
  SoundTagList::Args args;
  args.sample = kShortLoop;  // heard to 500 units
  args.bank = 1;
  args.valueB = static_cast<std::uint32_t>(-1);
  world.camera = TW3DVector{0, 0, 2000};
  audio->Tags().CreateAnchored(MapCoords(WorldToMapUnits(0), WorldToMapUnits(0)), args);
  EXPECT_EQ(TurnOfFirstPlay(5), 0) << "out of reach";
  EXPECT_EQ(audio->Tags().Count(), 1) << "a silent anchored tag stays";
  world.camera = TW3DVector{0, 0, 100};
  EXPECT_EQ(TurnOfFirstPlay(1), 1);
}

}  // namespace
}  // namespace soundtest
