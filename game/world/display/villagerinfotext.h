// A villager's developer bubble: over each drawn villager while this
// machine's developer switch for it is on (the drawn game's debug flags' bit
// 0x200000, apart from the game flags' pop-up mode), its
// special name, its state's name, its age, life and hunger, and whether it
// is tired or glowing, in its town owner's colour (white without one).
// Contract: main thread, inside the frame's display pass. LOCAL: the label
// lives for this frame (the villager name labels); nothing is fed back.
#pragma once

#include <cstdint>
#include <string>

class Villager;

namespace VillagerInfoText {

// What the bubble says of one villager.
struct Facts {
  std::u16string specialName;  // empty: none shown
  std::u16string stateName;    // the state's text, else its row's own name
  bool stateNameIsText = false;  // stateName came from the language text table
  uint32_t age = 0;
  float life = 0.0f;    // 0..1
  float hunger = 0.0f;  // 0..1
  bool tired = false;
  bool glowing = false;
};
// The language texts it is laid with, by number (empty when missing).
using TextLookup = std::u16string (*)(int32_t number);

// The bubble's text. A state named by the text table: the name, then the
// labelled age, life and hunger (texts 6113, 6111, 6112) and the tired and
// glowing marks (6115, 6114). Otherwise the row's name, then text 6709 with
// the age and the life and hunger in per cent, then " P" (tired) and " S"
// (glowing). Text 6709 is read as a pattern of its own: "%d" takes the age,
// each "%.0f" the next per cent, "%%" a per cent sign; nothing else in it is
// a directive (the text table is data, never a format string).
std::u16string Compose(const Facts& facts, TextLookup text);
// The pattern of text 6709 filled with the age and two per cents.
std::u16string FillPattern(const std::u16string& pattern, uint32_t age, float first, float second);
// The facts of a villager as the game keeps them.
Facts FactsOf(Villager& villager);
// Shows the bubble 1.75 over the villager's drawn place (its map place
// without a display object) when `shown`; true when a label was made.
bool Show(Villager* villager, bool shown, TextLookup text);

}  // namespace VillagerInfoText
