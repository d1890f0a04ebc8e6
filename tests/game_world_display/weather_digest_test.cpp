// Lock-step and the weather: three storms with fixed parameters run 300
// game turns; before each turn (where commands act: a storm is finished, a
// storm's course is changed) every one of the 16,384 weather cells is read
// as a game-side query reads it and hashed. The run is made once with no
// frames drawn and once with three frames drawn after every turn (the
// engine's weather step and its rain and snow planning over the island,
// with the camera flying over the storms): the digests must agree, and two
// processes must print the same. Every cell read is of the current
// generation, through the generation's wrap at turn 255.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/core/state/gamestate.h"
#include "game/world/display/weatherdisplay.h"
#include "game/world/weather/storm.h"
#include "game/world/weather/weathergrid.h"
#include "tests/support/game_heap.h"
#include "tests/support/self_command.h"
#include "tw3dlib/weather/weather.h"

namespace {

constexpr int kTurns = 300;

uint64_t Fnv(uint64_t h, uint8_t b) { return (h ^ b) * 1099511628211ull; }

struct Run {
  std::vector<uint64_t> digests;
  int staleReads = 0;
  int wraps = 0;
};

TW3DStorm* MakeStorm(float x, float z, float inner, float outer, float lifetime, float tx, float tz) {
  TW3DStormParams p;
  TW3DStormParams::InitAt(&p, TW3DVector{x, 0.0f, z}, inner, outer);
  p.lifetime = lifetime;
  p.fadeTime = 3.0f;
  p.bigFlashInterval[0] = 1.0f;
  p.bigFlashInterval[1] = 4.0f;
  p.smallFlashInterval[0] = 0.5f;
  p.smallFlashInterval[1] = 2.0f;
  p.weatherTemplate[2] = 40;  // some snow too
  TW3DStorm* s = TW3DStorm::Create(p);
  s->target = TW3DVector{tx, 0.0f, tz};
  s->moveSpeed = 25.0f;
  return s;
}

// Three frames: the weather's frame step and the precipitation planning
// over every block of the island, nearest first, from a camera that flies
// over the storms.
void DrawFrames(int turn) {
  std::vector<TW3DWeather::PrecipitationDraw> draws;
  for (int f = 0; f < 3; ++f) {
    const TW3DStorm* s = TW3DStorm::Head();
    for (int n = 0; s != nullptr && n < (turn + f) % 3; ++n) s = s->Next();
    const TW3DVector camera = s != nullptr
                                  ? TW3DVector{s->current.x + 30.0f * static_cast<float>(f), 120.0f, s->current.z}
                                  : TW3DVector{2560.0f, 120.0f, 2560.0f};
    TW3DWeather::UpdateFrame(0.04f, camera);
    TW3DWeather::DrawAllClouds(0);
    struct Block {
      float x, z, d;
    };
    std::vector<Block> blocks;
    for (int k = 0; k < 32; ++k)
      for (int i = 0; i < 32; ++i) {
        const float x = 160.0f * static_cast<float>(i), z = 160.0f * static_cast<float>(k);
        const float dx = x + 80.0f - camera.x, dz = z + 80.0f - camera.z;
        blocks.push_back({x, z, dx * dx + dz * dz});
      }
    std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.d < b.d; });
    std::vector<float> origins, distances;
    for (const Block& b : blocks) {
      origins.push_back(b.x);
      origins.push_back(b.z);
      distances.push_back(0.0f);  // every block counts as near: the whole island is read
    }
    TW3DWeather::PlanPrecipitation(origins.data(), distances.data(), static_cast<int>(blocks.size()), camera, 0.0f,
                                   &draws);
  }
}

