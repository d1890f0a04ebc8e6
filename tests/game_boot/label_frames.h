// The drawn game's labels over a villager, shared by the label tests: after
// 20 turns the clock stops, the camera looks at an adult of player one's
// village with the pointer on it, and two pictures of the same moment are
// read back, the first with a switch on (the game's pop-up mode, or this
// machine's developer switch for the villagers' bubbles), the second with it
// off.
#pragma once

#include <algorithm>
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
#include "game/control/interfacecontroller.h"
#include "game/world/people/specialvillager.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/closeup_frames.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace labelframes {

inline uint32_t g_now = 100000;
inline uint32_t FakeTick() { return g_now; }

constexpr int32_t kTurns = 20;
constexpr int kSettleFrames = 4;

inline int Luma(const Rgb& c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

class LabelFrames : public testsupport::FrameTestObserver {
 public:
  void OnFrame(GGame& game) override {
    if (!frozen) g_now += 100;
    if (++frames > 5000) TWWin::RequestClose();  // never hang
    if (game.State().data.gameTurn < kTurns) return;
    if (watched == nullptr) {
      for (Town* t : game.State().people.towns)
        if (t->OwnerNumber() == 0)
          for (Villager* v : t->Villagers())
            if (watched == nullptr && v->IsChild() == 0 && dynamic_cast<SpecialVillager*>(v) == nullptr &&
                (v->villagerFlags & kVillagerInsideHome) == 0 && v->IsActive() != 0)
              watched = v;
      if (watched == nullptr) return;
      frozen = true;
    }
    watched->position.ToWorld(&at);
    const TW3DVector look{at.x, at.y + 1.0f, at.z};
    const TW3DVector eye{at.x + 4.0f, at.y + 6.0f, at.z - 14.0f};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
    // The pointer on the villager's body; the mode by the phase.
    int32_t x = 0, y = 0;
    float depth = 0.0f;
    if (TW3DCamera::ProjectToScreen({at.x, at.y + 0.8f, at.z}, &x, &y, &depth) != 0)
      TWWin::Mouse().SetPosition(x, y);
    // The first picture's switch by the phase.
    switch (mode) {
      case Mode::kPopUp:
        if (phase == 0) game.State().flags |= kGameFlag200000;
        else game.State().flags &= ~kGameFlag200000;
        break;
      case Mode::kBubble:
        if (phase == 0) game.debugFlags |= GGame::kDebugVillagerInfo;
        else game.debugFlags &= ~GGame::kDebugVillagerInfo;
        break;
      case Mode::kCarry:
        watched->carryLook = static_cast<uint8_t>(phase == 0 ? carryLook : 1);
        break;
    }
  }

  void OnFrameDrawn(GGame& game) override {
    if (phase == 2 || watched == nullptr) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      phase = 2;
      TWWin::RequestClose();
      return;
    }
    if (++settled < kSettleFrames) return;
    settled = 0;
    if (InterfaceController* local = game.GetLocalController()) picked[phase] = local->Pick().target;
    int32_t x = 0, y = 0;
    float depth = 0.0f;
    TW3DCamera::ProjectToScreen({at.x, at.y + 1.75f, at.z}, &x, &y, &depth);
    anchorX = x;
    anchorY = y;
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    width = back->Width();
    height = back->Height();
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    std::vector<Rgb>& out = pictures[phase];
    out.resize(static_cast<std::size_t>(width) * height);
    for (int yy = 0; yy < height; ++yy) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<std::size_t>(yy) * back->PitchBytes());
      for (int xx = 0; xx < width; ++xx) out[static_cast<std::size_t>(yy) * width + xx] = Widen565(row[xx]);
    }
    if (++phase == 2) TWWin::RequestClose();
  }

  int frames = 0, phase = 0, settled = 0, width = 0, height = 0;
  bool frozen = false;
  // What the first picture has on: the game's pop-up mode, this machine's
  // developer switch for the villagers' bubbles, or a carry look (the second
  // picture carries nothing).
  enum class Mode { kPopUp, kBubble, kCarry };
  Mode mode = Mode::kPopUp;
  uint8_t carryLook = 0;
  Villager* watched = nullptr;
  Object* picked[2] = {};
  TW3DVector at{0.0f, 0.0f, 0.0f};
  int32_t anchorX = 0, anchorY = 0;
  std::vector<Rgb> pictures[2];
};

// Pixels of the box whose brightness differs by more than 40 between the two
// pictures.
inline long Changed(const LabelFrames& shot, int left, int top, int right, int bottom) {
  long n = 0;
  for (int y = std::max(0, top); y < std::min(shot.height, bottom); ++y)
    for (int x = std::max(0, left); x < std::min(shot.width, right); ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * shot.width + x;
      n += std::abs(Luma(shot.pictures[0][i]) - Luma(shot.pictures[1][i])) > 40 ? 1 : 0;
    }
  return n;
}

}  // namespace labelframes
