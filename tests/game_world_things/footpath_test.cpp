// Footpaths: laid between two buildings round what stands between, bent
// round a building placed on them and restored when it goes, walked end to
// end by a living routed through a building's link, kept in a ".fot" file
// that reads back the same (and a damaged one that changes nothing), the
// node searches, and the track store's geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/kernel/mapgeometry.h"
#include "game/world/landscapetrack.h"
#include "game/world/things/footpath.h"
#include "game/world/things/graveyard.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/path/route_follower.h"

namespace {

struct NodeCopy {
  int32_t x, z;
  uint8_t flags;
};

std::vector<NodeCopy> Nodes(GFootpath* f) {
  std::vector<NodeCopy> out;
  for (GFootpathNode* n = f->first; n != nullptr; n = n->next) out.push_back({n->position.x, n->position.z, n->flags});
  return out;
}

// A building whose door stands 9 units in front of it (toward -x).
class Shop : public Building {
 public:
  using Building::Building;
  void GetAccessPosition(MapCoords* out) override {
    *out = position;
    out->x -= 9 * 6554;
  }
};

class FootpathTest : public ThingsTest {
 protected:
  Building* Place(uint16_t x, uint16_t z) {
    const MapCoords at = MapCoords::FromCell(x, z);
    auto* b = new (__FILE__, __LINE__) Shop(at, Info(0), 0.0f, 1.0f, 1.0f, 0, kMeshSquare);
    b->InitDisplay(at);
    return b;
  }
  // The largest distance of a usable node from the line x = const through a.
  static float Bulge(GFootpath* f, const MapCoords& a) {
    float most = 0.0f;
    for (GFootpathNode* n = f->first; n != nullptr; n = n->next)
      if (n->Usable()) most = std::max(most, std::fabs(static_cast<float>(n->position.x - a.x)) / 6553.6f);
    return most;
  }
  static float Nearest(GFootpath* f, const MapCoords& p) {
    float least = 1e9f;
    for (GFootpathNode* n = f->first; n != nullptr; n = n->next)
      if (n->Usable()) least = std::min(least, MapDistance(n->position, p));
    return least;
  }
  std::string Path(const char* name) const { return (tmp_.Path() / name).string(); }
  testsupport::TempDir tmp_{"veldmark-footpath"};
};

}  // namespace

TEST_F(FootpathTest, LaidBetweenTwoBuildingsBentAroundAnObstacleAndRestored) {
  Building* a = Place(100, 100);
  Building* b = Place(100, 130);
  GFootpath* f = GFootpath::BuildBetween(a, b);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FootpathCount(), 1);
  MapCoords doorA, doorB;
  a->GetAccessPosition(&doorA);
  b->GetAccessPosition(&doorB);
  EXPECT_TRUE(f->first->position.Equals(doorB));  // B's door is the first node
  EXPECT_TRUE(f->LastNode()->position.Equals(doorA));
  for (GFootpathNode* n = f->first; n != nullptr; n = n->next) EXPECT_EQ(n->flags & kNodeGenerated, 0);
  ASSERT_NE(a->footpathLink, nullptr);
  ASSERT_NE(b->footpathLink, nullptr);
  EXPECT_EQ(a->footpathLink->count, 1);
  EXPECT_LT(Bulge(f, doorA), 0.01f);  // straight across open ground

  // A building placed on it: the footpath bends round its circle.
  Building* block = Place(99, 115);
  const float r = block->GetRadius();
  EXPECT_GT(Bulge(f, doorA), r - 1.5f);  // its centre lies a unit off the line
  EXPECT_GE(Nearest(f, block->position), r - 0.01f);
  int32_t markers = 0;
  for (GFootpathNode* n = f->first; n != nullptr; n = n->next) markers += (n->flags & kNodeEndMarker) != 0;
  EXPECT_EQ(markers, 1);

  // It goes: the bend is planned away.
  block->Remove(false);
  markers = 0;
  for (GFootpathNode* n = f->first; n != nullptr; n = n->next) markers += (n->flags & kNodeEndMarker) != 0;
  EXPECT_EQ(markers, 0);
  EXPECT_LT(Bulge(f, doorA), 0.01f);
  EXPECT_TRUE(f->first->position.Equals(doorB));
  EXPECT_TRUE(f->LastNode()->position.Equals(doorA));
}

