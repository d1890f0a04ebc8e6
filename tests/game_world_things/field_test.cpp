// Crop fields: the growth timetable on neutral, good and evil land (the
// fields' list step, never the town's building step), the harvest table,
// the hand's portions and pots, burning down, the farmers' list and the
// saved record.
#include <optional>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/world/things/field.h"
#include "game/world/things/globallists.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/game_context.h"

namespace {

// The land's alignment under the field, the food pots and the hand.
class FieldNeighbours final : public AlignmentStandIn, public TownsStandIn, public GameWorldStandIn {
 public:
  float LandAlignmentAt(const MapCoords&) override { return alignment; }
  float FoodPotHandPortion() override { return handPortion; }
  float FoodPotScoopAmount(int32_t turns) override { return static_cast<float>(turns); }
  float PotRoomLeft(Object*) override { return room; }
  Object* CreatePile(int32_t resource, int32_t amount, const MapCoords& at) override {
    if (!makesPots) return nullptr;
    pots.push_back({resource, amount, at.x});
    return &pot;
  }
  void HandPicksUp(GInterfaceStatus*, Object* pile) override { held = pile; }

  struct Pot {
    int32_t resource, amount, x;
  };
  float alignment = 0.0f;
  float handPortion = 10.0f;
  float room = 100.0f;
  bool makesPots = true;
  std::vector<Pot> pots;
  Object* held = nullptr;
  Object pot;
};

class FieldTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    installed_.emplace(&neighbours_);
    GFieldTypeInfo& kind = kind_;
    kind.own.SetF32(0, 50.0f);   // second stage
    kind.own.SetF32(4, 100.0f);  // ripe
    kind.own.SetF32(8, 4.0f);    // steps needed
    kind.own.SetF32(12, 8.0f);   // the kind's hand portion
    kind.own.SetF32(16, 60.0f);  // full food
    kind.own.SetI32(20, 2);      // most farmers
    kind.own.SetF32(24, 1.0f);   // dry early
    kind.own.SetF32(28, 0.5f);   // dry late
    kind.own.SetF32(32, 2.0f);   // rain early
    kind.own.SetF32(36, 1.0f);   // rain late
    kind.own.SetF32(40, 0.5f);   // unripe waste
    kind.own.SetF32(44, 25.0f);  // spell growth
    kind.own.SetI32(48, kMeshSquare);
  }
  void TearDown() override {
    ThingsTest::TearDown();
    installed_.reset();
  }
  Field* Make(TownStandIn* town = nullptr) {
    Field* f = Field::Create(MapCoords::FromCell(60 + 20 * made_++, 60), &kind_, town, 0.0f, 1.0f, 0);
    EXPECT_NE(f, nullptr);
    return f;
  }
  static void Prepared(Field* f) {
    while (f->Prepare()) {
    }
  }
  // A ripe (or unripe) prepared field holding `food`.
  Field* Holding(float food, bool ripe) {
    Field* f = Make();
    Prepared(f);
    f->growth = ripe ? 100.0f : 60.0f;
    f->food = food;
    return f;
  }

  FieldNeighbours neighbours_;
  std::optional<testsupport::Providers<AlignmentSystem, TownSystem, GameWorld>> installed_;
  GFieldTypeInfo kind_;
  int32_t made_ = 0;
};

}  // namespace

TEST_F(FieldTest, GrowsEveryTenthTurnOfItsOffsetByTheLandsAlignment) {
  struct Case {
    float alignment;
    float perStep;  // growth per step: 2, 3 and 1 times the dry early rate
  };
  for (const Case c : {Case{0.0f, 2.0f}, Case{1.0f, 3.0f}, Case{-1.0f, 1.0f}}) {
    SCOPED_TRACE(c.alignment);
    neighbours_.alignment = c.alignment;
    Field* field = Make();
    Field* unprepared = Make();
    Prepared(field);
    EXPECT_EQ(field->prepared, 4);
    std::vector<int32_t> grewOn;
    for (int32_t turn = 1; turn <= 100; ++turn) {
      data_->gameTurn = turn;
      const float before = field->growth;
      TheGlobalLists().ProcessAll();
      field->ProcessTurn();  // the town's building step: no growth of its own
      if (field->growth != before) grewOn.push_back(turn);
    }
    ASSERT_EQ(grewOn.size(), 10u);
    for (int32_t turn : grewOn) EXPECT_EQ((turn + field->growthOffset) % 10, 0) << turn;
    EXPECT_FLOAT_EQ(field->growth, 10.0f * c.perStep);
    EXPECT_FLOAT_EQ(field->food, 10.0f * c.perStep * 60.0f / 100.0f);
    EXPECT_EQ(unprepared->growth, 0.0f);
    EXPECT_EQ(unprepared->food, 0.0f);
  }
}

