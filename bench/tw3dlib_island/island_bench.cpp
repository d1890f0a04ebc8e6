// Frames per second of the default island at 1024 x 768 (sea, land with its
// textures, the landscape's level-of-detail passes, the picture read back as
// every presented frame is): from the start camera and along the 50-step
// flight over the detail lines. BM_IslandOverDirect records every triangle
// list the device draws in one frame of the land, with the device's render
// states, texture reads and colour writes for each, and draws the same lists
// in the same states through the platform's minimal direct OpenGL loop, in
// alternating rounds in one process, against the engine drawing the same
// land (the sea left out of both), and reports both rates and their ratio
// and each loop's processor time on the drawing thread, and the engine's
// rate with every draw sent to GL by itself (the device merges consecutive
// draws of the same states); its argument forces the engine's SIMD paths
// off (0) or on (1).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "bench/support/island_renderer.h"
#include "platform/d3d/draw_observer.h"
#include "platform/d3d/reference_loop.h"
#include "platform/win/window.h"
#include "tools/landbuild/land_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/block_synth.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/water_open.h"
#include "tw3dlib/simd/simd_setup.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1024, kHeight = 768;

struct Camera {
  TW3DVector eye, target;
};

Camera StartCamera() { return {{2560, 420, 1250}, {2560, 0, 2300}}; }

Camera FlightStep(int step) {
  const float t = static_cast<float>(step % 50) / 49.0f;
  const TW3DVector eye{900.0f + t * 1700.0f, 320.0f - t * 150.0f, 1000.0f + t * 1500.0f};
  return {eye, {eye.x + 420.0f, 0.0f, eye.z + 380.0f}};
}

// The renderer on a 1024 x 768 screen with the default island loaded, once per process.
bool Ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!benchisland::StartRendererOverIsland("island", kWidth, kHeight)) return false;
  TW3DOptions().waterTiling = 0.5f;
  TW3DOptions().fog = 1;
  state = 1;
  return true;
}

TW3DMaterial* WaterMaterial() {
  static TW3DMaterial* material = TW3DMaterial::Create(1, nullptr);
  return material;
}

// One frame as the game draws the world's ground: the texture jobs, the sea,
// the land, then the picture read back. Without `sea` only the land, the
// triangles the direct loop draws too.
void EngineFrame(const Camera& c, bool sea = true) {
  platform::d3d::Device& dev = *TW3DRender::Device();
  TW3DCamera::SetLookAt(c.eye, c.target);
  dev.BeginScene();
  dev.Clear(platform::d3d::kClearTarget | platform::d3d::kClearZBuffer, 0xFF000000u, 1.0F, 0);
  TW3DLandscape::RunTextureJobs();
  if (sea) TW3DWater::Draw(WaterMaterial());
  TW3DLandscape::DrawVisibleBlocks();
  dev.EndScene();
  dev.ReadBackTarget();
}

void Warm(const Camera& c) {
  // Builds every visible block texture before timing.
  for (int i = 0; i < 400 && (i < 2 || TW3DLandscape::TextureJobCount() > 0); ++i) EngineFrame(c);
}

void Report(benchmark::State& state, std::int64_t triangles) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["triangles/frame"] =
      static_cast<double>(triangles) / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
}

