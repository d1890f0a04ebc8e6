/*
 * Stores printf-style lines in fixed slots per page, where a zero first byte marks a slot as free.
 * Both variadic prints test the page's enable flag first and then hand over to VPrintOnPage, which
 * fills the first free slot and does not test the flag itself.
 */
#include "game/frontend/debugtext.h"

#include <cstdio>
#include <cstring>

DebugText::DebugText() = default;

int32_t DebugText::Print(const char* format, ...) {
  if (!Enabled(0)) return 0;
  va_list args;
  va_start(args, format);
  const int32_t n = VPrintOnPage(0, format, args);
  va_end(args);
  return n;
}

int32_t DebugText::PrintOnPage(int32_t page, const char* format, ...) {
  // The unsigned step makes a negative page wrap: -1 becomes 65535, which Enabled refuses and
  // which is then returned.
  page = static_cast<int32_t>(static_cast<uint32_t>(page) % 65536u);
  if (!Enabled(page)) return page;
  va_list args;
  va_start(args, format);
  const int32_t n = VPrintOnPage(page, format, args);
  va_end(args);
  return n;
}

int32_t DebugText::VPrintOnPage(int32_t page, const char* format, va_list arguments) {
  if (page < 0 || page >= kPages) return page;
  for (auto& line : lines_[page]) {
    if (line[0] != 0) continue;
    const int n = std::vsnprintf(line, kLineBytes, format, arguments);
    // An empty text leaves the line free; an over-long one is cut (the
    // length reported is what the line holds).
    return n < 0 ? 0 : (n < kLineBytes ? n : kLineBytes - 1);
  }
  return kLines;
}

void DebugText::Clear(int32_t line) {
  if (line == -1) {
    std::memset(lines_, 0, sizeof lines_);
  } else if (line >= 0 && line < kLines) {
    // Zeroing the first byte is enough to free the line, since the search for a free slot looks at
    // nothing else.
    lines_[0][line][0] = 0;
  }
}

void DebugText::Enable(int32_t page, bool on) {
  if (page >= 0 && page < kPages) enabled_[page] = on ? 1 : 0;
}

bool DebugText::Enabled(int32_t page) const { return page >= 0 && page < kPages && enabled_[page] != 0; }

const char* DebugText::Line(int32_t page, int32_t line) const {
  if (page < 0 || page >= kPages || line < 0 || line >= kLines) return "";
  return lines_[page][line];
}
