/*
 * Keeps each game's screen texts and one clipping window, and fades them in and out. Add turns
 * screen fractions into pixels and starts a fade in; StepFrame takes the frame's milliseconds,
 * moves the fades along and drops texts that have faded out; Texts and ClippingWindow give the
 * current state for reading. Only the text source is shared by the whole program.
 */
#include "game/script/screentexts.h"

#include "game/core/kernel/gameworldstate.h"

namespace ScreenTexts {
namespace {

struct State {
  std::vector<Text> texts;  // newest first
  Window window;
  uint32_t colour = 0xFFFFFFFFu;
};
const PerGame<State> kState;
TextSource g_source = nullptr;  // the program's one text table

}  // namespace

// The speed is that of a full fade from 0 to 1, so a partial one ends sooner: from 0.5 to 1 with 2
// seconds given, the speed is 0.5 and it takes 1 second. Zero or negative seconds jump straight to
// the target.
void Fade::Start(float newTarget, float seconds) {
  target = newTarget;
  if (seconds > 0.0f) {
    speed = 1.0f / seconds;
  } else {
    alpha = newTarget;
    speed = 0.0f;
  }
}

void Fade::Step(uint32_t frameMs) {
  const float step = static_cast<float>(frameMs) * 0.001f * speed;
  if (alpha < target) {
    alpha += step;
    if (alpha > target) alpha = target;
  } else if (alpha > target) {
    alpha -= step;
    if (alpha < target) alpha = target;
  }
}

void Add(const std::u16string& text, float left, float top, float width, float height, float textHeight,
         float fadeSeconds, int32_t screenWidth, int32_t screenHeight) {
  State& s = *kState;
  Text t;
  const auto w = static_cast<float>(screenWidth);
  const auto h = static_cast<float>(screenHeight);
  // Converted once, here: 0.25 of a screen 1280 wide is stored as 320 and does not follow a later
  // change of size.
  t.left = w * left;
  t.top = h * top;
  t.width = w * width;
  t.height = h * height;
  t.textHeight = h * textHeight;
  t.text = text.substr(0, kMaxText);
  t.colour = s.colour;
  t.fade.alpha = 0.0f;
  t.fade.Start(1.0f, fadeSeconds);
  s.texts.insert(s.texts.begin(), std::move(t));
}

void AddTableText(int32_t number, float left, float top, float width, float height, float textHeight,
                  float fadeSeconds, int32_t screenWidth, int32_t screenHeight) {
  Add(g_source != nullptr ? g_source(number) : std::u16string(), left, top, width, height, textHeight, fadeSeconds,
      screenWidth, screenHeight);
}

void FadeOutAll(float fadeSeconds) {
  for (Text& t : kState->texts) t.fade.Start(0.0f, fadeSeconds);
}

void SetColour(uint32_t colour) { kState->colour = colour; }
uint32_t Colour() { return kState->colour; }

void SetClippingWindow(float left, float top, float right, float bottom, float fadeSeconds, int32_t screenWidth,
                       int32_t screenHeight) {
  Window& w = kState->window;
  w.left = static_cast<float>(screenWidth) * left;
  w.top = static_cast<float>(screenHeight) * top;
  w.right = static_cast<float>(screenWidth) * right;
  w.bottom = static_cast<float>(screenHeight) * bottom;
  // From its current opacity: a window fading out turns back.
  w.fade.Start(1.0f, fadeSeconds);
}

void ClearClippingWindow(float fadeSeconds) { kState->window.fade.Start(0.0f, fadeSeconds); }

// Puts the opacities at 0 at once, but the texts stay in the list until the next StepFrame removes
// them.
void ResetAll() {
  ClearClippingWindow(0.0f);
  FadeOutAll(0.0f);
}

void StepFrame(uint32_t frameMs) {
  State& s = *kState;
  s.window.fade.Step(frameMs);
  std::vector<Text> kept;
  kept.reserve(s.texts.size());
  for (Text& t : s.texts) {
    t.fade.Step(frameMs);
    // Only a text fading out goes: one still fading in from 0 (a frame of
    // no time, a very long fade) stays.
    if (t.fade.alpha > kShownAlpha || t.fade.target > 0.0f) kept.push_back(std::move(t));
  }
  s.texts.swap(kept);
}

const std::vector<Text>& Texts() { return kState->texts; }
const Window& ClippingWindow() { return kState->window; }

void SetTextSource(TextSource source) { g_source = source; }

}  // namespace ScreenTexts
