// The creature's attitudes: regard for another creature and the two lessons
// it gives, the records' decay and bounds, the player's boosts with their
// even-turn history, the feedback and the hand's activity near the creature.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/balance/inforecords_creature.h"
#include "game/player/interfacestatus.h"
#include "game/world/creature/creatureattitude.h"
#include "game/world/creature/creaturelearning.h"
#include "game/world/things/object.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

class CreatureAttitudeTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    me_ = Make(kField, 0);
    other_ = Make(kTemple, 1);
    ASSERT_NE(me_, nullptr);
    ASSERT_NE(other_, nullptr);
  }
  static int32_t FirstAction(int32_t desire) { return CreatureDesireActionTable()[desire].own.I32(0); }
  Creature* me_ = nullptr;
  Creature* other_ = nullptr;
};

}  // namespace

// At least 0 counts as friendly: desire 16 is taught +0.5 and desire 2 -0.5
// about the other creature as a target choice; harm the other way round.
// The regard keeps to [-1, 1]; a thing that is no creature gets no record
// but still its lessons; no thing, or a desire with no candidate action,
// teaches nothing.
TEST_F(CreatureAttitudeTest, RegardChangesAndTeachesBothDesiresTheirSides) {
  for (int32_t d : {16, 2}) CreatureDesireActionTable()[d].own.SetI32(0, kActionBeIdle);
  BuildDesireActionIndex();
  struct Case {
    float amount;
    float regard;  // after the change, from 0 before the table
    int32_t first, second;
  };
  const Case cases[] = {{0.0f, 0.0f, 16, 2}, {0.25f, 0.25f, 16, 2}, {-0.5f, -0.25f, 2, 16}, {3.0f, 1.0f, 16, 2},
                        {-5.0f, -1.0f, 2, 16}};
  CreatureLearning& l = me_->mind.learning;
  const CreatureAttributeList described = CreatureDescribeThing(*me_, other_);
  std::size_t taught = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.amount);
    const int32_t lines = l.previousLesson.lines;
    CreatureAdjustRegard(*me_, other_, k.amount);
    ++taught;
    const CreatureAttitude* a = me_->mind.attitudes.Find(other_);
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->regard, k.regard);
    for (auto [desire, feedback] : {std::pair{k.first, 0.5f}, std::pair{k.second, -0.5f}}) {
      const auto& eps = l.TargetTree(desire).Episodes();
      ASSERT_EQ(eps.size(), taught) << desire;
      EXPECT_EQ(eps.front().feedback, feedback) << desire;
      EXPECT_EQ(eps.front().context.kind, kLearnActivityObject);
      EXPECT_EQ(eps.front().context.desire, desire);
      EXPECT_EQ(eps.front().context.description.ValueOf(attributekind::kType), described.ValueOf(attributekind::kType));
    }
    EXPECT_EQ(l.previousLesson.lines, lines) << "a regard lesson writes no lesson line";
  }
  EXPECT_EQ(me_->mind.attitudes.records.size(), 1u) << "one record a creature";
  // A rock: no record, but the lessons.
  Object* rock = new (__FILE__, __LINE__) Object(kField, nullptr);
  CreatureAdjustRegard(*me_, rock, 0.0f);
  EXPECT_EQ(me_->mind.attitudes.records.size(), 1u);
  EXPECT_EQ(l.TargetTree(16).Episodes().size(), taught + 1);
  EXPECT_EQ(l.TargetTree(2).Episodes().size(), taught + 1);
  CreatureAdjustRegard(*me_, nullptr, 0.0f);
  EXPECT_EQ(l.TargetTree(16).Episodes().size(), taught + 1);
  CreatureDesireActionTable()[16].own.SetI32(0, 0);
  BuildDesireActionIndex();
  CreatureAdjustRegard(*me_, other_, 0.0f);
  EXPECT_EQ(l.TargetTree(16).Episodes().size(), taught + 1) << "desire 16 has no action to learn with";
  EXPECT_EQ(l.TargetTree(2).Episodes().size(), taught + 2);
  rock->Delete();
  CreatureDesireActionTable()[2].own.SetI32(0, 0);
  BuildDesireActionIndex();
}

TEST_F(CreatureAttitudeTest, RecordsDecayKeepTheirBoundsAndMissFriendsOutOfContact) {
  CreatureAttitudes& list = me_->mind.attitudes;
  list.AddToValueB(other_, 0.6f);
  list.AddToValueB(other_, 0.6f);
  list.AddContact(other_, -3.0f);
  const CreatureAttitude* a = list.Find(other_);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->valueB, 1.0f);
  EXPECT_EQ(a->contact, 0.0f);
  list.AddContact(other_, 0.5f);
  list.DecayAttitudes();
  EXPECT_FLOAT_EQ(a->valueB, 0.999999f);
  EXPECT_FLOAT_EQ(a->contact, 0.5f * 0.9999f);
  // A friend (regard above 0.4) out of contact (below 0.4) is missed by
  // 1 - contact (desire source 58).
  CreatureAdjustRegard(*me_, other_, 0.5f);
  EXPECT_EQ(list.MissedFriends(), 0.0f);
  list.records[0].contact = 0.1f;
  EXPECT_FLOAT_EQ(list.MissedFriends(), 0.9f);
  float level = -1.0f;
  ASSERT_TRUE(me_->mind.desires.ReadSource(58, &level));
  EXPECT_FLOAT_EQ(level, 0.9f);
  // The other creature leaves the game: its record goes.
  other_->Remove(false);
  list.ForgetRemoved();
  EXPECT_TRUE(list.records.empty());
}