TEST_F(FieldTest, GrowthTurnsLateAtTheSecondStageAndStopsOncePastRipe) {
  Field* field = Make();
  Prepared(field);
  field->growth = 49.0f;
  const int32_t due = 10 - field->growthOffset;
  field->Grow(due);
  EXPECT_FLOAT_EQ(field->growth, 51.0f);  // an early step
  EXPECT_EQ(field->GetWorkState(), 2);
  field->Grow(due + 10);
  EXPECT_FLOAT_EQ(field->growth, 52.0f);  // a late one
  field->growth = 100.5f;
  const float food = field->food;
  field->Grow(due + 20);
  EXPECT_EQ(field->growth, 100.5f);
  EXPECT_EQ(field->food, food);
  EXPECT_TRUE(field->IsRipe());
}

TEST_F(FieldTest, HarvestTable) {
  struct Case {
    const char* what;
    bool ripe;
    float food;
    float take;
    float got;
    float left;
    bool reset;
  };
  const Case cases[] = {
      {"ripe, enough", true, 5.4f, 5.0f, 5.0f, 0.4f, false},
      {"ripe, the last of it", true, 4.6f, 5.0f, 4.0f, 0.0f, true},
      // Unripe: 5 given, 5 + 2.5 (truncated) lost.
      {"unripe, enough", false, 20.0f, 5.0f, 5.0f, 13.0f, false},
      // Unripe and emptied: only the waste's share, growth and preparation kept.
      {"unripe, the last of it", false, 6.0f, 5.0f, 2.0f, 0.0f, false},
      {"a fraction", true, 3.0f, 0.5f, 0.0f, 3.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Field* f = Holding(c.food, c.ripe);
    const float growth = f->growth;
    EXPECT_FLOAT_EQ(f->Harvest(c.take), c.got);
    EXPECT_FLOAT_EQ(f->food, c.left);
    EXPECT_EQ(f->prepared, c.reset ? 0 : 4);
    EXPECT_EQ(f->growth, c.reset ? 0.0f : growth);
  }
  Field* unprepared = Make();
  unprepared->food = 10.0f;
  EXPECT_EQ(unprepared->Harvest(5.0f), 0.0f);
  EXPECT_EQ(unprepared->food, 10.0f);
  EXPECT_EQ(Holding(0.0f, true)->Harvest(5.0f), 0.0f);
}

// A god's hand takes whole units of the crop with no waste. Taken bare, a
// ripe field must be left for its farmers to prepare and sow again (a ripe
// field with no food stands ripe for ever: nothing grows it and its reaping
// gives nothing); an unripe one grows on.
TEST_F(FieldTest, TakingTheCropGivesWholeUnitsAndLeavesABareFieldToGrowAgain) {
  struct Case {
    const char* what;
    bool ripe;
    float food;
    int32_t take;
    float given;
    float left;
    bool reset;
  };
  const Case cases[] = {
      {"ripe, part of it", true, 40.0f, 15, 15.0f, 25.0f, false},
      {"ripe, all its whole units", true, 40.6f, 40, 40.0f, 0.0f, true},
      {"ripe, more than it holds", true, 12.5f, 40, 12.0f, 0.0f, true},
      {"unripe, all of it", false, 30.0f, 30, 30.0f, 0.0f, false},
      {"nothing asked", true, 40.0f, 0, 0.0f, 40.0f, false},
      {"less than a unit held", true, 0.5f, 5, 0.0f, 0.5f, false},
  };
  TownStandIn* town = MakeSetupTownStandIn(MapCoords::FromCell(50, 50));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Field* f = Make(town);
    Prepared(f);
    f->growth = c.ripe ? 100.0f : 60.0f;
    f->food = c.food;
    town->fieldStateChanged = 0;
    const float growth = f->growth;
    EXPECT_FLOAT_EQ(f->TakeCrop(c.take), c.given);
    EXPECT_FLOAT_EQ(f->food, c.left);
    EXPECT_EQ(f->prepared, c.reset ? 0 : 4);
    EXPECT_EQ(f->growth, c.reset ? 0.0f : growth);
    EXPECT_EQ(town->fieldStateChanged, c.left == 0.0f ? 1 : 0) << "the town is not told its field is bare";
    if (c.left > 0.0f) continue;
    // The farmers' work comes back: preparing (a ripe one), then growth.
    if (c.reset) {
      EXPECT_EQ(f->GetWorkState(), 1);
      EXPECT_GT(f->GetWorkDesirability(), 0.0f) << "no farmer wants to prepare it";
      Prepared(f);
    }
    f->Grow(10 - f->growthOffset);
    EXPECT_GT(f->food, 0.0f) << "the field does not grow again";
  }
}

