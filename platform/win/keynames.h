// The system's name of a keyboard key (the key-name text of a set-1 scan
// code, +128 for extended keys), without the left-right distinction of
// Shift, Ctrl and Alt, in English as a US keyboard labels its keys.
// Contract: any thread; pure.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// "" for code 0 and for codes no key has.
std::u16string KeyNameText(int32_t code);

}  // namespace platform
