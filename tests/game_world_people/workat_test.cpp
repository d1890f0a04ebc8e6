// Work at a given target: a villager handed a damaged building of its town
// walks there and repairs it, another player's field is refused, two
// villagers meet to breed or to talk by their sexes, a full abode sends the
// villager to its town's best home, and the search for a home nearby.
#include <gtest/gtest.h>

#include "tests/game_world_people/builders_fixture.h"

namespace {

const MapCoords kCentre = MapCoords::FromCell(100, 100);

class WorkAtTest : public BuildersTest {
 protected:
  static constexpr int32_t kFemale = 10;
  void SetUp() override {
    BuildersTest::SetUp();
    FillKind(VillagerInfoTable()[kFemale]);
    VillagerInfoTable()[kFemale].own.SetI32(4, 1);
    VillagerInfoTable()[kFemale].own.SetI32(376, kBuildRate);
    for (int32_t k : {kFarmer, kFemale}) {
      VillagerInfoTable()[k].own.SetI32(396, 18);  // breeding ages
      VillagerInfoTable()[k].own.SetI32(400, 60);
    }
  }
  Abode* MakeHome(Town* town, const MapCoords& at) {
    return CreateAbode(at, &AbodeInfoTable()[kHomeRecord], town, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
  }
  // Runs the target state's handler once: its answer.
  static int32_t Target(Villager* v, int32_t state, GameThing* target) {
    v->StateTarget() = target;
    v->SetState(state);
    return v->RunStateUpdate();
  }
};

// Given a damaged home of its own town, a villager walks to it, repairs it
// through the town's repair site and is free again once it is whole.
TEST_F(WorkAtTest, AVillagerGivenADamagedBuildingWalksThereAndRepairsIt) {
  Town* town = MakeTown(kCentre, 0);
  pit_ = MakePit(town, MapCoords::FromCell(104, 100));
  pit_->stock[1] = 500.0f;
  Abode* home = MakeHome(town, MapCoords::FromCell(108, 100));
  home->ReduceLife(0.5f, nullptr);
  Villager* v = Builder(town, DoorOf(pit_));
  ASSERT_EQ(Target(v, 172, home), 1);
  EXPECT_NE(v->buildingSite, nullptr);
  bool walked = false;
  RunUntil(
      [&] {
        walked = walked || v->stateRecord[0] == kVillagerStateMove;
        return home->GetLife() >= 1.0f;
      },
      3000);
  EXPECT_TRUE(walked);
  EXPECT_GE(home->GetLife(), 1.0f);
  Turn();
  EXPECT_EQ(v->buildingSite, nullptr);
  EXPECT_NE(v->GetEffectiveState(), 41);
}

// Another player's field is no work for him: 0, and he stays in the state.
TEST_F(WorkAtTest, AFieldOfAnotherPlayerIsRefused) {
  Town* mine = MakeTown(kCentre, 0);
  Town* theirs = MakeTown(MapCoords::FromCell(140, 100), -1, 2);
  Abode* field = MakeSite(MapCoords::FromCell(142, 100));
  field->town = theirs;
  Villager* v = Builder(mine, kCentre);
  EXPECT_EQ(Target(v, 173, field), 0);
  EXPECT_EQ(v->stateRecord[0], 173);
}

// Two villagers given to each other: of the same sex they meet to talk
// (169), of opposite sexes to breed (122) naming each other; near enough
// they start at once, farther apart both walk to the point between them.
TEST_F(WorkAtTest, TwoVillagersMeetToBreedOrToTalkByTheirSexes) {
  struct Case {
    bool opposite;
    float apart;  // world units
    int32_t main;
    int32_t arrival;
  };
  const Case cases[] = {
      {false, 2.0f, 169, 0},
      {false, 20.0f, kVillagerStateMove, 169},
      {true, 0.5f, 122, 0},
      {true, 20.0f, kVillagerStateMove, 122},
  };
  for (const Case& c : cases) {
    Town* town = MakeTown(kCentre, 0);
    Villager* a = Builder(town, kCentre);
    MapCoords at = kCentre;
    at.x += static_cast<int32_t>(c.apart * 6553.6f);
    Villager* b = c.opposite ? Villager::Create(at, &VillagerInfoTable()[kFemale], 25, 0) : Make(at);
    town->AddVillager(b);
    ASSERT_EQ(Target(a, 179, b), 1);
    for (Villager* v : {a, b}) {
      EXPECT_EQ(v->stateRecord[0], c.main) << c.opposite << " " << c.apart;
      if (c.arrival != 0) EXPECT_EQ(v->stateRecord[1], c.arrival) << c.opposite << " " << c.apart;
    }
    if (c.opposite) {
      EXPECT_EQ(a->StateTarget(), b);
      EXPECT_EQ(b->StateTarget(), a);
    }
    DeleteAllWorldThings();
  }
}

// A full abode sends a newcomer to its town's best home; a town with no free
// home and no room left leaves him where he was.
TEST_F(WorkAtTest, AFullAbodeSendsTheVillagerToTheTownsBestHome) {
  AbodeInfoTable()[kHomeRecord].own.SetI32(64, 1);  // one adult place
  Town* town = MakeTown(kCentre, 0);
  Abode* full = MakeHome(town, MapCoords::FromCell(104, 100));
  Abode* free = MakeHome(town, MapCoords::FromCell(96, 100));
  Villager* lodger = Make(kCentre);
  lodger->ChangeTown(full);
  ASSERT_EQ(full->adults, 1);
  Villager* v = Make(kCentre);
  EXPECT_EQ(v->TryJoinAbode(full), 1);
  EXPECT_EQ(v->home, free);
  EXPECT_EQ(v->town, town);
  Villager* w = Make(kCentre);
  EXPECT_EQ(w->TryJoinAbode(full), 0);
  EXPECT_EQ(w->home, nullptr);
  EXPECT_EQ(w->town, nullptr);
}

// Looking for a home nearby, a homeless villager moves into the abode with
// room in the cells round him; with none there he decides anew.
TEST_F(WorkAtTest, AHomeNearbyTakesTheVillagerIn) {
  Town* town = MakeTown(kCentre, 0);
  Abode* near = MakeHome(town, MapCoords::FromCell(101, 100));
  Villager* v = Builder(town, kCentre);
  v->SetState(229);
  EXPECT_EQ(v->RunStateUpdate(), 1);
  EXPECT_EQ(v->home, near);
  Villager* far = Builder(town, MapCoords::FromCell(160, 160));
  far->SetState(229);
  far->RunStateUpdate();
  EXPECT_NE(far->stateRecord[0], 229) << "nothing round him: he decides anew";
}

}  // namespace
