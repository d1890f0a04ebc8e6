// The process's own memory use (the working-set query of the memory marks).
//
// Contract: any thread; local-only diagnostics, never game state.
#pragma once

#include <cstdint>

namespace platform {

// Bytes of the process resident in memory now; 0 when it cannot be read.
std::uint64_t ProcessWorkingSetBytes();

}  // namespace platform
