// The hand on the creature as the game state carries it: the reaction
// command plays on the body (the sender's machine too), the stroke value
// and the hard slap reach the creature, the interface's lock starts and ends
// the interaction (turned to the owner's camera, its action run on after);
// what the creature sees; its turn's checks of death,
// release and favourites; and the slaps and checks it saves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandrecord.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/state/commandrules.h"
#include "game/core/state/creaturecommands.h"
#include "game/player/interfacestatus.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

class CreatureHandTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    dispatcher_.SetRules(GameCommandRules(true));
    InstallCreatureCommands(dispatcher_);
  }
  CommandResult Reaction(Creature* c, int32_t animation, int32_t side, int32_t sender = 0) {
    CommandRecord r;
    r.SetCode(kCmdCreatureReaction);
    r.SetObject(c);
    r.SetInt32(16, animation);
    r.SetInt32(20, side);
    return dispatcher_.Dispatch(r, sender);
  }
  CommandResult Slap(int32_t length, int32_t grade, int32_t sender = 0) {
    CommandRecord r;
    r.SetCode(kCmdCreatureSlapped);
    uint8_t bytes[48] = {};
    for (int i = 0; i < 40; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    std::memcpy(bytes + 44, &grade, 4);
    r.SetByte(16, static_cast<uint8_t>(length));
    r.SetBlock(17, bytes, 48);
    return dispatcher_.Dispatch(r, sender);
  }
  // The body's turns: the creature's body steps as the living pass runs it.
  static void Turns(Creature* c, int n) {
    for (int i = 0; i < n; ++i) c->BodyTurn();
  }
  CommandDispatcher dispatcher_;
};

TEST_F(CreatureHandTest, AReactionCommandPlaysTheAnimationOnTheBodyOrChangesNothing) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  Turns(c, 40);  // out of its appearing
  ASSERT_EQ(c->body.moveState, kBodyStanding);
  struct Case {
    int32_t animation, side;
    bool plays;
  } const cases[] = {
      {165, 0, true},  {171, 1, true},   {154, 1, true},  // slaps and a stroke, either side
      {160, 0, false}, {-1, 0, false},   {232, 0, false},  // a slot without one, out of range
  };
  for (const Case& k : cases) {
    c->body.Reset(1, 1);
    c->body.SetMoveState(kBodyStanding);
    Reaction(c, k.animation, k.side);
    if (k.plays) {
      EXPECT_EQ(c->body.moveState, kBodyStateObjectRemove) << k.animation;
      EXPECT_EQ(c->body.currentAnim, k.animation);
      EXPECT_EQ(c->body.reverseAnim, k.side);
      // A one-shot: back to standing once played out (1000 ms).
      Turns(c, 12);
      EXPECT_EQ(c->body.moveState, kBodyStanding) << k.animation;
    } else {
      EXPECT_EQ(c->body.moveState, kBodyStanding) << k.animation;
    }
  }
  // It interrupts a walk where the body stands.
  ASSERT_EQ(c->body.WalkToPoint(CreatureWorldPoint(MapCoords::FromCell(80, 60)), 1.0f, 2.0f, 0), 4);
  Turns(c, 5);
  Reaction(c, 167, 0);
  EXPECT_EQ(c->body.moveState, kBodyStateObjectRemove);
  Turns(c, 20);
  EXPECT_FALSE(c->body.IsMoving());
}

