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
// a count of the things made that machines need not share).
uint32_t ComputeStateDigest(GameState& game);
// The full state hash: every field every saved body hashes (its hashing
// direction, game/core/kernel/gamearchive.h) of every live thing that is a
// game-heap block, in heap-offset order (each named by its offset, key and
// save type; a removed thing awaiting deletion by those alone), with the
// synchronized generator and the game heap's next key. Costly: the network
// sends it at the sync interval (network.h), beside the per-turn digest.
uint64_t ComputeFullStateHash(GameState& game);
// The shared state as the save names it: the game's body hashed with every
// thing named by the order the bodies meet it (each body hashed where first
// met, as a save writes it), so nothing of the heap's layout counts: a
// loaded game hashes as the game it was saved from did, and both go on
// hashing alike turn by turn as long as the bodies carry all they need.
uint64_t ComputeSavedStateHash(GameState& game);
// The same state as lines of text ("oos.txt" and the sync tests' dumps).
std::string WriteStateText(GameState& game);
