// What a player waits for and what the game holds: "veldmark -NEWGAME" on
// the world the build writes (a copy of it), at 1024 x 768, timed from the call into the
// game's main to its first shown frame (a loading screen, the logo or the
// world), to the land loaded (the main loop's start) and to the first drawn
// frame of the world (a key ends the logo screen at its first frame); then the process's peak memory after kFrames frames of
// play at the real clock (turns running), and its resident memory then
// against a hundred frames in, which shows growth while playing. The game
// boots once per process (the window layer refuses a second start), so this
// is a program of its own with one iteration.
//
// Two settings from the environment: VELDMARK_PLAY_SECONDS plays that long
// (wall time from the first world frame) in place of kFrames frames, for the
// long run that shows whether memory grows (the resident memory is sampled
// every minute after the first, and each minute's sample of the process and
// of the game's stores is printed to the error stream as a line of the
// curve); VELDMARK_COLD_START drops the world folder's files from the page
// cache before the start (the first start after a machine boots), and names
// the benchmark ...ColdCache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gamemain.h"
#include "game/boot/startoptions.h"
#include "game/core/local/leaklog.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/window.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/memory/memoryleak.h"
#include "twlib/window/tw_win.h"
#include "bench/support/process_memory.h"

namespace {

using Clock = std::chrono::steady_clock;
using benchmemory::MallocFreeMegabytes;
using benchmemory::MallocInUseMegabytes;
using benchmemory::ResidentMegabytes;
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kFrames = 600;  // about ten seconds of play at 60 frames a second

// Where the resident memory lies, in megabytes: the GL driver's code (the
// software rasteriser and its compiler), every other mapped file (the
// program, its libraries, fonts), the brk heap, anonymous mappings (large
// allocations, thread stacks, the driver's buffers), and what malloc holds
// in use of both heaps; then the device's textures.
struct MemoryBreakdown {
  double driverCode = 0, otherFiles = 0, brkHeap = 0, anonymous = 0, mallocInUse = 0;
  platform::d3d::Device::TextureMemory textures;
};

MemoryBreakdown MeasureMemory() {
  MemoryBreakdown m;
  FILE* f = std::fopen("/proc/self/smaps", "r");
  if (f == nullptr) return m;
  char line[4096];
  double* bucket = &m.anonymous;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    unsigned long kb = 0;
    if (std::sscanf(line, "Rss: %lu kB", &kb) == 1) {
      *bucket += static_cast<double>(kb) / 1024.0;
      continue;
    }
    // A mapping's first line: range, permissions, offset, device, inode, path.
    std::istringstream fields(line);
    std::string range, perms, offset, device, inode, path;
    if (!(fields >> range >> perms >> offset >> device >> inode) || range.find('-') == std::string::npos) continue;
    fields >> path;
    if (path.empty() || path.rfind("[stack", 0) == 0 || path == "[anon]") bucket = &m.anonymous;
    else if (path == "[heap]") bucket = &m.brkHeap;
    else if (path.find("dri.so") != std::string::npos || path.find("libLLVM") != std::string::npos ||
             path.find("libgallium") != std::string::npos)
      bucket = &m.driverCode;
    else bucket = &m.otherFiles;
  }
  std::fclose(f);
  m.mallocInUse = MallocInUseMegabytes();
  if (const platform::d3d::Device* device = TW3DRender::Device()) m.textures = device->MeasureTextures();
  return m;
}

