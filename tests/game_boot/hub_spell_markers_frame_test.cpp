// The hub's spell markers in the game's frame: "veldmark -NEWGAME" on the
// world our tools write, headless; a storm is cast beside player one's
// temple, then the player enters the temple and the hub's flight runs to
// its end. While the magic-activity layer shows, the running spell is
// marked by its seed over its place on the land model: with the layer
// switched off, the same view shows the model without it there, changed
// there far more than two frames with the layer on differ (the pool's
// ripples, the turning markers and the seed's own turn).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/temple/hubroom.h"
#include "game/temple/innercamera.h"
#include "game/temple/templedata.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "tests/game_boot/built_effects.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/game_boot/new_game_run.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr int32_t kStorm = 16;
constexpr int32_t kCastTurn = 20;
uint32_t g_now = 100000;
uint32_t FakeTick() { return g_now; }
// The engine's clock steps with the game's: what it moves (the rooms'
// textures and glows) moves alike from frame to frame however fast a loaded
// machine draws them.
int32_t g_engine = 0;
int32_t FakeEngineClock() { return g_engine; }
constexpr int kMostFramesInside = 10000;
// Half the side of the window looked at round a marker's seed, in pixels.
constexpr int kReach = 12;

class SpellMarkerFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    if (frames == 0) {
      g_engine = TW3DRender::EngineClock();
      TW3DRender::SetClockSource(&FakeEngineClock);
    }
    g_now += 100;
    g_engine += 100;
    if (++frames > 14000) TWWin::RequestClose();  // never hang
    GameState& state = game.State();
    if (stage != 0 || state.data.gameTurn < kCastTurn) return;
    Citadel* own = state.temples.Of(0);
    if (own == nullptr || own->heart == nullptr) return;
    // Ten cells off the temple, clear of the temple's own marker.
    const MapCoords at(own->heart->position.x + (10 << 16), own->heart->position.z, own->heart->position.height);
    cast = state.Context().Magic().CastSpellAtPosition(state.players[kNeutralPlayer], kStorm, at, at, nullptr, 1.0f);
    game.EnterTemple(kTempleHub, true);
    stage = 1;
  }

  void OnFrameDrawn(GGame& game) override {
    auto* hub = dynamic_cast<TempleHubRoom*>(&game.interior.RoomAt(kTempleHub));
    if (stage == 0 || stage == 9 || hub == nullptr) return;
    InnerCamera* camera = hub->Camera();
    if (stage == 1) {
      if (camera != nullptr && camera->state != InnerCamera::kSettled && ++framesInside < kMostFramesInside) return;
      if (settle-- > 0) return;
      markers = hub->SpellMarkers();
      drawnOn = hub->SpellMarkersDrawn();
      before = testsupport::ReadBackTarget565();
      stage = 2;
    } else if (stage == 2) {
      // The next frame with the layer still on: what moves by itself.
      on = testsupport::ReadBackTarget565();
      flags = &TempleData().displayFlags;
      if (flags != nullptr) flags->flags[WorldRoomDisplayFlags::kMagicActivity] = 0;
      stage = 3;
    } else if (stage == 3) {
      drawnOff = hub->SpellMarkersDrawn();
      off = testsupport::ReadBackTarget565();
      width = TWWin::Screen().BackSurface() != nullptr ? TWWin::Screen().BackSurface()->Width() : 0;
      height = TWWin::Screen().BackSurface() != nullptr ? TWWin::Screen().BackSurface()->Height() : 0;
      if (flags != nullptr) flags->flags[WorldRoomDisplayFlags::kMagicActivity] = 1;
      Compare(on, off, &changedNear, &changedAll);
      Compare(before, on, &movedNear, &movedAll);
      if (const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT")) {
        testsupport::WritePpm(std::string(keep) + ".hub-magic-on.ppm", width, height, on);
        testsupport::WritePpm(std::string(keep) + ".hub-magic-off.ppm", width, height, off);
      }
      game.LeaveTemple();
      stage = 9;
      TWWin::RequestClose();
    }
  }

  // The pixels that differ between two pictures, round each marker's seed
  // and over the whole picture.
  void Compare(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, long* near, long* all) {
    *near = *all = 0;
    if (a.size() != b.size() || a.empty() || width == 0) return;
    const auto differs = [&](size_t i) {
      const Rgb x = Widen565(a[i]), y = Widen565(b[i]);
      return std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b) > 40;
    };
    for (size_t i = 0; i < a.size(); ++i) *all += differs(i) ? 1 : 0;
    markersInView = 0, looked = 0;
    for (const TempleHubRoom::SpellMarker& m : markers) {
      int32_t x = 0, y = 0;
      float depth = 0.0f;
      if (TW3DCamera::ProjectToScreen(m.at, &x, &y, &depth) == 0 || !(depth > 0.0f)) continue;
      if (x < kReach || y < kReach || x >= width - kReach || y >= height - kReach) continue;
      ++markersInView;
      for (int j = y - kReach; j <= y + kReach; ++j)
        for (int i = x - kReach; i <= x + kReach; ++i) {
          ++looked;
          *near += differs(static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)) ? 1 : 0;
        }
    }
  }

  int frames = 0, stage = 0, framesInside = 0, settle = 2;
  bool cast = false;
  WorldRoomDisplayFlags* flags = nullptr;
  std::vector<TempleHubRoom::SpellMarker> markers;
  int32_t drawnOn = 0, drawnOff = 0;
  std::vector<uint16_t> before, on, off;
  int width = 0, height = 0, markersInView = 0;
  long looked = 0, changedNear = 0, changedAll = 0, movedNear = 0, movedAll = 0;
};

