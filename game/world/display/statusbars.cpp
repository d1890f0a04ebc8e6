/*
 * Turns fractions into gradient bars and shadowed text, all drawn through StatusUi.
 * DrawStatusPanel passes the shared record to DrawStatusRows, while DrawComparePanel takes its
 * values as arguments; both end in DrawStatusBar. Each panel puts its own opacity in StatusUi's
 * shared draw alpha and restores the previous one at the end, so no return may be added between
 * those two points.
 */
#include "game/world/display/statusbars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/world/display/statusui.h"

namespace StatusBars {
namespace {

Record g_record;
// Negative until the first panel measures the labels. One width serves both modes because their
// rows are equally high: at screen height 600, 150 / 3 and 200 / 4 both give 50.
float g_labelWidth = -1.0f;  // measured once a run

constexpr uint32_t kShadow = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Every one of red, green and blue halved, alpha 255.
uint32_t Half(uint32_t colour) { return 0xFF000000u | ((colour >> 1) & 0x007F7F7Fu); }

// "%d%%" of a number, in wide text.
void Percent(int value, char16_t* out, int size) {
  char narrow[16];
  std::snprintf(narrow, sizeof narrow, "%d%%", value);
  int i = 0;
  // The formatted text is plain ASCII, so widening each character is enough. The bound keeps one
  // place for the closing 0, so size must be at least 1.
  for (; narrow[i] != 0 && i < size - 1; ++i) out[i] = static_cast<char16_t>(narrow[i]);
  out[i] = 0;
}

// Text drawn twice: the shadow 2 pixels right and down, then white.
void ShadowedText(const char16_t* text, float x, float y, float height) {
  StatusUi::DrawText(text, x + 2.0f, y + 2.0f, height, kShadow);
  StatusUi::DrawText(text, x, y, height, kWhite);
}

// Only the top needs a limit, because both panels return before this when alpha is below 1.
int32_t ClampAlpha(int32_t alpha) { return alpha > 255 ? 255 : alpha; }

}  // namespace

Record& Current() { return g_record; }

// The number loses its sign because the returned text id carries it: -0.25 writes 25% and returns
// the negative id. Values from -0.01 to 0.01 count as neutral, and the cast cuts off any part of a
// percent.
int MoodText(float d, char16_t* value, int size) {
  if (d < -0.01f) {
    Percent(static_cast<int>(-d * 100.0f), value, size);
    return kMoodNegative;
  }
  if (d > 0.01f) {
    Percent(static_cast<int>(d * 100.0f), value, size);
    return kMoodPositive;
  }
  const char16_t zero[] = u" 0%";
  int i = 0;
  for (; zero[i] != 0 && i < size - 1; ++i) value[i] = zero[i];
  value[i] = 0;
  return kMoodNeutral;
}

// Green rises under full red up to 0.5, then red falls under full green. For 0.25, m is 128 and
// green is 127, giving 0xFFFF7F00.
uint32_t Value1Colour(float value) {
  value = Clamp(value, 0.0f, 1.0f);
  if (value < 0.5f) {
    const uint32_t m = static_cast<uint32_t>(value * 512.0f);
    return 0xFFFF0000u | (255u * m / 256u) << 8;
  }
  const uint32_t m = static_cast<uint32_t>((value - 0.5f) * 512.0f);
  // Adding 255 rounds the amount taken from red upwards, so both ends come out exact: m = 0 leaves
  // 255, which meets the lower half at yellow, and m = 256 leaves 0.
  const uint32_t r = 255u - (255u * m + 255u) / 256u;
  return 0xFF00FF00u | r << 16;
}

// Only red moves, from 32 at value 0 to 32 + 95 = 127 at value 1; green stays at 128 and blue at
// 255.
uint32_t Value2Colour(float value) {
  value = Clamp(value, 0.0f, 1.0f);
  const uint32_t n = static_cast<uint32_t>(value * 255.0f);
  return 0xFF000000u | (32u + 3u * n / 8u) << 16 | 128u << 8 | 255u;
}

// The fill lies 3 pixels inside the frame on each side, so the bar must be wider and higher than 6
// pixels to show any. A centred bar grows from the middle to either side, with fill 0.5 as its
// empty state.
void DrawStatusBar(uint32_t colour, int32_t left, int32_t top, int32_t right, int32_t bottom, float fill,
                   bool centred) {
  // The frame: a dark well the fill sits in.
  StatusUi::DrawGradientRect(left, top, right, bottom, 0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u);
  const int32_t w = right - left - 6;
  // With left 0, right 106 and fill 0.5, w is 100 and the end is 53, the same as a centred bar's
  // start, so nothing is filled. Fill 0.25 ends at 28 and is drawn leftwards from 53.
  int32_t end = left + 3 + static_cast<int32_t>(static_cast<float>(w) * fill);
  // A fill outside 0 to 1 is held within the bar's outer edges. The clamp needs left to be no
  // greater than right.
  end = std::clamp(end, left, right);
  const int32_t innerTop = top + 3, innerBottom = bottom - 3;
  const int32_t start = centred ? (left + right) / 2 : left + 3;
  const uint32_t dim = Half(colour);
  // From the colour at half brightness at the fill's start to the full
  // colour at its end.
  if (end > start)
    StatusUi::DrawGradientRect(start, innerTop, end, innerBottom, dim, colour, colour, dim);
  else if (end < start)
    StatusUi::DrawGradientRect(end, innerTop, start, innerBottom, colour, dim, dim, colour);
  // The centre mark comes after the fill, which would otherwise cover half of it, and shows where
  // zero lies even when there is no fill.
  if (centred) {
    const int32_t middle = (left + right) / 2;
    StatusUi::DrawGradientRect(middle, innerTop, middle + 1, innerBottom, kShadow, kShadow, kShadow, kShadow);
  }
  // Inner shadows along the top and left edges.
  StatusUi::DrawGradientRect(left + 3, innerTop, right - 3, innerTop + 3, kShadow, kShadow, 0, 0);
  StatusUi::DrawGradientRect(left + 3, innerTop, left + 6, innerBottom, kShadow, 0, 0, kShadow);
}

void DrawStatusRows(const Gates& gates, int32_t mode, float a, float b, float c, float d, int32_t alpha) {
  if (gates.templeState != 0 || gates.modalBox || gates.widescreen || alpha < 1) return;
  // The draw alpha is shared by all StatusUi drawing, so it is put back after the last row.
  const int32_t savedAlpha = StatusUi::DrawAlpha();
  StatusUi::DrawAlpha() = ClampAlpha(alpha);
  const float fractions[3] = {Clamp(a, 0, 1), Clamp(b, 0, 1), Clamp(c, 0, 1)};
  d = Clamp(d, -1, 1);
  const int32_t W = StatusUi::ScreenWidth(), H = StatusUi::ScreenHeight();
  const int32_t left = StatusUi::ScreenToLayoutLength(W / 40);
  const int32_t top = StatusUi::ScreenToLayoutLength(mode == 0 ? H / 40 : H / 4);
  const int32_t width = StatusUi::ScreenToLayoutLength(W / 4);
  const int32_t height = StatusUi::ScreenToLayoutLength(mode == 0 ? H / 4 : H / 3);
  // Corners run clockwise from the top left, so the backdrop is dark along its left edge and fades
  // to nothing at the right.
  StatusUi::DrawGradientRect(left, top, left + width, top + height, 0x5F000000u, 0, 0, 0x5F000000u);
  const int rows = mode == 0 ? 3 : 4;
  const float rowHeight = static_cast<float>(height) / static_cast<float>(rows);
  const float textHeight = rowHeight * 0.45f;
  const float margin = static_cast<float>(width) / 32.0f;
  if (g_labelWidth < 0.0f) {
    g_labelWidth = 0.0f;
    // All four labels are measured even when three rows are shown, because the result is kept for
    // the four-row panel too.
    for (int id : kRowTexts)
      g_labelWidth = std::max(g_labelWidth, StatusUi::TextWidth(StatusUi::Text(id), textHeight * 0.5f));
    g_labelWidth += margin;
  }
  char16_t value[24];
  for (int row = 0; row < rows; ++row) {
    const float y = static_cast<float>(top) + rowHeight * static_cast<float>(row) + rowHeight * 0.25f;
    const float x = static_cast<float>(left) + margin;
    const char16_t* label = StatusUi::Text(kRowTexts[row]);
    float fill;
    bool centred = false;
    uint32_t colour = kYellow;
    const char16_t* prefix = nullptr;
    if (row < 3) {
      fill = fractions[row];
      Percent(static_cast<int>(fill * 100.0f), value, 24);
    } else {
      // Maps -1..1 to 0..1 with 0 in the middle: d = -0.5 gives 0.25, a red bar reaching left from
      // the centre, and d = 0.5 gives 0.75, a green one reaching right.
      fill = d / 2.0f + 0.5f;
      centred = true;
      colour = fill >= 0.5f ? 0xFF00FF00u : 0xFFFF0000u;
      // MoodText also fills the value buffer here, so this must run before the value is drawn
      // below.
      prefix = StatusUi::Text(MoodText(d, value, 24));
    }
    ShadowedText(label, x, y, textHeight * 0.5f);
    const float valueX = x + g_labelWidth;
    float valueWidth = 0.0f;
    if (prefix != nullptr) {
      ShadowedText(prefix, valueX, y, textHeight * 0.5f);
      valueWidth = StatusUi::TextWidth(prefix, textHeight * 0.5f);
    }
    ShadowedText(value, valueX + valueWidth, y, textHeight * 0.5f);
    const int32_t barLeft = static_cast<int32_t>(valueX + margin * 3.0f + static_cast<float>(width) / 8.0f);
    const int32_t barRight = left + width - static_cast<int32_t>(margin);
    const int32_t barTop = static_cast<int32_t>(y);
    const int32_t barBottom = static_cast<int32_t>(y + rowHeight * 0.5f);
    // DrawStatusBar takes 3 pixels from each side, so a bar of 6 or less has no room for a fill
    // and is left out.
    if (barRight - barLeft > 6) DrawStatusBar(colour, barLeft, barTop, barRight, barBottom, fill, centred);
  }
  StatusUi::DrawAlpha() = savedAlpha;
}

void DrawStatusPanel(const Gates& gates) {
  Record& r = g_record;
  if (r.alpha <= 0) return;
  DrawStatusRows(gates, r.mode, r.a, r.b, r.c, r.d, r.alpha);
  // Cleared even when the gates kept the rows from being drawn, so numbers left while the panel
  // was hidden don't appear later.
  r.alpha = 0;
  r.mode = 0;
}

void DrawComparePanel(const Gates& gates, float firstValue1, float firstValue2, const char16_t* firstName,
                      float secondValue1, float secondValue2, const char16_t* secondName, int32_t alpha) {
  if (gates.templeState != 0 || gates.modalBox || alpha < 1) return;
  const int32_t savedAlpha = StatusUi::DrawAlpha();
  StatusUi::DrawAlpha() = ClampAlpha(alpha);
  // Everything here is sized in 70ths of the screen height. At height 700, u is 10: the box is 330
  // x 90, the two pairs of bars start at 10 and 45, and each bar is 14 high, so the first pair
  // ends at 38.
  const float u = static_cast<float>(StatusUi::ScreenHeight()) / 70.0f;
  const int32_t boxW = StatusUi::ScreenToLayoutLength(static_cast<int32_t>(33.0f * u));
  const int32_t boxH = StatusUi::ScreenToLayoutLength(static_cast<int32_t>(9.0f * u));
  StatusUi::DrawGradientRect(0, 0, boxW, boxH, 0x5F000000u, 0, 0, 0);
  const float textHeight = u;
  const float values[2][2] = {{firstValue1, firstValue2}, {secondValue1, secondValue2}};
  const char16_t* names[2] = {firstName, secondName};
  for (int k = 0; k < 2; ++k) {
    const float v1 = Clamp(values[k][0], 0, 1), v2 = Clamp(values[k][1], 0, 1);
    // Screen lengths in units of u, drawn in the 800 x 600 layout as the box is.
    const float y = u + static_cast<float>(k) * 3.5f * textHeight;
    const int32_t barLeft = StatusUi::ScreenToLayoutLength(static_cast<int32_t>(u));
    const int32_t barRight = StatusUi::ScreenToLayoutLength(static_cast<int32_t>(16.0f * u));
    const int32_t rowTop = StatusUi::ScreenToLayoutLength(static_cast<int32_t>(y));
    const int32_t rowHeight =
        std::max<int32_t>(StatusUi::ScreenToLayoutLength(static_cast<int32_t>(textHeight * 1.4f)), 7);
    DrawStatusBar(Value2Colour(v2), barLeft, rowTop, barRight, rowTop + rowHeight, v2, false);
    DrawStatusBar(Value1Colour(v1), barLeft, rowTop + rowHeight, barRight, rowTop + 2 * rowHeight, v1, false);
    if (names[k] != nullptr) {
      // Beside the bars, level with them, in the layout the bars use.
      const float x = static_cast<float>(StatusUi::ScreenToLayoutLength(static_cast<int32_t>(17.0f * u)));
      const auto ty = static_cast<float>(rowTop);
      StatusUi::DrawText(names[k], x + 2.0f, ty + 2.0f, 3.0f * textHeight, kShadow);
      StatusUi::DrawText(names[k], x, ty, 3.0f * textHeight, kWhite);
    }
  }
  StatusUi::DrawAlpha() = savedAlpha;
}

}  // namespace StatusBars
