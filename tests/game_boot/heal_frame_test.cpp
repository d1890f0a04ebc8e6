// The heal miracle on screen: "veldmark -NEWGAME" on the world our tools
// write, the camera held on a villager; a picture is read back before the
// neutral player's heal is cast at the hurt villager and one once the
// heal's glow on it has risen. The villager has been healed by then, and its
// glow's green shows about it in the second picture and not in the first
// (the heal's own sparks are pale gold, so they are not counted as the glow).
#include <gtest/gtest.h>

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

constexpr int32_t kHeal = 11;
constexpr int32_t kFirstTurn = 20;
constexpr int kSettleFrames = 3;
constexpr int kBox = 60;  // pixels either side of the villager's middle

uint32_t Green(uint32_t argb) { return argb >> 8 & 0xFF; }

class HealFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 8000) TWWin::RequestClose();  // never hang
    GameState& state = game.State();
    if (state.data.gameTurn < kFirstTurn) return;
    if (villager == nullptr) {
      for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
        if (auto* v = dynamic_cast<Villager*>(l)) {
          villager = v;
          break;
        }
      if (villager == nullptr) return;
    }
    if (stage == 1 && castTurn < 0) {
      glowBefore = villager->extraLight;
      villager->life *= 0.5f;  // hurt, so that the heal finds it
      lifeHurt = villager->life;
      cast = state.Context().Magic().CastSpellAtPosition(state.players[kNeutralPlayer], kHeal, villager->position,
                                                         villager->position, nullptr, 1.0f);
      castTurn = state.data.gameTurn;
    }
    TW3DVector at;
    villager->position.ToWorld(&at);
    const TW3DVector look{at.x, at.y + 2.0f, at.z};
    const TW3DVector eye{at.x, at.y + 14.0f, at.z - 20.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }

  void OnFrameDrawn(GGame& game) override {
    if (villager == nullptr || stage >= 3) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      stage = 3;
      TWWin::RequestClose();
      return;
    }
    if (stage == 1) {
      if (castTurn < 0 || game.State().data.gameTurn <= castTurn) return;
      // The glow rises over the heal's first second: the picture is taken
      // once it is strong.
      if (Green(villager->extraLight) < 180) {
        if (game.State().data.gameTurn > castTurn + 60) {
          stage = 3;
          TWWin::RequestClose();
        }
        return;
      }
      glowAfter = villager->extraLight;
      lifeHealed = villager->life;
      stage = 2;
      settled = kSettleFrames;
    }
    if (++settled < kSettleFrames) return;
    settled = 0;
    TW3DVector at;
    villager->position.ToWorld(&at);
    float fx = 0, fy = 0, depth = 0;
    if (TW3DCamera::ProjectToScreenF({at.x, at.y + 1.5f, at.z}, &fx, &fy, &depth) != 0) {
      (stage == 0 ? beforeX : afterX) = static_cast<int>(fx);
      (stage == 0 ? beforeY : afterY) = static_cast<int>(fy);
    }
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

  // Strongly green pixels (the glow) within the box about the villager.
  int Glow(const std::vector<Rgb>& px, int cx, int cy) const {
    int n = 0;
    for (int y = std::max(0, cy - kBox); y < std::min(height, cy + kBox); ++y)
      for (int x = std::max(0, cx - kBox); x < std::min(width, cx + kBox); ++x) {
        const Rgb& c = px[static_cast<std::size_t>(y) * width + x];
        n += c.g >= 150 && c.g >= c.r + 70 && c.g >= c.b + 70;
      }
    return n;
  }

  Villager* villager = nullptr;
  bool cast = false;
  uint32_t glowBefore = 0, glowAfter = 0;
  float lifeHurt = 0.0f, lifeHealed = 0.0f;
  int32_t castTurn = -1;
  int beforeX = 0, beforeY = 0, afterX = 0, afterY = 0;
  int frames = 0, stage = 0, settled = 0, width = 0, height = 0;
  std::vector<Rgb> before, after;
};

}  // namespace

TEST(HealFrame, AHealedVillagerGlowsGreenOnceHealedAndNotBefore) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-heal-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  ASSERT_NO_FATAL_FAILURE(testsupport::CopyBuiltEffects(work.Path()));
  HealFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  ASSERT_NE(shot.villager, nullptr) << "no villager on the land (" << shot.frames << " frames)";
  ASSERT_TRUE(shot.cast) << "the heal was not cast";
  EXPECT_EQ(shot.glowBefore, 0u) << "no glow before the heal";
  ASSERT_EQ(shot.stage, 3) << "not both pictures drawn";
  ASSERT_GE(Green(shot.glowAfter), 180u) << "the heal's glow never rose on the villager";
  EXPECT_GT(shot.lifeHealed, shot.lifeHurt) << "the glowing villager was healed by the heal's event";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".heal.before.ppm", shot.width, shot.height, shot.before);
    testsupport::WritePpm(std::string(keep) + ".heal.after.ppm", shot.width, shot.height, shot.after);
  }
  const int before = shot.Glow(shot.before, shot.beforeX, shot.beforeY);
  const int after = shot.Glow(shot.after, shot.afterX, shot.afterY);
  std::printf("heal glow pixels: before %d, after %d (glow %08x)\n", before, after, shot.glowAfter);
  EXPECT_GE(after, 30) << "the glow shows on the villager";
  EXPECT_GT(after, 3 * before + 20) << "and was not there before the heal";
}
