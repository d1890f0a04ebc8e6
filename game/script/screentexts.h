// The scripts' screen texts and clipping window: fading texts a script puts
// on the screen (newest first) and the one dark frame round the view, in
// screen pixels from the fractions the scripts give. Each frame the frame's
// interface drawing fades them (by the frame's time) and draws them
// (game/world/display/screentextdisplay.*); a text that has faded out goes.
// The script host's reset fades everything out at once.
// Contract: main (game) thread. LOCAL ONLY: kept per game, never read by
// the turn, never saved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ScreenTexts {

// The longest text kept (longer ones are cut).
inline constexpr std::size_t kMaxText = 1023;
// At or below this opacity a text goes and the window is not drawn.
inline constexpr float kShownAlpha = 0.001f;

// An opacity that moves toward its target by `speed` per second.
struct Fade {
  float alpha = 0.0f;
  float target = 0.0f;
  float speed = 0.0f;
  // Toward `target`: over `seconds`, or at once when that is 0 or less.
  void Start(float newTarget, float seconds);
  // One frame of `frameMs` milliseconds, never past the target.
  void Step(uint32_t frameMs);
};

struct Text {
  float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
  float textHeight = 0.0f;
  std::u16string text;
  Fade fade;
  uint32_t colour = 0;
};

struct Window {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  Fade fade;
};

// A new text at the head of the list: the box and text height in fractions
// of the screen (`screenWidth` x `screenHeight` pixels), in the current
// colour, fading in over `fadeSeconds` (0: shown at once).
void Add(const std::u16string& text, float left, float top, float width, float height, float textHeight,
         float fadeSeconds, int32_t screenWidth, int32_t screenHeight);
// Text `number` of the game's text table through the installed source (an
// empty text without one).
void AddTableText(int32_t number, float left, float top, float width, float height, float textHeight,
                  float fadeSeconds, int32_t screenWidth, int32_t screenHeight);
// Every text fades out over `fadeSeconds` (0: gone on the next frame).
void FadeOutAll(float fadeSeconds);
// The colour new texts take (ARGB).
void SetColour(uint32_t colour);
uint32_t Colour();
// The window in screen fractions (left, top, right, bottom), fading in.
void SetClippingWindow(float left, float top, float right, float bottom, float fadeSeconds, int32_t screenWidth,
                       int32_t screenHeight);
void ClearClippingWindow(float fadeSeconds);
// The script host's reset: the window cleared and every text faded out at once.
void ResetAll();
// One frame's fading; texts that have faded out are dropped (a text still
// fading in stays, however faint).
void StepFrame(uint32_t frameMs);
const std::vector<Text>& Texts();
const Window& ClippingWindow();

// Where the table's texts come from (the game installs its text table; null: none).
using TextSource = std::u16string (*)(int32_t number);
void SetTextSource(TextSource source);

}  // namespace ScreenTexts
