// The key bindings' 256-entry key-character table the KEYCONFIG command
// looks its character up in (a key's set is its place in the table); null
// for none.
// Contract: main (game) thread. LOCAL. Headless the game state installs
// NoKeyTable (explicitly none).
#pragma once

#include <cstdint>

class KeyCharacterTable {
 public:
  virtual ~KeyCharacterTable() = default;

  virtual const char* CharacterTable() = 0;
};
