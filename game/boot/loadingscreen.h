// The loading screen shown while the game starts and while a session is set
// up (a tip picture and text from the tips video, the version line, a
// progress marker), and its step that every loading stage calls.
// Contract: main thread. Local-only: what it shows never feeds game state;
// its timing uses the wall clock.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t kTipCount = 34;
inline constexpr int32_t kTipTextBase = 5151;
inline constexpr int32_t kLoadingStepMs = 150;
inline constexpr int32_t kLoadingStallMs = 350;
inline constexpr int32_t kExpectedLoadingMs = 15000;
inline constexpr char kTipsVideoFile[] = ".\\data\\tips.bik";
inline constexpr char kGameRegistryKey[] = "Software\\Tarnwick Studios Ltd\\Veldmark";

// The tip for a start: 0 without profiles; else ((ms >> 4) mod 34) + 1,
// stepping over 29 and 32.
int32_t ChooseTip(uint32_t profileCount, uint32_t nowMs);
// Every '$' or '\' and what follows it up to a white-space character or the
// fixed space (not included) become blanks.
std::u16string BlankFormatCodes(const std::u16string& text);
// "V%01d.%02d" with " Beta %d" when the developer patch value is non-zero.
std::string VersionText(uint32_t version, uint32_t developerPatch);
// VersionText of the registry's "GameVersion" (100 when missing) and "IsDeveloperPatch".
std::string ReadVersionLine();

// The step's clock: whether a step at `now` draws, and the progress it adds.
struct LoadingProgress {
  bool started = false;
  uint32_t lastStep = 0;
  int32_t progressMs = 0;
};
// False for the first call (which starts the count at 1 ms) and within
// 150 ms of the last counted step; in mode 1 a gap above 350 ms counts 350.
bool AdvanceLoadingProgress(LoadingProgress* progress, uint32_t now, int32_t mode);

void ShowLoadingScreen();
// Opens ".\data\tips.bik" at the current tip's picture; false (and no
// video) when it is missing or unreadable.
bool OpenTipsVideo();
bool TipsVideoOpen();
// The tip picture and its frame; nothing without the tips video.
void DrawLoadingScreen(float fade, float progress);
void CloseTipsVideo();
void ReinitLoadingScreen();
// 1 during session set-up, 2 while a script loads a land, 0 otherwise.
void SetLoadingMode(int32_t mode);
void LoadingScreenStep();
void LoadingStageStep(const char* stageName);
// The tip shown (0 none) and its text after the format codes were blanked.
int32_t CurrentTip();
const std::u16string& CurrentTipText();
