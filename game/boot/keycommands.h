// The creature snapshot file that Ctrl+Alt+T writes, and the key commands'
// small pure rules (the modifier key of a command, the game-speed keys).
// Contract: main thread. Local-only: key commands reach game state only
// through the command packet; the snapshot is written for this player.
#pragma once

#include <cstdint>
#include <string>

inline constexpr uint16_t kSnapshotMark = 2409;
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
