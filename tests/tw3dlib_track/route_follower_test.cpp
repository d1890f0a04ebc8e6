// The route follower over a small list store: taking a found route and
// walking it round a circle (the turn where the straight meets the arc),
// the step per move, arrival, stopping distances, a second request while
// searching, an obstacle across the route, giving up and being blocked.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/tw3dlib_track/list_store.h"
#include "tw3dlib/path/route_follower.h"

namespace {

using tracktest::ListStore;

struct Owner {
  std::vector<int> statuses;
  std::vector<float> starts;
  float braking = 0.0F;
};
void Status(void* o, int code) { static_cast<Owner*>(o)->statuses.push_back(code); }
void Started(void* o, int, float length) { static_cast<Owner*>(o)->starts.push_back(length); }
float Braking(void* o) { return static_cast<Owner*>(o)->braking; }
void Touched(void*, std::int32_t) {}

struct Circle {
  float x, z, r;
};

class FollowerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    follower.Init(&store);
    follower.SetCallbacks(&owner, Status, Started, Braking, 16);
  }
  void Ask(TrackXZ from, TrackXZ to, const std::vector<Circle>& circles) {
    follower.Place(from, 0.5F);
    for (const Circle& c : circles) store.Add(c.x, c.z, c.r);
    follower.SetDestination(to, 0.0F, 0.1F, 0.5F, 1000.0F);
  }
  void Search(int updates = 20) {
    for (int i = 0; i < updates && (follower.GetState() == TrackFollower::kSearching ||
                                    follower.GetState() == TrackFollower::kFollowingSearching);
         ++i)
      follower.Update(nullptr, 0);
  }
  ListStore store;
  Owner owner;
  TrackFollower follower;
};

TEST_F(FollowerTest, WalksTheStraightThenTurnsOntoTheArcAtTheJoint) {
  Ask({-10, 0}, {10, 0}, {{0, 1, 3}});
  EXPECT_EQ(follower.GetState(), TrackFollower::kSearching);
  Search();
  ASSERT_EQ(follower.GetState(), TrackFollower::kFollowing);
  const TrackSegment* first = follower.FirstSegment();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->kind, TrackSegment::kStraight);
  EXPECT_EQ(first->next->kind, TrackSegment::kArc);
  const TrackXZ joint = first->to;
  const float straight = TrackDistance(first->from, joint);
  ASSERT_EQ(owner.starts.size(), 1U);
  EXPECT_NEAR(owner.starts[0], straight, 1e-4);
  const float along = TrackAngle({joint.x + 10, joint.z});
  EXPECT_NEAR(follower.GetHeading(), along, 1e-5);

  follower.SetSpeed(20.0F);
  TrackXZ before = follower.GetPosition();
  float walked = 0.0F, lastHeading = along;
  bool turned = false;
  int moves = 0;
  while (follower.GetState() == TrackFollower::kFollowing && moves < 100) {
    const int ended = follower.Move();
    ++moves;
    EXPECT_FLOAT_EQ(follower.GetStep(), 2.0F);
    const TrackXZ at = follower.GetPosition();
    EXPECT_GE(TrackDistance(at, {0, 1}), 3.0F - 0.01F) << moves;
    walked += 2.0F;
    if (walked < straight) {
      // On the straight: exactly two units further along it.
      EXPECT_NEAR(TrackDistance(before, at), 2.0F, 1e-4) << moves;
      EXPECT_NEAR(follower.GetHeading(), along, 1e-5);
    } else if (!turned && !ended) {
      // The first move past the joint is on the circle, heading turned
      // anticlockwise by the arc walked since the joint.
      turned = true;
      EXPECT_NEAR(TrackDistance(at, {0, 1}), 3.0F, 1e-3);
      const float onArc = walked - straight;
      EXPECT_NEAR(follower.GetHeading() - along, onArc / 3.0F, 1e-3);
      EXPECT_GT(follower.GetHeading(), lastHeading);
    }
    lastHeading = follower.GetHeading();
    before = at;
  }
  EXPECT_TRUE(turned);
  EXPECT_EQ(follower.GetState(), TrackFollower::kIdle);
  EXPECT_EQ(follower.GetPosition().x, 10.0F);
  EXPECT_EQ(follower.GetPosition().z, 0.0F);
  EXPECT_EQ(follower.FirstSegment(), nullptr);
  EXPECT_TRUE(store.circles.empty());  // the store is emptied at the end of a route
}

