/*
 * Draws what the player sees while the game loads: a full-screen tip with its picture, or a banner
 * laid over the screen. ShowLoadingScreen picks the tip, opens the video that holds the pictures
 * and fades the first screen in. After that, loading code calls the step functions often; they
 * measure elapsed time, skip calls that come too soon, and draw according to the current mode. One
 * shared state holds the tip, the video and the progress. The layout, fade and text-fitting rules
 * are plain functions that take their sizes as arguments and do not touch that state.
 */
#include "game/boot/loadingscreen.h"

#include <algorithm>
#include <cstdio>

#include "game/boot/bootstage.h"
#include "game/boot/gameclock.h"
#include "game/boot/renderlink.h"
#include "game/boot/texttable.h"
#include "game/core/kernel/floatmode.h"
#include "platform/net/profiles.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/clock.h"
#include "platform/win/file.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/maths/vector.h"
#include "tw3dlib/render/overlay.h"
#include "tw3dlib/render/polygons.h"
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
  // Owned here: OpenTipsVideo creates it and CloseTipsVideo deletes it. Null means no video is
  // open, and the next full-screen draw will try to open one.
  TWVideo* video = nullptr;
  LoadingProgress progress;
  std::string version;
};

// Built on first use, so it is ready whenever the first caller arrives.
LoadingState& L() {
  static LoadingState state;
  return state;
}

bool IsWhiteSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The view depth of everything the loading screen draws.
constexpr float kDepth = 10.0f;
constexpr uint32_t kPanelColour = 0xA0808080u;
constexpr uint32_t kMarkColour = 0xCDFFFFFFu;
constexpr uint32_t kOutlineColour = 0xFF000000u;
constexpr uint32_t kBandColour = 0x9F000000u;
constexpr uint32_t kBarDark = 0xFF202020u;
constexpr uint32_t kBarLight = 0xFF404040u;
constexpr uint32_t kBarLine = 0xF0F0F0F0u;

float Trunc(float v) { return static_cast<float>(static_cast<int32_t>(v)); }

// `colour` with its alpha scaled by alpha / 255.
uint32_t WithAlpha(uint32_t colour, uint32_t alpha) {
  // Alpha is capped at 255 so the result cannot spill out of its byte. For the panel colour, whose
  // own alpha is 160, an alpha of 127 gives 160 * 127 / 255 = 79.
  const uint32_t a = ((colour >> 24) * std::min<uint32_t>(alpha, 255)) / 255;
  return (colour & 0x00FFFFFFu) | a << 24;
}

// A rectangle whose left corners take `left` and right corners `right`.
void HorizontalGradient(float x0, float y0, float x1, float y1, uint32_t left, uint32_t right) {
  const TW3DVector points[4] = {{x0, y0, kDepth}, {x1, y0, kDepth}, {x1, y1, kDepth}, {x0, y1, kDepth}};
  const uint32_t colours[4] = {left, right, right, left};
  const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
  // The overlay's untextured blending material, so that no texture of an
  // earlier draw shows through.
  TW3DRender::DrawPolygons2D(4, points, colours, nullptr, 2, triangles, TW3DOverlay::Material());
}

void Rect(float x0, float y0, float x1, float y1, uint32_t colour) {
  // Coordinates are cut to whole pixels, so fractional edges move toward zero.
  const int32_t rect[4] = {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1),
                           static_cast<int32_t>(y1)};
  TW3DRender::DrawScreenRect(rect, colour, 0);
}

// Word-wrapped text in the box without faded edges: the fade bands sit
// just outside the box.
float TextInBox(const TW3DFontHandle* font, const std::u16string& text, float left, float top, float right,
                float bottom, float startY, float size, const uint32_t* colour, int draw) {
  return TW3DFont::DrawTextInBox(font, text.c_str(), left, top - 1.0f, top - 1.0f, right, bottom + 1.0f,
                                 bottom + 1.0f, startY, kDepth, size, colour, 1, draw, 0);
}

// Text centred vertically in the box, a shadow 2 (or `shadowOffset`)
// pixels right and down first.
void ShadowedText(const TW3DFontHandle* font, const std::u16string& text, float left, float top, float right,
                  float bottom, float size, float textHeight, uint32_t shadow, uint32_t colour, float shadowOffset) {
  // textHeight must have been measured at this same size and box width, or the text will sit off
  // centre.
  const float y = top + (bottom - top - textHeight) / 2.0f;
  const float d = shadowOffset;
  TextInBox(font, text, left + d, top + d, right + d, bottom + d, y + d, size, &shadow, 1);
  TextInBox(font, text, left, top, right, bottom, y, size, &colour, 1);
}

