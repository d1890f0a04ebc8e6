// Creature fights: two bodies fighting it out turn by turn to a result,
// the fight health the life's changes move, the winner's choice, the move
// queue and its limits, the blows a block softens, the effects a creature
// turns away or takes, the looks, the impacts and catches of thrown things,
// the hand's gifts, the fight command and its refusals, and the fight state
// a save keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandrecord.h"
#include "game/core/state/commandrules.h"
#include "game/core/state/creaturecommands.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/standins/nohelp.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creaturefight.h"
#include "game/world/features/arena.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/rocks/rock.h"
#include "game/world/things/physicsobject.h"
#include "game/core/balance/inforecords_world.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

class CreatureFightTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    dispatcher_.SetRules(GameCommandRules(false));
    InstallCreatureCommands(dispatcher_);
    // The creatures' kind feels every effect in full.
    for (int32_t i = 0; i < 7; ++i)
      static_cast<GObjectInfo*>(CreatureKindRecord(2))->own.SetF32(GObjectInfo::kEffectFactors + 4 * i, 1.0f);
  }
  // Two creatures of players 0 and 1 a few units apart, out of their
  // appearing (the pair made before goes first).
  void MakePair() {
    for (Creature** c : {&a_, &b_})
      if (*c != nullptr) {
        (*c)->Remove(true);
        *c = nullptr;
      }
    a_ = Make(kField, 0);
    MapCoords near = kField;
    near.z += static_cast<int32_t>(kCreatureMapUnitsPerWorldUnit * 4.0f);
    b_ = Make(near, 1);
    ASSERT_NE(a_, nullptr);
    ASSERT_NE(b_, nullptr);
    Turns(60);
  }
  void Turns(int n) {
    for (int i = 0; i < n; ++i) {
      if (a_ != nullptr) a_->BodyTurn();
      if (b_ != nullptr) b_->BodyTurn();
    }
  }
  // Both bodies in the fight against each other in the arena between them.
  void StartBodies(int32_t control) {
    CreatureMarkFightStart(*a_);
    EXPECT_EQ(a_->fightStartMarks[0], 1);
    for (Creature* c : {a_, b_}) {
      CreatureSetFightStance(*c);
      CreaturePrepareFighter(*c);
      c->body.fight.control = control;
    }
    const TW3DVector mid{(a_->body.position.x + b_->body.position.x) * 0.5f, 0.0f,
                         (a_->body.position.z + b_->body.position.z) * 0.5f};
    const float radius = GArena::GetFightRadius(a_, b_);
    ASSERT_EQ(a_->body.StartFight(&b_->body, mid, radius), 1);
    ASSERT_EQ(b_->body.StartFight(&a_->body, mid, radius), 1);
  }
  CommandResult Toggle(GameThing* thing, int32_t sender) {
    CommandRecord r;
    r.SetCode(kCmdToggleFight);
    r.SetObject(thing);
    return dispatcher_.Dispatch(r, sender);
  }
  CommandDispatcher dispatcher_;
  Creature* a_ = nullptr;
  Creature* b_ = nullptr;
};

TEST_F(CreatureFightTest, TwoComputerCreaturesFightTurnByTurnUntilOneDiesAndTheOtherWins) {
  MakePair();
  StartBodies(kFightControlComputer);
  EXPECT_EQ(a_->IsFighting(), 1);
  EXPECT_EQ(b_->IsFighting(), 1);
  bool struck = false, hurt = false;
  int turns = 0;
  for (; turns < 6000 && a_->fightOver == 0 && b_->fightOver == 0; ++turns) {
    Turns(1);
    struck = struck || a_->body.fightMove != 0 || b_->body.fightMove != 0;
    hurt = hurt || a_->body.fight.health < 1.0f || b_->body.fight.health < 1.0f;
  }
  ASSERT_TRUE(a_->fightOver != 0 && b_->fightOver != 0) << "no result after " << turns << " turns";
  EXPECT_TRUE(struck);
  EXPECT_TRUE(hurt);
  Creature* winner = a_->dying != 0 ? b_ : a_;
  Creature* loser = winner == a_ ? b_ : a_;
  EXPECT_EQ(loser->dying, 1);
  EXPECT_EQ(winner->dying, 0);
  EXPECT_EQ(winner->battlesWon, 1);
  EXPECT_EQ(loser->battlesWon, 0);
  EXPECT_LE(loser->body.fight.health, 0.0f);
  EXPECT_GT(winner->body.fight.health, 0.0f);
  EXPECT_TRUE(winner->CurrentAction() == kActionShowImpressive || winner->CurrentAction() == kActionPoo);
  EXPECT_EQ(loser->CurrentAction(), kActionDie);
  // Both bodies leave the fight.
  Turns(200);
  EXPECT_EQ(a_->IsFighting(), 0);
  EXPECT_EQ(b_->IsFighting(), 0);
}

