/*
 * Formats printf-style text into the object's own fixed buffer. The variadic constructor and
 * SetString forward to SetStringV, which resets text, length and cut flag before formatting.
 */
#include "platform/twlog/tw_sprintf.h"

#include <cstdio>

TWSPrintf::TWSPrintf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  SetStringV(format, args);
  va_end(args);
}

const char* TWSPrintf::SetString(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  SetStringV(format, args);
  va_end(args);
  return Text;
}

const char* TWSPrintf::SetStringV(const char* format, std::va_list args) {
  Text[0] = '\0';
  Len = 0;
  Cut = false;
  if (format == nullptr) return Text;
  const int wanted = std::vsnprintf(Text, BufferSize, format, args);
  if (wanted < 0) {
    Text[0] = '\0';  // an encoding error: no text rather than a half one
    return Text;
  }
  // vsnprintf returns the length the full text needed: 2047 still fits, 2048 sets Cut and Len
  // stays 2047.
  Cut = static_cast<std::size_t>(wanted) > MaxLength;
  Len = Cut ? MaxLength : static_cast<std::size_t>(wanted);
  return Text;
}
