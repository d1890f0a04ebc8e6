// The particle system's global hooks into the game loop, and the game
// services kept with them: preloading of the common effect files, the
// 3.33-second cycle clock and the script camera shake.
//
// Contract: main thread. PSysInit once at start-up (after the game's
// synchronised generator is bound: the noise lattice draws from it, at the
// same point on every machine), PSysReset at the end of a game and before a
// load, PSysUpdateTurnEarly / PSysUpdateTurn once per game turn (game state),
// PSysUpdateFrame once per drawn frame (local only), PSysShutdown at the end.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct MapCoords;

void PSysInit();
void PSysShutdown();
void PSysReset();
void PSysClearHandEffects();
void PSysUpdateTurnEarly();
void PSysUpdateTurn();
void PSysUpdateFrame();

// Preloads one of the common effect files every 20 turns from turn 0.
void PreloadEffectFiles();
int32_t PreloadCursor();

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
// until then nothing is added. Local only (frame time).
bool EmitSpellPoint(const MapCoords& from, const MapCoords& to, uint32_t colour, float amount);
// The carrier's colour: each of the four channels x trunc(amount x 255) / 256.
uint32_t SpellPointColour(uint32_t colour, float amount);

// A camera shake at a point for the given seconds (scripts).
void AddScriptCameraShake(const TW3DVector& position, float radius, float strength, float seconds);
