// The ground route search over a small list store: direct routes, a goal
// inside a circle, the shortest way round a circle, routes round a blob of
// overlapping circles, no route to a walled-in goal, the visited-point and
// best-candidate rules, and the segment lengths.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/tw3dlib_track/list_store.h"
#include "tw3dlib/path/track_search.h"

namespace {

using tracktest::ListStore;

int RunSteps(TrackRoute& r, int steps = 128) {
  int n = 0;
  while (r.state == TrackRoute::kSearching && n < steps) {
    r.Step(0);
    ++n;
  }
  return n;
}

// Every point of the route, sampled every 0.05 units, stays outside every
// circle (by at most 0.01 inside), and the segments join up.
void ExpectClear(const ListStore& store, const TrackRoute& r) {
  ASSERT_NE(r.best, nullptr);
  TrackXZ at = r.start;
  for (const TrackSegment* s = r.best->first; s; s = s->next) {
    EXPECT_NEAR(s->from.x, at.x, 1e-3);
    EXPECT_NEAR(s->from.z, at.z, 1e-3);
    at = s->to;
    if (s->kind == TrackSegment::kArc) continue;  // arcs run on their circle
    const float l = TrackDistance(s->from, s->to);
    for (float d = 0; d <= l; d += 0.05F) {
      const TrackXZ p{s->from.x + (s->to.x - s->from.x) * d / l, s->from.z + (s->to.z - s->from.z) * d / l};
      for (const TrackCircle& c : store.circles)
        EXPECT_GE(TrackDistance(p, {c.x, c.z}), c.radius - 0.01F) << p.x << " " << p.z;
    }
  }
}

float RouteLength(const ListStore& store, const TrackRoute& r) {
  float l = 0;
  for (const TrackSegment* s = r.best->first; s; s = s->next) l += s->Length(store);
  return l;
}

TEST(TrackSearch, DirectRouteAndGoalInsideEndAtStart) {
  ListStore store;
  store.Add(0, 30, 5);
  TrackRoute r;
  r.Init({-10, 0}, 0.5F, &store, -1, -1, 0);
  r.Start({10, 0}, 0, 0, 7.0F, -1, 0, 1000, true);
  ASSERT_EQ(r.state, TrackRoute::kFound);
  ASSERT_NE(r.best, nullptr);
  EXPECT_EQ(r.best->first, r.best->last);
  EXPECT_EQ(r.best->first->kind, TrackSegment::kStraight);
  EXPECT_FLOAT_EQ(r.bestCost, 27.0F);  // the start cost and the length
  EXPECT_EQ(store.start, nullptr);     // published points withdrawn at the end
  r.Init({-10, 0}, 0.5F, &store, -1, -1, 0);
  r.Start({1, 29}, 0, 0, 0, -1, 0, 1000, false);
  EXPECT_EQ(r.state, TrackRoute::kGoalInside);
  // The arrival distance shrinks the circles for that test.
  r.Init({-10, 0}, 0.5F, &store, -1, -1, 0);
  r.Start({0, 25.5F}, 0, 1.0F, 0, -1, 0, 1000, false);
  EXPECT_NE(r.state, TrackRoute::kGoalInside);
}

TEST(TrackSearch, ShortestWayRoundACircleIsTheTangentsAndArcOnTheNearSide) {
  ListStore store;
  store.Add(0, 1, 3);  // centre above the line: the short way is below
  TrackRoute r;
  r.Init({-10, 0}, 0.5F, &store, -1, -1, 0);
  r.Start({10, 0}, 0, 0, 0, -1, 0, 1000, false);
  RunSteps(r);
  ASSERT_EQ(r.state, TrackRoute::kFound);
  ExpectClear(store, r);
  for (const TrackSegment* s = r.best->first; s; s = s->next) EXPECT_LE(s->to.z, 0.01F);
  // Tangent, arc, tangent: d = |S - C|, each tangent sqrt(d^2 - r^2); the
  // arc between the tangent points below the centre.
  const double d = std::sqrt(101.0), t = std::sqrt(101.0 - 9.0);
  const double down = std::atan2(-1.0, 10.0);  // direction from C to the goal, below
  const double turn = M_PI + 2.0 * down - 2.0 * std::acos(3.0 / d);
  const double want = 2.0 * t + 3.0 * turn;
  EXPECT_NEAR(r.bestCost, want, 0.02);
  EXPECT_NEAR(RouteLength(store, r), want, 0.02);
}

TEST(TrackSearch, RoundABlobOfOverlappingCirclesAndNoneWhenWalledIn) {
  ListStore store;
  for (int i = -2; i <= 2; ++i) store.Add(0, 3.0F * static_cast<float>(i), 2.0F);  // a wall from z -8 to 8
  TrackRoute r;
  r.Init({-10, 1}, 0.5F, &store, -1, -1, 0);
  r.Start({10, 1}, 0, 0, 0, -1, 0, 1000, false);
  RunSteps(r);
  ASSERT_EQ(r.state, TrackRoute::kFound);
  ExpectClear(store, r);
  // Round one end of the wall: longer than the wall is high, shorter than
  // going round it twice.
  EXPECT_GT(r.bestCost, 20.0F);
  EXPECT_LT(r.bestCost, 40.0F);

  // A ring of overlapping circles round the goal: no way in.
  ListStore ring;
  for (int i = 0; i < 12; ++i) {
    const double a = 2.0 * M_PI * i / 12.0;
    ring.Add(static_cast<float>(8.0 * std::cos(a)), static_cast<float>(8.0 * std::sin(a)), 3.0F);
  }
  TrackRoute none;
  none.Init({-30, 0}, 0.5F, &ring, -1, -1, 0);
  none.Start({0, 0}, 0, 0, 0, -1, 0, 500, false);
  RunSteps(none, 2000);
  EXPECT_EQ(none.state, TrackRoute::kFailed);
  EXPECT_EQ(none.best, nullptr);
}

TEST(TrackSearch, VisitedPointsAndTiesBetweenCandidates) {
  ListStore store;
  TrackRoute r;
  r.Init({0, 0}, 0.5F, &store, -1, -1, 0);
  r.Start({100, 0}, 0, 0, 0, -1, 0, 50, false);
  r.state = TrackRoute::kSearching;
  EXPECT_EQ(r.MarkVisited({1, 1}, 10), 0);
  EXPECT_EQ(r.MarkVisited({1.0005F, 1}, 10), 1);  // the same point at equal cost
  EXPECT_EQ(r.MarkVisited({1, 1.0005F}, 20), 1);  // and at a higher one
  EXPECT_EQ(r.MarkVisited({1.01F, 1}, 20), 0);
  EXPECT_EQ(r.MarkVisited({5, 5}, 51), 1);  // past the cost limit
  // Two candidates whose estimates differ by less than 0.001: the earlier stays best.
  TrackRoute t;
  t.Init({0, 0}, 0.5F, &store, -1, -1, 0);
  t.Start({10, 0}, 0, 0, 0, -1, 0, 50, false);
  TrackCandidate* first = t.candidates;
  first->FreeSegments();
  first->Append(TrackSegment::kStraight, {0, 0}, {5, 0}, 0, 1, 5.0F);
  auto* later = new TrackCandidate();
  later->Append(TrackSegment::kStraight, {0, 0}, {5, 0}, 0, 1, 4.9995F);
  later->next = t.candidates;
  t.candidates = later;
  EXPECT_EQ(t.PickBest(), first);
  EXPECT_EQ(t.candidateCount, 2);
  later->last->cumulative = 4.99F;
  EXPECT_EQ(t.PickBest(), later);
}

TEST(TrackSegments, LengthsOfStraightsAndArcs) {
  ListStore store;
  store.Add(0, 0, 2);
  TrackSegment in, arc, loose, bare;
  in.Init(nullptr, TrackSegment::kStraight, {-5, 2}, {0, 2}, 0, 2);
  arc.Init(&in, TrackSegment::kArc, {0, 2}, {-2, 0}, -1, 0);
  EXPECT_NEAR(arc.Length(store), 2.0F * 1.5707964F, 1e-5);  // anticlockwise, a quarter turn
  in.side = 1;
  EXPECT_NEAR(arc.Length(store), 2.0F * 3.0F * 1.5707964F, 1e-4);  // clockwise, three quarters
  in.cumulative = 5;
  arc.UpdateCumulative(store);
  EXPECT_NEAR(arc.cumulative, 5.0F + 3.0F * 3.1415927F, 1e-4);
  // An arc without a previous segment, or after one without an obstacle, is 0.
  loose.Init(nullptr, TrackSegment::kArc, {0, 2}, {-2, 0}, -1, 0);
  EXPECT_EQ(loose.Length(store), 0.0F);
  in.obstacle = -1;
  EXPECT_EQ(arc.Length(store), 0.0F);
  bare.Init(nullptr, TrackSegment::kStraight, {1, 1}, {4, 5}, -1, 0);
  EXPECT_FLOAT_EQ(bare.Length(store), 5.0F);
  EXPECT_FLOAT_EQ(TrackAngle({0.0005F, 0}), 0.0F);
  EXPECT_NEAR(TrackAngle({0, 1}), 1.5707964F, 1e-6);
  const TrackXZ m = TrackReflect({1, 1}, {0, 0}, {1, 0});
  EXPECT_FLOAT_EQ(m.z, -1.0F);
}

}  // namespace
