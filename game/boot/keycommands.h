// The creature snapshot file that Ctrl+Alt+T writes, and the key commands'
// small pure rules (the modifier key of a command, the game-speed keys).
// Contract: main thread. Local-only: key commands reach game state only
// through the command packet; the snapshot is written for this player.
#pragma once

#include <cstdint>
#include <string>

inline constexpr uint16_t kSnapshotMark = 2409;

// The rebindable actions (0..32) the game runs itself (ExecuteKeyAction);
// the interface and the camera poll the others.
enum KeyAction : int32_t {
  kActionHelp = 0,               // the help explains the thing under the hand
  kActionFirstHandledHere = 17,  // 17..26 count as handled here
  kActionCameraToTemple = 17,
  kActionFollowCreature = 18,
  kActionCameraOverview = 19,
  kActionTempleRoomFirst = 20,   // 20..25: temple rooms 0, 1, 2, 5, 4 and 6
  kActionTempleRoomLast = 25,
  kActionReleaseCreature = 26,   // command 95: the creature leaves the leash
  kActionLastHandledHere = 26,
  kActionToggleGameFlag = 27,    // the game flags' bit 0x20000
  kActionToggleLivingFlag = 28,  // the game flags' bit 0x200000 without a living thing under the hand
  kActionQuickSave = 29,
  kActionQuickLoad = 30,
  kActionNextLeashMode = 31,
  kActionPreviousLeashMode = 32,
};
inline constexpr char kSnapshotFileName[] = "\\creaturesnapshot.csn";

// 42 with Shift, else 29 with Ctrl, else 56 with Alt, else 0.
int32_t ModifierKeyOf(uint16_t keyFlags);
// The speed after Alt+1 (halve, at least 0.5) or Alt+2 (double, at most 2.0).
float SlowerGameSpeed(float speed);
float FasterGameSpeed(float speed);

// The profile folder "Profiles\<key>" of the current profile ("" without one).
std::string ProfileDirectory();
// Writes "<profile folder>\creaturesnapshot.csn"; 1 when written, 0 when it
// cannot be created.
int WriteCreatureSnapshot();
