// Birds over many turns for the session seed: a dove flock's flight, its
// landing on perches and its night, and the summoned animals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/world/things/fixed.h"
#include "tests/game_world_animals/behaviour_fixture.h"

namespace {

// A fixed thing with two perch places 5 above the ground, a unit apart.
class Perches final : public SingleMapFixed {
 public:
  using SingleMapFixed::SingleMapFixed;
  int32_t PerchCount() override { return 2; }
  bool PerchPlace(int32_t place, MapCoords* out) override {
    if (place < 0 || place >= 2) return false;
    *out = position;
    out->x += place * 65536 / 10;
    out->height = 5.0f;
    return true;
  }
};

class BirdsTest : public BehaviourTest {
 protected:
  void SetUp() override {
    BehaviourTest::SetUp();
    GAnimalInfo& k = *Kind(kDove);
    k.own.SetF32(16, 15.0f);   // cruising height
    k.own.SetI32(48, 3000);    // walk speed
    k.own.SetI32(68, 2);
    k.own.SetI32(72, 0);       // never hungry
    k.own.SetI32(76, 60);      // sleepy after 60 counted turns
    k.own.SetI32(80, 0);
    k.own.SetI32(128, 20);     // roaming distance
    k.own.SetI32(132, 100);    // flock radius
    k.own.SetI32(144, 10);     // dwell time
    k.own.SetF32(148, 0.5f);   // climb rate
    k.own.SetF32(152, -5.0f);
    k.own.SetF32(156, 10.0f);
    k.own.SetF32(160, 8.0f);
    for (int32_t s : {44, 45, 47}) AnimalStateTableInfoTable()[s].own.SetI32(164, 1);
  }
};

}  // namespace

// The leader wanders to new places and heights with the flock following in
// formation (member state 45: the others never take off on their own); once
// sleepy it lands the flock by rank on the perch places round its target (the
// rest near the target) and counts 200 turns of sleep; then they fly again.
TEST_F(BirdsTest, ADoveFlockFliesLandsOnPerchesAndSleeps200Turns) {
  Animal* first = Make(kDove, kLand);
  Flock* f = first->GetFlock();
  std::vector<Animal*> birds = {first};
  for (int i = 1; i < 4; ++i) birds.push_back(Make(kDove, MapCoords::FromCell(60 + i, 60), f));
  Animal* leader = AsAnimal(f->Leader());
  ASSERT_EQ(leader, first);
  for (Animal* b : birds) Watch(b);
  ASSERT_TRUE(RunUntil([&] { return leader->GetAnimState() == 47; }, 200));
  EXPECT_EQ(data_->gameTurn, 60);
  EXPECT_EQ(f->memberState, 47);
  EXPECT_EQ(f->flightPhase, 7);
  // A tree with two perch places stands where they come down.
  auto* tree = new (__FILE__, __LINE__) Perches(f->target, Info(0), 0.0f, 1.0f);
  tree->InsertInMap();
  const MapCoords target = f->target;
  ASSERT_TRUE(RunUntil([&] { return leader->GetAnimState() == kAnimalStateDecide; }, 400));
  EXPECT_EQ(data_->gameTurn, 283);
  EXPECT_EQ(FirstTurnIn(leader, kAnimalStateSleep), 83) << "200 turns of sleep";
  EXPECT_EQ(leader->perch, tree);
  EXPECT_EQ(leader->perchPlace, 1) << "rank 0 takes the last place found";
  // Ranked from the end of the member list: the one before the leader has
  // rank 1 and the other place; the rest find none.
  const std::vector<Living*> members = f->Members();
  ASSERT_EQ(members.size(), 4u);
  Animal* second = AsAnimal(members[2]);
  EXPECT_EQ(second->perch, tree);
  EXPECT_EQ(second->perchPlace, 0);
  for (Animal* b : {AsAnimal(members[0]), AsAnimal(members[1])}) {
    EXPECT_EQ(b->perch, nullptr);
    EXPECT_LE(b->position.Distance(target), 10.5f);
  }
  // A follower only follows (45), lands (47, flying down in 44) and sleeps
  // (35; landing again while the leader has not yet settled): it never
  // wanders off on its own (31).
  for (size_t i = 1; i < birds.size(); ++i) {
    const std::vector<int32_t> states = States(birds[i]);
    ASSERT_GE(states.size(), 5u);
    EXPECT_EQ(std::vector<int32_t>(states.begin(), states.begin() + 5), (std::vector<int32_t>{43, 45, 47, 44, 35}));
    for (int32_t s : states) EXPECT_TRUE(s == 43 || s == 45 || s == 47 || s == 44 || s == 35) << s;
    EXPECT_EQ(states.back(), 35);
  }
  Turns(5);
  for (size_t i = 1; i < birds.size(); ++i) EXPECT_EQ(birds[i]->GetAnimState(), 45) << "off again with the leader";
}

namespace {

class SummonedTest : public BehaviourTest {
 public:
  static constexpr int32_t kSpellDove = 20;
  static constexpr int32_t kSpellWolf = 22;

