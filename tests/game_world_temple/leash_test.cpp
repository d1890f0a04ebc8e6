// The temple heart's leash posts and entrance: the three posts made with the
// heart, what a click of each player asks for, the leash-mode command that
// chooses a post for its sender alone, and the heart's removal taking them.
#include <gtest/gtest.h>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandrecord.h"
#include "game/core/state/commandrules.h"
#include "game/core/state/leashcommands.h"
#include "game/world/temple/leashobj.h"
#include "tests/game_world_temple/temple_fixture.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);
const MapCoords kThere = MapCoords::FromCell(300, 300);

class LeashTest : public TempleTest {
 protected:
  void SetUp() override {
    TempleTest::SetUp();
    dispatcher_.SetRules(GameCommandRules(true));
    InstallLeashCommands(dispatcher_);
  }
  CommandResult SendMode(int32_t mode, int32_t sender) {
    CommandRecord r;
    r.SetCode(kCmdLeashMode);
    r.SetInt16(12, static_cast<int16_t>(mode));
    return dispatcher_.Dispatch(r, sender);
  }
  CommandDispatcher dispatcher_;
};

TEST_F(LeashTest, TheHeartStandsWithThreePostsAndItsEntrance) {
  Citadel* temple = MakeTemple(kHere, 1);
  ASSERT_NE(temple, nullptr);
  CitadelHeart* heart = temple->GetHeart();
  ASSERT_NE(heart->leash, nullptr);
  ASSERT_NE(heart->entrance, nullptr);
  EXPECT_EQ(heart->entrance->heart, heart);
  EXPECT_EQ(heart->GetLeashMode(), -1);
  const int32_t texts[3] = {3784, 3786, 3785};
  for (int32_t i = 0; i < kLeashPosts; ++i) {
    LeashObj* post = heart->leash->posts[i];
    ASSERT_NE(post, nullptr) << i;
    EXPECT_EQ(post->postIndex, i);
    EXPECT_EQ(post->playerNumber, 1);
    EXPECT_EQ(post->GetHelpTextId(), texts[i]);
    EXPECT_EQ(post->GetHelpTextParameter(), texts[i]);
    EXPECT_EQ(post->AcceptsCreatureAttention(), 0);
    // No map cell and no object number: made again on a load, they leave
    // the world as it was.
    EXPECT_EQ(post->IsInMap(), 0);
    EXPECT_EQ(post->uniqueId, 0);
    // Beside the entrance, apart from each other.
    EXPECT_GT(post->position.Distance(heart->position), 15.0f);
    for (int32_t j = 0; j < i; ++j) EXPECT_GT(post->position.Distance(heart->leash->posts[j]->position), 4.0f);
  }
  // The entrance lets its own player in, no other.
  EXPECT_TRUE(heart->entrance->EntersTemple(1));
  EXPECT_FALSE(heart->entrance->EntersTemple(0));
}

TEST_F(LeashTest, AClickAsksForThePostsModeAndChoosesNothingByItself) {
  CitadelHeart* heart = MakeTemple(kHere, 1)->GetHeart();
  for (int32_t i = 0; i < kLeashPosts; ++i) {
    EXPECT_EQ(heart->leash->posts[i]->ClickMode(1), i + 1);
    EXPECT_EQ(heart->leash->posts[i]->ClickMode(0), 0) << "another player's post";
  }
  EXPECT_EQ(heart->GetLeashMode(), -1) << "asking chose a post";
  // The chosen post asks for nothing more; the others still do.
  heart->SetLeashMode(2);
  EXPECT_EQ(heart->leash->posts[1]->ClickMode(1), 0);
  EXPECT_EQ(heart->leash->posts[0]->ClickMode(1), 1);
  // A click on the chosen post shows it unchosen on this machine only: the
  // game's chosen post and mode stay, nothing is asked, and the next click
  // asks for its mode again, which the command then chooses afresh.
  EXPECT_FALSE(heart->leash->posts[1]->DeselectLocally(0)) << "another player's post";
  EXPECT_FALSE(heart->leash->posts[0]->DeselectLocally(1)) << "a post not chosen";
  EXPECT_TRUE(heart->leash->posts[1]->DeselectLocally(1));
  EXPECT_FALSE(heart->leash->posts[1]->IsShownSelected());
  EXPECT_TRUE(heart->leash->posts[1]->IsSelected());
  EXPECT_EQ(heart->GetLeashMode(), 2);
  EXPECT_EQ(heart->leash->posts[1]->ClickMode(1), 2);
  heart->SetLeashMode(2);
  EXPECT_TRUE(heart->leash->posts[1]->IsShownSelected());
}

TEST_F(LeashTest, TheCommandChoosesThePostOfItsSendersHeartOnly) {
  CitadelHeart* one = MakeTemple(kHere, 1)->GetHeart();
  CitadelHeart* two = MakeTemple(kThere, 2)->GetHeart();
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(SendMode(3, 1), CommandResult::Handled);
  EXPECT_EQ(one->GetLeashMode(), 3);
  EXPECT_EQ(two->GetLeashMode(), -1);
  EXPECT_EQ(SendMode(1, 2), CommandResult::Handled);
  EXPECT_EQ(one->GetLeashMode(), 3);
  EXPECT_EQ(two->GetLeashMode(), 1);
  // Modes outside 1..3 never reach a heart.
  EXPECT_NE(SendMode(0, 1), CommandResult::Handled);
  EXPECT_NE(SendMode(4, 1), CommandResult::Handled);
  EXPECT_EQ(one->GetLeashMode(), 3);
  one->SetLeashMode(7);
  EXPECT_EQ(one->GetLeashMode(), 3);
  // A sender without a temple changes nothing.
  EXPECT_EQ(SendMode(2, 5), CommandResult::Handled);
  EXPECT_EQ(one->GetLeashMode(), 3);
  EXPECT_EQ(two->GetLeashMode(), 1);
}

TEST_F(LeashTest, TheHeartsRemovalTakesItsPostsAndEntrance) {
  Citadel* temple = MakeTemple(kHere, 1);
  CitadelHeart* heart = temple->GetHeart();
  LeashObj* posts[kLeashPosts];
  for (int32_t i = 0; i < kLeashPosts; ++i) posts[i] = heart->leash->posts[i];
  CitadelEntrance* door = heart->entrance;
  heart->Remove(false);
  for (LeashObj* post : posts) EXPECT_NE(post->flags & kThingRemoved, 0);
  EXPECT_NE(door->flags & kThingRemoved, 0);
  EXPECT_EQ(heart->entrance, nullptr);
}

TEST(LeashMeshTest, PostMeshesAreOneToThreeAndOneForAnyOther) {
  struct Case {
    int32_t n, mesh;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 1}, Case{-1, 1}})
    EXPECT_EQ(LeashMeshNumber(c.n), c.mesh) << c.n;
}

}  // namespace
