// The default land's placed things as the map holds them after the set-up
// run: every multi-cell thing in the fixed list of every cell of its
// footprint, the square and spiral searches agreeing with a scan of every
// linked thing, and the placement test refusing the ground each building
// covers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "game/core/balance/infotables.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/mapcellrect.h"
#include "game/world/mapsearch.h"
#include "game/world/mapwalks.h"
#include "game/world/things/fixed.h"
#include "game/world/things/thinglists.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Cell = std::pair<int32_t, int32_t>;

// Worship sites measure from their totem; the scans below measure every
// thing from its position, so the searches skip them alike.
int Plain(Object* o) { return o->IsWorshipSite() == 0 ? 1 : 0; }
// Adapts Plain to the callback shape the radius search takes; the test passes null for both
// context pointers, and they are ignored here.
int PlainInRadius(Object* o, void*, void*) { return Plain(o); }

// Positions count 65536 to a cell of 10 world units, so 10/65536 turns them into world units and
// 6553.6 turns them back, with the shift leaving the cell index. Both ends are inclusive and whole
// cells count. With centre.x at 360448 (5.5 cells, 55 units) and radius 8, the edges 47 and 63
// fall in rows 4 and 6, so rows 4 to 6 are in.
bool CellInSquare(const MapCoords& centre, float radius, int32_t r, int32_t c) {
  const float wx = static_cast<float>(centre.x) * (10.0f / 65536.0f);
  const float wz = static_cast<float>(centre.z) * (10.0f / 65536.0f);
  const int32_t r0 = static_cast<int32_t>((wx - radius) * 6553.6f) >> 16;
  const int32_t r1 = static_cast<int32_t>((wx + radius) * 6553.6f) >> 16;
  const int32_t c0 = static_cast<int32_t>((wz - radius) * 6553.6f) >> 16;
  const int32_t c1 = static_cast<int32_t>((wz + radius) * 6553.6f) >> 16;
  return r >= r0 && r <= r1 && c >= c0 && c <= c1;
}

class DefaultLandThings : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    const char* build = std::getenv("VELDMARK_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "VELDMARK_BUILD_DIR is not set";
    const fs::path world = fs::path(build) / "world";
    ASSERT_TRUE(fs::exists(world / "scripts" / "Map.txt")) << "no default world in " << world;
    // The land is read from a copy in the test's own folder, so the build's world stays as it was.
    fs::copy(world, work_.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    LoadInfoTables();
    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
    ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
    game_->AttachSession(TheNetBase()->GetSession());
    game_->players[0].Setup(kPlayerHuman, 0, "Player");
    game_->players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
    ASSERT_EQ(game_->map.Init(kMapSide, kMapSide, 0), 1);
    game_->InstallSetupWorld();
    ASSERT_EQ(SetupNewLand(), 1);
    // Every thing linked into a cell, each once, by list.
    std::set<Object*> seen;
    // A thing covering four cells is met four times on this walk, so the set lets only the first
    // meeting into the vectors. The next link is asked for by cell because such a thing stands in
    // several lists at once.
    for (uint32_t i = 0; i < kMapCellCount; ++i) {
      MapCell* cell = &game_->map.cells[i];
      for (Object* o = cell->fixedHead; o != nullptr; o = o->GetNextInCell(cell))
        if (seen.insert(o).second) fixed_.push_back(o);
      for (Object* o = cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell))
        if (seen.insert(o).second) mobile_.push_back(o);
    }
    for (ThingListNode* n = MultiMapFixedList().head; n != nullptr; n = n->next)
      if (MultiMapFixed* m = n->thing != nullptr ? n->thing->AsMultiMapFixed() : nullptr) multi_.push_back(m);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when an assertion ends SetUp early, so the game may not have
    // been made yet.
    if (game_ != nullptr) {
      game_->RemoveSetupWorld();
      game_->DetachSession();
      delete game_;
    }
    ResetInfoTables();
    TWNetBase::Reset(TheNetBase());
  }

  // Whether one of the cells the thing is linked into lies in the square.
  static bool LinkedInSquare(const MapCoords& centre, float radius, Object* o) {
    // A multi-cell thing counts if any linked cell is in the square, even when its position lies
    // outside; other things have just the cell of their position.
    if (MultiMapFixed* m = o->AsMultiMapFixed()) {
      for (int32_t i = 0; i < m->linkCount; ++i)
        if (CellInSquare(centre, radius, m->links[i].row, m->links[i].column)) return true;
      return false;
    }
    return CellInSquare(centre, radius, o->position.CellRow(), o->position.CellColumn());
  }

  // Places round every multi-cell thing and every tenth loose thing.
  std::vector<MapCoords> Centres() const {
    std::vector<MapCoords> out;
    for (MultiMapFixed* m : multi_) {
      out.push_back(m->position);
      // Three cells and a bit along x and nearly two cells back along z, so the centre is off the
      // thing's own cell and the searches have to reach for it.
      out.emplace_back(m->position.x + 3 * 65536 + 1234, m->position.z - 2 * 65536 + 777, 0.0f);
    }
    // One cell back in x and about 0.6 of a cell (40000 of 65536) on in z.
    for (std::size_t i = 0; i < mobile_.size(); i += 10)
      out.emplace_back(mobile_[i]->position.x - 65536, mobile_[i]->position.z + 40000, 0.0f);
    return out;
  }

  GameState* game_ = nullptr;
  // Borrowed pointers into the running game, filled by SetUp and never freed here.
  std::vector<Object*> fixed_, mobile_;
  std::vector<MultiMapFixed*> multi_;
  testsupport::WorkingDir work_{"veldmark-default-land-things"};
};

}  // namespace

