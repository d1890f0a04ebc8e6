// The older lobby boxes' texts: the 8-bit chat channel carries a player's
// UTF-16 text through the wide-text transport, and the boxes fill their
// text-table entries with numbers.
//
// Contract: main thread. Local-only: texts shown to players, never game
// state. Incoming texts come from other machines; a malformed encoding
// reads as an empty text.
#pragma once

#include <cstdint>
#include <string>

namespace lobbyboxtext {

// Each 8-bit character as its own UTF-16 character.
std::u16string Widen(const std::string& s);
// A text for the channel: encoded when a character needs more than 8 bits.
std::string Outgoing(const std::u16string& text);
// A text from the channel, decoded when it carries the wide-text marker.
std::u16string Incoming(const std::string& text);
// A text-table entry with its first "%d" filled.
std::u16string FillNumber(int32_t number, int64_t value);

}  // namespace lobbyboxtext
