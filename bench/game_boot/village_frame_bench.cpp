// Frames per second at 1024 x 768 over the default world with every village
// in view: "veldmark -NEWGAME" on the world our tools write (the logo screen
// ended by a key at its first frame), the game clock
// held still after a few turns so only frames are drawn, the camera fitted
// over every village the land set up (each town centre and building inside
// the view, checked on screen and drawn before any frame is timed). Each
// drawn frame is the game's own frame (the sky, the landscape, then every
// listed thing through the object display pass). One frame's triangles
// (every list the device draws: the sky's full-screen background, the
// landscape, the meshes, the sea and the depth reset) are recorded as they
// reach the device, each with the device's raster states, texture reads,
// colour writes and stage textures (their texels copied, sampled with the
// device's wrapping and filters), and drawn the same way through the
// platform's minimal direct OpenGL loop, in alternating rounds inside the
// running game; each timed engine frame starts with the rasteriser idle, as
// the loop's do (the game's presentation of the pass before is not the
// frame's: the loop presents nothing); both rates, the
// whole ratio and the median round's ratio are reported. Each round's frames
// are drawn once more with every draw sent to GL by itself (the device merges
// consecutive draws of the same states): the rate, the game thread's
// processor time and the draws handed GL, merged and not; the game thread's
// page faults in each kind of frame. The recorded
// frame's draws are measured in screens of pixels covered, the largest
// listed with their states: where the rasteriser's time goes. Then the whole
// game's frame is timed as a player sees it: from one pass of the main loop
// to the next (turn steps, drawing, the interface, the presentation in the
// window), with nothing read back that the game itself does not read, and
// the game thread's share of it after the picture is drawn (the
// presentation, which the direct loop does not do).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/support/bench_world.h"
#include "bench/support/island_renderer.h"
#include "bench/support/processor_time.h"
#include "bench/support/village_view.h"
#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/startoptions.h"
#include "game/camera/gcamera.h"
#include "game/world/display/framedisplaylist.h"
#include "game/world/display/worldpass.h"
#include "game/world/things/abode.h"
#include "game/world/things/graveyard.h"
#include "platform/d3d/draw_observer.h"
#include "platform/twlog/tw_registry.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/window/tw_win.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kTurns = 20;      // the villages' first turns before the clock is held
constexpr int kWarmFrames = 60; // block textures built, caches filled
constexpr int kFrames = 20;     // frames a round
constexpr int kRounds = 9;      // odd: the median round's ratio is one round's
// Whole loop passes timed after the rounds; VELDMARK_WHOLE_FRAMES asks for
// more (a profile of the whole frame wants a few thousand).
int WholeFrames() {
  const char* n = std::getenv("VELDMARK_WHOLE_FRAMES");
  const int asked = n != nullptr ? std::atoi(n) : 0;
  return asked > 0 ? asked : 60;
}
const int kWholeFrames = WholeFrames();

using benchclock::ProcessSeconds;
using benchclock::ThreadSeconds;

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

benchisland::Recorded* g_record = nullptr;

// Every triangle list the device accepts during the recorded frame, whatever
// path sent it (the sky's background, the landscape's batches, the meshes,
// the sea, the depth reset), with the device's render states, texture reads
// and colour writes for it, so the direct loop draws each batch as the device
// did.
// Two-texture vertices keep their first 32 bytes; the direct loop bounds rhw
// as the device does (the depth reset's rhw is 0).
void RecordDraw(std::uint32_t fvf, const void* vertices, std::uint32_t vertexCount, const std::uint16_t* indices,
                std::uint32_t indexCount, bool writesColour, bool addsSpecular) {
  benchisland::RecordDraw(g_record, fvf, vertices, vertexCount, indices, indexCount, writesColour, addsSpecular);
}

// After a full pass: for each village, whether each of its things is on
// screen and the number of them the display pass drew. Empty when a thing
// is off screen or not listed, or a village drew nothing.
bool CheckVillagesDrawn(std::vector<int>* drawnPerVillage, std::string* error) {
  const FrameDisplayList& list = Landscape::DisplayList();
  std::unordered_map<const Object*, bool> listed;
  for (int32_t i = 0; i < list.Count(); ++i)
    if (const Object* thing = list.At(i)) listed[thing] = list.Drawn(i);
  int village = 0;
  for (TownStandIn* town : SetupTownStandIns()) {
    ++village;
    int drawn = 0;
    for (Object* thing : benchvillages::VillageThings(town)) {
      TW3DVector p{};
      thing->GetWorldPosition(&p);
      const auto found = listed.find(thing);
      const bool onScreen = TW3DCamera::IsPointOnScreen(p) != 0;
      if (!onScreen || found == listed.end()) {
        *error = "village " + std::to_string(village) + ": " + thing->GetDebugName() + " at (" +
                 std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.z)) + ") " +
                 (onScreen ? "is not listed" : "is out of view");
        return false;
      }
      drawn += found->second ? 1 : 0;
    }
    if (drawn == 0) {
      *error = "village " + std::to_string(village) + " drew nothing";
      return false;
    }
    drawnPerVillage->push_back(drawn);
  }
  if (drawnPerVillage->empty()) *error = "no village set up";
  return !drawnPerVillage->empty();
}

