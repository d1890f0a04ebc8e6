#include "platform/win/callstack.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

std::vector<std::string> CaptureCallStack(int maxFrames, int skip) {
  std::vector<std::string> lines;
  if (maxFrames <= 0) return lines;
  if (skip < 0) skip = 0;
  const int wanted = maxFrames + skip + 1;  // +1: this function's own frame
  std::vector<void*> frames(static_cast<std::size_t>(wanted));
  const int count = backtrace(frames.data(), wanted);
  if (count <= 0) return lines;
  char** symbols = backtrace_symbols(frames.data(), count);
  for (int i = skip + 1; i < count && static_cast<int>(lines.size()) < maxFrames; ++i) {
    if (symbols != nullptr && symbols[i] != nullptr) {
      lines.emplace_back(symbols[i]);
    } else {
      char text[32];
      std::snprintf(text, sizeof text, "%p", frames[static_cast<std::size_t>(i)]);
      lines.emplace_back(text);
    }
  }
  std::free(symbols);
  return lines;
}

}  // namespace platform
