// Whole behaviours over many turns for the session seed: a sheep's needs,
// a herd breeding to its size, a lion's hunt, fleeing, sleeping at night,
// the wolves' raid, and the hand.
#include <gtest/gtest.h>

#include "game/world/magic/reaction.h"
#include "game/world/magic/spell.h"
#include "tests/game_world_animals/behaviour_fixture.h"

namespace {

using Trace = std::vector<std::pair<int32_t, int32_t>>;

}  // namespace

// Hungry after 30 counted turns, the sheep walks to a free feeding cell
// ahead, starts eating (20 + a draw below 15 eating animations), finishes
// with hunger 0 and decides again; then the cycle restarts.
TEST_F(BehaviourTest, ASheepGrazesUntilHungryThenEatsAndDecidesAgain) {
  Kind(kSheep)->own.SetI32(72, 30);
  Kind(kSheep)->own.SetI32(76, 0);
  Kind(kSheep)->own.SetI32(80, 0);
  Animal* sheep = Make(kSheep, kLand);
  Watch(sheep);
  ASSERT_TRUE(RunUntil([&] { return sheep->GetAnimState() == kAnimalStateFinishEating; }, 200));
  EXPECT_EQ(sheep->hunger, 0);
  Turns(31);
  const Trace want = {{0, 43},  {1, 31},   {2, 32},   {30, 2},   {100, 38}, {101, 33},
                      {122, 39}, {123, 43}, {124, 31}, {125, 32}, {153, 2}};
  EXPECT_EQ(traces_[sheep], want);
  EXPECT_EQ(sheep->stateRecord[1], kAnimalStateStartEating) << "walking to eat again";
}

// Two adults breed the herd up to its target size of 3 (breed period 40) and
// no further; a lone sheep never breeds.
TEST_F(BehaviourTest, AHerdBreedsToItsTargetSizeAndNoFurther) {
  Kind(kSheep)->own.SetI32(72, 0);
  Kind(kSheep)->own.SetI32(76, 0);
  Kind(kSheep)->own.SetI32(80, 40);
  Animal* a = Make(kSheep, kLand);
  Flock* herd = a->GetFlock();
  Make(kSheep, MapCoords::FromCell(61, 60), herd);
  Animal* lone = Make(kSheep, MapCoords::FromCell(120, 120));
  herd->targetSize = 3;
  ASSERT_TRUE(RunUntil([&] { return herd->MemberCount() == 3; }, 80));
  EXPECT_EQ(data_->gameTurn, 22);
  Turns(400);
  EXPECT_EQ(herd->MemberCount(), 3);
  EXPECT_EQ(lone->GetFlock()->MemberCount(), 1);
}

// A hungry lion finds the sheep, stalks it, chases it once near enough and
// facing it, catches it (the sheep held down until it dies), pounces and
// eats with hunger 0.
TEST_F(BehaviourTest, ALionStalksChasesCatchesAndEatsASheep) {
  StridedAnimations strides;
  testsupport::Providers<AnimationTable> installed(&strides);
  Kind(kSheep)->own.SetI32(72, 0);
  Kind(kLion)->own.SetI32(76, 0);
  Kind(kLion)->own.SetI32(80, 0);
  Kind(kLion)->own.SetI32(56, 3000);
  Kind(kLion)->own.SetI32(60, 2000);
  Kind(kLion)->own.SetI32(64, 6000);
  Animal* lion = Make(kLion, kLand);
  lion->hunger = 100;
  Animal* sheep = Make(kSheep, MapCoords::FromCell(64, 62));
  sheep->SetStateByte(0, kAnimalStateStand);
  Watch(lion);
  Watch(sheep);
  ASSERT_TRUE(RunUntil([&] { return lion->GetAnimState() == kAnimalStateFinishEating; }, 300));
  EXPECT_EQ(lion->hunger, 0);
  EXPECT_EQ(lion->meal, nullptr);
  const Trace lionWant = {{0, 43},   {1, 31},   {2, 32},   {3, 41},  {137, 40},
                          {150, 2}, {151, 38}, {152, 33}, {173, 39}};
  EXPECT_EQ(traces_[lion], lionWant);
  EXPECT_EQ(FirstTurnIn(sheep, kAnimalStateCaught), 140);
  EXPECT_EQ(FirstTurnIn(sheep, kAnimalStateHeldDown), 141);
  EXPECT_NE(sheep->livingFlags & kLivingCaught, 0);
  Turns(441 - data_->gameTurn);
  EXPECT_EQ(sheep->GetAnimState(), kAnimalStateDead) << "300 turns held down";
  EXPECT_EQ(sheep->life, 0.0f);
}