TEST_F(FieldTest, TheHandTakesHalfAPortionFromARipeFieldIntoANewPot) {
  Field* ripe = Holding(40.0f, true);
  EXPECT_EQ(ripe->TakeHandful(nullptr, MapCoords::FromCell(61, 61)), 5);  // half the pot's 10
  EXPECT_FLOAT_EQ(ripe->food, 35.0f);
  ASSERT_EQ(neighbours_.pots.size(), 1u);
  EXPECT_EQ(neighbours_.pots[0].resource, 0);
  EXPECT_EQ(neighbours_.pots[0].amount, 5);
  EXPECT_EQ(neighbours_.pots[0].x, MapCoords::FromCell(61, 61).x);  // made at the hand
  EXPECT_EQ(neighbours_.held, &neighbours_.pot);

  // Unripe: the whole portion, at the unripe harvest's cost.
  Field* unripe = Holding(40.0f, false);
  EXPECT_EQ(unripe->TakeHandful(nullptr, unripe->position), 10);
  EXPECT_FLOAT_EQ(unripe->food, 25.0f);
  // An unripe field whose last crop the handful takes fills the pot with what it gives, not the portion.
  Field* last = Holding(12.0f, false);
  EXPECT_EQ(last->TakeHandful(nullptr, last->position), 5);
  EXPECT_EQ(neighbours_.pots.back().amount, 5);

  // No pot can be made: the field keeps its crop.
  neighbours_.makesPots = false;
  Field* kept = Holding(40.0f, true);
  EXPECT_EQ(kept->TakeHandful(nullptr, kept->position), 0);
  EXPECT_EQ(kept->PickUp(nullptr), 0);
  EXPECT_FLOAT_EQ(kept->food, 40.0f);
}

TEST_F(FieldTest, APickUpHoldsThePotNeverTheFieldAndAScoopIsCappedByThePot) {
  Field* f = Holding(40.0f, true);
  EXPECT_EQ(f->CanPickUp(nullptr), 1);
  EXPECT_EQ(f->PickUp(nullptr), 0);  // the field itself is never held
  ASSERT_EQ(neighbours_.pots.size(), 1u);
  EXPECT_EQ(neighbours_.pots[0].amount, 8);  // the kind's hand portion
  EXPECT_FLOAT_EQ(f->food, 32.0f);

  Object held;
  neighbours_.room = 3.0f;
  EXPECT_EQ(f->ScoopInto(&held, 12), 1);  // 12 capped by the room to 3, halved on a ripe field
  EXPECT_FLOAT_EQ(f->food, 31.0f);
  EXPECT_EQ(f->ScoopInto(nullptr, 12), 0);
  neighbours_.room = 0.0f;
  EXPECT_EQ(f->ScoopInto(&held, 12), 0);
}

TEST_F(FieldTest, ABurntFieldStandsWithoutACropAndASpellPreparesThenGrows) {
  Field* f = Holding(40.0f, true);
  f->TakeFireDamage(1.0f, nullptr);
  EXPECT_EQ(f->food, 0.0f);
  EXPECT_EQ(f->growth, 0.0f);
  EXPECT_EQ(f->prepared, 0);
  EXPECT_EQ(f->IsOnFire(), 0);
  EXPECT_EQ(f->flags & kThingRemoved, 0u);
  EXPECT_TRUE(TheGlobalLists().nodes[kGlobalListField].Contains(f));
  EXPECT_EQ(f->ReduceLife(0.5f, nullptr), f->GetLife());
  EXPECT_FALSE(f->HasCrop());

  f->SpellHit(nullptr, nullptr);
  EXPECT_EQ(f->prepared, 5);  // past the steps needed
  f->SpellHit(nullptr, nullptr);
  EXPECT_FLOAT_EQ(f->growth, 25.0f);
  EXPECT_FLOAT_EQ(f->food, 15.0f);
}

