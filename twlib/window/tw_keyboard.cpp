/*
 * Turns key messages into a table of held keys, modifier bits, a queue of presses and an optional
 * line of typed text. OnKeyMessage drives it: it updates Keys, derives Modifiers from them, then
 * feeds text entry and the queue, and calls Handler last. The game takes presses with PopKey,
 * while text is collected between BeginTextEntry and its end key.
 */
#include "twlib/window/tw_keyboard.h"

#include "platform/win/scancodes.h"

#include <cstring>

namespace {
// United Kingdom layout by scan code: 0..127 unshifted, 128..255 shifted.
struct KeyTable {
  // Entries left at 0 mark keys without a character. A shifted character sits 0x80 above its
  // unshifted one: q is at 0x10, Q at 0x90.
  std::uint8_t c[256] = {};
  constexpr KeyTable() {
    const char* digits = "1234567890-=";
    const char* digitsShift = "!\"\x9C$%^&*()_+";
    for (int i = 0; i < 12; ++i) {
      c[0x02 + i] = static_cast<std::uint8_t>(digits[i]);
      c[0x82 + i] = static_cast<std::uint8_t>(digitsShift[i]);
    }
    c[0x0E] = c[0x8E] = 8;
    c[0x0F] = c[0x8F] = 9;
    const char* r1 = "qwertyuiop[]";
    const char* r1s = "QWERTYUIOP{}";
    for (int i = 0; i < 12; ++i) {
      c[0x10 + i] = static_cast<std::uint8_t>(r1[i]);
      c[0x90 + i] = static_cast<std::uint8_t>(r1s[i]);
    }
    const char* r2 = "asdfghjkl;'`";
    const char* r2s = "ASDFGHJKL:@~";
    for (int i = 0; i < 12; ++i) {
      c[0x1E + i] = static_cast<std::uint8_t>(r2[i]);
      c[0x9E + i] = static_cast<std::uint8_t>(r2s[i]);
    }
    const char* r3 = "#zxcvbnm,./";
    const char* r3s = "~ZXCVBNM<>?";
    for (int i = 0; i < 11; ++i) {
      c[0x2B + i] = static_cast<std::uint8_t>(r3[i]);
      c[0xAB + i] = static_cast<std::uint8_t>(r3s[i]);
    }
    c[0x37] = c[0xB7] = '*';
    c[0x39] = c[0xB9] = ' ';
    c[0x4A] = c[0xCA] = '-';
    c[0x4E] = c[0xCE] = '+';
    c[0x56] = '\\';
    c[0xD6] = '|';
    const int same[6] = {0x60, 0x63, 0x64, 0x65, 0x66, 0x71};
    const char* sameChars = "/()/*.";
    for (int i = 0; i < 6; ++i) c[same[i]] = c[same[i] | 0x80] = static_cast<std::uint8_t>(sameChars[i]);
  }
};
constexpr KeyTable kKeyTable;
}  // namespace

void TWKeyboard::ClearState() {
  std::memset(Keys, 0, sizeof Keys);
  Modifiers = 0;
}

// Drops bit 7, which OnKeyMessage sets for extended keys, so they share the base key's character:
// 0xB5 becomes 0x35, a slash.
std::uint8_t TWKeyboard::KeyToChar(int code, bool shifted) {
  return kKeyTable.c[((code & 0x7F) | (shifted ? 0x80 : 0)) & 0xFF];
}

void TWKeyboard::ComputeModifiers() {
  Modifiers = 0;
  using namespace platform;
  if (Keys[kScanLeftShift] || Keys[kScanRightShift]) Modifiers |= kShift;
  if (Keys[kScanLeftControl] || Keys[kScanRightControl]) Modifiers |= kControl;
  if (Keys[kScanLeftAlt] || Keys[kScanRightAlt]) Modifiers |= kAlt;
}

// Bits 16 to 23 hold the scan code, bit 24 marks an extended key, bit 30 the previous state and
// bit 31 a release. An extended 0x1D is stored as 0x9D, apart from the plain 0x1D.
void TWKeyboard::OnKeyMessage(std::uint32_t message, platform::LPARAM lParam) {
  const auto bits = static_cast<std::uint32_t>(lParam);
  int code = static_cast<int>((bits >> 16) & 0xFF);
  if (bits & (1u << 24)) code = (code + 0x80) & 0xFF;
  Modifiers = 0;
  if (bits & (1u << 31)) {
    Keys[code] = 0;
    // Releasing the left shift clears the right one too (the system sends
    // no release for a shift held under another).
    if (code == platform::kScanLeftShift) Keys[platform::kScanRightShift] = 0;
    ComputeModifiers();
    CurrentKey = 0;
  } else {
    Keys[code] = 1;
    // Must come before PushKey, which stores the current Modifiers with the key.
    ComputeModifiers();
    CurrentKey = code;
    KeyPressed = true;
    if (TextActive) AddTextKey(code);
    PushKey();
  }
  if (Handler != nullptr) Handler(message, code, Modifiers, (bits >> 30) & 1, HandlerData);
}

// One slot stays free because equal indices mean empty: 28 keys fit, and the 29th unread press
// discards them all, itself included.
void TWKeyboard::PushKey() {
  Queue[WriteIndex] = Slot{CurrentKey, Modifiers};
  WriteIndex = (WriteIndex + 1) % kQueueSlots;
  if (WriteIndex == ReadIndex) {
    // A full queue is emptied: the game has stopped reading keys.
    WriteIndex = 0;
    ReadIndex = 0;
  }
}

int TWKeyboard::PopKey(int* code, std::uint8_t* modifiers) {
  if (ReadIndex == WriteIndex) {
    *code = 0;
    *modifiers = 0;
    return 2;
  }
  *code = Queue[ReadIndex].code;
  *modifiers = Queue[ReadIndex].modifiers;
  ReadIndex = (ReadIndex + 1) % kQueueSlots;
  return 0;
}

void TWKeyboard::BeginTextEntry(int limit, int endKey) {
  std::memset(TextBuffer, 0, sizeof TextBuffer);
  // Clamped to 0..30, so the buffer's 31st byte stays the terminator: 50 becomes 30 and -3 becomes
  // 0.
  TextLimit = limit < kTextMax ? (limit < 0 ? 0 : limit) : kTextMax;
  EndKey = endKey;
  TextLen = 0;
  TextActive = true;
}

// The end key is tested first and is not stored; the text stays readable afterwards. Letters come
// out in lower case, as the lookup is unshifted.
void TWKeyboard::AddTextKey(int code) {
  if (code == EndKey) {
    TextActive = false;
  } else if (code == 0x0E) {
    if (TextLen > 0) TextBuffer[--TextLen] = 0;
  } else if (TextLen < TextLimit) {
    // Keys without a character (cursor keys, function keys) add nothing.
    if (std::uint8_t ch = KeyToChar(code, false); ch != 0) TextBuffer[TextLen++] = static_cast<char>(ch);
  }
}
