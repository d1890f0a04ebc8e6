// The weather cell grid: the weather at any point of the island, built from
// the storms (storm.h) and cached in 128 x 128 cells of 40 x 40 world units,
// each computed on demand and valid for one game turn (a generation).
//
// Contract: game thread only. GAME STATE: the grid is module state held for
// the game state (it opens it with itself and closes it when it goes); the
// generation moves once per game turn (UpdateTurn, from the turn's sky
// step). Game-side queries always refresh (GetAt/GetSmoothAt/GetWind with
// refresh), so they answer from the storms of the current turn. The drawing
// never stores into the grid: it reads through the Peek forms, which compute
// a stale cell into a copy, so nothing drawn (nor the camera, nor the frame
// rate) can change what a game-side query answers.
#pragma once

#include <cstdint>

#include "game/world/weather/weathercell.h"
#include "tw3dlib/maths/vector.h"

namespace TW3DWeather {

inline constexpr int32_t kGridSize = 128;
inline constexpr float kCellSize = 40.0f;

// Allocates and clears the grid, clears the default cell, generation 1.
// A second open only counts; the last close frees.
void OpenCells();
void CloseCells();
bool CellsOpen();

// The grid cell, or the default cell (all zero) outside 0..127.
WeatherCell* GetCell(int32_t i, int32_t k);
// Computes the cell from the living storms at (40 i, 0, 40 k) and stores it;
// nothing for a null cell or the default cell.
void ComputeCell(WeatherCell* cell, int32_t i, int32_t k);
// The cell under the point (recomputed first when stale and refresh is set),
// with the altitude rule on the temperature.
WeatherCell GetAt(const TW3DVector& p, bool refresh);
// The bilinear blend of the four cells around the point; above 200 blended
// towards the high-altitude cell; then the altitude rule.
WeatherCell GetSmoothAt(const TW3DVector& p, bool refresh);
// (wind x / 8, 0, wind z / 8) from GetSmoothAt.
void GetWind(TW3DVector* out, const TW3DVector& p, bool refresh);

// The drawing's reads: as GetAt / GetSmoothAt with refresh, but a stale cell
// is computed into a copy and the grid is left as it was.
WeatherCell PeekAt(const TW3DVector& p);
WeatherCell PeekSmoothAt(const TW3DVector& p);

// The generation step: +1, and after 255 every cell's generation byte is
// cleared and the generation is 1 again.
void NextTurn();
uint8_t Generation();
// Every cell stale (the storms were replaced, as by a load): the next
// game-side query recomputes it.
void InvalidateCells();
// The weather's game turn: the storms' turn (TW3DStorm::UpdateAll), then
// the generation step. Nothing while the grid is closed.
void UpdateTurn(float step);
// Cells computed into the grid so far (for tests and benchmarks).
uint64_t ComputeCount();

// The snow depth at a point (0..255), read for byte 6 of every computed
// cell. None is installed: the snow map is local (the display whitens the
// land with it), so game state reads no snow cover (0) until the snow map is
// game state.
using SnowDepthSource = float (*)(float x, float z);
void SetSnowDepthSource(SnowDepthSource source);

}  // namespace TW3DWeather
