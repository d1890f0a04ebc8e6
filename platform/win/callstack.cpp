#include "platform/win/callstack.h"

#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {

std::vector<std::string> CaptureCallStack(int maxFrames, int skip) {
  if (maxFrames <= 0) return {};
  if (skip < 0) skip = 0;
  std::vector<void*> frames(static_cast<std::size_t>(maxFrames));
  // +1: this function's own frame (the call below is no tail call: the
  // description follows it).
  const int count = CaptureReturnAddresses(frames.data(), maxFrames, skip + 1);
  return DescribeReturnAddresses(frames.data(), count);
}

int CaptureReturnAddresses(void** frames, int maxFrames, int skip) {
  if (maxFrames <= 0) return 0;
  if (skip < 0) skip = 0;
  // backtrace lists this function's own frame first, after any frames of a
  // wrapper round it (a sanitizer's): the caller's frame is the one that
  // returns where this function does.
  constexpr int kRoom = 128;
  constexpr int kWrapperRoom = 2;
  void* all[kRoom];
  const int wanted = std::min(maxFrames + skip + 1 + kWrapperRoom, kRoom);
  const int count = backtrace(all, wanted);
  const void* const mine = __builtin_return_address(0);
  int first = 1;
  for (int i = 0; i < count && i <= kWrapperRoom + 1; ++i) {
    if (all[i] == mine) {
      first = i;
      break;
    }
  }
  int written = 0;
  for (int i = first + skip; i < count && written < maxFrames; ++i) frames[written++] = all[i];
  return written;
}

std::vector<std::string> DescribeReturnAddresses(void* const* frames, int count) {
  std::vector<std::string> lines;
  if (count <= 0) return lines;
  char** symbols = backtrace_symbols(frames, count);
  for (int i = 0; i < count; ++i) {
    if (symbols != nullptr && symbols[i] != nullptr) {
      lines.emplace_back(symbols[i]);
    } else {
      char text[32];
      std::snprintf(text, sizeof text, "%p", frames[i]);
      lines.emplace_back(text);
    }
  }
  std::free(symbols);
  return lines;
}

}  // namespace platform
