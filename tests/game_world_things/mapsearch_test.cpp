// Map searches and placement tests on a fixture land, against brute force.
#include <cfloat>
#include <cmath>
#include <memory>
#include <set>
#include <utility>

#include "tests/support/game_context.h"
#include "game/world/mapcellrect.h"
#include "game/world/mapsearch.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/world/mapwalks.h"
#include "game/world/townsearch.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/objectqueries.h"
#include "tests/game_world_things/world_fixture.h"

namespace {

using Cell = std::pair<int32_t, int32_t>;

// Walks one of the two list kinds over the whole cell table. A multi-cell thing is met once in
// each cell it is linked into, so the set lets only the first meeting through. The result is in
// order of first meeting, by cell index.
std::vector<Object*> AllLinked(GMap* map, bool fixedList) {
  std::vector<Object*> out;
  std::set<Object*> seen;
  for (uint32_t i = 0; i < kMapCellCount; ++i) {
    MapCell* cell = &map->cells[i];
    for (Object* o = fixedList ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell))
      if (seen.insert(o).second) out.push_back(o);
  }
  return out;
}

// Coordinates are 16.16 fixed point in cells and a cell is 10 units wide, so 6553.6 is 65536 / 10.
// The edges are rounded to whole cells, which makes the square uneven: from the exact corner of
// cell 100 with radius 5 the rows run from 99.5 to 100.5, that is cells 99 and 100, but not 101.
bool CellInSquare(const MapCoords& centre, float radius, int32_t r, int32_t c) {
  const float wx = static_cast<float>(centre.x) * (10.0f / 65536.0f);
  const float wz = static_cast<float>(centre.z) * (10.0f / 65536.0f);
  const int32_t r0 = static_cast<int32_t>((wx - radius) * 6553.6f) >> 16;
  const int32_t r1 = static_cast<int32_t>((wx + radius) * 6553.6f) >> 16;
  const int32_t c0 = static_cast<int32_t>((wz - radius) * 6553.6f) >> 16;
  const int32_t c1 = static_cast<int32_t>((wz + radius) * 6553.6f) >> 16;
  return r >= r0 && r <= r1 && c >= c0 && c <= c1;
}

// A thing is in the square when a cell it is linked into is: its own cell,
// or for a multi-cell thing any cell of its footprint.
bool LinkedInSquare(const MapCoords& centre, float radius, Object* o) {
  if (MultiMapFixed* multi = o->AsMultiMapFixed()) {
    for (int32_t i = 0; i < multi->linkCount; ++i)
      if (CellInSquare(centre, radius, multi->links[i].row, multi->links[i].column)) return true;
    // The links of a multi-cell thing are its whole answer; its position is not tried as a
    // fallback.
    return false;
  }
  return CellInSquare(centre, radius, o->position.CellRow(), o->position.CellColumn());
}

// Has the plain function shape the spiral search takes as its filter, returning 1 or 0.
int IsMobileType(Object* o) { return o->GetObjectType() == 2 ? 1 : 0; }

}  // namespace

TEST_F(FixtureLand, EveryMultiCellThingIsInEveryFootprintCell) {
  Populate(200, 250, 250);
  int32_t checked = 0;
  for (Building* b : buildings_) {
    MapCellRectIterator it;
    // The iterator gives the cells the building's footprint should cover; the loop below checks
    // each against what is really linked there.
    it.FromObject(b);
    int32_t cells = 0;
    for (MapCell* cell = it.Next(); cell != nullptr; cell = it.Next(), ++cells) {
      bool found = false;
      // The cell is passed to GetNextInCell because a thing linked into several cells can have a
      // different follower in each.
      for (Object* o = cell->fixedHead; o != nullptr && !found; o = o->GetNextInCell(cell)) found = o == b;
      EXPECT_TRUE(found) << "building " << b->uniqueId << " missing from cell " << cell->GetX() << "," << cell->GetZ();
      ++checked;
    }
    // The footprint walk and the building's own link count must agree, so a link outside the
    // footprint would show up here as a surplus.
    EXPECT_EQ(cells, b->linkCount);
    EXPECT_GE(cells, 1);
  }
  // With 200 buildings of one cell each the count would be exactly 200, so passing needs some
  // building that covers several cells.
  EXPECT_GT(checked, 200);
  // And nothing else is linked: every fixed-list member is one of them, once per covered cell.
  EXPECT_EQ(AllLinked(map_, true).size(), buildings_.size());
  // Compared by count after duplicates are dropped: a mobile or living that is not linked, or a
  // stray extra, changes the size.
  EXPECT_EQ(AllLinked(map_, false).size(), mobiles_.size() + livings_.size());
}