class VillageFrameTimer : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    if (game.State().data.gameTurn < kTurns) g_now += 100;  // a turn a frame, then held
    if (++frames > 20000) TWWin::RequestClose();     // never hang
    if (!fitted) fitted = benchvillages::FitVillages(kWidth, kHeight, &eye, &look);
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
    if (recordNext) {
      recordNext = false;
      recording = true;
      g_record = &record;
      platform::d3d::SetDrawObserver(&RecordDraw);

    }
    if (timing) {
      // The last pass's presentation may still be drawing on the
      // rasteriser's workers: the direct loop presents nothing, so the
      // engine's frame starts with them idle as the loop's frames do.
      platform::d3d::FinishDrawing();
      start = Clock::now();
      startCpu = ThreadSeconds();
      startProcess = ProcessSeconds();
      startCalls = platform::d3d::DeviceDrawCalls();
      startFaults = benchisland::ThreadMinorFaults();
    }
    if (wholePasses >= 0) {
      const Clock::time_point now = Clock::now();
      const double cpu = ThreadSeconds();
      const double process = ProcessSeconds();
      const double faults = benchisland::ThreadMinorFaults();
      if (wholePasses > 0) {
        wholeSeconds += std::chrono::duration<double>(now - passStart).count();
        wholeCpuSeconds += cpu - passCpuStart;
        if (passDrawn) wholeAfterDrawnCpuSeconds += cpu - passDrawnCpu;
        wholeProcessSeconds += process - passProcessStart;
        wholeFaults += faults - passFaultsStart;
      }
      passStart = now;
      passCpuStart = cpu;
      passDrawn = false;
      passProcessStart = process;
      passFaultsStart = faults;
      if (++wholePasses > kWholeFrames) TWWin::RequestClose();
    }
  }
  void OnFrameDrawn(GGame& game) override {
    if (wholePasses >= 0) {
      passDrawnCpu = ThreadSeconds();
      passDrawn = true;
    }
    if (game.State().data.gameTurn < kTurns || wholePasses >= 0) return;
    if (TW3DRender::Device() == nullptr) {
      TWWin::RequestClose();
      return;
    }
    // The direct loop's frame ends with its picture read back; so does the
    // engine's here, so both sides wait for the same finished pixels.
    TW3DRender::Device()->ReadBackTarget();
    if (timing) {
      const double s = std::chrono::duration<double>(Clock::now() - start).count();
      const double cpu = ThreadSeconds() - startCpu;
      const double process = ProcessSeconds() - startProcess;
      if (unmerged) {
        unmergedSeconds += s;
        unmergedCpuSeconds += cpu;
        unmergedDrawCalls += platform::d3d::DeviceDrawCalls() - startCalls;
      } else {
        engineSeconds += s;
        engineCpuSeconds += cpu;
        engineProcessSeconds += process;
        engineDrawCalls += platform::d3d::DeviceDrawCalls() - startCalls;
        engineFaults += benchisland::ThreadMinorFaults() - startFaults;
        roundEngine += s;
      }
    }
    if (recording) {
      recording = false;
      platform::d3d::SetDrawObserver(nullptr);

    }
    ++drawn;
    if (drawn == kWarmFrames) {
      objects = Landscape::DisplayList().Count();
      if (!CheckVillagesDrawn(&villageDrawn, &villageError)) {
        failed = true;
        TWWin::RequestClose();
        return;
      }
      recordNext = true;
    } else if (drawn > kWarmFrames + 1) {
      // A frame after the direct loop (which resets the renderer's caches)
      // is not timed; the next is.
      if (!timing) {
        timing = true;
        return;
      }
      if (++inRound < kFrames) return;
      inRound = 0;
      if (unmerged) {
        unmerged = false;
        platform::d3d::SetDrawMerging(true);
        if (++rounds == kRounds) {
          timing = false;
          wholePasses = 0;
        }
        return;
      }
      timing = false;
      double direct = 0;
      const double directFaultsStart = benchisland::ThreadMinorFaults();
      if (!benchisland::TimeDirectLoop(record, kWidth, kHeight, kFrames, &direct, &directCpuSeconds,
                                       &directProcessSeconds)) {
        failed = true;
        TWWin::RequestClose();
        return;
      }
      directFaults += benchisland::ThreadMinorFaults() - directFaultsStart;
      directSeconds += direct;
      if (direct > 0) roundRatios.push_back(roundEngine / direct);
      roundEngine = 0;
      // The round's frames again with each draw sent to GL by itself.
      unmerged = true;
      platform::d3d::SetDrawMerging(false);
    }
  }

  benchisland::Recorded record;
  TW3DVector eye{2560.0f, 700.0f, 1900.0f}, look{2540.0f, 0.0f, 2470.0f};  // until the villages exist
  bool fitted = false;
  std::vector<int> villageDrawn;
  std::string villageError;
  bool recordNext = false, recording = false, timing = false, failed = false;
  // In the second half of a round: every draw sent to GL by itself.
  bool unmerged = false;
  // The draws handed GL in the timed frames of each kind.
  std::uint64_t startCalls = 0, engineDrawCalls = 0, unmergedDrawCalls = 0;
  double unmergedSeconds = 0, unmergedCpuSeconds = 0, engineCpuSeconds = 0, startCpu = 0;
  // The processor time of the engine's timed frames and of the direct loop's:
  // the game thread's alone, and the process's (the rasteriser's workers too).
  double startProcess = 0, engineProcessSeconds = 0, directCpuSeconds = 0, directProcessSeconds = 0;
  // The game thread's minor page faults: in the engine's timed frames, in the
  // direct loop's rounds (its set-up and untimed frame too) and in the whole
  // loop passes.
  double startFaults = 0, engineFaults = 0, directFaults = 0, passFaultsStart = 0, wholeFaults = 0;
  int frames = 0, drawn = 0, inRound = 0, rounds = 0;
  int32_t objects = 0;
  Clock::time_point start;
  double engineSeconds = 0, directSeconds = 0, roundEngine = 0;
  // Whole loop passes: -1 until the rounds are done.
  int wholePasses = -1;
  Clock::time_point passStart;
  double wholeSeconds = 0;
  // The game thread's own processor time over the same passes: what the
  // machine's other load does not change (the driver's workers excluded).
  double passCpuStart = 0, wholeCpuSeconds = 0;
  // The part of it after the pass's picture is drawn: the presentation (the
  // flip's copy of the colour buffer, its draw in the window) and the loop's
  // steps after it, which the direct loop has none of.
  double passDrawnCpu = 0, wholeAfterDrawnCpuSeconds = 0;
  bool passDrawn = false;
  // The process's over them: the rasteriser's workers too.
  double passProcessStart = 0, wholeProcessSeconds = 0;
  // Each round's engine time over the direct loop's right after it: the
  // machine's load shifts between rounds far more than within one.
  std::vector<double> roundRatios;
};

