// SDL scan codes to PC set-1 scan codes (+0x80 for extended keys), so that the
// engine's key tables work by physical key whatever the desktop's layout.
#include <SDL2/SDL_scancode.h>

#include "platform/win/scancodes.h"
#include "platform/win/window.h"

namespace platform {

// Contiguous SDL runs are handled by arithmetic or a table, the rest by the switch. The result
// always fits in one byte: the plain code in the low seven bits, plus 0x80 where set 1 sends an
// 0xE0 prefix. A value outside these cases, negative ones included, reaches the default and gives
// 0.
unsigned ScanCodeFromSdl(int sc) {
  // Indexed by alphabet position, since set 1 numbers letters by keyboard row. SDL's Q is A + 16,
  // so it takes entry 16, 0x10. Reordering the table would remap keys silently.
  static const unsigned char kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return kLetters[sc - SDL_SCANCODE_A];
  // SDL places 0 after 9, as the keyboard row does, so 1 adds 0 and 0 adds 9.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return kScanDigit1 + static_cast<unsigned>(sc - SDL_SCANCODE_1);
  // The run stops at F10 because set 1 does not continue it: F11 and F12 have separate codes and
  // need their own cases below.
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return kScanF1 + static_cast<unsigned>(sc - SDL_SCANCODE_F1);
  switch (sc) {
    case SDL_SCANCODE_RETURN: return kScanReturn;
    case SDL_SCANCODE_ESCAPE: return kScanEscape;
    case SDL_SCANCODE_BACKSPACE: return kScanBackspace;
    case SDL_SCANCODE_TAB: return kScanTab;
    case SDL_SCANCODE_SPACE: return kScanSpace;
    case SDL_SCANCODE_MINUS: return kScanMinus;
    case SDL_SCANCODE_EQUALS: return kScanEquals;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    // The ISO key beside Return shares 0x2B with the backslash, so the mapping cannot be inverted
    // one to one.
    case SDL_SCANCODE_NONUSHASH: return 0x2B;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_CAPSLOCK: return kScanCapsLock;
    case SDL_SCANCODE_F11: return kScanF11;
    case SDL_SCANCODE_F12: return kScanF12;
    case SDL_SCANCODE_PRINTSCREEN: return 0xB7;
    case SDL_SCANCODE_SCROLLLOCK: return 0x46;
    case SDL_SCANCODE_PAUSE: return 0x45;
    // The navigation keys are keypad codes plus 0x80: Insert is 0x52 + 0x80 = 0xD2, while keypad 0
    // is plain 0x52. Dropping the high bit would merge the two.
    case SDL_SCANCODE_INSERT: return 0xD2;
    case SDL_SCANCODE_HOME: return 0xC7;
    case SDL_SCANCODE_PAGEUP: return 0xC9;
    case SDL_SCANCODE_DELETE: return 0xD3;
    case SDL_SCANCODE_END: return 0xCF;
    case SDL_SCANCODE_PAGEDOWN: return 0xD1;
    case SDL_SCANCODE_RIGHT: return 0xCD;
    case SDL_SCANCODE_LEFT: return 0xCB;
    case SDL_SCANCODE_DOWN: return 0xD0;
    case SDL_SCANCODE_UP: return 0xC8;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x45;
    case SDL_SCANCODE_KP_DIVIDE: return 0xB5;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    // Main Return's 0x1C plus 0x80, which keeps the two Enter keys apart.
    case SDL_SCANCODE_KP_ENTER: return 0x9C;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    case SDL_SCANCODE_LCTRL: return kScanLeftControl;
    case SDL_SCANCODE_LSHIFT: return kScanLeftShift;
    case SDL_SCANCODE_LALT: return kScanLeftAlt;
    case SDL_SCANCODE_LGUI: return 0xDB;
    case SDL_SCANCODE_RCTRL: return kScanRightControl;
    case SDL_SCANCODE_RSHIFT: return kScanRightShift;
    case SDL_SCANCODE_RALT: return kScanRightAlt;
    case SDL_SCANCODE_RGUI: return 0xDC;
    default: return 0;
  }
}

}  // namespace platform
