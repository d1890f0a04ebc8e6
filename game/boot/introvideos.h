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

// A value eased from where it stands to a target over a duration.
struct EasedValue {
  float value = 0.0f;
  float from = 0.0f;
  float target = 0.0f;
  float duration = 0.0f;
  float elapsed = 0.0f;
  void SetTarget(float to, float seconds);
  void Advance(float seconds);
  void Snap(float to);
  bool Reached() const { return elapsed >= duration; }
};

// The brightness of the logo's still: value x 255, truncated, 0..255.
int32_t LogoAlpha(float value);

// Clears the keyboard's keys and the mouse's buttons and sums.
void ResetStartInput();

// Both return the frames shown; 0 when the file was missing or unreadable.
int32_t PlayLogoVideoFile(const char* path);
int32_t PlayPreIntroVideoFile(const char* path);
