// The character a key types on a US keyboard: the scan-code table text
// entry boxes use when they take keys rather than typed text (a set-1 scan
// code, +128 for extended keys; the keypad's digits and operators type as
// on the main keys).
// Contract: any thread; pure.
#pragma once

#include <cstdint>

namespace platform {

// The character, shifted or not; 0 for codes that type none (Escape, the
// arrows, function keys, codes no key has).
char ScanCodeToChar(int32_t code, bool shifted);

}  // namespace platform