TEST_F(FixtureLand, SquareSearchesAgreeWithBruteForce) {
  Populate(200, 250, 250);
  // Both pools are gathered once, before the trials, because the searches do not move or relink
  // anything.
  const std::vector<Object*> mobile = AllLinked(map_, false);
  const std::vector<Object*> fixed = AllLinked(map_, true);
  for (int trial = 0; trial < 200; ++trial) {
    const MapCoords centre = RandomPlace(10, 220);
    // Whole radii from 5 to 64 units, so the square runs from a couple of cells across to more
    // than a dozen.
    const float radius = 5.0f + static_cast<float>(Next() % 60);
    for (int32_t type : {-1, 2, 0}) {
      // Type 0 is looked up on the fixed lists. Type 2 and the wildcard -1 are both looked up on
      // the mobile lists.
      const std::vector<Object*>& pool = type == 0 ? fixed : mobile;
      float want = FLT_MAX;
      for (Object* o : pool) {
        if (type != -1 && o->GetObjectType() != type) continue;
        if (!LinkedInSquare(centre, radius, o)) continue;
        // The distance only ranks the candidates. A thing in a corner of the square counts even
        // when it is farther away than the radius, unlike in the spiral search.
        const float d = centre.Distance(o->position);
        if (d < want) want = d;
      }
      Object* got = FindNearestObjectOfType(centre, type, radius);
      if (want == FLT_MAX) {
        EXPECT_EQ(got, nullptr);
      } else {
        ASSERT_NE(got, nullptr);
        // Distances are compared rather than pointers, since two things equally far away are both
        // right answers. The comparison is exact because both sides come from the same Distance
        // call on the same kind of input.
        EXPECT_EQ(centre.Distance(got->position), want) << trial << " type " << type;
        if (type == -1) {
          EXPECT_FALSE(got->OnFixedList());  // type -1: mobile lists only
        }
      }
    }
  }
}

TEST_F(FixtureLand, SpiralSearchAgreesWithBruteForceOverTheCellsItWalks) {
  Populate(200, 250, 250);
  const std::vector<Object*> mobile = AllLinked(map_, false);
  for (int trial = 0; trial < 200; ++trial) {
    const MapCoords centre = RandomPlace(10, 220);
    const float radius = 5.0f + static_cast<float>(Next() % 60);
    // The walk covers n * n cells, n being the diameter in cells rounded up and at least 3. Radius
    // 12 gives 2.4, so 3 and 9 cells; radius 64 gives 12.8, so 13 and 169 cells.
    int32_t n = static_cast<int32_t>(std::ceil(radius * 2.0f / 10.0f));
    if (n <= 3) n = 3;
    std::set<Cell> walked;
    MapCoords at = centre;
    // SpiralSearchStep keeps its place in these two values, so they must start at 1 and carry over
    // from step to step.
    int32_t turn = 1, leg = 1;
    for (int32_t i = 0; i < n * n; ++i) {
      // The cell is recorded before the step is taken, so the centre's own cell is the first one
      // walked.
      walked.insert({at.CellRow(), at.CellColumn()});
      const CellStep s = SpiralSearchStep(&turn, &leg);
      at.StepCell(MapCellStep{s.dx, s.dz});
    }
    float want = FLT_MAX;
    for (Object* o : mobile) {
      if (IsMobileType(o) == 0 || walked.count({o->position.CellRow(), o->position.CellColumn()}) == 0) continue;
      const float d = centre.Distance(o->position);
      // Here the radius is a strict circle on top of the walked cells: a thing exactly at the
      // radius is not found.
      if (d < radius && d < want) want = d;
    }
    Object* got = FindNearestObjectBySpiral(centre, &IsMobileType, radius, nullptr);
    if (want == FLT_MAX) {
      EXPECT_EQ(got, nullptr) << trial;
      // The count is checked only on a miss, where the search has no hit to end on and must have
      // gone through all n * n cells.
      EXPECT_EQ(LastSpiralCellCount(), n * n);
    } else {
      ASSERT_NE(got, nullptr) << trial;
      EXPECT_EQ(centre.Distance(got->position), want) << trial;
    }
  }
}

