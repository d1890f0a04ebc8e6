// Wide-text transport: carries UTF-16 player texts through 8-bit channels
// (multiplayer front end, chat, lobby lists). A text with any character
// above 255 travels as "[^]" followed by the base64 form of its UTF-16
// little-endian bytes, with '[' and ']' for digits 62 and 63 and '_' for
// padding; other texts travel as plain 8-bit text.
// Contract: main thread (results live in static buffers: each operation
// alternates between two, so a result stays valid until the second
// following call of the same operation). Local-only: texts shown to players,
// never game state. Incoming texts come from other machines and are checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kWideTransportMaxChars = 512;
inline constexpr int kWideTransportMaxDigits = 1368;
inline constexpr char kWideTransportMarker[] = "[^]";

// 1 when any character (up to the terminator) has a non-zero high byte.
int NeedsWideEncoding(const char16_t* text);
// 1 when the text begins with the marker.
int IsWideEncoded(const char* text);
// The marker and the digits. A text longer than 512 characters is cut to
// 512 in place (a terminator is written at position 512) first.
const char* EncodeWideText(char16_t* text);
// The wide text, or null when the text is not a well-formed encoding
// (no marker, a character outside the alphabet, misplaced padding, a digit
// count that is not a multiple of four, an odd byte count or more than 512
// characters).
const char16_t* DecodeWideText(const char* text);

// Group steps: 1 to 3 bytes into 4 digit values, and back.
void EncodeWideGroup(const uint8_t* bytes, int count, uint8_t values[4]);
void DecodeWideGroup(const uint8_t values[4], uint8_t bytes[3]);

// Any bytes as the same digits without the marker (the older lobby boxes'
// start record and character files travel so as chat text).
std::string ChatBase64Encode(const std::vector<uint8_t>& bytes);
// The bytes of such digits; false (nothing kept) for a character outside the
// alphabet, a digit after the padding, or a final group of one digit.
bool ChatBase64Decode(const std::string& text, std::vector<uint8_t>* bytes);
