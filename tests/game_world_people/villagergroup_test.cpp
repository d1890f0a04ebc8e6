// Group members and creature followers: a follower refuses ordinary jobs
// and keeps following, stays on the creature's list when sent idle, and
// leaves the list and its group (the flag cleared) on the states 13 to 17,
// being picked up or flying; a villager keeping a reaction's distance steps
// out to that distance, along its own heading when it stands on the subject,
// and finishes its reaction once far enough.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/core/kernel/mapgeometry.h"
#include "game/core/state/standins/creaturestandin.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/livingreaction.h"
#include "tests/game_world_people/people_fixture.h"
#include "tests/support/game_context.h"

namespace {

const MapCoords kLand = MapCoords::FromCell(100, 100);

// One creature: whatever thing the test names.
class OneCreature final : public CreatureStandIn {
 public:
  int32_t CreatureCount() override { return creature != nullptr ? 1 : 0; }
  Object* CreatureAt(int32_t index) override { return index == 0 ? creature : nullptr; }
  Object* creature = nullptr;
};

// A reaction record of a fixed near distance.
class Keep final : public GameThing, public ReactionRecord {
 public:
  explicit Keep(float d) : distance(d) {}
  int32_t ReactionKind() override { return 1; }
  GameThing* ReactionObject() override { return nullptr; }
  float NearDistance() override { return distance; }
  float Range() override { return 50.0f; }
  int IsActive() override { return 1; }
  void AddParticipant(Living*) override {}
  void RemoveParticipant(Living*) override {}
  float distance;
};

class VillagerGroupTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    VillagerInfoTable()[kFarmer].SetObjectType(kFarmer);
    installed_ = std::make_unique<testsupport::Providers<CreatureSystem>>(&creatures_);
  }
  void TearDown() override {
    installed_.reset();
    PeopleTest::TearDown();
  }
  // A villager following the creature in the creature's dance group.
  Villager* Follower() {
    Villager* v = Make(kLand);
    dance_ = ::Dance::Create(kLand);
    uint8_t data[56] = {};
    const int32_t capacity = 10;
    std::memcpy(data + 4, &capacity, sizeof capacity);
    dance_->ApplyAction(dance_->Group(0), 6, data, 0);
    dance_->AddCandidate(v);
    EXPECT_EQ(dance_->TryJoin(v), 1);
    creatures_.AddFollower(creatures_.creature, v);
    v->livingFlags = static_cast<uint16_t>(v->livingFlags | kLivingFollowingCreature);
    v->SetStateByte(0, 204);
    return v;
  }
  OneCreature creatures_;
  std::unique_ptr<testsupport::Providers<CreatureSystem>> installed_;
  GroupBehaviour* dance_ = nullptr;
};

}  // namespace

TEST_F(VillagerGroupTest, AFollowerRefusesOrdinaryJobsAndLeavesTheCreaturesListOnDying) {
  creatures_.creature = Make(MapCoords::FromCell(110, 100));
  for (int32_t ending : {13, 14, 15, 16, 17, 24, 10}) {
    SCOPED_TRACE(ending);
    Villager* v = Follower();
    ASSERT_NE(v->group, nullptr);
    ASSERT_EQ(creatures_.FollowerCount(creatures_.creature), 1);
    for (int32_t job : {19, 29, 36, 47, 58, 12, 18, 153}) {
      EXPECT_EQ(v->FollowerAccepts(job), 0) << job;
      v->SetState(job);
      EXPECT_EQ(v->stateRecord[0], 204) << "still following after " << job;
    }
    EXPECT_EQ(v->FollowerAccepts(163), 1);
    EXPECT_EQ(v->FollowerAccepts(90), 1);
    EXPECT_EQ(creatures_.FollowerCount(creatures_.creature), 1) << "idle: still on the list";
    EXPECT_NE(v->livingFlags & kLivingFollowingCreature, 0);

    EXPECT_EQ(v->FollowerAccepts(ending), 1);
    EXPECT_EQ(creatures_.FollowerCount(creatures_.creature), 0);
    EXPECT_EQ(v->group, nullptr) << "out of its group";
    EXPECT_EQ(v->livingFlags & kLivingFollowingCreature, 0);
  }
}

TEST_F(VillagerGroupTest, KeepingADistanceStepsOutAndFinishesOnceFarEnough) {
  Villager* subject = Make(kLand);
  subject->SetStateByte(0, 57);
  Keep reaction(12.0f);

  // On the subject itself: out along its own heading, to the distance.
  Villager* v = Make(kLand);
  v->heading = 512;  // a quarter turn
  v->reactingTo = subject;
  v->currentReaction = &reaction;
  v->SetStateByte(0, 166);
  EXPECT_EQ(v->UpdateKeepDistance(), 1);
  const MapCoords expected = kLand.Plus(MapOffsetByAngle2048World(512, 12.0f));
  EXPECT_EQ(v->stateRecord[1], 166) << "arrives back in the state";
  EXPECT_NE(v->stateRecord[0], 166) << "walking";
  EXPECT_EQ(v->GetTargetPoint().x, expected.x);
  EXPECT_EQ(v->GetTargetPoint().z, expected.z);

  // Already far enough: the reaction is finished.
  Villager* far = Make(MapCoords::FromCell(110, 100));
  far->reactingTo = subject;
  far->currentReaction = &reaction;
  far->SetStateByte(0, 166);
  EXPECT_EQ(far->UpdateKeepDistance(), 1);
  EXPECT_EQ(far->currentReaction, nullptr);
  v->currentReaction = nullptr;
}
