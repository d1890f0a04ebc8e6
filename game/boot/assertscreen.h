// The assertion screen: the game's own answer to a failed check while the
// display is full screen (a system dialog cannot show there). It draws the
// check on the screen and waits for a key delivered by the key hook.
// A run where no key can come (no window, or a video driver that shows
// nothing) never waits: it answers the configured default at once.
// Contract: called by the logging library on the thread whose check failed;
// only the thread that installed it (the main thread, which owns the
// window) draws and waits, any other answers the default at once.
// Local-only: the answer is this machine's and never feeds game state.
#pragma once

#include <cstdint>

// Modes of the screen: 0 no asserts, 1 reminders only, 2 full.
inline constexpr int32_t kAssertModeNone = 0;
inline constexpr int32_t kAssertModeReminders = 1;
inline constexpr int32_t kAssertModeFull = 2;

// The logging library's custom draw: (expression, source file, line,
// message, force) -> 0 break, 1 exit, 2 continue, 3 ignore this assertion.
int AssertScreen(const char* expression, const char* file, unsigned short line, const char* message, int force);
// The screen's display-mode call-back: windowed removes AssertScreen, full
// screen installs it.
void SetAssertScreenForDisplayMode(int windowed);
// The screen's suspend/resume call-back: on resume the input state is
// cleared and AssertScreen installed; on suspend it is removed.
void OnDisplaySuspendResume(int resumed);
// Installs both call-backs on the screen, and AssertScreen itself when
// `fullScreen`; Uninstall takes all three away again.
void InstallAssertScreen(bool fullScreen);
void UninstallAssertScreen();
bool AssertScreenInstalled();

int32_t AssertScreenMode();
void SetAssertScreenMode(int32_t mode);

// What a key answers while the screen waits: the answer (0..3), or -1 when
// the key means nothing. R and N change the mode; X asks for the exit.
struct AssertKeyAnswer {
  int answer = -1;
  int32_t mode = kAssertModeFull;
  bool windowed = false;  // the display goes windowed (debug, exit)
  bool exit = false;      // ignore every later assertion, handler removed
};
AssertKeyAnswer AssertAnswerForKey(int keyCode, int32_t mode);
