// The jobs fixture with what the builders need: a wood pile provider for the
// building sites (a map of amounts; the real piles are the towns' provider's),
// a land alignment the test sets, a home kind with a wood cost and a mesh,
// and a build rate for the villager kind.
#pragma once

#include <algorithm>
#include <map>
#include <optional>

#include "game/core/state/standins/alignmentstandin.h"
#include "game/core/state/standins/townsstandin.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/plannedabode.h"
#include "tests/game_world_people/jobs_fixture.h"

// A site's wood pile: an object standing where the site wants its wood.
class TestPile final : public Object {
 public:
  explicit TestPile(const MapCoords& at) { position = at; }
};

class TestPiles final : public TownsStandIn {
 public:
  Object* CreateSiteWoodPile(const MapCoords& at, float /*angle*/, GameThing* /*owner*/) override {
    return new (__FILE__, __LINE__) TestPile(at);
  }
  float PileAmount(Object* pile, int32_t resource) override { return resource == 1 ? amounts[pile] : 0.0f; }
  float PileAdd(Object* pile, int32_t /*resource*/, float amount) override {
    amounts[pile] += amount;
    return amount;
  }
  float PileTake(Object* pile, int32_t /*resource*/, float amount) override {
    const float taken = std::min(amount, amounts[pile]);
    amounts[pile] -= taken;
    return taken;
  }
  std::map<Object*, float> amounts;
};

class TestAlignment final : public AlignmentStandIn {
 public:
  float LandAlignmentAt(const MapCoords& /*at*/) override { return land; }
  float land = 0.0f;
};

class BuildersTest : public JobsTest {
 protected:
  static constexpr int32_t kHomeRecord = 18;
  static constexpr int32_t kWoodCost = 40;
  static constexpr int32_t kBuildRate = 5;
  void SetUp() override {
    JobsTest::SetUp();
    GAbodeInfo& home = AbodeInfoTable()[kHomeRecord];
    home.own.SetI32(0, 2);              // a home
    home.own.SetI32(60, kMeshSquare);   // its mesh
    home.own.SetI32(64, 4);             // adult places
    home.own.SetI32(92, 2);             // builders at once
    home.own.SetF32(128, 0.6f);         // base need
    home.own.SetI32(132, 1);            // minimum level
    home.GObjectInfo::own.SetI32(204, kWoodCost);
    home.GMultiMapFixedInfo::own.SetF32(12, 1.0f);  // repair priority
    VillagerInfoTable()[kFarmer].own.SetI32(376, kBuildRate);
    TownInfoTable()[0].own.SetF32(88, 200.0f);  // forest radius
    piles_installed_.emplace(&piles_);
    alignment_installed_.emplace(&alignment_);
  }
  void TearDown() override {
    DeleteAllWorldThings();
    alignment_installed_.reset();
    piles_installed_.reset();
    JobsTest::TearDown();
  }
  PlannedAbode* MakePlan(Town* town, const MapCoords& at) {
    return PlannedAbode::CreateForTown(at, &AbodeInfoTable()[kHomeRecord], town, 0.0f, 1.0f);
  }
  // A town with a pit holding wood, a planned home 12 cells east and its site.
  BuildingSite* TownWithSite(Town** town, float wood) {
    *town = MakeTown(MapCoords::FromCell(100, 100), -1);
    Abode* pit = MakePit(*town, MapCoords::FromCell(104, 100));
    pit->stock[1] = wood;
    pit_ = pit;
    return (*town)->StartBuildingSiteFor(MakePlan(*town, MapCoords::FromCell(108, 100)));
  }
  Villager* Builder(Town* town, const MapCoords& at) {
    Villager* v = Make(at);
    town->AddVillager(v);
    return v;
  }
  // Turns until the test holds or the limit passes; the turns taken.
  template <class F>
  int32_t RunUntil(F done, int32_t limit) {
    int32_t n = 0;
    while (!done() && n < limit) {
      Turn();
      ++n;
    }
    return n;
  }

  TestPiles piles_;
  TestAlignment alignment_;
  Abode* pit_ = nullptr;
  std::optional<testsupport::Providers<TownSystem>> piles_installed_;
  std::optional<testsupport::Providers<AlignmentSystem>> alignment_installed_;
};
