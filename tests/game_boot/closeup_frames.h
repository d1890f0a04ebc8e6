// The drawn game's frames looked at close over one living thing: after the
// given turns the camera sits over the thing each frame, the turns stop (the
// clock is frozen) and two pictures of the same moment are read back, one as
// the game draws it and one with the things' display pass switched off.
// A test names the thing to watch (Choose) and where the camera looks from.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "game/boot/game.h"
#include "game/camera/gcamera.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/display/worldpass.h"
#include "game/world/things/living.h"
#include "platform/d3d/d3d.h"
#include "tests/game_boot/frame_colour.h"
#include "tests/support/frame_test_observer.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace testsupport {

// The game's clock while the frames run: a turn a frame until the pictures.
inline uint32_t& CloseUpClock() {
  static uint32_t now = 100000;
  return now;
}
inline uint32_t CloseUpTick() { return CloseUpClock(); }

class CloseUpFrames : public testsupport::FrameTestObserver {
 public:
  // The camera looks at the thing `lookUp` above its feet from `eye` away.
  CloseUpFrames(int32_t turns, float lookUp, const TW3DVector& eye) : turns_(turns), lookUp_(lookUp), eye_(eye) {}

  // The thing to watch once the turns have run (null: none yet); sets
  // townNumber.
  virtual Living* Choose(GGame& game) = 0;

  void OnFrame(GGame& game) override {
    if (!frozen) CloseUpClock() += 100;
    ++frames;
    if (frames > 5000) TWWin::RequestClose();  // never hang
    if (game.State().data.gameTurn < turns_) return;
    if (watched == nullptr) {
      watched = Choose(game);
      if (watched == nullptr) return;
    }
    TW3DVector at;
    watched->position.ToWorld(&at);
    const TW3DVector look{at.x, at.y + lookUp_, at.z};
    const TW3DVector eye{at.x + eye_.x, at.y + eye_.y, at.z + eye_.z};
    if (GCamera* camera = TheCamera()) camera->SetPositionFromScript(eye, look);
    else TW3DCamera::SetLookAt(eye, look);
  }
  void OnFrameDrawn(GGame& game) override {
    if (phase == 2 || watched == nullptr || game.State().data.gameTurn < turns_) return;
    platform::d3d::Device* device = TW3DRender::Device();
    if (device == nullptr) {
      phase = 2;
      TWWin::RequestClose();
      return;
    }
    frozen = true;
    // The frames after the camera's move are the first drawn from the new view.
    if (settle > 0) {
      --settle;
      return;
    }
    device->ReadBackTarget();
    const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
    width = back->Width();
    height = back->Height();
    const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
    std::vector<uint16_t>& out = phase == 0 ? with : without;
    out.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<std::size_t>(y) * back->PitchBytes());
      for (int x = 0; x < width; ++x) out[static_cast<std::size_t>(y) * width + x] = row[x];
    }
    if (phase == 0) {
      turn = game.State().data.gameTurn;
      Landscape::SetObjectDisplayUpdate(nullptr);
      settle = 2;
    } else {
      Landscape::SetObjectDisplayUpdate(&ObjectDisplay::Update);
    }
    if (++phase == 2) TWWin::RequestClose();
  }

  int frames = 0, phase = 0, settle = 3;
  bool frozen = false;
  int32_t turn = 0, townNumber = -1;
  Living* watched = nullptr;
  int width = 0, height = 0;
  std::vector<uint16_t> with, without;

 private:
  int32_t turns_;
  float lookUp_;
  TW3DVector eye_;
};


}  // namespace testsupport
