// The belief display over a town centre in the drawn game: "veldmark
// -NEWGAME" on the world our tools write. Once a town centre with a statue
// shows its display the game is saved and loaded again in the same frame: the
// saved state's hash is the same (the display is the drawing's, never the
// game's) and the loaded game's centres show their displays anew. Then the
// town is made to believe in player one most and in player two less, the
// camera held on the statue for a while, the land paused and two pictures
// taken of the same moment: with the display drawn and with it hidden. The
// symbols' pixels show round the statue in the first and not in the second.
// The centre's marker is queued only once its owner's engine word is set,
// in the owner's colour at alpha 20 over the centre.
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
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/particles/display/town_belief_frame.h"
#include "game/particles/interface.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"
#include "game/world/things/globallists.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/built_effects.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "game/player/player.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/engine/player_flags.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/window/tw_win.h"

namespace {

uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }

constexpr int32_t kFirstTurn = 20;
constexpr int kSettleFrames = 3;
constexpr int kWarmFrames = 40;
constexpr int kBox = 90;

class BeliefFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    if (!paused) g_now += 100;
    if (++frames > 4000) TWWin::RequestClose();  // never hang
    GameState& state = game.State();
    if (state.data.gameTurn < kFirstTurn || stage >= 4) return;
    if (stage == 0) {
      centre = ShownCentre();
      if (centre == nullptr) return;
      displaysBefore = TownBeliefDisplayCount();
      hashBefore = ComputeSavedStateHash(state);
      const SaveGameResult saved = SaveGameFile(state, "belief.sav");
      const SaveGameResult loaded = saved.ok ? LoadGameFile(state, "belief.sav") : saved;
      loadedOk = loaded.ok;
      hashAfter = ComputeSavedStateHash(state);
      displaysAfterLoad = TownBeliefDisplayCount();
      centre = nullptr;
      stage = loadedOk ? 1 : 4;
      if (!loadedOk) TWWin::RequestClose();
      return;
    }
    if (stage == 1) {
      centre = ShownCentre();
      if (centre == nullptr) return;
      displaysMadeAgain = TownBeliefDisplayCount();
      // The town believes in player one most, then in player two.
      Town* town = centre->GetTown();
      for (int32_t p = 0; p < kPlayerCount; ++p) town->SetPlayerBelief(p, p == 0 ? 1.0f : (p == 1 ? 0.5f : 0.0f));
      stage = 2;
    }
    // The owner's word is set halfway through the warm-up (the town has
    // gone over to the player it believes in most by then).
    if (stage == 2 && warm == kWarmFrames / 2 && (owner = centre->GetPlayer()) != nullptr) {
      markersBefore = LastBeliefMarkerStats().queued;
      TW3DPlayerFlags::Set(owner->GetPlayerNumber(), 1);
    }
    if (stage == 2 && warm == kWarmFrames / 2 + 2) {
      markersAfter = LastBeliefMarkerStats().queued;
      markerColour = LastBeliefMarkerStats().lastColour;
      const TW3DMatrix& m = LastBeliefMarkerStats().lastMatrix;
      // The last marker queued stands over one of the listed centres.
      GameThing* things[64] = {};
      const int32_t n = TheGlobalLists().Collect(kGlobalListTownCentre, things, 64);
      for (int32_t i = 0; i < n; ++i) {
        TW3DVector at;
        static_cast<Object*>(things[i])->position.ToWorld(&at);
        const float dx = m.m[9] - at.x, dz = m.m[11] - at.z;
        markerOffset = std::min(markerOffset, std::sqrt(dx * dx + dz * dz));
      }
    }
    // The displays step with the camera close for a while, then the land is
    // paused for the pictures.
    if (stage == 2 && !paused && ++warm > kWarmFrames) {
      game.SetPaused(true);
      paused = true;
    }
    TW3DVector at;
    centre->statue->position.ToWorld(&at);
    const TW3DVector look{at.x, at.y + 10.0f, at.z};
    const TW3DVector eye{at.x + 10.0f, at.y + 22.0f, at.z - 40.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }

  void OnFrameDrawn(GGame&) override {
    if (stage < 2 || stage >= 4 || !paused) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      stage = 4;
      TWWin::RequestClose();
      return;
    }
    if (++settled < kSettleFrames) return;
    settled = 0;
    TW3DVector at;
    centre->statue->position.ToWorld(&at);
    float fx = 0, fy = 0, depth = 0;
    if (TW3DCamera::ProjectToScreenF({at.x, at.y + 10.0f, at.z}, &fx, &fy, &depth) != 0) {
      x = static_cast<int>(fx);
      y = static_cast<int>(fy);
    }
    device->ReadBackTarget();
    testsupport::ReadBackFrame(stage == 2 ? &believed : &unbelieved, &width, &height);
    if (stage == 2) {
      // The same moment with the display hidden.
      if (RZPSysInterface* effect = TownBeliefDisplayOf(centre)) effect->SetAlpha(0);
      stage = 3;
      return;
    }
    stage = 4;
    TWWin::RequestClose();
  }

  // A listed centre with a statue whose display the drawing has made.
  static TownCentre* ShownCentre() {
    GameThing* things[64] = {};
    const int32_t n = TheGlobalLists().Collect(kGlobalListTownCentre, things, 64);
    for (int32_t i = 0; i < n; ++i)
      if (auto* c = dynamic_cast<TownCentre*>(things[i]);
          c != nullptr && c->statue != nullptr && TownBeliefDisplayOf(c) != nullptr)
        return c;
    return nullptr;
  }

  // Pixels that differ between the two pictures in the box round the statue.
  int Changed() const {
    int n = 0;
    for (int py = std::max(0, y - kBox); py < std::min(height, y + kBox); ++py)
      for (int px = std::max(0, x - kBox); px < std::min(width, x + kBox); ++px) {
        const std::size_t i = static_cast<std::size_t>(py) * width + px;
        const Rgb& a = believed[i];
        const Rgb& b = unbelieved[i];
        n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60 ? 1 : 0;
      }
    return n;
  }

  TownCentre* centre = nullptr;
  GPlayer* owner = nullptr;
  int32_t markersBefore = -1, markersAfter = 0;
  uint32_t markerColour = 0;
  float markerOffset = 1e9f;
  int stage = 0, frames = 0, settled = 0, warm = 0, width = 0, height = 0, x = 0, y = 0;
  bool paused = false, loadedOk = false;
  int32_t displaysBefore = 0, displaysAfterLoad = -1, displaysMadeAgain = 0;
  uint64_t hashBefore = 0, hashAfter = 0;
  std::vector<Rgb> believed, unbelieved;
};

}  // namespace

