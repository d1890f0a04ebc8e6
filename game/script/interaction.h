// The interaction levels scripts set (tutorials and challenges): each level
// restricts the local player's interface (its restriction bits 0x02, 0x04),
// the camera (its restriction mask, with the pitch pair of bit 64), the
// hand's range and the key bindings' two switches.
// Contract: game thread. The level is script-host state, the same on every
// machine; what it restricts is this machine's own player, through the
// target the game installs (null: nothing is restricted, the level is only
// kept).
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class CommandDispatcher;
class Object;

struct InterfaceInteraction {
  // The interface's restriction bits: unchanged, both cleared, or `orBits`
  // (0x06 or 0x04) added.
  enum Bits : int32_t { kBitsUnchanged, kBitsCleared, kBitsAdded };
  Bits bits = kBitsUnchanged;
  uint8_t orBits = 0;
  // The camera restriction mask (-1: unchanged); with `pitchPair` bit 64 is
  // then set and the camera keeps the pair 0.44879895, 15.0.
  int64_t cameraMask = -1;
  bool pitchPair = false;
  // The hand's range limit (negative: unchanged).
  float handRange = -1.0f;
  // The key bindings' actions-unrestricted and camera-jumps-allowed switches
  // (-1: unchanged).
  int32_t keysUnrestricted = -1;
  int32_t cameraJumpsAllowed = -1;
};

inline constexpr float kInteractionPitchAngle = 0.44879895f;
inline constexpr float kInteractionPitchDistance = 15.0f;

// The row of a level; false for level 9 and levels above 15, which change
// nothing.
bool InterfaceInteractionRow(uint32_t level, InterfaceInteraction* out);

class ScriptInteractionTarget {
 public:
  virtual ~ScriptInteractionTarget() = default;
  virtual void ApplyInteraction(const InterfaceInteraction& row) = 0;
};
// The target must outlive its installation; null removes it.
void SetScriptInteractionTarget(ScriptInteractionTarget* target);
// Applies the level's row to the installed target (nothing for 9 and > 15).
void ApplyInterfaceInteraction(uint32_t level);

// ---- the last click, which the scripts read ----
// What a player's action button clicked last: a thing, or the land. The
// local controller sends it as a command (kCmdScriptClick) and every machine
// records it in the same turn when the command is carried, so the scripts'
// "clicked" answers are the same everywhere; this machine's mouse is never
// read here. A click is forgotten 15 seconds of game turns after it was made
// and when the game resets; it is not saved.
// Contract: game thread. GAME STATE.
void InstallScriptClickCommands(CommandDispatcher& dispatcher);
// The command's record: a thing (land point ignored), or with none the land
// point (a point off the map clicks nothing).
void NoteScriptClickedThing(Object* thing);
void NoteScriptClickedPoint(const MapCoords& at);
// The clicked thing (null: none, gone, or forgotten).
Object* ScriptClickedThing();
// The clicked land point; false when none is recorded.
bool ScriptClickedPoint(MapCoords* out);
void ClearScriptClickedThing();
void ClearScriptClickedPoint();
void ResetScriptClicks();
