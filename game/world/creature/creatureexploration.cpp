/*
 * Divides the map into square regions and keeps two records of them: one table per game with
 * region heights and matching kinds, and one map per creature with its visits. The game's table is
 * built on the first Get and stays until Reset; a creature's search for a kind of region reads
 * that table's masks first, then its own explored bits. Separately, the clear spot search marks
 * the cells around a point where a creature can stand, then tries a circle at each place among
 * them and keeps the nearest that fits.
 */
#include "game/world/creature/creatureexploration.h"

#include <cmath>

#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/creature/creature.h"
#include "game/world/landground.h"
#include "game/world/mapsearch.h"
#include "game/world/mapwalks.h"

namespace {

constexpr int32_t kMapCells = kExplorationRegionSide * kExplorationRegionCells;
// A map cell in world units.
constexpr float kCellWorld = 10.0f;
// How far a creature looks for a clear spot.
constexpr float kCreatureClearSpotRadius = 250.0f;

// The heights sit beside the map because SetExplorationHeights is handed their address: they have
// to stay in place until Reset withdraws it.
struct ExplorationTable {
  CreatureGlobalExplorationMap map;
  // The heights as the map's hill test reads them.
  ExplorationHeights heights;
};
const PerGame<ExplorationTable> kTable;

// The corner of a cell, at 65536 map units a cell: cell 3 starts at 196608. The shift is done
// unsigned so that a negative cell number is no undefined shift.
MapCoords CellAt(int32_t cellX, int32_t cellZ) {
  return MapCoords(static_cast<int32_t>(static_cast<uint32_t>(cellX) << 16),
                   static_cast<int32_t>(static_cast<uint32_t>(cellZ) << 16), 0.0f);
}

// Cells off the map, or without landscape, count as height 0.
float CellHeight(int32_t cellX, int32_t cellZ) {
  if (cellX < 0 || cellZ < 0 || cellX >= kMapCells || cellZ >= kMapCells) return 0.0f;
  LandscapeCell cell;
  if (!LandscapeCellAt(static_cast<uint32_t>(cellX), static_cast<uint32_t>(cellZ), &cell)) return 0.0f;
  return static_cast<float>(cell.altitude) * kLandHeightScale;
}

int32_t RegionIndex(int32_t x, int32_t z) { return x * kExplorationRegionSide + z; }

// Both numbers are written even when the answer is false, so a caller may index with them only
// after a true.
bool RegionOf(const MapCoords& at, int32_t* x, int32_t* z) {
  *x = static_cast<int32_t>(at.CellRow()) / kExplorationRegionCells;
  *z = static_cast<int32_t>(at.CellColumn()) / kExplorationRegionCells;
  return *x >= 0 && *z >= 0 && *x < kExplorationRegionSide && *z < kExplorationRegionSide;
}

}  // namespace

// ---- the game's table ----

void CreatureGlobalExplorationMap::Build() {
  ExplorationTable& t = *kTable;
  CreatureGlobalExplorationMap& m = t.map;
  m.greatestHeight = 0.0f;
  for (int32_t x = 0; x < kExplorationRegionSide; ++x) {
    for (int32_t z = 0; z < kExplorationRegionSide; ++z) {
      CreatureExplorationRegionEntry& e = m.entries[RegionIndex(x, z)];
      // Without this flag a rebuild would compare with the height left by the previous build, and
      // a region lying below 0 could keep an old value.
      bool first = true;
      for (int32_t i = 0; i < kExplorationRegionCells; ++i) {
        for (int32_t j = 0; j < kExplorationRegionCells; ++j) {
          const int32_t cx = x * kExplorationRegionCells + i, cz = z * kExplorationRegionCells + j;
          const float h = CellHeight(cx, cz);
          // The first cell, then every cell as high or higher: the last of
          // equal highest cells wins.
          if (first || h >= e.height) {
            first = false;
            e.height = h;
            e.highest = CellAt(cx, cz);
          }
        }
      }
      if (e.height > m.greatestHeight) m.greatestHeight = e.height;
      t.heights.height[x][z] = e.height;
      t.heights.highPoint[x][z] = e.highest;
    }
  }
  t.heights.highest = m.greatestHeight;
  // The hill test reads the heights just gathered.
  SetExplorationHeights(&t.heights);
  // A second pass, since a kind's test may ask for the heights of regions other than its own: all
  // of them must be gathered and registered first.
  for (int32_t x = 0; x < kExplorationRegionSide; ++x) {
    for (int32_t z = 0; z < kExplorationRegionSide; ++z) {
      CreatureExplorationRegionEntry& e = m.entries[RegionIndex(x, z)];
      e.kindMask = 0;
      const MapCoords at = CellAt(x * kExplorationRegionCells, z * kExplorationRegionCells);
      for (int32_t k = 0; k < kRegionKindCount; ++k) {
        const MapRegionKind& kind = RegionKind(k);
        // Bit k stands for region kind k, so the byte has room for kinds 0 to 7.
        if (kind.blockTest(kind, at) != 0) e.kindMask = static_cast<uint8_t>(e.kindMask | (1u << k));
      }
    }
  }
  m.built = true;
}

