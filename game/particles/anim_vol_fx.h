// Scrolling light on a game object outside any effect: the object's engine
// object drawn a second time through a window of sprite sheet 2 that scrolls
// (0.3 and 0.31 a second in u and v, zoom 0.8, window 0.7 by 0.2, opaque
// white). The effects are kept in one list, newest first; the particle
// system's turn step lets go of those whose object is no longer active, its
// reset lets go of all.
//
// Contract: main thread. LOCAL, never game state: made only for an object
// that is drawn (a headless game makes none), not saved, and read by
// nothing in the game; the drawing (game/world/display/lightsheetdisplay.h)
// walks the list each frame and keeps the scrollers.
#pragma once

#include <cstdint>
#include <vector>

#include "game/particles/pool.h"

class Object;

class RZAnimVolFX : public PSysBase {
 public:
  static constexpr int32_t kSpriteSheet = 2;
  static constexpr float kSpeedU = 0.3f;
  static constexpr float kSpeedV = 0.31f;
  static constexpr float kZoom = 0.8f;
  static constexpr float kWindowU = 0.7f;
  static constexpr float kWindowV = 0.2f;
  static constexpr uint32_t kColour = 0xFFFFFFFFu;

  // A new effect on the object when it has a display; null otherwise.
  static RZAnimVolFX* CreateForObject(Object* object);
  // The newest effect on the object; null when none.
  static RZAnimVolFX* FindForObject(const Object* object);
  static void DeleteForObject(const Object* object);
  // Lets go of every effect whose object is not active.
  static void UpdateTurn();
  static void DeleteAll();
  // Newest first.
  static const std::vector<RZAnimVolFX*>& All();

  ~RZAnimVolFX() override;
  RZAnimVolFX(const RZAnimVolFX&) = delete;
  RZAnimVolFX& operator=(const RZAnimVolFX&) = delete;

  Object* object = nullptr;

 private:
  explicit RZAnimVolFX(Object* on) : object(on) {}
};