TEST_F(CreatureHandTest, AHardSlapCostsTheSendersCreatureLifeDownToAFloorAndIsRecorded) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  c->SetLife(1.0f);
  Slap(48, 5);
  EXPECT_FLOAT_EQ(c->GetLife(), 0.99f);
  ASSERT_EQ(c->body.SlapRecords().size(), 1u);
  EXPECT_EQ(c->body.SlapRecords()[0].hit[0], 1);
  EXPECT_EQ(c->body.SlapRecords()[0].hit[39], 40);
  EXPECT_EQ(c->body.SlapRecords()[0].second, 5);
  c->SetLife(0.015f);
  Slap(48, 1);
  EXPECT_FLOAT_EQ(c->GetLife(), 0.01f);
  Slap(48, 1);
  EXPECT_FLOAT_EQ(c->GetLife(), 0.01f) << "never below the floor";
  // A short string and a sender without a creature change nothing.
  Slap(47, 1);
  Slap(48, 1, 1);
  EXPECT_EQ(c->body.SlapRecords().size(), 3u);
  // The record list keeps its first 1024.
  for (int i = 0; i < 1030; ++i) c->body.AddSlapRecord(c->body.SlapRecords()[0].hit, 0, i);
  EXPECT_EQ(c->body.SlapRecords().size(), CreatureBody::kBodySlapRecords);
}

TEST_F(CreatureHandTest, TheLockStartsTheInteractionOnlyWhereTheCreatureAllowsIt) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  Creature* stray = Make(MapCoords::FromCell(70, 60), -1);
  ASSERT_NE(stray, nullptr);
  EXPECT_EQ(c->CanSelectLock(nullptr), 1);
  EXPECT_EQ(stray->CanSelectLock(nullptr), 0) << "no owner";
  c->SetLocked(true);
  EXPECT_EQ(c->CanSelectLock(nullptr), 0) << "locked";
  c->SetLocked(false);
  c->mind.plan.action = kActionDie;
  c->agenda.current = 2;
  EXPECT_EQ(c->CanSelectLock(nullptr), 0) << "in its first steps of dying";
  c->agenda.current = 3;
  EXPECT_EQ(c->CanSelectLock(nullptr), 1);
  c->mind.plan.action = -1;
  c->agenda.current = 0;

  // The start: the creature turns (no owner's camera: to heading 0) and waits for its turn to show its desire.
  Turns(c, 40);  // out of its appearing
  c->body.heading = 1.0f;
  EXPECT_EQ(c->OnLock(nullptr), 1);
  EXPECT_EQ(c->handInteractState, 1);
  c->mapFlags = static_cast<uint16_t>(c->mapFlags | kCreatureInHandInteraction);
  for (int i = 0; i < 60 && c->handInteractState != 0; ++i) {
    c->Update();
    c->BodyTurn();
  }
  EXPECT_EQ(c->handInteractState, 0) << "the desire shown once the turn is done";
  EXPECT_LT(std::fabs(c->body.heading), 0.8f) << "turned towards heading 0";
  EXPECT_EQ(c->body.poseFrozen, 1);
  // Ready to end when looking straight, standing and showing no face.
  c->body.faceExpression = 3;
  EXPECT_EQ(c->CheckBodyState(), 0);
  c->body.faceExpression = 0;
  c->body.lookRelativeHeading = 0.0f;
  c->body.lookRelativePitch = 0.0f;
  EXPECT_EQ(c->CheckBodyState(), 1);
  EXPECT_EQ(c->OnUnlock(nullptr), 1);
  EXPECT_EQ(c->body.poseFrozen, 0);
}

TEST_F(CreatureHandTest, SightCoversAThirdOfTheCircleEitherSideAndTheOwnCell) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  c->body.heading = 0.0f;  // facing -z
  const MapCoords at = c->position;
  auto offset = [&](float dx, float dz) {
    return MapCoords(at.x + static_cast<int32_t>(dx * 6553.6f), at.z + static_cast<int32_t>(dz * 6553.6f), 0.0f);
  };
  struct Case {
    float dx, dz;
    int sees, facing4;
  } const cases[] = {
      {0.0f, -50.0f, 1, 1},    // straight ahead
      {50.0f, 0.0f, 1, 0},     // a quarter turn aside
      {40.0f, 20.0f, 1, 0},    // about 117 degrees, still within 683 of 2048
      {40.0f, 30.0f, 0, 0},    // about 127 degrees, past it
      {10.0f, 50.0f, 0, 0},    // nearly behind
      {0.0f, 50.0f, 0, 0},     // behind
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c->CanSeePosition(offset(k.dx, k.dz)), k.sees) << k.dx << "," << k.dz;
    EXPECT_EQ(c->IsFacingPosition(offset(k.dx, k.dz), 4), k.facing4) << k.dx << "," << k.dz;
  }
  // Behind, in its own cell: seen whatever the heading.
  EXPECT_EQ(c->CanSeePosition(offset(0.0f, 0.01f)), 1);
  // Near enough: within 10, or within 50 times the thing's display height.
  Creature* other = Make(MapCoords(at.x + static_cast<int32_t>(9.0f * 6553.6f), at.z, 0.0f), -1);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(c->IsObjectNearEnough(other), 1);
  EXPECT_EQ(c->IsObjectNearEnough(nullptr), 0);
}