TEST_F(FootpathTest, ALivingRoutedThroughTheLinkWalksItEndToEnd) {
  Building* a = Place(100, 100);
  Building* b = Place(100, 130);
  Place(99, 115);  // in the way: the path goes round it
  GFootpath* f = GFootpath::BuildBetween(a, b);
  ASSERT_NE(f, nullptr);
  auto* l = new (__FILE__, __LINE__) Living(MapCoords::FromCell(98, 99), &living_);
  l->InitDisplay(l->position);
  ASSERT_EQ(a->footpathLink->MoveLivingTo(l, b->position, 3, a), 1);
  EXPECT_EQ(l->footpath, f);
  EXPECT_NE(l->livingFlags & kLivingFootpathTowardsFirst, 0);  // B's door is the first node
  std::vector<GFootpathNode*> visited;
  int32_t turns = 0;
  for (; turns < 5000 && l->footpath != nullptr; ++turns) {
    if (visited.empty() || visited.back() != l->footpathNode)
      visited.push_back(static_cast<GFootpathNode*>(l->footpathNode));
    UpdateAllLivings();
  }
  EXPECT_EQ(l->footpath, nullptr);
  EXPECT_EQ(l->movementState, kHugHold);
  EXPECT_LT(MapDistance(l->position, f->first->position), 0.01f);
  // Every usable node was a target, in order from the last node to the first.
  int32_t usable = 0;
  for (GFootpathNode* n = f->first; n != nullptr; n = n->next) usable += n->Usable() ? 1 : 0;
  EXPECT_GE(static_cast<int32_t>(visited.size()), usable - 1);
  EXPECT_EQ(visited.back(), f->first);
  for (GFootpathNode* n = f->first; n != nullptr; n = n->next) EXPECT_EQ(n->occupantCount, 0);
  // A living far from every footpath falls back to a routed walk.
  auto* far = new (__FILE__, __LINE__) Living(MapCoords::FromCell(160, 160), &living_);
  far->InitDisplay(far->position);
  EXPECT_EQ(a->footpathLink->MoveLivingTo(far, b->position, 3, a), 1);
  EXPECT_EQ(far->footpath, nullptr);
  EXPECT_EQ(far->movementState, kHugRoute);
}

TEST_F(FootpathTest, WalkingToABuildingTakesItsFootpathsUnlessAtItsDoor) {
  Building* a = Place(100, 100);
  Building* b = Place(100, 130);
  Building* lone = Place(140, 100);
  GFootpath* f = GFootpath::BuildBetween(a, b);
  ASSERT_NE(f, nullptr);
  auto* near = new (__FILE__, __LINE__) Living(MapCoords::FromCell(98, 99), &living_);
  near->InitDisplay(near->position);
  ASSERT_EQ(near->MoveToAbode(a, b->position, 3), 1);
  EXPECT_EQ(near->footpath, f) << "along the building's footpath";
  // At the door it walks straight there; a building without footpaths too.
  MapCoords door;
  a->GetAccessPosition(&door);
  auto* atDoor = new (__FILE__, __LINE__) Living(door, &living_);
  atDoor->InitDisplay(atDoor->position);
  ASSERT_EQ(atDoor->MoveToAbode(a, b->position, 3), 1);
  EXPECT_EQ(atDoor->footpath, nullptr);
  EXPECT_EQ(atDoor->destination.x, b->position.x);
  auto* other = new (__FILE__, __LINE__) Living(MapCoords::FromCell(138, 100), &living_);
  other->InitDisplay(other->position);
  ASSERT_EQ(other->MoveToAbode(lone, lone->position, 3), 1);
  EXPECT_EQ(other->footpath, nullptr);
  EXPECT_EQ(other->destination.z, lone->position.z);
}

