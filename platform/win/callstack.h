// The calling thread's call stack as text, one line a frame; or as bare
// return addresses, cheap to take, made into text only when shown.
//
// Contract: any thread; diagnostics only.
#pragma once

#include <string>
#include <vector>

namespace platform {

// At most `maxFrames` frames, innermost first, leaving out `skip` frames
// above the caller (CaptureCallStack itself is never listed).
std::vector<std::string> CaptureCallStack(int maxFrames, int skip = 0);

// The same frames as bare addresses into `frames` (room for `maxFrames`),
// without looking up a name: answers how many were written.
int CaptureReturnAddresses(void** frames, int maxFrames, int skip = 0);

// The text lines CaptureCallStack gives for addresses taken earlier by
// CaptureReturnAddresses, one a frame, in order.
std::vector<std::string> DescribeReturnAddresses(void* const* frames, int count);

}  // namespace platform
