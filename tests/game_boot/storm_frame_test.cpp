// The storm miracle on screen: "veldmark -NEWGAME" on the world our tools
// write, the camera held over a villager, looking up a little; a picture is
// read back before the neutral player's storm is cast at the villager and one
// some seconds after. The cloud's dark puffs show over the target in the
// second and not in the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/camera/gcamera.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/built_effects.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int32_t kStorm = 16;
constexpr int32_t kFirstTurn = 20;
constexpr int32_t kTurnsAfterCast = 40;
constexpr int kSettleFrames = 3;

class StormFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 8000) TWWin::RequestClose();  // never hang
    GameState& state = game.State();
    if (state.data.gameTurn < kFirstTurn) return;
    if (!chosen) {
      for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
        if (dynamic_cast<Villager*>(l) != nullptr) {
          target = l->position;
          chosen = true;
          break;
        }
      if (!chosen) return;
    }
    if (stage == 1 && castTurn < 0) {
      cast = state.Context().Magic().CastSpellAtPosition(state.players[kNeutralPlayer], kStorm, target, target,
                                                         nullptr, 1.0f);
      castTurn = state.data.gameTurn;
    }
    TW3DVector at;
    target.ToWorld(&at);
    const TW3DVector look{at.x, at.y + 50.0f, at.z};
    const TW3DVector eye{at.x, at.y + 30.0f, at.z - 120.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }

  void OnFrameDrawn(GGame& game) override {
    if (!chosen || stage >= 3) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      stage = 3;
      TWWin::RequestClose();
      return;
    }
    if (stage == 1) {
      if (castTurn < 0 || game.State().data.gameTurn < castTurn + kTurnsAfterCast) return;
      stage = 2;
    }
    if (++settled < kSettleFrames) return;
    settled = 0;
    device->ReadBackTarget();
    std::vector<Rgb>& out = stage == 0 ? before : after;
    testsupport::ReadBackFrame(&out, &width, &height);
    if (stage == 0) {
      stage = 1;
    } else {
      stage = 3;
      TWWin::RequestClose();
    }
  }

  // Storm-dark pixels (the cloud's puffs and the cast's ring: a dim grey
  // with a little blue, nothing like the sky's light blue or the sea's deep
  // blue) in the upper two thirds of the picture, where the cloud hangs.
  int Cloud(const std::vector<Rgb>& px) const {
    int n = 0;
    for (int y = 0; y < height * 2 / 3; ++y)
      for (int x = 0; x < width; ++x) {
        const Rgb& c = px[static_cast<std::size_t>(y) * width + x];
        n += c.r >= 30 && c.b >= c.r && c.b - c.r <= 45 && std::max({c.r, c.g, c.b}) <= 160 && std::abs(c.r - c.g) <= 25;
      }
    return n;
  }

  bool chosen = false, cast = false;
  MapCoords target;
  int32_t castTurn = -1;
  int frames = 0, stage = 0, settled = 0, width = 0, height = 0;
  std::vector<Rgb> before, after;
};

}  // namespace

TEST(StormFrame, TheCloudGathersOverItsTargetOnceCastAndNotBefore) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-storm-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  ASSERT_NO_FATAL_FAILURE(testsupport::CopyBuiltEffects(work.Path()));

  StormFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_TRUE(shot.chosen) << "no villager on the land (" << shot.frames << " frames)";
  ASSERT_TRUE(shot.cast) << "the storm was not cast";
  ASSERT_EQ(shot.stage, 3) << "not both pictures drawn";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".storm.before.ppm", shot.width, shot.height, shot.before);
    testsupport::WritePpm(std::string(keep) + ".storm.after.ppm", shot.width, shot.height, shot.after);
  }
  const int before = shot.Cloud(shot.before), after = shot.Cloud(shot.after);
  std::printf("storm cloud pixels: before %d, after %d\n", before, after);
  EXPECT_GE(after, 2000) << "the cloud shows";
  EXPECT_GT(after, 4 * before + 1000) << "and was not there before the cast";
}