TEST_F(CreatureHandTest, DeathByStateComesFromStageFiveInTheOrderLifeEnergyExhaustion) {
  struct Case {
    int32_t stage;
    float life, energy, exhaustion;
    int32_t cause;
  } const cases[] = {
      {4, 0.0f, 1.0f, 0.0f, 0},  // too young
      {5, 0.0f, 0.0f, 1.0f, 3},
      {5, 0.5f, 0.0f, 1.0f, 1},
      {5, 0.5f, 0.5f, 1.0f, 5},
      {5, 0.5f, 0.5f, 0.5f, 0},
  };
  for (const Case& k : cases) {
    Creature* c = Make(kField, 0);
    ASSERT_NE(c, nullptr);
    c->developmentStage = k.stage;
    c->SetLife(k.life);
    c->physique.energy = k.energy;
    c->physique.exhaustion = k.exhaustion;
    c->CheckDeath();
    EXPECT_EQ(c->checks.lastDeathCause, k.cause) << k.stage << " " << k.life;
    EXPECT_EQ(c->CurrentAction() == kActionDie, k.cause != 0);
    c->Remove(true);
  }
}

TEST_F(CreatureHandTest, TheReleaseCountsOnlyWhileNothingHoldsItAndThePercentTextWaits) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  c->holdSwitch = 1;
  c->mind.forced = 1;
  for (int i = 0; i < 200; ++i) c->CheckRelease();
  EXPECT_EQ(c->mind.forced, 1);
  c->holdSwitch = 0;
  for (int i = 0; i < 150; ++i) c->CheckRelease();
  EXPECT_EQ(c->mind.forced, 1);
  c->CheckRelease();
  EXPECT_EQ(c->mind.forced, 0) << "the 151st turn releases";
  EXPECT_EQ(c->releaseCounter, 0);

  EXPECT_EQ(c->ShowPercentText(0.5f), 1);
  EXPECT_EQ(c->ShowPercentText(0.6f), 0) << "within 100 turns";
  game_->data.gameTurn += 100;
  EXPECT_EQ(c->ShowPercentText(0.6f), 1);
}

TEST_F(CreatureHandTest, KillsAreCountedByTheVictimsKind) {
  Creature* c = Make(kField, 0);
  Creature* victim = Make(MapCoords::FromCell(70, 60), -1);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(victim, nullptr);
  EXPECT_EQ(c->CountKill(victim), 0);
  EXPECT_EQ(c->statistics[kStatCreaturesKilled], 1);
  EXPECT_NE(c->CountKill(c->body.heldObject), 0) << "nothing";
  EXPECT_EQ(c->statistics[kStatPeopleKilled] + c->statistics[kStatAnimalsKilled], 0);
}

TEST_F(CreatureHandTest, SlapsAndChecksSurviveASaveAndLoad) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  Slap(48, 6);
  Slap(48, 2);
  c->checks.favourites.push_back({0.5f, 82, 3});
  c->checks.fireResponse = 1;
  c->checks.favouritesTurn = 77;
  const std::string bytes = Save(c, "hand.sav");
  c->Remove(true);
  std::string error;
  Creature* loaded = Load("hand.sav", &error);
  ASSERT_NE(loaded, nullptr) << error;
  ASSERT_EQ(loaded->body.SlapRecords().size(), 2u);
  EXPECT_EQ(loaded->body.SlapRecords()[1].second, 2);
  ASSERT_EQ(loaded->checks.favourites.size(), 1u);
  EXPECT_EQ(loaded->checks.favourites[0].action, 82);
  EXPECT_EQ(loaded->checks.fireResponse, 1);
  EXPECT_EQ(loaded->checks.favouritesTurn, 77);
  EXPECT_EQ(Save(loaded, "again.sav"), bytes);
  loaded->Remove(true);
}

}  // namespace

