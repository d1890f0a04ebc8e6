#include "tw3dlib/font/to_wide.h"

#include <cstring>

#include "platform/win/wide.h"

namespace {
constexpr std::size_t kBufferChars = 2048;
constexpr std::size_t kMaxWritten = kBufferChars - 1;  // wide characters, the terminator included
char16_t gBuffer[kBufferChars];
}  // namespace

const char16_t* TWToWide(const char* text) {
  std::size_t written = 0;
  if (text != nullptr) {
    const std::size_t length = std::strlen(text);
    // Every code-page byte is one UTF-16 unit; the terminator must fit too.
    if (length + 1 <= kMaxWritten) written = platform::AnsiToWide(text, length, gBuffer, kBufferChars) + 1;
  }
  gBuffer[written == 0 ? 0 : written - 1] = 0;
  return gBuffer;
}
