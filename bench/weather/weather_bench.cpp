// The weather's costs: one game turn of three storms over the cell grid
// (the storms' turn and the generation step, then every cell read once by a
// game-side query, as a climate reading the whole island would), and the
// frame cost of rain and snow over the default island at 1024 x 768 (the
// same land frame with and without the precipitation pass).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "bench/support/island_renderer.h"
#include "game/world/weather/storm.h"
#include "game/world/weather/weathergrid.h"
#include "platform/win/window.h"
#include "tools/landbuild/land_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/block_synth.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/weather/weather.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

void MakeStorms() {
  const float at[3][2] = {{1000, 1200}, {3000, 3000}, {4200, 800}};
  for (const auto& p : at) {
    TW3DStormParams params;
    TW3DStormParams::InitAt(&params, TW3DVector{p[0], 0, p[1]}, 150, 500);
    params.lifetime = 1e9f;
    params.fadeTime = 1.0f;
    TW3DStorm* s = TW3DStorm::Create(params);
    s->target = TW3DVector{2560, 0, 2560};
    s->moveSpeed = 5.0f;
  }
}

void BM_WeatherTurnAndEveryCell(benchmark::State& state) {
  TW3DWeather::OpenCells();
  MakeStorms();
  for (auto _ : state) {
    TW3DWeather::UpdateTurn(0.1f);
    int sum = 0;
    for (int k = 0; k < TW3DWeather::kGridSize; ++k)
      for (int i = 0; i < TW3DWeather::kGridSize; ++i)
        sum += TW3DWeather::GetAt(TW3DVector{40.0f * i, 0.0f, 40.0f * k}, true).rain;
    benchmark::DoNotOptimize(sum);
  }
  TW3DStorm::DeleteAll();
  TW3DWeather::CloseCells();
}
BENCHMARK(BM_WeatherTurnAndEveryCell)->Unit(benchmark::kMillisecond);

// The turn as the game spends it: the storms' step, then the reads its
// things make in a turn (each growing tree's rain or snow once, each fire's
// cell), here 1,000 reads at fixed places over the island. A cell is
// computed when read, so the step alone measures only bookkeeping.
void BM_WeatherTurnAndGameReads(benchmark::State& state) {
  TW3DWeather::OpenCells();
  MakeStorms();
  std::vector<TW3DVector> places;
  uint32_t seed = 12345;
  for (int i = 0; i < 1000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float x = static_cast<float>(seed >> 20) * 1.25f;
    seed = seed * 1664525u + 1013904223u;
    places.push_back(TW3DVector{x, 0.0f, static_cast<float>(seed >> 20) * 1.25f});
  }
  for (auto _ : state) {
    TW3DWeather::UpdateTurn(0.1f);
    int sum = 0;
    for (const TW3DVector& p : places) {
      const WeatherCell cell = TW3DWeather::GetAt(p, true);
      sum += cell.rain > cell.snow ? cell.rain : cell.snow;
    }
    benchmark::DoNotOptimize(sum);
  }
  TW3DStorm::DeleteAll();
  TW3DWeather::CloseCells();
}
BENCHMARK(BM_WeatherTurnAndGameReads)->Unit(benchmark::kMicrosecond);

class SteadyRain : public TW3DWeather::Source {
 public:
  void RainAndSnowAt(const TW3DVector&, int* rain, int* snow) override {
    *rain = 90;
    *snow = 40;
  }
  void Storms(std::vector<TW3DWeather::StormView>* out) override { out->clear(); }
};

bool Ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!benchisland::StartRendererOverIsland("weather", 1024, 768)) return false;
  static SteadyRain rain;
  TW3DWeather::SetSource(&rain);
  TW3DWeather::Open(TW3DWeather::kRainFeature | TW3DWeather::kSnowFeature, 16);
  state = 1;
  return true;
}

void Frame(bool precipitation) {
  platform::d3d::Device& dev = *TW3DRender::Device();
  const TW3DVector eye{2560, 120, 2000}, target{2560, 0, 2500};
  TW3DCamera::SetLookAt(eye, target);
  dev.BeginScene();
  dev.Clear(platform::d3d::kClearTarget | platform::d3d::kClearZBuffer, 0xFF000000u, 1.0F, 0);
  TW3DRender::ClearSortedQueue(TW3DRender::SortedQueue());
  TW3DLandscape::RunTextureJobs();
  TW3DLandscape::DrawVisibleBlocks();
  if (precipitation) {
    TW3DWeather::UpdateFrame(0.04f, eye);
    TW3DWeather::DrawPrecipitation(eye);
    TW3DRender::DrawSortedQueue(TW3DRender::SortedQueue());
  }
  dev.EndScene();
  dev.ReadBackTarget();
}

void BM_LandFrame1024(benchmark::State& state) {
  if (!Ready()) return state.SkipWithError("no renderer");
  for (int i = 0; i < 100; ++i) Frame(false);
  for (auto _ : state) Frame(false);
}
BENCHMARK(BM_LandFrame1024)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LandFrameWithRainAndSnow1024(benchmark::State& state) {
  if (!Ready()) return state.SkipWithError("no renderer");
  for (int i = 0; i < 100; ++i) Frame(true);
  for (auto _ : state) Frame(true);
  state.counters["queued"] = TW3DRender::SortedQueueCount();
}
BENCHMARK(BM_LandFrameWithRainAndSnow1024)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