TEST(TownBeliefFrame, SymbolsShowOverTheStatueAndASaveAndLoadLeavesTheGameAsItWas) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-town-belief-frame");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  ASSERT_NO_FATAL_FAILURE(testsupport::CopyBuiltEffects(work.Path()));
  BeliefFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  TW3DPlayerFlags::Clear();

  ASSERT_GT(shot.displaysBefore, 0) << "no town centre showed its belief (" << shot.frames << " frames)";
  ASSERT_TRUE(shot.loadedOk);
  EXPECT_EQ(shot.hashAfter, shot.hashBefore) << "the loaded game is the saved one";
  EXPECT_EQ(shot.displaysAfterLoad, 0) << "the load lets the displays go";
  EXPECT_GT(shot.displaysMadeAgain, 0) << "and the next frames make them anew";
  ASSERT_NE(shot.owner, nullptr) << "the town has an owner";
  EXPECT_EQ(shot.markersBefore, 0) << "no marker while the owner's word is clear";
  EXPECT_GE(shot.markersAfter, 1) << "the marker is queued once it is set";
  EXPECT_EQ(shot.markerColour >> 24, 0x14u);
  EXPECT_LT(shot.markerOffset, 30.0f) << "over a centre";
  ASSERT_EQ(shot.stage, 4) << "not every picture taken";
  ASSERT_FALSE(shot.believed.empty()) << "no renderer";
  if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
    testsupport::WritePpm(std::string(keep) + ".townbelief.on.ppm", shot.width, shot.height, shot.believed);
    testsupport::WritePpm(std::string(keep) + ".townbelief.off.ppm", shot.width, shot.height, shot.unbelieved);
  }
  const int changed = shot.Changed();
  std::printf("belief symbols: %d pixels changed round the statue\n", changed);
  EXPECT_GE(changed, 40) << "the symbols show over the statue";
}
