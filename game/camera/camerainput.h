// What the camera reads of this machine's input: the binding actions it
// polls, the interface's pointer states, the frame's input record and the
// hand's 3-D point. Everything else the camera asks goes to the providers of
// the game's context (the local control and display, the world, the
// creatures, the towns, the help, the sound, the key tables).
//
// Contract: main (game) thread. LOCAL-ONLY: the camera is this machine's
// view; it reads game things but never changes game state, and whatever it
// sends to other machines goes through the command packet by its callers.
// The input record is the local control's (LocalControl), filled by the
// game's input step (wheel and motion sums, cursor, third-button flag).
#pragma once

#include <cstdint>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "tw3dlib/maths/vector.h"

// Binding actions the camera polls (numbers of the key-binding table).
enum CameraAction : int32_t {
  kCamActionGrab = 1,
  kCamActionAction = 2,
  kCamActionZoomIn = 3,
  kCamActionZoomOut = 4,
  kCamActionModifier = 6,
  kCamActionLeft = 7,
  kCamActionRight = 8,
  kCamActionForward = 9,
  kCamActionBack = 10,
  kCamActionPitchDown = 11,
  kCamActionPitchUp = 12,
  kCamActionTurnA = 13,
  kCamActionTurnB = 14,
  kCamActionOrbit = 15,
  kCamActionTurnKey = 16,
};

// Pointer states of the interface the camera reads.
inline constexpr int32_t kPointerCreatureInteraction = 19;
inline constexpr int32_t kPointerGripLandscape = 20;
inline constexpr int32_t kPointerTwoButton = 22;
inline constexpr int32_t kPointerGrabHeld = 27;

// The input the game gathers for the camera (the local control's record).
inline CameraInput& CameraInputState() { return CurrentGame().Control().CameraInputRecord(); }

// The hand's 3-D point: the local control's when it knows one, else the
// land under the hand's screen place; false when that misses the land.
bool CameraHandWorldPoint(TW3DVector* out);
