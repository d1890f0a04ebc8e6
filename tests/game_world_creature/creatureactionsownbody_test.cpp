// The creature's own-body actions at the queue: each row's start handler
// queues its steps in order with the final one marked where the sequence
// says (steps after it queued all the same), skips the pick-up when the hand
// already holds what it needs, hands over to another handler where the row
// does, and fails with a clean partial queue; the impressive spells take
// turns; the faces pick by the mind's counter.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creatureexploration.h"
#include "tests/game_world_creature/creature_fixture.h"
#include "tests/support/sea_land.h"

namespace {

class OwnBodyActionsTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    MapCoords pen;
    ASSERT_TRUE(TempleCreaturePoint(game_->temples.Of(0), &pen));
    c_ = Make(pen, 0);
    ASSERT_NE(c_, nullptr);
    c_->confinementRadius = 0.0f;
    other_ = Make(kField, -1);
    ASSERT_NE(other_, nullptr);
  }
  // Starts the row with the plan's target and second object; 1 when it started.
  int32_t Start(int32_t action, GameThing* target, GameThing* extra) {
    c_->mind.plan = CreaturePlan(kDesireForced, action, c_, target, extra, 1.0f);
    return CreatureAgenda(c_).StartAction(action);
  }
  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> kinds;
    for (int32_t i = 0; i < c_->agenda.count; ++i) kinds.push_back(c_->agenda.slots[i].kind);
    return kinds;
  }
  Creature* c_ = nullptr;
  Creature* other_ = nullptr;
};

constexpr int32_t kPick = kSubActionPickup, kEat = kSubActionEat, kThrowPos = kSubActionMoveToThrowPos,
                  kThrow = kSubActionThrow, kTurn = kSubActionTurnToFaceObject, kWait = kSubActionWait,
                  kMove = kSubActionMoveToPos, kOrder = kSubActionOrderCreature, kCast = kSubActionCastSpellAtObject,
                  kAnim = kSubActionIndividualAction, kNear = kSubActionGoNearObject;

}  // namespace

