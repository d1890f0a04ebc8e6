// The whole game's frame over the villages with the music streaming and
// without: "veldmark -NEWGAME" on the world our tools write, at 1024 x 768,
// the game clock held still after a few turns, the camera fitted over every
// village. In one game run, rounds of frames alternate between a town piece
// streaming (decoded chunk by chunk on the audio library's music thread and
// mixed by the mixer's thread, beside the frame loop) and no music at all,
// so the machine's drifting load falls on both alike. Two benchmarks report
// the two mean frame times (the silent one is the music one's peer in the
// benchmark table); the music benchmark's counters also give both rates and
// the median round pair's ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_world.h"
#include "bench/support/village_view.h"
#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/boot/startoptions.h"
#include "game/help/gaudio.h"
#include "game/help/musicdirector.h"
#include "platform/twlog/tw_registry.h"
#include "tw3dlib/camera/camera.h"
#include "platform/d3d/d3d.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/window/tw_win.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kTurns = 20;       // the villages' first turns before the clock is held
constexpr int kWarmFrames = 60;  // block textures built, caches filled
constexpr int kSettleFrames = 3; // after music starts or stops, before a round is timed
constexpr int kFrames = 90;      // frames a round: a few chunks streamed
constexpr int kRoundPairs = 5;   // odd: the median pair's ratio is one pair's

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

class MusicFrameTimer : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    if (game.State().data.gameTurn < kTurns) g_now += 100;  // a turn a frame, then held
    if (++frames > 20000) TWWin::RequestClose();             // never hang
    if (!fitted) fitted = benchvillages::FitVillages(kWidth, kHeight, &eye, &look);
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
    if (timing) start = Clock::now();
  }
  void OnFrameDrawn(GGame& game) override {
    if (game.State().data.gameTurn < kTurns || done) return;
    GAudio* audio = game.gameAudio.Manager();
    if (TW3DRender::Device() == nullptr || audio == nullptr || audio->IsWaveInstalled() == 0) {
      Fail("no renderer or no wave output");
      return;
    }
    TW3DRender::Device()->ReadBackTarget();  // as a presented frame is
    if (timing) {
      const double s = std::chrono::duration<double>(Clock::now() - start).count();
      (withMusic ? musicSeconds : silentSeconds) += s;
      round += s;
    }
    ++drawn;
    if (drawn < kWarmFrames) return;
    TW_AudioSystem* sys = audio->System();
    if (drawn == kWarmFrames) {
      withMusic = true;
      if (!StartMusic(*audio)) return;
    }
    if (settle > 0) {
      if (--settle == 0) timing = true;
      return;
    }
    if (++inRound < kFrames) return;
    // A round ends: the music one must still be streaming.
    timing = false;
    inRound = 0;
    if (withMusic) {
      if (slot == nullptr || sys->TWMusicGetStatus(slot) == 0 || slot->bank.load() != bank) {
        Fail("the music stopped during a round");
        return;
      }
      chunksHeard = std::max(chunksHeard, sys->TWMusicGetCurrentChunk(slot));
      musicRound = round;
      sys->TWMusicStop(0);  // every stream at once: the next round is silent
      slot = nullptr;
      withMusic = false;
    } else {
      if (round > 0) pairRatios.push_back(musicRound / round);
      if (++pairs == kRoundPairs) {
        done = true;
        TWWin::RequestClose();
        return;
      }
      withMusic = true;
      if (!StartMusic(*audio)) return;
    }
    round = 0;
    settle = kSettleFrames;
  }

  // The player one's tribe's neutral town piece, looping for the whole run.
  bool StartMusic(GAudio& audio) {
    bank = audio.MusicBank(TownMusicType(1, 1));
    if (bank == nullptr) {
      Fail("the town music bank did not open");
      return false;
    }
    TW_MusicPlayOptions o;
    o.bank = bank;
    o.volume = kMusicTownVolume;
    o.loop_count = 100000;
    slot = audio.PlayMusic(&o);
    if (slot == nullptr) {
      Fail("the music did not start");
      return false;
    }
    settle = kSettleFrames;
    return true;
  }
  void Fail(const char* why) {
    error = why;
    done = true;
    TWWin::RequestClose();
  }

  TW3DVector eye{2560.0f, 700.0f, 1900.0f}, look{2540.0f, 0.0f, 2470.0f};  // until the villages exist
  bool fitted = false, timing = false, withMusic = false, done = false;
  int frames = 0, drawn = 0, inRound = 0, settle = 0, pairs = 0;
  TW_AudioBank* bank = nullptr;
  TW_MusicInfo* slot = nullptr;
  std::uint32_t chunksHeard = 0;
  Clock::time_point start;
  double musicSeconds = 0, silentSeconds = 0, round = 0, musicRound = 0;
  std::vector<double> pairRatios;  // each round pair's music time over its silent time
  std::string error;
};

// One game run serves both benchmarks.
const MusicFrameTimer& Run() {
  static MusicFrameTimer timer;
  static bool ran = false;
  if (ran) return timer;
  ran = true;
  timer.error = benchworld::Prepare("veldmark-music-bench", VELDMARK_SOURCE, kWidth, kHeight);
  if (!timer.error.empty()) return timer;
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // a machine without a sound card still mixes
  benchworld::PlayNewGame(timer, &FakeTick);
  if (timer.error.empty() && timer.pairs < kRoundPairs) timer.error = "the game ended before every round was timed";
  return timer;
}

void BM_VillageFrameMusic(benchmark::State& state) {
  const MusicFrameTimer& t = Run();
  if (!t.error.empty()) return state.SkipWithError(t.error.c_str());
  const double frames = static_cast<double>(kRoundPairs) * kFrames;
  for (auto _ : state) state.SetIterationTime(t.musicSeconds / frames);
  state.counters["music fps"] = frames / t.musicSeconds;
  state.counters["silent fps"] = frames / t.silentSeconds;
  state.counters["music/silent time"] = t.musicSeconds / t.silentSeconds;
  std::vector<double> ratios = t.pairRatios;
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
  state.counters["music/silent median pair"] = ratios[ratios.size() / 2];
  state.counters["chunks heard"] = t.chunksHeard;
}
// The game boots once per process: a repetition asked for on the command
// line would find no game to play, so its rounds are the repetitions.
BENCHMARK(BM_VillageFrameMusic)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(1);

void BM_VillageFrameSilent(benchmark::State& state) {
  const MusicFrameTimer& t = Run();
  if (!t.error.empty()) return state.SkipWithError(t.error.c_str());
  const double frames = static_cast<double>(kRoundPairs) * kFrames;
  for (auto _ : state) state.SetIterationTime(t.silentSeconds / frames);
  state.counters["silent fps"] = frames / t.silentSeconds;
}
// The game boots once per process: a repetition asked for on the command
// line would find no game to play, so its rounds are the repetitions.
BENCHMARK(BM_VillageFrameSilent)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(1);

}  // namespace