// Every file under `dir` written out and dropped from the page cache, so
// that the next read comes from the disk.
void DropFromPageCache(const std::filesystem::path& dir) {
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error)) {
    if (!entry.is_regular_file(error)) continue;
    const int fd = ::open(entry.path().c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

// The records the game's leak tracker holds (live blocks and the latest
// deleted ones): a bounded number however long the game runs.
double LeakRecords() {
  const TWMemoryLeak* tracker = GameLeakTracker();
  return tracker != nullptr ? static_cast<double>(tracker->RecordCount()) : 0.0;
}

double PlaySeconds() {
  const char* s = std::getenv("VELDMARK_PLAY_SECONDS");
  return s != nullptr ? std::atof(s) : 0.0;
}

class StartupTimer : public GameObserver {
 public:
  void Shown() {
    if (firstShown < 0) firstShown = Since();
  }
  void OnStage(const char* name) override {
    if (std::string(name) == "MainLoop" && landLoaded < 0) landLoaded = Since();
  }
  // The logo screen's own timeline runs half a minute; a player who wants
  // to play presses a key, as here on its first frame.
  void OnLogoScreenFrame(float t) override {
    Shown();
    if (t >= 0.0f && !keyPressed) {
      keyPressed = true;
      platform::WindowInjectKey(platform::kScanSpace, true, false);
      platform::WindowInjectKey(platform::kScanSpace, false, false);
    }
  }
  void OnVideoFrame(const char*, int) override { Shown(); }
  void OnFrame(GGame&) override {
    if (++frames > 20 * kFrames && playSeconds <= 0.0) TWWin::RequestClose();  // never hang
  }
  void OnFrameDrawn(GGame&) override {
    Shown();
    if (firstWorldFrame < 0) firstWorldFrame = Since();
    ++drawn;
    if (drawn == 100) residentEarly = ResidentMegabytes();
    if (playSeconds > 0.0) {
      const double played = Since() - firstWorldFrame;
      if (played >= 60.0 * (minutes + 1)) {
        ++minutes;
        if (minutes == 1) benchmemory::PrintCurveHeading();
        benchmemory::PrintCurveLine(minutes, benchmemory::SampleMemory());
        const double now = ResidentMegabytes();
        if (minutes == 1) {
          residentLeast = residentMost = now;
          mallocInUseAt1 = MallocInUseMegabytes();
          mallocFreeAt1 = MallocFreeMegabytes();
          leakRecordsAt1 = LeakRecords();
        }
        residentLeast = std::min(residentLeast, now);
        residentMost = std::max(residentMost, now);
      }
      if (played < playSeconds) return;
    } else if (drawn < kFrames) {
      return;
    }
    residentLate = ResidentMegabytes();
    mallocFreeLate = MallocFreeMegabytes();
    leakRecordsLate = LeakRecords();
    memory = MeasureMemory();
    TWWin::RequestClose();
  }
  double Since() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

  Clock::time_point start;
  double firstShown = -1, landLoaded = -1, firstWorldFrame = -1;
  double residentEarly = 0, residentLate = 0, residentLeast = 0, residentMost = 0;
  double mallocInUseAt1 = 0, mallocFreeAt1 = 0, mallocFreeLate = 0, leakRecordsAt1 = 0, leakRecordsLate = 0;
  double playSeconds = PlaySeconds();
  MemoryBreakdown memory;
  int frames = 0, drawn = 0, minutes = 0;
  bool keyPressed = false;
};

void BM_StartupAndMemory(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("veldmark-startup-bench-" + std::to_string(::getpid()));
  // The world the build writes, laid out as the player's start plays it
  // (its effects, sounds and the script machine among it), copied so that
  // the run's settings stay out of the build's own.
  std::error_code error;
  fs::copy(VELDMARK_BUILD_WORLD, dir, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  if (error) return state.SkipWithError(("the build's world cannot be copied: " + error.message()).c_str());
  fs::current_path(dir);
  ::setenv("VELDMARK_REGISTRY", (dir / "registry.txt").string().c_str(), 1);
  RegistrySetULong(kSetupRegistryKey, "ScreenW", kWidth);
  RegistrySetULong(kSetupRegistryKey, "ScreenH", kHeight);
  RegistrySetULong(kSetupRegistryKey, "FullScreen", 0);
  const bool cold = std::getenv("VELDMARK_COLD_START") != nullptr;
  StartupTimer timer;
  for (auto _ : state) {
    if (cold) DropFromPageCache(dir);
    SetGameObserver(&timer);
    timer.start = Clock::now();
    WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
    SetGameObserver(nullptr);
  }
  fs::remove_all(dir, error);
  if (timer.firstWorldFrame < 0 || (timer.playSeconds <= 0.0 && timer.drawn < kFrames))
    return state.SkipWithError(("the game drew " + std::to_string(timer.drawn) + " frames of the world").c_str());
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["first frame s"] = timer.firstShown;
  state.counters["land loaded s"] = timer.landLoaded;
  state.counters["first world frame s"] = timer.firstWorldFrame;
  state.counters["peak MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["resident MB at 100 frames"] = timer.residentEarly;
  state.counters["resident MB at end"] = timer.residentLate;
  state.counters["frames drawn"] = timer.drawn;
  const MemoryBreakdown& m = timer.memory;
  state.counters["end: GL driver code MB"] = m.driverCode;
  state.counters["end: other files MB"] = m.otherFiles;
  state.counters["end: brk heap MB"] = m.brkHeap;
  state.counters["end: anonymous MB"] = m.anonymous;
  state.counters["end: malloc in use MB"] = m.mallocInUse;
  state.counters["end: textures"] = m.textures.textures;
  state.counters["end: textures in GL"] = m.textures.uploaded;
  state.counters["end: texture pixels MB"] = static_cast<double>(m.textures.systemBytes) / 1048576.0;
  state.counters["end: textures in GL MB"] = static_cast<double>(m.textures.glBytes) / 1048576.0;
  if (timer.minutes > 0) {
    // After the first minute: the least and the most of the per-minute samples.
    state.counters["resident MB least after 1 min"] = timer.residentLeast;
    state.counters["resident MB most after 1 min"] = timer.residentMost;
    state.counters["minutes sampled"] = timer.minutes;
    state.counters["malloc in use MB at 1 min"] = timer.mallocInUseAt1;
    state.counters["malloc free in heaps MB at 1 min"] = timer.mallocFreeAt1;
    state.counters["malloc free in heaps MB at end"] = timer.mallocFreeLate;
    state.counters["leak tracker records at 1 min"] = timer.leakRecordsAt1;
    state.counters["leak tracker records at end"] = timer.leakRecordsLate;
  }
}
const int kRegistered = [] {
  benchmark::RegisterBenchmark(std::getenv("VELDMARK_COLD_START") != nullptr ? "BM_StartupAndMemoryColdCache"
                                                                             : "BM_StartupAndMemory",
                               &BM_StartupAndMemory)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1)
      // The game boots once per process: a second repetition would find no game to start.
      ->Repetitions(1);
  return 0;
}();

}  // namespace