TEST_F(CreatureFightTest, AFightRunTwiceFromTheSameStartEndsInTheSameState) {
  struct Outcome {
    int32_t turns = 0, aWon = 0, wounds = 0;
    float aHealth = 0, bHealth = 0, ax = 0, bz = 0;
  };
  auto run = [&]() {
    MakePair();
    StartBodies(kFightControlComputer);
    Outcome o;
    while (o.turns < 6000 && a_->fightOver == 0) {
      Turns(1);
      ++o.turns;
    }
    o.aWon = a_->battlesWon;
    o.wounds = a_->body.woundCount + b_->body.woundCount;
    o.aHealth = a_->body.fight.health;
    o.bHealth = b_->body.fight.health;
    o.ax = a_->body.position.x;
    o.bz = b_->body.position.z;
    return o;
  };
  game_->data.syncSeed = 1234;
  const Outcome first = run();
  game_->data.syncSeed = 1234;
  const Outcome second = run();
  EXPECT_EQ(first.turns, second.turns);
  EXPECT_EQ(first.aWon, second.aWon);
  EXPECT_EQ(first.wounds, second.wounds);
  EXPECT_EQ(first.aHealth, second.aHealth);
  EXPECT_EQ(first.bHealth, second.bHealth);
  EXPECT_EQ(first.ax, second.ax);
  EXPECT_EQ(first.bz, second.bz);
}

TEST_F(CreatureFightTest, AReductionThatReachesZeroEndsTheFightAndOnlyThatOne) {
  struct Case {
    float health, amount;
    bool ends;
  } const cases[] = {{0.5f, 0.5f, true}, {0.5f, 0.4999f, false}, {0.2f, 0.7f, true}};
  for (const Case& k : cases) {
    MakePair();
    StartBodies(kFightControlComputer);
    a_->body.fight.health = k.health;
    a_->SetLife(1.0f);
    a_->ReduceLife(k.amount, nullptr);
    EXPECT_EQ(a_->fightOver != 0, k.ends) << k.amount;
    EXPECT_EQ(b_->battlesWon, k.ends ? 1 : 0) << k.amount;
    EXPECT_GE(a_->body.fight.health, 0.0f);
    // The object's life goes down as well (and by the fight's toll when it ends).
    if (k.ends)
      EXPECT_LE(a_->GetLife(), 1.0f - k.amount + 1e-6f);
    else
      EXPECT_NEAR(a_->GetLife(), 1.0f - k.amount, 1e-6f);
  }
}

TEST_F(CreatureFightTest, WithoutAPartnerOnlyTheLifeChangesAndAddLifeStopsAtOne) {
  MakePair();
  a_->SetLife(0.8f);
  a_->body.fight.health = 0.3f;
  a_->ReduceLife(0.5f, nullptr);
  EXPECT_FLOAT_EQ(a_->body.fight.health, 0.3f);
  EXPECT_NEAR(a_->GetLife(), 0.3f, 1e-6f);
  EXPECT_EQ(a_->fightOver, 0);
  StartBodies(kFightControlComputer);
  a_->body.fight.health = 0.95f;
  a_->AddLife(0.5f);
  EXPECT_FLOAT_EQ(a_->body.fight.health, 1.0f);
}

TEST_F(CreatureFightTest, TheWinnerPoosBelowAlignmentWeightMinusAHalfAndShowsOffFromItUp) {
  struct Case {
    float weight;
    int32_t action;
  } const cases[] = {{-0.5f, kActionShowImpressive}, {-0.5001f, kActionPoo}, {0.9f, kActionShowImpressive},
                     {-1.0f, kActionPoo}};
  for (const Case& k : cases) {
    EXPECT_EQ(CreatureWinnerAction(k.weight), k.action) << k.weight;
    MakePair();
    StartBodies(kFightControlComputer);
    b_->body.morphWeightA = k.weight;
    a_->body.fight.health = 0.1f;
    a_->ReduceLife(0.2f, nullptr);
    EXPECT_EQ(b_->CurrentAction(), k.action) << k.weight;
    EXPECT_EQ(b_->mind.forced, 1);
    EXPECT_EQ(b_->fightOver, 1);
  }
}

