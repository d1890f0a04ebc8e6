// The object map's extents as the position code reads them: its row count,
// its row length and the centre fraction of a cell (half of its 8 sub-units
// of 8192 map units).
// Contract: main (game) thread only. GAME STATE: set once when the map is
// built; 512 x 512 unless the map says otherwise.
//
// Stand-in: the object map holds these; until it exists they live here.
#pragma once

#include <cstdint>

uint32_t MapRowCount();
uint32_t MapRowLength();
int32_t MapCellCentreFraction();
void SetMapExtent(uint32_t rows, uint32_t rowLength);
