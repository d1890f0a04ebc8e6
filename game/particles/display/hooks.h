// The particle drawing's hooks into the frame loop and the drawing's own
// services: the per-frame step (the 3.33-second cycle clock, the draw
// offsets' decay), the stream of spell points, the script camera shake, and
// the drawing's reset and shutdown (recycled sprites, the frame lists, the
// engine caches).
//
// Contract: main thread. Local-only: driven by the frame time, they reach
// drawing and the camera only. PSysUpdateFrame once per drawn frame,
// PSysDisplayReset with PSysReset, PSysDisplayShutdown at the end while the
// engine is still open.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct MapCoords;

void PSysUpdateFrame();
void PSysDisplayReset();
void PSysDisplayShutdown();

// The cycle clock: whole cycles and the fraction of the present one.
struct PSysCycleClock {
  static void Advance(int32_t frameMilliseconds);
  static float Fraction();
  static int32_t Cycles();
  // Seconds from phase p (0..1) to the present fraction.
  static float SecondsSince(float phase);
  static void Reset();
};

// The stream of spell points from a spell's source to its target: the
// accumulator gains the frame's milliseconds x amount and a call that takes it
// past 10 emits (true) and empties it. An emitted point becomes a carrier of
// the local hand's spell-point effect, which comes with the hand's effect set:
// until then nothing is added.
bool EmitSpellPoint(const MapCoords& from, const MapCoords& to, uint32_t colour, float amount);
// The carrier's colour: each of the four channels x trunc(amount x 255) / 256.
uint32_t SpellPointColour(uint32_t colour, float amount);

// A camera shake at a point for the given seconds (scripts).
void AddScriptCameraShake(const TW3DVector& position, float radius, float strength, float seconds);