TEST_F(FixtureLand, SpiralVisitsAtLeastNineCells) {
  const MapCoords centre = MapCoords::FromCell(100, 100);
  EXPECT_EQ(FindNearestObjectBySpiral(centre, &IsMobileType, 5.0f, nullptr), nullptr);
  // A radius of 5 is a diameter of one cell, raised to the minimum of 3, hence 3 * 3 cells.
  EXPECT_EQ(LastSpiralCellCount(), 9);
  EXPECT_EQ(FindNearestObjectBySpiral(centre, &IsMobileType, 40.0f, nullptr), nullptr);
  // A radius of 40 is a diameter of 8 cells, hence 8 * 8.
  EXPECT_EQ(LastSpiralCellCount(), 64);
  // An excluded object is never the answer.
  MobileObject* only = MobileObject::Create(centre, Info(2), nullptr, 0.0f, 1.0f);
  EXPECT_EQ(FindNearestObjectBySpiral(centre, &IsMobileType, 40.0f, nullptr), only);
  EXPECT_EQ(FindNearestObjectBySpiral(centre, &IsMobileType, 40.0f, only), nullptr);
}

TEST_F(FixtureLand, SpiralWithTheObjectsOwnTestSkipsNearerThingsThatFail) {
  const MapCoords centre = MapCoords::FromCell(100, 100);
  // One cell from the centre against two for the rock, so a search that ignored the filter would
  // return this one.
  MobileObject* near = MobileObject::Create(MapCoords::FromCell(100, 101), Info(2), nullptr, 0.0f, 1.0f);
  MobileStatic* rock = MobileStatic::Create(MapCoords::FromCell(102, 100), &MobileStaticInfoTable()[9], nullptr, 0,
                                            0.0f, 1.0f);
  ASSERT_NE(near, nullptr);
  ASSERT_NE(rock, nullptr);
  // The filter is a member function of Object here, not a free function as in the tests above.
  EXPECT_EQ(FindNearestObjectBySpiral(centre, &Object::IsMovableStatic, 40.0f, nullptr), rock);
  EXPECT_EQ(FindNearestObjectBySpiral(centre, &Object::IsMovableStatic, 40.0f, rock), nullptr);
  // The rock is two cells, or 20 units, away.
  EXPECT_EQ(FindNearestObjectBySpiral(centre, &Object::IsMovableStatic, 15.0f, nullptr), nullptr) << "beyond the radius";
}

namespace {

// The creature mind's answers: its switch, the objects it refuses, the no-go grid.
class MindStandIn final: public CreatureStandIn {
 public:
  int CreatureMindSwitch() override { return mindOn ? 1 : 0; }
  // The first argument is ignored, so the refusal is the same whichever creature asks.
  int MindAcceptsObject(Object*, Object* o) override { return o == refused ? 0 : 1; }
  uint8_t CreatureNoGo(int32_t row, int32_t column) override {
    return row == noGo.first && column == noGo.second ? 1 : 0;
  }
  bool mindOn = false;
  Object* refused = nullptr;
  // No map cell has a negative row or column, so by default no cell is barred.
  Cell noGo{-1, -1};
};

}  // namespace

