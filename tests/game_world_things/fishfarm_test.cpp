// Fish farms: a new farm is full at the centre of its cell, the breeding
// timetable, the TakeFish table, the hand's pots (which never lower the
// stock, where a scoop does), the fishermen and the saved school.
#include <optional>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/world/fish/fishschool.h"
#include "game/world/things/fishfarm.h"
#include "game/world/things/globallists.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/game_context.h"

namespace {

class Pots final : public TownsStandIn, public GameWorldStandIn {
 public:
  float FoodPotPortion() override { return 12.0f; }
  float FoodPotHandPortion() override { return 10.0f; }
  float FoodPotScoopAmount(int32_t turns) override { return static_cast<float>(turns); }
  float PotRoomLeft(Object*) override { return 100.0f; }
  Object* CreatePile(int32_t, int32_t amount, const MapCoords&) override {
    amounts.push_back(amount);
    return &pot;
  }
  void HandPicksUp(GInterfaceStatus*, Object*) override { ++taken; }
  std::vector<int32_t> amounts;
  int32_t taken = 0;
  Object pot;
};

class FishFarmTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    installed_.emplace(&pots_);
    record_.own.SetF32(0, 10.0f);                 // capacity
    record_.own.SetI32(4, 5 | (2 << 16));         // 5 turns a fish, 2 fishermen
    SetKind(3);
  }
  void TearDown() override {
    ThingsTest::TearDown();
    installed_.reset();
  }
  // The record's resource kind (the object level's word).
  void SetKind(int32_t kind) { static_cast<GObjectInfo&>(record_).own.SetI32(GObjectInfo::kResourceKind, kind); }
  FishFarm* Make() {
    MapCoords at = MapCoords::FromCell(80 + 20 * made_++, 80);
    at.x += 1234;  // not a cell's centre
    FishFarm* f = FishFarm::Create(at, &record_, nullptr);
    EXPECT_NE(f, nullptr);
    return f;
  }
  Pots pots_;
  std::optional<testsupport::Providers<TownSystem, GameWorld>> installed_;
  GFishFarmInfo record_;
  int32_t made_ = 0;
};

}  // namespace

TEST_F(FishFarmTest, ANewFarmIsFullAtItsCellsCentreAndBreedsOneFishEveryFiveTurns) {
  FishFarm* farm = Make();
  MapCoords centre;
  centre.SetToCellCentre(farm->position.CellRow(), farm->position.CellColumn());
  EXPECT_EQ(farm->position.x, centre.x);
  EXPECT_EQ(farm->position.z, centre.z);
  EXPECT_EQ(farm->stock, 10.0f);
  EXPECT_EQ(farm->GetSaveType(), 91);
  EXPECT_TRUE(TheGlobalLists().nodes[kGlobalListFishFarm].Contains(farm));

  // Emptied at turn 100: one fish at 105, full after capacity x 5 turns.
  farm->stock = 0.0f;
  struct Step {
    int32_t turn;
    float stock;
  };
  const Step timetable[] = {{101, 0.0f}, {104, 0.0f}, {105, 1.0f}, {109, 1.0f}, {110, 2.0f},
                            {149, 9.0f}, {150, 10.0f}, {155, 10.0f}};
  int32_t turn = 100;
  for (const Step& s : timetable) {
    while (turn < s.turn) {
      data_->gameTurn = ++turn;
      TheGlobalLists().ProcessAll();
    }
    EXPECT_EQ(farm->stock, s.stock) << "turn " << s.turn;
  }
  ASSERT_NE(farm->School(), nullptr);  // the test map is all sea level
  EXPECT_EQ(farm->School()->fraction, 1.0f);
}

TEST_F(FishFarmTest, TakeFishTableAndOnlyFoodIsWithdrawn) {
  struct Case {
    float stock, take, got, left;
  };
  for (const Case c : {Case{2.6f, 3.0f, 2.0f, 0.0f}, Case{2.6f, 2.0f, 2.0f, 0.6f}, Case{2.6f, 2.6f, 2.6f, 0.0f},
                       Case{0.0f, 1.0f, 0.0f, 0.0f}}) {
    FishFarm* farm = Make();
    farm->stock = c.stock;
    EXPECT_FLOAT_EQ(farm->TakeFish(c.take), c.got) << c.stock << " take " << c.take;
    EXPECT_NEAR(farm->stock, c.left, 1e-6f);
  }
  FishFarm* farm = Make();
  EXPECT_EQ(farm->WithdrawResource(1, 4.0f), 0.0f);
  EXPECT_EQ(farm->WithdrawResource(0, 4.0f), 4.0f);
  EXPECT_EQ(farm->stock, 6.0f);
}