TEST_F(CreatureFightTest, TheQueueDropsAThirteenthMoveAndABlockEndsAHeldBlock) {
  MakePair();
  StartBodies(kFightControlPlayer);
  CreatureBody& body = a_->body;
  // Out of the ready stance nothing is performed: the moves stay queued.
  body.SetMoveState(kBodyStateFightStart);
  for (int i = 0; i < kFightQueueMost; ++i) body.QueueFightMove(kFightMoveMiddle, false);
  ASSERT_EQ(body.fight.queueCount, kFightQueueMost);
  const auto before = body.fight.queue;
  body.QueueFightMove(kFightMoveHigh, false);
  EXPECT_EQ(body.fight.queueCount, kFightQueueMost);
  EXPECT_EQ(body.fight.queue, before);
  EXPECT_EQ(body.fight.plainMoveQueued, 0);
  // Cutting the queue leaves the new move alone.
  body.QueueFightMove(kFightMoveBlock, true);
  EXPECT_EQ(body.fight.queueCount, 1);
  EXPECT_EQ(body.fight.queueHold[0], 0);
  // A block queued while the body holds a block ends it and leaves the queue.
  body.fight.queueCount = 0;
  body.SetMoveState(kBodyStateBlockHold);
  body.QueueFightMove(kFightMoveBlock, false);
  EXPECT_EQ(body.moveState, kBodyStateBlockEnd);
  EXPECT_EQ(body.fight.queueCount, 0);
  // The player's queueing takes the body back from the computer.
  body.fight.control = kFightControlComputer;
  body.SetMoveState(kBodyStateFightStart);
  body.QueueFightMove(kFightMoveDirect + 137, false);
  EXPECT_EQ(body.fight.control, kFightControlPlayer);
  EXPECT_EQ(body.fightMoveTimer, kFightMoveTimerMs);
}

TEST_F(CreatureFightTest, AHitDropsAPlainAttackStillWaitingButKeepsABlock) {
  MakePair();
  StartBodies(kFightControlPlayer);
  CreatureBody& body = a_->body;
  body.SetMoveState(kBodyStateFightStart);
  body.QueueFightMove(kFightMoveBlock, false);
  body.QueueFightMove(kFightMoveLow, false);
  ASSERT_EQ(body.fight.queueCount, 2);
  ASSERT_EQ(body.fight.plainMoveQueued, 1);
  body.OnFightHit(1, 1.0f, b_);
  EXPECT_EQ(body.fight.queueCount, 1);
  EXPECT_EQ(body.fight.queue[0], kFightMoveBlock);
  body.OnFightHit(1, 1.0f, b_);
  EXPECT_EQ(body.fight.queueCount, 1) << "a block stays queued";
  // The hold time of a waiting attack is capped.
  body.QueueFightMove(kFightMoveHigh, false);
  body.SetLastMoveHold(5000);
  EXPECT_EQ(body.fight.queueHold[1], kFightHoldMost);
  EXPECT_EQ(body.fight.plainMoveQueued, 0);
}

TEST_F(CreatureFightTest, QueueingTowardsAPointPicksTheStepOfItsDirection) {
  MakePair();
  StartBodies(kFightControlPlayer);
  CreatureBody& body = a_->body;
  body.SetMoveState(kBodyStateFightStart);
  body.heading = 0.0f;  // facing -z
  const TW3DVector p = body.position;
  struct Case {
    float dx, dz;
    int32_t step;
  } const cases[] = {{0.0f, -5.0f, 137}, {0.0f, 5.0f, 138}, {-5.0f, 0.0f, 139}, {5.0f, 0.0f, 140}, {3.0f, -3.0f, 140}};
  for (const Case& k : cases) {
    EXPECT_EQ(body.QueueFightMoveTowards(TW3DVector{p.x + k.dx, p.y, p.z + k.dz}, true), 1);
    EXPECT_EQ(body.fight.queue[0], kFightMoveDirect + k.step) << k.dx << "," << k.dz;
  }
}

TEST_F(CreatureFightTest, ABlockSoftensABlowToATenthAndAFightBlowNeverLowersFightHealth) {
  MakePair();
  StartBodies(kFightControlComputer);
  auto blowLoss = [&](bool blocking) {
    a_->body.fight.health = 1.0f;
    a_->body.SetMoveState(blocking ? kBodyStateBlockHold : kBodyStateFightReady);
    EffectValues blow(kEffectDamage2, 0.2f, b_, 0.0f, nullptr);
    EXPECT_FLOAT_EQ(a_->ApplyEffect(blow), 1.0f) << "a fight's effect answers 1";
    return 1.0f - a_->body.fight.health;
  };
  const float open = blowLoss(false);
  const float blocked = blowLoss(true);
  ASSERT_GT(open, 0.0f);
  EXPECT_NEAR(blocked, open * 0.1f, 1e-6f);
  // A blow of the fight itself is counted by the fight, not again here.
  a_->body.fight.health = 0.6f;
  game_->data.gameTurn = 77;
  EXPECT_FLOAT_EQ(a_->TakeFightHit(0, 5.0f, b_), 1.0f);
  EXPECT_FLOAT_EQ(a_->body.fight.health, 0.6f);
  EXPECT_EQ(a_->lastFightHitTurn, 77);
}

