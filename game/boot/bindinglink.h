// The key bindings' link to this machine: the engine keyboard's keys, the
// clock, the system's key names, the game's texts and the front end's box
// that holds the input; and the frame's poll that hands the engine mouse's
// buttons and wheel to the bindings.
// Contract: main (game) thread; owned by the game object. Local-only: the
// bindings reach the world only through the commands their users send.
#pragma once

#include <cstdint>
#include <string>

#include "game/player/keybindings.h"

class TWMouse;

class GameBindingDevices final : public KeyBindingDevices {
 public:
  bool KeyDown(int32_t code) override;
  uint32_t Milliseconds() override;
  bool InputBlocked() override;
  std::u16string KeyName(int32_t code) override;
  std::u16string Text(int32_t number) override;
};

// Once a frame, first thing: the held buttons and the wheel's turns since the
// last poll into the bindings' mouse record, then `Refresh`.
void PollKeyBindings(KeyBindings& bindings, TWMouse& mouse);