const CreatureGlobalExplorationMap& CreatureGlobalExplorationMap::Get() {
  if (!kTable->map.built) Build();
  return kTable->map;
}

// The registered heights are withdrawn only if this table had registered them; the next Get then
// builds everything afresh.
void CreatureGlobalExplorationMap::Reset() {
  if (kTable->map.built) SetExplorationHeights(nullptr);
  kTable->map.built = false;
}

// ---- a creature's map ----

void CreatureExplorationMap::Visit(const MapCoords& position) {
  int32_t x = 0, z = 0;
  if (!RegionOf(position, &x, &z)) return;
  const int32_t i = RegionIndex(x, z);
  // One bit a region: region 19 is bit 3 of byte 2.
  explored[i / 8] = static_cast<uint8_t>(explored[i / 8] | (1u << (i % 8)));
  // The count stops at the limit, which Archive relies on when it rejects anything higher.
  if (visits[i] < kExplorationVisitLimit) ++visits[i];
}

uint16_t CreatureExplorationMap::GetVisitCount(const MapCoords& position) const {
  int32_t x = 0, z = 0;
  return RegionOf(position, &x, &z) ? visits[RegionIndex(x, z)] : 0;
}

bool CreatureExplorationMap::IsExplored(int32_t regionX, int32_t regionZ) const {
  if (regionX < 0 || regionZ < 0 || regionX >= kExplorationRegionSide || regionZ >= kExplorationRegionSide) return false;
  const int32_t i = RegionIndex(regionX, regionZ);
  return (explored[i / 8] & (1u << (i % 8))) != 0;
}

// Walks outward in a square spiral from the region of the start. With any set, the first region of
// the kind is taken; otherwise the first unexplored one. If all matches are explored the answer is
// still 1, and out holds the last match walked over. With no match it is 0 and out is untouched.
int32_t CreatureExplorationMap::FindNearestCell(int32_t kind, const MapCoords& from, MapCoords* out, int32_t any,
                                                int32_t allowStart) const {
  if (kind < 0 || kind >= kRegionKindCount || out == nullptr) return 0;
  const CreatureGlobalExplorationMap& table = CreatureGlobalExplorationMap::Get();
  const MapRegionKind& region = RegionKind(kind);
  const int32_t x0 = static_cast<int32_t>(from.CellRow()) / kExplorationRegionCells;
  const int32_t z0 = static_cast<int32_t>(from.CellColumn()) / kExplorationRegionCells;
  int32_t x = x0, z = z0, turn = 1, leg = 1, result = 0;
  for (int32_t step = 0; step < kExplorationRegions; ++step) {
    if (step > 0) {
      const CellStep s = SpiralSearchStep(&turn, &leg);
      x += s.dx;
      z += s.dz;
    }
    // A step off the map counts towards the limit, but the walk carries on from there and can come
    // back in.
    if (x < 0 || z < 0 || x >= kExplorationRegionSide || z >= kExplorationRegionSide) continue;
    if ((table.entries[RegionIndex(x, z)].kindMask & (1u << kind)) == 0) continue;
    if (allowStart == 0 && x == x0 && z == z0) continue;
    result = 1;
    // A kind with its own finder gets the region's first cell and may move it to a better one; the
    // others use the cell four in from that corner on both axes.
    if (region.cellFinder != nullptr) {
      *out = CellAt(x * kExplorationRegionCells, z * kExplorationRegionCells);
      region.cellFinder(region, out);
    } else {
      *out = CellAt(x * kExplorationRegionCells + 4, z * kExplorationRegionCells + 4);
    }
    if (any != 0 || !IsExplored(x, z)) return 1;
  }
  return result;
}