TEST_F(FollowerTest, OneStraightEndsExactlyAtTheRouteEndAndStopsWithinTheBrakingDistance) {
  Ask({0, 0}, {7.3F, 0}, {});
  Search();
  ASSERT_EQ(follower.GetState(), TrackFollower::kFollowing);
  follower.SetSpeed(10.0F);
  int ended = 0, moves = 0;
  while (!ended && moves++ < 20) ended = follower.Move();
  EXPECT_EQ(moves, 8);  // 7 moves of 1 unit leave 0.3
  EXPECT_EQ(follower.GetState(), TrackFollower::kIdle);
  EXPECT_EQ(follower.GetPosition().x, 7.3F);

  struct Case {
    float speed, braking, want;
  };
  for (const Case& c : {Case{12.0F, 0.0F, 6.0F}, Case{12.0F, 8.0F, 8.0F}, Case{2.0F, 0.0F, 1.0F / 6.0F}}) {
    Ask({0, 0}, {100, 0}, {});
    Search();
    ASSERT_EQ(follower.GetState(), TrackFollower::kFollowing);
    follower.SetSpeed(c.speed);
    follower.Move();
    owner.braking = c.braking;
    const float at = follower.GetPosition().x;
    follower.Stop();
    EXPECT_EQ(follower.GetState(), TrackFollower::kFollowing);
    EXPECT_NEAR(follower.GetRouteEnd().x - at, c.want, 1e-4) << c.speed << " " << c.braking;
    EXPECT_EQ(follower.LastSegment(), follower.FirstSegment());
  }
  owner.braking = 0.0F;
}

TEST_F(FollowerTest, ASecondNearbyRequestWaitsForTheRunningSearch) {
  follower.SetCallbacks(&owner, Status, Started, Braking, 1);  // one search step an update
  Ask({-20, 1}, {20, 1}, {{0, -6, 2}, {0, -3, 2}, {0, 0, 2}, {0, 3, 2}, {0, 6, 2}});
  follower.Update(nullptr, 0);
  ASSERT_EQ(follower.GetState(), TrackFollower::kSearching);
  follower.SetDestination({20, 2}, 0.0F, 0.1F, 0.5F, 1000.0F);
  EXPECT_TRUE(follower.RequestPending());
  EXPECT_EQ(follower.SearchCount(), 1);
  EXPECT_EQ(follower.GetState(), TrackFollower::kSearching);
  Search(40);
  // The first route was taken and the waiting request then issued.
  EXPECT_TRUE(follower.RouteTaken());
  EXPECT_FALSE(follower.RequestPending());
  Search(200);
  ASSERT_EQ(follower.GetState(), TrackFollower::kFollowing);
  EXPECT_NEAR(follower.GetRouteEnd().z, 2.0F, 1e-4);
  // A far one restarts the search at once.
  Ask({-20, 1}, {20, 1}, {{0, 0, 2}});
  follower.SetDestination({-20, 30}, 0.0F, 0.1F, 0.5F, 1000.0F);
  EXPECT_FALSE(follower.RequestPending());
  Search();
  EXPECT_NEAR(follower.GetRouteEnd().z, 30.0F, 1e-4);
}