TEST_F(FixtureLand, ACreatureStandsOnlyOnClearLand) {
  Object* creature = Make<Object>(2);
  const MapCoords open = MapCoords::FromCell(400, 400);
  MapCoords out;
  // Open land: the first cell of the spiral, with zero fractions and height.
  ASSERT_EQ(FindCreatureStandingPlace(open, creature, &out, 30.0f, 20.0f, 0), 1);
  EXPECT_EQ(out.x, 400 << 16);
  EXPECT_EQ(out.z, 400 << 16);
  EXPECT_EQ(out.height, 0.0f);
  // The starting cell is clear, as the call before shows, yet a reach of 9 units, less than one
  // cell, still gives 0.
  EXPECT_EQ(FindCreatureStandingPlace(open, creature, &out, 9.0f, 20.0f, 0), 0) << "no steps";

  // Water within the body's square moves the place along the spiral.
  land_.water.insert({401, 401});
  ASSERT_EQ(FindCreatureStandingPlace(open, creature, &out, 60.0f, 20.0f, 0), 1);
  const int32_t row = out.CellRow(), column = out.CellColumn();
  // The start at (400, 400) is dry but touches the water cell diagonally, so it is refused too.
  // The place found must lie at least two cells from the water in row or column.
  EXPECT_TRUE(std::abs(row - 401) > 1 || std::abs(column - 401) > 1) << row << "," << column;
  EXPECT_EQ(CanCreatureStandOnCell(creature, 401, 401, 0), 0);
  EXPECT_EQ(CanCreatureStandOnCell(creature, -1, 5, 0), 0) << "off the map";

  // A living counts only in mode 1.
  auto* villager = new (__FILE__, __LINE__) Living(MapCoords::FromCell(410, 410), &living_);
  villager->InitDisplay(villager->position);
  EXPECT_EQ(CanCreatureStandOnCell(creature, 410, 410, 0), 1);
  EXPECT_EQ(CanCreatureStandOnCell(creature, 410, 410, 1), 0);

  // A standing building keeps the creature 5 units off its circles; with the
  // mind's switch on, only what the mind refuses does.
  Populate(1, 0, 0);
  Building* house = buildings_[0];
  const int32_t hr = house->position.CellRow(), hc = house->position.CellColumn();
  // No mind is installed yet, so the building alone decides.
  EXPECT_EQ(CanCreatureStandOnCell(creature, hr, hc, 0), 0);
  MindStandIn mind;
  testsupport::Providers<CreatureSystem> mindInstalled(&mind);
  mind.mindOn = true;
  // Same cell and same building as before; only the switch has changed the answer.
  EXPECT_EQ(CanCreatureStandOnCell(creature, hr, hc, 0), 1);
  mind.refused = house;
  EXPECT_EQ(CanCreatureStandOnCell(creature, hr, hc, 0), 0);
  // The no-go grid.
  mind.noGo = {420, 420};
  EXPECT_EQ(CanCreatureStandOnCell(creature, 420, 420, 0), 0);
  // The neighbouring column stays open, so the grid is asked about the cell itself and not about
  // the square around it, as with water.
  EXPECT_EQ(CanCreatureStandOnCell(creature, 420, 421, 0), 1);
  mindInstalled.Restore();
}

