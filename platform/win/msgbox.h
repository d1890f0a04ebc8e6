// Message boxes over SDL.
//
// Contract: main thread. Answers IDOK, IDCANCEL (and the like) as Win32 does.
// Headless runs (no display) answer the default button; tests may fix the
// answer with MessageBoxSetAutoAnswer. Local-only.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

inline constexpr std::uint32_t MB_OK = 0x0;
inline constexpr std::uint32_t MB_OKCANCEL = 0x1;
inline constexpr std::uint32_t MB_DEFBUTTON2 = 0x100;
inline constexpr std::uint32_t MB_SYSTEMMODAL = 0x1000;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

int MessageBox(const char* text, const char* caption, std::uint32_t flags);
// A fixed answer for every later box (0 returns to asking); the text of the
// last box is kept for tests.
void MessageBoxSetAutoAnswer(int answer);
std::string MessageBoxLastText();

}  // namespace platform