// Rows whose queue follows from the creature alone (no chance draw): the
// steps, the final slot, and the steps that come after it.
TEST_F(OwnBodyActionsTest, EachRowQueuesItsStepsAndMarksItsFinalStep) {
  struct Case {
    const char* what;
    int32_t action;
    bool targetIsCreature;
    bool extra;
    std::vector<int32_t> kinds;
    int32_t finalIndex;
  } cases[] = {
      {"StoneAndEat, empty hand", 14, true, true, {kPick, kThrowPos, kThrow, kPick, kEat}, 4},
      {"EatAfterExamining, empty hand", 12, true, false, {kPick, kSubActionHeldObjectAction, kEat}, 2},
      {"PutDown: the start marks the only step", 67, true, false, {kSubActionDiscard}, 0},
      {"Hurl, empty hand", 15, true, true, {kPick, kThrowPos, kThrow}, 2},
      {"LookAtReflection: three steps after the final", 44, true, false,
       {kMove, kWait, kAnim, kWait, kMove, kWait, kAnim, kMove, kWait, kWait}, 6},
      {"Die, owned, rested", 9, true, false,
       {kSubActionFaint, kWait, kSubActionTranportHome, kWait, kSubActionWaitForSpellsToWearOff}, 0},
      {"DiePermanently: the faint final, the long wait after", 217, true, false, {kSubActionFaint, kWait}, 0},
      {"RestToGetBetter", 59, true, false, {kSubActionFaceDownSlope, kSubActionRestToGetBetter, kAnim}, 1},
      {"HealHimself", 58, true, false, {kSubActionCastSpellAtPos, kSubActionHealHimself}, 1},
      {"CastTeleportAndUseIt: the second cast is final", 216, true, false,
       {kTurn, kCast, kSubActionTurnToFacePos, kCast, kMove, kWait, kSubActionSetPos, kAnim}, 3},
      {"GestureCircle", 150, true, false, {kSubActionTurnToFaceCamera, kSubActionGesture}, 1},
      {"GoToHillAndWalkAlongRidge: the circle after the final walk", 27, true, false,
       {kMove, kMove, kMove, kMove, kMove, kMove, kMove, kMove, kMove}, 0},
      {"FollowFriendAround", 61, true, false, {kNear, kTurn, kNear, kTurn, kNear, kTurn, kNear, kTurn, kNear, kTurn}, 1},
      {"Fight: the partner's orders around the joint steps", 21, true, false,
       {kSubActionRequestPartner, kSubActionDemobiliseObject, kOrder, kTurn, kOrder, kAnim, kSubActionCreateArena,
        kSubActionPointAtArena, kOrder, kSubActionMoveToArena, kSubActionWaitForObject, kOrder, kTurn, kOrder,
        kSubActionFight, kOrder, kSubActionRespondAfterFight, kSubActionRemobiliseObject},
       14},
      {"DestroyAggressor queues nothing", 53, true, false, {}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c_->physique.exhaustion = 0.0f;
    c_->life = 1.0f;
    EXPECT_EQ(Start(k.action, k.targetIsCreature ? other_ : nullptr, k.extra ? other_ : nullptr), 1);
    EXPECT_EQ(Kinds(), k.kinds);
    EXPECT_EQ(c_->agenda.finalIndex, k.finalIndex);
  }
  // The long wait of "DiePermanently": 999999 seconds in turns.
  ASSERT_EQ(Start(217, other_, nullptr), 1);
  EXPECT_EQ(c_->agenda.slots[1].integer, 9999990);
  // The fight's ordered steps are the partner's.
  ASSERT_EQ(Start(21, other_, nullptr), 1);
  EXPECT_EQ(c_->agenda.slots[2].orderCreature, other_);
  EXPECT_EQ(c_->agenda.slots[2].orderedKind, kTurn);
  EXPECT_EQ(c_->agenda.slots[2].object, c_) << "the partner turns to the acting creature";
  EXPECT_EQ(c_->agenda.slots[14].object, other_);
  // Every gesture circle draws gesture 4.
  for (int32_t r = 143; r <= 154; ++r) {
    ASSERT_EQ(Start(r, other_, nullptr), 1);
    EXPECT_EQ(c_->agenda.slots[1].integer, 4) << r;
  }
}

// What the creature holds, owns and feels changes the queue: a held thing
// skips the pick-up, an unowned creature is not carried home, a tired one
// rests after dying, a large creature stops 5 from home.
TEST_F(OwnBodyActionsTest, TheHandTheOwnerAndTheBodyShapeTheQueue) {
  c_->physique.held = other_;  // something that is no stone and no food
  ASSERT_EQ(Start(14, other_, other_), 1);
  EXPECT_EQ(Kinds().front(), kPick) << "a held thing that is no stone: the stone is picked up first";
  ASSERT_EQ(Start(15, other_, other_), 1);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kThrowPos, kThrow})) << "Hurl throws what it holds";
  ASSERT_EQ(Start(10, other_, nullptr), 1);
  EXPECT_NE(Kinds().front(), kPick) << "ExamineByPickingUp with a full hand";
  c_->physique.held = nullptr;

  Creature* wild = Make(kField, -1);
  ASSERT_NE(wild, nullptr);
  wild->physique.exhaustion = 0.5f;
  wild->mind.plan = CreaturePlan(kDesireForced, 9, wild, wild, nullptr, 1.0f);
  ASSERT_EQ(CreatureAgenda(wild).StartAction(9), 1);
  std::vector<int32_t> kinds;
  for (int32_t i = 0; i < wild->agenda.count; ++i) kinds.push_back(wild->agenda.slots[i].kind);
  EXPECT_EQ(kinds, (std::vector<int32_t>{kSubActionFaint, kWait, kWait, kSubActionWaitForSpellsToWearOff,
                                         kSubActionRestToGetBetter}))
      << "no owner: not carried home; tired: rests";

  for (const float scale : {0.2f, 2.0f}) {
    c_->SetScale(scale);
    const float size = c_->GetDisplayHeight();
    ASSERT_EQ(Start(17, other_, nullptr), 1);
    const int32_t move = Kinds().front() == kMove ? 0 : 1;
    ASSERT_EQ(c_->agenda.slots[move].kind, kMove);
    EXPECT_FLOAT_EQ(c_->agenda.slots[move].value, size < 5.0f ? size : 5.0f) << "size " << size;
    EXPECT_EQ(c_->agenda.slots[c_->agenda.finalIndex].kind, kSubActionSleep);
  }
}

