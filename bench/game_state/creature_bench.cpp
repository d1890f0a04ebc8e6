// The creature's body on the default land, headless: two creatures (player
// one's from the land's set-up and one made for player two beside it), each
// iteration one turn of both (the creature's turn and its body's step, as
// the living pass runs them) and one frame's pose of each between its last
// two turns' poses (the blend the drawn body makes before skinning). With
// the argument 0 the creatures idle and wander as their minds choose (they
// stand almost all the time); with 1 each is sent walking to and fro over 40
// units of the land whenever it stands, so the route follower, the walk's
// steps and the feet on the ground are measured. The per-creature time is
// the iteration's half; the goal is under 0.1 ms a creature turn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gdata.h"
#include "game/core/state/gamestate.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/creature/creaturevision.h"
#include "game/world/display/creaturedisplay.h"
#include "game/world/things/mobile.h"
#include "game/world/trees/tree.h"
#include "platform/d3d/d3d.h"
#include "platform/win/window.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/creature/body_core.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"
#include "bench/support/default_land_game.h"

namespace {

struct CreatureWorld {
  GameState* game = nullptr;
  Creature* creatures[2] = {};
};

bool MakeWorld(CreatureWorld* w) {
  w->game = benchland::MakeGame(VELDMARK_WORLD_DIR);
  if (!benchland::Loaded(w->game)) return false;
  GameState& g = *w->game;
  w->creatures[0] = g.players[0].creature;
  if (w->creatures[0] == nullptr) return false;
  MapCoords beside = w->creatures[0]->position;
  beside.x += 3 * 65536;
  w->creatures[1] = Creature::CreateForPlayer(beside, w->creatures[0]->Kind(), &g.players[1]);
  return w->creatures[1] != nullptr;
}

void FreeWorld(CreatureWorld* w) { benchland::FreeGame(w->game); }

// The drawn body's blend of one frame: halfway between the last two poses.
void PoseFrame(const Creature& c, std::vector<TW3DMatrix>* pose) {
  const std::vector<TW3DMatrix>& now = c.body.GetBoneMatrices();
  *pose = now;
  if (c.body.previousPose.size() != now.size() || now.empty()) return;
  const int count = static_cast<int>(now.size() * 12);
  TW3DBlendPoses((*pose)[0].m, now[0].m, 0.5f, count, true);
  TW3DBlendPoses((*pose)[0].m, c.body.previousPose[0].m, 0.5f, count, false);
}

// Keeps both creatures walking to and fro between where each stands and a
// point (dx, dz) off, out of their nursery so that its area does not call
// them back: a new walk whenever one stands.
struct Pacing {
  TW3DVector ends[2][2];
  int32_t leg[2] = {1, 1};
  Pacing(const CreatureWorld& w, float dx, float dz) {
    for (int i = 0; i < 2; ++i) {
      w.creatures[i]->developmentStage = 5;
      w.creatures[i]->confinementRadius = 0.0f;
      ends[i][0] = w.creatures[i]->body.position;
      ends[i][1] = ends[i][0];
      ends[i][1].x += dx;
      ends[i][1].z += dz;
    }
  }
  void WalkOn(Creature* c, int i) {
    if (c->body.moveState == kBodyMoving) return;
    c->WalkToPosition(nullptr, ends[i][leg[i]], 1.0f, 2.0f);
    leg[i] ^= 1;
  }
};

void BM_TwoCreaturesTurnAndPose(benchmark::State& state) {
  CreatureWorld w;
  if (!MakeWorld(&w)) {
    state.SkipWithError("the default world or its creatures did not load");
    FreeWorld(&w);
    return;
  }
  // Out of their appearing and into their first choices.
  for (int i = 0; i < 100; ++i)
    for (Creature* c : w.creatures) {
      c->Update();
      c->BodyTurn();
    }
  std::vector<TW3DMatrix> pose;
  float sink = 0.0f;
  int64_t walking = 0;
  const bool keepWalking = state.range(0) != 0;
  std::optional<Pacing> pacing;
  if (keepWalking) pacing.emplace(w, 40.0f, 0.0f);
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) {
      Creature* c = w.creatures[i];
      if (pacing) pacing->WalkOn(c, i);
      c->Update();
      c->BodyTurn();
      PoseFrame(*c, &pose);
      if (!pose.empty()) sink += pose[0].m[9];
      if (c->body.moveState == kBodyMoving) ++walking;
    }
    ++w.game->data.gameTurn;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["bones"] = static_cast<double>(w.creatures[0]->body.GetBoneMatrices().size());
  // The share of the creature turns whose body walked.
  state.counters["walking"] =
      state.iterations() > 0 ? static_cast<double>(walking) / (2.0 * static_cast<double>(state.iterations())) : 0.0;
  state.counters["creature turns/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 2.0, benchmark::Counter::kIsRate);
  FreeWorld(&w);
}
// Rated by real time: a creature's turn may hand its owner's files to the
// disk, a wait the processor time does not show.
BENCHMARK(BM_TwoCreaturesTurnAndPose)
    ->ArgName("walking")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The two creatures drawn at 1024 x 768 through the platform's software
// device: each iteration one frame (the target and depth cleared, both
// bodies posed between their last two turns, morphed, skinned and drawn
// with their eyes, the frame read back as the presentation would), both
// creatures walking to and fro, a turn of both every sixth frame (60 frames
// a second over ten turns). The camera stands 30 units off, both bodies in
// view. The frame budget at 60 fps is 16.7 ms; this is the creatures' part
// of it. Headless runs set SDL_VIDEODRIVER=offscreen, as the tests do.
void BM_TwoCreaturesDrawn(benchmark::State& state) {
  constexpr int kWidth = 1024, kHeight = 768, kFramesATurn = 6;
  CreatureWorld w;
  if (!MakeWorld(&w)) {
    state.SkipWithError("the default world or its creatures did not load");
    FreeWorld(&w);
    return;
  }
  if (!platform::WindowExists()) TWWin::Start(nullptr, nullptr, "", 1);
  TW3DSettings::SetMaxVRAM(64 << 20);
  TW3DRender::Initialised() = 1;
  if (!platform::WindowExists() || TWWin::Screen().SetMode(kWidth, kHeight, 16) != TW_OK ||
      TW3DRender::Start() != 1 || TW3DRender::Device() == nullptr) {
    state.SkipWithError("no window or renderer");
    FreeWorld(&w);
    return;
  }
  CreatureDisplay::Open();
  Pacing pacing(w, 0.0f, 10.0f);
  auto turn = [&] {
    for (int i = 0; i < 2; ++i) {
      Creature* c = w.creatures[i];
      pacing.WalkOn(c, i);
      c->Update();
      c->BodyTurn();
    }
    ++w.game->data.gameTurn;
  };
  for (int i = 0; i < 100; ++i) turn();
  const TW3DVector a = w.creatures[0]->body.position, b = w.creatures[1]->body.position;
  const TW3DVector mid{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f + 6.0f, (a.z + b.z) * 0.5f + 5.0f};
  TW3DCamera::SetLookAt({mid.x, mid.y + 4.0f, mid.z - 30.0f}, mid);
  platform::d3d::Device& device = *TW3DRender::Device();
  int64_t frame = 0, drawn = 0;
  for (auto _ : state) {
    if (frame % kFramesATurn == 0) turn();
    const float fraction = static_cast<float>(frame % kFramesATurn) / static_cast<float>(kFramesATurn);
    device.Clear(platform::d3d::kClearTarget | platform::d3d::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    device.BeginScene();
    for (Creature* c : w.creatures) drawn += CreatureDisplay::Draw(c, nullptr, fraction) ? 1 : 0;
    device.EndScene();
    device.ReadBackTarget();
    ++frame;
  }
  state.counters["drawn"] = frame > 0 ? static_cast<double>(drawn) / static_cast<double>(frame) : 0.0;
  // The share of the screen the last frame's bodies cover.
  if (const platform::ddraw::Surface* back = TWWin::Screen().BackSurface()) {
    const auto* p = reinterpret_cast<const uint16_t*>(back->Pixels());
    int64_t lit = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) lit += p[y * (back->PitchBytes() / 2) + x] != 0 ? 1 : 0;
    state.counters["screen covered"] = static_cast<double>(lit) / (kWidth * kHeight);
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frame), benchmark::Counter::kIsRate);
  CreatureDisplay::Close();
  TW3DRender::Finish();
  TWWin::Shutdown();
  FreeWorld(&w);
}
BENCHMARK(BM_TwoCreaturesDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// The mind's think cycle of both creatures, each iteration one turn: the
// forgetting sweep, the nearest town and temple noticed, the vision's sweep
// and attention, the look point and the decision step (a desire or two
// scored over the beliefs, the plans compared). The goal: under 0.2 ms an
// iteration.
void BM_TwoCreaturesThink(benchmark::State& state) {
  CreatureWorld w;
  if (!MakeWorld(&w)) {
    state.SkipWithError("the default world or its creatures did not load");
    FreeWorld(&w);
    return;
  }
  // Into their first choices, with the beliefs of what they saw round them.
  for (int i = 0; i < 100; ++i)
    for (Creature* c : w.creatures) {
      c->Update();
      c->BodyTurn();
    }
  for (auto _ : state) {
    for (Creature* c : w.creatures) {
      CreatureForgetRemovedThings(c);
      CreatureNoticeNearestTownAndCitadel(c);
      CreatureLookAround(c);
      CreatureUpdateLookPoint(c);
      c->DecideNextAction();
    }
    ++w.game->data.gameTurn;
  }
  state.counters["beliefs"] = static_cast<double>(w.creatures[0]->mind.beliefs->List(0).count +
                                                  w.creatures[0]->mind.beliefs->List(1).count);
  FreeWorld(&w);
}
BENCHMARK(BM_TwoCreaturesThink)->Unit(benchmark::kMicrosecond);

// The ask a reach or a stomp makes at each turn while the creature is not
// at the spot on the line through it (CreatureGetGrabPosition): where to
// stand to meet a crate 20 units off, for a reach. With the argument 0 the
// crate lies in the open and the spot on the line is clear; with 1 a tree
// stands between, whose circle walls that spot off, so the spots round the
// crate are tried in turn. The counter "on the line" is the share of asks
// answered with the spot on the line.
void BM_GrabPositionAsk(benchmark::State& state) {
  CreatureWorld w;
  if (!MakeWorld(&w)) {
    state.SkipWithError("the default world or its creatures did not load");
    FreeWorld(&w);
    return;
  }
  Creature& c = *w.creatures[0];
  const TW3DVector from = c.body.position;
  const TW3DVector thingAt{from.x + 20.0f, from.y, from.z + 10.0f};
  MobileObject* crate =
      MobileObject::Create(MapCoords::FromWorldWithHeight(thingAt), &MobileObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
  if (crate == nullptr) {
    state.SkipWithError("no crate");
    FreeWorld(&w);
    return;
  }
  TW3DVector at{};
  crate->position.ToWorld(&at);
  const float dx = from.x - at.x, dz = from.z - at.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  const float reach = CreatureReachDistance(c, kBodyStatePickUp);
  const TW3DVector onLine{at.x + reach * dx / d, from.y, at.z + reach * dz / d};
  if (state.range(0) != 0) {
    const TW3DVector treeAt{at.x + 2.5f * dx / d, 0.0f, at.z + 2.5f * dz / d};
    if (Tree::Create(MapCoords::FromWorldWithHeight(treeAt), &TreeInfoTable()[3], nullptr, 1.0f, 0.0f, 1.0f) == nullptr) {
      state.SkipWithError("no tree");
      FreeWorld(&w);
      return;
    }
  }
  int64_t asks = 0, lined = 0;
  for (auto _ : state) {
    TW3DVector stand{};
    benchmark::DoNotOptimize(CreatureGetGrabPosition(c, crate, kBodyStatePickUp, &stand));
    ++asks;
    const float ex = stand.x - onLine.x, ez = stand.z - onLine.z;
    if (ex * ex + ez * ez < 0.01f) ++lined;
  }
  state.counters["on the line"] = asks > 0 ? static_cast<double>(lined) / static_cast<double>(asks) : 0.0;
  FreeWorld(&w);
}
BENCHMARK(BM_GrabPositionAsk)->ArgName("walled")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