// Every boost fades by 0.9995 a turn; only even turns write a sample, and
// the ring keeps the last 30 of them.
TEST_F(CreatureAttitudeTest, BoostsFadeAndKeepTheirLastThirtyEvenTurnSamples) {
  CreatureAttitudeToPlayer& p = me_->mind.attitude;
  p.AddDesireBoost(5, 0.8f);
  p.AddDesireBoost(5, 0.8f);
  p.AddDesireBoost(40, 1.0f);
  p.AddDesireBoost(-1, 1.0f);
  p.AddOpinionBoost(16, 0.25f);
  p.AddOpinionBoost(17, 1.0f);
  EXPECT_EQ(p.desireBoosts[5].value, 1.0f);
  EXPECT_EQ(p.opinionBoosts[16].value, 0.25f);
  p.Update(7);
  EXPECT_EQ(p.desireBoosts[5].count, 0) << "no sample on an odd turn";
  EXPECT_FLOAT_EQ(p.desireBoosts[5].value, 0.9995f);
  std::vector<float> evenValues;
  float v = 0.9995f;
  for (int32_t turn = 8; turn < 8 + 90; ++turn) {
    p.Update(turn);
    v *= 0.9995f;
    if (turn % 2 == 0) evenValues.push_back(v);
  }
  const CreatureBoost& b = p.desireBoosts[5];
  EXPECT_EQ(b.count, 30);
  EXPECT_EQ(b.write, 45 % 30);
  for (int32_t i = 0; i < 30; ++i) {
    // The sample written k writes ago sits k places behind the write position.
    const float expected = evenValues[evenValues.size() - 1 - static_cast<size_t>(i)];
    EXPECT_NEAR(b.samples[(b.write - 1 - i + 60) % 30], expected, 1e-5f) << i;
  }
  // Taking the boosted desires: only activated ones, the last returned.
  me_->mind.desires.activated[5] = 1;
  me_->mind.desires.activated[9] = 0;
  p.desireBoosts[9].value = 0.5f;
  EXPECT_EQ(p.TakeBoostedDesire(*me_), 5);
  EXPECT_EQ(p.desireBoosts[5].value, 0.0f);
  EXPECT_EQ(p.desireBoosts[9].value, 0.5f);
  EXPECT_EQ(p.TakeBoostedDesire(*me_), 40);
}

TEST_F(CreatureAttitudeTest, FeedbackMovesNicenessAndTheKindOrHarshBoost) {
  CreatureAttitudeToPlayer& p = me_->mind.attitude;
  p.TakeFeedback(0.6f, 120);
  EXPECT_FLOAT_EQ(p.niceness, 0.03f);
  EXPECT_FLOAT_EQ(p.desireBoosts[1].value, 0.6f);
  EXPECT_EQ(p.LastFeedback(), 0.6f);
  EXPECT_EQ(p.lastFeedbackTurn, 120);
  p.TakeFeedback(-0.4f, 130);
  EXPECT_NEAR(p.niceness, 0.7f * 0.03f - 0.02f, 1e-7f);
  EXPECT_FLOAT_EQ(p.desireBoosts[2].value, 0.4f);
  p.TakeFeedback(std::nanf(""), 140);
  EXPECT_EQ(p.lastFeedbackTurn, 130) << "a feedback that is no number is ignored";
}

// The first sample only stores the hand; a fast hand lifts the activity at
// once, a still one lets it fall by halves.
TEST_F(CreatureAttitudeTest, HandActivityJumpsUpAndFallsBackSlowly) {
  CreatureAttitudeToPlayer p;
  p.handActivity = 0.0f;
  TW3DVector hand{0.0f, 0.0f, 0.0f};
  p.UpdateHandActivity(&hand, 0.0f);
  EXPECT_EQ(p.handActivity, 0.0f);
  EXPECT_EQ(p.firstSample, 0);
  hand.x = 45.0f;
  p.UpdateHandActivity(&hand, 0.0f);
  float movement = 45.0f * 0.98f;
  EXPECT_FLOAT_EQ(p.handActivity, movement / 60.0f);
  float activity = p.handActivity;
  for (int32_t t = 0; t < 4; ++t) {
    p.UpdateHandActivity(&hand, 0.0f);
    movement *= 0.98f;
    activity += (movement / 60.0f - activity) * 0.5f;
    EXPECT_FLOAT_EQ(p.handActivity, activity) << t;
  }
  // Holding a large thing counts too; no player: nothing.
  p.UpdateHandActivity(&hand, 45.0f);
  EXPECT_EQ(p.handActivity, 1.0f);
  p.UpdateHandActivity(nullptr, 0.0f);
  EXPECT_EQ(p.handActivity, 0.5f);
}

