// PC set-1 keyboard scan codes, the numbering every key code of the engine
// and the game uses (an extended key has 0x80 added): one name for each code
// some code names. The window layer translates SDL's keys into these.
// Contract: constants only.
#pragma once

namespace platform {

inline constexpr int kScanExtended = 0x80;
inline constexpr int kScanEscape = 0x01;
inline constexpr int kScanDigit1 = 0x02;  // digits 1..9 are 0x02..0x0A, 0 is 0x0B
inline constexpr int kScanDigit2 = 0x03;
inline constexpr int kScanMinus = 0x0C;
inline constexpr int kScanEquals = 0x0D;
inline constexpr int kScanBackspace = 0x0E;
inline constexpr int kScanTab = 0x0F;
inline constexpr int kScanW = 0x11;
inline constexpr int kScanR = 0x13;
inline constexpr int kScanT = 0x14;
inline constexpr int kScanU = 0x16;
inline constexpr int kScanI = 0x17;
inline constexpr int kScanO = 0x18;
inline constexpr int kScanP = 0x19;
inline constexpr int kScanReturn = 0x1C;
inline constexpr int kScanLeftControl = 0x1D;
inline constexpr int kScanLeftShift = 0x2A;
inline constexpr int kScanM = 0x32;
inline constexpr int kScanRightShift = 0x36;
inline constexpr int kScanLeftAlt = 0x38;
inline constexpr int kScanSpace = 0x39;
inline constexpr int kScanCapsLock = 0x3A;
inline constexpr int kScanF1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr int kScanF2 = 0x3C;
inline constexpr int kScanF11 = 0x57;
inline constexpr int kScanF12 = 0x58;
inline constexpr int kScanRightControl = kScanExtended + kScanLeftControl;  // 0x9D
inline constexpr int kScanRightAlt = kScanExtended + kScanLeftAlt;          // 0xB8

}  // namespace platform
