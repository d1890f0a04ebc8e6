/*
 * Finds the program's path by reading the link Linux keeps at /proc/self/exe.
 */
#include "platform/win/module.h"

#include <unistd.h>

#include <climits>

namespace platform {

std::string ExecutablePath() {
  char buffer[PATH_MAX + 1];
  const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
  if (n <= 0) return {};
  // readlink writes no NUL, so the length must be passed.
  return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace platform