 protected:
  void SetUp() override {
    BehaviourTest::SetUp();
    FillKind(kSpellDove, kSpellDove, 1, 0, 0, 0, 20);
    FillKind(kSpellWolf, kSpellWolf, 1, 1500, 0, 0, 12);
    Kind(kSpellWolf)->own.SetI32(64, 4000);  // run speed
    Kind(kSpellWolf)->own.SetI32(92, 2);
  }
  void TearDown() override {
    for (int32_t r : {kSpellDove, kSpellWolf}) {
      std::memset(AnimalInfoTable()[r].own.bytes, 0, sizeof AnimalInfoTable()[r].own.bytes);
      AnimalInfoTable()[r].SetObjectType(0);
    }
    BehaviourTest::TearDown();
  }
};

}  // namespace

// A summoned wolf is grown and hungry at once; along its corridor it may
// take only living prey inside it, not behind it, neither dying, dead nor
// caught, and none once it fades. It runs home, dies within 30 of it and
// fades out over 20 turns; told to die again it does not start over.
TEST_F(SummonedTest, ASummonedWolfHuntsOnlyInsideItsCorridorAndFadesAtItsEnd) {
  const MapCoords start = MapCoords::FromCell(100, 100);
  const MapCoords end = MapCoords::FromCell(160, 100);  // 600 along x
  Animal* made = Make(kSpellWolf, start, nullptr, 0);
  auto* wolf = dynamic_cast<SpellWolf*>(made);
  ASSERT_NE(wolf, nullptr);
  EXPECT_EQ(wolf->GetAge(), 2u) << "grown";
  EXPECT_EQ(wolf->GetNeed(), kAnimalNeedHunger);
  EXPECT_EQ(wolf->CanTarget(nullptr), 0);
  wolf->SetCorridor(start, end, 10.0f);
  EXPECT_EQ(wolf->GetAnimState(), kAnimalStateWalkAround);
  EXPECT_EQ(wolf->stateRecord[1], kAnimalStateDie);
  EXPECT_EQ(wolf->speed, static_cast<uint16_t>(4000.0f * wolf->GetScale() * 1.1f)) << "its run speed a tenth over";
  wolf->SetSpeedMapUnits(100);
  EXPECT_NE(wolf->speed, 100) << "only its run home sets its speed";

  struct Case {
    const char* what;
    int32_t row, column;
    int32_t state;
    bool caught;
    bool takes;
  };
  const Case cases[] = {
      {"ahead, on the line", 130, 100, kAnimalStateStand, false, true},
      {"ahead, 9 aside", 130, 100, kAnimalStateStand, false, true},
      {"ahead, 20 aside", 130, 102, kAnimalStateStand, false, false},
      {"5 behind", 100, 100, kAnimalStateStand, false, true},
      {"20 behind", 98, 100, kAnimalStateStand, false, false},
      {"dying", 130, 100, 14, false, false},
      {"dead", 130, 100, kAnimalStateDead, false, false},
      {"caught", 130, 100, kAnimalStateCaught, false, false},
      {"held down", 130, 100, kAnimalStateHeldDown, false, false},
      {"marked caught", 130, 100, kAnimalStateStand, true, false},
  };
  for (const Case& c : cases) {
    MapCoords at = MapCoords::FromCell(static_cast<uint16_t>(c.row), static_cast<uint16_t>(c.column));
    if (std::string(c.what) == "ahead, 9 aside") at.z += 9 * 65536 / 10;
    if (std::string(c.what) == "5 behind") at.x -= 5 * 65536 / 10;
    Animal* prey = Make(kSheep, at);
    prey->SetStateByte(0, static_cast<uint8_t>(c.state));
    if (c.caught) prey->livingFlags = static_cast<uint16_t>(prey->livingFlags | kLivingCaught);
    EXPECT_EQ(wolf->CanTarget(prey) != 0, c.takes) << c.what;
    prey->Remove(true);
  }

  ASSERT_TRUE(RunUntil([&] { return wolf->fade.target == 0.0f; }, 2000));
  EXPECT_LE(wolf->position.Distance(end), 30.0f);
  Animal* inside = Make(kSheep, MapCoords::FromCell(158, 100));
  EXPECT_EQ(wolf->CanTarget(inside), 0) << "fading, it hunts no more";
  for (int32_t t = 0; t < 10; ++t) wolf->UpdateFade();
  const float half = wolf->fade.value;
  EXPECT_GT(half, 0.0f);
  wolf->Kill();
  EXPECT_EQ(wolf->fade.value, half) << "not restarted";
  for (int32_t t = 0; t < 9; ++t) wolf->UpdateFade();
  EXPECT_EQ(wolf->flags & kThingRemoved, 0);
  wolf->UpdateFade();
  EXPECT_NE(wolf->flags & kThingRemoved, 0) << "gone after 20 turns of fading";
}

// A summoned dove has no needs and fades out when told to die.
TEST_F(SummonedTest, ASummonedDoveHasNoNeedsAndFadesWhenItDies) {
  Animal* dove = Make(kSpellDove, kLand, nullptr, 0);
  ASSERT_NE(dynamic_cast<SpellDove*>(dove), nullptr);
  Kind(kSpellDove)->own.SetI32(76, 5);
  dove->sleepiness = 50;
  EXPECT_EQ(dove->ActOnNeeds(), kAnimalNothing);
  dove->Kill();
  EXPECT_EQ(dove->IsAlive() != 0, true) << "fading instead of dying";
  for (int32_t t = 0; t < 20; ++t) dove->UpdateFade();
  EXPECT_NE(dove->flags & kThingRemoved, 0);
}
