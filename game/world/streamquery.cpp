/*
 * Passes nearest-stream-point questions to the installed function, and answers 0 while none is
 * installed.
 */
#include "game/world/streamquery.h"

namespace {
NearestStreamPointQuery g_query = nullptr;
}

void SetNearestStreamPointQuery(NearestStreamPointQuery query) { g_query = query; }

int NearestStreamPoint(const MapCoords& from, MapCoords* out, float worldLimit) {
  return g_query != nullptr ? g_query(from, out, worldLimit) : 0;
}
