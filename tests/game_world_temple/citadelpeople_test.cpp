// The people inside the temple: the walk mesh's corners merged and its
// neighbours found only across edges wound the other way; the temple's
// worshippers listed once each, at most 32; people that stay on the walk
// mesh over many frames, a one-triangle floor included; the stand-in floor;
// and the people of a site's worshippers leaving with them.
#include <gtest/gtest.h>

#include <cmath>

#include "game/world/display/citadelpeople.h"
#include "tests/game_world_temple/temple_fixture.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

// Whether a point lies in triangle t's (x, z) footprint (a little slack for
// rounding).
bool Inside(const CitadelWalkMesh& mesh, int32_t t, const TW3DVector& p) {
  const CitadelWalkMesh::Triangle& tri = mesh.triangles[static_cast<size_t>(t)];
  const TW3DVector& a = mesh.vertices[static_cast<size_t>(tri.corner[0])];
  const TW3DVector& b = mesh.vertices[static_cast<size_t>(tri.corner[1])];
  const TW3DVector& c = mesh.vertices[static_cast<size_t>(tri.corner[2])];
  const auto side = [&](const TW3DVector& u, const TW3DVector& v) {
    return (v.x - u.x) * (p.z - u.z) - (v.z - u.z) * (p.x - u.x);
  };
  const float d0 = side(a, b), d1 = side(b, c), d2 = side(c, a);
  constexpr float e = 1e-3f;
  return (d0 >= -e && d1 >= -e && d2 >= -e) || (d0 <= e && d1 <= e && d2 <= e);
}

bool OnMesh(const CitadelWalkMesh& mesh, const TW3DVector& p) {
  for (int32_t t = 0; t < mesh.TriangleCount(); ++t)
    if (Inside(mesh, t, p)) return true;
  return false;
}

}  // namespace

