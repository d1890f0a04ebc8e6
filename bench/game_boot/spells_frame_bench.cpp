// Twenty miracles in flight with their effects, drawn at 1024 x 768 under
// the software driver: "veldmark -NEWGAME" on the world our tools write
// with the build's effect files, the camera over a village, a game turn a
// frame (so every frame steps the spells and their effects once and draws
// them). Rounds with twenty spells in flight about the view (each spell that
// ends cast again before the next frame, outside the timed part) alternate
// with rounds of the same view and turns with none; the spells' share of a
// frame is the difference of the two rounds' frame times (the median round's
// and the whole run's). The live atoms of the spells' effects are counted,
// and the effects' sprites and mesh pieces drawn. The same difference in
// processor time, which the machine's other load leaves alone, parts the
// spells' share into the game thread's (the effects' update and drawing, the
// driver's front end) and the software rasteriser's workers'.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_world.h"
#include "bench/support/processor_time.h"
#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/camera/gcamera.h"
#include "game/core/balance/inforecords.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/particles/display/drawing.h"
#include "game/particles/interface.h"
#include "game/particles/manager.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/spell.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "tw3dlib/camera/camera.h"
#include "platform/d3d/d3d.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/window/tw_win.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kFirstTurn = 20;
constexpr int kWarmFrames = 40;
constexpr int kFrames = 20;  // frames a round
constexpr int kRounds = 10;  // even: as many rounds with spells as without
constexpr int32_t kInFlight = 20;
// The miracles cast, round the list: those whose effects the world's files
// draw.
constexpr int32_t kKinds[] = {1, 2, 7, 11, 16, 17, 18, 22, 24, 25, 10, 12};

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

