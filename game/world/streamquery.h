// The stream list's nearest-point query, as the water search uses it.
// Contract: main (game) thread. GAME STATE: the answer comes from the world's
// streams, identical on every machine. With no query installed there are no
// streams.
//
// Stand-in: the features code owns the stream list; until it exists the
// query is installed here by whoever has streams.
#pragma once

#include "game/core/kernel/mapcoords.h"

// 1 and `out` = the stream point nearest to `from` within the world-unit
// limit; 0 when there is none.
using NearestStreamPointQuery = int (*)(const MapCoords& from, MapCoords* out, float worldLimit);

void SetNearestStreamPointQuery(NearestStreamPointQuery query);
int NearestStreamPoint(const MapCoords& from, MapCoords* out, float worldLimit);
