// ValueSpinner: a short text (a leading glyph and a number) that rises above
// a point of the world and fades out over its life, drawn with its shadow
// through the depth-sorted queue, its right end at the projected point.
//
// Contract: game thread only. The game owns its spinners (made with new),
// updates each once per turn with the frame time in seconds and queues it for
// drawing; a spinner whose life runs out destroys itself in Update. It holds
// its font handle without owning it. Local-only: the values shown are copies
// of game numbers and never feed back.
#pragma once

#include <cstdint>

#include "tw3dlib/font/drawing_object.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/maths/vector.h"

class ValueSpinner : public DrawingObject {
 public:
  static constexpr float kLife = 5.0F;  // seconds
  static constexpr float kSize = 15.0F;
  static constexpr float kRise = 10.0F;  // world units a second
  static constexpr int kTextChars = 24;

  ValueSpinner() = default;

  // Font 0, full life, the colour and a copy of the text (cut to fit).
  void Init(const TW3DVector& position, const char16_t* text, const std::uint32_t* colour);
  // Kind 0: 'B' in red (negative) or green; kind 1: 'A' in black (negative)
  // or white; any other kind is itself the leading glyph, colour unchanged.
  void InitFromInt(const TW3DVector& position, int value, int kind);
  void InitFromFloat(const TW3DVector& position, float value, int kind);
  // The depth-sorted queue's routine (object: the spinner).
  static void Draw(void* object);
  // Moves, ages and, once the life is below 0, destroys the spinner.
  void Update(float elapsedSeconds);

  void Move(float elapsedSeconds) override;

  TW3DVector position{0, 0, 0};
  const TW3DFontHandle* font = nullptr;
  float life = kLife;
  std::uint32_t colour = 0xFFFFFFFFu;
  char16_t text[kTextChars] = {};
};