class SpellFrameTimer : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;  // a turn a frame
    if (++frames > 20000) TWWin::RequestClose();
    GameState& state = game.State();
    if (state.data.gameTurn < kFirstTurn) return;
    if (!placed) {
      for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
        if (dynamic_cast<Villager*>(l) != nullptr) {
          centre = l->position;
          placed = true;
          break;
        }
      if (!placed) return;
    }
    // Rounds with spells keep twenty in flight; the others have none.
    const bool withSpells = drawn >= kWarmFrames && rounds % 2 == 0;
    if (withSpells) TopUp(state);
    else if (Spell::Count() > 0) Spell::RemoveAll();
    TW3DVector at;
    centre.ToWorld(&at);
    const TW3DVector look{at.x, at.y + 15.0f, at.z};
    const TW3DVector eye{at.x, at.y + 70.0f, at.z - 110.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
    timing = drawn > kWarmFrames;
    if (timing) {
      spritesAtStart = PSysDrawStatistics().spritesDrawn;
      meshesAtStart = PSysDrawStatistics().meshesDrawn;
      threadAtStart = benchclock::ThreadSeconds();
      processAtStart = benchclock::ProcessSeconds();
      start = Clock::now();
    }
  }

  void OnFrameDrawn(GGame& game) override {
    if (!placed || game.State().data.gameTurn < kFirstTurn) return;
    if (TW3DRender::Device() == nullptr) {
      TWWin::RequestClose();
      return;
    }
    TW3DRender::Device()->ReadBackTarget();  // as a presented frame is
    ++drawn;
    if (!timing) return;
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    const double thread = benchclock::ThreadSeconds() - threadAtStart;
    const double workers = benchclock::ProcessSeconds() - processAtStart - thread;
    const bool withSpells = rounds % 2 == 0;
    (withSpells ? spellSeconds : quietSeconds) += s;
    (withSpells ? spellThread : quietThread) += thread;
    (withSpells ? spellWorkers : quietWorkers) += workers;
    roundSeconds += s;
    if (withSpells) {
      inFlight += Spell::Count();
      atoms += LiveAtoms();
      sprites += PSysDrawStatistics().spritesDrawn - spritesAtStart;
      meshes += PSysDrawStatistics().meshesDrawn - meshesAtStart;
    }
    if (++inRound == kFrames) {
      (withSpells ? spellRounds : quietRounds).push_back(roundSeconds / kFrames);
      roundSeconds = 0;
      inRound = 0;
      if (++rounds == kRounds) TWWin::RequestClose();
    }
  }

  // Casts round the kinds at points about the view until twenty are in flight.
  void TopUp(GameState& state) {
    MagicSystem& magic = state.Context().Magic();
    for (int tries = 0; Spell::Count() < kInFlight && tries < 40; ++tries) {
      const int32_t type = kKinds[next % (sizeof kKinds / sizeof kKinds[0])];
      const int32_t n = next++;
      const MapCoords at(centre.x + ((n * 7) % 11 - 5) * 6 * 65536, centre.z + ((n * 5) % 9 - 4) * 6 * 65536, 0.0f);
      const GMagicInfo* info = GetMagicInfo(type);
      if (info == nullptr || at.IsOnMap() == 0) continue;
      bool cast = IsValidTargetPosition(*info, at, nullptr) &&
                  magic.CastSpellAtPosition(state.players[kNeutralPlayer], type, at, at, nullptr, 1.0f);
      for (Living* l = TheGlobalLists().livingHead; !cast && l != nullptr; l = l->nextLiving)
        if (auto* v = dynamic_cast<Villager*>(l)) {
          v->life *= 0.9f;  // a heal's target
          cast = magic.CastSpellAtObject(state.players[kNeutralPlayer], type, v, v->position, nullptr, 1.0f);
          break;
        }
      casts += cast ? 1 : 0;
    }
  }

  static int32_t LiveAtoms() {
    int32_t n = 0;
    for (Spell* s = Spell::First(); s != nullptr; s = s->Next())
      if (auto* e = dynamic_cast<RZPSysInterface*>(s->effect)) n += e->manager->liveAtomCount;
    return n;
  }

  MapCoords centre;
  bool placed = false, timing = false;
  int frames = 0, drawn = 0, inRound = 0, rounds = 0, casts = 0;
  int32_t next = 0;
  int64_t inFlight = 0, atoms = 0, sprites = 0, meshes = 0;
  int32_t spritesAtStart = 0, meshesAtStart = 0;
  double threadAtStart = 0, processAtStart = 0;
  double spellThread = 0, quietThread = 0, spellWorkers = 0, quietWorkers = 0;
  Clock::time_point start;
  double spellSeconds = 0, quietSeconds = 0, roundSeconds = 0;
  std::vector<double> spellRounds, quietRounds;
};

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_TwentySpellsInFlightDrawn(benchmark::State& state) {
  const std::string error = benchworld::Prepare("veldmark-spells-bench", VELDMARK_SOURCE, kWidth, kHeight);
  if (!error.empty()) return state.SkipWithError(error.c_str());
  // The build's effect files and their pictures.
  for (const char* folder : {"Data/Spells", "Data/Textures"}) {
    const std::filesystem::path from = std::filesystem::path(VELDMARK_BUILD_WORLD) / folder;
    if (!std::filesystem::exists(from)) return state.SkipWithError("build the default world's effects first");
    std::filesystem::create_directories(folder);
    std::filesystem::copy(from, folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  SpellFrameTimer timer;
  for (auto _ : state) benchworld::PlayNewGame(timer, &FakeTick);
  if (timer.rounds < kRounds || timer.spellRounds.empty() || timer.quietRounds.empty())
    return state.SkipWithError(("no renderer or too few frames (frames " + std::to_string(timer.frames) + ")").c_str());
  const double frames = static_cast<double>(timer.spellRounds.size()) * kFrames;
  state.counters["frame ms with spells"] = 1000.0 * timer.spellSeconds / frames;
  state.counters["frame ms without"] = 1000.0 * timer.quietSeconds / frames;
  state.counters["spells ms/frame"] = 1000.0 * (timer.spellSeconds - timer.quietSeconds) / frames;
  state.counters["spells ms/frame median round"] = 1000.0 * (Median(timer.spellRounds) - Median(timer.quietRounds));
  state.counters["spells game thread cpu ms/frame"] = 1000.0 * (timer.spellThread - timer.quietThread) / frames;
  state.counters["spells rasteriser cpu ms/frame"] = 1000.0 * (timer.spellWorkers - timer.quietWorkers) / frames;
  state.counters["spells in flight"] = static_cast<double>(timer.inFlight) / frames;
  state.counters["effect atoms"] = static_cast<double>(timer.atoms) / frames;
  // Each sprite and mesh piece is one draw of the renderer.
  state.counters["effect sprites drawn/frame"] = static_cast<double>(timer.sprites) / frames;
  state.counters["effect meshes drawn/frame"] = static_cast<double>(timer.meshes) / frames;
  state.counters["casts"] = timer.casts;
}
// The game boots once per process: a repetition asked for on the command
// line would find no game to play, so its rounds are the repetitions.
BENCHMARK(BM_TwentySpellsInFlightDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);

}  // namespace
