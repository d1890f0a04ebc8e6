// Particles updated and drawn per second with 10,000 and 100,000 atoms.
// The effect: sprite droplets made once in a sphere of radius 40 around a
// point 40 units above flat ground, falling under gravity and bouncing on the
// floor, with an alpha fade running over them (the fountain's rules, the jet
// replaced by a one-off fill). Update: one manager step of 100 ms (a game
// turn) over every atom. Draw: one frame of the whole effect seen from 150
// units, through the sprite path into the batch; no device (the batch's
// submission hooks return at once), so only the processor work is timed.
// Run from the build folder (tools/dev/bench.sh): the default world's sprite
// sheet is used when "world/" is there.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "game/core/kernel/gdata.h"
#include "game/particles/collection.h"
#include "game/particles/display/drawing.h"
#include "game/particles/effect_file.h"
#include "game/particles/manager.h"
#include "game/particles/target_list.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"

namespace {

int NoDraw(const void*, std::uint16_t, const std::uint16_t*, std::int32_t) { return 0; }

std::string EffectText(int atoms) {
  std::string t =
      "BEGINPROPERTIES\nPROPERTY DeleteOnCloseDown BOOL 0\nPROPERTY InitiallyCreated ARRAY SIZE 1 1\nENDPROPERTIES\n"
      "BEGINCLASS ParticleSpriteCreator Droplet\nBEGINPROPERTIES\n"
      "PROPERTY TextureFileName STRING .\\data\\textures\\S_SpriteSheet3.raw\n"
      "PROPERTY NumSpritesPerRow INTEGER 8\nPROPERTY InitialScale FLOAT 0.6\nENDPROPERTIES\nENDCLASS\n"
      "BEGINCLASS UpdateRuleGravityWithFloor Fall\nBEGINPROPERTIES\nPROPERTY Group INTEGER 0\n"
      "PROPERTY Gravity FLOAT 20\nPROPERTY UseWind BOOL 0\nENDPROPERTIES\nENDCLASS\n"
      "BEGINCLASS AR_FadeAlpha Fade\nBEGINPROPERTIES\nPROPERTY Group INTEGER 0\nPROPERTY StartTime FLOAT 0\n"
      "PROPERTY StopTime FLOAT 1000\nPROPERTY StartAlpha INTEGER 255\nPROPERTY StopAlpha INTEGER 0\n"
      "ENDPROPERTIES\nENDCLASS\n";
  // A create rule makes at most 1,000 atoms a run.
  for (int i = 0; i < atoms / 1000; ++i) {
    t += "BEGINCLASS CreateRuleSphere Fill" + std::to_string(i) +
         "\nBEGINPROPERTIES\nPROPERTY Group INTEGER 0\nPROPERTY PCreator PERSIS_PNTR Droplet\n"
         "PROPERTY NumAtoms INTEGER 1000\nPROPERTY Radius FLOAT 40\nENDPROPERTIES\nENDCLASS\n";
  }
  return t;
}

// One effect of `atoms` droplets, stepped twice so that every atom is drawn.
class Scene {
 public:
  explicit Scene(int atoms) {
    data_.syncSeed = 0x5EED;
    data_.quickSeed = 0x5EED;
    BindGameData(&data_);
    previous_ = std::filesystem::current_path();
    if (std::filesystem::exists("world/Data")) std::filesystem::current_path("world");
    ok_ = file_.LoadText(0, "bench.txt", EffectText(atoms));
    if (!ok_) return;
    file_.PrepareCreators();
    PSysRandomSource::SelectQuick();
    manager_ = std::make_unique<PSysManager>(&file_);
    manager_->SetPosition({0, 40, 0});
    manager_->Start();
    Step();
    Step();
    TW3DCamera::Init(800, 600);
    TW3DCamera::SetLookAt({0, 60, -150}, {0, 20, 0});
    TW3DBatch::SetDrawHooks(NoDraw, NoDraw);
  }
  ~Scene() {
    manager_.reset();
    TW3DCamera::Close();
    PSysRandomSource::SelectNull();
    std::filesystem::current_path(previous_);
    BindGameData(nullptr);
  }
  bool Ok() const { return ok_ && manager_ != nullptr; }
  const std::string& Error() const { return file_.LastError(); }
  void Step() { manager_->Step(PSysUpdateParams(), 100); }
  void Draw() { DrawManager(manager_.get(), 0.5f, false); }
  int64_t Atoms() const {
    int64_t n = 0;
    for (const AtomCollection* c = manager_->collections; c != nullptr; c = c->next) n += c->atomCount;
    return n;
  }

 private:
  GData data_;
  std::filesystem::path previous_;
  PSysFileData file_;
  std::unique_ptr<PSysManager> manager_;
  bool ok_ = false;
};

void BM_ParticlesUpdated(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  if (!scene.Ok()) {
    state.SkipWithError(scene.Error().c_str());
    return;
  }
  const int64_t atoms = scene.Atoms();
  for (auto _ : state) scene.Step();
  state.counters["atoms"] = static_cast<double>(atoms);
  state.SetItemsProcessed(state.iterations() * atoms);
}
BENCHMARK(BM_ParticlesUpdated)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ParticlesDrawn(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  if (!scene.Ok()) {
    state.SkipWithError(scene.Error().c_str());
    return;
  }
  const int64_t atoms = scene.Atoms();
  PSysDrawStatistics() = PSysDrawStats();
  for (auto _ : state) {
    scene.Draw();
    benchmark::DoNotOptimize(TW3DBatch::Get().indexCount);
  }
  state.counters["atoms"] = static_cast<double>(atoms);
  // Sprites handed to the engine per frame (every atom, when none is culled).
  state.counters["sprites"] =
      static_cast<double>(PSysDrawStatistics().spritesDrawn) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * atoms);
}
BENCHMARK(BM_ParticlesDrawn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
