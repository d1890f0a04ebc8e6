// The game's mists on screen: each mist of the list gets one engine mist
// object at its place, spread to its shown size and in its colour at its
// shown alpha; a mist that goes gives its object back the next frame.
#include <filesystem>
#include <string>

#include "game/world/display/mistdisplay.h"
#include "game/world/things/globallists.h"
#include "game/world/things/mist.h"
#include "platform/win/window.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/meshbuild/world_meshes.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/mist_object.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

// Runs the mists' display with a real window and renderer and compares each engine object with the
// game mist it stands for. The suite first writes a small mist mesh of its own, which the engine
// objects then show. Each test creates mists in the game's global list, and DrawFrame matches the
// engine objects to that list, so a change to a mist can be checked only after the next DrawFrame.
// Teardown clears the display before it removes the mists and stops the renderer.
class MistDisplayTest : public ThingsTest {
 protected:
  static void SetUpTestSuite() {
    static testsupport::WorkingDir work("veldmark-mistdisplay");
    if (!platform::WindowExists()) TWWin::Start(nullptr, nullptr, "", 1);
    ASSERT_TRUE(platform::WindowExists()) << platform::WindowLastError();
    ASSERT_EQ(TWWin::Screen().SetMode(64, 64, 16), TW_OK);
    meshbuild::WorldMeshSource source;
    std::string error;
    ASSERT_TRUE(meshbuild::ParseWorldMeshSource("shape mist\n  sheet 0 0 0 6 3\nend\ndefault mist\n", &source, &error))
        << error;
    const std::vector<std::uint8_t> image = meshbuild::WriteMesh(source.shapes.at("mist"));
    testsupport::TempDir::Write("data/Landscape/mist.t3d", std::string(image.begin(), image.end()));
  }
  static void TearDownTestSuite() { TWWin::Shutdown(); }

  void SetUp() override {
    ThingsTest::SetUp();
    // A fatal failure in the base set-up returns only from that function, so without this check
    // the renderer would start on a half-made fixture.
    if (HasFatalFailure()) return;
    TW3DSettings::SetMaxVRAM(1 << 20);
    TW3DRender::Initialised() = 1;
    ASSERT_EQ(TW3DRender::Start(), 1);
    TW3DCamera::SetLookAt({100.0f, 40.0f, 0.0f}, {100.0f, 0.0f, 100.0f});
  }
  void TearDown() override {
    MistDisplay::Clear();
    // The head is read again on each pass and m is not used after Remove. The loop ends only
    // because Remove takes the mist off the list.
    for (Mist* m = TheGlobalLists().mistHead; m != nullptr; m = TheGlobalLists().mistHead) m->Remove(true);
    if (TW3DRender::IsStarted() != 0) TW3DRender::Finish();
    ThingsTest::TearDown();
  }
  static MapCoords At(float x, float z) {
    return MapCoords(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
  }
};

TEST_F(MistDisplayTest, EachMistIsShownByOneEngineMistUntilItGoes) {
  Mist* near = Mist::Create(At(100.0f, 100.0f), 12.0f, 0x80336699u, 1.0f);
  Mist* far = Mist::Create(At(150.0f, 120.0f), 6.0f, 0x40FFFFFFu, 1.0f);
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(MistDisplay::DrawFrame(), 2);
  auto* shown = static_cast<TW3DMistObject*>(MistDisplay::EngineObject(near));
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->GetMesh(), nullptr) << "the bank the world writer makes";
  // Spread is a factor on the mesh's radius: with a radius of 6, a mist of size 12 would need a
  // spread of 2.
  EXPECT_FLOAT_EQ(shown->spread, 12.0f / shown->GetMesh()->radius) << "the bank's radius is the mist's size";
  EXPECT_EQ(shown->colour, 0x80336699u);
  EXPECT_NEAR(shown->Position().x, 100.0f, 0.01f);
  EXPECT_NEAR(shown->Position().z, 100.0f, 0.01f);

  // A fade the turn runs shows next frame.
  near->StartFade(12.0f, 24.0f, 128.0f, 32.0f, 1.0f);
  // Ten steps move the size from 12 towards 24 and the alpha from 128 towards 32. The checks below
  // read the mist's own shown values, so they hold however far the fade has come.
  for (int i = 0; i < 10; ++i) near->UpdateFade();
  MistDisplay::DrawFrame();
  EXPECT_EQ(MistDisplay::EngineObject(near), shown) << "the same engine object";
  EXPECT_NEAR(shown->spread * shown->GetMesh()->radius, near->shownSize, 1e-3f);
  EXPECT_EQ(shown->colour >> 24, static_cast<std::uint32_t>(near->shownAlpha));

  far->Remove(true);
  EXPECT_EQ(MistDisplay::DrawFrame(), 1);
  EXPECT_EQ(MistDisplay::EngineObject(far), nullptr) << "its object went with it";
  // The engine's own chain must hold the near mist's object and no other, which shows that the far
  // one left the engine as well as the display's lookup.
  EXPECT_EQ(TW3DMistObject::FirstMist(), shown);
  EXPECT_EQ(shown->nextMist, nullptr);
}

}  // namespace