// The creature's own sample reads its player's hand: a still hand that holds
// a thing keeps the activity at the thing's radius over 30; an empty one
// lets it fall towards none.
TEST_F(CreatureAttitudeTest, TheHandsActivityCountsTheThingThePlayersHandHolds) {
  GInterfaceStatus* status = game_->players[0].GetActiveInterfaceStatus();
  ASSERT_NE(status, nullptr);
  const TW3DVector at = me_->body.position;
  status->SetHandPosition(at, TW3DVector{at.x, at.y + 10.0f, at.z});
  const struct {
    const char* what;
    bool holds;
  } cases[] = {{"an empty hand", false}, {"a hand holding the other creature", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.holds) ASSERT_TRUE(status->PushHeld(other_));
    ASSERT_EQ(status->GetHeldObject(), k.holds ? other_ : nullptr);
    const float expected = k.holds ? std::clamp(other_->GetRadius(), 0.0f, 30.0f) / 30.0f : 0.0f;
    ASSERT_GT(k.holds ? expected : 1.0f, 0.0f);
    me_->mind.attitude.handActivity = 1.0f;
    for (int32_t t = 0; t < 40; ++t) me_->UpdateHandActivity();
    EXPECT_NEAR(me_->mind.attitude.handActivity, expected, 1e-5f);
  }
  status->PopHeld();
}

// A deed's boost reaches the creature only when it can see the place.
TEST_F(CreatureAttitudeTest, ABoostTheCreatureCannotSeeIsLost) {
  MapCoords seen, unseen;
  bool haveSeen = false, haveUnseen = false;
  const int32_t around[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  for (const auto& d : around) {
    const MapCoords at(me_->position.x + d[0] * (20 << 16), me_->position.z + d[1] * (20 << 16), 0.0f);
    if (me_->CanSeePosition(at) != 0 && !haveSeen) seen = at, haveSeen = true;
    if (me_->CanSeePosition(at) == 0 && !haveUnseen) unseen = at, haveUnseen = true;
  }
  ASSERT_TRUE(haveSeen && haveUnseen);
  PlayerAddCreatureDesireBoost(&game_->players[0], 7, 0.3f, unseen);
  PlayerAddCreatureOpinionBoost(&game_->players[0], 3, 0.3f, unseen);
  EXPECT_EQ(me_->mind.attitude.desireBoosts[7].value, 0.0f);
  EXPECT_EQ(me_->mind.attitude.opinionBoosts[3].value, 0.0f);
  PlayerAddCreatureDesireBoost(&game_->players[0], 7, 0.3f, seen);
  PlayerAddCreatureOpinionBoost(&game_->players[0], 3, 0.3f, seen);
  EXPECT_EQ(me_->mind.attitude.desireBoosts[7].value, 0.3f);
  EXPECT_EQ(me_->mind.attitude.opinionBoosts[3].value, 0.3f);
}

// The attitudes travel with the creature's saved record; a record naming a
// value outside its range is refused.
TEST_F(CreatureAttitudeTest, TheAttitudesAreSavedWithTheCreature) {
  // (A record about itself keeps the saved file to one creature.)
  CreatureAdjustRegard(*me_, me_, 0.5f);
  me_->mind.attitudes.AddContact(me_, 0.25f);
  me_->mind.attitude.AddDesireBoost(12, 0.5f);
  me_->mind.attitude.Update(10);
  me_->mind.attitude.copyRecord[0] = 3;
  const std::string bytes = Save(me_, "attitudes.sav");
  me_->Remove(true);
  std::string error;
  Creature* loaded = Load("attitudes.sav", &error);
  ASSERT_NE(loaded, nullptr) << error;
  ASSERT_EQ(loaded->mind.attitudes.records.size(), 1u);
  EXPECT_EQ(loaded->mind.attitudes.records[0].regard, 0.5f);
  EXPECT_EQ(loaded->mind.attitudes.records[0].creature, loaded);
  EXPECT_EQ(loaded->mind.attitudes.records[0].contact, 0.25f);
  EXPECT_FLOAT_EQ(loaded->mind.attitude.desireBoosts[12].value, 0.5f * 0.9995f);
  EXPECT_EQ(loaded->mind.attitude.desireBoosts[12].count, 1);
  EXPECT_EQ(loaded->mind.attitude.copyRecord[0], 3);
  EXPECT_EQ(Save(loaded, "again.sav"), bytes);
  loaded->Remove(true);
  // A record whose regard lies beyond [-1, 1] is refused, nothing kept.
  Creature* odd = Make(kField, 0);
  ASSERT_NE(odd, nullptr);
  CreatureAdjustRegard(*odd, odd, 0.5f);
  odd->mind.attitudes.records[0].regard = 3.0f;
  Save(odd, "bad.sav");
  odd->Remove(true);
  EXPECT_EQ(Load("bad.sav", &error), nullptr);
  EXPECT_NE(error.find("creature attitude value out of its range"), std::string::npos) << error;
  EXPECT_EQ(game_->creatures.Count(), 1) << "the other player's creature only";
}
