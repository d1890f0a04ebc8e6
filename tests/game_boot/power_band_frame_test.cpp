// The hand's power band in the drawn game: "veldmark -NEWGAME" on the world
// our tools write, with the effects the build writes, in a fixed view over
// the land. After 30 turns the hand's effects hold the band mesh read from
// the world's own files, a release band made a fifth of the way along its
// flight is drawn with it in the next frame, and no mesh the effects asked
// for in the game's frames was missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/camera/gcamera.h"
#include "game/hand/hand.h"
#include "game/particles/display/caches.h"
#include "game/particles/display/hand_fx.h"
#include "tests/game_boot/built_effects.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int kTurns = 30;

class BandShots : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame&) override {
    g_now += 100;
    if (++frames > 3000) TWWin::RequestClose();
    const TW3DVector centre{2560.0f, TW3DLandscape::GetHeight(256 << 16, 214 << 16), 2140.0f};
    const TW3DVector eye{centre.x, centre.y + 45.0f, centre.z - 60.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, centre);
    else TW3DCamera::SetLookAt(eye, centre);
  }
  void OnFrameDrawn(GGame& game) override {
    if (phase == 2 || game.State().data.gameTurn < kTurns) return;
    CHand* hand = game.hand.Hand();
    auto* fx = hand != nullptr ? dynamic_cast<PHandFX*>(hand->Effects()) : nullptr;
    if (TW3DRender::Device() == nullptr || fx == nullptr) {
      phase = 2;
      TWWin::RequestClose();
      return;
    }
    if (phase == 0) {
      bandMeshFound = fx->bandMesh != nullptr && fx->bandMesh->partCount > 0;
      // A release band a fifth of the way along its flight: the next frame
      // draws it.
      fx->AddReleaseBand(0.0f);
      band = fx->releaseBands;
      if (band != nullptr) band->age = 0.2f * band->duration;
      bandObjectMade = band != nullptr && band->object != nullptr;
      phase = 1;
      return;
    }
    bandDrawn = band != nullptr && band == fx->releaseBands && band->drawnColour != 0 && band->object != nullptr;
    missing = PSysCaches::MissingMeshNames();
    phase = 2;
    TWWin::RequestClose();
  }

  int frames = 0, phase = 0;
  bool bandMeshFound = false, bandObjectMade = false, bandDrawn = false;
  PHandFX::Band* band = nullptr;
  std::vector<std::string> missing;
};

TEST(PowerBandFrame, TheBandsMeshIsTheWorldsOwnAndNoEffectMeshIsMissing) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-power-band-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  ASSERT_NO_FATAL_FAILURE(testsupport::CopyBuiltEffects(work.Path()));  // as the game is played: with its effects

  BandShots shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_EQ(shot.phase, 2) << "no frames after " << kTurns << " turns (" << shot.frames << " frames)";
  EXPECT_TRUE(shot.bandMeshFound) << "the band mesh is not in the world";
  EXPECT_TRUE(shot.bandObjectMade);
  EXPECT_TRUE(shot.bandDrawn) << "the band was not drawn past its delay";
  std::string names;
  for (const std::string& n : shot.missing) names += " " + n;
  EXPECT_TRUE(shot.missing.empty()) << "meshes asked for and missing:" << names;
}

}  // namespace