namespace {

TEST_F(CreatureHandTest, TheQueriesAnswerByTheBodysAnimationScaleAndHome) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  struct Kind {
    int32_t animation, kind;
  } const kinds[] = {{106, 9}, {111, 4}, {123, 0}, {125, 3}, {130, 5}, {131, 3}, {136, 5}, {139, 2},
                     {141, 10}, {143, 1}, {181, 6}, {186, 7}, {193, 8}, {0, 10}};
  for (const Kind& k : kinds) {
    c->body.currentAnim = k.animation;
    EXPECT_EQ(c->GetFightMoveKind(), k.kind) << k.animation;
  }
  struct Size {
    float scale, factor;
  } const sizes[] = {{0.5f, 1.0f}, {1.0f, 1.0f}, {2.5f, 2.5f}, {4.0f, 4.0f}};
  for (const Size& k : sizes) {
    c->body.userSize = k.scale;
    EXPECT_FLOAT_EQ(c->GetSizeFactor(), k.factor) << k.scale;
  }
  c->body.userSize = 5.0f;
  EXPECT_FLOAT_EQ(c->GetSizeFactor(), 4.0f) << "as at 4";
  c->body.userSize = 1.0f;
  EXPECT_EQ(Creature::TestAbove51(51), 0);
  EXPECT_EQ(Creature::TestAbove51(52), 1);
  EXPECT_EQ(c->IsFarFromHomePoint(), 1) << "made in the field, its home the pen";
  c->homePoint = c->position;
  EXPECT_EQ(c->IsFarFromHomePoint(), 0);
  c->homeBuildStage = 6;
  EXPECT_EQ(c->IsHomeFinished(), 0);
  c->homeBuildStage = 7;
  EXPECT_EQ(c->IsHomeFinished(), 1);
  // The walk's time limit: twice the distance plus 5 seconds.
  TW3DVector ahead = c->body.position;
  ahead.x += 100.0f;
  EXPECT_EQ(c->WalkTimeLimit(ahead), 5200);
  c->WalkToPosition(nullptr, ahead, 5.0f, 3.0f);
  EXPECT_EQ(c->walkLimitMs, 5200);
  EXPECT_EQ(c->walkPoint.x, static_cast<int32_t>(ahead.x * 6553.6f));
  // The scripts' fight queue: a plain strike of each band, a block, a spell
  // move and a direct animation; only the three bands count as strikes.
  c->SetFightControl(kFightControlPlayer);
  EXPECT_EQ(c->GetFightControl(), kFightControlPlayer);
  for (int32_t move : {kFightMoveHigh, kFightMoveMiddle, kFightMoveBlock, kFightMoveLow}) c->QueueFightMove(move);
  c->QueueFightSpellMove(7);
  c->QueueFightDirectMove(125);
  EXPECT_EQ(c->body.fight.queueCount, 6);
  EXPECT_EQ(c->body.fight.queue[4], 7 | kFightMoveSpell);
  EXPECT_EQ(c->body.fight.queue[5], 125 | kFightMoveDirect);
  EXPECT_EQ(c->CountQueuedStrikes(), 3);
}

}  // namespace

