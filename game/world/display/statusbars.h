// The status panel of the watched villager or creature: the followers leave
// the numbers in one record each frame, and the frame's 2-D step draws the
// panel in the top-left corner and clears the record, so the panel goes on
// the first frame nobody refreshes it. Also the wider panel comparing two
// creatures facing each other, drawn directly by the camera that watches
// them.
//
// Contract: main thread, inside the renderer's frame (between BeginScene and
// EndScene). Local-only: the record is display state written by local
// followers and never feeds game state.
#pragma once

#include <cstdint>

namespace StatusBars {

// The record followers fill each frame (alpha 0: nothing to show).
struct Record {
  int32_t alpha = 0;
  int32_t mode = 0;  // 0 villager, 1 creature
  float a = 0, b = 0, c = 0;  // fractions 0..1
  float d = 0;                // -1..1
};
Record& Current();

// What hides the panels: the temple (or the falling sequence) shown, a modal
// box up, the letterbox mode of scripted scenes (the four-row panel only).
struct Gates {
  int32_t templeState = 0;
  bool modalBox = false;
  bool widescreen = false;
};

// Text ids of the rows and of the fourth row's three moods.
inline constexpr int kRowTexts[4] = {6738, 6758, 6827, 6808};
inline constexpr int kMoodNegative = 6714, kMoodPositive = 6756, kMoodNeutral = 6790;

// The frame's 2-D step: draws the record when its alpha is above 0, then
// sets its alpha and mode to 0.
void DrawStatusPanel(const Gates& gates);
// The four-row (mode 1) or three-row (mode 0) panel.
void DrawStatusRows(const Gates& gates, int32_t mode, float a, float b, float c, float d, int32_t alpha);
// One bar: its frame, the fill up to `fill` (from the middle when centred)
// and the inner shadow strips.
void DrawStatusBar(uint32_t colour, int32_t left, int32_t top, int32_t right, int32_t bottom, float fill,
                   bool centred);
// The two-creature panel.
void DrawComparePanel(const Gates& gates, float firstValue1, float firstValue2, const char16_t* firstName,
                      float secondValue1, float secondValue2, const char16_t* secondName, int32_t alpha);

// The fourth row's text id and its value text ("%d%%", or " 0%" when calm).
int MoodText(float d, char16_t* value, int size);
// The compare panel's bar colours: value 1 red through yellow to green,
// value 2 blue turning lilac.
uint32_t Value1Colour(float value);
uint32_t Value2Colour(float value);

}  // namespace StatusBars
