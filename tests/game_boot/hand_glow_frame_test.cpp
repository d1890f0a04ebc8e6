// The hand holding a charged miracle, on screen: "veldmark -NEWGAME" on the
// world our tools write, the pointer held in a fixed view over open land. A
// picture of the empty hand is read back, then a spell seed ready to cast is
// put in the local hand and, once the hand's glow effect has motes to show,
// a second picture. The glow follows the seed (off while the hand is empty,
// on while it holds the ready seed) and its motes rise about the hand: its
// pale gold pixels are about the hand while it holds the seed and not while
// it is empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "game/core/balance/inforecords_magic.h"
#include "game/hand/hand.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/hand_effects.h"
#include "game/particles/interface.h"
#include "game/particles/manager.h"
#include "game/player/interfacestatus.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/built_effects.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int32_t kFirstTurn = 30;
constexpr int32_t kSeedKind = 4;
constexpr int kBox = 90;  // pixels either side of the hand

// Every mote of the glow (the motes ride the sub-collections of its centre,
// which follows the hand), walked with a visitor.
template <class Visit>
void EachGlowAtom(AtomCollection* c, Visit& visit) {
  for (; c != nullptr; c = c->next)
    for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
      visit(*c, *a);
      EachGlowAtom(a->subCollections, visit);
    }
}

// The farthest of the glow's motes from a point (world units).
float GlowReach(const TW3DVector& from) {
  LocalHandEffectSet* set = PSysHandEffects();
  float most = 0.0f;
  if (set == nullptr || set->glow == nullptr || set->glow->manager == nullptr) return most;
  auto visit = [&](AtomCollection& c, AtomCore& a) {
    const TW3DVector p = c.FrameToWorld(a.position);
    const float dx = p.x - from.x, dy = p.y - from.y, dz = p.z - from.z;
    most = std::max(most, std::sqrt(dx * dx + dy * dy + dz * dz));
  };
  EachGlowAtom(set->glow->manager->collections, visit);
  return most;
}

int32_t GlowAtoms() {
  LocalHandEffectSet* set = PSysHandEffects();
  if (set == nullptr || set->glow == nullptr || set->glow->manager == nullptr) return 0;
  int32_t n = 0;
  auto visit = [&](AtomCollection&, AtomCore&) { ++n; };
  EachGlowAtom(set->glow->manager->collections, visit);
  return n;
}

class GlowShots : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    g_now += 100;
    if (++frames > 6000) TWWin::RequestClose();  // never hang
    const TW3DVector centre{2560.0f, TW3DLandscape::GetHeight(256 << 16, 214 << 16), 2140.0f};
    const TW3DVector eye{centre.x, centre.y + 45.0f, centre.z - 60.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, centre);
    else TW3DCamera::SetLookAt(eye, centre);
    TWWin::Mouse().SetPosition(TWWin::Screen().Width / 2, TWWin::Screen().Height * 5 / 6);
    if (stage == 1 && seed == nullptr) {
      GInterfaceStatus* status = game.GetLocalInterfaceStatus();
      CHand* hand = game.hand.Hand();
      if (status == nullptr || hand == nullptr) return;
      MapCoords at;
      at.SetFromWorld(hand->position);
      seed = SpellSeed::CreateFree(at, &SpellSeedInfoTable()[kSeedKind], status, 0, 1.0f);
      if (seed == nullptr) return;
      seed->SetReady(true);
      held = status->PushHeld(seed);
    }
  }

  void OnFrameDrawn(GGame& game) override {
    if (stage >= 3 || game.State().data.gameTurn < kFirstTurn) return;
    platform::d3d::Device* device = TW3DRender::Device();
    CHand* hand = game.hand.Hand();
    if (device == nullptr || hand == nullptr) {
      stage = 3;
      TWWin::RequestClose();
      return;
    }
    LocalHandEffectSet* set = PSysHandEffects();
    if (stage == 0) {
      glowWhileEmpty = set != nullptr && set->glowOn;
    } else {
      if (seed == nullptr) return;
      // The motes rise over the glow's first second.
      if (GlowAtoms() < 8) return;
      glowWhileHeld = set != nullptr && set->glowOn;
      atoms = GlowAtoms();
      reach = GlowReach(hand->position);
    }
    float depth = 0.0f;
    TW3DCamera::ProjectToScreen(hand->position, &handX, &handY, &depth);
    device->ReadBackTarget();
    std::vector<Rgb>& out = stage == 0 ? empty : holding;
    testsupport::ReadBackFrame(&out, &width, &height);
    if (stage == 0) {
      stage = 1;
    } else {
      stage = 3;
      TWWin::RequestClose();
    }
  }

  // Pale gold pixels (the glow's motes) about the hand.
  int Gold(const std::vector<Rgb>& px) const {
    int n = 0;
    for (int y = std::max(0, handY - kBox); y < std::min(height, handY + kBox); ++y)
      for (int x = std::max(0, handX - kBox); x < std::min(width, handX + kBox); ++x) {
        const Rgb& c = px[static_cast<std::size_t>(y) * width + x];
        n += c.r >= 215 && c.g >= 190 && c.b >= 110 && c.r >= c.b + 35;
      }
    return n;
  }

  int32_t atoms = 0;
  float reach = 0.0f;
  SpellSeed* seed = nullptr;
  bool held = false, glowWhileEmpty = true, glowWhileHeld = false;
  int32_t handX = 0, handY = 0;
  int frames = 0, stage = 0, width = 0, height = 0;
  std::vector<Rgb> empty, holding;
};

}  // namespace

TEST(HandGlowFrame, TheHandHoldingAReadySeedGlowsAndTheEmptyHandDoesNot) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-hand-glow-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  ASSERT_NO_FATAL_FAILURE(testsupport::CopyBuiltEffects(work.Path()));
  GlowShots shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  ASSERT_NE(shot.seed, nullptr) << "no seed was made (" << shot.frames << " frames)";
  ASSERT_TRUE(shot.held) << "the hand did not take the seed";
  ASSERT_EQ(shot.stage, 3) << "not both pictures drawn (" << shot.frames << " frames)";
  EXPECT_FALSE(shot.glowWhileEmpty) << "the empty hand glows";
  EXPECT_TRUE(shot.glowWhileHeld) << "the hand holding a ready seed does not glow";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".handglow.empty.ppm", shot.width, shot.height, shot.empty);
    testsupport::WritePpm(std::string(keep) + ".handglow.holding.ppm", shot.width, shot.height, shot.holding);
  }
  EXPECT_GE(shot.atoms, 8);
  EXPECT_LT(shot.reach, 6.0f) << "the glow's motes are about the hand";
  const int before = shot.Gold(shot.empty), after = shot.Gold(shot.holding);
  std::printf("hand glow: %d motes within %.2f units of the hand; pale gold pixels about it: empty %d, holding %d\n",
              shot.atoms, static_cast<double>(shot.reach), before, after);
  EXPECT_GT(shot.reach, 0.3f) << "the motes do not leave the hand's grip (the hand hides them)";
  EXPECT_LE(before, 3) << "the empty hand shows the glow's motes";
  EXPECT_GE(after, 20) << "the glow's motes do not show about the hand";
}
