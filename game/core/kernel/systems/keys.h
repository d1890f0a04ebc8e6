// The key bindings' tables: the 256-entry key-character table the KEYCONFIG
// command looks its character up in (a key's set is its place in the table;
// null for none), the glyphs of the binding actions and the keys' names.
// Contract: main (game) thread. LOCAL. Headless the game state installs
// NoKeyTable (explicitly none).
#pragma once

#include <cstdint>

class KeyCharacterTable {
 public:
  virtual ~KeyCharacterTable() = default;

  virtual const char* CharacterTable() = 0;
  // The mouse-picture row of a binding action's glyph (the default glyph 0).
  virtual int32_t ActionGlyphRow(int32_t action) = 0;
  // A key's name (at most `size` - 1 characters), by the key bindings' rule.
  virtual void KeyName(int32_t key, char16_t* out, int size) = 0;
};
