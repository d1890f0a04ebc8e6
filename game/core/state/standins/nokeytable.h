// NoKeyTable: the explicit "none" of KeyCharacterTable (game/core/kernel/systems/keys.h), the answers the
// game gives while the provider is not on this machine. The game state installs it.
// Contract: main (game) thread; the answers are local and feed nothing shared.
#pragma once

#include "game/core/kernel/systems/keys.h"

// None: no key-character table. Replaced by: the key bindings' character table.
class NoKeyTable : public KeyCharacterTable {
 public:
  const char* CharacterTable() override { return nullptr; }
};
