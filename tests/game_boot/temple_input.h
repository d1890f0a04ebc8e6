// The temple's rooms driven as a player drives them: the pointer moved,
// pressed and released and keys struck or held through the window's own
// event queue (the platform layer's injected events), one step a frame,
// for the drawn-game tests inside the temple. Points are the screen's
// pixels (the back surface's, as the engine camera projects onto); the
// window's own pixels are learnt from where the pointer is seen to land.
// Main (game) thread, from an observer's frame hooks.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/temple/templesubmeshes.h"
#include "platform/win/window.h"
#include "tw3dlib/camera/camera.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

namespace testsupport {

class TempleInput {
 public:
  // Each call is one frame's step of the named gesture; true once it is
  // done (the next call starts a new one).

  // The pointer onto (x, y), no button.
  bool MoveTo(int32_t x, int32_t y) {
    if (step_ == 0) BeginMove(x, y);
    if (!Arrived()) return false;
    step_ = 0;
    return true;
  }

  // A press and release at (x, y), the pointer first moved there.
  bool Click(int32_t x, int32_t y) {
    switch (step_) {
      case 0:
        BeginMove(x, y);
        return false;
      case 1:
        if (!Arrived()) return false;
        platform::WindowInjectMouseButton(1, true, 1);
        wait_ = 2, step_ = 2;
        return false;
      case 2:
        if (--wait_ > 0) return false;
        platform::WindowInjectMouseButton(1, false, 1);
        wait_ = 3, step_ = 3;
        return false;
      default:
        if (--wait_ > 0) return false;
        step_ = 0;
        return true;
    }
  }

  // A key struck: its scan code down one frame and up the next.
  bool Key(unsigned scanCode) {
    switch (step_) {
      case 0:
        platform::WindowInjectKey(scanCode, true, false);
        step_ = 1;
        return false;
      case 1:
        platform::WindowInjectKey(scanCode, false, false);
        wait_ = 2, step_ = 2;
        return false;
      default:
        if (--wait_ > 0) return false;
        step_ = 0;
        return true;
    }
  }

  // A key held down for `frames` frames and let go.
  bool Hold(unsigned scanCode, int32_t frames) {
    switch (step_) {
      case 0:
        platform::WindowInjectKey(scanCode, true, false);
        wait_ = frames, step_ = 1;
        return false;
      case 1:
        if (--wait_ > 0) return false;
        platform::WindowInjectKey(scanCode, false, false);
        wait_ = 2, step_ = 2;
        return false;
      default:
        if (--wait_ > 0) return false;
        step_ = 0;
        return true;
    }
  }

  // Where a point of the room's sub-mesh `name` shows on the screen: its
  // box's middle, or `up` of the way from its box's bottom to its top
  // (0.5 the middle); false when it has no such sub-mesh or the camera
  // does not see it.
  static bool OnScreen(const TempleSubMeshTable& table, const std::string& name, int32_t* x, int32_t* y,
                       float up = 0.5f) {
    const TempleSubMeshEntry* e = table.Find(table.IndexOf(name));
    if (e == nullptr) return false;
    TW3DVector c = e->BoxCentre();
    c.y = e->boxMin.y + (e->boxMax.y - e->boxMin.y) * up;
    e->matrix.TransformPoint(c);
    float fx = 0, fy = 0, depth = 0;
    if (TW3DCamera::ProjectToScreenF(c, &fx, &fy, &depth) != 2) return false;
    *x = static_cast<int32_t>(std::lround(fx)), *y = static_cast<int32_t>(std::lround(fy));
    return true;
  }

  // One frame's step of turning the room's view by the left arrow key
  // until a point of sub-mesh `name` shows inside the screen's middle
  // three fifths across and clear of its top and bottom edges: true once
  // it does, with the point. From a room's middle the camera sees the
  // controls round the wall low on the screen, so the lowest of the box's
  // middle, upper and top points well inside is taken. `turns` counts the
  // turns made.
  bool TurnUntilSeen(const TempleSubMeshTable& table, const std::string& name, int32_t width, int32_t height,
                     int32_t* x, int32_t* y, int* turns) {
    if (!turning_) {
      for (const float up : {0.5f, 0.7f, 0.85f})
        if (OnScreen(table, name, x, y, up) && *x > width / 5 && *x < width * 4 / 5 && *y > 20 && *y < height - 20)
          return true;
      turning_ = true;
      ++*turns;
    }
    if (Hold(kLeftArrow, 3)) turning_ = false;
    return false;
  }

  // A gesture under way goes on to its end.
  bool Busy() const { return step_ != 0; }

  static constexpr unsigned kEscape = 0x01;
  // The left arrow, bound to turning a room's view left.
  static constexpr unsigned kLeftArrow = 0xCB;

 private:
  void BeginMove(int32_t x, int32_t y) {
    targetX_ = x, targetY_ = y;
    moves_ = 0;
    Inject(x, y);
    step_ = 1;
  }
  // True once the pointer is seen at the target (or has been moved there
  // five times: the gesture goes on whatever it reads).
  bool Arrived() {
    const TWMouse& mouse = TWWin::Mouse();
    ++waited_;
    if ((mouse.X == fromX_ && mouse.Y == fromY_ && waited_ < 20) || waited_ < 2) return false;
    if ((std::abs(mouse.X - targetX_) <= 1 && std::abs(mouse.Y - targetY_) <= 1) || moves_ >= 5) return true;
    // The window's pixels against the screen's, from where the last move
    // landed (a pointer not yet seen in the window reads 0).
    ++moves_;
    if (mouse.X > 0 && mouse.Y > 0) {
      ratioX_ = static_cast<float>(windowX_) / static_cast<float>(mouse.X);
      ratioY_ = static_cast<float>(windowY_) / static_cast<float>(mouse.Y);
    }
    Inject(targetX_, targetY_);
    return false;
  }
  void Inject(int32_t x, int32_t y) {
    windowX_ = static_cast<int32_t>(static_cast<float>(x) * ratioX_ + 0.5f);
    windowY_ = static_cast<int32_t>(static_cast<float>(y) * ratioY_ + 0.5f);
    fromX_ = TWWin::Mouse().X, fromY_ = TWWin::Mouse().Y;
    platform::WindowInjectMouseMove(windowX_, windowY_, 0, 0);
    waited_ = 0;
  }

  bool turning_ = false;
  int step_ = 0, wait_ = 0, moves_ = 0, waited_ = 0;
  int32_t targetX_ = 0, targetY_ = 0, windowX_ = 0, windowY_ = 0, fromX_ = 0, fromY_ = 0;
  float ratioX_ = 1.0f, ratioY_ = 1.0f;
};

}  // namespace testsupport
