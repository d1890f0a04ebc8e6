// The name labels that float over villagers the player points at: a rounded
// panel of up to eight text lines in the colour of the villager's player.
// A label lives for one frame: whoever wants it shows it again next frame.
// The labels of a frame never overlap: a label that would cover an earlier
// one is pushed up above it, and one pushed off the top of the screen is
// dropped.
//
// Contract: main thread, inside the renderer's frame (Show while the frame is
// built, QueueAll before the sorted queue is drawn; each queued label is
// drawn and freed by the queue). The records come from a pool of blocks of
// 64 owned here; FreeAll releases every block. LOCAL ONLY: nothing here
// feeds game state.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct VillagerNameLabel {
  static constexpr int32_t kMaxLines = 8;
  static constexpr int32_t kTextChars = 256;

  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;  // the panel, screen pixels (y down)
  float screenX = 0.0f, screenY = 0.0f, screenDepth = 0.0f;    // the projected anchor
  float textSize = 0.0f;                                       // 16 x scale
  float scale = 0.0f;                                          // 0.01 .. 1
  int32_t lineCount = 0;                                       // 1 .. 8
  float margin = 0.0f;                                         // 2 x scale
  char16_t text[kTextChars] = {};  // the lines, each ended by 0
  const char16_t* lines[kMaxLines] = {};
  uint32_t colour = 0;  // ARGB, the pale tint
  TW3DVector world{0.0f, 0.0f, 0.0f};
  VillagerNameLabel* next = nullptr;  // the frame's list, by left edge ascending
};

namespace VillagerName {

// The width of the first `count` characters of `text` at `size` (the
// label font's; tests give their own).
using TextWidthFn = float (*)(const char16_t* text, int32_t count, float size);

// Makes and lays out a label for an anchor already projected to (sx, sy,
// depth) on a screen `screenWidth` pixels wide; `colour` is tinted and the
// tint written back. Null when the scale is below 0.01, the pool has no
// record, or no room is left under the top of the screen.
VillagerNameLabel* Place(float scale, const TW3DVector& world, float sx, float sy, float depth, const char16_t* text,
                         uint32_t* colour, float screenWidth, TextWidthFn width);

// The label for a world point: refused while the scene's widescreen is on,
// below scale 0.01 and when the point is not on the screen; then Place with
// the camera's projection and the label font.
VillagerNameLabel* Show(float scale, const TW3DVector& world, const char16_t* text, uint32_t* colour);

// Once a frame from the render pass: in widescreen every listed label is
// freed, otherwise each is queued in the renderer's depth-sorted queue by
// its squared distance from the camera.
void EndFrame(bool widescreen);

// Draws one label, then unlinks and frees it (the sorted queue's call).
void Draw(VillagerNameLabel* label);

// Frees every block and empties the frame's list (the display lists' reset).
void FreeAll();

// The frame's list (tests, the frame's tools).
const VillagerNameLabel* First();
int32_t BlockCount();

// The pale tint of a player colour: white for a colour whose three
// channels are all below 10, then each channel c becomes c + 127 - c / 2.
uint32_t Tint(uint32_t colour);

}  // namespace VillagerName
