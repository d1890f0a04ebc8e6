// The DirectInput-style mouse device and input-method text over SDL.
//
// Contract: main thread. The mouse device reads the relative motion and wheel
// that the window layer gathers from SDL (platform/win/window.h); the input
// method reads the window's composition text. Local-only: never game state.
#pragma once

#include <cstdint>
#include <string>

namespace platform::input {

inline constexpr int DI_OK = 0;
inline constexpr int DIERR_NOTACQUIRED = 1;
inline constexpr int DIERR_INPUTLOST = 2;
inline constexpr int DIERR_GENERIC = 3;

// The 16-byte mouse state: x, y, wheel movement and four buttons.
struct MouseState {
  std::int32_t x = 0, y = 0, z = 0;
  std::uint8_t buttons[4] = {};
};

class Mouse {
 public:
  // Fails when no window exists.
  int Open();
  void Close();
  bool IsOpen() const { return open_; }
  int Acquire();
  void Unacquire() { acquired_ = false; }
  // Motion since the last read.
  int GetState(MouseState* state);

 private:
  bool open_ = false;
  bool acquired_ = false;
};

// Input-method text: the window's text input on or off, the composition
// (UTF-16) and the conversion of single bytes by the ANSI code page (1252).
void ImeEnable(bool on);
bool ImeEnabled();
std::u16string ImeComposition();
char16_t AnsiToWide(unsigned char byte);
std::u16string Utf8ToUtf16(const std::string& utf8);

}  // namespace platform::input