// The predators' standing alarm: a sheep flees a lion that moves faster
// than its far approach speed and not one that moves no faster; a lion
// flees a stronger tiger, a tiger no weaker lion.
TEST_F(BehaviourTest, AnimalsFleeOnlyAFastOrStrongerPredator) {
  Reaction::OpenList();
  Kind(kSheep)->own.SetI32(72, 0);
  Kind(kLion)->own.SetI32(56, 700);  // the walk speed: not faster
  Animal* sheep = Make(kSheep, kLand);
  sheep->SetStateByte(0, kAnimalStateStand);
  Animal* slow = Make(kLion, MapCoords::FromCell(62, 60));
  EXPECT_EQ(sheep->GetAnimState(), kAnimalStateStand);
  slow->Remove(true);
  data_->gameTurn += 500;  // past the sheep's memory of the last alarm
  Kind(kLion)->own.SetI32(56, 699);
  Animal* fast = Make(kLion, MapCoords::FromCell(62, 60));
  EXPECT_EQ(sheep->GetAnimState(), kAnimalStateFlee);
  EXPECT_EQ(sheep->reactingTo, fast);
  const float before = sheep->position.Distance(fast->position);
  fast->SetStateByte(0, kAnimalStateStand);
  Watch(sheep);
  Turns(30);
  const Trace fled = {{500, 49}, {501, 2}, {523, 6}, {524, 30}};
  EXPECT_EQ(traces_[sheep], fled) << "flees at its flee speed, then keeps away and watches";
  EXPECT_GT(sheep->position.Distance(fast->position), before) << "it ran";

  Animal* lion = Make(kLion, MapCoords::FromCell(200, 200));
  lion->SetStateByte(0, kAnimalStateStand);
  Animal* tiger = Make(kTiger, MapCoords::FromCell(202, 200));
  EXPECT_EQ(lion->GetAnimState(), kAnimalStateFlee) << "the tiger is stronger";
  tiger->SetStateByte(0, kAnimalStateStand);
  Make(kLion, MapCoords::FromCell(202, 202));
  EXPECT_EQ(tiger->GetAnimState(), kAnimalStateStand) << "a lion is weaker";
}

// After 22:00 a deciding lion goes to its bed with full sleepiness and
// sleeps it off at 2 a turn; before, it wanders.
TEST_F(BehaviourTest, ALionSleepsAfterTenAtNight) {
  Kind(kLion)->own.SetI32(72, 0);
  Kind(kLion)->own.SetI32(76, 20);
  SetHour(21.9f);
  Animal* early = Make(kLion, kLand);
  Watch(early);
  Turn();
  EXPECT_EQ(early->GetAnimState(), kAnimalStateWander);
  early->Remove(true);
  traces_.clear();
  SetHour(22.5f);
  Animal* lion = Make(kLion, kLand);
  Watch(lion);
  Turn();
  EXPECT_EQ(lion->GetAnimState(), kAnimalStateGoToSleep);
  EXPECT_EQ(lion->sleepiness, 20);
  ASSERT_TRUE(RunUntil([&] { return lion->GetAnimState() == kAnimalStateWander; }, 40));
  EXPECT_EQ(lion->sleepiness, 0);
  const Trace want = {{1, 43}, {2, 34}, {3, 2}, {7, 35}, {17, 31}};
  EXPECT_EQ(traces_[lion], want) << "10 turns of sleep";
}