TEST(HubSpellMarkersFrame, ARunningSpellIsMarkedByItsSeedOverItsPlaceWhileTheMagicLayerShows) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  testsupport::WorkingDir work("veldmark-hub-spell-markers");
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  ASSERT_NO_FATAL_FAILURE(testsupport::CopyBuiltEffects(work.Path()));
  SpellMarkerFrames shot;
  SetGameObserver(&shot);
  SetGameTickSource(&FakeTick);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  TW3DRender::SetClockSource(nullptr);
  ASSERT_EQ(shot.stage, 9) << "the frames did not run (" << shot.frames << " frames)";
  ASSERT_TRUE(shot.cast) << "the storm was not cast";
  ASSERT_NE(shot.flags, nullptr) << "the game's display flags";
  std::printf("spell markers: %zu listed, %d drawn with the layer on, %d off; %d in view; %ld of %ld pixels round "
              "them changed with the layer off, %ld of the whole picture; between two frames with it on %ld round "
              "them, %ld of the whole\n",
              shot.markers.size(), shot.drawnOn, shot.drawnOff, shot.markersInView, shot.changedNear, shot.looked,
              shot.changedAll, shot.movedNear, shot.movedAll);
  ASSERT_FALSE(shot.markers.empty()) << "the storm is not on the game's spell list";
  EXPECT_EQ(shot.drawnOn, static_cast<int32_t>(shot.markers.size()));
  EXPECT_EQ(shot.drawnOff, 0) << "the layer off marks no spell";
  ASSERT_GT(shot.markersInView, 0) << "no marker in the hub's view";
  // The seed shows round its place: switching the layer off changes the
  // pixels there, more than the seed's own turn and whatever else moves
  // there from one frame to the next with the layer on, and far more
  // densely than over the rest of the picture, where only the pool's
  // ripples and the turning markers move.
  EXPECT_GE(shot.changedNear, 12) << "the seed over its place";
  EXPECT_GT(shot.changedNear, shot.movedNear + 12) << "no more there than the frames' own motion";
  const long total = static_cast<long>(shot.on.size());
  EXPECT_GT(shot.changedNear * total, 3 * shot.changedAll * shot.looked) << "no more there than anywhere";
}

}  // namespace