TEST_F(FixtureLand, PlacementRefusesCoveredCellsWaterAndTheMapEdge) {
  Populate(200, 0, 0);
  for (Building* b : buildings_) {
    EXPECT_EQ(CanPlaceBuildingMesh(b->position, kMeshSquare, 0.0f, 1.0f), 0) << b->uniqueId;
    EXPECT_EQ(CanPlaceBuildingMesh(b->position, kMeshPebble, 0.0f, 1.0f), 0) << b->uniqueId;
    // The set-up's filter: a building's own spot is taken.
    EXPECT_EQ(IsPlacementAllowed(b->position), 0) << b->uniqueId;
  }
  // Open land far from every building.
  const MapCoords open = MapCoords::FromCell(400, 400);
  EXPECT_EQ(CanPlaceBuildingMesh(open, kMeshSquare, 0.0f, 1.0f), 1);
  EXPECT_EQ(IsPlacementAllowed(open), 1);
  // Water under a building does not count as taken.
  land_.water.insert({static_cast<uint32_t>(buildings_[0]->position.CellRow()),
                      static_cast<uint32_t>(buildings_[0]->position.CellColumn())});
  // The same position gave 0 in the loop above, and only the water has been added since.
  EXPECT_EQ(IsPlacementAllowed(buildings_[0]->position), 1);
  EXPECT_EQ(CanPlaceBuildingMesh(open, 999, 0.0f, 1.0f), 1);  // outside the list: the first mesh
  // Added only now, because the checks above need this cell dry.
  land_.water.insert({400, 400});
  EXPECT_EQ(CanPlaceBuildingMesh(open, kMeshSquare, 0.0f, 1.0f), 0);
  // A mobile static on the ground never keeps a building off.
  ASSERT_NE(MobileStatic::Create(MapCoords::FromCell(300, 300), &MobileStaticInfoTable()[9], nullptr, 0, 0.0f, 1.0f),
            nullptr);
  EXPECT_EQ(CanPlaceBuildingMesh(MapCoords::FromCell(300, 300), kMeshSquare, 0.0f, 1.0f), 1);
  // A building record places its own mesh.
  GAbodeInfo abode;
  // AbodeCanPlaceAt takes no mesh argument, so the record must hold its mesh before the calls.
  abode.own.SetI32(60, kMeshSquare);
  EXPECT_EQ(AbodeCanPlaceAt(&abode, buildings_[0]->position, 0.0f, 1.0f), 0);
  EXPECT_EQ(AbodeCanPlaceAt(&abode, MapCoords::FromCell(300, 300), 0.0f, 1.0f), 1);
  // A null record is refused on the very spot where a real one was just accepted.
  EXPECT_EQ(AbodeCanPlaceAt(nullptr, MapCoords::FromCell(300, 300), 0.0f, 1.0f), 0);
}

namespace {
// A worship site whose totem stands away from its position.
class Shrine final : public SingleMapFixed {
 public:
  using SingleMapFixed::SingleMapFixed;
  int IsWorshipSite() override { return 1; }
  MapCoords GetTotemPosition() override { return totem; }
  MapCoords totem;
};
// The two unused pointers are the caller's context arguments, passed as null below.
int AnyFixed(Object* o, void*, void*) { return o->AsFixed() != nullptr ? 1 : 0; }
}  // namespace

TEST_F(FixtureLand, AWorshipSiteIsMeasuredFromItsTotem) {
  const MapCoords centre = MapCoords::FromCell(300, 300);
  auto* shrine = new (__FILE__, __LINE__) Shrine(MapCoords::FromCell(301, 300), Info(4), 0.0f, 1.0f);
  // By position the shrine is 10 units from the centre and would beat the hut at 30. By its totem
  // it is 50 units away, so the hut wins.
  shrine->totem = MapCoords::FromCell(305, 300);
  shrine->InitDisplay(shrine->position);
  auto* hut = new (__FILE__, __LINE__) SingleMapFixed(MapCoords::FromCell(300, 303), Info(4), 0.0f, 1.0f);
  hut->InitDisplay(hut->position);
  EXPECT_EQ(FindNearestObjectInRadius(centre, AnyFixed, nullptr, nullptr, 80.0f), hut);
  // With the totem back on the shrine's own position the distance drops to 10 units and the shrine
  // wins.
  shrine->totem = shrine->position;
  EXPECT_EQ(FindNearestObjectInRadius(centre, AnyFixed, nullptr, nullptr, 80.0f), shrine);
}

TEST_F(FixtureLand, RegionKindsFindTheirCells) {
  Object* field = Make<Object>(kObjectTypeField);
  // InsertInMap takes no place of its own, so the position has to be set first.
  field->position = MapCoords::FromCell(83, 85);
  field->InsertInMap();
  const MapRegionKind& fields = RegionKind(2);
  EXPECT_STREQ(fields.name, "Field");
  // Regions are blocks of 8 by 8 cells. Cells (86, 81) and (83, 85) both fall in block (10, 10),
  // while (90, 90) is in block (11, 11).
  MapCoords at = MapCoords::FromCell(86, 81);
  EXPECT_EQ(fields.blockTest(fields, at), 1);
  EXPECT_EQ(fields.cellFinder(fields, &at), 1);
  // The finder overwrites the cell it was given with the one that holds the field.
  EXPECT_EQ(at.CellRow(), 83);
  EXPECT_EQ(at.CellColumn(), 85);
  EXPECT_EQ(fields.blockTest(fields, MapCoords::FromCell(90, 90)), 0);
  const MapRegionKind& forest = RegionKind(3);
  EXPECT_EQ(forest.blockTest(forest, at), 0);
}

