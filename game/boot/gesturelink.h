// The gesture actions' link to this machine: the trail of pointer points fed
// to the game's recogniser and matched against the loaded gestures file.
// Contract: main (game) thread; owned by the game object, installed while it
// lives. Local-only: a recognised gesture reaches the world only as the
// commands the interface sends; its drawn symbol is this machine's effect
// (the effects' gesture queue).
#pragma once

#include <cstdint>

#include "game/boot/gestures.h"
#include "game/player/gestureneighbours.h"

class GGame;
class GestureLandView;
class GPlayer;

// The effects' drawn gesture of a recognised stroke: its world points
// oldest first, the screen box of the samples from the match's first key
// point to its last, laid on the land as `view` shows it. False when
// nothing is queued (gesture 0, too few drawn points).
bool QueueStrokeAsDrawnGesture(const GestureSystem& stroke, const GestureMatch& match, int32_t gesture,
                               const TW3DVector& viewDirection, GestureLandView& view, GPlayer* player,
                               const TW3DVector& position);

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
  // The last gesture recognised in the stroke becomes the effects' drawn
  // gesture: the trail's world points, the screen box of the matched
  // stroke, the camera's view and the local player (nothing without one).
  void ShowSuccess() override;
  // The gesture ShowSuccess would queue (0: none).
  int32_t LastRecognised() const { return lastNumber_; }

 private:
  GGame* game_;
  GestureSystem stroke_;
  int32_t lastNumber_ = 0;
  GestureMatch lastMatch_{};
};
