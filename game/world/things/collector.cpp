#include "game/world/things/collector.h"

namespace {

CollectorNeighbours g_none;
CollectorNeighbours* g_collectors = &g_none;

}  // namespace

CollectorNeighbours& TheCollectorNeighbours() { return *g_collectors; }

void SetCollectorNeighbours(CollectorNeighbours* neighbours) {
  g_collectors = neighbours != nullptr ? neighbours : &g_none;
}
