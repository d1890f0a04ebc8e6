/*
 * Steps the script texts' fades, then paints the clipping window's dark bands and each text on
 * top. Both kinds skip anything whose fade is at or below the shown threshold.
 */
#include "game/world/display/screentextdisplay.h"

#include <algorithm>
#include <cstdint>

#include "game/script/screentexts.h"
#include "game/world/display/statusui.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/font/font.h"

namespace ScreenTextDisplay {
namespace {

// Cuts towards zero, so 0.5 gives 127; fades outside 0..1 are held to the byte's range.
int32_t AlphaByte(float alpha) { return std::clamp(static_cast<int32_t>(alpha * 255.0f), 0, 255); }

void DrawWindow(const ScreenTexts::Window& w) {
  if (w.fade.alpha <= ScreenTexts::kShownAlpha) return;
  const int32_t width = StatusUi::ScreenWidth();
  const int32_t height = StatusUi::ScreenHeight();
  const auto left = static_cast<int32_t>(w.left);
  const auto top = static_cast<int32_t>(w.top);
  const auto right = static_cast<int32_t>(w.right);
  const auto bottom = static_cast<int32_t>(w.bottom);
  constexpr uint32_t kDark = 0xFF000000u;
  int32_t& drawAlpha = StatusUi::DrawAlpha();
  // The draw alpha is shared by the status UI, so it is borrowed for the four bands and put back.
  const int32_t kept = drawAlpha;
  drawAlpha = AlphaByte(w.fade.alpha);
  StatusUi::DrawGradientRect(0, 0, width, top, kDark, kDark, kDark, kDark);              // above
  StatusUi::DrawGradientRect(0, bottom, width, height, kDark, kDark, kDark, kDark);      // below
  // The side bands run only from top to bottom, so no corner is darkened twice. On an 800 x 600
  // screen with a window 100, 50 to 700, 550, this one covers 0, 50 to 100, 550.
  StatusUi::DrawGradientRect(0, top, left, bottom, kDark, kDark, kDark, kDark);          // left
  StatusUi::DrawGradientRect(right, top, width, bottom, kDark, kDark, kDark, kDark);     // right
  drawAlpha = kept;
}

void DrawText(const ScreenTexts::Text& t) {
  if (t.fade.alpha <= ScreenTexts::kShownAlpha || t.text.empty()) return;
  const TW3DFontHandle* font = TW3DFont::Handle(0);
  if (font == nullptr) return;
  const uint32_t colour = (t.colour & 0x00FFFFFFu) | static_cast<uint32_t>(AlphaByte(t.fade.alpha)) << 24;
  // Just beyond the near plane, so the text is not clipped by it.
  const float depth = 1.1f * TW3DCamera::Get().nearDistance;
  // The shifted pass goes first, so the text itself lies over its shadow.
  for (float offset : {1.0f, 0.0f}) {
    const float left = t.left + offset, top = t.top + offset;
    const float right = left + t.width, bottom = top + t.height;
    TW3DFont::DrawTextInBox(font, t.text.c_str(), left, top, top, right, bottom, bottom, top, depth, t.textHeight,
                            &colour, 0, 1, 0);
  }
}

}  // namespace

void DrawAll(uint32_t frameMs) {
  ScreenTexts::StepFrame(frameMs);
  DrawWindow(ScreenTexts::ClippingWindow());
  for (const ScreenTexts::Text& t : ScreenTexts::Texts()) DrawText(t);
}

}  // namespace ScreenTextDisplay
