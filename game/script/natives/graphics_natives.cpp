// The scripts' drawing switches for cut-scenes: the graphics clipping
// switch, the sun's drawing, a gate's open state and the hand
// demonstration keys.
// LOCAL: the two drawing switches change only what this machine draws; no
// game rule reads them. The open state of an animated static is game state
// (its collision and ground marks follow it) and is set alike everywhere.
#include <cstdint>

#include "game/core/kernel/gameworldstate.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/features/feature.h"

namespace {
struct DrawSwitches {
  bool clipping = true;
  bool sun = true;
};
const PerGame<DrawSwitches> kPerGame;
}  // namespace

// The frame's sky hides the sun and its glare while the sun switch is off.
// Stand-in (local): nothing draws by the clipping switch yet (the engine keeps no game-wide clipping switch;
// the landscape and the objects clip by their own). Replaced by: 3D engine world rendering.
bool ScriptGraphicsClipping() { return kPerGame->clipping; }
bool ScriptSunDrawing() { return kPerGame->sun; }

void Native_SET_GRAPHICS_CLIPPING() {
  // The distance is taken and not used.
  (void)ScriptPopFloat();
  kPerGame->clipping = ScriptPop() != 0;
}

void Native_SET_SUN_DRAW() { kPerGame->sun = ScriptPop() != 0; }

void Native_SET_OPEN_CLOSE() {
  auto* gate = dynamic_cast<AnimatedStatic*>(ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())));
  const bool open = ScriptPop() != 0;
  if (gate != nullptr) gate->SetOpenState(open ? 1u : 0u);
}

// The demonstration's keys are this machine's: the switch the statement
// gives is taken and nothing changes.
void Native_SET_HAND_DEMO_KEYS() { (void)ScriptPop(); }
