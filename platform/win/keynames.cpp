/*
 * Turns a scan code into a key name. The low 7 bits pick the key, and codes from 128 up go to a
 * switch for extended keys while the others index a table. Codes without a name give an empty
 * string.
 */
#include "platform/win/keynames.h"

namespace platform {

namespace {

// Names of the plain keys 0x00..0x58.
constexpr const char* kPlain[0x59] = {
    "",         "Esc",       "1",     "2",        "3",        "4",     "5",         "6",          // 00
    "7",        "8",         "9",     "0",        "-",        "=",     "Backspace", "Tab",        // 08
    "Q",        "W",         "E",     "R",        "T",        "Y",     "U",         "I",          // 10
    "O",        "P",         "[",     "]",        "Enter",    "Ctrl",  "A",         "S",          // 18
    "D",        "F",         "G",     "H",        "J",        "K",     "L",         ";",          // 20
    "'",        "`",         "Shift", "\\",       "Z",        "X",     "C",         "V",          // 28
    "B",        "N",         "M",     ",",        ".",        "/",     "Shift",     "Num *",      // 30
    "Alt",      "Space",     "Caps Lock", "F1",   "F2",       "F3",    "F4",        "F5",         // 38
    "F6",       "F7",        "F8",    "F9",       "F10",      "Pause", "Scroll Lock", "Num 7",    // 40
    "Num 8",    "Num 9",     "Num -", "Num 4",    "Num 5",    "Num 6", "Num +",     "Num 1",      // 48
    "Num 2",    "Num 3",     "Num 0", "Num Del",  "",         "",      "\\",        "F11",        // 50
    "F12",                                                                                         // 58
};

// Takes the code with the 128 already removed. The same low bits can name different keys in the
// two sets: 0x45 is "Pause" in the plain table but "Num Lock" here, so the two must not be merged.
const char* Extended(int32_t plain) {
  switch (plain) {
    case 0x1C: return "Num Enter";
    case 0x1D: return "Ctrl";
    case 0x35: return "Num /";
    case 0x37: return "Prnt Scrn";
    case 0x38: return "Alt";
    case 0x45: return "Num Lock";
    case 0x47: return "Home";
    case 0x48: return "Up";
    case 0x49: return "Page Up";
    case 0x4B: return "Left";
    case 0x4D: return "Right";
    case 0x4F: return "End";
    case 0x50: return "Down";
    case 0x51: return "Page Down";
    case 0x52: return "Insert";
    case 0x53: return "Delete";
    case 0x5B: return "Left Windows";
    case 0x5C: return "Right Windows";
    case 0x5D: return "Application";
    default: return "";
  }
}

}  // namespace

// Code 0x1C gives "Enter"; 0x9C has 128 added, is reduced to 0x1C and gives "Num Enter".
std::u16string KeyNameText(int32_t code) {
  if (code <= 0 || code > 255) return std::u16string();
  const int32_t plain = code & 127;
  // The plain table ends at 0x58, so 0x59 to 0x7F must be caught before indexing.
  const char* name = code >= 128 ? Extended(plain) : (plain < 0x59 ? kPlain[plain] : "");
  std::u16string out;
  // The names are plain ASCII, so each byte widens directly to one UTF-16 unit.
  for (const char* p = name; *p != 0; ++p) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
  return out;
}

}  // namespace platform
