// The creature's reactions on a flat map: which kinds interest it and when
// (a computer's creature ignores what only a player shows it; another
// creature interests it again only after the kind's interval; a fire much
// taller than it is ignored; the hand's pick-up interest in eight bits),
// what taking a kind up does (forced plans, desires, joining or not), the
// at-once effect on its attitudes, the nearness rule of its durations and
// repeats, and the reaction words surviving a save.
#include <gtest/gtest.h>

#include <string>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gdata.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/world/creature/creaturereaction.h"
#include "game/world/magic/reaction.h"
#include "game/world/rocks/rock.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

namespace cr = creaturereact;

class CreatureReactionTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    ResetReactionKindRows();
    Reaction::OpenList();
    // Base interests of their own for every kind; no radius, so a reaction
    // made tells nobody and each test asks the creature itself.
    for (int32_t k = 0; k < kReactionKindCount; ++k) ReactionKindRowOf(k).priority = 0x100 + 40 + k;
    me_ = Make(kField, 0);
    ASSERT_NE(me_, nullptr);
    // (The fixture's creature records give no starting life.)
    me_->SetLife(1.0f);
  }
  void TearDown() override {
    Reaction::RemoveAll();
    ResetReactionKindRows();
    CreatureTest::TearDown();
  }
  // A rock in the creature's own cell (always in its sight).
  Rock* RockHere() {
    return new (__FILE__, __LINE__) Rock(me_->position, &MobileStaticInfoTable()[20], nullptr, nullptr, 0.0f, 1.0f);
  }
  Reaction* Post(GameThing* subject, int32_t kind, int32_t player = 0) {
    Reaction* r = Reaction::Create(subject, kind, player >= 0 ? &game_->players[player] : nullptr);
    EXPECT_NE(r, nullptr) << kind;
    return r;
  }
  static int32_t BaseOf(int32_t kind) { return (0x100 + 40 + kind) & 0xFF; }
  Creature* me_ = nullptr;
};

}  // namespace

// The kinds only a player shows the creature interest it only while its
// player is not the computer; the same reactions interest it once the
// player is a human again.
TEST_F(CreatureReactionTest, AComputersCreatureIgnoresWhatOnlyAPlayerShowsIt) {
  Rock* rock = RockHere();
  struct Case {
    int32_t kind;
    int32_t human;  // interest for a human's creature
  };
  // Food, magic trees, balls, totems and the storage pit answer their base
  // interest for a visible subject; a flying object that does not fly, a
  // crushed thing seen and the hand (no status) are as the table says.
  const Case cases[] = {{cr::kFood, BaseOf(cr::kFood)},
                        {cr::kMagicTree, BaseOf(cr::kMagicTree)},
                        {cr::kBall, BaseOf(cr::kBall)},
                        {cr::kHandUsingTotem, BaseOf(cr::kHandUsingTotem)},
                        {cr::kStoragePit, BaseOf(cr::kStoragePit)},
                        {cr::kObjectCrushed, BaseOf(cr::kObjectCrushed)},
                        {cr::kFlyingObject, 0},
                        {cr::kHandPickUp, 0}};
  for (const Case& k : cases) {
    Reaction* r = Post(rock, k.kind);
    game_->players[0].type = kPlayerHuman;
    EXPECT_EQ(creaturereaction::Interest(*me_, r), k.human) << "kind " << k.kind;
    game_->players[0].type = kPlayerComputer;
    EXPECT_EQ(creaturereaction::Interest(*me_, r), 0) << "kind " << k.kind;
  }
  game_->players[0].type = kPlayerHuman;
}

// The owner's hand taking a thing up interests the creature three times the
// kind's base interest, kept to eight bits (a base of 90 gives 270, so 14);
// an empty hand, another player's hand and a computer's creature give none.
TEST_F(CreatureReactionTest, TheOwnersHandPickUpInterestsItThreeTimesTheBaseInEightBits) {
  ReactionKindRowOf(cr::kHandPickUp).priority = 90;
  Rock* rock = RockHere();
  TW3DVector here;
  me_->position.ToWorld(&here);
  const auto handAt = [&](int32_t player) {
    GInterfaceStatus* status = game_->players[player].GetActiveInterfaceStatus();
    EXPECT_NE(status, nullptr) << player;
    status->SetHandPosition(here, here);
    status->UpdateTurn(100.0f);  // the hand point follows its position once a turn
    return status;
  };
  GInterfaceStatus* mine = handAt(0);
  GInterfaceStatus* theirs = handAt(1);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  game_->players[0].type = kPlayerHuman;
  Reaction* empty = Post(mine, cr::kHandPickUp);
  EXPECT_EQ(creaturereaction::Interest(*me_, empty), 0) << "an empty hand";
  ASSERT_TRUE(mine->PushHeld(rock));  // the hand's taking it up, as the interface ends it
  ASSERT_EQ(mine->GetHeldObject(), rock);
  Reaction* own = Post(mine, cr::kHandPickUp);
  EXPECT_EQ(creaturereaction::Interest(*me_, own), 14);
  game_->players[0].type = kPlayerComputer;
  EXPECT_EQ(creaturereaction::Interest(*me_, own), 0) << "a computer's creature";
  game_->players[0].type = kPlayerHuman;
  Rock* other = RockHere();
  ASSERT_TRUE(theirs->PushHeld(other));
  EXPECT_EQ(creaturereaction::Interest(*me_, Post(theirs, cr::kHandPickUp, 1)), 0) << "another player's hand";
  // The hands let go before the things go with the test's world.
  EXPECT_EQ(mine->PopHeld(), rock);
  EXPECT_EQ(theirs->PopHeld(), other);
}