// A hungry wolf resting at its den raids only after 23:00: it sets off for
// the nearest herd whose leader is no stronger; a stronger one is no target.
TEST_F(BehaviourTest, AHungryWolfRaidsAfterElevenButNotBefore) {
  Kind(kWolf)->own.SetI32(72, 10);
  Kind(kWolf)->own.SetI32(76, 0);
  Kind(kSheep)->own.SetI32(72, 0);
  Animal* wolf = Make(kWolf, kLand);
  wolf->hunger = 10;
  Animal* sheep = Make(kSheep, MapCoords::FromCell(64, 60));
  sheep->SetStateByte(0, kAnimalStateStand);
  SetHour(22.9f);
  Watch(wolf);
  Turns(30);
  EXPECT_EQ(wolf->GetAnimState(), kAnimalStateHunt);
  SetHour(23.1f);
  Turn();
  EXPECT_EQ(wolf->GetAnimState(), 2) << "walking";
  EXPECT_EQ(wolf->stateRecord[1], kAnimalStateWander);
  EXPECT_LE(wolf->destination.Distance(sheep->GetFlock()->position), 1.0f);
  const Trace want = {{0, 43}, {1, 2}, {3, 51}, {31, 2}};
  EXPECT_EQ(traces_[wolf], want);

  Kind(kSheep)->own.SetF32(164, 50.0f);  // the herd's leader now stronger
  wolf->SetStateByte(0, kAnimalStateHunt);
  Turns(5);
  EXPECT_EQ(wolf->GetAnimState(), kAnimalStateHunt) << "no herd to raid and no town";
}

// Picked up, the sheep is held: asked to wander it refuses (46) and stays;
// thrown, it flies and refuses to graze; landed, it rejoins a herd of its
// kind within twice the flock radius and grazes on.
TEST_F(BehaviourTest, APickedUpSheepIsHeldThrownLandsAndRejoinsAHerd) {
  Kind(kSheep)->own.SetI32(72, 0);
  Animal* a = Make(kSheep, kLand);
  Flock* herd = a->GetFlock();
  Animal* b = Make(kSheep, MapCoords::FromCell(61, 60), herd);
  b->PickedUp(nullptr);
  ASSERT_EQ(b->GetAnimState(), kAnimalStateInHand);
  EXPECT_EQ(b->SetState(kAnimalStateWander), kStateRefused);
  EXPECT_EQ(b->GetAnimState(), kAnimalStateInHand);
  ASSERT_EQ(b->SetState(kAnimalStateInFlight), 1);
  EXPECT_EQ(b->SetState(kAnimalStateGraze), kStateRefused);
  b->SetPositionInCell(MapCoords::FromCell(66, 60));  // where it came down
  ASSERT_EQ(b->SetState(kAnimalStateLanded), 1);
  Watch(b);
  Turns(3);
  const Trace want = {{0, 11}, {1, 48}, {2, 31}, {3, 32}};
  EXPECT_EQ(traces_[b], want);
  EXPECT_EQ(b->GetFlock(), herd) << "merged back";
}

