// A villager's own pop-up text: the label the player sees over the villager
// under the pointer while the game's pop-up text mode (the game flags' bit
// 0x200000, a key toggles it) is on: its special name when that may be
// shown, then its kind, age, life and what it is doing, one line each. A
// special villager shows its plain name label only when this text was not
// shown.
// Contract: main thread, the frame's display step. LOCAL ONLY: the label is
// drawn this frame and gone (the villager name labels); nothing is fed back.
#pragma once

#include <cstdint>

class Villager;

namespace VillagerPopup {

// The text's lines into `out` (at most `capacity` characters with its end);
// the number of characters written.
int32_t ComposeText(Villager& villager, char16_t* out, int32_t capacity);

// The label over the villager when the mode is on; true when one was shown.
bool Show(Villager* villager, bool popUpMode);

// The pointed thing's label this frame: the villager's pop-up text first,
// else a special villager's name label.
void ShowForPointed(Villager* villager, bool popUpMode);

}  // namespace VillagerPopup
