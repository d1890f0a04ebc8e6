// The running program's own file.
//
// Contract: any thread; local-only.
#pragma once

#include <string>

namespace platform {

// Absolute path of the running executable ("" when unknown).
std::string ExecutablePath();

}  // namespace platform
