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
// the case's turns later. A case that asks for held pictures has, at each of
// those two moments, the game held still (the clocks stopped and the game
// paused, so no turn runs, not even one the game is behind by, and nothing
// moves) and three more pictures read back: the frame as it is, then without
// the effects of the spells cast since the case's first picture, then as it
// is again. What an effect too faint to tell by its colour adds to the frame
// is the difference of the first two; the first and third show the held
// frame's own change. Main (game) thread, like every observer call.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/gamemain.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/particledisplay.h"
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

// The game's particle drawing with the effects of the spells not in `kept`
// left out (the frame's other drawing passes through).
class SpellEffectsLeftOut : public ParticleDisplay {
 public:
  SpellEffectsLeftOut(ParticleDisplay& drawing, const std::vector<const Spell*>& kept) : drawing_(drawing) {
    for (Spell* s = Spell::First(); s != nullptr; s = s->Next())
      if (s->effect != nullptr && std::find(kept.begin(), kept.end(), s) == kept.end()) out_.push_back(s->effect);
  }
  bool DrawPosition(GameThing* effect, TW3DVector* out) override { return drawing_.DrawPosition(effect, out); }
  void DrawEffect(GameThing* effect, const TW3DVector& at) override {
    if (std::find(out_.begin(), out_.end(), effect) == out_.end()) drawing_.DrawEffect(effect, at);
  }
  void DrawStretchLink(const TW3DVector& start, const TW3DVector& hand, uint32_t colour, float strength) override {
    drawing_.DrawStretchLink(start, hand, colour, strength);
  }
  HandEffects* CreateHandEffects() override { return drawing_.CreateHandEffects(); }
  RZPSysInterface* CreateHandEffect(int32_t number, const TW3DVector& at) override {
    return drawing_.CreateHandEffect(number, at);
  }
  int LeftOut() const { return static_cast<int>(out_.size()); }

 private:
  ParticleDisplay& drawing_;
  std::vector<GameThing*> out_;
};

class CastPictures : public FrameTestObserver {
 public:
  static constexpr int32_t kFirstTurn = 20;
  static constexpr int kSettleFrames = 3;
  // A case whose earlier spells do not end within this many turns goes on.
  static constexpr int32_t kMostWait = 400;
  static constexpr int32_t kSlowLoad = 5000;

  // The pictures of one moment held still (empty unless the case asks).
  struct Held {
    std::vector<Rgb> lit, bare,
        again;        // as it is, its spells' effects left out, as it is again
    int leftOut = 0;  // effects left out of `bare`
  };
  struct Pictures {
    std::vector<Rgb> before, after;
    Held held[2];  // at the first and at the second picture's moment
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
  // Whether the case's two moments are held for more pictures.
  virtual bool Holds(int /*at*/) const { return false; }

  void OnFrame(GGame& game) override {
    if (frames == 0) {
      g_castPicturesEngine = TW3DRender::EngineClock() + kSlowLoad;
      TW3DRender::SetClockSource(&CastPicturesEngineClock);
      SeededVisualsState() = 12345u;
    }
    if (holding == 0) {
      g_castPicturesTick += 100;
      g_castPicturesEngine += 100;
    }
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
    if (holding != 0) {
      HeldFrame(game, device);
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
      kept.clear();
      for (Spell* s = Spell::First(); s != nullptr; s = s->Next()) kept.push_back(s);
    }
    if (Holds(index)) {
      holding = stage == 0 ? 1 : 2;
      heldStep = 0;
      pausedBefore = game.State().IsPaused();
      game.State().flags |= kGamePaused;
      return;
    }
    if (stage == 0) {
      stage = 1;
      return;
    }
    NextCase();
  }

  int Count() const { return static_cast<int>(pictures.size()); }

  // The pixels of `colour` within [x0, x1) x [y0, y1), clipped to the frame.
  template <class Colour>
  int CountIn(const std::vector<Rgb>& px, int x0, int y0, int x1, int y1, Colour colour) const {
    return CountAt(x0, y0, x1, y1, [&](std::size_t i) { return colour(px[i]); });
  }
  // The pixels within the box for which `counts` answers true, given each
  // pixel's index in the frame.
  template <class Counts>
  int CountAt(int x0, int y0, int x1, int y1, Counts counts) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
        n += counts(static_cast<std::size_t>(y) * width + x) ? 1 : 0;
    return n;
  }

  // With VELDMARK_KEEP_SCREENSHOT set, the case's two pictures are written
  // beside its path as `<path>.<name>.before.ppm` and `.after.ppm` (and the
  // held ones as `.before.held.ppm`, `.before.bare.ppm`, `.after.held.ppm`
  // and `.after.bare.ppm`).
  void Keep(int at, const std::string& name) const {
    const char* keep = std::getenv("VELDMARK_KEEP_SCREENSHOT");
    if (keep == nullptr) return;
    const Pictures& p = pictures[static_cast<std::size_t>(at)];
    WritePpm(std::string(keep) + "." + name + ".before.ppm", width, height, p.before);
    WritePpm(std::string(keep) + "." + name + ".after.ppm", width, height, p.after);
    for (int k = 0; k < 2; ++k) {
      if (p.held[k].lit.empty()) continue;
      const std::string moment = std::string(keep) + "." + name + (k == 0 ? ".before" : ".after");
      WritePpm(moment + ".held.ppm", width, height, p.held[k].lit);
      WritePpm(moment + ".bare.ppm", width, height, p.held[k].bare);
    }
  }

  std::vector<Pictures> pictures;
  int index = 0;
  int frames = 0, width = 0, height = 0;
  int32_t firstFrameTime = -1;  // the land's first frame's time

 private:
  void NextCase() {
    stage = 0;
    castTurn = -1;
    chosen = false;
    if (++index >= Count()) TWWin::RequestClose();
  }
  // A frame of the held moment: the three pictures, each once the frame has
  // settled; the effects left out only for the second.
  void HeldFrame(GGame& game, platform::d3d::Device* device) {
    if (++settled < kSettleFrames) return;
    settled = 0;
    Held& h = pictures[static_cast<std::size_t>(index)].held[holding - 1];
    GameContext& context = game.State().Context();
    device->ReadBackTarget();
    if (heldStep == 0) {
      ReadBackFrame(&h.lit, &width, &height);
      leftOut = std::make_unique<SpellEffectsLeftOut>(context.ParticleDrawing(), kept);
      h.leftOut = leftOut->LeftOut();
      drawing = context.Install(leftOut.get());
    } else if (heldStep == 1) {
      ReadBackFrame(&h.bare, &width, &height);
      context.Install(drawing);
      leftOut.reset();
    } else {
      ReadBackFrame(&h.again, &width, &height);
      if (!pausedBefore) game.State().flags &= ~kGamePaused;
      const int was = holding;
      holding = 0;
      if (was == 1)
        stage = 1;
      else
        NextCase();
      return;
    }
    ++heldStep;
  }

  bool chosen = false;
  int32_t castTurn = -1, waitFrom = 0;
  int stage = 0, settled = 0;
  int holding = 0, heldStep = 0;
  bool pausedBefore = false;       // holding: 1, 2 while the first or second moment is held
  std::vector<const Spell*> kept;  // the spells running at the case's first picture
  std::unique_ptr<SpellEffectsLeftOut> leftOut;
  ParticleDisplay* drawing = nullptr;  // the game's own, while effects are left out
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