TEST_F(CreatureFightTest, DuringAFightOnlyTheCreatureItselfAndItsOwnerMayDoItGood) {
  MakePair();
  StartBodies(kFightControlComputer);
  a_->SetLife(0.5f);
  a_->body.fight.health = 0.5f;
  EffectValues enemy(kEffectHealing, 0.3f, &game_->players[1], 0.0f, nullptr);
  EXPECT_FLOAT_EQ(a_->ApplyEffect(enemy), 0.0f);
  EXPECT_FLOAT_EQ(a_->body.fight.health, 0.5f);
  EffectValues owner(kEffectHealing, 0.8f, &game_->players[0], 0.0f, nullptr);
  EXPECT_FLOAT_EQ(a_->ApplyEffect(owner), 1.0f);
  EXPECT_FLOAT_EQ(a_->body.fight.health, 1.0f);
  EXPECT_FLOAT_EQ(a_->GetLife(), 0.5f) << "a fight's effects leave the object's life";
  // Its own harm is turned away, in a fight or not.
  EffectValues own(kEffectDamage, 0.5f, a_, 0.0f, nullptr);
  EXPECT_FLOAT_EQ(a_->ApplyEffect(own), 0.0f);
  EXPECT_FLOAT_EQ(a_->body.fight.health, 1.0f);
}

TEST_F(CreatureFightTest, OutsideAFightAHarmRaisesTheHurtDesiresUnlessTheOwnerCausedIt) {
  MakePair();
  a_->SetLife(1.0f);
  a_->mind.desires.value[18] = 0.1f;
  a_->mind.desires.value[9] = 0.95f;
  EffectValues blow(kEffectDamage, 0.2f, &game_->players[1], 0.0f, nullptr);
  a_->ApplyEffect(blow);
  const float a = a_->GetEffectDamage(blow);
  ASSERT_GT(a, 0.0f);
  EXPECT_NEAR(a_->mind.desires.value[18], 0.1f + a, 1e-6f);
  EXPECT_FLOAT_EQ(a_->mind.desires.value[9], std::fmin(0.95f + a, 1.0f));
  EXPECT_LT(a_->GetLife(), 1.0f);
  const int wounds = a_->body.woundCount;
  EXPECT_EQ(wounds, 1) << "a blow (value 0 below value 1) always wounds where it hit";
  EffectValues fromOwner(kEffectDamage, 0.2f, &game_->players[0], 0.0f, nullptr);
  const float d18 = a_->mind.desires.value[18];
  a_->ApplyEffect(fromOwner);
  EXPECT_FLOAT_EQ(a_->mind.desires.value[18], d18);
}

TEST_F(CreatureFightTest, AnAttackingCreatureChangesTheAttitudeOnceIn600Turns) {
  MakePair();
  Creature* c = Make(MapCoords::FromCell(62, 60), -1);
  ASSERT_NE(c, nullptr);
  AlignmentInfoTable()[2].own.SetF32(8, 0.5f);
  auto attack = [&](Creature* by, int32_t turn) {
    game_->data.gameTurn = turn;
    EffectValues blow(kEffectDamage2, 0.1f, by, 0.0f, nullptr);
    a_->ApplyEffect(blow);
  };
  auto regard = [&](const Creature* of) {
    const CreatureAttitude* record = a_->mind.attitudes.Find(of);
    return record != nullptr ? record->regard : 0.0f;
  };
  attack(b_, 1000);
  const float first = regard(b_);
  EXPECT_NE(first, 0.0f);
  attack(c, 1300);
  EXPECT_EQ(regard(c), 0.0f) << "within 600 turns nobody changes it";
  EXPECT_EQ(regard(b_), first);
  attack(c, 1601);
  EXPECT_NE(regard(c), 0.0f);
  EXPECT_EQ(regard(b_), first);
  EXPECT_EQ(a_->lastAttackedTurn, 1601);
  AlignmentInfoTable()[2].own.SetF32(8, 0.0f);
}

