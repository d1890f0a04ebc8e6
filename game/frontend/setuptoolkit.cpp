/*
 * Keeps the one toolkit object and the free functions that work on its state: typed characters,
 * text lookup and measuring, and the mapping between layout units and pixels. Measuring runs from
 * SetupMeasureWrapped through SetupWrapLines to SetupTextWidthRaw, which asks the metrics hook or,
 * without one, the engine font. The mapping functions in both directions take their branch from
 * LargeScreen, so a point goes out and comes back by the same rule. They read the screen size at
 * each call, so a resolution change needs no further step here.
 */
#include "game/frontend/setuptoolkit.h"

#include <algorithm>
#include <vector>

#include "tw3dlib/font/font.h"

SetupToolkit& TheSetupToolkit() {
  static SetupToolkit toolkit;
  return toolkit;
}

// The boxes are forgotten, not deleted. Screen size and language also keep their values, so the
// layout mapping still works straight after a reset.
void ResetSetupToolkit() {
  SetupToolkit& t = TheSetupToolkit();
  t.current = t.previous = t.building = nullptr;
  t.fade = SmoothFloat{};
  t.uiAlpha = 255;
  t.buttons = 0;
  t.pendingClicks = 0;
  t.dragging = false;
  t.pressX = t.pressY = 0;
  ClearSetupCharacters();
  t.lastText = SetupRect{};
  t.imeActive = false;
}

void PushSetupCharacter(char16_t c) {
  SetupToolkit& t = TheSetupToolkit();
  // Equal head and tail mean empty, so the 16 slots hold at most 15 waiting characters. With the
  // tail at 0, the sixteenth push moves the head from 15 to 0 and the tail to 1.
  t.ring[t.ringHead] = c;
  t.ringHead = (t.ringHead + 1) % 16;
  // A full ring drops its oldest character rather than reading as empty.
  if (t.ringHead == t.ringTail) t.ringTail = (t.ringTail + 1) % 16;
}

void ClearSetupCharacters() {
  SetupToolkit& t = TheSetupToolkit();
  t.ringHead = t.ringTail = 0;
}

std::u16string SetupText(int32_t number) {
  const SetupToolkit& t = TheSetupToolkit();
  return t.texts ? t.texts(number) : std::u16string();
}

float SetupTextWidthRaw(const char16_t* text, int32_t count, float size) {
  const SetupToolkit& t = TheSetupToolkit();
  // Tested before the hook is called, so a hook gets neither a null text nor a count below 1.
  if (text == nullptr || count <= 0) return 0.0f;
  if (t.metrics.width) return t.metrics.width(text, count, size);
  return TW3DFont::GetTextWidth(TW3DFont::Handle(0), text, count, size);
}

std::vector<SetupTextLine> SetupWrapLines(const std::u16string& text, float width, float size) {
  // Greedy word wrap: a line takes words while they fit (its first word
  // whatever its width); a line feed ends a line.
  std::vector<SetupTextLine> lines;
  // With "ab cd" and room for "ab" alone, the first pass gives {0, 2}, the space is skipped and
  // the second gives {3, 2}.
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const size_t lineStart = i;
    size_t fit = i;
    size_t j = i;
    while (j < n && text[j] != u'\n') {
      size_t k = j;
      while (k < n && text[k] == u' ') ++k;
      while (k < n && text[k] != u' ' && text[k] != u'\n') ++k;
      const float w = SetupTextWidthRaw(text.data() + lineStart, static_cast<int32_t>(k - lineStart), size);
      // A first word that is too wide has fit == lineStart and is taken whole, which keeps the
      // outer loop moving.
      if (w > width && fit > lineStart) break;
      fit = j = k;
    }
    lines.push_back({lineStart, fit - lineStart});
    i = fit;
    // A feed at the line start gives an empty line, but one at the very end of the text adds no
    // line after it.
    if (i < n && text[i] == u'\n') ++i;
    while (i < n && text[i] == u' ') ++i;
  }
  return lines;
}

float SetupMeasureWrapped(const std::u16string& text, float width, float size, float spacing) {
  const size_t lines = SetupWrapLines(text, width, size).size();
  if (lines == 0) return 0.0f;
  // Spacing goes between lines only: three lines at size 10 with spacing 2 take 30 + 4 = 34.
  return static_cast<float>(lines) * size + static_cast<float>(lines - 1) * spacing;
}