void CreatureExplorationMap::Archive(GameArchive& ar) {
  ar.Coords(home);
  ar.Fields(visits);
  if (!ar.Reading() || !ar.Ok()) return;
  // A region is explored exactly when it has been visited.
  for (int32_t i = 0; i < kExplorationRegions; ++i) {
    if (visits[i] > kExplorationVisitLimit) {
      ar.Fail("creature exploration visit count above its limit");
      return;
    }
    // Bits are cleared as well as set, so nothing explored before the load survives it.
    if (visits[i] != 0) explored[i / 8] = static_cast<uint8_t>(explored[i / 8] | (1u << (i % 8)));
    else explored[i / 8] = static_cast<uint8_t>(explored[i / 8] & ~(1u << (i % 8)));
  }
}

// ---- clear spots ----

int32_t ClearSpotSearch::BlockCells(float d) {
  const int32_t whole = static_cast<int32_t>(d);
  return whole / 10 + (whole % 10 != 0 ? 1 : 0);
}

int32_t ClearSpotSearch::Run(const MapCoords& searchCentre, Object* thing, int32_t flag) {
  state = kNotFound;
  centre = searchCentre;
  // The radius gives the whole side of the searched square, not half of it: 250 makes 26 cells,
  // from 13 before the centre's cell to 12 after it.
  const int32_t n = static_cast<int32_t>(radius / 10.0f + 1.0f);
  gridCells = n > 0 ? n : 0;
  free.assign(static_cast<size_t>((gridCells * gridCells + 7) / 8), 0);
  const int32_t x0 = static_cast<int32_t>(centre.CellRow()) - n / 2;
  const int32_t z0 = static_cast<int32_t>(centre.CellColumn()) - n / 2;
  const auto bit = [&](int32_t i) { return (free[static_cast<size_t>(i / 8)] & (1u << (i % 8))) != 0; };
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      const int32_t cx = x0 + i, cz = z0 + j;
      // Cells off the map keep their 0 bit and so count as blocked.
      if (cx < 0 || cz < 0 || cx >= kMapCells || cz >= kMapCells) continue;
      if (CanCreatureStandOnCell(thing, cx, cz, flag) == 0) continue;
      const int32_t b = i * n + j;
      free[static_cast<size_t>(b / 8)] = static_cast<uint8_t>(free[static_cast<size_t>(b / 8)] | (1u << (b % 8)));
    }
  }
  const int32_t m = BlockCells(diameter);
  const float half = diameter * 0.5f;
  const float limit = diameter * diameter * 0.25f;
  bool chosen = false;
  float best = 0.0f;
  for (int32_t I = 0; I < n - m; ++I) {
    for (int32_t J = 0; J < n - m; ++J) {
      bool fits = true;
      for (int32_t R = 0; R < m && fits; ++R) {
        for (int32_t Y = 0; Y < m; ++Y) {
          const float a = half - (static_cast<float>(R) * kCellWorld + 5.0f);
          const float b = half - (static_cast<float>(Y) * kCellWorld + 5.0f);
          // Only cells whose middle lies within the circle must be free. For a diameter of 40 the
          // block is 4 by 4 and the limit 400: a corner cell gives 15 * 15 + 15 * 15 = 450 and is
          // ignored, its neighbour 225 + 25 = 250 is tested.
          if (a * a + b * b > limit) continue;
          if (!bit((I + R) * n + (J + Y))) {
            fits = false;
            break;
          }
        }
      }
      if (!fits) continue;
      // From the block's corner to the circle's middle, in map units.
      const int32_t offset = static_cast<int32_t>(half * kCreatureMapUnitsPerWorldUnit);
      const MapCoords spot(static_cast<int32_t>(static_cast<uint32_t>(x0 + I) << 16) + offset,
                           static_cast<int32_t>(static_cast<uint32_t>(z0 + J) << 16) + offset, 0.0f);
      const float d = MapDistance(centre, spot);
      // Strictly nearer, so among equal distances the first found stays.
      if (!chosen || d < best) {
        chosen = true;
        best = d;
        position = spot;
      }
    }
  }
  if (chosen) state = kFound;
  return state == kFound ? 1 : 0;
}

// The point at is both the centre of the search and, on success, the result; on failure it keeps
// its value.
bool CreatureFindClearSpot(Creature& c, MapCoords* at, float diameter, int32_t flag) {
  if (at == nullptr) return false;
  ClearSpotSearch& search = c.mind.clearSpot;
  search.diameter = diameter;
  search.radius = kCreatureClearSpotRadius;
  if (search.Run(*at, &c, flag) == 0) return false;
  // Only the nearest spot is held against the allowed area; if it lies outside, the answer is
  // false although the search's own state reads found.
  if (c.IsHeldToAllowedArea() && MapDistance(search.position, c.confinementCentre) > c.confinementRadius) return false;
  *at = search.position;
  return true;
}