Run RunStorms(bool frames) {
  Run run;
  testsupport::ScopedGameHeap heap;
  GameState* state = new (__FILE__, __LINE__) GameState();
  if (frames) WeatherDisplay::Open(16);
  TW3DStorm* storms[3] = {
      MakeStorm(1000.0f, 1200.0f, 150.0f, 500.0f, 60.0f, 2500.0f, 1500.0f),
      MakeStorm(3000.0f, 3000.0f, 100.0f, 400.0f, 25.0f, 2800.0f, 2000.0f),
      MakeStorm(4200.0f, 800.0f, 200.0f, 700.0f, 20.0f, 4000.0f, 4000.0f),
  };
  uint8_t lastGeneration = TW3DWeather::Generation();
  for (int turn = 1; turn <= kTurns; ++turn) {
    // The turn's commands: a storm changes course, another is finished.
    if (turn == 120 && TW3DStorm::FindActive(storms[0]) != nullptr) storms[0]->target = TW3DVector{500, 0, 4500};
    if (turn == 150 && TW3DStorm::FindActive(storms[1]) != nullptr) TW3DStorm::Finish(storms[1]);
    uint64_t h = 1469598103934665603ull;
    for (int k = 0; k < TW3DWeather::kGridSize; ++k)
      for (int i = 0; i < TW3DWeather::kGridSize; ++i) {
        const WeatherCell c = TW3DWeather::GetAt(TW3DVector{40.0f * i, 0.0f, 40.0f * k}, true);
        if (c.generation != TW3DWeather::Generation()) ++run.staleReads;
        for (int n = 0; n < 8; ++n) h = Fnv(h, static_cast<uint8_t>(c.Value(n)));
      }
    run.digests.push_back(h);
    state->ProcessTurn();
    if (TW3DWeather::Generation() < lastGeneration) ++run.wraps;
    lastGeneration = TW3DWeather::Generation();
    if (frames) DrawFrames(turn);
  }
  if (frames) WeatherDisplay::Close();
  delete state;
  return run;
}

void PrintRuns() {
  const Run quiet = RunStorms(false);
  const Run drawn = RunStorms(true);
  for (size_t i = 0; i < quiet.digests.size(); ++i)
    std::printf("D %zu %016llx %016llx\n", i + 1, static_cast<unsigned long long>(quiet.digests[i]),
                static_cast<unsigned long long>(drawn.digests[i]));
  std::printf("S stale %d %d wraps %d %d\n", quiet.staleReads, drawn.staleReads, quiet.wraps, drawn.wraps);
}

std::vector<std::string> RunChild() {
  return testsupport::SelfOutputLines("VELDMARK_WEATHER_CHILD=1", "WeatherDigest.Child", {"D", "S"});
}

}  // namespace

TEST(WeatherDigest, Child) {
  if (std::getenv("VELDMARK_WEATHER_CHILD") == nullptr) GTEST_SKIP() << "run by the two-process test";
  PrintRuns();
}

TEST(WeatherDigest, FramesDrawnChangeNoGameQueryAndTwoProcessesAgree) {
  const std::vector<std::string> first = RunChild();
  const std::vector<std::string> second = RunChild();
  ASSERT_EQ(first.size(), static_cast<size_t>(kTurns + 1));
  ASSERT_EQ(second, first);
  for (int i = 0; i < kTurns; ++i) {
    char quiet[32] = {}, drawn[32] = {};
    int turn = 0;
    ASSERT_EQ(std::sscanf(first[static_cast<size_t>(i)].c_str(), "D %d %31s %31s", &turn, quiet, drawn), 3);
    EXPECT_STREQ(quiet, drawn) << "turn " << turn;
  }
  int staleQuiet = -1, staleDrawn = -1, wrapsQuiet = 0, wrapsDrawn = 0;
  ASSERT_EQ(std::sscanf(first.back().c_str(), "S stale %d %d wraps %d %d", &staleQuiet, &staleDrawn, &wrapsQuiet,
                        &wrapsDrawn),
            4);
  EXPECT_EQ(staleQuiet, 0);
  EXPECT_EQ(staleDrawn, 0);
  EXPECT_EQ(wrapsQuiet, 1);  // the generation wrapped at turn 255
  EXPECT_EQ(wrapsDrawn, 1);
  // The weather did change over the run.
  EXPECT_NE(first[10], first[100]);
  EXPECT_NE(first[100], first[200]);
}