TEST_F(FixtureLand, AHillIsAboveHalfTheHighestAndToppedByNoNeighbour) {
  const MapRegionKind& hill = RegionKind(6);
  EXPECT_STREQ(hill.name, "Hill");
  const MapCoords peak = MapCoords::FromCell(8 * 10 + 3, 8 * 20 + 5);  // block (10, 20)
  EXPECT_EQ(hill.blockTest(hill, peak), 0);  // no exploration map: no hills
  auto heights = std::make_unique<ExplorationHeights>();
  heights->highest = 100.0f;
  heights->height[10][20] = 60.0f;
  // The high point is in the same block, 84 / 8 = 10 and 166 / 8 = 20, but is a different cell
  // from peak, so the finder's move can be seen.
  heights->highPoint[10][20] = MapCoords(MapCoords::FromCell(84, 166).x, MapCoords::FromCell(84, 166).z, 60.0f);
  heights->height[0][0] = 51.0f;   // at the table's corner: the missing neighbours are skipped
  heights->height[30][30] = 50.0f; // not above half the highest
  heights->height[40][40] = 70.0f;
  heights->height[40][39] = 71.0f; // a neighbour tops it
  heights->height[50][50] = 70.0f;
  heights->height[51][51] = 90.0f; // diagonal: not a neighbour
  SetExplorationHeights(heights.get());
  // Block (40, 39) is the neighbour that tops (40, 40), and is itself a hill. Block (11, 20) was
  // given no height and must not be one.
  const struct {
    int32_t blockRow, blockColumn, hill;
  } cases[] = {{10, 20, 1}, {0, 0, 1}, {30, 30, 0}, {40, 40, 0}, {40, 39, 1}, {50, 50, 1}, {11, 20, 0}};
  // The cell asked about is the last row and first column of its block, since the answer belongs
  // to the block and not to the cell.
  for (const auto& c : cases)
    EXPECT_EQ(hill.blockTest(hill, MapCoords::FromCell(c.blockRow * 8 + 7, c.blockColumn * 8)), c.hill)
        << c.blockRow << "," << c.blockColumn;
  MapCoords at = peak;
  EXPECT_EQ(hill.cellFinder(hill, &at), 1);
  EXPECT_EQ(at.CellRow(), 84);
  EXPECT_EQ(at.CellColumn(), 166);
  EXPECT_EQ(at.height, 60.0f);
  // The heights belong to this test and are freed at its end, so the global pointer must be
  // cleared first.
  SetExplorationHeights(nullptr);
}

namespace {

class TownStandIn final : public GameThingWithPos {
 public:
  TownStandIn(int32_t row, int32_t column, bool active) : active_(active) { position = MapCoords::FromCell(row, column); }
  bool active_;
  TownBounds bounds;
};

// Towns by player slot, citadels by slot, as the town subsystem will list them.
class TownList final : public MapTownDirectory {
 public:
  int32_t TownCount(int32_t player) override { return static_cast<int32_t>(towns[player].size()); }
  GameThingWithPos* Town(int32_t player, int32_t index) override { return towns[player][index]; }
  // The downcast is unchecked and holds because Town hands out nothing but TownStandIn objects.
  // The same goes for GetTownBounds.
  bool IsTownActive(GameThingWithPos* town) override { return static_cast<TownStandIn*>(town)->active_; }
  TownBounds GetTownBounds(GameThingWithPos* town) override { return static_cast<TownStandIn*>(town)->bounds; }
  GameThingWithPos* Citadel(int32_t player) override { return citadels[player]; }
  // The lists only point at towns and citadels; the test owns them and must keep them alive while
  // the directory is set.
  std::vector<TownStandIn*> towns[kTownSearchPlayers];
  GameThingWithPos* citadels[kTownSearchPlayers] = {};
};

}  // namespace