TEST_F(CreatureFightTest, SizeSoftensFourOfTheSevenEffectsAndTheLooksMoveSlowly) {
  MakePair();
  float plain[7], factors[7];
  a_->body.SetScale(1.0f);
  a_->Object::GetEffectFactors(plain);
  a_->body.userSize = 0.0f;
  a_->GetEffectFactors(factors);
  for (int i = 0; i < 7; ++i) {
    const bool softened = i == 0 || i == 1 || i == 2 || i == 4;
    EXPECT_FLOAT_EQ(factors[i], softened ? plain[i] / 1.0015f : plain[i]) << i;
  }
  a_->body.SetScale(1.0f);
  a_->physique.fatness = 1.0f;
  a_->physique.displayedFatness = 0.5f;
  float last = a_->body.morphWeightB;
  int calls = 0;
  while (a_->body.morphWeightB < 1.0f && calls < 100) {
    a_->UpdateMorphWeights();
    EXPECT_LE(a_->body.morphWeightB - last, 0.02f + 1e-5f);
    last = a_->body.morphWeightB;
    ++calls;
  }
  EXPECT_NEAR(calls, 50, 1);
  a_->alignment.value = -3.0f;
  a_->UpdateMorphWeights();
  EXPECT_FLOAT_EQ(a_->body.morphWeightA, -1.0f);
  EXPECT_FLOAT_EQ(a_->body.morphWeightB, 1.0f) << "fatness reached: nothing moves";
}

TEST_F(CreatureFightTest, TheFightCommandWorksOnlyForTheSendersOwnCreature) {
  MakePair();
  Creature* stray = Make(MapCoords::FromCell(90, 90), -1);
  ASSERT_NE(stray, nullptr);
  // Another player's creature, a creature of nobody and a thing that is no
  // creature are all refused: nothing is learnt or started.
  Toggle(b_, 0);
  Toggle(stray, 0);
  EXPECT_EQ(Toggle(&game_->players[1], 0), CommandResult::Refused);
  for (Creature* c : {a_, b_, stray}) EXPECT_EQ(c->mind.learning.known.Count(1), 0);
  EXPECT_EQ(CreatureFightCommandFlag(), 0);
  // The owner's command teaches both creatures everything and forces the fight.
  Toggle(a_, 0);
  EXPECT_EQ(a_->mind.learning.known.Count(1), 42);
  EXPECT_EQ(a_->mind.learning.known.Count(0), 6);
  EXPECT_TRUE(CreatureKnowsMagic(*a_, 41));
  EXPECT_EQ(b_->mind.learning.known.Count(1), 42) << "the nearest other creature";
  EXPECT_EQ(stray->mind.learning.known.Count(1), 0);
  EXPECT_EQ(CreatureFightCommandFlag(), 1);
  EXPECT_EQ(a_->CurrentAction(), kActionFight);
  EXPECT_EQ(a_->mind.forced, 1);
  // While fighting the command aborts the fight, however far the other is.
  StartBodies(kFightControlComputer);
  b_->body.position.x += 500.0f;
  Toggle(a_, 0);
  EXPECT_EQ(a_->body.finishRequested, 1);
}