namespace {

TEST_F(CreatureHandTest, AMarkIsStoredWithItsKindAndTheOldestGivesWayWhenFull) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  CreatureBody& b = c->body;
  // u 0x12, v 0x34, slot 0x80 (texture 2) with stray age bits, cell 0x5A.
  const int32_t first = b.AddMark(0x5AFF3412u, 3, 13);
  ASSERT_EQ(first, 0);
  EXPECT_EQ(b.marks.other[0], 0xEBC03412u) << "0xC0 | 5 << 3 | 3 on top, age 0, slot kept";
  while (b.marks.otherCount < kBodyMarks) b.AddMark(0x00000101u, 1, 0);
  // Ages 0 everywhere: the first mark gives way; then the first of the oldest.
  EXPECT_EQ(b.AddMark(0x00000202u, 2, 0), 0);
  b.marks.other[10] |= 5u << 16;
  b.marks.other[20] |= 5u << 16;
  b.marks.other[30] |= 3u << 16;
  EXPECT_EQ(b.AddMark(0x00000303u, 2, 0), 10);
  EXPECT_EQ(b.marks.otherCount, static_cast<uint32_t>(kBodyMarks)) << "never past 1024";
}

}  // namespace

// The hand resting on the creature: it turns to face its owner's camera
// (the heading to the camera's eye), shows its desire once the turn is done
// and holds that pose while the hand rests; once the hand lets it go its
// own action runs on from where it was.
TEST_F(CreatureHandTest, AHandRestTurnsItToItsOwnersCameraAndItsActionRunsOnAfter) {
  // At home by its temple's pen, where its nursery keeps it.
  MapCoords pen;
  ASSERT_TRUE(TempleCreaturePoint(game_->temples.Of(0), &pen));
  Creature* c = Make(pen, 0);
  ASSERT_NE(c, nullptr);
  Turns(c, 40);  // out of its appearing
  ASSERT_EQ(c->ForceAction(0, c, kActionBeIdle, c, nullptr, 1, 1), 1);
  for (int i = 0; i < 3; ++i) {
    c->Update();
    c->BodyTurn();
  }
  GInterfaceStatus* status = game_->players[0].GetActiveInterfaceStatus();
  ASSERT_NE(status, nullptr);
  const TW3DVector eye{c->body.position.x - 50.0f, c->body.position.y + 30.0f, c->body.position.z + 20.0f};
  status->SetCamera(eye, c->body.position);
  const float toCamera = TW3DVector{eye.x - c->body.position.x, 0.0f, eye.z - c->body.position.z}.GetHeading();
  const int32_t aged = c->physique.turnsUpdated;

  EXPECT_EQ(c->OnLock(status), 1);
  c->mapFlags = static_cast<uint16_t>(c->mapFlags | kCreatureInHandInteraction);
  int turns = 0;
  for (; turns < 60 && c->handInteractState != 0; ++turns) {
    c->Update();
    c->BodyTurn();
  }
  ASSERT_EQ(c->handInteractState, 0) << "the desire shown once the turn is done";
  EXPECT_NEAR(std::remainder(c->body.heading - toCamera, 6.2831853f), 0.0f, 0.0001f) << turns << " turns";
  EXPECT_EQ(c->body.poseFrozen, 1);
  // Resting on: the pose stays, the creature neither ages nor acts.
  const std::vector<TW3DMatrix> held = c->body.GetBoneMatrices();
  for (int i = 0; i < 30; ++i) {
    c->Update();
    c->BodyTurn();
  }
  EXPECT_EQ(c->physique.turnsUpdated, aged);
  ASSERT_EQ(c->body.GetBoneMatrices().size(), held.size());
  EXPECT_EQ(std::memcmp(c->body.GetBoneMatrices().data(), held.data(), held.size() * sizeof(TW3DMatrix)), 0);

  c->mapFlags = static_cast<uint16_t>(c->mapFlags & ~kCreatureInHandInteraction);
  EXPECT_EQ(c->OnUnlock(status), 1);
  EXPECT_EQ(c->body.poseFrozen, 0);
  c->Update();
  c->BodyTurn();
  EXPECT_EQ(c->actions.restartPending, 0);
  EXPECT_EQ(c->CurrentAction(), kActionBeIdle) << "the same action runs again";
  EXPECT_EQ(c->physique.turnsUpdated, aged + 1);
}