TEST_F(FixtureLand, TownAndCitadelSearches) {
  const MapCoords at = MapCoords::FromCell(100, 100);
  // Without the town subsystem nothing is found and placement is the mesh test.
  EXPECT_EQ(GetNearestTown(at, 1e9f), nullptr);
  EXPECT_EQ(GetNearestCitadel(at, 1e9f), nullptr);
  // The output pointers may be null when there is no directory.
  EXPECT_EQ(FindNearestOtherTown(at, nullptr, nullptr, nullptr, -1), 0);
  EXPECT_EQ(CanPlaceBuilding(at, kMeshSquare, nullptr, 0.0f, 1.0f), CanPlaceBuildingMesh(at, kMeshSquare, 0.0f, 1.0f));

  // near and tie are both three cells from the centre, one by row and one by column, so slot order
  // and the active flag decide between them.
  TownStandIn near(103, 100, false), tie(100, 103, true), far(130, 130, true), home(2, 40, true);
  // Bounds are first and last row, then first and last column. Grown by four cells, these reach
  // from column 34 to column 48.
  home.bounds = TownBounds{0, 3, 38, 44};
  near.bounds = TownBounds{103, 103, 100, 100};
  tie.bounds = TownBounds{100, 100, 103, 103};
  TownStandIn citadel(110, 100, true), farCitadel(200, 200, true);
  TownList list;
  list.towns[1] = {&far, &near};
  list.towns[4] = {&tie};
  list.towns[6] = {&home};
  list.citadels[2] = &farCitadel;
  list.citadels[5] = &citadel;
  SetMapTownDirectory(&list);

  // Nearest strictly within the limit; on equal distances the lower player slot wins.
  EXPECT_EQ(GetNearestTown(at, 1e9f), &near);
  // The limit equals the distance of both near and tie, so neither passes the strict comparison.
  EXPECT_EQ(GetNearestTown(at, at.Distance(near.position)), nullptr);
  EXPECT_EQ(FindNearestActiveTown(at, 1e9f), &tie);
  EXPECT_EQ(GetNearestCitadel(at, 1e9f), &citadel);
  EXPECT_EQ(GetNearestCitadel(MapCoords::FromCell(190, 190), 1e9f), &farCitadel);

  // Cell distance max + min / 2; inside the bounds grown by four cells: 1.
  GameThingWithPos* found = nullptr;
  int32_t distance = 0;
  // Column 45 is outside the bounds themselves but inside the grown ones, hence 1. The distance to
  // home is 5 columns and 0 rows, 5 + 0 / 2 = 5.
  EXPECT_EQ(FindNearestOtherTown(MapCoords::FromCell(2, 45), &found, &distance, nullptr, -1), 1);
  EXPECT_EQ(found, &home);
  EXPECT_EQ(distance, 5);
  // Column 49 is one past the grown edge, so the town is still found but the result is 2.
  EXPECT_EQ(FindNearestOtherTown(MapCoords::FromCell(2, 49), &found, &distance, nullptr, -1), 2);
  // near and tie are equally far from (101, 101), so leaving one out, by town here and by player
  // slot below, settles which is found.
  EXPECT_EQ(FindNearestOtherTown(MapCoords::FromCell(101, 101), &found, &distance, &tie, -1), 1);
  EXPECT_EQ(found, &near);
  EXPECT_EQ(FindNearestOtherTown(MapCoords::FromCell(101, 101), &found, &distance, nullptr, 1), 1);
  EXPECT_EQ(found, &tie);  // the owner of near and far is left out
  EXPECT_EQ(distance, 2);  // max(1, 2) + 1 / 2 (halved by a shift)

  // A building for one town inside another's grown bounds is refused.
  EXPECT_EQ(CanPlaceBuilding(MapCoords::FromCell(2, 45), kMeshSquare, &tie, 0.0f, 1.0f), kPlaceInOtherTown);
  // For the town's own building the bounds are no obstacle, and the answer is the mesh test's.
  EXPECT_EQ(CanPlaceBuilding(MapCoords::FromCell(2, 45), kMeshSquare, &home, 0.0f, 1.0f),
            CanPlaceBuildingMesh(MapCoords::FromCell(2, 45), kMeshSquare, 0.0f, 1.0f));
  // The directory is a local object, so the global pointer must not outlive it.
  SetMapTownDirectory(nullptr);
}
