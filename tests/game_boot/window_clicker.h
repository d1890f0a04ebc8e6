// Clicks on the drawn game's boxes through the real window's event queue,
// one step a frame, for the frame tests that drive the front end.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "game/frontend/setupcontrol.h"
#include "game/frontend/setuptoolkit.h"
#include "platform/win/window.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

// Clicks a control of the current box: the pointer is moved onto its middle
// (by the ratio the window's pixels came out at the last move, again until
// it is there), pressed, released.
class Clicker {
 public:
  // True once the click is done.
  bool Click(int32_t layoutX, int32_t layoutY) {
    switch (step_) {
      case 0:
        targetX_ = layoutX, targetY_ = layoutY;
        LayoutToScreenPoint(&targetX_, &targetY_);
        Move(static_cast<int32_t>(static_cast<float>(targetX_) * ratioX_ + 0.5f),
             static_cast<int32_t>(static_cast<float>(targetY_) * ratioY_ + 0.5f));
        moves_ = 0;
        step_ = 1;
        return false;
      case 1: {
        const TWMouse& mouse = TWWin::Mouse();
        // Judged once the move is seen (or has been waited for long enough).
        ++waited_;
        if ((mouse.X == fromX_ && mouse.Y == fromY_ && waited_ < 20) || waited_ < 2) return false;
        if ((std::abs(mouse.X - targetX_) <= 2 && std::abs(mouse.Y - targetY_) <= 2) || moves_ >= 5) {
          platform::WindowInjectMouseButton(1, true, 1);
          wait_ = 2;
          step_ = 2;
        } else {
          // A pointer not yet seen in the window (at 0) is moved again as it
          // was: the click goes on after five moves whatever it reads.
          ++moves_;
          if (mouse.X > 0 && mouse.Y > 0) {
            ratioX_ = static_cast<float>(windowX_) / static_cast<float>(mouse.X);
            ratioY_ = static_cast<float>(windowY_) / static_cast<float>(mouse.Y);
          }
          Move(static_cast<int32_t>(static_cast<float>(targetX_) * ratioX_ + 0.5f),
               static_cast<int32_t>(static_cast<float>(targetY_) * ratioY_ + 0.5f));
        }
        return false;
      }
      case 2:
        if (--wait_ > 0) return false;
        platform::WindowInjectMouseButton(1, false, 1);
        wait_ = 3;
        step_ = 3;
        return false;
      default:
        if (--wait_ > 0) return false;
        step_ = 0;
        return true;
    }
  }
  bool ClickControl(const SetupControl* c) { return Click((c->x0 + c->x1) / 2, (c->y0 + c->y1) / 2); }
  // A click under way goes on even once its box has gone.
  bool Busy() const { return step_ != 0; }

 private:
  void Move(int32_t x, int32_t y) {
    windowX_ = x, windowY_ = y;
    fromX_ = TWWin::Mouse().X, fromY_ = TWWin::Mouse().Y;
    platform::WindowInjectMouseMove(windowX_, windowY_, 0, 0);
    waited_ = 0;
  }
  int step_ = 0, wait_ = 0, moves_ = 0, waited_ = 0;
  int32_t targetX_ = 0, targetY_ = 0, windowX_ = 0, windowY_ = 0, fromX_ = 0, fromY_ = 0;
  float ratioX_ = 1.0f, ratioY_ = 1.0f;
};
