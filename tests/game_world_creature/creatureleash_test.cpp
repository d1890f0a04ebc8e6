// The leash of a player's interface status: the commands that lead the
// player's creature to a thing and let it go, the rope's lengths, the
// desire a release leaves by the mode, a leashed thing that leaves the
// game, and the leash saved with its status.
#include <gtest/gtest.h>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandrecord.h"
#include "game/core/state/commandrules.h"
#include "game/core/state/leashcommands.h"
#include "game/player/interfacestatus.h"
#include "game/player/leashstatus.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

class CreatureLeashTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    dispatcher_.SetRules(GameCommandRules(true));
    InstallLeashCommands(dispatcher_);
  }
  void ToObject(Object* thing, int32_t sender = 0) {
    CommandRecord r;
    r.SetCode(kCmdLeashToObject);
    r.SetObject(thing);
    dispatcher_.Dispatch(r, sender);
  }
  void Length(float length) {
    CommandRecord r;
    r.SetCode(kCmdLeashLength);
    r.SetFloat(16, length);
    dispatcher_.Dispatch(r, 0);
  }
  GLeashStatus& Leash() { return game_->players[0].GetActiveInterfaceStatus()->Leash(); }
  CommandDispatcher dispatcher_;
};

TEST_F(CreatureLeashTest, ACommandLeadsTheCreatureToAThingAndLetsItGo) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(game_->players[0].GetActiveInterfaceStatus(), nullptr);
  // A thing 30 cells (300 units) away: the rope is 1.5 times the distance, at most 360.
  Creature* post = Make(MapCoords::FromCell(90, 60), -1);
  ASSERT_NE(post, nullptr);
  ToObject(post);
  ASSERT_TRUE(Leash().attached);
  EXPECT_EQ(Leash().leashedThing, post);
  EXPECT_FLOAT_EQ(Leash().leashLength, 360.0f);
  EXPECT_FLOAT_EQ(Leash().slackLength, 180.0f);
  EXPECT_EQ(CurrentGame().Leash().LeashHolder(c), game_->players[0].GetActiveInterfaceStatus());
  EXPECT_TRUE(c->IsOnLeash());
  // A shorter rope (command 62): the creature walks to within its slack.
  Length(40.0f);
  EXPECT_FLOAT_EQ(Leash().slackLength, 20.0f);
  const float before = c->position.Distance(post->position);
  for (int i = 0; i < 300; ++i) {
    c->Update();
    c->BodyTurn();
  }
  EXPECT_LT(c->position.Distance(post->position), before - 50.0f) << "led towards the thing";
  // No thing: let go.
  ToObject(nullptr);
  EXPECT_FALSE(Leash().attached);
  EXPECT_EQ(Leash().leashedThing, nullptr);
  EXPECT_FALSE(c->IsOnLeash());
  // Another player's command leads only its own creature (it has none).
  ToObject(post, 1);
  EXPECT_FALSE(c->IsOnLeash());
}

TEST_F(CreatureLeashTest, TheRopesLengthFollowsTheDistanceWithinItsLimits) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  struct Case {
    int cells;
    float length;
  } const cases[] = {{5, 180.0f}, {12, 180.0f}, {16, 240.0f}, {20, 300.0f}, {30, 360.0f}};  // 10 units a cell
  for (const Case& k : cases) {
    Creature* thing = Make(MapCoords::FromCell(60 + k.cells, 60), -1);
    ASSERT_NE(thing, nullptr);
    Leash().SetLengthForThing(c, thing);
    EXPECT_NEAR(Leash().leashLength, k.length, 0.5f) << k.cells;
    EXPECT_FLOAT_EQ(Leash().slackLength, Leash().leashLength * 0.5f);
    thing->Remove(true);
  }
  // Without a thing: by the creature's size.
  Leash().leashedThing = nullptr;
  Leash().SetDefaultLength(c);
  EXPECT_FLOAT_EQ(Leash().slackLength, c->body.userSize * 15.0f * 0.7f + 22.0f);
  EXPECT_FLOAT_EQ(Leash().leashLength, c->body.userSize * 15.0f * 3.0f + 32.0f);
}

TEST_F(CreatureLeashTest, AReleaseKeepsTheDesireInModeTwoOnlyAndALostThingIsLetGo) {
  Creature* c = Make(kField, 0);
  Creature* post = Make(MapCoords::FromCell(80, 60), -1);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(post, nullptr);
  for (int32_t mode : {1, 2, 3}) {
    Leash().SetLeashMode(mode, &game_->players[0]);
    Leash().TieTo(c, post);
    c->mind.plan.desire = 7;
    Leash().AttachCreature(c, false);
    EXPECT_EQ(c->mind.plan.desire, mode == 2 ? 7 : 40) << mode;
  }
  Leash().TieTo(c, post);
  post->Remove(true);
  game_->players[0].GetActiveInterfaceStatus()->UpdateTurn(100.0f);
  EXPECT_EQ(Leash().leashedThing, nullptr);
  EXPECT_TRUE(Leash().attached) << "still on the leash, led to nothing";
  // A second detach lets the creature go.
  CurrentGame().Leash().DetachCreature(c);
  EXPECT_FALSE(Leash().attached);
}

}  // namespace

namespace {

// The owner's leash decides two things of the mind: an owned creature's only
// desire ends only while the leash is in mode 2 (an ownerless one's always),
// and a confined creature set past stage 4 leaves its area (radius 0) unless
// a leash holds it.
TEST_F(CreatureLeashTest, TheLeashDecidesWhetherAnOnlyDesireEndsAndAGrownCreatureKeepsItsArea) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  Creature* wild = Make(MapCoords::FromCell(70, 60), -1);
  ASSERT_NE(wild, nullptr);
  for (const auto& [mode, ends] : {std::pair{1, false}, std::pair{3, false}, std::pair{2, true}}) {
    SCOPED_TRACE(mode);
    Leash().mode = mode;
    c->SetOnlyDesire(mindtables::kLaze, 30.0f, 0);
    c->ClearOnlyDesire();
    EXPECT_EQ(c->mind.onlyDesire, ends ? kNoDesire : mindtables::kLaze);
    wild->SetOnlyDesire(mindtables::kLaze, 30.0f, 0);
    wild->ClearOnlyDesire();
    EXPECT_EQ(wild->mind.onlyDesire, kNoDesire);
  }
  Creature* post = Make(MapCoords::FromCell(90, 60), -1);
  ASSERT_NE(post, nullptr);
  ToObject(post);
  ASSERT_TRUE(c->IsOnLeash());
  for (Creature* k : {c, wild}) {
    k->confinementRadius = 10.0f;
    k->SetDevelopmentStage(4);
    EXPECT_EQ(k->confinementRadius, 10.0f);
    k->SetDevelopmentStage(5);
    EXPECT_EQ(k->confinementRadius, k == c ? 10.0f : 0.0f);
  }
}

}  // namespace