// Copies one character per byte without decoding anything, which suits the plain ASCII that
// VersionText produces.
std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

// Tip 0 is kept for a machine without profiles; otherwise the result lies in 1..kTipCount.
int32_t ChooseTip(uint32_t profileCount, uint32_t nowMs) {
  if (profileCount == 0) return 0;
  // The shift makes the choice change every 16 ms. Tips 29 and 32 are never shown: the loop below
  // moves on to the following number, and the remainder wraps past the last tip back to 1.
  int32_t tip = static_cast<int32_t>((nowMs >> 4) % kTipCount) + 1;
  while (tip == 29 || tip == 32) tip = (tip % kTipCount) + 1;
  return tip;
}

std::u16string BlankFormatCodes(const std::u16string& text) {
  // Each code is replaced by as many blanks as it had characters, so the length stays the same. A
  // code starts at a dollar sign or backslash and runs to the next white space or fixed space:
  // "$ab cd" becomes three blanks followed by " cd".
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
  // The number holds hundredths: 120 gives "V1.20" and 105 gives "V1.05". A developer patch of 3
  // adds " Beta 3".
  std::snprintf(text, sizeof text, "V%01u.%02u%s", version / 100, version % 100, suffix);
  return text;
}

std::string ReadVersionLine() {
  TWRegistrySetCurrentKey(0);
  uint32_t version = 100, patch = 0;
  // A failed read sets the default again, so whatever the call may have left in the variable is
  // not used. With neither value readable the line is "V1.00".
  if (RegistryRetrieveULong(kGameRegistryKey, "GameVersion", &version) != TW_OK) version = 100;
  if (RegistryRetrieveULong(kGameRegistryKey, "IsDeveloperPatch", &patch) != TW_OK) patch = 0;
  return VersionText(version, patch);
}

// Returns true when enough time has passed for another draw. The first call only starts the clock
// and sets the progress to 1.
bool AdvanceLoadingProgress(LoadingProgress* p, uint32_t now, int32_t mode) {
  if (!p->started) {
    p->started = true;
    p->lastStep = now;
    p->progressMs = 1;
    return false;
  }
  // Unsigned subtraction gives the right gap even when the millisecond counter wraps round to
  // zero.
  const uint32_t gap = now - p->lastStep;
  // lastStep stays as it was on a call that comes too soon, so short gaps add up until they reach
  // a full step and no time is lost.
  if (gap < static_cast<uint32_t>(kLoadingStepMs)) return false;
  // In mode 1 a long stall counts as kLoadingStallMs at most, so the progress mark does not leap
  // ahead after one slow operation. In mode 2 the whole gap counts.
  const uint32_t counted = (mode == 1 && gap > static_cast<uint32_t>(kLoadingStallMs)) ? kLoadingStallMs : gap;
  p->progressMs += static_cast<int32_t>(counted);
  p->lastStep = now;
  return true;
}

void ShowLoadingScreen() {
  LoadingState& s = L();
  // The tip must be chosen before the video is opened, because opening steps the video forward to
  // that tip's picture.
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
      // Adds one thousandth per millisecond, so the fade takes about a second. A gap of 0 counts
      // as 1 ms, so the loop moves on even when the clock has not.
      fade += static_cast<float>(ms == 0 ? 1 : ms) * 0.001f;
      TWWin::Screen().Flip(true);
    } while (fade < 1.0f && !TWWin::CloseRequested());
  }
  // Cleared even when the fade was skipped for want of a video, so later calls go straight on.
  s.firstFade = false;
  SetGameFloatMode();
}

// Replaces any open video and returns false, with none open, when the file is missing or will not
// open. Relies on the tip already being set.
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
    // The failed player is freed here because the shared state takes ownership only after a
    // successful open and seek.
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
  // Clearing the pointer makes a second close harmless and lets the next draw open the video
  // again.
  s.video = nullptr;
}