TEST_F(FollowerTest, ANewRouteIsSplicedInFromAStopPointWithinTheBrakingDistance) {
  Ask({0, 0}, {100, 0}, {});
  Search();
  follower.SetSpeed(10.0F);
  for (int i = 0; i < 3; ++i) follower.Move();
  ASSERT_EQ(follower.GetState(), TrackFollower::kFollowing);
  owner.braking = 5.0F;
  follower.SetDestination({100, 20}, 0.0F, 0.1F, 0.5F, 1000.0F);
  EXPECT_EQ(follower.GetState(), TrackFollower::kFollowingSearching);
  EXPECT_EQ(follower.SearchCount(), 1);  // from the end of the only segment
  Search();
  ASSERT_EQ(follower.GetState(), TrackFollower::kFollowing);
  EXPECT_EQ(follower.SearchCount(), 0);
  // From where it stands to the stop point, then straight on to the new end.
  const TrackSegment* s = follower.FirstSegment();
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->from.x, 3.0F, 1e-4);
  EXPECT_NEAR(s->to.x, 8.0F, 1e-4);
  ASSERT_NE(s->next, nullptr);
  EXPECT_NEAR(s->next->to.x, 100.0F, 1e-4);
  EXPECT_NEAR(s->next->to.z, 20.0F, 1e-4);
  EXPECT_EQ(s->next->next, nullptr);
  EXPECT_NEAR(follower.GetRouteEnd().z, 20.0F, 1e-4);
  for (int i = 0; i < 200 && follower.GetState() == TrackFollower::kFollowing; ++i) follower.Move();
  EXPECT_EQ(follower.GetState(), TrackFollower::kIdle);
  EXPECT_NEAR(follower.GetPosition().z, 20.0F, 1e-4);
  owner.braking = 0.0F;
}

TEST_F(FollowerTest, AnObstacleAcrossTheRouteIsWalkedAround) {
  Ask({-20, 0}, {20, 0}, {});
  Search();
  ASSERT_EQ(follower.GetState(), TrackFollower::kFollowing);
  store.Add(0, 0, 3, 7, true);  // across the straight route
  EXPECT_EQ(follower.GetState(), TrackFollower::kFollowingSearching);
  EXPECT_NEAR(follower.GetRouteEnd().x, -3.0F, 1e-3);  // cut short where it meets the circle
  Search(100);
  ASSERT_EQ(follower.GetState(), TrackFollower::kFollowing);
  follower.SetSpeed(10.0F);
  for (int i = 0; i < 100 && follower.GetState() == TrackFollower::kFollowing; ++i) {
    follower.Move();
    EXPECT_GE(TrackDistance(follower.GetPosition(), {0, 0}), 3.0F - 0.01F);
  }
  EXPECT_EQ(follower.GetState(), TrackFollower::kIdle);
  EXPECT_NEAR(follower.GetPosition().x, 20.0F, 1e-3);
  // A circle outside the store's area is ignored.
  Ask({-20, 0}, {20, 0}, {});
  Search();
  store.area[0] = 10;  // x from 100 on
  store.Add(0, 0, 3, 8, true);
  EXPECT_EQ(follower.GetState(), TrackFollower::kFollowing);
}

TEST_F(FollowerTest, GivingUpAndBeingBlocked) {
  // The goal inside a circle: status 0, back to idle.
  Ask({-20, 0}, {0, 0}, {{0, 0, 3}});
  Search();
  EXPECT_EQ(follower.GetState(), TrackFollower::kIdle);
  ASSERT_EQ(owner.statuses.size(), 1U);
  EXPECT_EQ(owner.statuses[0], 0);
  // Walled in: the search fails, status 3.
  std::vector<Circle> ring;
  for (int i = 0; i < 12; ++i) {
    const double a = 2.0 * M_PI * i / 12.0;
    ring.push_back({static_cast<float>(8.0 * std::cos(a)), static_cast<float>(8.0 * std::sin(a)), 3.0F});
  }
  Ask({-30, 0}, {0, 0.5F}, ring);
  Search(400);
  EXPECT_EQ(follower.GetState(), TrackFollower::kIdle);
  ASSERT_EQ(owner.statuses.size(), 2U);
  EXPECT_EQ(owner.statuses[1], 3);
  // Walled in itself, with a touch call reporting what is in the way and a
  // goal farther than the costs at which the search met itself again:
  // blocked, and requests do nothing until the owner places it again.
  Ask({0, 0.5F}, {-60, 0}, ring);
  for (int i = 0; i < 400 && follower.GetState() == TrackFollower::kSearching; ++i) follower.Update(Touched, 16);
  EXPECT_EQ(follower.GetState(), TrackFollower::kBlocked);
  follower.SetDestination({-40, 0}, 0.0F, 0.1F, 0.5F, 1000.0F);
  EXPECT_EQ(follower.GetState(), TrackFollower::kBlocked);
  follower.Place({-30, 0}, 0.5F);
  EXPECT_EQ(follower.GetState(), TrackFollower::kIdle);
}

}  // namespace