// A second reaction to the same creature within the interval is of no
// interest, at exactly the interval neither, one turn later fully.
TEST_F(CreatureReactionTest, AnotherCreatureInterestsItAgainOnlyAfterTheInterval) {
  Creature* other = Make(kTemple, 1);
  ASSERT_NE(other, nullptr);
  Reaction* r = Post(other, cr::kCreature, 1);
  const int32_t interval = cr::kCreatureReactionSeconds * kCreatureTurnsPerSecond;
  GetGameData()->gameTurn = 500;
  EXPECT_EQ(creaturereaction::Interest(*me_, r), 255);
  const struct {
    int32_t later;
    int32_t interest;
  } cases[] = {{1, 0}, {interval, 0}, {interval + 1, 255}};
  for (const auto& k : cases) {
    GetGameData()->gameTurn = 500 + k.later;
    EXPECT_EQ(creaturereaction::Interest(*me_, r), k.interest) << k.later << " turns later";
    // Each asking that answers 0 keeps the first turn; the last one restarts it.
  }
  // Itself, and a creature it is busy with, are of no interest at all.
  GetGameData()->gameTurn = 5000;
  EXPECT_EQ(creaturereaction::Interest(*me_, Post(me_, cr::kCreature)), 0);
  me_->mind.plan.target = other;
  GetGameData()->gameTurn = 9000;
  EXPECT_EQ(creaturereaction::Interest(*me_, r), 0);
}

// A fire interests the creature only when it touches the creature and is not
// more than five times its display height.
TEST_F(CreatureReactionTest, AFireMuchTallerThanTheCreatureIsIgnored) {
  class Blaze : public Rock {
   public:
    using Rock::Rock;
    float GetDisplayHeight() override { return height; }
    float height = 1.0f;
  };
  auto* fire = new (__FILE__, __LINE__) Blaze(me_->position, &MobileStaticInfoTable()[20], nullptr, nullptr, 0.0f, 1.0f);
  Reaction* r = Post(fire, cr::kFire, -1);
  const float mine = me_->GetDisplayHeight();
  ASSERT_GT(mine, 0.0f);
  fire->height = mine * 0.5f;
  EXPECT_EQ(creaturereaction::Interest(*me_, r), BaseOf(cr::kFire)) << "smaller and touching";
  fire->height = mine * 6.0f;
  EXPECT_EQ(creaturereaction::Interest(*me_, r), 0) << "six times as tall";
  fire->height = mine * 4.0f;
  EXPECT_EQ(creaturereaction::Interest(*me_, r), BaseOf(cr::kFire)) << "four times as tall";
  // Far off it does not touch the creature.
  Rock* far = new (__FILE__, __LINE__) Rock(kTemple, &MobileStaticInfoTable()[20], nullptr, nullptr, 0.0f, 1.0f);
  EXPECT_EQ(creaturereaction::Interest(*me_, Post(far, cr::kFire, -1)), 0);
}