TEST_F(DefaultLandThings, EveryMultiCellThingIsInEveryFootprintCell) {
  ASSERT_GE(multi_.size(), 60u) << "the default land places its buildings and mobile statics";
  for (MultiMapFixed* m : multi_) {
    MapCellRectIterator footprint;
    footprint.FromObject(m);
    int32_t cells = 0;
    for (MapCell* cell = footprint.Next(); cell != nullptr; cell = footprint.Next(), ++cells) {
      bool found = false;
      // The loop stops at the first match, so found keeps its true value.
      for (Object* o = cell->fixedHead; o != nullptr && !found; o = o->GetNextInCell(cell)) found = o == m;
      EXPECT_TRUE(found) << m->GetDebugName() << " " << m->uniqueId << " missing from a footprint cell";
    }
    EXPECT_GE(cells, 1) << m->GetDebugName();
    // With the thing found in each footprint cell, an equal count leaves no link over for a cell
    // outside the footprint.
    EXPECT_EQ(cells, m->linkCount) << m->GetDebugName();
    EXPECT_EQ(m->IsLinkedInAllCells(), 1);
  }
}

TEST_F(DefaultLandThings, SquareAndSpiralSearchesAgreeWithAScan) {
  std::vector<Object*> all = fixed_;
  all.insert(all.end(), mobile_.begin(), mobile_.end());
  ASSERT_FALSE(mobile_.empty());
  int32_t found = 0;
  for (const MapCoords& centre : Centres()) {
    for (const float radius : {8.0f, 25.0f, 60.0f}) {
      // The square: both lists of every cell in it.
      float want = FLT_MAX;
      // There is no cut at the radius here: a thing in a corner of the square, or linked into it
      // from beyond, may be the expected answer although it is farther away than the radius.
      for (Object* o : all)
        if (Plain(o) != 0 && LinkedInSquare(centre, radius, o)) want = std::fmin(want, centre.Distance(o->position));
      Object* got = FindNearestObjectInRadius(centre, &PlainInRadius, nullptr, nullptr, radius);
      if (want == FLT_MAX) {
        EXPECT_EQ(got, nullptr);
      } else {
        ASSERT_NE(got, nullptr);
        // Distances are compared and not pointers, since two things may be equally near. Exact
        // equality holds because both sides come from the same Distance call on the same
        // positions.
        EXPECT_EQ(centre.Distance(got->position), want);
        ++found;
      }

      // The spiral: the cells it walks, nearer than the radius.
      int32_t n = static_cast<int32_t>(std::ceil(radius * 2.0f / 10.0f));
      if (n <= 3) n = 3;
      std::set<Cell> walked;
      MapCoords at = centre;
      // The spiral's state between steps: SpiralSearchStep takes both by pointer, so they start
      // afresh for each centre and radius.
      int32_t turn = 1, leg = 1;
      for (int32_t i = 0; i < n * n; ++i) {
        // The cell is recorded before the step, so the centre's own cell is the first one walked
        // and the last step's cell is left out.
        walked.insert({at.CellRow(), at.CellColumn()});
        const CellStep s = SpiralSearchStep(&turn, &leg);
        at.StepCell(MapCellStep{s.dx, s.dz});
      }
      float nearest = FLT_MAX;
      for (Object* o : all) {
        if (Plain(o) == 0) continue;
        bool inWalk = walked.count({o->position.CellRow(), o->position.CellColumn()}) != 0;
        // For a multi-cell thing the linked cells replace the test on its position's cell, as one
        // walked cell is enough to meet it.
        if (MultiMapFixed* m = o->AsMultiMapFixed()) {
          inWalk = false;
          for (int32_t i = 0; i < m->linkCount && !inWalk; ++i)
            inWalk = walked.count({m->links[i].row, m->links[i].column}) != 0;
        }
        const float d = centre.Distance(o->position);
        // Unlike the square, the spiral needs both a walked cell and a distance strictly below the
        // radius, so a thing exactly at the radius is not expected.
        if (inWalk && d < radius && d < nearest) nearest = d;
      }
      Object* spiral = FindNearestObjectBySpiral(centre, &Plain, radius, nullptr);
      if (nearest == FLT_MAX) {
        EXPECT_EQ(spiral, nullptr);
      } else {
        ASSERT_NE(spiral, nullptr);
        EXPECT_EQ(centre.Distance(spiral->position), nearest);
      }
    }
  }
  // If every search came back empty, the comparisons above would agree without proving anything.
  EXPECT_GT(found, 0);
}

TEST_F(DefaultLandThings, PlacementRefusesTheGroundEachBuildingCovers) {
  int32_t buildings = 0;
  for (MultiMapFixed* m : multi_) {
    // Things that do not block building, or lack the solid flag, make no claim on the ground and
    // are passed over.
    if (m->BlocksBuilding() == 0 || (m->mapFlags & kObjectFlagSolid) == 0) continue;
    ++buildings;
    // Each building's own mesh is tried at its own position, where the building already standing
    // must make the answer 0.
    EXPECT_EQ(CanPlaceBuildingMesh(m->position, m->GetMeshIndex(), 0.0f, 1.0f), 0) << m->GetDebugName();
  }
  EXPECT_GT(buildings, 0) << "the default land places buildings";
}
