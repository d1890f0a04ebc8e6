// The calling thread's call stack as text, one line a frame.
//
// Contract: any thread; diagnostics only.
#pragma once

#include <string>
#include <vector>

namespace platform {

// At most `maxFrames` frames, innermost first, leaving out `skip` frames
// above the caller (CaptureCallStack itself is never listed).
std::vector<std::string> CaptureCallStack(int maxFrames, int skip = 0);

}  // namespace platform
