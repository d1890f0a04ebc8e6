/*
 * Answers the key bindings' questions from the engine keyboard, the platform clock and key names,
 * the game's texts and the message box, and hands them the mouse once a frame. The poll fills the
 * mouse record before it calls `Refresh`, so the refresh sees this frame's buttons and wheel.
 */
#include "game/boot/bindinglink.h"

#include "game/boot/standin/frontend.h"
#include "game/boot/texttable.h"
#include "game/core/command/inputhooks.h"
#include "platform/win/clock.h"
#include "platform/win/keynames.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"

bool GameBindingDevices::KeyDown(int32_t code) {
  // Codes outside 1 to 255 read as not held and never index the key table.
  return code > 0 && code < 256 && TWWin::Keyboard().Keys[code] != 0;
}

uint32_t GameBindingDevices::Milliseconds() { return platform::GetTickCount(); }

bool GameBindingDevices::InputBlocked() { return TheGameMessageBox().shown; }

std::u16string GameBindingDevices::KeyName(int32_t code) { return platform::KeyNameText(code); }

std::u16string GameBindingDevices::Text(int32_t number) { return GameText(number); }

void PollKeyBindings(KeyBindings& bindings, TWMouse& mouse) {
  {
    // The lock covers only the copying of the mouse's fields and is released before `Refresh`
    // runs.
    platform::CriticalSectionLock lock(mouse.Lock());
    bindings.mouse.held = static_cast<uint8_t>(mouse.Buttons & (TWMouseLeftDown | TWMouseRightDown | TWMouseMiddleDown));
    bindings.mouse.hasWheel = mouse.WheelFlag != 0;
  }
  InputHookState& hooks = TheInputHookState();
  // The turns the bindings did not take last frame are dropped: a notch
  // belongs to the frame it came in.
  bindings.mouse.wheelAccumulator = hooks.wheelSum;
  hooks.wheelSum = 0;
  bindings.Refresh();
}
