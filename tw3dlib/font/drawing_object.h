// DrawingObject: the least of the game's base of things drawn through the
// depth-sorted queue that the engine's floating values need: two virtual
// operations, in this order, moving by the elapsed time and destroying.
//
// Contract: game thread only. An object that destroys itself is gone when
// Destroy returns; the default Destroy deletes it, so such objects are made
// with new. Local-only: drawing objects never feed game state.
#pragma once

class DrawingObject {
 public:
  DrawingObject() = default;
  DrawingObject(const DrawingObject&) = delete;
  DrawingObject& operator=(const DrawingObject&) = delete;

  virtual void Move(float elapsedSeconds) = 0;
  virtual void Destroy() { delete this; }

 protected:
  virtual ~DrawingObject() = default;
};
