// STAND-INS for the local services a session calls: the temple's rooms
// (game/frontend). Each keeps only the state the game reads and counts the
// steps it is given, so the order of a session can be checked. Replaced one
// by one as their subsystems land.
// Contract: main (game) thread; members of the game object, which installs them
// in its context. Local-only.
#pragma once

#include <cstdint>

#include "game/core/state/standins/notemplerooms.h"

// The stand-in camera's view: the engine camera looks at the land's camera
// start (the set-up files' START_CAMERA_POS, else the land's centre) from
// 1310 units south of it and 420 above the sea, at the point 260 short of it.
void LookAtLandFromCameraStart();
// The same view given to the game's camera (as a script places it), for
// tests and tools that want that fixed view of the land.
void PlaceCameraAtLandView();

// The temple's room manager: its 100 ms tick while the land is paused.
// Stand-in: its ticks counted, shown while the game's temple state is 1 (which it answers too), its
// transition fade put at rest.
// Replaced by: the temple rooms (`game/frontend`).
class TempleRoomsStandIn final : public NoTempleRooms {
 public:
  void Start() override {
    const int32_t* state = templeState;
    auto* enter = scriptEnter;
    auto* leave = scriptLeave;
    *this = TempleRoomsStandIn{};
    templeState = state;
    scriptEnter = enter;
    scriptLeave = leave;
    exists = true;
  }
  void Stop() override { exists = false; }
  void Tick() override { ++ticks; }
  // The rooms show while the game's temple state is 1.
  bool TempleShown() override { return templeState != nullptr && *templeState == 1; }
  int32_t TempleState() override { return templeState != nullptr ? *templeState : 0; }
  // A script's entering and leaving: the game's own (none: nothing happens).
  void ScriptEnterTemple(int32_t room, int32_t value) override {
    if (scriptEnter != nullptr) scriptEnter(room, value);
  }
  void ScriptLeaveTemple() override {
    if (scriptLeave != nullptr) scriptLeave();
  }
  void RestTransitionFade() override {
    fadeValues[0] = fadeValues[1] = 0.0f;
    fadeColour = 0xFF000000u;
    fadeState = 0;
  }

  bool exists = false;
  int32_t ticks = 0;
  // The game's temple state (0 land, 1 temple, 2 falling); null: none.
  const int32_t* templeState = nullptr;
  void (*scriptEnter)(int32_t room, int32_t value) = nullptr;
  void (*scriptLeave)() = nullptr;
  // The transition fade (nothing runs it yet: no temple room exists).
  float fadeValues[2] = {};
  uint32_t fadeColour = 0xFF000000u;
  int32_t fadeState = 0;
};