TEST_F(FishFarmTest, TheHandsPotsNeverLowerTheStockButAScoopDoes) {
  FishFarm* farm = Make();
  farm->stock = 7.0f;
  EXPECT_EQ(farm->CanPickUp(nullptr), 1);
  EXPECT_EQ(farm->PickUp(nullptr), 0);  // the farm itself is never held
  EXPECT_EQ(farm->TakeHandful(nullptr, farm->position), 10);
  EXPECT_EQ(pots_.amounts, (std::vector<int32_t>{12, 10}));
  EXPECT_EQ(pots_.taken, 2);
  EXPECT_EQ(farm->stock, 7.0f);
  Object held;
  EXPECT_EQ(farm->ScoopInto(&held, 3), 3);
  EXPECT_EQ(farm->stock, 4.0f);
  farm->stock = 0.0f;
  EXPECT_EQ(farm->ScoopInto(&held, 3), 0);  // nothing to take: the scoop stops

  // A record of another resource kind has no capacity: the hand takes nothing.
  SetKind(4);
  EXPECT_EQ(farm->CanPickUp(nullptr), 0);
  EXPECT_EQ(farm->TakeHandful(nullptr, farm->position), 0);
}

TEST_F(FishFarmTest, FishermenAndTheWishToFish) {
  FishFarm* farm = Make();
  auto* a = new (__FILE__, __LINE__) Living(farm->position, &living_);
  EXPECT_EQ(farm->GetFishingDesirability(), 1.0f);
  EXPECT_EQ(farm->GetFreeFishermanPlaces(), 2);
  farm->AddFisherman(a);
  EXPECT_EQ(farm->GetFishingDesirability(), 0.0f);
  EXPECT_EQ(farm->GetFreeFishermanPlaces(), 1);
  EXPECT_TRUE(farm->IsFisherman(a));
  farm->RemoveFisherman(a);
  EXPECT_FALSE(farm->IsFisherman(a));
  EXPECT_EQ(FishFarm::FindNearest(farm->position, 1.0f), farm);
  FishFarm* other = Make();
  EXPECT_EQ(FishFarm::FindNearest(other->position, 1.0f), other);
  farm->Remove(false);
  EXPECT_FALSE(TheGlobalLists().nodes[kGlobalListFishFarm].Contains(farm));
}

// The hand's pick on the water: a point over one of a farm's shown fish
// names that farm, a point away from its fish or over an emptied farm's
// (none shown) names none, and a removed farm is named no more.
TEST_F(FishFarmTest, APointOverAFarmsShownFishNamesTheFarm) {
  FishFarm* farm = Make();
  FishFarm* other = Make();
  for (int32_t turn = 1; turn <= 20 && (farm->School() == nullptr || other->School() == nullptr); ++turn) {
    data_->gameTurn = turn;
    TheGlobalLists().ProcessAll();
  }
  ASSERT_NE(farm->School(), nullptr);
  ASSERT_NE(other->School(), nullptr);
  auto Near = [](const TW3DVector& fish, float dx) {
    MapCoords at;
    at.SetFromWorld(TW3DVector{fish.x + dx, fish.y, fish.z});
    return FishFarm::FindBySchoolNear(at);
  };
  const TW3DVector fish = farm->School()->fish[0].position;
  EXPECT_EQ(Near(fish, 0.0f), farm);
  EXPECT_EQ(Near(fish, 1.5f), farm);  // within 2 world units in x and z
  EXPECT_EQ(Near(other->School()->fish[3].position, 0.0f), other);
  EXPECT_EQ(Near(farm->School()->centre, 60.0f), nullptr);  // the schools lie 20 cells apart

  farm->School()->fraction = 0.0f;  // an emptied farm shows no fish
  EXPECT_EQ(Near(fish, 0.0f), nullptr);
  const TW3DVector otherFish = other->School()->fish[3].position;
  other->Remove(false);
  EXPECT_EQ(Near(otherFish, 0.0f), nullptr);
}
