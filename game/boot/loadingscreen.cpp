#include "game/boot/loadingscreen.h"

#include <cstdio>

#include "game/boot/bootstage.h"
#include "game/boot/floatmode.h"
#include "game/boot/gameclock.h"
#include "game/boot/renderlink.h"
#include "game/boot/texttable.h"
#include "platform/net/profiles.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/clock.h"
#include "platform/win/file.h"
#include "tw3dlib/video/twvideo.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

struct LoadingState {
  int32_t tip = 0;
  std::u16string tipText;
  bool shown = false;
  int32_t mode = 0;
  bool enabled = true;
  bool firstFade = true;
  TWVideo* video = nullptr;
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
  if (s.video == nullptr) OpenTipsVideo();
  s.shown = true;
  s.tipText = BlankFormatCodes(GameText(kTipTextBase + s.tip));
  if (s.version.empty()) s.version = ReadVersionLine();
  SetGameFloatMode();
  // Without the tips video every draw returns at once: there is nothing to
  // fade in.
  if (s.firstFade && s.video != nullptr) {
    float fade = 0.0f;
    uint32_t last = GameTickNow();
    do {
      NotifyVideoFrame(kTipsVideoFile, 0);
      if (fade > 1.0f) fade = 1.0f;
      DrawLoadingScreen(fade, 0.0f);
      const uint32_t now = GameTickNow();
      const uint32_t ms = now - last;
      last = now;
      fade += static_cast<float>(ms == 0 ? 1 : ms) * 0.001f;
      TWWin::Screen().Flip(true);
    } while (fade < 1.0f && !TWWin::CloseRequested());
  }
  s.firstFade = false;
  SetGameFloatMode();
}

bool OpenTipsVideo() {
  LoadingState& s = L();
  CloseTipsVideo();
  // Every draw tries again while the file is missing: ask the file layer
  // first rather than build a player each time.
  std::uint32_t attributes = 0;
  if (!platform::FileGetAttributes(kTipsVideoFile, &attributes)) {
    NotifyVideo(kTipsVideoFile, 0);
    return false;
  }
  auto* video = new TWVideo();
  if (video->Open(kTipsVideoFile, 1, 1) != 1) {
    delete video;
    NotifyVideo(kTipsVideoFile, 0);
    return false;
  }
  // The picture of tip n is frame n + 1.
  while (video->FramesShown() < s.tip + 1 && video->FramesShown() < video->FrameCount()) video->NextFrame();
  NotifyVideo(kTipsVideoFile, video->FramesShown());
  s.video = video;
  RenderBeginFrame();
  RenderEndFrame();
  return true;
}

bool TipsVideoOpen() { return L().video != nullptr; }

void CloseTipsVideo() {
  LoadingState& s = L();
  delete s.video;
  s.video = nullptr;
}

void DrawLoadingScreen(float fade, float /*progress*/) {
  LoadingState& s = L();
  if (fade <= 0.0f) return;
  if (s.video == nullptr && !OpenTipsVideo()) return;
  const TWScreen& screen = TWWin::Screen();
  const float w = screen.Width;
  const float h = screen.Height;
  float textFade = (fade - 0.5f) * 2.0f;
  if (textFade < 0.0f) textFade = 0.0f;
  if (textFade > 1.0f) textFade = 1.0f;
  const auto alpha = static_cast<uint32_t>((fade * 2.0f < 1.0f ? fade * 2.0f : 1.0f) * 255.0f);
  const float boxX = static_cast<float>(static_cast<int32_t>(w * 0.18f));
  const float boxY = static_cast<float>(static_cast<int32_t>(h * 0.05f));
  const float boxW = static_cast<float>(static_cast<int32_t>(w * 0.64f));
  const float boxH = static_cast<float>(static_cast<int32_t>(h * 0.64f));
  TWWin::Mouse().SetCursorMode(nullptr, 1, false);
  RenderBeginFrame();
  // The picture, dimmed, behind everything; then the tip's picture in its box.
  s.video->Draw(alpha << 24 | 0x00C8C8C8u, 0.0f, 0.0f, w, h, 0, 0);
  s.video->Draw(static_cast<uint32_t>(textFade * 255.0f) << 24 | 0x00FFFFFFu, boxX, boxY, boxW, boxH, 0, 0);
  RenderEndFrame();
}

void ReinitLoadingScreen() {
  LoadingScreenStep();
  L().progress.progressMs = 0;
}

void SetLoadingMode(int32_t mode) { L().mode = mode; }

void LoadingScreenStep() {
  LoadingState& s = L();
  if (s.mode == 0 || !s.shown || !s.enabled) return;
  if (!AdvanceLoadingProgress(&s.progress, platform::TimeGetTime(), s.mode)) return;
  if (TWWin::IsMinimised()) return;
  if (s.mode == 1) {
    DrawLoadingScreen(1.0f, static_cast<float>(s.progress.progressMs) / static_cast<float>(kExpectedLoadingMs));
    if (s.video != nullptr) TWWin::Screen().Flip(true);
  }
  SetGameFloatMode();
}

void LoadingStageStep(const char*) {
  LoadingScreenStep();
  SetGameFloatMode();
}

int32_t CurrentTip() { return L().tip; }
const std::u16string& CurrentTipText() { return L().tipText; }
