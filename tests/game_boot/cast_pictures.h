// Pictures of miracles cast one after another in one drawn game, for the
// frame tests that count an effect's colours: "veldmark -NEWGAME" on the
// world our tools write, with the game's tick and the engine's clock stepped
// by 100 ms a frame from the land's first frame, and the visuals' random
// numbers a fixed sequence from then on, so the pictures are the same in
// every run (what the logo and loading screens drew before depends on how
// long they ran). The land's first frame steps by no time however long the
// loading took: the engine's clock starts well past the loading's last
// frame, as after a slow load.
//
// For each case in turn, once the test has chosen its target: when the
// spells of the case before have ended (or a wait has run out) a picture is
// read back, the case's miracle is cast, and a second picture is read back
// the case's turns later. Main (game) thread, like every observer call.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/core/state/gamestate.h"
#include "game/world/magic/spell.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/built_effects.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/game_boot/frame_readback.h"
#include "tests/game_boot/seeded_visuals.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/window/tw_win.h"

namespace testsupport {

inline uint32_t g_castPicturesTick = 100000;
inline uint32_t CastPicturesTick() { return g_castPicturesTick; }
inline int32_t g_castPicturesEngine = 0;
inline int32_t CastPicturesEngineClock() { return g_castPicturesEngine; }

class CastPictures : public FrameTestObserver {
 public:
  static constexpr int32_t kFirstTurn = 20;
  static constexpr int kSettleFrames = 3;
  // A case whose earlier spells do not end within this many turns goes on.
  static constexpr int32_t kMostWait = 400;
  static constexpr int32_t kSlowLoad = 5000;

  struct Pictures {
    std::vector<Rgb> before, after;
  };

  explicit CastPictures(int caseCount) : pictures(static_cast<std::size_t>(caseCount)) {}

  // The case's target chosen (asked each frame until it answers true).
  virtual bool Choose(GameState& state, int at) = 0;
  // Each frame once chosen: the target followed, the miracle cast when
  // `castNow`, the camera aimed.
  virtual void Frame(GameState& state, int at, bool castNow) = 0;
  virtual int32_t TurnsAfter(int at) const = 0;
  // Just before a picture is read back.
  virtual void Picturing(int /*at*/, bool /*after*/) {}

  void OnFrame(GGame& game) override {
    if (frames == 0) {
      g_castPicturesEngine = TW3DRender::EngineClock() + kSlowLoad;
      TW3DRender::SetClockSource(&CastPicturesEngineClock);
      SeededVisualsState() = 12345u;
    }
    g_castPicturesTick += 100;
    g_castPicturesEngine += 100;
    if (++frames > 30000) TWWin::RequestClose();  // never hang
    GameState& state = game.State();
    if (state.data.gameTurn < kFirstTurn || index >= Count()) return;
    if (!chosen) {
      if (!Choose(state, index)) return;
      chosen = true;
      waitFrom = state.data.gameTurn;
    }
    const bool castNow = stage == 1 && castTurn < 0;
    Frame(state, index, castNow);
    if (castNow) castTurn = state.data.gameTurn;
  }

  void OnFrameDrawn(GGame& game) override {
    if (firstFrameTime < 0) firstFrameTime = TW3DRender::FrameTime();
    if (!chosen || index >= Count()) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      index = Count();
      TWWin::RequestClose();
      return;
    }
    const int32_t turn = game.State().data.gameTurn;
    // The case before's spells end first (or the wait runs out).
    if (stage == 0 && Spell::Count() > 0 && turn < waitFrom + kMostWait) return;
    if (stage == 1) {
      if (castTurn < 0 || turn < castTurn + TurnsAfter(index)) return;
      stage = 2;
    }
    if (++settled < kSettleFrames) return;
    settled = 0;
    Picturing(index, stage != 0);
    Pictures& p = pictures[static_cast<std::size_t>(index)];
    device->ReadBackTarget();
    ReadBackFrame(stage == 0 ? &p.before : &p.after, &width, &height);
    if (stage == 0) {
      stage = 1;
      return;
    }
    // The next case.
    stage = 0;
    castTurn = -1;
    chosen = false;
    if (++index >= Count()) TWWin::RequestClose();
  }

  int Count() const { return static_cast<int>(pictures.size()); }

  // The pixels of `colour` within [x0, x1) x [y0, y1), clipped to the frame.
  template <class Colour>
  int CountIn(const std::vector<Rgb>& px, int x0, int y0, int x1, int y1, Colour colour) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
        n += colour(px[static_cast<std::size_t>(y) * width + x]) ? 1 : 0;
    return n;
  }

  // With VELDMARK_KEEP_SCREENSHOT set, the case's two pictures are written
  // beside its path as `<path>.<name>.before.ppm` and `.after.ppm`.
  void Keep(int at, const std::string& name) const {
    const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT");
    if (keep == nullptr) return;
    const Pictures& p = pictures[static_cast<std::size_t>(at)];
    WritePpm(std::string(keep) + "." + name + ".before.ppm", width, height, p.before);
    WritePpm(std::string(keep) + "." + name + ".after.ppm", width, height, p.after);
  }

  std::vector<Pictures> pictures;
  int index = 0;
  int frames = 0, width = 0, height = 0;
  int32_t firstFrameTime = -1;  // the land's first frame's time

 private:
  bool chosen = false;
  int32_t castTurn = -1, waitFrom = 0;
  int stage = 0, settled = 0;
};

// The drawn game run in a fresh working directory (named by `stem`, gone
// once the game has ended) on the default world with the build's effect
// files, `observer` watching it; fatal to the caller when wrapped in
// ASSERT_NO_FATAL_FAILURE.
inline void RunCastPictures(const char* stem, CastPictures* observer) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  WorkingDir work(stem);
  const WorldWriteResult written = WriteDefaultWorld(std::string(source) + "/data", work.Path().string());
  ASSERT_TRUE(written.Ok()) << written.errors.front();
  ASSERT_NO_FATAL_FAILURE(CopyBuiltEffects(work.Path()));
  SetGameObserver(observer);
  SetGameTickSource(&CastPicturesTick);
  SetRandomFloatSource(&SeededVisuals);
  WinMain(nullptr, nullptr, "veldmark -NEWGAME", 1, &GameMain);
  SetRandomFloatSource(nullptr);
  SetGameTickSource(nullptr);
  SetGameObserver(nullptr);
  TW3DRender::SetClockSource(nullptr);
  ASSERT_EQ(observer->index, observer->Count()) << "not every case drawn (" << observer->frames << " frames)";
}

}  // namespace testsupport