// The pixels a draw's triangles cover, in screens of kWidth x kHeight
// (overlaps within the draw counted twice): what the rasteriser's workers
// shade for it.
double ScreensCovered(const std::vector<platform::d3d::TLVertex>& v, const std::vector<std::uint16_t>& indices) {
  double area = 0;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const auto &a = v[indices[i]], &b = v[indices[i + 1]], &c = v[indices[i + 2]];
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
  }
  return area / (static_cast<double>(kWidth) * kHeight);
}

void BM_VillagesOverDirect(benchmark::State& state) {
  const std::string error = benchworld::Prepare("veldmark-village-bench", VELDMARK_SOURCE, kWidth, kHeight);
  if (!error.empty()) return state.SkipWithError(error.c_str());
  VillageFrameTimer timer;
  for (auto _ : state) benchworld::PlayNewGame(timer, &FakeTick);
  if (!timer.villageError.empty()) return state.SkipWithError(timer.villageError.c_str());
  if (timer.failed || timer.rounds < kRounds) {
    const std::string why = "no renderer or no direct GL loop (frames " + std::to_string(timer.frames) + ", drawn " +
                            std::to_string(timer.drawn) + ", rounds " + std::to_string(timer.rounds) +
                            (timer.failed ? ", the direct loop failed" : "") + ")";
    return state.SkipWithError(why.c_str());
  }
  std::int64_t triangles = 0;
  for (const auto& i : timer.record.indices) triangles += static_cast<std::int64_t>(i.size() / 3);
  const double frames = static_cast<double>(kRounds) * kFrames;
  state.counters["engine fps"] = frames / timer.engineSeconds;
  state.counters["direct fps"] = frames / timer.directSeconds;
  state.counters["engine/direct time"] = timer.engineSeconds / timer.directSeconds;
  // The game thread's processor time a frame (the engine's work and the
  // driver's set-up of each draw; the rasteriser's workers not counted) and
  // the draws handed GL, with draws merged and with every draw by itself.
  state.counters["engine thread ms/frame"] = 1000.0 * timer.engineCpuSeconds / frames;
  // The direct loop's thread does the driver's work of each draw and nothing
  // of the engine's; the processor-time ratio is the engine's cost over the
  // direct loop's whatever else the machine runs meanwhile.
  state.counters["direct thread ms/frame"] = 1000.0 * timer.directCpuSeconds / frames;
  state.counters["engine process ms/frame"] = 1000.0 * timer.engineProcessSeconds / frames;
  state.counters["direct process ms/frame"] = 1000.0 * timer.directProcessSeconds / frames;
  if (timer.directProcessSeconds > 0)
    state.counters["engine/direct process time"] = timer.engineProcessSeconds / timer.directProcessSeconds;
  state.counters["GL draws/frame"] = static_cast<double>(timer.engineDrawCalls) / frames;
  // Pages the game thread was handed afresh a frame: memory given back to the
  // system and taken again, each page faulted in and zeroed.
  state.counters["engine faults/frame"] = timer.engineFaults / frames;
  state.counters["direct faults/frame"] = timer.directFaults / frames;
  state.counters["unmerged fps"] = frames / timer.unmergedSeconds;
  state.counters["unmerged thread ms/frame"] = 1000.0 * timer.unmergedCpuSeconds / frames;
  state.counters["unmerged GL draws/frame"] = static_cast<double>(timer.unmergedDrawCalls) / frames;
  if (timer.wholeSeconds > 0) {
    state.counters["whole frame fps"] = kWholeFrames / timer.wholeSeconds;
    state.counters["whole frame game thread ms"] = 1000.0 * timer.wholeCpuSeconds / kWholeFrames;
    state.counters["whole frame after drawing game thread ms"] = 1000.0 * timer.wholeAfterDrawnCpuSeconds / kWholeFrames;
    state.counters["whole frame process ms"] = 1000.0 * timer.wholeProcessSeconds / kWholeFrames;
    state.counters["whole frame faults"] = timer.wholeFaults / kWholeFrames;
  }
  std::vector<double> ratios = timer.roundRatios;
  if (ratios.empty()) return state.SkipWithError("no round was timed");
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
  state.counters["engine/direct median round"] = ratios[ratios.size() / 2];
  state.counters["triangles/frame"] = static_cast<double>(triangles);
  // Each draw is a driver call on the game's own thread: the software
  // driver sets up each draw there, whatever its pixels cost its workers.
  state.counters["draws/frame"] = static_cast<double>(timer.record.indices.size());

  state.counters["things listed"] = static_cast<double>(timer.objects);
  // Where the workers' time goes: the screens of pixels the frame's draws
  // cover, those that write colour and those that write depth only, and the
  // largest draws with their states.
  const benchisland::Recorded& r = timer.record;
  double colourScreens = 0, depthScreens = 0;
  std::vector<std::pair<double, std::size_t>> largest;
  for (std::size_t b = 0; b < r.indices.size(); ++b) {
    const double screens = ScreensCovered(r.vertices[b], r.indices[b]);
    (b < r.colourWrites.size() && !r.colourWrites[b] ? depthScreens : colourScreens) += screens;
    largest.emplace_back(screens, b);
  }
  state.counters["screens drawn, colour"] = colourScreens;
  state.counters["screens drawn, depth only"] = depthScreens;
  std::sort(largest.rbegin(), largest.rend());
  for (std::size_t i = 0; i < largest.size() && i < 6; ++i) {
    const std::size_t b = largest[i].second;
    const auto& rs = r.renderStates[b];
    std::printf("draw %3zu of %zu: %.3f screens, %zu triangles, blend %u, z write %u, z func %u, %d texture reads, %s\n",
                b, r.indices.size(), largest[i].first, r.indices[b].size() / 3, rs[platform::d3d::RS_ALPHABLENDENABLE],
                rs[platform::d3d::RS_ZWRITEENABLE], rs[platform::d3d::RS_ZFUNC], r.textureReads[b],
                r.colourWrites[b] ? "colour" : "depth only");
  }
  state.counters["villages"] = static_cast<double>(timer.villageDrawn.size());
  for (std::size_t v = 0; v < timer.villageDrawn.size(); ++v)
    state.counters["village " + std::to_string(v + 1) + " drawn"] = timer.villageDrawn[v];
}
// The game boots once per process: a repetition asked for on the command
// line would find no game to play, so its rounds are the repetitions.
BENCHMARK(BM_VillagesOverDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);

}  // namespace