// The flight as a player makes it: the block textures are built while the
// camera flies (the game builds them in its frames, a few jobs a frame), so
// the frames that build them show as hitches. Registered first, so nothing
// has built the flight's textures before it; one pass of the flight.
void BM_IslandFlightBuildingTextures(benchmark::State& state) {
  if (!Ready()) return state.SkipWithError("no renderer");
  std::vector<double> frames;
  int64_t jobs = 0;
  for (auto _ : state) {
    for (int step = 0; step < 50; ++step) {
      jobs += TW3DLandscape::TextureJobCount();
      const auto start = std::chrono::steady_clock::now();
      EngineFrame(FlightStep(step));
      frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::vector<double> sorted = frames;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
  int hitches = 0, over30 = 0;
  for (double f : frames) {
    hitches += f > 2.0 * median ? 1 : 0;
    over30 += f > 1.0 / 30.0 ? 1 : 0;
  }
  state.counters["median frame ms"] = median * 1e3;
  state.counters["worst frame ms"] = sorted.empty() ? 0.0 : sorted.back() * 1e3;
  state.counters["hitches (2x median)"] = hitches;
  state.counters["frames over 1/30 s"] = over30;
  state.counters["texture jobs seen"] = static_cast<double>(jobs);
}
BENCHMARK(BM_IslandFlightBuildingTextures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_IslandStartCamera(benchmark::State& state) {
  if (!Ready()) return state.SkipWithError("no renderer");
  Warm(StartCamera());
  TW3DLandscape::TrianglesSubmitted() = 0;
  for (auto _ : state) EngineFrame(StartCamera());
  Report(state, TW3DLandscape::TrianglesSubmitted());
}
BENCHMARK(BM_IslandStartCamera)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IslandFlight(benchmark::State& state) {
  if (!Ready()) return state.SkipWithError("no renderer");
  for (int step = 0; step < 50; ++step) Warm(FlightStep(step));
  TW3DLandscape::TrianglesSubmitted() = 0;
  int step = 0;
  for (auto _ : state) EngineFrame(FlightStep(step++));
  Report(state, TW3DLandscape::TrianglesSubmitted());
}
BENCHMARK(BM_IslandFlight)->Unit(benchmark::kMillisecond)->UseRealTime();

// The calling thread's processor time in seconds.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The whole process's processor time in seconds (the rasteriser's workers too).
double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Every triangle list the device accepts in one engine frame, whatever path
// sent it, with the device's states for it, so the direct loop draws each as
// the device did. Two-texture vertices keep their first 32 bytes.
using benchisland::Recorded;
Recorded* gRecord = nullptr;

void RecordDraw(std::uint32_t fvf, const void* vertices, std::uint32_t vertexCount, const std::uint16_t* indices,
                std::uint32_t indexCount, bool writesColour, bool addsSpecular) {
  benchisland::RecordDraw(gRecord, fvf, vertices, vertexCount, indices, indexCount, writesColour, addsSpecular);
}

void BM_IslandOverDirect(benchmark::State& state) {
  if (!Ready()) return state.SkipWithError("no renderer");
  const std::int32_t processorPaths = TW3DUseSIMD;
  TW3DUseSIMD = static_cast<std::int32_t>(state.range(0));
  const Camera camera = StartCamera();
  Warm(camera);
  Recorded record;
  gRecord = &record;
  platform::d3d::SetDrawObserver(&RecordDraw);
  EngineFrame(camera, false);
  platform::d3d::SetDrawObserver(nullptr);
  gRecord = nullptr;
  std::int64_t triangles = 0;
  for (const auto& i : record.indices) triangles += static_cast<std::int64_t>(i.size() / 3);
  constexpr int kFrames = 10;
  double engineSeconds = 0, directSeconds = 0, engineThread = 0, directThread = 0;
  double engineFaults = 0, directFaults = 0;
  // The whole process's processor time: the work both sides make the
  // rasteriser do, which a loaded machine slows but does not change.
  double engineProcess = 0, directProcess = 0;
  // The engine's frames again with every draw sent to GL by itself, and the
  // draws handed GL either way.
  double unmergedSeconds = 0;
  std::uint64_t engineCalls = 0, unmergedCalls = 0;
  // Each round's engine time over the direct loop's right after it: the
  // machine's load shifts between rounds far more than within one.
  std::vector<double> roundRatios;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const double threadStart = ThreadSeconds();
    const double processStart = ProcessSeconds();
    const double faultsStart = benchisland::ThreadMinorFaults();
    const std::uint64_t callsStart = platform::d3d::DeviceDrawCalls();
    for (int i = 0; i < kFrames; ++i) EngineFrame(camera, false);
    engineCalls += platform::d3d::DeviceDrawCalls() - callsStart;
    engineFaults += benchisland::ThreadMinorFaults() - faultsStart;
    const double engine = std::chrono::duration<double>(Clock::now() - start).count();
    engineThread += ThreadSeconds() - threadStart;
    engineProcess += ProcessSeconds() - processStart;
    engineSeconds += engine;
    platform::d3d::SetDrawMerging(false);
    const Clock::time_point unmergedStart = Clock::now();
    const std::uint64_t unmergedCallsStart = platform::d3d::DeviceDrawCalls();
    for (int i = 0; i < kFrames; ++i) EngineFrame(camera, false);
    unmergedCalls += platform::d3d::DeviceDrawCalls() - unmergedCallsStart;
    unmergedSeconds += std::chrono::duration<double>(Clock::now() - unmergedStart).count();
    platform::d3d::SetDrawMerging(true);
    double direct = 0;
    const double directFaultsStart = benchisland::ThreadMinorFaults();
    if (!benchisland::TimeDirectLoop(record, kWidth, kHeight, kFrames, &direct, &directThread, &directProcess)) {
      TW3DUseSIMD = processorPaths;
      return state.SkipWithError("no GL");
    }
    directFaults += benchisland::ThreadMinorFaults() - directFaultsStart;
    directSeconds += direct;
    if (direct > 0) roundRatios.push_back(engine / direct);
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["engine fps"] = frames / engineSeconds;
  state.counters["direct fps"] = frames / directSeconds;
  state.counters["engine/direct time"] = engineSeconds / directSeconds;
  if (!roundRatios.empty()) {
    std::nth_element(roundRatios.begin(), roundRatios.begin() + static_cast<std::ptrdiff_t>(roundRatios.size() / 2),
                     roundRatios.end());
    state.counters["engine/direct median round"] = roundRatios[roundRatios.size() / 2];
  }
  // The drawing thread's own processor time in the engine's frames (the
  // engine's work and the driver's on this thread; the rasteriser's threads
  // are not counted), a frame.
  state.counters["engine thread ms/frame"] = 1000.0 * engineThread / frames;
  // The same for the direct loop's timed frames.
  state.counters["direct thread ms/frame"] = 1000.0 * directThread / frames;
  state.counters["engine process ms/frame"] = 1000.0 * engineProcess / frames;
  state.counters["direct process ms/frame"] = 1000.0 * directProcess / frames;
  state.counters["engine/direct process time"] = engineProcess / directProcess;
  // The drawing thread's minor page faults a frame (the direct loop's count
  // takes in its set-up and untimed frame).
  state.counters["engine faults/frame"] = engineFaults / frames;
  state.counters["direct faults/frame"] = directFaults / frames;
  state.counters["triangles/frame"] = static_cast<double>(triangles);
  state.counters["GL draws/frame"] = static_cast<double>(engineCalls) / frames;
  state.counters["unmerged fps"] = frames / unmergedSeconds;
  state.counters["unmerged GL draws/frame"] = static_cast<double>(unmergedCalls) / frames;
  state.counters["batches/frame"] = static_cast<double>(record.indices.size());
  state.counters["texture sets"] = static_cast<double>(record.sets.size());
  TW3DUseSIMD = processorPaths;
}
BENCHMARK(BM_IslandOverDirect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}  // namespace