TEST_F(CreatureFightTest, AThingThrownHardAtTheCreatureHurtsItAndAWeakHitOnlyPushes) {
  MakePair();
  const float mass = a_->GetMass();
  EXPECT_FLOAT_EQ(a_->GetImpactFactor(mass * 9.81f * 20.0f), 0.2f);
  EXPECT_FLOAT_EQ(a_->GetImpactFactor(mass * 9.81f * 500.0f), 1.0f) << "capped at 100";
  EXPECT_FLOAT_EQ(a_->GetImpactFactor(std::nanf("")), 1.0f);
  // The other creature flies into it (no toy of the throwing games).
  HandThrowRecord owner;
  owner.player = &game_->players[0];
  PhysicsObject hit;
  hit.object = b_;
  hit.thrower = &owner;
  struct Case {
    float factor;
    bool harms;
  } const cases[] = {{0.3f, true}, {0.005f, false}, {0.0051f, true}};
  for (const Case& k : cases) {
    a_->mind.desires.value[18] = 0.2f;
    a_->mind.desires.value[9] = 0.2f;
    hit.impactSpeed = k.factor * 100.0f * mass * 9.81f;
    a_->HitBy(&hit, 0);
    const float a = a_->GetImpactFactor(hit.impactSpeed);
    // The impact raises the hurt desires by the factor; the owner's own
    // throw leaves the effect's own rise out.
    EXPECT_NEAR(a_->mind.desires.value[18], k.harms ? 0.2f + a : 0.2f, 1e-5f) << k.factor;
    EXPECT_NEAR(a_->mind.desires.value[9], k.harms ? 0.2f + a : 0.2f, 1e-5f) << k.factor;
  }
  // The owner's hit is noted by the mind as feedback of minus the factor
  // (its mood and attitude to the player) while the creature goes on with
  // what it does; another player's hit notes nothing.
  struct Hit {
    int32_t thrower;
    bool noted;
  } const hits[] = {{0, true}, {1, false}};
  for (const Hit& h : hits) {
    owner.player = &game_->players[h.thrower];
    ASSERT_EQ(a_->StartPlan(CreaturePlan(0, kActionBeIdle, a_, a_, nullptr, 1.0f), 1, 1), 1);
    ASSERT_TRUE(a_->IsBusy());
    CreatureLearning& mind = a_->mind.learning;
    mind.moodFeedbackLevel = 0.2f;
    mind.smoothedFeedback = 0.5f;
    mind.moodLastFeedback = 0.0f;
    hit.impactSpeed = 0.3f * 100.0f * mass * 9.81f;
    a_->HitBy(&hit, 0);
    const float a = a_->GetImpactFactor(hit.impactSpeed);
    EXPECT_EQ(a_->CurrentAction(), kActionBeIdle) << h.thrower;
    EXPECT_TRUE(a_->IsBusy()) << "a hit does not stop the action";
    EXPECT_NEAR(mind.moodFeedbackLevel, h.noted ? 0.7f * 0.2f - 0.05f * a : 0.2f, 1e-6f) << h.thrower;
    EXPECT_NEAR(mind.smoothedFeedback, h.noted ? 0.4f * 0.5f - 0.6f * a : 0.5f, 1e-6f) << h.thrower;
    EXPECT_NEAR(mind.moodLastFeedback, h.noted ? -a : 0.0f, 1e-6f) << h.thrower;
  }
  owner.player = &game_->players[0];
  // A locked creature of this machine's player is only pushed.
  a_->mapFlags = static_cast<uint16_t>(a_->mapFlags | kCreatureLockedFlag);
  a_->mind.desires.value[18] = 0.2f;
  hit.impactSpeed = 0.3f * 100.0f * mass * 9.81f;
  a_->HitBy(&hit, 0);
  EXPECT_FLOAT_EQ(a_->mind.desires.value[18], 0.2f);
}

TEST_F(CreatureFightTest, ARockThrownPastTheCreatureIsCaughtWhenItComesNearSoonEnough) {
  MakePair();
  struct Case {
    float startZ, speed;
    bool caught;
  } const cases[] = {
      {-40.0f, 20.0f, true},    // two seconds from passing the creature
      {-400.0f, 20.0f, false},  // twenty seconds
      {40.0f, 20.0f, false},    // flying away from it
  };
  for (const Case& k : cases) {
    MakePair();
    ASSERT_EQ(a_->CanCatch(nullptr), 1);
    MapCoords at = a_->position;
    at.z += static_cast<int32_t>(k.startZ * kCreatureMapUnitsPerWorldUnit);
    auto* rock = new (__FILE__, __LINE__) Rock(at, &MobileStaticInfoTable()[20], nullptr, nullptr, 0.0f, 1.0f);
    ASSERT_NE(rock, nullptr);
    const float velocity[3] = {0.0f, 2.0f, k.speed};
    const float spin[3] = {0.0f, 0.0f, 0.0f};
    rock->StartFlight(velocity, spin, nullptr, 1, nullptr);
    EXPECT_EQ(a_->CurrentAction() == 237, k.caught) << k.startZ;
  }
  // A creature that fights catches nothing.
  StartBodies(kFightControlComputer);
  EXPECT_EQ(a_->CanCatch(nullptr), 0);
}

TEST_F(CreatureFightTest, GiftsComeOnlyFromTheOwnerOrAnAllyAndNeverASpellSeed) {
  MakePair();
  EXPECT_EQ(a_->CanReceiveFromHand(&game_->players[1], b_), 0) << "an enemy's gift";
  EXPECT_EQ(a_->CanReceiveFromHand(nullptr, b_), 0);
  EXPECT_EQ(a_->CanReceiveFromHand(&game_->players[0], nullptr), 0);
}

