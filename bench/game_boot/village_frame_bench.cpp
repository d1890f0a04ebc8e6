// Frames per second at 1024 x 768 over the default world with every village
// in view: "veldmark -NEWGAME" on the world our tools write, the game clock
// held still after a few turns so only frames are drawn, the camera high over
// the island's villages, the dead wood and the grove. Each drawn frame is the
// game's own frame (the landscape, then every listed thing through the
// object display pass). One frame's triangles (the landscape's batches and
// the meshes' submitted triangles) are recorded as they reach the device and
// drawn through the platform's minimal direct OpenGL loop, in alternating
// rounds inside the running game, and both rates and their ratio reported.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/island_renderer.h"
#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/startoptions.h"
#include "game/camera/gcamera.h"
#include "game/world/display/framedisplaylist.h"
#include "game/world/display/worldpass.h"
#include "platform/twlog/tw_registry.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/screen_triangles.h"
#include "twlib/window/tw_win.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kTurns = 20;      // the villages' first turns before the clock is held
constexpr int kWarmFrames = 60; // block textures built, caches filled
constexpr int kFrames = 10;     // frames a round
constexpr int kRounds = 3;

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

benchisland::Recorded* g_record = nullptr;

int RecordBatch(const void* vertices, std::uint16_t count, const std::uint16_t* indices, std::int32_t indexCount) {
  const auto* v = static_cast<const platform::d3d::TLVertex*>(vertices);
  g_record->vertices.emplace_back(v, v + count);
  g_record->indices.emplace_back(indices, indices + indexCount);
  return TW3DRender::DrawScreenTriangles(const_cast<platform::d3d::TLVertex*>(v), count, indices,
                                         static_cast<std::uint32_t>(indexCount));
}

TW3DRender::SubmitTrianglesHook g_meshSubmit = nullptr;
int RecordMesh(platform::d3d::TLVertex* vertices, std::uint32_t count, const std::uint16_t* indices,
               std::uint32_t indexCount) {
  g_record->vertices.emplace_back(vertices, vertices + count);
  g_record->indices.emplace_back(indices, indices + indexCount);
  return g_meshSubmit(vertices, count, indices, indexCount);
}

class VillageFrameTimer : public GameObserver {
 public:
  void OnFrame(GGame& game) override {
    if (game.data.gameTurn < kTurns) g_now += 100;  // a turn a frame, then held
    if (++frames > 20000) TWWin::RequestClose();     // never hang
    // High over the three villages, the dead wood and the grove.
    const TW3DVector eye{2560.0f, 700.0f, 1900.0f}, look{2540.0f, 0.0f, 2470.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
    if (recordNext) {
      recordNext = false;
      recording = true;
      g_record = &record;
      TW3DBatch::SetDrawHooks(&RecordBatch, nullptr);
      g_meshSubmit = TW3DRender::SubmitTriangles();
      TW3DRender::SubmitTriangles() = &RecordMesh;
    }
    if (timing) start = Clock::now();
  }
  void OnFrameDrawn(GGame& game) override {
    if (game.data.gameTurn < kTurns) return;
    if (TW3DRender::Device() == nullptr) {
      TWWin::RequestClose();
      return;
    }
    TW3DRender::Device()->ReadBackTarget();  // as a presented frame is
    if (timing) engineSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (recording) {
      recording = false;
      TW3DRender::SubmitTriangles() = g_meshSubmit;
      TW3DBatch::SetDrawHooks(nullptr, nullptr);
    }
    ++drawn;
    if (drawn == kWarmFrames) {
      objects = Landscape::DisplayList().Count();
      recordNext = true;
    } else if (drawn > kWarmFrames + 1) {
      timing = true;
      if (++inRound == kFrames) {
        inRound = 0;
        timing = false;
        if (!benchisland::TimeDirectLoop(record, kWidth, kHeight, kFrames, &directSeconds)) failed = true;
        if (failed || ++rounds == kRounds) TWWin::RequestClose();
      }
    }
  }

  benchisland::Recorded record;
  bool recordNext = false, recording = false, timing = false, failed = false;
  int frames = 0, drawn = 0, inRound = 0, rounds = 0;
  int32_t objects = 0;
  Clock::time_point start;
  double engineSeconds = 0, directSeconds = 0;
};

void BM_VillagesOverDirect(benchmark::State& state) {
  namespace fs = std::filesystem;
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  const std::string data = std::string(source != nullptr ? source : VELDMARK_SOURCE) + "/data";
  const fs::path dir = fs::temp_directory_path() / ("veldmark-village-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const WorldWriteResult written = WriteDefaultWorld(data, dir.string());
  if (!written.Ok()) return state.SkipWithError(written.errors.front().c_str());
  fs::current_path(dir);
  ::setenv("VELDMARK_REGISTRY", (dir / "registry.txt").string().c_str(), 1);
  RegistrySetULong(kSetupRegistryKey, "ScreenW", kWidth);
  RegistrySetULong(kSetupRegistryKey, "ScreenH", kHeight);
  RegistrySetULong(kSetupRegistryKey, "FullScreen", 0);
  VillageFrameTimer timer;
  for (auto _ : state) {
    SetGameObserver(&timer);
    SetGameTickSource(&FakeTick);
    WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
    SetGameTickSource(nullptr);
    SetGameObserver(nullptr);
  }
  if (timer.failed || timer.rounds < kRounds) return state.SkipWithError("no renderer or no direct GL loop");
  std::int64_t triangles = 0;
  for (const auto& i : timer.record.indices) triangles += static_cast<std::int64_t>(i.size() / 3);
  const double frames = static_cast<double>(kRounds) * kFrames;
  state.counters["engine fps"] = frames / timer.engineSeconds;
  state.counters["direct fps"] = frames / timer.directSeconds;
  state.counters["engine/direct time"] = timer.engineSeconds / timer.directSeconds;
  state.counters["triangles/frame"] = static_cast<double>(triangles);
  state.counters["things listed"] = static_cast<double>(timer.objects);
}
BENCHMARK(BM_VillagesOverDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
