/*
 * Turns a set-1 scan code into the character it types: the main block indexes one of two parallel
 * tables, while the keypad codes go through a switch that ignores the shift flag.
 */
#include "platform/win/scanchars.h"

namespace platform {

namespace {

// Set-1 codes 0x00..0x39 of the main block: unshifted, then shifted.
constexpr char kPlain[0x3A + 1] = "\0\0" "1234567890-=" "\0\0" "qwertyuiop[]" "\0\0" "asdfghjkl;'`" "\0\\" "zxcvbnm,./" "\0*\0 ";
constexpr char kShifted[0x3A + 1] = "\0\0" "!@#$%^&*()_+" "\0\0" "QWERTYUIOP{}" "\0\0" "ASDFGHJKL:\"~" "\0|" "ZXCVBNM<>?" "\0*\0 ";

}  // namespace

// For example, code 0x10 gives 'q', or 'Q' when shifted; 0x47 gives '7' either way.
char ScanCodeToChar(int32_t code, bool shifted) {
  if (code >= 0 && code < 0x3A) return (shifted ? kShifted : kPlain)[code];
  switch (code) {
    case 0x47: return '7';
    case 0x48: return '8';
    case 0x49: return '9';
    case 0x4A: return '-';
    case 0x4B: return '4';
    case 0x4C: return '5';
    case 0x4D: return '6';
    case 0x4E: return '+';
    case 0x4F: return '1';
    case 0x50: return '2';
    case 0x51: return '3';
    case 0x52: return '0';
    case 0x53: return '.';
    case 0xB5: return '/';  // keypad divide
    default: return 0;
  }
}

}  // namespace platform
