// PSysDrawn: what drawing keeps beside a particle state object (a render
// particle, a chain, a draw offset, a creator): the engine records it draws
// with and the values it moves from frame to frame. Drawing alone makes,
// fills and reads it, from the state; the state only deletes it with its
// holder. A headless game holds none, and nothing kept there feeds back.
//
// Contract: main thread only. The slot owns its record; the record's type
// is the drawing's own (game/particles/display).
#pragma once

#include <memory>

class PSysDrawn {
 public:
  virtual ~PSysDrawn() = default;
};

using PSysDrawnSlot = std::unique_ptr<PSysDrawn>;