TEST_F(FootpathTest, TheFootpathFileRoundTripsAndADamagedOneChangesNothing) {
  Building* a = Place(100, 100);
  Building* b = Place(100, 130);
  Building* c = Place(130, 130);
  Place(101, 115);
  ASSERT_NE(GFootpath::BuildBetween(a, b), nullptr);
  ASSERT_NE(GFootpath::BuildBetween(b, c), nullptr);
  std::vector<std::vector<NodeCopy>> before;
  for (GFootpath* f = FootpathListHead(); f != nullptr; f = f->nextFootpath) before.push_back(Nodes(f));
  std::string text;
  GFootpath::WriteSetupText(&text);
  ASSERT_EQ(GFootpath::SaveFootpathFile(Path("land.fot").c_str()), 1);

  GFootpath::RemoveAll();
  EXPECT_EQ(FootpathCount(), 0);
  EXPECT_EQ(b->footpathLink, nullptr);
  ASSERT_EQ(GFootpath::LoadFootpathFile(Path("land.fot").c_str()), 1);
  ASSERT_EQ(FootpathCount(), 2);
  size_t i = 0;
  for (GFootpath* f = FootpathListHead(); f != nullptr; f = f->nextFootpath, ++i) {
    const std::vector<NodeCopy> now = Nodes(f);
    ASSERT_EQ(now.size(), before[i].size());
    for (size_t k = 0; k < now.size(); ++k) {
      EXPECT_EQ(now[k].x, before[i][k].x);
      EXPECT_EQ(now[k].z, before[i][k].z);
      EXPECT_EQ(now[k].flags, before[i][k].flags);
    }
    EXPECT_EQ(f->usable, 1);
  }
  ASSERT_NE(b->footpathLink, nullptr);
  EXPECT_EQ(b->footpathLink->count, 2);
  std::string again;
  GFootpath::WriteSetupText(&again);
  EXPECT_EQ(again, text);
  EXPECT_EQ(text.rfind("CREATE_FOOTPATH(1)\n", 0), 0u);

  // Cut short: refused, the footpaths as they were.
  std::ifstream in(Path("land.fot"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(Path("short.fot"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  EXPECT_EQ(GFootpath::LoadFootpathFile(Path("short.fot").c_str()), 0);
  EXPECT_EQ(FootpathCount(), 2);
  EXPECT_EQ(b->footpathLink->count, 2);
  EXPECT_EQ(GFootpath::LoadFootpathFile(Path("missing.fot").c_str()), 0);
  // An empty one (no links, no footpaths) loads and adds nothing.
  GFootpath::RemoveAll();
  std::vector<MultiMapFixed*> all;
  for (ThingListNode* n = MultiMapFixedList().head; n != nullptr; n = n->next)
    all.push_back(static_cast<MultiMapFixed*>(n->thing));
  for (MultiMapFixed* m : all) m->Remove(true);
  ASSERT_EQ(GFootpath::SaveFootpathFile(Path("empty.fot").c_str()), 1);
  EXPECT_EQ(GFootpath::LoadFootpathFile(Path("empty.fot").c_str()), 1);
  EXPECT_EQ(FootpathCount(), 0);
}

TEST_F(FootpathTest, NearestNodesSkipBlockedOnesAndStartAhead) {
  GFootpath* f = GFootpath::Create();
  for (int32_t k = 0; k < 5; ++k) f->AddNode(MapCoords::FromCell(50, static_cast<uint16_t>(50 + 2 * k)));
  // List order: z 58 (first) .. 50 (last).
  GFootpathNode* nearest = f->FindNearestNode(MapCoords::FromCell(50, 54), false);
  EXPECT_EQ(nearest->position.z, MapCoords::FromCell(50, 54).z);
  // Between 54 and 52 walking away from the first node: starts at 52.
  MapCoords between = MapCoords::FromCell(50, 53);
  between.z += 0x4000;
  EXPECT_EQ(f->FindNearestNode(between, false)->position.z, MapCoords::FromCell(50, 52).z);
  EXPECT_EQ(f->FindNearestNode(between, true)->position.z, MapCoords::FromCell(50, 54).z);
  for (GFootpathNode* n = f->first; n != nullptr; n = n->next) n->flags |= kNodeBlocked;
  EXPECT_EQ(f->FindNearestNode(between, false), nullptr);
  GFootpathNode* out = nullptr;
  EXPECT_EQ(f->StartNode(between, false, 40.0f, &out), 0);
  EXPECT_EQ(GFootpath::IndexOf(f), 0);
}

TEST_F(FootpathTest, TrackStoreRefusalsHitsAndTangents) {
  auto* track = new LandscapeTrack();
  LandscapeTrack::SetCellFiller(nullptr);
  track->Reset();
  const TrackPoint start{100.0f, 100.0f};
  track->start = &start;
  track->AddPoint(7, {103.0f, 100.0f}, 5.0f, 0);  // covers the start: refused
  EXPECT_EQ(track->ObstacleCount(), 0);
  track->start = nullptr;
  track->AddPoint(7, {200.0f, 200.0f}, 5.0f, 0);
  track->AddPoint(8, {201.0f, 200.0f}, 2.0f, 0);  // inside the first: refused
  EXPECT_EQ(track->ObstacleCount(), 1);
  track->AddPoint(9, {200.0f, 200.0f}, 9.0f, 0);  // swallows the first
  EXPECT_EQ(track->ObstacleCount(), 2);
  EXPECT_EQ(track->Obstacle(0).inUse, 0);
  TrackPoint to{300.0f, 200.0f}, hit;
  int32_t side = 0;
  EXPECT_EQ(track->FirstHit({100.0f, 200.0f}, &to, -1, &hit, &side, 0.0f), 1);
  EXPECT_NEAR(hit.x, 191.0f, 0.01f);
  // Grazing: offset within 0.002 of the radius does not hit.
  TrackPoint graze{300.0f, 208.999f};
  EXPECT_EQ(track->FirstHit({100.0f, 208.999f}, &graze, -1, &hit, &side, 0.0f), -1);
  // Shortened past its length: nothing, the end at the start.
  TrackPoint shortTo{110.0f, 200.0f};
  EXPECT_EQ(track->FirstHit({100.0f, 200.0f}, &shortTo, -1, &hit, &side, 20.0f), -1);
  EXPECT_EQ(shortTo.x, 100.0f);
  TrackPoint t;
  ASSERT_EQ(track->TangentFromPoint(1, {200.0f, 185.0f}, &t, 1), 1);
  const float dx = t.x - 200.0f, dz = t.z - 200.0f;
  EXPECT_NEAR(dx * dx + dz * dz, 81.0f, 0.01f);
  EXPECT_NEAR(dx * (t.x - 200.0f) + dz * (t.z - 185.0f), 0.0f, 0.01f);  // at right angles
  delete track;
}

// The creature's route follower walks over the game's store: a circle put
// across its route with notify makes it plan again, and the route it then
// walks keeps off the circle.
TEST_F(FootpathTest, ACircleAddedWithNotifyAcrossAFollowedRouteIsWalkedAround) {
  auto* track = new LandscapeTrack();
  LandscapeTrack::SetCellFiller(nullptr);
  track->Reset();
  TrackFollower follower;
  follower.Init(track);
  follower.SetCallbacks(nullptr, nullptr, nullptr, nullptr, 16);
  follower.Place({980.0f, 1000.0f}, 0.5f);
  follower.SetDestination({1020.0f, 1000.0f}, 0.0f, 0.1f, 0.5f, 1000.0f);
  for (int i = 0; i < 20 && follower.GetState() != TrackFollower::kFollowing; ++i) follower.Update(nullptr, 0);
  ASSERT_EQ(follower.GetState(), TrackFollower::kFollowing);
  track->AddPoint(7, {1010.0f, 1030.0f}, 3.0f, 1);  // away from the route: nothing to plan
  EXPECT_EQ(follower.GetState(), TrackFollower::kFollowing);
  track->AddPoint(8, {1000.0f, 1001.0f}, 3.0f, 1);
  EXPECT_EQ(follower.GetState(), TrackFollower::kFollowingSearching);
  for (int i = 0; i < 100 && follower.GetState() == TrackFollower::kFollowingSearching; ++i) follower.Update(nullptr, 0);
  ASSERT_EQ(follower.GetState(), TrackFollower::kFollowing);
  follower.SetSpeed(10.0f);
  for (int i = 0; i < 100 && follower.GetState() == TrackFollower::kFollowing; ++i) {
    follower.Move();
    EXPECT_GE(TrackDistance(follower.GetPosition(), {1000.0f, 1001.0f}), 3.0f - 0.01f);
  }
  EXPECT_NEAR(follower.GetPosition().x, 1020.0f, 1e-3f);
  delete track;
}

// An arc round a circle is stopped by another circle only where the arc
// enters it, and by the first it enters: circle A (radius 4) overlaps B
// (radius 3, 3 east of it), so an arc round A enters B 48.19 degrees either
// side of east; C (radius 3, 3 west) is entered 48.19 degrees either side of
// west. Angles are about A's centre, anticlockwise from east; direction 1
// turns clockwise, 2 anticlockwise.
TEST_F(FootpathTest, AnArcIsStoppedOnlyWhereItEntersAnotherCircleAndByTheFirst) {
  constexpr float kEntry = 48.1897f;
  struct Case {
    const char* what;
    bool withC;
    int32_t direction;
    float from, to;  // degrees
    int32_t blocker;  // -1 none, else 1 (B) or 2 (C)
    float contact;    // degrees, where the arc enters the blocker
  };
  const Case cases[] = {
      {"clockwise, ending short of B", false, 1, 90.0f, 60.0f, -1, 0.0f},
      {"anticlockwise, ending short of B", false, 2, -90.0f, -60.0f, -1, 0.0f},
      {"a step away from B", false, 2, 90.0f, 120.0f, -1, 0.0f},
      {"a step away from B, clockwise", false, 1, -90.0f, -120.0f, -1, 0.0f},
      {"clockwise over B", false, 1, 90.0f, 0.0f, 1, kEntry},
      {"anticlockwise over B", false, 2, -90.0f, 10.0f, 1, -kEntry},
      {"a long arc over B", false, 2, 90.0f, 60.0f, 1, -kEntry},
      {"over C, then over B: C is met first", true, 2, 100.0f, 60.0f, 2, 180.0f - kEntry},
      {"over B, then over C: B is met first", true, 1, 100.0f, -150.0f, 1, kEntry},
  };
  constexpr float kDegree = 0.017453292f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto track = std::make_unique<LandscapeTrack>();
    LandscapeTrack::SetCellFiller(nullptr);
    track->AddPoint(7, {200.0f, 200.0f}, 4.0f, 0);
    track->AddPoint(8, {203.0f, 200.0f}, 3.0f, 0);
    if (c.withC) track->AddPoint(9, {197.0f, 200.0f}, 3.0f, 0);
    ASSERT_EQ(track->ObstacleCount(), c.withC ? 3 : 2);
    auto on = [](float degrees) {
      return TrackPoint{200.0f + 4.0f * std::cos(degrees * kDegree), 200.0f + 4.0f * std::sin(degrees * kDegree)};
    };
    TrackPoint from = on(c.from);
    int32_t blocking = -1;
    const int hit = track->FirstArcHit(0, c.direction, &from, on(c.to), &blocking);
    EXPECT_EQ(hit, c.blocker >= 0 ? 1 : 0);
    if (c.blocker < 0) continue;
    EXPECT_EQ(blocking, c.blocker);
    const TrackPoint contact = on(c.contact);
    EXPECT_NEAR(from.x, contact.x, 0.01f);
    EXPECT_NEAR(from.z, contact.z, 0.01f);
  }
}

// The store's test of a point: the circle in use that holds it, found from
// the point's own square, whichever square the circle's centre lies in (a
// circle 5 wide centred 2 west of the edge between squares 0 and 1 holds a
// point 2 east of it); a circle another swallowed is out of use, and the
// one that swallowed it holds the point; a point on a circle's rim, or
// below the map's edge, is held by none.
TEST_F(FootpathTest, APointIsHeldByTheCircleInUseOverItWhereverTheCircleIsCentred) {
  auto track = std::make_unique<LandscapeTrack>();
  LandscapeTrack::SetCellFiller(nullptr);
  track->AddPoint(7, {kTrackSquareSize - 2.0f, 40.0f}, 5.0f, 0);
  track->AddPoint(8, {200.0f, 200.0f}, 3.0f, 0);
  track->AddPoint(9, {200.0f, 200.0f}, 6.0f, 0);  // swallows circle 1
  ASSERT_EQ(track->ObstacleCount(), 3);
  ASSERT_EQ(track->Obstacle(1).inUse, 0);
  struct Case {
    const char* what;
    TrackPoint p;
    int32_t holder;
  };
  const Case cases[] = {
      {"in its own square", {kTrackSquareSize - 4.0f, 41.0f}, 0},
      {"over the edge of the next square", {kTrackSquareSize + 2.0f, 40.0f}, 0},
      {"beyond its rim", {kTrackSquareSize + 3.5f, 40.0f}, -1},
      {"on its rim", {kTrackSquareSize + 3.0f, 40.0f}, -1},
      {"in a swallowed circle", {201.0f, 200.0f}, 2},
      {"in the swallowing circle alone", {205.0f, 200.0f}, 2},
      {"below the map's edge", {-1.0f, 40.0f}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(track->ObstacleHolding(c.p), c.holder);
  }
}

// Filling a box asks the filler for the cells of each square it reaches,
// its edges included, once however often the box is filled or overlapped,
// and for none below the map's edge.
namespace cellcount {
std::vector<std::pair<int32_t, int32_t>> asked;
void Filler(int32_t x, int32_t z, LandscapeTrack* /*store*/) { asked.emplace_back(x, z); }
}  // namespace cellcount
TEST_F(FootpathTest, FillingABoxAsksForEachCellOfItsSquaresOnce) {
  auto track = std::make_unique<LandscapeTrack>();
  LandscapeTrack::SetCellFiller(&cellcount::Filler);
  cellcount::asked.clear();
  // Squares 0 and 1 along x, square 0 along z (its far edge is 80).
  track->FillBox(-10.0f, 10.0f, kTrackSquareSize, kTrackSquareSize - 1.0f);
  EXPECT_EQ(cellcount::asked.size(), 2u * 64u);
  track->FillBox(10.0f, 10.0f, 20.0f, 20.0f);  // all filled already
  track->FillBox(-50.0f, -50.0f, -1.0f, -1.0f);  // below the map
  EXPECT_EQ(cellcount::asked.size(), 2u * 64u);
  std::sort(cellcount::asked.begin(), cellcount::asked.end());
  EXPECT_EQ(std::adjacent_find(cellcount::asked.begin(), cellcount::asked.end()), cellcount::asked.end())
      << "a cell asked twice";
  EXPECT_EQ(cellcount::asked.front(), std::make_pair(0, 0));
  EXPECT_EQ(cellcount::asked.back(), std::make_pair(15, 7));
  LandscapeTrack::SetCellFiller(nullptr);
}

// A walker's route on the game's store goes round a building of two
// overlapping circles that stands across its way, and walks on to its goal
// outside both.
TEST_F(FootpathTest, ARouteGoesRoundABuildingOfTwoOverlappingCircles) {
  struct Case {
    const char* what;
    TrackPoint a, b;
  };
  const Case cases[] = {
      {"across the way", {1000.0f, 999.0f}, {1002.0f, 1000.8f}},
      {"along the way", {999.0f, 1000.5f}, {1002.5f, 1000.0f}},
      {"across the way, the other side first", {1000.0f, 1001.0f}, {1002.0f, 999.2f}},
      {"along the way, off to one side", {999.0f, 1002.0f}, {1003.0f, 1001.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto track = std::make_unique<LandscapeTrack>();
    LandscapeTrack::SetCellFiller(nullptr);
    TrackFollower follower;
    follower.Init(track.get());
    follower.SetCallbacks(nullptr, nullptr, nullptr, nullptr, 16);
    follower.Place({980.0f, 1000.0f}, 0.5f);
    track->AddPoint(7, c.a, 3.9f, 0);
    track->AddPoint(7, c.b, 3.9f, 0);
    ASSERT_EQ(track->ObstacleCount(), 2);
    const TrackPoint goal{1030.0f, 1000.0f};
    follower.SetDestination(goal, 0.0f, 0.1f, 0.5f, 1000.0f);
    for (int i = 0; i < 20 && follower.GetState() == TrackFollower::kSearching; ++i) follower.Update(nullptr, 0);
    EXPECT_EQ(follower.GetState(), TrackFollower::kFollowing) << "no route found";
    follower.SetSpeed(10.0f);
    for (int i = 0; i < 100 && follower.GetState() == TrackFollower::kFollowing; ++i) {
      follower.Move();
      EXPECT_GE(TrackDistance(follower.GetPosition(), c.a), 3.9f - 0.01f);
      EXPECT_GE(TrackDistance(follower.GetPosition(), c.b), 3.9f - 0.01f);
    }
    EXPECT_LT(TrackDistance(follower.GetPosition(), goal), 0.11f);
  }
}

TEST_F(FootpathTest, AFinderLaysItOverTurnsAndGivesUpWhenABuildingGoes) {
  Building* a = Place(100, 100);
  Building* b = Place(100, 130);
  GFootpathFinder* finder = GFootpathFinder::Create(a, b);
  ASSERT_NE(finder, nullptr);
  EXPECT_EQ(FootpathFinderCount(), 1);
  GFootpath* f = finder->footpath;
  MapCoords doorA;
  a->GetAccessPosition(&doorA);
  EXPECT_TRUE(f->first->position.Equals(doorA));  // the from-building's door first
  ProcessWorldThingLists();
  EXPECT_EQ(FootpathFinderCount(), 0);
  EXPECT_EQ(f->usable, 1);
  EXPECT_GT(f->nodeCount, 2);
  ASSERT_NE(b->footpathLink, nullptr);
  EXPECT_EQ(b->footpathLink->count, 1);
  // The to-building goes before the planner runs: the finder and its footpath go.
  Building* c = Place(130, 100);
  GFootpathFinder* lost = GFootpathFinder::Create(a, c);
  ASSERT_NE(lost, nullptr);
  GFootpath* unfinished = lost->footpath;
  c->Remove(false);
  ProcessWorldThingLists();
  EXPECT_EQ(FootpathFinderCount(), 0);
  EXPECT_EQ(unfinished->usable, 0);
  EXPECT_EQ(FootpathCount(), 1);
}

namespace {

// A town's house, its door 9 units toward -x like the shops'.
class TownHouse : public Abode {
 public:
  TownHouse(const MapCoords& at, GObjectInfo* record, TownStandIn* home) : Abode(at, record, home, 0.0f, 1.0f) {}
  int32_t GetMeshIndex() override { return kMeshSquare; }
  void GetAccessPosition(MapCoords* out) override {
    *out = position;
    out->x -= 9 * 6554;
  }
};

class TownFootpathTest : public FootpathTest {
 protected:
  void SetUp() override {
    FootpathTest::SetUp();
    town_ = new (__FILE__, __LINE__) TownStandIn();
    town_->position = MapCoords::FromCell(100, 100);
    FootpathTowns().push_back(town_);
  }
  void TearDown() override {
    FootpathTowns().clear();
    // The houses name the town: they go first, as the world's reset orders it.
    DeleteAllWorldThings();
    town_->Delete();
    FootpathTest::TearDown();
  }
  TownStandIn* town_ = nullptr;
};

}  // namespace

TEST_F(TownFootpathTest, TheTownLaysFootpathsToItsCentreAndRoutesThroughIt) {
  Building* centre = Place(100, 100);
  auto* home = new (__FILE__, __LINE__) TownHouse(MapCoords::FromCell(100, 140), Info(0), town_);
  home->InitDisplay(home->position);
  Building* far = Place(140, 100);
  town_->centre = centre;
  town_->buildings = {centre, home, far};
  town_->BuildFootpaths(centre);
  EXPECT_EQ(town_->listsLocked, 0);
  ASSERT_EQ(FootpathCount(), 2);
  ASSERT_NE(centre->footpathLink, nullptr);
  EXPECT_EQ(centre->footpathLink->count, 2);
  ASSERT_NE(home->footpathLink, nullptr);
  ASSERT_NE(far->footpathLink, nullptr);
  GFootpath* toHome = home->footpathLink->entries->footpath;
  GFootpath* toFar = far->footpathLink->entries->footpath;

  // From the far building's door to the house: none of the house's
  // footpaths passes near, so the walk goes by the centre's footpaths.
  MapCoords farDoor, homeDoor, centreDoor;
  far->GetAccessPosition(&farDoor);
  home->GetAccessPosition(&homeDoor);
  centre->GetAccessPosition(&centreDoor);
  auto* l = new (__FILE__, __LINE__) Living(farDoor, &living_);
  l->InitDisplay(l->position);
  ASSERT_EQ(home->footpathLink->MoveLivingTo(l, homeDoor, 3, home), 1);
  EXPECT_EQ(l->footpath, toFar);
  EXPECT_EQ(l->savedReference, toHome) << "the house's footpath is the second leg";
  float nearestCentre = 1e9f;
  for (int32_t turns = 0; turns < 5000 && l->footpath != nullptr; ++turns) {
    UpdateAllLivings();
    nearestCentre = std::min(nearestCentre, MapDistance(l->position, centreDoor));
  }
  EXPECT_EQ(l->footpath, nullptr);
  EXPECT_LT(nearestCentre, 5.0f) << "the walk passed the centre's door";
  EXPECT_LT(MapDistance(l->position, homeDoor), 0.01f);

  // Without a centre (and for the centre itself) the walk is a routed one.
  auto* other = new (__FILE__, __LINE__) Living(farDoor, &living_);
  other->InitDisplay(other->position);
  town_->centre = nullptr;
  ASSERT_EQ(home->footpathLink->MoveLivingTo(other, homeDoor, 3, home), 1);
  EXPECT_EQ(other->footpath, nullptr);
  EXPECT_EQ(other->movementState, kHugRoute);
}

TEST_F(TownFootpathTest, TheFootpathFileKeepsTheTownsPlannedBuildingsLinks) {
  Building* a = Place(100, 100);
  Building* b = Place(100, 130);
  GFootpath* f = GFootpath::BuildBetween(a, b);
  ASSERT_NE(f, nullptr);
  // A planned building (on no list of the world) that owns the footpath too.
  auto* planned = new (__FILE__, __LINE__) MultiMapFixed();
  planned->position = MapCoords::FromCell(120, 120);
  EnsureLinkOf(planned)->AddFootpath(f);
  town_->plannedBuildings.push_back(planned);
  const std::vector<NodeCopy> before = Nodes(f);
  ASSERT_EQ(GFootpath::SaveFootpathFile(Path("town.fot").c_str()), 1);

  GFootpath::RemoveAll();
  planned->footpathLink->Remove(true);
  planned->footpathLink = nullptr;
  ASSERT_EQ(FootpathCount(), 0);
  ASSERT_EQ(GFootpath::LoadFootpathFile(Path("town.fot").c_str()), 1);
  ASSERT_EQ(FootpathCount(), 1);
  ASSERT_NE(planned->footpathLink, nullptr) << "the planned building's link came back";
  ASSERT_EQ(planned->footpathLink->count, 1);
  EXPECT_EQ(planned->footpathLink->entries->footpath, FootpathListHead());
  EXPECT_EQ(a->footpathLink->entries->footpath, FootpathListHead());
  const std::vector<NodeCopy> after = Nodes(FootpathListHead());
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].x, before[i].x);
  planned->footpathLink->Remove(true);
  planned->footpathLink = nullptr;
  planned->Delete();
}
