// The calling thread's last platform error (GetLastError).
//
// Contract: per thread. The code is the C library's errno of the last failed
// system call made by the platform layers on this thread; 0 means none.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

std::uint32_t GetLastError();
void SetLastError(std::uint32_t code);
// The system's text for a code (never empty).
std::string LastErrorText(std::uint32_t code);

}  // namespace platform
