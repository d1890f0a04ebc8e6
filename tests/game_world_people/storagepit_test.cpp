// The storage pit's store: wood shown on its five piles in order and taken
// from the last first, and a pit still being built passing its wood to its
// building site.
#include "game/core/balance/inforecords_world.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/pot.h"
#include "tests/game_world_people/people_fixture.h"

namespace {

constexpr int32_t kPitRecord = 5;

// A building site that keeps what is delivered to it.
class CountingSite : public StandardBuildingSite {
 public:
  using StandardBuildingSite::StandardBuildingSite;
  // Only kind 1 is added up, so the total also shows under which kind the pit hands a delivery on.
  int AddResource(int32_t kind, float amount) override {
    if (kind == 1) wood += amount;
    return 1;
  }
  float wood = 0.0f;
};

class StoragePitTest : public PeopleTest {
 protected:
  // The records are filled before any pit is made: the kind set here is what makes CreateAbode
  // return a StoragePit, and the pot records give each pile its limit of 100.
  void SetUp() override {
    PeopleTest::SetUp();
    AbodeInfoTable()[kPitRecord].own.SetI32(0, kAbodeKindStoragePit);
    // The food pot and five wood piles, 100 each.
    for (int32_t entry = kPotStoreFood; entry < kPotStoreWoodFirst + StoragePit::kWoodPiles; ++entry) {
      GPotInfo& r = PotInfoTable()[entry];
      r.own.SetI32(0, entry == kPotStoreFood ? 1 : 2);
      r.own.SetI32(4, entry == kPotStoreFood ? 0 : 1);
      r.own.SetF32(8, 100.0f);
      r.own.SetF32(12, 20.0f);
      r.own.SetI32(16, 0);
      r.own.SetI32(20, -1);
    }
    town_ = MakeTown(MapCoords::FromCell(100, 100), 0);
  }
  // The tests use progress 1 with asSite 0 for a finished pit, and 0.2 with asSite 1 for one under
  // construction. The cast gives null if the abode made is not a storage pit.
  StoragePit* MakePit(float progress, int asSite) {
    return dynamic_cast<StoragePit*>(CreateAbode(MapCoords::FromCell(104, 100), &AbodeInfoTable()[kPitRecord], town_,
                                                 0.0f, 1.0f, 0.0f, 0.0f, progress, asSite, 0));
  }
  Town* town_ = nullptr;
};

TEST_F(StoragePitTest, WoodFillsThePilesInOrderAndIsTakenFromTheLastPileFirst) {
  StoragePit* pit = MakePit(1.0f, 0);
  ASSERT_NE(pit, nullptr);
  pit->AddResource(1, 450.0f);
  // 450 fills four piles of 100 and leaves 50 for the fifth.
  const uint32_t filled[StoragePit::kWoodPiles] = {100, 100, 100, 100, 50};
  for (int32_t n = 0; n < StoragePit::kWoodPiles; ++n) {
    ASSERT_NE(pit->GetPile(1, n), nullptr) << n;
    EXPECT_EQ(pit->GetPile(1, n)->amount, filled[n]) << "pile " << n;
  }
  EXPECT_EQ(pit->TakeResource(1, 30.0f), 30.0f);
  EXPECT_EQ(pit->GetPile(1, 4)->amount, 20u) << "pile 4 gives first";
  EXPECT_EQ(pit->GetPile(1, 3)->amount, 100u);
  // Pile 4 has only 20 left, so it gives those and pile 3 gives the other 50. The emptied pile can
  // still be looked up, with an amount of 0.
  EXPECT_EQ(pit->TakeResource(1, 70.0f), 70.0f);
  EXPECT_EQ(pit->GetPile(1, 4)->amount, 0u);
  EXPECT_EQ(pit->GetPile(1, 3)->amount, 50u) << "then pile 3";
}

TEST_F(StoragePitTest, APitUnderConstructionPassesWoodToItsSiteAndStoresFood) {
  StoragePit* pit = MakePit(0.2f, 1);
  ASSERT_NE(pit, nullptr);
  auto* site = new (__FILE__, __LINE__) CountingSite(static_cast<MultiMapFixed*>(pit));
  pit->SetBuildingSite(site);
  pit->AddResource(1, 40.0f);
  // The site adds up kind 1 alone, so its total of 45 means that these 5 of kind -2 reach it as
  // kind 1.
  pit->AddResource(-2, 5.0f);
  EXPECT_EQ(pit->GetResourceAmountOf(1), 0.0f) << "none into the store";
  EXPECT_EQ(site->wood, 45.0f) << "the site has it (and the building material)";
  pit->AddResource(0, 25.0f);
  EXPECT_EQ(pit->GetResourceAmountOf(0), 25.0f) << "food is stored as usual";
  // The pit lets go of the site before the site is removed, so it keeps no pointer to a removed
  // thing.
  pit->SetBuildingSite(nullptr);
  site->Remove(true);
}

}  // namespace