// Rows that hand over to another row's handler: "HelpBuildHouse" casts the
// wood miracle (its cast the final step) and then builds; "CastShield"
// without a desire object idles; "GiveWoodFromTreeToStoragePit" without a
// tree idles; "SleepByObject" without a free place sleeps at home.
TEST_F(OwnBodyActionsTest, RowsThatHandOverQueueTheOtherHandlersSteps) {
  ASSERT_EQ(Start(34, other_, nullptr), 1);
  std::vector<int32_t> kinds = Kinds();
  ASSERT_GE(kinds.size(), 5u);
  EXPECT_EQ(kinds.back(), kSubActionBuild);
  EXPECT_EQ(c_->agenda.finalIndex, static_cast<int32_t>(kinds.size()) - 2);
  EXPECT_EQ(c_->agenda.slots[c_->agenda.finalIndex].kind, kCast);
  EXPECT_EQ(c_->agenda.slots[c_->agenda.finalIndex].spell, 21);

  c_->mind.plan = CreaturePlan(kDesireForced, 54, nullptr, other_, nullptr, 1.0f);
  ASSERT_EQ(CreatureAgenda(c_).StartAction(54), 1);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kWait, kAnim, kWait, kAnim})) << "CastShield idles";
  ASSERT_EQ(Start(32, other_, nullptr), 1);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kWait, kAnim, kWait, kAnim})) << "no tree to fetch";
}