// Edges are cut to whole pixels. At 800 x 600 the picture starts at 144, 30 and measures 512 x
// 384, the panel runs from y 480 to 570, and the text from x 100 to 700.
LoadingLayout MakeLoadingLayout(float width, float height) {
  LoadingLayout l;
  l.width = width;
  l.height = height;
  l.pictureX = Trunc(width * 0.18f);
  l.pictureY = Trunc(height * 0.05f);
  l.pictureW = Trunc(width * 0.64f);
  l.pictureH = Trunc(height * 0.64f);
  // The panel starts at 0.6 W, which is 0.8 H on a 4:3 screen; on a wider
  // screen 0.6 W would lie below the panel's bottom, so it never starts
  // lower than 0.8 H.
  l.panelTop = Trunc(std::min(width * 0.6f, height * 0.8f));
  l.panelBottom = Trunc(height * 0.95f);
  l.textLeft = Trunc(width / 8.0f);
  l.textRight = Trunc(width * 0.875f);
  return l;
}

// Shrinks the text two units at a time until it is lower than the box. Starting from 38 the sizes
// run 36, 34 and so on to 8, where the loop stops even if the text is still too tall. The height
// handed back belongs to the size returned.
float FitTipTextSize(float startSize, float boxHeight, const std::function<float(float)>& measure,
                     float* height) {
  float size = startSize;
  float measured = measure(size);
  while (measured >= boxHeight && size >= 9.0f) {
    size -= 2.0f;
    measured = measure(size);
  }
  if (height != nullptr) *height = measured;
  return size;
}

uint32_t BannerAlpha(int32_t progressMs) {
  // One alpha step per 2 ms once the delay is over: 100 ms after it gives 50, and 510 ms gives the
  // full 255. Before the delay the value is negative and clamps to 0.
  const int32_t alpha = (progressMs - kBannerDelayMs) / 2;
  return static_cast<uint32_t>(std::clamp(alpha, 0, 255));
}

float ProgressMarkX(float frameLeft, float frameRight, float progress) {
  const float x = frameLeft + (frameRight - frameLeft) * progress;
  // Keeps the mark, 3 pixels to each side, inside the frame. For a frame from 144 to 656, progress
  // 0 gives 147, 0.5 gives 400 and anything from 1 upward gives 653.
  return std::max(frameLeft + 3.0f, std::min(x, frameRight - 3.0f));
}

void VersionLinePosition(float width, float height, float textWidth, float size, float* x, float* y) {
  *x = width - 2.0f - textWidth;
  *y = height - 2.0f - size;
}

// Maps a point of the 800 x 600 layout to the screen. At 1024 x 768 it is only moved, by 112 and
// 84.
void LayoutToScreen(float width, float height, float layoutX, float layoutY, float* x, float* y) {
  // 800 x 600 fits unscaled in the middle; smaller screens see the layout
  // scaled down and centred with a margin of at least 25 units.
  if (width >= 800.0f && height >= 600.0f) {
    *x = layoutX + Trunc((width - 800.0f) / 2.0f);
    *y = layoutY + Trunc((height - 600.0f) / 2.0f);
    return;
  }
  // The larger ratio wins, so the layout fits both ways. At 640 x 480 that is 650 / 480 = 1.354,
  // and layout x 100 lands at 320 - 300 / 1.354, about 98.5.
  const float s = std::max(850.0f / width, 650.0f / height);
  *x = width / 2.0f + (layoutX - 400.0f) / s;
  *y = height / 2.0f + (layoutY - 300.0f) / s;
}

// Uses the same condition and scale as LayoutToScreen; the two must change together, or text would
// no longer match the box it is fitted to.
float LayoutToScreenLength(float width, float height, float length) {
  if (width >= 800.0f && height >= 600.0f) return length;
  return length / std::max(850.0f / width, 650.0f / height);
}

void DrawTipText(const LoadingLayout& l, uint32_t alpha, const TW3DFontHandle* font, const std::u16string& tip) {
  if (font == nullptr || tip.empty() || l.panelBottom <= l.panelTop) return;
  const float boxHeight = l.panelBottom - l.panelTop;
  const auto measure = [&](float size) {
    return TextInBox(font, tip, l.textLeft, l.panelTop, l.textRight, l.panelBottom, l.panelTop, size, nullptr, 0);
  };
  float textHeight = 0.0f;
  // The starting size follows the screen width: 800 wide gives 800 / 20 - 2 = 38.
  const float size = FitTipTextSize(Trunc(l.width / 20.0f) - 2.0f, boxHeight, measure, &textHeight);
  // The shadow gets half the text's alpha. Alpha must not exceed 255, or the shift would lose its
  // upper bits.
  ShadowedText(font, tip, l.textLeft, l.panelTop, l.textRight, l.panelBottom, size, textHeight, (alpha / 2) << 24,
               alpha << 24 | 0x00FFFFFFu, 2.0f);
}

