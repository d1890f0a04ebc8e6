// Stand-ins for the neighbouring services a session calls: the help system
// and its advisers, the script host, the camera, the temple rooms and the
// game's sound manager. Each keeps only the state the game core reads and
// counts the steps it is given, so the order of a session can be checked.
// Replaced one by one as their subsystems land.
// Contract: main (game) thread; members of the game object; local-only
// except where a real subsystem will make them game state (the script host).
#pragma once

#include <cstdint>

// The help system: its two input-blocking flags (the help holds the input
// when both are set).
struct HelpSystem {
  bool exists = false;
  bool blockA = false;
  bool blockB = false;
  int32_t turns = 0;
  bool HoldsInput() const { return exists && blockA && blockB; }
};

// The script host: reset, per-turn step and the scripts started by name.
struct GScript {
  int32_t resets = 0;
  int32_t turns = 0;
  int32_t scriptsStarted = 0;
  float fade = 0.0f;
  bool fadeHold = false;
  void Reset() { ++resets; }
  void ProcessTurn() { ++turns; }
  bool StartScript(const char*) {
    ++scriptsStarted;
    return true;
  }
};

// The camera: created at the camera start of a session.
struct GCamera {
  bool exists = false;
  int32_t updates = 0;
  int32_t turns = 0;
};

// The temple's room manager: its 100 ms tick while the land is paused.
struct TempleManager {
  bool exists = false;
  int32_t ticks = 0;
};
