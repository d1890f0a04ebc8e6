// The people fixture with a job sites provider the tests fill: fields,
// fish farms, flocks and forests are plain abodes of the test (each with a
// place and an identity), their answers set per test.
#pragma once

#include <map>
#include <vector>

#include "game/core/state/standins/jobsitesstandin.h"
#include "game/world/things/abode.h"
#include "tests/game_world_people/people_fixture.h"
#include "tests/support/game_context.h"

// Stores the tests' answers in plain maps keyed by a thing's address. Lookups use operator[], so a
// thing no test has filled in reads as worth 0, size 0 or no leader, and gains an entry by being
// asked about.
class FakeJobSites : public JobSitesStandIn {
 public:
  std::vector<GameThing*> fields, farms, flocks;
  std::map<GameThing*, float> worth;
  std::map<GameThing*, int32_t> fishermen;
  std::map<GameThing*, Living*> leaders;
  std::map<GameThing*, int32_t> sizes;
  std::map<GameThing*, Living*> nearest;
  std::map<GameThing*, int32_t> removed;
  GameThing* townForest = nullptr;

  // The town is ignored: two towns in one test are offered the same sites.
  std::vector<GameThing*> TownFields(Town*) override { return fields; }
  float FieldWorth(GameThing* f) override { return worth[f]; }
  int32_t FieldWorkKind(GameThing*, int32_t) override { return 1; }
  std::vector<GameThing*> TownFishFarms(Town*) override { return farms; }
  float FishFarmWorth(GameThing* f) override { return worth[f]; }
  int32_t FishermanCount(GameThing* f) override { return fishermen[f]; }
  std::vector<GameThing*> TownFlocks(Town*) override { return flocks; }
  int32_t FlockSize(GameThing* f) override { return sizes[f]; }
  Living* FlockLeader(GameThing* f) override { return leaders[f]; }
  // Writes the map FlockLeader reads, so a villager taking a flock shows up in the test's own
  // leaders entry.
  void SetFlockLeader(GameThing* f, Living* l) override { leaders[f] = l; }
  Living* FlockNearestMember(GameThing* f, const MapCoords&, float, Living*) override { return nearest[f]; }
  // Only counts the call; sizes and leaders keep their values.
  void FlockRemoveMember(GameThing* f, Living*) override { ++removed[f]; }
  GameThing* TownNearestForest(Town*, const MapCoords&) override { return townForest; }
  // The thing must be an Object, as those from MakeSite are.
  MapCoords ForestPosition(GameThing* f) override { return dynamic_cast<Object*>(f)->position; }
};

class JobsTest : public PeopleTest {
 protected:
  static constexpr int32_t kPitRecord = 5;
  static constexpr int32_t kHutRecord = 17;
  void SetUp() override {
    PeopleTest::SetUp();
    // Saved before the overwrite below: the info table outlives this test, and TearDown writes the
    // value back.
    pitKind_ = AbodeInfoTable()[kPitRecord].AbodeKind();
    AbodeInfoTable()[kPitRecord].own.SetI32(0, kAbodeKindStoragePit);
    previous_ = CurrentGame().Install(static_cast<JobSiteSystem*>(&sites_));
  }
  void TearDown() override {
    // sites_ dies with the fixture, so the game must get its former provider back first.
    CurrentGame().Install(previous_);
    AbodeInfoTable()[kPitRecord].own.SetI32(0, pitKind_);
    PeopleTest::TearDown();
  }
  // A thing with a place: what a job works on, for the fake's lists.
  Abode* MakeSite(const MapCoords& at) {
    // Belongs to no town and uses the hut record, so it isn't made as a storage pit.
    return CreateAbode(at, &AbodeInfoTable()[kHutRecord], nullptr, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
  }
  Abode* MakePit(Town* town, const MapCoords& at) {
    // Relies on the kind SetUp wrote into this record.
    return CreateAbode(at, &AbodeInfoTable()[kPitRecord], town, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
  }
  static MapCoords DoorOf(Abode* abode) {
    MapCoords door;
    abode->GetInteractionPosition(&door);
    return door;
  }

  FakeJobSites sites_;
  JobSiteSystem* previous_ = nullptr;
  int32_t pitKind_ = 0;
};