void DrawVersionLine(const LoadingLayout& l, uint32_t alpha, const TW3DFontHandle* font,
                     const std::u16string& version) {
  if (font == nullptr || version.empty()) return;
  const float size = l.width * 0.02f;
  const int count = static_cast<int>(version.size());
  float x = 0.0f, y = 0.0f;
  // The text is measured first because the line is placed from its right end, 2 pixels in from the
  // screen edge.
  VersionLinePosition(l.width, l.height, TW3DFont::GetTextWidth(font, version.c_str(), count, size), size, &x, &y);
  const uint32_t grey = alpha << 24 | 0x00C8C8C8u;
  TW3DFont::DrawText(font, version.c_str(), count, x, y, kDepth, size, &grey, 0, nullptr, 0.0f, l.height);
}

void DrawLoadingPanel(const LoadingLayout& l, uint32_t alpha, const TW3DFontHandle* font,
                      const std::u16string& tip, const std::u16string& version, float progress) {
  const float w = l.width;
  // The text panel: fading in, solid, fading out across the screen.
  const uint32_t panel = WithAlpha(kPanelColour, alpha);
  // Keeps the panel's colour and drops only its alpha, so the ends fade out without changing hue.
  const uint32_t clear = panel & 0x00FFFFFFu;
  HorizontalGradient(0.0f, l.panelTop, w / 5.0f, l.panelBottom, clear, panel);
  HorizontalGradient(w / 5.0f, l.panelTop, 4.0f * w / 5.0f, l.panelBottom, panel, panel);
  HorizontalGradient(4.0f * w / 5.0f, l.panelTop, w, l.panelBottom, panel, clear);

  DrawTipText(l, alpha, font, tip);
  DrawVersionLine(l, alpha, font, version);

  // The progress marks on the picture frame's upper and lower edges: a
  // light mark in a dark outline.
  const float markX = ProgressMarkX(l.pictureX, l.pictureX + l.pictureW, progress);
  for (const float edge : {l.pictureY, l.pictureY + l.pictureH}) {
    Rect(markX - 3.0f, edge - 6.0f, markX + 3.0f, edge + 6.0f, WithAlpha(kOutlineColour, alpha));
    Rect(markX - 2.0f, edge - 5.0f, markX + 2.0f, edge + 5.0f, WithAlpha(kMarkColour, alpha));
  }
}

void DrawLoadingBanner(float width, float height, int32_t progressMs, const TW3DFontHandle* font,
                       const std::u16string& text) {
  // Also protects LayoutToScreen below, which divides by the width and height on small screens.
  if (width <= 0.0f || height <= 0.0f) return;
  const uint32_t alpha = BannerAlpha(progressMs);
  const float top = height / 2.0f - 30.0f;
  const float bottom = height / 2.0f + 30.0f;
  // Dark bands above and below the bar.
  Rect(0.0f, top - 15.0f, width, top, WithAlpha(kBandColour, alpha));
  Rect(0.0f, bottom, width, bottom + 15.0f, WithAlpha(kBandColour, alpha));
  // The bar: dark at the ends, light in the middle, mirrored.
  const float split = Trunc(width * 0.4f);
  const uint32_t dark = WithAlpha(kBarDark, alpha);
  const uint32_t light = WithAlpha(kBarLight, alpha);
  // At 800 wide the split is at 320, so the dark-to-light ramps cover 0..320 and 480..800 with an
  // even stretch between them.
  HorizontalGradient(0.0f, top, split, bottom, dark, light);
  HorizontalGradient(split, top, width - split, bottom, light, light);
  HorizontalGradient(width - split, top, width, bottom, light, dark);
  Rect(0.0f, top, width, top + 1.0f, WithAlpha(kBarLine, alpha));
  Rect(0.0f, bottom - 1.0f, width, bottom, WithAlpha(kBarLine, alpha));

  if (font == nullptr || text.empty()) return;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The text box is given in 800 x 600 layout units, and the font size and shadow offset are
  // scaled along with it, so the banner keeps its proportions on small screens.
  LayoutToScreen(width, height, 100.0f, 200.0f, &x0, &y0);
  LayoutToScreen(width, height, 700.0f, 400.0f, &x1, &y1);
  const float size = LayoutToScreenLength(width, height, kLargestFontSize);
  const float textHeight = TextInBox(font, text, x0, y0, x1, y1, y0, size, nullptr, 0);
  ShadowedText(font, text, x0, y0, x1, y1, size, textHeight, alpha << 24, alpha << 24 | 0x00FFFFFFu,
               LayoutToScreenLength(width, height, 1.0f));
}

