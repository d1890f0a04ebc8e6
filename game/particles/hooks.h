// The particle system's global hooks into the game turn: preloading of the
// common effect files and the turn's steps of what lives outside any one
// effect. The per-frame step and the drawing's own services are the
// drawing's (game/particles/display/hooks.h).
//
// Contract: main thread. GAME STATE. PSysInit once when the game state is
// made (after its synchronised generator is bound: the noise lattice draws
// from it, at the same point on every machine), PSysReset at the end of a
// game and before a load, PSysBeginPlay before a game's first turn,
// PSysUpdateTurnEarly / PSysUpdateTurn once per game turn, PSysShutdown at
// the end.
#pragma once

#include <cstdint>

void PSysInit();
void PSysShutdown();
void PSysReset();
// The game state PSysReset clears, alone: the lightning strikes and arc
// candidates queued, the explosions' and belief sprites' queues and the
// fireballs. Every load clears it (the queues name things of the game that
// goes and are no part of a save), headless or drawn.
void PSysResetGameState();
void PSysClearHandEffects();
// Reads the effect files the hand set's turn step makes its effects from
// (LocalHandEffectSet::LoadTurnEffectFiles), so that the first turn only
// makes the effects. Reading a file changes no game state: the effects are
// still made at the first turn, as before.
void PSysBeginPlay();
void PSysUpdateTurnEarly();
void PSysUpdateTurn();

// Preloads one of the common effect files every 20 turns from turn 0.
void PreloadEffectFiles();
int32_t PreloadCursor();
