// The lightning miracle on screen: "veldmark -NEWGAME" on the world our tools
// write, the camera held over a villager; a picture is read back before the
// neutral player's lightning is cast at the villager and one on the first
// frame after the cast whose bolt has a fork to draw (a fork collection hung
// under the bolt's head with every joint past its first update). The bolt's
// pale blue shows near the target in the second and not in the first, and
// the forks' pale blue shows off the axis under the glow.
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
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/interface.h"
#include "game/particles/manager.h"
#include "game/particles/render_particle.h"
#include "game/world/magic/spell.h"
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

constexpr int32_t kLightning = 2;
constexpr int32_t kFirstTurn = 20;
constexpr int32_t kTurnsAfterCast = 3;
constexpr int kSettleFrames = 3;

class LightningFrames : public testsupport::FrameTestObserver {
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
      cast = state.Context().Magic().CastSpellAtPosition(state.players[kNeutralPlayer], kLightning, target, target,
                                                         nullptr, 1.0f);
      castTurn = state.data.gameTurn;
    }
    TW3DVector at;
    target.ToWorld(&at);
    const TW3DVector look{at.x, at.y + 15.0f, at.z};
    const TW3DVector eye{at.x, at.y + 55.0f, at.z - 75.0f};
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
      if (!ForkShown()) return;
      stage = 2;
      settled = kSettleFrames;  // this very frame: the next turn throws a new bolt
    }
    if (++settled < kSettleFrames) return;
    settled = 0;
    if (stage == 2) {
      TW3DVector at;
      target.ToWorld(&at);
      float fx = 0, fy = 0, depth = 0;
      if (TW3DCamera::ProjectToScreenF({at.x, at.y + 45.0f, at.z}, &fx, &fy, &depth) != 0) {
        glowX = static_cast<int>(fx);
        glowY = static_cast<int>(fy);
      }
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

  // A fork of the spell's bolt that this frame draws: a chain-joint
  // collection hung under an atom, every joint steady (drawn).
  static bool ForkIn(AtomCollection* c, int depth) {
    for (; c != nullptr; c = c->next) {
      int joints = 0, steady = 0;
      for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
        if (a->renderParticle != nullptr && a->renderParticle->DrawKind() == PSysDrawKind::kChainJoint) {
          ++joints;
          steady += (a->atomFlags & kAtomHistoryMask) == 4 ? 1 : 0;
        }
        if (ForkIn(a->subCollections, depth + 1)) return true;
      }
      if (depth > 0 && c->parentAtom != nullptr && joints > 1 && steady == joints) return true;
    }
    return false;
  }
  static bool ForkShown() {
    for (Spell* s = Spell::First(); s != nullptr; s = s->Next()) {
      auto* e = dynamic_cast<RZPSysInterface*>(s->effect);
      if (e != nullptr && e->manager != nullptr && ForkIn(e->manager->collections, 0)) return true;
    }
    return false;
  }

  static bool Pale(const Rgb& c) { return c.b >= 200 && c.g >= 175 && c.r >= 140 && c.b >= c.r + 12; }

  // Pale blue-white pixels (the bolt's glow, forks and flashes) in the
  // picture, which looks at the target from near by (the glow above it shows
  // near the top).
  int Bolt(const std::vector<Rgb>& px) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += Pale(px[static_cast<std::size_t>(y) * width + x]);
    return n;
  }

  // Pale pixels off the bolt's axis: below the glow and more than 40 pixels
  // to either side of the glow's column (the glow's sprite is narrower), so
  // only the forks running out to the targets and their flashes count.
  int OffAxis(const std::vector<Rgb>& px) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        n += y > glowY + 20 && std::abs(x - glowX) > 40 && Pale(px[static_cast<std::size_t>(y) * width + x]);
    return n;
  }

  int glowX = 0, glowY = 0;
  bool chosen = false, cast = false;
  MapCoords target;
  int32_t castTurn = -1;
  int frames = 0, stage = 0, settled = 0, width = 0, height = 0;
  std::vector<Rgb> before, after;
};

}  // namespace

TEST(LightningFrame, TheBoltShowsNearItsTargetOnceCastAndNotBefore) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-lightning-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  ASSERT_NO_FATAL_FAILURE(testsupport::CopyBuiltEffects(work.Path()));

  LightningFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);

  ASSERT_TRUE(shot.chosen) << "no villager on the land (" << shot.frames << " frames)";
  ASSERT_TRUE(shot.cast) << "the lightning was not cast";
  ASSERT_EQ(shot.stage, 3) << "not both pictures drawn";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".lightning.before.ppm", shot.width, shot.height, shot.before);
    testsupport::WritePpm(std::string(keep) + ".lightning.after.ppm", shot.width, shot.height, shot.after);
  }
  const int before = shot.Bolt(shot.before), after = shot.Bolt(shot.after);
  const int forksBefore = shot.OffAxis(shot.before), forks = shot.OffAxis(shot.after);
  std::printf("lightning pixels: before %d, after %d; off the axis: before %d, after %d (glow at %d, %d)\n", before,
              after, forksBefore, forks, shot.glowX, shot.glowY);
  EXPECT_GE(after, 30) << "the bolt shows";
  EXPECT_GT(after, 3 * before + 20) << "and was not there before the cast";
  EXPECT_GE(forks, 20) << "the forks show off the bolt's axis";
  EXPECT_GT(forks, 3 * forksBefore + 10);
}
