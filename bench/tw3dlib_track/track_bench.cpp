// The ground route search across a field of circles, stepped to the end as
// the follower would over several updates: start (-100, 0) to (100, 0)
// through a grid of circles of radius 2 every 10 units (offset rows), over
// the tests' list store. Argument: rows of circles (4, 8); items are
// searches.
#include <benchmark/benchmark.h>

#include "tests/tw3dlib_track/list_store.h"
#include "tw3dlib/path/track_search.h"

namespace {

void BM_TrackSearch(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  tracktest::ListStore store;
  for (int r = 0; r < rows; ++r)
    for (int c = -8; c <= 8; ++c)
      store.Add(10.0F * static_cast<float>(c) + (r % 2 ? 5.0F : 0.0F), 10.0F * static_cast<float>(r - rows / 2) + 0.5F,
                2.0F);
  int found = 0;
  for (auto _ : state) {
    TrackRoute route;
    route.Init({-100, 0}, 0.5F, &store, -1, -1, 0);
    route.Start({100, 0}, 0, 0.1F, 0, -1, 0, 2000, false);
    for (int i = 0; i < 512 && route.state == TrackRoute::kSearching; ++i) route.Step(0);
    found += route.state == TrackRoute::kFound;
    benchmark::DoNotOptimize(route.bestCost);
  }
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrackSearch)->Arg(4)->Arg(8);

}  // namespace
