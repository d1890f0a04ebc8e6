// The frame's world pass on the renderer with the default island and the
// default world's sky files: the ground pass draws the sea over the open
// water unless a particle cover hides it (the dome behind then shows), and
// the land over the sea in both cases; after a load the sky takes the loaded
// game's hour at once; the list of things in view is kept while the blocks
// in view and what they hold stay the same.
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "tests/support/game_context.h"
#include "game/core/kernel/scriptcamera.h"
#include "game/world/display/skydisplay.h"
#include "game/world/display/worldpass.h"
#include "tests/tw3dlib_island/island_fixture.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/effects/world_effects.h"
#include "tw3dlib/sky/sky.h"
#include "tools/worlddata/sky_writer.h"

namespace islandtest {
namespace {

// The default world's sky files (palette, dome images, the sea's texture).
void WriteSkyFiles() {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream in(std::string(source) + "/data/world/sky.txt");
  std::stringstream text;
  text << in.rdbuf();
  SkySource sky;
  std::string error;
  ASSERT_TRUE(ParseSkySource(text.str(), &sky, &error)) << error;
  for (const auto& [name, bytes] : BuildSkyFiles(sky)) {
    std::filesystem::create_directories(std::filesystem::path(name).parent_path());
    std::ofstream f(name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
}

class WorldPassDraw : public IslandTest {
  // What the code under test asks of the game's subsystems: their stand-ins.
  testsupport::ScopedGameContext gameContext_;

 protected:
  void SetUp() override {
    IslandTest::SetUp();
    WriteSkyFiles();
    TW3DOptions().waterTiling = 0.5f;
    ASSERT_EQ(OpenSky(), 1);
    Landscape::OpenPass();
    ASSERT_NE(Landscape::WaterMaterial(), nullptr);
  }
  void TearDown() override {
    Landscape::ClosePass();
    CloseSky();
    TW3DOptions().waterTiling = 0.0f;
    IslandTest::TearDown();
  }

  // One world frame from the start view (or another), read back.
  std::vector<std::uint16_t> Frame(const WorldFrame& frame, const TW3DVector& eye = {2560, 420, 1250},
                                   const TW3DVector& target = {2560, 0, 2300}) {
    Look(eye, target);
    EXPECT_EQ(Dev().BeginScene(), d3d::D3D_OK);
    EXPECT_EQ(Dev().Clear(d3d::kClearTarget | d3d::kClearZBuffer, 0xFFFF00FFu, 1.0F, 0), d3d::D3D_OK);
    Landscape::BeginFrame();
    Landscape::DrawWorldExtras(frame);
    EXPECT_EQ(Dev().EndScene(), d3d::D3D_OK);
    Landscape::EndFrame();
    EXPECT_GT(Landscape::LastBlocksDrawn(), 0);
    return Pixels();
  }
};

bool Bluish(const Rgb& c) { return c.b > c.r + 30 && c.b > c.g + 10; }

TEST_F(WorldPassDraw, TheSeaShowsUnlessACoverHidesIt) {
  WorldFrame frame;
  frame.frameMs = 20;
  // The first frame builds the near blocks' textures at once.
  Frame(frame);
  const std::vector<std::uint16_t> withSea = Frame(frame);
  frame.particleCover = 80;  // the ground pass runs without the sea
  const std::vector<std::uint16_t> withoutSea = Frame(frame);
  int sea = 0, seaWrong = 0, seaSame = 0, land = 0, landWrong = 0;
  for (int y = 0; y < kHeight; y += 5)
    for (int x = 0; x < kWidth; x += 5) {
      float wx = 0, wz = 0;
      if (!SeaPoint(x, y, &wx, &wz)) continue;
      const int i = y * kWidth + x;
      const Rgb got = Widen565(withSea[i]);
      const TW3DLandscapeCorner* c =
          wx >= 0 && wz >= 0 ? TW3DLandscape::CellCorner(static_cast<int>(wx / 10), static_cast<int>(wz / 10)) : nullptr;
      const float dx = wx - 2560, dz = wz - 2560;
      if (c == nullptr && dx * dx + dz * dz > 1800.0f * 1800.0f && dx * dx + dz * dz < 4000.0f * 4000.0f) {
        // The open sea: blue water, and without the sea what was behind it.
        ++sea;
        seaWrong += !Bluish(got) || withSea[i] == 0xF81F;
        seaSame += withSea[i] == withoutSea[i];
      }
      if (c != nullptr && c->height > 40 && (c + 18)->height > 40) {
        // The land: drawn over the sea, green and brown, in both frames.
        ++land;
        landWrong += Bluish(got) || Bluish(Widen565(withoutSea[i])) || withSea[i] == 0xF81F;
      }
    }
  EXPECT_GT(sea, 100);
  EXPECT_GT(land, 100);
  EXPECT_EQ(seaWrong, 0);
  EXPECT_EQ(seaSame, 0);
  EXPECT_EQ(landWrong, 0);
}

// While a scripted camera runs, the script's flash stands one unit past the
// near plane along the scripted camera's view; otherwise along the drawn
// camera's.
TEST_F(WorldPassDraw, ScriptFlashStandsBeforeTheScriptedCamerasView) {
  struct Scripted final : ScriptCameraControl {
    bool HasScriptCamera() override { return true; }
    TW3DVector Position() override { return TW3DVector{100, 50, 100}; }
    TW3DVector ViewDirection() override { return TW3DVector{1, 0, 0}; }
  };
  struct Cameras final : NoCamera {
    Scripted scripted;
    ScriptCameraControl& ScriptCamera() override { return scripted; }
  };
  Cameras cameras;
  auto game = std::make_unique<testsupport::ScopedGameContext>();
  game->context.Install(static_cast<CameraSystem*>(&cameras));
  WorldEffects::ScriptFlash::SetScene(5000, 10000);
  WorldEffects::ScriptFlash* flash = WorldEffects::ScriptFlash::Create();
  ASSERT_NE(flash, nullptr);
  WorldFrame frame;
  frame.frameMs = 20;
  Frame(frame);
  const float ahead = TW3DCamera::Get().nearDistance + 1.0f;
  EXPECT_FLOAT_EQ(flash->position.x, 100 + ahead);
  EXPECT_FLOAT_EQ(flash->position.y, 50);
  EXPECT_FLOAT_EQ(flash->position.z, 100);
  game.reset();
  Frame(frame);
  const TW3DCamera& camera = TW3DCamera::Get();
  EXPECT_NEAR(flash->position.z, camera.eye.z + camera.forward.z * ahead, 1e-3f);
  WorldEffects::ClearAll();
  WorldEffects::ScriptFlash::SetScene(500, 1000);
}

// The blocks a rebuild of the list of things in view walked, and what each
// block holds (a value the test changes when it makes a thing there).
std::vector<std::pair<int32_t, int32_t>> g_walkedBlocks;
std::map<std::pair<int32_t, int32_t>, uint64_t> g_blockHolds;

void NoteWalkedBlock(int32_t blockX, int32_t blockZ, FrameDisplayList&) { g_walkedBlocks.emplace_back(blockX, blockZ); }
uint64_t HeldInBlock(int32_t blockX, int32_t blockZ) {
  const auto found = g_blockHolds.find({blockX, blockZ});
  return found != g_blockHolds.end() ? found->second : 0;
}

// The list of things in view is built again when the blocks in view change
// or what they hold does, and kept otherwise: the engine's report that its
// visible blocks changed holds for the one frame that reads it.
TEST_F(WorldPassDraw, TheListIsBuiltAgainOnlyWhenTheBlocksInViewOrWhatTheyHoldChange) {
  const TW3DVector eye{2560, 420, 1250}, ahead{2560, 0, 2300}, turned{3500, 0, 1700};
  std::vector<std::pair<int32_t, int32_t>> lastWalk;
  const auto makeInView = [&] { ++g_blockHolds[lastWalk.front()]; };
  const auto makeOutOfView = [&] {
    for (int32_t x = 0; x < 32; ++x)
      for (int32_t z = 0; z < 32; ++z)
        if (std::find(lastWalk.begin(), lastWalk.end(), std::make_pair(x, z)) == lastWalk.end()) {
          ++g_blockHolds[{x, z}];
          return;
        }
  };
  struct Step {
    const char* what;
    TW3DVector target;
    int32_t turn;
    std::function<void()> before;
    bool rebuilt;
  };
  const Step steps[] = {
      {"the first frame", ahead, 0, nullptr, true},
      {"the same view", ahead, 0, nullptr, false},
      {"the same view again", ahead, 0, nullptr, false},
      {"the next turn, nothing changed", ahead, 1, nullptr, false},
      {"a thing made in a block in view", ahead, 1, makeInView, true},
      {"the same view after it", ahead, 1, nullptr, false},
      {"a thing made in a block out of view", ahead, 2, makeOutOfView, false},
      {"the view turned", turned, 2, nullptr, true},
      {"the turned view kept", turned, 2, nullptr, false},
      {"the first view again", ahead, 3, nullptr, true},
      {"the first view kept", ahead, 3, nullptr, false},
  };
  g_blockHolds.clear();
  Landscape::SetBlockObjectSource(&NoteWalkedBlock);
  Landscape::SetBlockObjectStamp(&HeldInBlock);
  WorldFrame frame;
  frame.frameMs = 20;
  for (const Step& step : steps) {
    if (step.before) step.before();
    frame.gameTurn = step.turn;
    g_walkedBlocks.clear();
    Frame(frame, eye, step.target);
    EXPECT_EQ(!g_walkedBlocks.empty(), step.rebuilt) << step.what;
    if (!g_walkedBlocks.empty()) lastWalk = g_walkedBlocks;
    ASSERT_FALSE(lastWalk.empty()) << "the first rebuild walks the blocks in view";
  }
  Landscape::SetBlockObjectSource(nullptr);
  Landscape::SetBlockObjectStamp(nullptr);
}

TEST_F(WorldPassDraw, AfterALoadTheSkyShowsTheLoadedHourAtOnce) {
  TW3DSkyState& s = TW3DSky::State();
  ASSERT_EQ(s.texturePhase, 0.0f);  // opened at noon
  // A game saved at midnight: without the refresh the dome would still be
  // noon's until the frames had blended it over.
  CurrentGame().Sky().SetTimeOfDay(0.0f);
  RefreshSkyAfterLoad();
  EXPECT_EQ(s.hour, 0.0f);
  EXPECT_EQ(s.phase, 2.0f);
  EXPECT_EQ(s.texturePhase, 2.0f);
  EXPECT_GE(s.rowsDone, 128);  // every row built
  const std::uint32_t night = s.ambientColour;
  // A closed sky is left alone.
  CloseSky();
  CurrentGame().Sky().SetTimeOfDay(12.0f);
  RefreshSkyAfterLoad();
  EXPECT_EQ(s.texturePhase, 2.0f);
  EXPECT_EQ(s.ambientColour, night);
  ASSERT_EQ(OpenSky(), 1);
}

}  // namespace
}  // namespace islandtest