TEST_F(FieldTest, FarmersAreListedOnceAndTheWorkIsWantedWhileThereIsRoom) {
  TownStandIn* town = MakeSetupTownStandIn(MapCoords::FromCell(50, 50));
  Field* f = Make(town);
  ASSERT_EQ(town->fields.size(), 1u);
  EXPECT_EQ(town->fields[0], f);
  EXPECT_EQ(town->buildings.back(), f);
  // Unprepared and free: the whole of the preparation is wanted.
  EXPECT_EQ(f->GetWorkState(), 1);
  EXPECT_FLOAT_EQ(f->GetWorkDesirability(), 1.0f);
  auto* a = new (__FILE__, __LINE__) Living(MapCoords::FromCell(61, 61), &living_);
  auto* b = new (__FILE__, __LINE__) Living(MapCoords::FromCell(62, 61), &living_);
  f->AddFarmer(a);
  f->AddFarmer(a);
  EXPECT_EQ(f->farmers.size(), 1u);
  EXPECT_FLOAT_EQ(f->GetWorkDesirability(), 0.125f);  // (1 - 1/2)^3
  f->AddFarmer(b);
  EXPECT_EQ(f->GetWorkDesirability(), 0.0f);
  f->RemoveFarmer(a);
  EXPECT_EQ(f->farmers.size(), 1u);
  f->RemoveFarmer(b);
  // Ripe and free: the harvest is wanted.
  Prepared(f);
  f->growth = 100.0f;
  EXPECT_FLOAT_EQ(f->GetWorkDesirability(), 1.0f);
  // Emptied: the town hears of it. Removed: off the town's and the game's lists.
  f->food = 3.0f;
  f->Harvest(5.0f);
  EXPECT_EQ(town->fieldStateChanged, 1);
  f->Remove(false);
  EXPECT_TRUE(town->fields.empty());
  EXPECT_FALSE(TheGlobalLists().nodes[kGlobalListField].Contains(f));
}

TEST_F(FieldTest, TheWorkPointsLieInTheFieldAndTheFieldHoldsItsSquare) {
  Field* f = Make();
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(f->ContainsPoint(f->GetRandomWorkPoint()));
  MapCoords edge = f->position;
  edge.x -= 32768;  // 5 world units: inside
  EXPECT_TRUE(f->ContainsPoint(edge));
  edge.x = f->position.x + 32768;  // the far edge is outside
  EXPECT_FALSE(f->ContainsPoint(edge));
  MapCoords unused;
  EXPECT_FALSE(f->GetHarvestPoint(&unused));  // not ripe
}

TEST_F(FieldTest, TheCropShowsOnceAQuarterGrownWithAPortionAndSinksAsItsFoodGoes) {
  Field* f = Make();
  f->food = 30.0f;
  f->growth = 12.0f;  // below a quarter of the late stage's 50
  EXPECT_FALSE(LookOfCrop(*f, 10.0f).shown);
  f->growth = 12.5f;
  FieldCropLook look = LookOfCrop(*f, 10.0f);
  ASSERT_TRUE(look.shown);
  EXPECT_FLOAT_EQ(look.sink, 0.5f);  // half its full food
  // Early: half way from the young green to the grown one.
  EXPECT_EQ(look.tint[0], 145);
  EXPECT_EQ(look.tint[1], 178);
  EXPECT_EQ(look.tint[2], 46);
  EXPECT_EQ(look.stretchX, 1.0f);
  EXPECT_FALSE(LookOfCrop(*f, 31.0f).shown);  // less than a hand portion
  // Ripe: the crop's own colours, stretched.
  f->growth = 100.0f;
  look = LookOfCrop(*f, 10.0f);
  EXPECT_EQ(look.tint[0], 255);
  EXPECT_GT(look.stretchX, 1.5f);
  EXPECT_GT(look.stretchZ, 1.5f);
}