// What taking a kind up does: a fight is watched and never taken up; a
// magic tree posted at a thing that is no spell is never joined; a death is
// joined and raises source 48; a ball makes desire 3 dominant and is joined
// without a plan; fainting and confusion force their plans about the creature
// itself and join.
TEST_F(CreatureReactionTest, TakingAKindUpForcesItsPlanAndJoinsOrNot) {
  Creature* other = Make(kTemple, 1);
  ASSERT_NE(other, nullptr);
  Rock* rock = RockHere();
  struct Case {
    int32_t kind;
    GameThing* subject;
    bool joined;
    int32_t desire;  // the plan's desire afterwards (-1: the plan before)
    int32_t action;
  };
  const Case cases[] = {{cr::kFight, other, false, -1, 0},
                        {cr::kMagicTree, rock, false, -1, 0},
                        {cr::kDeath, other, true, -1, 0},
                        {cr::kBall, rock, true, -1, 0},
                        {cr::kFainting, rock, true, 8, 17},
                        {cr::kConfused, rock, true, 8, 20},
                        {cr::kObjectCrushed, rock, true, 6, 20}};
  for (const Case& k : cases) {
    me_->EndReaction();
    me_->mind.plan = CreaturePlan(3, 5, me_, me_, nullptr, 0.25f);
    const CreaturePlan before = me_->mind.plan;
    Reaction* r = Post(k.subject, k.kind, -1);
    me_->ReactionAct(k.kind, k.subject, r);
    EXPECT_EQ(me_->currentReaction != nullptr, k.joined) << "kind " << k.kind;
    if (k.joined) {
      EXPECT_EQ(me_->currentReaction, r);
      ASSERT_FALSE(r->Participants().empty());
      EXPECT_EQ(r->Participants().front(), me_) << "at the head of its list";
    }
    EXPECT_EQ(me_->savedPlan.desire, before.desire) << "the plan before the reaction is kept";
    EXPECT_EQ(me_->savedPlan.action, before.action);
    if (k.desire >= 0) {
      EXPECT_EQ(me_->mind.plan.desire, k.desire) << "kind " << k.kind;
      EXPECT_EQ(me_->mind.plan.action, k.action) << "kind " << k.kind;
    }
    if (k.kind == cr::kFainting || k.kind == cr::kConfused) EXPECT_EQ(me_->reactingTo, me_);
  }
}

TEST_F(CreatureReactionTest, ABallMakesDesireThreeDominantAndADeathFeedsItsSource) {
  Rock* rock = RockHere();
  const float before = me_->mind.desires.value[3];
  me_->ReactionAct(cr::kBall, rock, Post(rock, cr::kBall, -1));
  CreatureDesires expected = me_->mind.desires;
  expected.value[3] = before;
  expected.MakeDominant(3, 1.3f);
  EXPECT_FLOAT_EQ(me_->mind.desires.value[3], expected.value[3]);
  me_->EndReaction();
  Creature* other = Make(kTemple, 1);
  ASSERT_NE(other, nullptr);
  float level = 0.0f, after = 0.0f;
  const bool has = me_->mind.desires.ReadSource(48, &level);
  me_->ReactionAct(cr::kDeath, other, Post(other, cr::kDeath, -1));
  if (has) {
    ASSERT_TRUE(me_->mind.desires.ReadSource(48, &after));
    CreatureDesires again = me_->mind.desires;
    again.WriteSource(48, level);
    again.AddToSource(48, 1.0f);
    float expectedLevel = 0.0f;
    ASSERT_TRUE(again.ReadSource(48, &expectedLevel));
    EXPECT_FLOAT_EQ(after, expectedLevel);
  }
}

// The at-once effect: a reaction of the creature's own player impresses it
// by 4 x the subject's impact; another creature's raises the attitude to
// that creature by 12 x the impact, within [0, 1]; a reaction at the
// creature itself does nothing.
TEST_F(CreatureReactionTest, AnsweringAtOnceImpressesItOrRaisesItsAttitude) {
  Rock* rock = RockHere();
  Reaction* own = Post(rock, 30, 0);
  const float impact = own->GetPriority(me_);
  me_->ReactAtOnce(own, 1);
  EXPECT_FLOAT_EQ(me_->reactionState.impressed, 4.0f * impact);
  Creature* other = Make(kTemple, 1);
  ASSERT_NE(other, nullptr);
  Reaction* theirs = Post(other, 30, 1);
  const float i = other->GetReactionImpression(theirs, me_);
  me_->ReactAtOnce(theirs, 1);
  const CreatureAttitude* a = me_->mind.attitudes.Find(other);
  if (i > 0.0f) {
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->valueB, std::min(1.0f, 12.0f * i));
  }
  const float impressed = me_->reactionState.impressed;
  me_->ReactAtOnce(Post(me_, 30, 0), 1);
  EXPECT_EQ(me_->reactionState.impressed, impressed) << "its own reaction";
}

