// Mouse device and input-method glue over the SDL window.
#include "platform/input/input.h"

#include "platform/win/window.h"

namespace platform::input {

// Acquires at once, so GetState can be called straight after a successful Open.
int Mouse::Open() {
  if (!WindowExists()) return DIERR_GENERIC;
  open_ = true;
  return Acquire();
}

void Mouse::Close() {
  open_ = false;
  acquired_ = false;
}

int Mouse::Acquire() {
  if (!open_ || !WindowExists()) return DIERR_GENERIC;
  acquired_ = true;
  return DI_OK;
}

int Mouse::GetState(MouseState* state) {
  if (!open_) return DIERR_GENERIC;
  // Losing the window also drops the acquisition, so the caller must Acquire again once a window
  // exists.
  if (!acquired_ || !WindowExists()) {
    acquired_ = false;
    return DIERR_NOTACQUIRED;
  }
  int dx = 0, dy = 0, wheel = 0;
  WindowTakeRelativeMotion(&dx, &dy, &wheel);
  *state = MouseState{};
  state->x = dx;
  state->y = dy;
  state->z = wheel;
  // Bits 0 to 2 each become 0x80, DirectInput's mark for a held button; the fourth button stays 0
  // from the reset above.
  std::uint32_t held = WindowAsyncButtons();
  state->buttons[0] = (held & 1) ? 0x80 : 0;
  state->buttons[1] = (held & 2) ? 0x80 : 0;
  state->buttons[2] = (held & 4) ? 0x80 : 0;
  return DI_OK;
}

void ImeEnable(bool on) {
  if (on)
    WindowStartTextInput();
  else
    WindowStopTextInput();
}

bool ImeEnabled() { return WindowTextInputActive(); }

// The lead byte tells how many continuation bytes follow, and stray continuation bytes are
// skipped. A sequence cut short ends at the first byte that does not continue it, and that byte is
// then read as a new start.
std::u16string Utf8ToUtf16(const std::string& utf8) {
  std::u16string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::uint32_t c = static_cast<unsigned char>(utf8[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c >= 0x80 && c < 0xC0) {
      ++i;
      continue;
    }
    c &= extra == 3 ? 0x07u : extra == 2 ? 0x0Fu : extra == 1 ? 0x1Fu : 0x7Fu;
    ++i;
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      if ((b & 0xC0) != 0x80) break;
      c = (c << 6) | (b & 0x3F);
    }
    if (c >= 0x10000) {
      // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, which gives 0xD83D and
      // 0xDE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::u16string ImeComposition() { return Utf8ToUtf16(WindowCompositionText()); }

char16_t AnsiToWide(unsigned char byte) {
  // Code page 1252: 0x80-0x9F differ from Latin-1; five of them are unused.
  static const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  // 0x80 gives 0x20AC, and the unused bytes give 0. Outside this range the code page agrees with
  // Latin-1, so the byte is already the UTF-16 value.
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return static_cast<char16_t>(byte);
}

}  // namespace platform::input
