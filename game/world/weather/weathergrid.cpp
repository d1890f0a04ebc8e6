/*
 * Answers weather queries from a cached grid of cells that are filled from the storms on demand. A
 * query turns its point into cell indices, Fresh recomputes a cell whose generation is not the
 * grid's, and the altitude rules are applied to the copy handed back, never to the cached cell.
 * UpdateTurn moves the storms and then the generation, which makes the whole cache stale at once.
 * The grid must be open for this; while it is closed, queries get the all-zero default cell.
 */
#include "game/world/weather/weathergrid.h"

#include <cstddef>
#include <vector>

#include "game/core/kernel/gameworldstate.h"
#include "game/world/weather/storm.h"

namespace TW3DWeather {
namespace {

struct Grid {
  int32_t openCount = 0;
  std::vector<WeatherCell> cells;  // row-major by z (k) then x (i)
  WeatherCell defaultCell;
  uint8_t generation = 1;
  uint64_t computed = 0;
  SnowDepthSource snow = nullptr;
};
struct WeatherGridState {
  Grid grid;
};
const PerGame<WeatherGridState> kPerGame;

const WeatherCell kHighAltitude{};

// The cell's value as of this generation, computed when stale, stored only
// when `store` is set.
WeatherCell Fresh(int32_t i, int32_t k, bool refresh, bool store) {
  // The stored form fills the grid's cell; the other computes into a copy, so the grid and its
  // compute count stay untouched.
  auto& own = *kPerGame;
  WeatherCell* cell = GetCell(i, k);
  if (cell == &own.grid.defaultCell || !refresh || cell->generation == own.grid.generation) return *cell;
  if (store) {
    ComputeCell(cell, i, k);
    return *cell;
  }
  WeatherCell copy = *cell;
  ComputeCell(&copy, i, k);
  return copy;
}

int32_t Trunc(float v) { return static_cast<int32_t>(v); }

// The slope meets the fixed step at the top: at 200 it gives 150 x -0.075 = -11.25, cut to -11. At
// 150 it takes off 7.
void ApplyAltitude(WeatherCell* r, float y) {
  if (y <= 50.0f) return;
  if (y > 200.0f)
    r->temperature = static_cast<int8_t>(r->temperature - 11);
  else
    r->temperature = static_cast<int8_t>(r->temperature + Trunc((y - 50.0f) * -0.075f));
}

WeatherCell At(const TW3DVector& p, bool refresh, bool store) {
  WeatherCell r = Fresh(Trunc(p.x * 0.025f), Trunc(p.z * 0.025f), refresh, store);
  ApplyAltitude(&r, p.y);
  return r;
}

WeatherCell SmoothAt(const TW3DVector& p, bool refresh, bool store) {
  const float fx = p.x * 0.025f;
  const float fz = p.z * 0.025f;
  const int32_t i = Trunc(fx);
  const int32_t k = Trunc(fz);
  const WeatherCell c00 = Fresh(i, k, refresh, store);
  const WeatherCell c10 = Fresh(i + 1, k, refresh, store);
  const WeatherCell c01 = Fresh(i, k + 1, refresh, store);
  const WeatherCell c11 = Fresh(i + 1, k + 1, refresh, store);
  // Weights in 256ths: x = 100 gives fx 2.5, so cell 2 and weight 128, halfway to cell 3. From
  // cell 127 the neighbour is the default cell, so the weather fades towards zero at that edge.
  const int32_t wx = Trunc((fx - static_cast<float>(i)) * 256.0f);
  const int32_t wz = Trunc((fz - static_cast<float>(k)) * 256.0f);
  WeatherCell r = BlendCells(BlendCells(c00, c10, wx), BlendCells(c01, c11, wx), wz);
  if (p.y > 200.0f) {
    // The high-altitude cell is all zero, so weather thins with height: half is left at y = 712,
    // none from 1224 up.
    int32_t w = Trunc((p.y - 200.0f) * 0.25f);
    if (w > 256) w = 256;
    r = BlendCells(r, kHighAltitude, w);
  }
  ApplyAltitude(&r, p.y);
  return r;
}

}  // namespace

void OpenCells() {
  auto& own = *kPerGame;
  if (own.grid.openCount++ != 0) return;
  own.grid.cells.assign(static_cast<std::size_t>(kGridSize) * kGridSize, WeatherCell{});
  own.grid.defaultCell = WeatherCell{};
  // The cleared cells carry generation 0, which is never current, so each one is computed on its
  // first refreshing query.
  own.grid.generation = 1;
}

void CloseCells() {
  auto& own = *kPerGame;
  if (own.grid.openCount == 0 || --own.grid.openCount != 0) return;
  // The swap gives the memory back, and the empty vector sends GetCell to the default cell.
  std::vector<WeatherCell>().swap(own.grid.cells);
}

bool CellsOpen() { return kPerGame->grid.openCount != 0; }

WeatherCell* GetCell(int32_t i, int32_t k) {
  auto& own = *kPerGame;
  if (own.grid.cells.empty() || i < 0 || i >= kGridSize || k < 0 || k >= kGridSize) {
    // Handed out as current so it is never computed.
    own.grid.defaultCell.generation = own.grid.generation;
    return &own.grid.defaultCell;
  }
  return &own.grid.cells[static_cast<std::size_t>(k) * kGridSize + static_cast<std::size_t>(i)];
}

void ComputeCell(WeatherCell* cell, int32_t i, int32_t k) {
  auto& own = *kPerGame;
  if (cell == nullptr || cell == &own.grid.defaultCell) return;
  WeatherCell r = own.grid.defaultCell;
  const TW3DVector p{static_cast<float>(i) * kCellSize, 0.0f, static_cast<float>(k) * kCellSize};
  // Ending storms no longer count. List order matters, as each storm's temperature pull works on
  // the result of the one before.
  for (TW3DStorm* s = TW3DStorm::Head(); s != nullptr; s = s->Next())
    if (s->endingCounter == 0) s->AddInfluence(p, &r);
  r.generation = own.grid.generation;
  float cover = own.grid.snow != nullptr ? own.grid.snow(p.x, p.z) * 0.5f : 0.0f;
  // The negated test also catches NaN, which becomes 0, since its conversion to an integer is
  // undefined. A depth of 255 gives 127.5, held at 127.
  if (!(cover > -128.0f)) cover = cover != cover ? 0.0f : -128.0f;
  if (cover > 127.0f) cover = 127.0f;
  r.snowCover = static_cast<int8_t>(cover);
  const bool inGrid =
      !own.grid.cells.empty() && cell >= own.grid.cells.data() && cell < own.grid.cells.data() + own.grid.cells.size();
  *cell = r;
  if (inGrid) ++own.grid.computed;
}

WeatherCell GetAt(const TW3DVector& p, bool refresh) { return At(p, refresh, true); }
WeatherCell GetSmoothAt(const TW3DVector& p, bool refresh) { return SmoothAt(p, refresh, true); }

void GetWind(TW3DVector* out, const TW3DVector& p, bool refresh) {
  const WeatherCell c = GetSmoothAt(p, refresh);
  out->Set(static_cast<float>(c.windX) * 0.125f, 0.0f, static_cast<float>(c.windZ) * 0.125f);
}

WeatherCell PeekAt(const TW3DVector& p) { return At(p, true, false); }
WeatherCell PeekSmoothAt(const TW3DVector& p) { return SmoothAt(p, true, false); }

void InvalidateCells() {
  for (WeatherCell& c : kPerGame->grid.cells) c.generation = 0;
}

void NextTurn() {
  auto& own = *kPerGame;
  // Generation 0 is skipped. Without the clearing, a cell last computed in an earlier generation 1
  // would pass as current again.
  if (own.grid.generation == 255) {
    for (WeatherCell& c : own.grid.cells) c.generation = 0;
    own.grid.generation = 1;
  } else {
    ++own.grid.generation;
  }
}

uint8_t Generation() { return kPerGame->grid.generation; }

void UpdateTurn(float step) {
  if (!CellsOpen()) return;
  // The storms move first, so that cells computed before the move are stale afterwards.
  TW3DStorm::UpdateAll(step);
  NextTurn();
}

uint64_t ComputeCount() { return kPerGame->grid.computed; }
// Cells already computed in this generation keep their old snow cover until the next one.
void SetSnowDepthSource(SnowDepthSource source) { kPerGame->grid.snow = source; }

}  // namespace TW3DWeather