// A near event keeps the creature longer and may be taken up again sooner:
// the kind's duration and repeat scaled by the closeness weight, truncated.
TEST_F(CreatureReactionTest, DurationAndRepeatFollowNearness) {
  ReactionKindRow& row = ReactionKindRowOf(cr::kBall);
  row.radius = 20.0f;
  row.falloff = 0.5f;
  row.baseA1 = 100;
  row.baseA2 = 300;
  struct Case {
    float d;
    int32_t duration, repeat;
  };
  // duration = ((20 - d) x 0.5 / 20 + 0.5) x 100; repeat = (0.5 x d / 20 + 0.5) x 300.
  const Case cases[] = {{0.0f, 100, 150}, {10.0f, 75, 225}, {20.0f, 50, 300}, {5.0f, 87, 187}};
  for (const Case& k : cases) {
    EXPECT_EQ(me_->ReactionDuration(nullptr, cr::kBall, k.d), k.duration) << k.d;
    EXPECT_EQ(me_->ReactionRepeat(nullptr, cr::kBall, k.d), k.repeat) << k.d;
  }
  ReactionKindRowOf(cr::kFood).radius = 0.0f;
  EXPECT_EQ(me_->ReactionDuration(nullptr, cr::kFood, 1.0f), 0) << "a kind without a radius";
}

// The creature cannot react while fighting, locked, held by the hand,
// without its reaction word, driven by a routine (unless copying a spell) or
// teleporting; while mimicking only kinds above 150 reach it.
TEST_F(CreatureReactionTest, ItReactsOnlyWhenFreeToAndMimicryLetsOnlyStrongKindsThrough) {
  EXPECT_EQ(me_->CanReact(cr::kBall), 1);
  me_->SetLife(0.0f);
  EXPECT_EQ(me_->CanReact(cr::kBall), 0) << "no life";
  me_->SetLife(1.0f);
  struct Case {
    const char* what;
    void (*set)(Creature&);
    void (*clear)(Creature&);
  };
  const Case cases[] = {
      {"locked", [](Creature& c) { c.mapFlags |= 0x0400; }, [](Creature& c) { c.mapFlags &= ~0x0400; }},
      {"in the hand", [](Creature& c) { c.mapFlags |= 0x0010; }, [](Creature& c) { c.mapFlags &= ~0x0010; }},
      {"no reaction word", [](Creature& c) { c.reactionReady = 0; }, [](Creature& c) { c.reactionReady = 1; }},
      {"routine", [](Creature& c) { c.actions.obedience = 1; }, [](Creature& c) { c.actions.obedience = 0; }},
      {"teleporting", [](Creature& c) { c.mind.teleportControl = 1; }, [](Creature& c) { c.mind.teleportControl = 0; }},
      {"fighting", [](Creature& c) { c.mind.plan.action = 21; }, [](Creature& c) { c.mind.plan.action = 0; }},
  };
  for (const Case& k : cases) {
    k.set(*me_);
    EXPECT_EQ(me_->CanReact(cr::kBall), 0) << k.what;
    k.clear(*me_);
    EXPECT_EQ(me_->CanReact(cr::kBall), 1) << k.what;
  }
  me_->actions.obedience = 1;
  me_->reactionState.spellCopy = 1;
  EXPECT_EQ(me_->CanReact(cr::kBall), 1) << "a routine copying a spell still reacts";
  me_->actions.obedience = 0;
  me_->mind.learning.mimic.mimicking = 1;
  ReactionKindRowOf(cr::kBall).priority = 150;
  EXPECT_EQ(me_->CanReact(cr::kBall), 0) << "150 is not above 150";
  ReactionKindRowOf(cr::kBall).priority = 151;
  EXPECT_EQ(me_->CanReact(cr::kBall), 1);
  me_->mind.learning.mimic.mimicking = 0;
}

// The reaction words are saved with the creature: saved, read and saved
// again they give the same bytes; a hostile countdown is refused.
TEST_F(CreatureReactionTest, TheReactionWordsSurviveASaveAndABadOneIsRefused) {
  CreatureReactionState& s = me_->reactionState;
  s.spellCopy = 1;
  s.handlerRan = 1;
  s.activityCountdown = 777;
  s.impressed = 0.375f;
  s.teleportDestination = MapCoords::FromCell(12, 34);
  s.copyMagicType = 22;
  const std::string first = Save(me_, "reacting.thing");
  s.copyMagicType = 99;
  Save(me_, "hostile.thing");
  me_->Remove(true);
  std::string error;
  Creature* back = Load("reacting.thing", &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->reactionState.activityCountdown, 777);
  EXPECT_EQ(back->reactionState.impressed, 0.375f);
  EXPECT_EQ(back->reactionState.copyMagicType, 22);
  EXPECT_EQ(Save(back, "again.thing"), first);
  back->Remove(true);
  EXPECT_EQ(Load("hostile.thing", &error), nullptr);
  EXPECT_NE(error.find("creature reaction words are out of range"), std::string::npos) << error;
}
