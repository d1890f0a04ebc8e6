// An adviser flown into the world in the drawn game: "veldmark -NEWGAME" on
// the world our tools write; after 20 turns the clock stops, the good
// spirit appears and points, into the world, at the camera's focus on the
// land. Once it has flown there it is drawn at its place in the world (its
// body in the good spirit's colour, lit by the land, about the projection
// of that place), and nowhere else.
// The engine's clock is the test's, so the flight runs alike however slowly
// the machine draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/adviserbody.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/game_boot/help_frame_run.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kTurns = 20;
// Frames after the pointing: a second and a half, the flight (a second) done.
constexpr int32_t kFlightFrames = 30;

class WorldFlight : public testsupport::TestClockFrames {
 public:
  void OnFrame(GGame& game) override {
    StepClocks();
    if (game.State().data.gameTurn < kTurns) return;
    frozen = true;
    if (!pointed) {
      pointed = true;
      HelpSpirit* good = game.help.GetSpirit(1);
      good->Appear(true);
      // Argument 1: into the world.
      good->PointAtPosition(TW3DCamera::Get().target, 1);
    }
  }

  void OnFrameDrawn(GGame& game) override {
    if (done || !pointed || ++settled < kFlightFrames) return;
    done = true;
    platform::d3d::Device* device = TW3DRender::Device();
    HelpDudeControl* control = game.help.Control();
    if (device == nullptr || control == nullptr) {
      TWWin::RequestClose();
      return;
    }
    const HelpDude& dude = control->Dude(0);
    blend = dude.WorldBlend();
    state = control->State(0);
    overlayX = dude.PixelX();
    overlayY = dude.PixelY();
    TW3DMatrix placed;
    AdviserBody::PlacedMatrix(dude, nullptr, &placed);
    float depth = 0.0f;
    projected = TW3DCamera::ProjectToScreenF(TW3DVector{placed.m[9], placed.m[10], placed.m[11]}, &placeX, &placeY,
                                             &depth) != 0;
    device->ReadBackTarget();
    testsupport::ReadBackFrame(&picture, &width, &height);
    TWWin::RequestClose();
  }

  // Pixels of the good spirit's hue (183, 235, 235, darkened by the land's
  // light there), inside the box or (outside) everywhere else.
  long Good(int left, int top, int right, int bottom, bool outside) const {
    long n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool in = x >= left && x < right && y >= top && y < bottom;
        if (in == outside) continue;
        const Rgb c = picture[static_cast<std::size_t>(y) * width + x];
        n += c.g > 100 && c.b > 100 && c.g > c.r + 20 && c.b > c.r + 20 ? 1 : 0;
      }
    return n;
  }

  int settled = 0, width = 0, height = 0, state = -1;
  bool pointed = false, done = false, projected = false;
  float blend = 0.0f, overlayX = 0.0f, overlayY = 0.0f, placeX = 0.0f, placeY = 0.0f;
  std::vector<Rgb> picture;
};

TEST(HelpWorldFrame, AnAdviserFlownIntoTheWorldIsDrawnAtItsPlaceThere) {
  WorldFlight shot;
  ASSERT_NO_FATAL_FAILURE(testsupport::RunNewGameOnTestClocks(&shot, "veldmark-help-world-frame"));

  ASSERT_TRUE(shot.done) << "no picture (" << shot.frames << " frames)";
  ASSERT_FALSE(shot.picture.empty());
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT"))
    testsupport::WritePpm(std::string(keep) + ".helpworld.ppm", shot.width, shot.height, shot.picture);
  EXPECT_EQ(shot.state, 2) << "the spirit is out";
  ASSERT_FLOAT_EQ(shot.blend, 1.0f) << "flown wholly into the world";
  ASSERT_TRUE(shot.projected);
  const int x = static_cast<int>(shot.placeX), y = static_cast<int>(shot.placeY);
  constexpr int kBox = 40;
  const long there = shot.Good(x - kBox, y - kBox, x + kBox, y + kBox, false);
  EXPECT_GT(there, 20) << "its body at its place in the world (" << x << ", " << y << ")";
  EXPECT_LT(shot.Good(x - kBox, y - kBox, x + kBox, y + kBox, true), there / 4 + 5) << "and nowhere else";
}

}  // namespace