TEST_F(TempleTest, WalkMeshCornersMergeAndNeighboursAreFoundAcrossEdgesWoundTheOtherWay) {
  // A square of two triangles sharing the edge 1-2, its corners given twice;
  // a third triangle beside it wound the same way as its neighbour.
  const TW3DVector points[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                               {1, 0, 1}, {2, 0, 1}, {1, 0, 0}};
  const uint16_t tris[][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
  CitadelWalkMesh mesh;
  ASSERT_TRUE(mesh.Build(points, 9, tris, 3, nullptr, 0));
  EXPECT_EQ(mesh.vertices.size(), 5u) << "equal corners are stored once";
  ASSERT_EQ(mesh.TriangleCount(), 3);
  // Triangle 0 (corners 0, 1, 2): across the edge opposite corner 0 (from
  // 2 to 1) lies triangle 1, which holds 1 -> ... -> 2 the other way round.
  EXPECT_EQ(mesh.triangles[0].neighbour[0], 1);
  EXPECT_EQ(mesh.triangles[0].neighbour[1], -1);
  EXPECT_EQ(mesh.triangles[0].neighbour[2], -1);
  // Triangle 1 (corners 1, 4, 2 of the merged list): triangle 0 lies across
  // the edge opposite its corner 1.
  EXPECT_EQ(mesh.triangles[1].neighbour[1], 0);
  // Triangle 2 shares the edge from corner 1 to 4 with triangle 1 wound the
  // same way: no neighbours there.
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(mesh.triangles[2].neighbour[k], -1) << k;
  EXPECT_EQ(mesh.triangles[1].neighbour[0], -1);
  EXPECT_EQ(mesh.triangles[1].neighbour[2], -1);

  // A point on neighbour k's edge lies between corners k + 1 and k + 2.
  for (int32_t i = 0; i < 20; ++i) {
    const TW3DVector p = mesh.RandomPointOnEdge(0, 0);
    EXPECT_NEAR(p.x + p.z, 1.0f, 1e-5f);
    EXPECT_TRUE(Inside(mesh, 0, mesh.RandomPointInTriangle(0)));
  }

  // An empty point list builds nothing; a corner outside the block neither.
  const CitadelWalkMesh::Frame frame{};
  CitadelWalkMesh none;
  EXPECT_FALSE(none.Build(points, 9, tris, 3, &frame, 0));
  EXPECT_TRUE(none.Empty());
  const uint16_t bad[][3] = {{0, 1, 9}};
  EXPECT_FALSE(none.Build(points, 9, bad, 1, nullptr, 0));
  EXPECT_TRUE(none.Empty());
}

TEST(CitadelWalkMeshTest, TheStandInFloorIsAClosedFanWithTheRoomsFrames) {
  CitadelWalkMesh mesh;
  BuildStandInWalkMesh(&mesh);
  ASSERT_EQ(mesh.TriangleCount(), 6);
  EXPECT_EQ(mesh.vertices.size(), 7u);
  // Each fan triangle meets its two neighbours; its outer edge is open.
  for (int32_t t = 0; t < 6; ++t) {
    int32_t linked = 0;
    for (int32_t k = 0; k < 3; ++k) linked += mesh.triangles[static_cast<size_t>(t)].neighbour[k] >= 0 ? 1 : 0;
    EXPECT_EQ(linked, 2) << t;
  }
  EXPECT_FLOAT_EQ(mesh.roomFrames[1][11], -4.0f) << "the fire's frame";
}

TEST_F(TempleTest, TheTemplesWorshippersWalkInsideOnceEachAndStayOnTheFloor) {
  Citadel* temple = MakeTemple(kHere, 0);
  ASSERT_NE(temple, nullptr);
  WorshipSite* site = temple->CreateWorshipSite(0);
  ASSERT_NE(site, nullptr);
  CitadelWalkMesh floor;
  BuildStandInWalkMesh(&floor);
  CitadelPeopleList people(&floor);
  std::vector<Villager*> made;
  for (int32_t i = 0; i < 40; ++i) {
    Villager* v = Make(kHere);
    ASSERT_NE(v, nullptr);
    made.push_back(v);
    site->AddWorshipper(v);
  }
  people.Fill(*temple);
  EXPECT_EQ(people.Count(), CitadelPeopleList::kMaxPeople) << "the 33rd worshipper is not shown";
  // A full list refuses even a villager it shows.
  Villager* shown = people.People().back()->villager;
  EXPECT_EQ(people.Add(shown), nullptr);

  // Ten thousand frames of 1/30 s at a walking pace: every person stays on
  // the floor and both walks and stands.
  bool walked = false, stood = false;
  for (CitadelPerson* p : people.People()) p->speed = 1.5f;
  for (int32_t f = 0; f < 10000; ++f) {
    people.Update(1.0f / 30.0f);
    for (const CitadelPerson* p : people.People()) {
      ASSERT_TRUE(OnMesh(floor, p->position)) << "frame " << f;
      walked = walked || p->state == CitadelPeopleList::kWalking;
      stood = stood || p->state == CitadelPeopleList::kStanding;
    }
  }
  EXPECT_TRUE(walked && stood);

  // A worshipper who leaves the site leaves the temple's people; without a
  // temple nobody stays.
  site->RemoveWorshipper(shown);
  people.Prune(temple);
  EXPECT_EQ(people.Find(shown), nullptr);
  EXPECT_EQ(people.Count(), CitadelPeopleList::kMaxPeople - 1);
  // With room, a villager added again is the one person it has.
  Villager* again = people.People().front()->villager;
  EXPECT_EQ(people.Add(again), people.Find(again));
  EXPECT_EQ(people.Count(), CitadelPeopleList::kMaxPeople - 1);
  people.Prune(nullptr);
  EXPECT_EQ(people.Count(), 0);
}

TEST_F(TempleTest, OnAOneTriangleFloorPeopleKeepToThatTriangle) {
  const TW3DVector points[] = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};
  const uint16_t tris[][3] = {{0, 1, 2}};
  CitadelWalkMesh floor;
  ASSERT_TRUE(floor.Build(points, 3, tris, 1, nullptr, 0));
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(floor.triangles[0].neighbour[k], -1);
  CitadelPeopleList people(&floor);
  EXPECT_EQ(people.Add(nullptr), nullptr);
  for (int32_t i = 0; i < 3; ++i) ASSERT_NE(people.Add(Make(kHere)), nullptr);
  for (int32_t f = 0; f < 3000; ++f) {
    people.Update(0.1f);
    for (const CitadelPerson* p : people.People()) {
      ASSERT_EQ(p->triangle, 0);
      ASSERT_TRUE(Inside(floor, 0, p->position)) << "frame " << f;
    }
  }

  // On the hexagon a person sent to a point of an open outer edge keeps the
  // triangle it walked in when it arrives there.
  CitadelWalkMesh hexagon;
  BuildStandInWalkMesh(&hexagon);
  CitadelPeopleList walkers(&hexagon);
  CitadelPerson* p = walkers.Add(Make(kHere));
  ASSERT_NE(p, nullptr);
  const CitadelWalkMesh::Triangle& tri = hexagon.triangles[static_cast<size_t>(p->triangle)];
  int32_t open = -1;
  for (int32_t k = 0; k < 3; ++k)
    if (tri.neighbour[k] < 0) open = k;
  ASSERT_GE(open, 0) << "each fan triangle has its outer edge open";
  const int32_t walkedIn = p->triangle;
  p->target = hexagon.RandomPointOnEdge(walkedIn, open);
  p->targetTriangle = -1;
  p->state = CitadelPeopleList::kWalking;
  p->speed = 100.0f;  // there within the frame
  walkers.Update(0.5f);
  EXPECT_EQ(p->triangle, walkedIn);
}