bool IsAsianLanguage() {
  const int32_t l = TheSetupToolkit().languageIndex;
  return l == 6 || l == 10 || l == 11 || l == 13 || l == 14;
}
int32_t SetupButtonFont() { return IsAsianLanguage() ? 23 : 22; }
int32_t SetupTextFont() { return IsAsianLanguage() ? 21 : 20; }
int32_t SetupLargestFont() { return 35; }

namespace {

bool LargeScreen() {
  const SetupToolkit& t = TheSetupToolkit();
  return t.screenWidth >= 800 && t.screenHeight >= 600;
}

}  // namespace

float LayoutScale() {
  if (LargeScreen()) return 1.0f;
  const SetupToolkit& t = TheSetupToolkit();
  // Layout units per pixel. The larger ratio makes both directions fit, and 850 x 650 leaves a
  // margin round the 800 x 600 layout. 640 x 480 gives max(1.328, 1.354) = 1.354.
  return std::max(850.0f / static_cast<float>(t.screenWidth), 650.0f / static_cast<float>(t.screenHeight));
}

float LayoutToScreenXF(float x) {
  const SetupToolkit& t = TheSetupToolkit();
  // A big screen centres the layout unscaled: 1024 pixels wide shifts x by 112.
  if (LargeScreen()) return x + static_cast<float>((t.screenWidth - 800) / 2);
  const float s = LayoutScale();
  return (static_cast<float>(t.screenWidth) - 800.0f / s) / 2.0f + x / s;
}

float LayoutToScreenYF(float y) {
  const SetupToolkit& t = TheSetupToolkit();
  if (LargeScreen()) return y + static_cast<float>((t.screenHeight - 600) / 2);
  const float s = LayoutScale();
  return (static_cast<float>(t.screenHeight) - 600.0f / s) / 2.0f + y / s;
}

int32_t LayoutToScreenX(int32_t x) { return static_cast<int32_t>(LayoutToScreenXF(static_cast<float>(x))); }
int32_t LayoutToScreenY(int32_t y) { return static_cast<int32_t>(LayoutToScreenYF(static_cast<float>(y))); }

int32_t ScreenToLayoutX(int32_t x) {
  const SetupToolkit& t = TheSetupToolkit();
  if (LargeScreen()) return x - (t.screenWidth - 800) / 2;
  const float s = LayoutScale();
  const float margin = (static_cast<float>(t.screenWidth) - 800.0f / s) / 2.0f;
  // Truncates twice, to a whole pixel and then to a whole unit, so a round trip can lose a unit:
  // at 640 x 480, layout x 400 is pixel 320 and comes back as 399.
  return static_cast<int32_t>(s * static_cast<float>(static_cast<int32_t>(static_cast<float>(x) - margin)));
}

int32_t ScreenToLayoutY(int32_t y) {
  const SetupToolkit& t = TheSetupToolkit();
  if (LargeScreen()) return y - (t.screenHeight - 600) / 2;
  const float s = LayoutScale();
  const float margin = (static_cast<float>(t.screenHeight) - 600.0f / s) / 2.0f;
  return static_cast<int32_t>(s * static_cast<float>(static_cast<int32_t>(static_cast<float>(y) - margin)));
}

float LayoutToScreenPoint(int32_t* x, int32_t* y) {
  *x = LayoutToScreenX(*x);
  *y = LayoutToScreenY(*y);
  return LayoutScale();
}

float ScreenToLayoutPoint(int32_t* x, int32_t* y) {
  *x = ScreenToLayoutX(*x);
  *y = ScreenToLayoutY(*y);
  return LayoutScale();
}

int32_t ScreenToLayoutLength(int32_t n) {
  // A length has no margin to remove, so it is scaled and not shifted.
  return LargeScreen() ? n : static_cast<int32_t>(static_cast<float>(n) * LayoutScale());
}

float ScreenToLayoutLengthF(float f) { return f * LayoutScale(); }

void PlayUIClickFeedback() {
  const SetupToolkit& t = TheSetupToolkit();
  if (t.clickFeedback) t.clickFeedback();
}