TEST_F(CreatureFightTest, PlayingWithAFoundThingIsTriedOnceOnly) {
  MakePair();
  Object* things[1] = {b_};
  a_->PlayWithFoundObject(0, things);
  EXPECT_EQ(a_->playOnce, 0) << "nothing to pick";
  a_->PlayWithFoundObject(1, things);
  EXPECT_EQ(a_->playOnce, 1);
  EXPECT_EQ(a_->ChoosePlayAction(b_), 0) << "a creature is no toy";
  EXPECT_NE(a_->CurrentAction(), 263) << "nothing to play with started nothing";
  // A rock it can hold is thrown about: the play is a plan it carries out,
  // its desire's object the creature itself, the found rock its target.
  MakePair();
  MapCoords at = a_->position;
  at.x += static_cast<int32_t>(6.0f * kCreatureMapUnitsPerWorldUnit);
  auto* rock = new (__FILE__, __LINE__) Rock(at, &MobileStaticInfoTable()[20], nullptr, nullptr, 0.0f, 1.0f);
  ASSERT_NE(rock, nullptr);
  ASSERT_EQ(a_->ChoosePlayAction(rock), 263);
  Object* found[1] = {rock};
  a_->PlayWithFoundObject(1, found);
  EXPECT_EQ(a_->playOnce, 1);
  EXPECT_EQ(a_->CurrentAction(), 263);
  EXPECT_TRUE(a_->mind.plan.IsValid());
  EXPECT_EQ(a_->mind.plan.desireObject, a_);
  EXPECT_EQ(a_->mind.plan.target, rock);
  EXPECT_EQ(a_->mind.forced, 1);
  EXPECT_TRUE(a_->IsBusy());
  // Tried once only: a second find starts nothing new.
  a_->SetActivityText("", 1, 1);
  ASSERT_FALSE(a_->IsBusy());
  a_->PlayWithFoundObject(1, found);
  EXPECT_FALSE(a_->IsBusy());
}

TEST_F(CreatureFightTest, GestureMarkersFadeFromWhiteToRedDownTheQueueAndTheQueueLengthKeepsItsLimits) {
  struct Case {
    int32_t index, capacity;
    uint32_t colour;
  } const cases[] = {
      {0, 12, 0xA0FFFFFFu},   // full: white (its blue held at 255)
      {6, 12, 0xA0FF8300u},   // half: orange
      {10, 12, 0xA0800000u},  // nearly empty: dark red
      {12, 12, 0xA0000000u},  // none left
  };
  for (const Case& k : cases)
    EXPECT_EQ(CreatureFightGestureColour(k.index, k.capacity), k.colour) << k.index << "/" << k.capacity;
  MakePair();
  CreatureBody& body = a_->body;
  body.FightQueueLonger();
  EXPECT_EQ(body.fight.queueCapacity, kFightQueueMost);
  for (int i = 0; i < 20; ++i) body.FightQueueShorter();
  EXPECT_EQ(body.fight.queueCapacity, 1);
  // The developer's command is refused in a networked game.
  CommandRecord r;
  r.SetCode(kCmdFightQueueLonger);
  EXPECT_EQ(dispatcher_.Dispatch(r, 0), CommandResult::Refused);
  EXPECT_EQ(body.fight.queueCapacity, 1);
  // The markers lie halfway to the eye, one per gesture.
  StartBodies(kFightControlPlayer);
  body.AddFightGesture(3, TW3DVector{10.0f, 0.0f, 20.0f});
  body.AddFightGesture(3, TW3DVector{0.0f, 4.0f, 0.0f});
  const std::vector<CreatureFightMarker> marks = body.DrawFightGestures(TW3DVector{0.0f, 10.0f, 0.0f}, 0.0f);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_FLOAT_EQ(marks[0].at.x, 5.0f);
  EXPECT_FLOAT_EQ(marks[0].at.z, 10.0f);
  EXPECT_FLOAT_EQ(marks[1].at.y, 7.0f);
  EXPECT_TRUE(CreatureGestureAdded());
}

// The local player's fight moves, as the help counts them: a block 36, a
// plain attack 37, a spell move 38, a direct move 39; another player's moves
// are not this machine's to count.
TEST_F(CreatureFightTest, TheLocalPlayersFightMovesAreCountedByTheHelpByKind) {
  struct CountingHelp final : NoHelp {
    std::vector<int32_t> events;
    void HelpEvent(int32_t event) override { events.push_back(event); }
  } help;
  game_->Context().Install(static_cast<HelpSystem*>(&help));
  struct Uninstall {
    GameState* game;
    ~Uninstall() { game->Context().Install(static_cast<HelpSystem*>(&game->StandIns().noHelp)); }
  } uninstall{game_};
  MakePair();
  StartBodies(kFightControlPlayer);
  ASSERT_EQ(static_cast<int>(game_->LocalPlayerNumber()), 0);
  struct Case {
    int32_t move, event;
  } const cases[] = {
      {kFightMoveBlock, 36},
      {kFightMoveHigh, 37},
      {kFightMoveSpell + 1, 38},
      {kFightMoveDirect + 137, 39},
  };
  // (A plain attack waits in the queue while its button is held, and is
  // counted each time it is offered.)
  for (const Case& k : cases)
    for (Creature* c : {a_, b_}) {
      help.events.clear();
      c->body.SetMoveState(kBodyStateFightReady);
      c->body.QueueFightMove(k.move, true);
      c->body.PerformNextQueuedMove();
      if (c == a_)
        EXPECT_FALSE(help.events.empty()) << "move " << k.move;
      else
        EXPECT_TRUE(help.events.empty()) << "another player's move " << k.move;
      for (int32_t e : help.events) EXPECT_EQ(e, k.event) << "move " << k.move;
    }
}

