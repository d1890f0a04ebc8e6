// The test program run again as a child process for one of its own tests:
// the shell command that starts this very executable with some environment
// assignments in front and a test filter, or an empty string when the
// program's own path cannot be read. Test-only; the caller quotes its values.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

inline std::string SelfCommand(const std::string& assignments, const std::string& filter) {
  char exe[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  return assignments + " '" + exe + "' --gtest_filter=" + filter;
}

// The lines (each whole, with its newline) that the program run again as a
// child writes to its standard output, only those beginning with one of the
// prefixes (every line when none is given); its error output is dropped.
// Empty when the program's path cannot be read or the child cannot start.
inline std::vector<std::string> SelfOutputLines(const std::string& assignments, const std::string& filter,
                                                std::initializer_list<std::string_view> prefixes = {}) {
  std::vector<std::string> lines;
  const std::string self = SelfCommand(assignments, filter);
  if (self.empty()) return lines;
  FILE* child = popen((self + " 2>/dev/null").c_str(), "r");
  if (child == nullptr) return lines;
  char* buffer = nullptr;
  size_t capacity = 0;
  for (ssize_t n; (n = getline(&buffer, &capacity, child)) > 0;) {
    const std::string_view line(buffer, static_cast<size_t>(n));
    bool keep = prefixes.size() == 0;
    for (const std::string_view prefix : prefixes) keep = keep || line.starts_with(prefix);
    if (keep) lines.emplace_back(line);
  }
  free(buffer);
  pclose(child);
  return lines;
}

}  // namespace testsupport
