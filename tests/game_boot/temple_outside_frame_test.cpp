// The temple as it stands in the world: "veldmark -NEWGAME" on the world our
// tools write, headless; after 20 turns the land is paused and player one's
// temple is looked at from before its doorway, drawn and then hidden. Its
// heart stands as the temple's outside (the exterior mesh of its owner's
// look, set up on the flattened drawn ground), the shared doorway mesh is
// loaded and handed out by the citadel shell, and the picture shows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/camera/gcamera.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/object/temple_exterior.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

// The game's time while the test runs: FakeTick hands it out and only OnFrame moves it on, 40 a
// frame, so it follows the frames and not the machine's speed.
uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int32_t kTurns = 20;
constexpr int kSettleFrames = 120;

// phase is both the picture being waited for and the state: 0 with the temple drawn, 1 with it
// hidden, 2 finished or given up, after which both hooks do nothing more.
class OutsideFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 40;
    if (++frames > 9000) TWWin::RequestClose();  // never hang
    if (game.State().data.gameTurn < kTurns || phase >= 2) return;
    // Found once and then kept, so the pause below is set a single time; until then OnFrameDrawn
    // returns at once.
    if (heart == nullptr) {
      Citadel* temple = game.State().temples.Of(0);
      heart = temple != nullptr ? temple->heart : nullptr;
      if (heart == nullptr) {
        phase = 2;
        TWWin::RequestClose();
        return;
      }
      game.SetPaused(true);
    }
    TW3DVector at;
    heart->position.ToWorld(&at);
    // The eye is 24 above the point looked at and 60 from it along z, so the view slopes down by
    // about 22 degrees.
    const TW3DVector look{at.x, at.y + 6.0f, at.z};
    const TW3DVector eye{at.x, at.y + 30.0f, at.z + 60.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
    // The exterior is still null until OnFrameDrawn has found it. Hiding follows phase, so it
    // takes hold after the first picture.
    if (exterior != nullptr) exterior->SetHidden(phase == 1);
  }

  void OnFrameDrawn(GGame&) override {
    if (heart == nullptr || phase >= 2) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      phase = 2;
      TWWin::RequestClose();
      return;
    }
    if (exterior == nullptr) {
      // Null when the heart's object is of another type; the search is then made again next frame
      // while the settle count runs on. The facts below are noted once, when it is found.
      exterior = dynamic_cast<TW3DTempleExterior*>(ObjectDisplay::EngineObject(heart->GetDisplayObject()));
      if (exterior != nullptr) {
        hasMesh = exterior->GetMesh() != nullptr;
        progress = exterior->progress;
        // The null check comes first, since two missing meshes would also compare equal.
        doorway = TW3DTempleExterior::DoorwayMesh() != nullptr &&
                  TW3DObject::World().citadelDoorway == TW3DTempleExterior::DoorwayMesh();
        TW3DMatrix door;
        doorPoint = exterior->GetDoorwayMatrix(0, &door) == 1;
        const int cx = exterior->centreCell[0], cz = exterior->centreCell[1];
        const TW3DLandscapeCorner* centre = TW3DLandscape::CellCorner(cx, cz);
        // Two cells off the centre both ways: for a centre at 100, 100 this is the corner 102, 98.
        // Its height must match exactly.
        const TW3DLandscapeCorner* near = TW3DLandscape::CellCorner(cx + 2, cz - 2);
        flattened = centre != nullptr && near != nullptr && centre->height == near->height;
      }
    }
    // The count starts again after each picture, so the hidden temple gets its own 120 frames.
    if (++settled < kSettleFrames) return;
    settled = 0;
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    width = back->Width();
    height = back->Height();
    const auto* px = reinterpret_cast<const uint8_t*>(back->Pixels());
    std::vector<uint16_t>& out = pictures[phase];
    out.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      // Rows are stepped by the surface's pitch in bytes, which may be more than two bytes a pixel
      // times the width; the copy is packed without gaps.
      const auto* row = reinterpret_cast<const uint16_t*>(px + static_cast<std::size_t>(y) * back->PitchBytes());
      for (int x = 0; x < width; ++x) out[static_cast<std::size_t>(y) * width + x] = row[x];
    }
    if (++phase == 2) TWWin::RequestClose();
  }

  int frames = 0, phase = 0, settled = 0, width = 0, height = 0;
  // Borrowed from the game: once WinMain has returned the test only compares these two pointers
  // with null.
  CitadelHeart* heart = nullptr;
  TW3DTempleExterior* exterior = nullptr;
  bool hasMesh = false, doorway = false, doorPoint = false, flattened = false;
  float progress = -1.0f;
  std::vector<uint16_t> pictures[2];
};

// The weights add up to ten, so the result stays within 0 to 255: 200, 100, 50 gives 125.
int Luma(const Rgb& c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

TEST(TempleOutsideFrame, TheLocalTempleStandsAsItsOutsideWithItsDoorway) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-temple-outside-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();

  OutsideFrames shot;
  // Both hooks are set before WinMain, which runs the whole game, and cleared after it because
  // shot is local to this test.
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  // Checked in the order they are reached, so the first failure names the earliest cause.
  ASSERT_NE(shot.heart, nullptr) << "player one has no temple heart";
  ASSERT_NE(shot.exterior, nullptr) << "the heart does not stand as the temple's outside";
  ASSERT_EQ(shot.phase, 2) << "not every picture taken (" << shot.frames << " frames)";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
    for (int i = 0; i < 2; ++i)
      testsupport::WritePpm(std::string(keep) + ".outside." + std::to_string(i) + ".ppm", shot.width, shot.height,
                            shot.pictures[i]);
  EXPECT_TRUE(shot.hasMesh);
  EXPECT_FLOAT_EQ(shot.progress, 1.0f) << "the starting temple stands whole";
  EXPECT_TRUE(shot.doorway) << "the doorway is loaded and the citadel shell hands it out";
  EXPECT_TRUE(shot.doorPoint);
  EXPECT_TRUE(shot.flattened) << "the drawn ground round the temple is its centre's height";
  // The temple fills the middle of the picture: hidden, that part changes.
  const int w = shot.width, h = shot.height;
  // Only the middle quarter of the area is compared. At 640 x 480 that is 76800 pixels, and more
  // than 7680 must differ by over 30 in brightness.
  long changed = 0;
  for (int y = h / 4; y < h * 3 / 4; ++y)
    for (int x = w / 4; x < w * 3 / 4; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      changed += std::abs(Luma(Widen565(shot.pictures[0][i])) - Luma(Widen565(shot.pictures[1][i]))) > 30 ? 1 : 0;
    }
  std::printf("changed %ld of %d\n", changed, w * h / 4);
  EXPECT_GT(changed, static_cast<long>(w) * h / 40);
}

}  // namespace
