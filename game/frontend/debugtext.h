// DebugText: the diagnostic pages modules print formatted lines into: 12
// pages of 60 lines of 256 bytes, each page printed to only while it is
// enabled. Every page starts disabled and nothing in the game enables one,
// so lines are dropped unless a developer turns a page on; the game empties
// every page at the start of each turn.
//
// Contract: main thread; one object per game (the game owns it). LOCAL-only:
// lines are never read by game state.
#pragma once

#include <cstdarg>
#include <cstdint>

class DebugText {
 public:
  static constexpr int32_t kPages = 12;
  static constexpr int32_t kLines = 60;
  static constexpr int32_t kLineBytes = 256;

  DebugText();

  // Page 0, when enabled.
  int32_t Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The page number is taken modulo 65536; a disabled page (or one past the
  // last) prints nothing and the page number is returned.
  int32_t PrintOnPage(int32_t page, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Into the first free line: the formatted length, or 60 when the page is full.
  int32_t VPrintOnPage(int32_t page, const char* format, va_list arguments) __attribute__((format(printf, 3, 0)));
  // -1: every line of every page; 0..59: that line of page 0.
  void Clear(int32_t line);

  void Enable(int32_t page, bool on);
  bool Enabled(int32_t page) const;
  const char* Line(int32_t page, int32_t line) const;

 private:
  char lines_[kPages][kLines][kLineBytes] = {};
  int32_t enabled_[kPages] = {};
};
