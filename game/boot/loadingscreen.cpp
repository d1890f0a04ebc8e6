#include "game/boot/loadingscreen.h"

#include <cstdio>

#include "game/boot/floatmode.h"
#include "game/boot/texttable.h"
#include "platform/net/profiles.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/clock.h"
#include "twlib/window/tw_win.h"

namespace {

struct LoadingState {
  int32_t tip = 0;
  std::u16string tipText;
  bool shown = false;
  int32_t mode = 0;
  bool enabled = true;
  bool firstFade = true;
  bool videoOpen = false;
  LoadingProgress progress;
  std::string version;
};

LoadingState& L() {
  static LoadingState state;
  return state;
}

bool IsWhiteSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

int32_t ChooseTip(uint32_t profileCount, uint32_t nowMs) {
  if (profileCount == 0) return 0;
  int32_t tip = static_cast<int32_t>((nowMs >> 4) % kTipCount) + 1;
  while (tip == 29 || tip == 32) tip = (tip % kTipCount) + 1;
  return tip;
}

std::u16string BlankFormatCodes(const std::u16string& text) {
  std::u16string out = text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != u'$' && out[i] != u'\\') continue;
    while (i < out.size() && !IsWhiteSpace(out[i]) && out[i] != kTextFixedSpace) out[i++] = u' ';
  }
  return out;
}

std::string VersionText(uint32_t version, uint32_t developerPatch) {
  char suffix[32] = "";
  if (developerPatch != 0) std::snprintf(suffix, sizeof suffix, " Beta %u", developerPatch);
  char text[64];
  std::snprintf(text, sizeof text, "V%01u.%02u%s", version / 100, version % 100, suffix);
  return text;
}

std::string ReadVersionLine() {
  TWRegistrySetCurrentKey(0);
  uint32_t version = 100, patch = 0;
  if (RegistryRetrieveULong(kGameRegistryKey, "GameVersion", &version) != TW_OK) version = 100;
  if (RegistryRetrieveULong(kGameRegistryKey, "IsDeveloperPatch", &patch) != TW_OK) patch = 0;
  return VersionText(version, patch);
}

bool AdvanceLoadingProgress(LoadingProgress* p, uint32_t now, int32_t mode) {
  if (!p->started) {
    p->started = true;
    p->lastStep = now;
    p->progressMs = 1;
    return false;
  }
  const uint32_t gap = now - p->lastStep;
  if (gap < static_cast<uint32_t>(kLoadingStepMs)) return false;
  const uint32_t counted = (mode == 1 && gap > static_cast<uint32_t>(kLoadingStallMs)) ? kLoadingStallMs : gap;
  p->progressMs += static_cast<int32_t>(counted);
  p->lastStep = now;
  return true;
}

void ShowLoadingScreen() {
  LoadingState& s = L();
  s.tip = ChooseTip(TWNetGetProfileCount(), platform::TimeGetTime());
  // The tip pictures come from the tips video, which needs the video player;
  // until the loading screen opens it the screen draws nothing, as it does
  // whenever the video is missing.
  s.shown = true;
  s.tipText = BlankFormatCodes(GameText(kTipTextBase + s.tip));
  if (s.version.empty()) s.version = ReadVersionLine();
  SetGameFloatMode();
  s.firstFade = false;
}

bool TipsVideoOpen() { return L().videoOpen; }
void CloseTipsVideo() { L().videoOpen = false; }

void ReinitLoadingScreen() {
  LoadingScreenStep();
  L().progress.progressMs = 0;
}

void SetLoadingMode(int32_t mode) { L().mode = mode; }

void LoadingScreenStep() {
  LoadingState& s = L();
  if (s.mode == 0 || !s.shown || !s.enabled) return;
  if (!AdvanceLoadingProgress(&s.progress, platform::TimeGetTime(), s.mode)) return;
  // Drawing needs the tips video; without it every draw returns at once.
  if (TWWin::IsMinimised() || !s.videoOpen) return;
  SetGameFloatMode();
}

void LoadingStageStep(const char*) {
  LoadingScreenStep();
  SetGameFloatMode();
}

int32_t CurrentTip() { return L().tip; }
const std::u16string& CurrentTipText() { return L().tipText; }
