// The videos shown before the game starts: the logo (two still frames that
// fade in, hold and fade out) and the pre-intro. Both are optional: a
// missing or unreadable file is skipped and start-up goes on.
// Contract: main thread, between the display's set-up and the loading
// screen. Local-only: nothing here feeds game state; timing follows the
// game's tick source.
#pragma once

#include <cstdint>
#include <string>

inline constexpr char kLogoVideoFile[] = ".\\data\\logo.bik";
inline constexpr char kPreIntroVideoFile[] = ".\\data\\pre_intro.bik";

// The video to play: "<drive>:\<name>" on the game disc when the disc was
// found and the file is there, else the data folder's copy; "" when neither
// exists.
std::string ChooseStartVideo(bool discFound, char drive, const char* discName, const char* dataPath);

// The brightness of the logo's still: value x 255, truncated, 0..255.
int32_t LogoAlpha(float value);

// Clears the keyboard's keys and the mouse's buttons and sums.
void ResetStartInput();

// Both return the frames shown; 0 when the file was missing or unreadable.
int32_t PlayLogoVideoFile(const char* path);
int32_t PlayPreIntroVideoFile(const char* path);
