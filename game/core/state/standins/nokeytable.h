// NoKeyTable: the explicit "none" of KeyCharacterTable (game/core/kernel/systems/keys.h), the answers the
// game gives while the provider is not on this machine. The game state installs it.
// Contract: main (game) thread; the answers are local and feed nothing shared.
#pragma once

#include "game/core/kernel/systems/keys.h"

// None: no key-character table, every action's glyph row 0, key names letters, digits, a few words or "Key
// n". Replaced by: the key bindings' character table, glyphs and key names.
class NoKeyTable : public KeyCharacterTable {
 public:
  const char* CharacterTable() override { return nullptr; }
  int32_t ActionGlyphRow(int32_t /*action*/) override { return 0; }
  // Letters and digits name themselves, a few common keys have words, any
  // other key is named by its code.
  void KeyName(int32_t key, char16_t* out, int size) override;
};