void DrawSaveBanner(float width, float height, const TW3DFontHandle* font, const std::u16string& text, bool darken) {
  if (width <= 0.0f || height <= 0.0f) return;
  // Drawn first so that the bar and text stay at full brightness above the shade.
  if (darken) HorizontalGradient(0.0f, 0.0f, width, height, kSaveBannerShade, kSaveBannerShade);
  // The waiting banner once its fade-in is over.
  DrawLoadingBanner(width, height, kBannerDelayMs + 2 * 255, font, text);
}

// Draws one frame between its own begin and end but does not flip; the caller does that. Without a
// video it tries to open one and otherwise draws nothing.
void DrawLoadingScreen(float fade, float progress) {
  LoadingState& s = L();
  if (fade <= 0.0f) return;
  if (s.video == nullptr && !OpenTipsVideo()) return;
  const TWScreen& screen = TWWin::Screen();
  const float w = screen.Width;
  const float h = screen.Height;
  // Despite the name, this fades the tip's picture. The background, panel and text come in during
  // the first half of the fade and the picture during the second: at 0.25 their alpha is 127 and
  // the picture's 0, at 0.75 they are at 255 and the picture at 127.
  float textFade = (fade - 0.5f) * 2.0f;
  if (textFade < 0.0f) textFade = 0.0f;
  if (textFade > 1.0f) textFade = 1.0f;
  const auto alpha = static_cast<uint32_t>((fade * 2.0f < 1.0f ? fade * 2.0f : 1.0f) * 255.0f);
  const LoadingLayout layout = MakeLoadingLayout(w, h);
  if (s.version.empty()) s.version = ReadVersionLine();
  TWWin::Mouse().SetCursorMode(nullptr, 1, false);
  RenderBeginFrame();
  // The picture, dimmed, behind everything; then the tip's picture in its box.
  s.video->Draw(alpha << 24 | 0x00C8C8C8u, 0.0f, 0.0f, w, h, 0, 0);
  s.video->Draw(static_cast<uint32_t>(textFade * 255.0f) << 24 | 0x00FFFFFFu, layout.pictureX, layout.pictureY,
                layout.pictureW, layout.pictureH, 0, 0);
  DrawLoadingPanel(layout, alpha, TW3DFont::Handle(0), s.tipText, Widen(s.version), progress);
  RenderEndFrame();
}

void ReinitLoadingScreen() {
  LoadingScreenStep();
  // The step comes first so the time up to now is absorbed in the old progress. Only the count is
  // cleared; the clock keeps running from its last step.
  L().progress.progressMs = 0;
}

void SetLoadingMode(int32_t mode) { L().mode = mode; }

// Mode 1 draws the full tip screen and mode 2 the banner; mode 0 does nothing. Nothing is drawn
// until ShowLoadingScreen has been called.
void LoadingScreenStep() {
  LoadingState& s = L();
  if (s.mode == 0 || !s.shown || !s.enabled) return;
  // Comes before the minimised test, so time spent minimised still counts as progress.
  if (!AdvanceLoadingProgress(&s.progress, platform::TimeGetTime(), s.mode)) return;
  if (TWWin::IsMinimised()) return;
  if (s.mode == 1) {
    // The ratio can pass 1 when loading takes longer than expected; ProgressMarkX then holds the
    // mark at the right edge.
    DrawLoadingScreen(1.0f, static_cast<float>(s.progress.progressMs) / static_cast<float>(kExpectedLoadingMs));
    // Flips only if there is a video, since otherwise DrawLoadingScreen drew nothing new to show.
    if (s.video != nullptr) TWWin::Screen().Flip(true);
  } else if (s.mode == 2 && s.progress.progressMs > kBannerDelayMs) {
    const TWScreen& screen = TWWin::Screen();
    RenderBeginFrame();
    DrawLoadingBanner(screen.Width, screen.Height, s.progress.progressMs, TW3DFont::Handle(0),
                      GameText(kBannerTextId));
    RenderEndFrame();
    TWWin::Screen().Flip(true);
  }
  SetGameFloatMode();
}

void LoadingStageStep(const char*) {
  LoadingScreenStep();
  // Set again here because LoadingScreenStep returns early on several paths without doing so.
  SetGameFloatMode();
}

int32_t CurrentTip() { return L().tip; }
const std::u16string& CurrentTipText() { return L().tipText; }