// One-turn rules of the states: a grazer beyond its herd's radius decides,
// the last eating animation feeds, a sleepiness of 3 takes two turns, a
// hunter beside its prey but facing away gives up, and a hunt older than
// its time limit (a loaded one counts from turn 0) is given up.
TEST_F(BehaviourTest, StatesFollowTheirOneTurnRules) {
  StridedAnimations strides;
  testsupport::Providers<AnimationTable> installed(&strides);
  Kind(kSheep)->own.SetI32(72, 0);
  Kind(kSheep)->own.SetI32(76, 0);
  Kind(kLion)->own.SetI32(76, 0);
  Animal* leader = Make(kSheep, kLand);
  leader->SetStateByte(0, kAnimalStateStand);
  Animal* stray = Make(kSheep, MapCoords::FromCell(60, 70), leader->GetFlock());
  leader->GetFlock()->MakeLeader(leader);
  stray->SetStateByte(0, kAnimalStateGraze);
  Turn();
  EXPECT_EQ(stray->GetAnimState(), kAnimalStateDecide) << "100 from a leader with radius 60";

  Animal* eater = Make(kSheep, MapCoords::FromCell(100, 100));
  eater->hunger = 50;
  eater->countdown = 1;
  eater->SetStateByte(0, kAnimalStateEat);
  Turn();
  EXPECT_EQ(eater->GetAnimState(), kAnimalStateFinishEating);
  EXPECT_EQ(eater->hunger, 0);

  Animal* sleeper = Make(kSheep, MapCoords::FromCell(140, 100));
  sleeper->sleepiness = 3;
  sleeper->SetStateByte(0, kAnimalStateSleep);
  Turn();
  EXPECT_EQ(sleeper->GetAnimState(), kAnimalStateSleep);
  EXPECT_EQ(sleeper->sleepiness, 1);
  Turn();
  EXPECT_EQ(sleeper->GetAnimState(), kAnimalStateWander);
  EXPECT_EQ(sleeper->sleepiness, 0);

  Animal* prey = Make(kSheep, MapCoords::FromCell(180, 100));
  prey->SetStateByte(0, kAnimalStateStand);
  Animal* hunter = Make(kLion, MapCoords::FromCell(180, 100));
  hunter->position.x -= 65536 / 10;  // a world unit short of the prey
  hunter->heading = 1024;            // facing away from it
  hunter->target = prey;
  hunter->huntStart = data_->gameTurn;
  hunter->SetStateByte(0, kAnimalStateStalk);
  Turn();
  EXPECT_EQ(hunter->GetAnimState(), kAnimalStateWander) << "gave up";
  EXPECT_EQ(hunter->target, nullptr);

  Animal* late = Make(kLion, MapCoords::FromCell(220, 100));
  late->target = prey;
  late->huntStart = 0;  // as a loaded hunt
  data_->gameTurn = 700;
  late->SetStateByte(0, kAnimalStateStalk);
  Turn();
  EXPECT_NE(late->GetAnimState(), kAnimalStateStalk);
  EXPECT_EQ(late->target, nullptr);
}

// A spell's reactions reach the animals within the kind's radius: a sheep
// takes up fleeing from a spell near it and not one beyond the radius, and
// never looks at a spell (animals take no looking kinds).
TEST_F(BehaviourTest, AnimalsReactToASpellWithinItsReach) {
  Reaction::OpenList();
  for (int32_t k : {3, 4}) {
    ReactionKindRow& row = ReactionKindRowOf(k);
    row.priority = 100;
    row.radius = 50.0f;
    row.range = 60.0f;
    row.baseA1 = 50;
  }
  struct Case {
    int32_t kind;
    int32_t cellsAway;
    bool takenUp;
  } const cases[] = {{3, 1, true}, {3, 4, true}, {3, 6, false}, {4, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " at " << c.cellsAway);
    auto* spell = new (__FILE__, __LINE__) Spell();
    spell->position = kLand;
    spell->strength = 1.0f;
    Animal* sheep = Make(kSheep, MapCoords::FromCell(static_cast<uint16_t>(kLand.CellRow() + c.cellsAway),
                                                     static_cast<uint16_t>(kLand.CellColumn())));
    sheep->SetStateByte(0, kAnimalStateStand);
    GameThing* reaction = Reaction::Create(spell, c.kind, nullptr);
    ASSERT_NE(reaction, nullptr);
    EXPECT_EQ(sheep->currentReaction == reaction, c.takenUp);
    Reaction::RemoveAllFor(spell);
    EXPECT_EQ(sheep->currentReaction, nullptr);
    sheep->Remove(true);
    delete spell;
  }
}
