// The gesture actions' link to this machine: the trail of pointer points fed
// to the game's recogniser and matched against the loaded gestures file.
// Contract: main (game) thread; owned by the game object, installed while it
// lives. Local-only: a recognised gesture reaches the world only as the
// commands the interface sends.
#pragma once

#include <cstdint>

#include "game/boot/gestures.h"
#include "game/player/gestureneighbours.h"

class GGame;

class GameGestureTrail final : public GestureRecogniser {
 public:
  explicit GameGestureTrail(GGame* game) : game_(game) {}
  void Reset() override;
  void AddPoint(const TW3DVector& world, int32_t x, int32_t y) override;
  void AddScreenPoint(int32_t x, int32_t y) override;
  int32_t Count() override { return stroke_.Count(); }
  bool LastWorldPoint(TW3DVector* out) override;
  bool IsRecognised(int32_t gesture) override;
  bool ResultPlace(int32_t gesture, TW3DVector* place, float* size) override;

 private:
  GGame* game_;
  GestureSystem stroke_;
};
