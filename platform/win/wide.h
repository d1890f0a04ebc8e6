// Wide (UTF-16, char16_t) text and code-page conversion.
//
// Contract: pure functions, any thread, no state. The game's narrow texts are
// in the ANSI code page, which is fixed here to Windows-1252; its five
// unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control
// characters of the same number, as Windows does, so every byte survives a
// round trip. Invalid UTF-8 (bad lead or continuation bytes, overlong forms,
// surrogates, values above U+10FFFF, a cut sequence) and unpaired UTF-16
// surrogates become U+FFFD; a character that Windows-1252 lacks becomes '?'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char16_t kReplacementChar = 0xFFFD;

std::size_t WideLength(const char16_t* text);
// Copies at most dstChars-1 units and always terminates when dstChars > 0.
// Returns the number of units copied (without the terminator).
std::size_t WideCopy(char16_t* dst, std::size_t dstChars, const char16_t* src);
// <0, 0, >0 by code-unit order, like strcmp.
int WideCompare(const char16_t* a, const char16_t* b);
int WideCompareN(const char16_t* a, const char16_t* b, std::size_t maxChars);

// UTF-8 <-> UTF-16. `valid`, when given, is set false when anything was replaced.
std::u16string Utf8ToUtf16(std::string_view text, bool* valid = nullptr);
std::string Utf16ToUtf8(std::u16string_view text, bool* valid = nullptr);

// Windows-1252 <-> UTF-16.
char16_t AnsiCharToWide(unsigned char c);
// '?' when the character has no Windows-1252 byte.
char WideCharToAnsi(char16_t c);
std::u16string AnsiToWide(std::string_view text);
std::string WideToAnsi(std::u16string_view text);

// Buffer forms (MultiByteToWideChar-like): convert up to the first NUL or
// `srcLen` units (npos: up to the NUL), write at most dstChars-1 units and a
// terminator, and return the units written (without the terminator).
std::size_t AnsiToWide(const char* src, std::size_t srcLen, char16_t* dst, std::size_t dstChars);
std::size_t WideToAnsi(const char16_t* src, std::size_t srcLen, char* dst, std::size_t dstChars);

}  // namespace platform
