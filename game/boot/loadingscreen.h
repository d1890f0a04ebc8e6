// The loading screen shown while the game starts and while a session is set
// up (a tip picture and text from the tips video, the version line, a
// progress marker), the waiting banner of a script load, and the step that
// every loading stage calls.
// Contract: main thread. Local-only: what it shows never feeds game state;
// its timing uses the wall clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/core/kernel/systems/loadingscreen.h"


struct TW3DFontHandle;

inline constexpr int32_t kTipCount = 34;
inline constexpr int32_t kTipTextBase = 5151;
inline constexpr int32_t kLoadingStepMs = 150;
inline constexpr int32_t kLoadingStallMs = 350;
inline constexpr int32_t kExpectedLoadingMs = 15000;
inline constexpr int32_t kBannerDelayMs = 5000;
inline constexpr int32_t kBannerTextId = 6775;
inline constexpr float kLargestFontSize = 35.0f;  // front-end layout units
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

// Where the loading screen's parts go on a W x H screen (pixels).
struct LoadingLayout {
  float width = 0, height = 0;
  float pictureX = 0, pictureY = 0, pictureW = 0, pictureH = 0;
  float panelTop = 0, panelBottom = 0;
  float textLeft = 0, textRight = 0;
};
LoadingLayout MakeLoadingLayout(float width, float height);

// The tip text's size: from `startSize`, 2 smaller while the height that
// `measure` answers for the size is at least `boxHeight` and the size is at
// least 9. `height` (optional) receives the last measured height.
float FitTipTextSize(float startSize, float boxHeight, const std::function<float(float)>& measure,
                     float* height);
// The waiting banner's alpha after `progressMs` of a script load.
uint32_t BannerAlpha(int32_t progressMs);
// The progress marks' x between the frame's ends, 3 pixels inside each.
float ProgressMarkX(float frameLeft, float frameRight, float progress);
// The version line's top-left: right-aligned 2 pixels from the right edge,
// 2 pixels above the bottom edge, for a text `textWidth` wide at `size`.
void VersionLinePosition(float width, float height, float textWidth, float size, float* x, float* y);
// A point of the 800 x 600 front-end layout on a W x H screen.
void LayoutToScreen(float width, float height, float layoutX, float layoutY, float* x, float* y);
float LayoutToScreenLength(float width, float height, float length);

// The tip text fitted to and centred in the text box over the panel, its
// shadow first; nothing without `font`.
void DrawTipText(const LoadingLayout& layout, uint32_t alpha, const TW3DFontHandle* font, const std::u16string& tip);
// The version line in the bottom right corner; nothing without `font`.
void DrawVersionLine(const LoadingLayout& layout, uint32_t alpha, const TW3DFontHandle* font,
                     const std::u16string& version);
// The parts drawn over the picture, in a frame: the text panel, the tip
// text, the version line, the progress marks. The text needs `font`
// (nothing of the text is drawn without one).
void DrawLoadingPanel(const LoadingLayout& layout, uint32_t alpha, const TW3DFontHandle* font,
                      const std::u16string& tip, const std::u16string& version, float progress);
// The waiting banner of a script load, with `text` in the largest font.
void DrawLoadingBanner(float width, float height, int32_t progressMs, const TW3DFontHandle* font,
                       const std::u16string& text);

// The banner of a save (text 6810) or a load (text 6775): the whole screen
// darkened to alpha 0x78 when `darken`, then the waiting banner's band and
// text at full strength.
void DrawSaveBanner(float width, float height, const TW3DFontHandle* font, const std::u16string& text, bool darken);
inline constexpr int32_t kSaveBannerTextId = 6810;
inline constexpr uint32_t kSaveBannerShade = 0x78000000u;

void ShowLoadingScreen();
// Opens ".\data\tips.bik" at the current tip's picture; false (and no
// video) when it is missing or unreadable.
bool OpenTipsVideo();
bool TipsVideoOpen();
// The tip picture, the text panel with the tip text, the version line and
// the progress marks; nothing without the tips video.
void DrawLoadingScreen(float fade, float progress);
void CloseTipsVideo();
void ReinitLoadingScreen();
// 1 during session set-up, 2 while a script loads a land, 0 otherwise.
void SetLoadingMode(int32_t mode);
void LoadingScreenStep();
// The loading screen as the game context's loading screen while set-up runs.
class LoadingScreenProgress final : public LoadingScreen {
 public:
  void Step() override { LoadingScreenStep(); }
};
void LoadingStageStep(const char* stageName);
// The tip shown (0 none) and its text after the format codes were blanked.
int32_t CurrentTip();
const std::u16string& CurrentTipText();
