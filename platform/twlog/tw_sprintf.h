// TWSPrintf: a printf-style formatted text of bounded length.
//
// Contract: a plain object, used by one thread at a time. The text holds at
// most TWSPrintf::MaxLength (2047) characters plus its terminator; longer
// results are cut there, never overflowing.
#pragma once

#include <cstdarg>
#include <cstddef>

class TWSPrintf {
 public:
  static constexpr std::size_t BufferSize = 2048;
  static constexpr std::size_t MaxLength = BufferSize - 1;

  TWSPrintf() { Text[0] = '\0'; }
  explicit TWSPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Re-formats the text; returns it.
  const char* SetString(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* SetStringV(const char* format, std::va_list args) __attribute__((format(printf, 2, 0)));

  const char* Get() const { return Text; }
  operator const char*() const { return Text; }
  std::size_t Length() const { return Len; }
  // True when the last format was cut at MaxLength.
  bool Truncated() const { return Cut; }

 private:
  char Text[BufferSize];
  std::size_t Len = 0;
  bool Cut = false;
};
