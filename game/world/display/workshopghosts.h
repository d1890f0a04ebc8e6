// A workshop's ghost pieces: while it makes a scaffold, a see-through
// scaffold breathes in and out (a 2-second period) on each free spot the
// new one may take, drawn in the frame's depth-sorted queue with the
// world's other see-through things.
// Contract: main thread, inside the frame's display pass. LOCAL: reads the
// workshop, writes nothing back; the clock (one for every workshop, as the
// drawing keeps) and the ghost's engine object are owned here and go at
// Close.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

class Workshop;
struct TW3DObject;

namespace WorkshopGhosts {

inline constexpr int32_t kPeriodMs = 2000;
inline constexpr int32_t kKinds = 4;

// One piece of a workshop: its kind (0 a free spot, 1 claimed by a scaffold
// on its way, 2 holding one), its mesh, world place, angle and scale.
struct Piece {
  int32_t kind = 0;
  int32_t mesh = 0;
  TW3DVector at{0.0f, 0.0f, 0.0f};
  float angle = 0.0f;
  float scale = 1.0f;
};
struct Pieces {
  std::vector<Piece> list;
  bool kindShown[kKinds] = {};
};
// The workshop's pieces: its three spots with the scaffold record's mesh;
// the free ones are shown while a scaffold is being made.
Pieces PiecesOf(Workshop& workshop);

// The clock after a frame: plus the frame time, taken modulo the period
// once it exceeds it.
int32_t AdvanceClock(int32_t clock, int32_t frameMs);
// A ghost's alpha at the clock over ground of alpha `groundAlpha`:
// (cos(2 pi clock / period) + 1) x (groundAlpha / 3) x 0.5.
uint32_t GhostAlpha(int32_t clock, uint32_t groundAlpha);

// The frame's step of the clock, once a drawn frame (not once a workshop:
// every workshop breathes at the same pace however many are seen).
void StepClock(int32_t frameMs);
// Queues the workshop's ghosts in the frame's sorted queue at the squared
// distance `depth`; false when the queue refused it.
bool Queue(Workshop* workshop, float depth);
// Draws each shown piece at the clock (a mesh outside the pack is mesh 0);
// the number drawn.
int32_t Draw(Workshop& workshop);
// The ghost object last drawn (tests).
const TW3DObject* GhostObject();
int32_t Clock();
void Close();

}  // namespace WorkshopGhosts
