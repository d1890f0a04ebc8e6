/*
 * Converts lobby text between UTF-16 and the 8-bit chat channel, and puts numbers into text-table
 * entries.
 */
#include "game/boot/lobbyboxtext.h"

#include "game/core/local/widetext.h"
#include "game/boot/texttable.h"
#include "platform/win/wide.h"

namespace lobbyboxtext {

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string Outgoing(const std::u16string& text) {
  if (NeedsWideEncoding(text.c_str()) != 0) {
    // The encoder is handed a writable buffer, so it works on a copy of the caller's text.
    std::u16string copy = text;
    return EncodeWideText(copy.data());
  }
  return platform::WideToAnsi(text);
}

std::u16string Incoming(const std::string& text) {
  if (IsWideEncoded(text.c_str()) != 0) {
    const char16_t* wide = DecodeWideText(text.c_str());
    return wide != nullptr ? std::u16string(wide) : std::u16string();
  }
  return Widen(text);
}

std::u16string FillNumber(int32_t number, int64_t value) {
  std::u16string text = GameText(number);
  const size_t at = text.find(u"%d");
  // Replaces just the marker's two characters: "%d maps" with 12 gives "12 maps". An entry without
  // a marker returns unchanged.
  if (at != std::u16string::npos) text.replace(at, 2, Widen(std::to_string(value)));
  return text;
}

}  // namespace lobbyboxtext
