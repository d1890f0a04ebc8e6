// PlayerSymbolSprite: a player's symbol (one frame of the player-symbols
// sheet, in the player's colour) over a spinning, animated glow.
//
// Contract: main thread only; a plain record owned by its holder (a player
// symbol particle, the town artifact). Local-only: drawing state.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct TW3DSprite;

class PlayerSymbolSprite {
 public:
  // None when a sprite record cannot be had.
  static PlayerSymbolSprite* Create(int32_t player);
  static void Delete(PlayerSymbolSprite* sprite);

  void SetPlayer(int32_t player);
  void SetColour(uint32_t colour);
  void SetSize(float size);
  void SetPosition(const TW3DVector& position);
  void QueueDraw();
  // Advances the glow by the frame's milliseconds and draws the three sprites.
  void Draw(int32_t frameMilliseconds);

  TW3DSprite* glow = nullptr;
  TW3DSprite* symbol = nullptr;
  uint32_t baseColour = 0xFFFFFFFFu;
  float phase1 = 0.0f;
  float phase2 = 0.0f;
  float angle = 0.0f;
};