// Failures: the start is refused, and the stop that records the reason
// empties the queue, the steps queued before the failure included, so none
// of them runs; the plan's desire is gone.
TEST_F(OwnBodyActionsTest, AFailedStartLeavesItsPartialQueue) {
  struct Case {
    const char* what;
    int32_t action;
    GameThing* target;
    GameThing* extra;
    std::vector<int32_t> kinds;
  } cases[] = {
      {"Hurl without a second object", 15, other_, nullptr, {}},
      {"ThrowToImpress without a second object", 252, other_, nullptr, {}},
      {"Fight with no creature", 21, nullptr, nullptr, {}},
      {"DanceWithFriend with no creature", 62, nullptr, nullptr, {}},
      {"GiveToCreature with no creature", 68, nullptr, other_, {}},
      {"EatFromStoragePit at no pit", 65, other_, nullptr, {}},
      {"CastOneOffSpellInHandAggressive with an empty hand", 228, other_, nullptr, {}},
      {"CreateHome", 121, other_, nullptr, {}},
      {"StartFire", 73, other_, nullptr, {}},
      {"ThrowStonesInSeaWithFriend, nothing to pick up, after queuing the approach and the turn", 51, other_,
       nullptr, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(Start(k.action, k.target, k.extra), 0);
    EXPECT_EQ(Kinds(), k.kinds);
    EXPECT_EQ(c_->mind.plan.desire, kNoDesire);
    EXPECT_FALSE(c_->IsBusy());
  }
  // With an empty hand "EatFromContainer" starts and keeps its target as the object to use.
  EXPECT_EQ(Start(66, other_, nullptr), 1);
  EXPECT_EQ(c_->actions.objectToUse, other_);
}

// Each cast of the impressive spell stamps its entry's last use, so the next
// start prefers the known entry cast longest ago (a later one on a tie).
TEST_F(OwnBodyActionsTest, TheImpressiveSpellsTakeTurns) {
  GetGameData()->gameTurn = 100;
  // A creature that knows every magic type.
  for (int32_t t = 0; t < CreatureActionsKnownAbout::kMagicTypes; ++t) c_->mind.learning.known.Add(1, t);
  std::vector<int32_t> cast;
  for (int32_t i = 0; i < 5; ++i) {
    GetGameData()->gameTurn += 10;
    ASSERT_EQ(Start(40, other_, nullptr), 1);
    for (int32_t s = 0; s < c_->agenda.count; ++s)
      if (c_->agenda.slots[s].kind == kCast) cast.push_back(c_->agenda.slots[s].spell);
  }
  EXPECT_EQ(cast, (std::vector<int32_t>{24, 11, 16, 10, 24}));
  EXPECT_EQ(ImpressiveSpellLastUse(4), GetGameData()->gameTurn);
  EXPECT_EQ(ImpressiveSpellLastUse(0), 0) << "entry 14 is stamped only when no other is known";
}

// The faces that pick by the counter, and the mood face.
TEST(OwnBodyFaces, TheFacePicksByTheCounterAndTheMood) {
  struct Case {
    int32_t face;
    int32_t counter;
    float mood;
    int32_t expression;
    int32_t ms;
  } cases[] = {{kFace18Or17, 0, 0, 18, 2000}, {kFace18Or17, 3, 0, 17, 1000}, {kFace16Or25, 1, 0, 25, 1000},
               {kFace16Or22, 1, 0, 22, 1000}, {kFace22Or21Or25, 4, 0, 21, 1000}, {kFace22Or21Or25, 5, 0, 25, 800},
               {kFace19Or24, 1, 0, 24, 500},  {kFaceMood, 0, -0.5f, 20, 2000}, {kFaceMood, 1, 0.0f, 16, 2000},
               {17, 1, 0, 17, 2000}};
  for (const Case& k : cases) {
    int32_t e = -1, ms = -1;
    ASSERT_TRUE(CreatureFaceFor(k.face, 2000, k.counter, k.mood, &e, &ms)) << k.face;
    EXPECT_EQ(e, k.expression) << k.face << " at " << k.counter;
    EXPECT_EQ(ms, k.ms) << k.face << " at " << k.counter;
  }
  int32_t e = 0, ms = 0;
  EXPECT_FALSE(CreatureFaceFor(kFaceNone, 0, 0, 0.0f, &e, &ms));
}

// What the actions remember goes with the creature's saved record: the
// drinking place, the hill, the destination and the holds of each kind.
TEST_F(OwnBodyActionsTest, WhatTheActionsRememberIsSaved) {
  other_->Remove(true);
  c_->mind.drinkingPlace = MapCoords::FromCell(10, 12);
  c_->mind.rememberedPlace = MapCoords::FromCell(30, 31);
  ASSERT_EQ(Start(162, c_, nullptr), 1);  // GoHome: the destination is home
  c_->mind.holdCounts[22] = 2;
  c_->mind.holdCounts[kCreatureHoldKinds - 1] = 1;
  const MapCoords home = c_->homePoint;
  c_->StopAction(1, 1);
  const std::string bytes = Save(c_, "remember.sav");
  c_->Remove(true);
  std::string error;
  Creature* loaded = Load("remember.sav", &error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_TRUE(loaded->mind.drinkingPlace.Equals(MapCoords::FromCell(10, 12)));
  EXPECT_TRUE(loaded->mind.rememberedPlace.Equals(MapCoords::FromCell(30, 31)));
  EXPECT_TRUE(loaded->mind.destination.Equals(home));
  EXPECT_EQ(loaded->mind.holdCounts[22], 2);
  EXPECT_EQ(loaded->mind.holdCounts[kCreatureHoldKinds - 1], 1);
  EXPECT_EQ(Save(loaded, "again.sav"), bytes);
  loaded->Remove(true);
}

// "HoldObject" turns a thing over only the first two times the creature holds
// a thing of its kind; after that it only faces the camera and waits.
TEST_F(OwnBodyActionsTest, HoldingAKindTwiceIsEnoughToLearnIt) {
  std::vector<bool> turnedOver;
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(Start(64, other_, nullptr), 1);
    bool turned = false;
    for (int32_t s = 0; s < c_->agenda.count; ++s) turned = turned || c_->agenda.slots[s].kind == kSubActionHeldObjectAction;
    turnedOver.push_back(turned);
    const CreatureSubAction& wait = c_->agenda.slots[c_->agenda.count - 1];
    EXPECT_EQ(wait.kind, kWait);
    EXPECT_GE(wait.integer, 400);
    EXPECT_LE(wait.integer, 500);
  }
  EXPECT_EQ(turnedOver, (std::vector<bool>{true, true, false}));
}

// A hill row that finds neither hill nor land has the game's exploration
// table read from the land again: the land that rose since the table was
// made is the hill of the next start, where an unread table would keep the
// creature sitting where it stands for good.
TEST_F(OwnBodyActionsTest, AHillRowThatKnowsNoLandReadsTheLandAgain) {
  testsupport::AllSeaLand sea;
  SetLandscapeQuery(&sea);
  CreatureGlobalExplorationMap::Reset();
  (void)CreatureGlobalExplorationMap::Get();  // made while all is sea
  SetLandscapeQuery(&land_);
  const MapCoords none;
  c_->mind.rememberedPlace = none;
  const TW3DVector at = c_->body.position;
  ASSERT_EQ(Start(26, nullptr, nullptr), 1);  // GoToHillAndSit
  ASSERT_EQ(c_->agenda.count, 1);
  EXPECT_EQ(c_->agenda.slots[0].point.x, at.x) << "no hill or land known: it sits where it stands";
  EXPECT_TRUE(c_->mind.rememberedPlace.Equals(none));
  ASSERT_EQ(Start(26, nullptr, nullptr), 1);
  EXPECT_FALSE(c_->mind.rememberedPlace.Equals(none)) << "the land is known now";
  TW3DVector hill;
  c_->mind.rememberedPlace.ToWorld(&hill);
  EXPECT_EQ(c_->agenda.slots[0].point.x, hill.x);
}
