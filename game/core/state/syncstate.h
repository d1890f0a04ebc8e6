// The shared state as a sync value and as text: what every machine of a
// networked game must hold alike, taken from the game state itself.
// Contract: main (game) thread, between or inside turns. GAME STATE (read
// only): things are walked in heap-offset order, never by address or hash
// order, so every machine computes the same digest and writes the same text
// for the same state. Nothing local (camera, frame, local player) is read.
#pragma once

#include <cstdint>
#include <string>

class GameState;

// A 32-bit digest of the shared state: the synchronized generator and game
// turn, every player record's shared words, and every live game thing (its
// heap offset and key, class, flags, activity and world position, and for a
// spot visual the whole state of its running effect; not its serial number,
// a process-wide count that machines need not share).
uint32_t ComputeStateDigest(GameState& game);
// The same state as lines of text ("oos.txt" and the sync tests' dumps).
std::string WriteStateText(GameState& game);