TEST_F(CreatureFightTest, TheFightStateSurvivesASaveAndAHostileQueueIsRefused) {
  MakePair();
  StartBodies(kFightControlPlayer);
  a_->body.SetMoveState(kBodyStateFightStart);
  a_->body.QueueFightMove(kFightMoveHigh, false);
  a_->body.QueueFightMove(kFightMoveSpecial, false);
  a_->body.fight.health = 0.625f;
  a_->body.fight.stance = -0.25f;
  a_->fightPreference = 0.125f;
  a_->LearnEverything();
  const std::vector<int32_t> learnt = a_->mind.learning.known.List(1);
  Save(a_, "fighter.sav");
  // A queue longer than its capacity.
  a_->body.fight.queueCount = 40;
  Save(a_, "hostile.sav");
  // The opponent comes back with it: both go first.
  for (Creature** c : {&a_, &b_}) {
    (*c)->Remove(true);
    *c = nullptr;
  }
  std::string error;
  Creature* back = Load("fighter.sav", &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_FLOAT_EQ(back->body.fight.health, 0.625f);
  EXPECT_FLOAT_EQ(back->body.fight.stance, -0.25f);
  EXPECT_EQ(back->body.fight.control, kFightControlPlayer);
  EXPECT_EQ(back->body.fight.queueCount, 2);
  EXPECT_EQ(back->body.fight.queue[1], kFightMoveSpecial);
  EXPECT_EQ(back->body.fight.queueHold[1], kFightHoldMost);
  EXPECT_FLOAT_EQ(back->fightPreference, 0.125f);
  EXPECT_EQ(back->mind.learning.known.List(1), learnt);
  ASSERT_NE(back->body.Opponent(), nullptr);
  Creature* opponent = back->body.Opponent()->GetCreature();
  EXPECT_EQ(opponent->body.Opponent(), &back->body);
  back->Remove(true);
  opponent->Remove(true);
  error.clear();
  EXPECT_EQ(Load("hostile.sav", &error), nullptr);
  EXPECT_NE(error.find("fight"), std::string::npos) << error;
}

}  // namespace

// A spell move named for a creature out of the arena (no fight, or its fight
// already over when the command runs) is refused by the command's handler on
// every machine alike: the queue and the fight control stay as they were;
// the sender's creature in its fight takes it.
TEST_F(CreatureFightTest, ASpellMoveForACreatureOutOfTheArenaChangesNothing) {
  MakePair();
  const auto send = [&](Creature* c, int32_t sender) {
    CommandRecord r;
    r.SetCode(kCmdQueueFightMove);
    r.SetObject(c);
    r.SetInt32(20, 3);
    return dispatcher_.Dispatch(r, sender);
  };
  const auto expectUntouched = [](const Creature& c, int32_t control, const char* why) {
    EXPECT_EQ(c.body.fight.queueCount, 0) << why;
    EXPECT_EQ(c.body.fight.control, control) << why;
  };
  const int32_t before = a_->body.fight.control;
  send(a_, 0);
  expectUntouched(*a_, before, "its own creature, not fighting");
  StartBodies(kFightControlComputer);
  send(b_, 0);
  expectUntouched(*b_, kFightControlComputer, "another player's creature in the fight");
  send(a_, 0);
  ASSERT_EQ(a_->body.fight.queueCount, 1) << "its own creature in the fight";
  EXPECT_EQ(a_->body.fight.queue[0], 3 | kFightMoveSpell);
  EXPECT_EQ(a_->body.fight.control, kFightControlPlayer);
  // The fight over: a move sent as it ended finds the creature out of it.
  a_->body.fight.queueCount = 0;
  a_->body.fight.control = kFightControlComputer;
  a_->body.fightOpponent = nullptr;
  send(a_, 0);
  expectUntouched(*a_, kFightControlComputer, "its fight over");
  // The interface's move at a creature goes the same way.
  CurrentGame().Creatures().QueueFightMove(a_, kFightMoveHigh, 0);
  expectUntouched(*a_, kFightControlComputer, "a move at a creature out of the arena");
}
