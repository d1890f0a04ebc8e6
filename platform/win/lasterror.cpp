#include "platform/win/lasterror.h"

#include <cerrno>
#include <cstring>

namespace platform {

std::uint32_t GetLastError() { return static_cast<std::uint32_t>(errno); }

void SetLastError(std::uint32_t code) { errno = static_cast<int>(code); }

std::string LastErrorText(std::uint32_t code) {
  if (code == 0) return "no error";
  char buffer[256] = {};
  // The GNU strerror_r returns a pointer that may or may not be our buffer.
  const char* text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
  if (text == nullptr || *text == '\0') return "error " + std::to_string(code);
  return text;
}

}  // namespace platform
