// The test program run again as a child process for one of its own tests:
// the shell command that starts this very executable with some environment
// assignments in front and a test filter, or an empty string when the
// program's own path cannot be read. Test-only; the caller quotes its values.
#pragma once

#include <unistd.h>

#include <string>

namespace testsupport {

inline std::string SelfCommand(const std::string& assignments, const std::string& filter) {
  char exe[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  return assignments + " '" + exe + "' --gtest_filter=" + filter;
}

}  // namespace testsupport
