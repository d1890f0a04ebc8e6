// The local steps of a game turn: what this machine does once the shared
// turn has run (GameState::RunTurn): the debug text's turn, the help and the
// advisers, the sky's light, the camera and its bookmarks, the hand on
// screen, the other players' hand glows, the voices, guidance and
// confirmations, the online database, the low-memory rule, the sound map,
// sound tags and atmospherics, the session's debug step and the statistics
// screens. They read this machine (its camera, clock, heap, screen), so no
// turn of the game state runs them: the game object runs the table after
// each turn, in this order.
// Contract: main (game) thread, right after each turn. LOCAL: a step never
// changes game state; what it wants of the game (the low-memory rule's save
// request) goes through the command packet.
#pragma once

#include <cstdint>

class GGame;

struct LocalTurnStep {
  const char* name;
  void (*run)(GGame& game);
  // Runs after a paused turn too (the others only after a turn in play).
  bool whilePaused;
};

// The table, for the game object and its tests.
const LocalTurnStep* LocalTurnSteps(int32_t* count);
// Every step of the table that the turn just run asks for (paused or not).
void RunLocalTurnSteps(GGame& game);
